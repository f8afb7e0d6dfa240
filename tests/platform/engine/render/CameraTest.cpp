// Camera projections against hand-computed values, round trips, rays, the camera lists and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture2D.h"

namespace {

using namespace HalvaneEngine;

// Checks the camera's mapping between world, viewport and screen space, its rays, overridable
// matrices, static camera lists and the pixels Render writes. The fixture fixes the screen at 800
// by 600, and the expected numbers follow from that size and the default 60 degree view. Viewport
// points run from 0 to 1 and screen points in pixels, both from the lower left, with z as the
// distance in front of the camera. Camera lists and the active render texture are static, so
// set-up and tear-down reset shared state around each test.
class CameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlayerLoop::Reset();
    Screen::SetResolution(800, 600, false);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT has left the test body early, so a texture made
    // active there does not stay active for the next test.
    RenderTexture::set_active(nullptr);
    PlayerLoop::Reset();
  }
  // The tag is set before the camera is added. Callers get just the component and reach its object
  // through transform() or sceneObject().
  System::Ref<Camera> MakeCamera(const char* name, const char* tag = "Untagged") {
    System::Ref<SceneObject> object(new SceneObject(name));
    object->set_tag(tag);
    return object->AddComponent<Camera>();
  }
};

// The tolerance is absolute and applies to each component, so callers widen it for large
// coordinates. Failures are reported at these lines, not at the caller's, but do not stop the
// test.
void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(CameraTest, PerspectiveProjectionMapsTheViewAxisToTheCentreAndTheFrustumEdgesToTheScreenEdges) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.0f);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.3f);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 1000.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
  // Half the vertical field of view is 30 degrees: at distance 10 the top edge is 10 tan 30 up.
  float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  // The field of view is vertical, so the width follows from the aspect: 5.774 * 4 / 3 = 7.698.
  // That point must land on the upper right corner, (800, 600).
  float halfWidth = halfHeight * 800.0f / 600.0f;
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(400, 300, 10));
  ExpectNear(cam->WorldToScreenPoint(Vector3(halfWidth, halfHeight, 10)), Vector3(800, 600, 10));
  ExpectNear(cam->WorldToViewportPoint(Vector3(-halfWidth, 0, 10)), Vector3(0, 0.5f, 10));
  // Behind the camera the distance is negative.
  EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0, 0, -4)).z, -4.0f, 1e-4f);

  // Moved and turned: the camera looks down world +X from (5, 0, 0).
  cam->transform()->set_position(Vector3(5, 0, 0));
  // A yaw of 90 degrees turns forward from +Z to +X, so (15, 0, 0) lies 10 ahead of the camera at
  // x = 5. Up is unchanged, and halfHeight still reaches the top edge.
  cam->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(cam->WorldToScreenPoint(Vector3(15, 0, 0)), Vector3(400, 300, 10));
  ExpectNear(cam->WorldToScreenPoint(Vector3(15, halfHeight, 0)), Vector3(400, 600, 10));
}

TEST_F(CameraTest, ScreenAndViewportConversionsRoundTripThroughWorldSpace) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  cam->transform()->set_position(Vector3(1, 2, -3));
  cam->transform()->set_rotation(Quaternion::Euler(20, -35, 10));
  const Vector3 points[] = {{0, 0, 0}, {3, -1, 4}, {-2, 5, 12}, {1, 2, 100}};
  for (bool ortho : {false, true}) {
    cam->set_orthographic(ortho);
    for (const Vector3& p : points) {
      Vector3 screen = cam->WorldToScreenPoint(p);
      // The way back works because the screen point carries its distance in z; x and y alone would
      // fix only a ray.
      ExpectNear(cam->ScreenToWorldPoint(screen), p, 2e-3f);
      Vector3 viewport = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(viewport), p, 2e-3f);
      ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f);
      // Viewport units are far coarser than pixels: 1e-4 of the width is 0.08 pixels here, hence
      // the tighter bound.
      ExpectNear(cam->ScreenToViewportPoint(screen), viewport, 1e-4f);
    }
  }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  cam->set_orthographic(true);
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 5.0f);
  float aspect = 800.0f / 600.0f;
  // The view is 10 high and 13.33 wide. x = 2.5 * 4 / 3 = 3.33 is half of the half width, giving
  // 0.5 + 0.25 = 0.75, and y = 5 is the top edge. Distance does not alter either.
  ExpectNear(cam->WorldToViewportPoint(Vector3(2.5f * aspect, 5, 3)), Vector3(0.75f, 1.0f, 3));
  ExpectNear(cam->ScreenToWorldPoint(Vector3(0, 0, 7)), Vector3(-5 * aspect, -5, 7));
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneWithUnitDirections) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  Ray centre = cam->ScreenPointToRay(Vector3(400, 300, 0));
  // The ray starts at the near plane, 0.3 ahead, not at the camera's position.
  ExpectNear(centre.origin, Vector3(0, 0, 0.3f));
  ExpectNear(centre.direction, Vector3(0, 0, 1));
  Ray corner = cam->ViewportPointToRay(Vector3(1, 1, 0));
  EXPECT_NEAR(corner.direction.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(corner.origin.z, 0.3f, 1e-4f);
  // The corner ray passes through the frustum corner at any distance.
  Vector3 far = cam->ViewportToWorldPoint(Vector3(1, 1, 50));
  // The direction has unit length, so multiplying it by the distance from the ray's origin must
  // end at the far corner.
  Vector3 along = corner.origin + corner.direction * ((far - corner.origin).magnitude());
  ExpectNear(along, far, 1e-2f);

  cam->set_orthographic(true);
  Ray ortho = cam->ViewportPointToRay(Vector3(0, 0, 0));
  ExpectNear(ortho.direction, Vector3(0, 0, 1));
  // Orthographic rays are parallel: the viewport point moves the origin, here to the lower left
  // corner (-6.67, -5), and leaves the direction alone.
  ExpectNear(ortho.origin, Vector3(-5 * 800.0f / 600.0f, -5, 0.3f));
}

TEST_F(CameraTest, PixelRectAspectAndSettableMatricesWithResets) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  cam->set_rect(Rect(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(cam->pixelRect(), Rect(400, 0, 400, 600));
  EXPECT_EQ(cam->pixelWidth(), 400);
  EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
  // Screen points include the offset of the camera's rect: the view axis falls at 400 + 400 / 2 =
  // 600, not at 200.
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(600, 300, 10));
  cam->set_rect(Rect(-1, 0.5f, 3, 3));  // clamped to the screen
  // Edges are clamped, not the size: x from -1 to 2 becomes 0 to 1, and y from 0.5 to 3.5 becomes
  // 0.5 to 1, which is 300 pixels high.
  EXPECT_EQ(cam->pixelRect(), Rect(0, 300, 800, 300));
  // An aspect set by hand overrides the one from the pixel rect until ResetAspect; after that it
  // is 800 / 300 again.
  cam->set_aspect(2.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 300.0f);

  Matrix4x4 custom = Matrix4x4::Scale(Vector3(2, 2, 2));
  cam->set_projectionMatrix(custom);
  EXPECT_EQ(cam->projectionMatrix(), custom);
  cam->ResetProjectionMatrix();
  EXPECT_NE(cam->projectionMatrix(), custom);
  cam->set_worldToCameraMatrix(Matrix4x4::identity);
  // With an identity view the camera looks down world -Z.
  EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(0, 0, -10)).z, 10.0f, 1e-4f);
  cam->ResetWorldToCameraMatrix();
  EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(0, 0, 10)).z, 10.0f, 1e-4f);
  // The order matters: a point goes through the view matrix first, so that matrix stands on the
  // right.
  EXPECT_EQ(cam->cullingMatrix(), cam->projectionMatrix() * cam->worldToCameraMatrix());
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  System::Ref<Camera> plain = MakeCamera("Plain");
  EXPECT_EQ(Camera::main(), nullptr);
  System::Ref<Camera> first = MakeCamera("First", "MainCamera");
  System::Ref<Camera> second = MakeCamera("Second", "MainCamera");
  EXPECT_EQ(Camera::main(), first.get());
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second.get());
  first->set_enabled(true);
  // The component is still enabled here, so the lookup must also check that its object is active.
  first->sceneObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), second.get());
  std::vector<System::Ref<Camera>> all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], plain);
  EXPECT_EQ(all[1], second);
  std::vector<System::Ref<Camera>> tooShort(1);
  // One slot for two cameras must raise an exception instead of returning a partial list.
  EXPECT_THROW(Camera::GetAllCameras(tooShort), System::ArgumentException);
  // A camera made on its own is on no scene object: never listed.
  System::Ref<Camera> loose(new Camera());
  EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(CameraTest, RenderClearsItsPixelRectOfTheTargetAsTheClearFlagsSay) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  System::Ref<RenderTexture> target(new RenderTexture(4, 2));
  cam->set_targetTexture(target.get());
  // Half of the 4 by 2 target is columns 0 and 1, so column 2 is the first that a clear must leave
  // alone.
  cam->set_rect(Rect(0, 0, 0.5f, 1));
  cam->set_backgroundColor(Color(1, 0, 0, 1));
  cam->set_clearFlags(CameraClearFlags::Depth);
  cam->Render();
  // With Depth the colours stay as they were, so the red background does not appear yet.
  EXPECT_EQ(target->surface().At(0, 0), Color());
  cam->set_clearFlags(CameraClearFlags::SolidColor);
  // current() is set only while a camera renders; it must be null before the call and again after
  // it.
  EXPECT_EQ(Camera::current(), nullptr);
  cam->Render();
  EXPECT_EQ(Camera::current(), nullptr);
  EXPECT_EQ(target->surface().At(1, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(target->surface().At(2, 0), Color());

  // ReadPixels reads the active render texture, and the screen buffer without one.
  RenderTexture::set_active(target.get());
  System::Ref<Texture2D> copy(new Texture2D(4, 2, TextureFormat::RGBA32, false));
  copy->ReadPixels(Rect(0, 0, 4, 2), 0, 0, false);
  EXPECT_EQ(copy->GetPixel(0, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(copy->GetPixel(3, 1), Color(0, 0, 0, 0));
  // Both the read source and the camera's target go back to the screen, so the next render and
  // ReadPixels meet in the same buffer.
  RenderTexture::set_active(nullptr);
  cam->set_targetTexture(nullptr);
  cam->set_rect(Rect(0, 0, 1, 1));
  cam->set_backgroundColor(Color(0, 0, 1, 1));
  cam->Render();
  // A source rect partly off the screen copies what lies on it and leaves the rest.
  copy->ReadPixels(Rect(798, 598, 4, 2), 0, 0, false);
  // Copy pixel (1, 1) comes from screen pixel (799, 599), the last one. Pixel (3, 1) would come
  // from column 801, so it keeps its earlier value.
  EXPECT_EQ(copy->GetPixel(1, 1), Color(0, 0, 1, 1));
  EXPECT_EQ(copy->GetPixel(3, 1), Color(0, 0, 0, 0));
  // Rects far off either side, or not numbers at all, copy nothing and touch nothing outside.
  copy->ReadPixels(Rect(-1e30f, -1e30f, 2e30f, 2e30f), 0, 0, false);
  // NaN compares false with every number, so a clamp made of comparisons can let it through, and
  // converting it to an integer is undefined.
  copy->ReadPixels(Rect(NAN, 0, NAN, 1), 0, 0, false);
  copy->ReadPixels(Rect(0, 0, 4, 2), -1000000, 2000000000, false);
  EXPECT_EQ(copy->GetPixel(1, 1), Color(0, 0, 1, 1));
}

TEST_F(CameraTest, FrustumCornersAndFocalLength) {
  System::Ref<Camera> cam = MakeCamera("Cam");
  std::vector<Vector3> corners(4);
  cam->CalculateFrustumCorners(Rect(0, 0, 1, 1), 10, Camera::MonoOrStereoscopicEye::Mono, corners);
  float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  // Corner 0 is the lower left and corner 2 the upper right, at (-7.70, -5.77) and (7.70, 5.77)
  // for distance 10.
  ExpectNear(corners[0], Vector3(-halfHeight * 800 / 600, -halfHeight, 10));
  ExpectNear(corners[2], Vector3(halfHeight * 800 / 600, halfHeight, 10));
  std::vector<Vector3> three(3);
  // Four corners need four slots; a shorter vector is refused instead of being written past its
  // end.
  EXPECT_THROW(cam->CalculateFrustumCorners(Rect(0, 0, 1, 1), 10, Camera::MonoOrStereoscopicEye::Mono, three),
               System::ArgumentException);
  // A 24 mm sensor with a 20.78 mm lens sees 60 degrees.
  EXPECT_NEAR(Camera::FOVToFocalLength(60, 24), 20.7846f, 1e-3f);
  EXPECT_NEAR(Camera::FocalLengthToFOV(Camera::FOVToFocalLength(47, 24), 24), 47.0f, 1e-3f);
  cam->set_focalLength(50);
  // The focal length is turned into an angle with a 24 mm sensor height: 2 * atan(12 / 50) is
  // about 27 degrees.
  EXPECT_NEAR(cam->fieldOfView(), Camera::FocalLengthToFOV(50, 24), 1e-4f);
}

}  // namespace
