// HalvaneEngine.Camera from scripts: the camera lists, conversions and rays, overload choice, arrays the engine
// fills, matrices and other values without a script class, and the errors of the dispatch.
#include <gtest/gtest.h>

#include "tests/bindings/RenderingBindingFixture.h"

namespace {

using RenderingBindingTest::RenderingBindingFixture;

// Each test gets its own fixture object and a newly run SetUp, so changes such as a moved camera
// or another clip plane do not reach the next test. Within one test the script globals are shared
// by all its rows.
class RenderingCameraTest : public RenderingBindingFixture {
protected:
  void SetUp() override {
    // Must come first: it exports the classes and defines the global H, which the script below
    // uses in its first statement.
    RenderingBindingFixture::SetUp();
    // Two cameras exist, and only the first carries the MainCamera tag. It is also created first,
    // and the tests rely on finding it at index 0 of the camera list. The names are set on
    // globalThis so that later scripts can use them undeclared. fmt rounds to three decimals, so
    // small float errors in converted points do not change the expected text.
    Run("globalThis.camObj = new H.SceneObject('Cam'); camObj.tag = 'MainCamera';"
        "globalThis.cam = camObj.AddComponent(H.Camera.TypeOf());"
        "globalThis.other = new H.SceneObject('Other').AddComponent(H.Camera.TypeOf());"
        "globalThis.v3 = (x, y, z) => new H.Vector3(x, y, z);"
        "globalThis.fmt = (v) => [v.x, v.y, v.z].map(n => Math.round(n * 1000) / 1000).join(',');");
  }
};

TEST_F(RenderingCameraTest, CameraListsAndDefaults) {
  // Some rows depend on the ones before them. The Untagged row makes Camera.main null; the next
  // restores the tag but disables the camera, so main stays null; the one after enables it and
  // finds cam again. Reordering them changes the results. nearClipPlane is compared with
  // Math.fround(0.3) because the value comes back in float precision, while 0.5 is exact in both
  // precisions and needs no rounding.
  const Case cases[] = {
      {"H.Camera.main === cam && H.Camera.main === H.Camera.main", "true"},
      {"H.Camera.current", "null"},
      {"H.Camera.allCamerasCount", "2"},
      {"(function () { const a = H.Camera.allCameras, b = H.Camera.allCameras;"
       "  return a !== b && a.length === 2 && a[0] === cam && a[1] === b[1]; })()",
       "true"},
      {"(camObj.tag = 'Untagged', H.Camera.main)", "null"},
      {"(camObj.tag = 'MainCamera', cam.enabled = false, H.Camera.main)", "null"},
      {"(cam.enabled = true, H.Camera.main === cam)", "true"},
      {"cam instanceof H.Behaviour && cam.transform === camObj.transform", "true"},
      {"[cam.fieldOfView, cam.nearClipPlane === Math.fround(0.3), cam.farClipPlane, cam.orthographicSize].join(',')",
       "60,true,1000,5"},
      {"cam.cullingMask + ',' + cam.eventMask + ',' + cam.depth + ',' + cam.clearFlags", "-1,-1,0,1"},
      {"[cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height].join(',')", "0,0,1,1"},
      {"cam.pixelWidth + 'x' + cam.pixelHeight + ' ' + cam.pixelRect.width", "800x600 800"},
      {"Math.round(cam.aspect * 1000)", "1333"},
      {"(cam.nearClipPlane = 0.5, cam.nearClipPlane)", "0.5"},
      {"(cam.clearFlags = 2, cam.clearFlags)", "2"},
      {"new H.Camera() instanceof H.Camera", "true"},
      {"new H.Camera(1)", "error: arguments not match."},
      {"H.Camera.TypeOf() === H.Camera.TypeOf() && H.Camera.TypeOf().ToString()", "HalvaneEngine.Camera"},
      {"H.Camera.FocalLengthToFOV(50, 24).toFixed(3)", "26.991"},
      {"H.Camera.FOVToFocalLength(60, 24).toFixed(3)", "20.785"},
      {"H.Camera.FocalLengthToFOV('50', 24)", "error: arguments not match."},
  };
  // The expected numbers follow from the fixture's 800 by 600 screen and the lens formulas. The
  // aspect is 800 / 600 = 1.333, hence 1333. A focal length of 50 with a sensor size of 24 gives 2
  // * atan(24 / 100) = 26.991 degrees, and 60 degrees gives 12 / tan(30°) = 20.785. The string
  // '50' is refused, not converted to a number.
  Check(cases);
}

TEST_F(RenderingCameraTest, PointConversionsAndRays) {
  // The camera starts at the origin looking along +z, so a point straight ahead lands at the
  // screen centre, 400,300, and keeps its distance as z. Viewport (0.5, 1) becomes 400,600, and
  // screen (200, 150) becomes 0.25,0.25. A number in place of a vector fails the overload match,
  // whereas a plain object with x, y and z gets past it and fails later, in the struct conversion.
  const Case cases[] = {
      {"fmt(cam.WorldToScreenPoint(v3(0, 0, 10)))", "400,300,10"},
      {"cam.WorldToScreenPoint(v3(0, 0, 10)) instanceof H.Vector3", "true"},
      {"fmt(cam.WorldToScreenPoint(v3(0, 0, 10), 2))", "400,300,10"},
      {"fmt(cam.WorldToViewportPoint(v3(0, 0, 5)))", "0.5,0.5,5"},
      {"fmt(cam.ScreenToWorldPoint(v3(400, 300, 7)))", "0,0,7"},
      {"fmt(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(v3(1, -2, 9))))", "1,-2,9"},
      {"fmt(cam.ViewportToScreenPoint(v3(0.5, 1, 3)))", "400,600,3"},
      {"fmt(cam.ScreenToViewportPoint(v3(200, 150, 3)))", "0.25,0.25,3"},
      {"cam.WorldToScreenPoint(v3(0, 0, 1), 2, 3)", "error: arguments not match."},
      {"cam.WorldToScreenPoint(5)", "error: arguments not match."},
      {"cam.WorldToScreenPoint(v3(0, 0, 1), 'Mono')", "error: arguments not match."},
      {"cam.WorldToScreenPoint({x: 1, y: 2, z: 3})", "error: Exception: [quick_struct] Zero pointer exception*"},
      {"H.Camera.prototype.WorldToScreenPoint.length + ',' + H.Camera.prototype.ScreenToViewportPoint.length", "0,1"},
      {"(function () { const r = cam.ScreenPointToRay(v3(400, 300, 0));"
       "  return r instanceof System.Object && !(r instanceof H.Vector3) && typeof r.origin; })()",
       "undefined"},
      {"cam.ViewportPointToRay(v3(0.5, 0.5, 0), 2).ToString()", "Origin: (0.0, 0.0, 0.3), Dir: (0.0, 0.0, 1.0)"},
      {"(camObj.transform.position = v3(0, 0, -10), fmt(cam.WorldToScreenPoint(v3(0, 0, 0))))", "400,300,10"},
  };
  // The ray has no script class: it arrives as a System.Object without an origin property, yet
  // ToString still works and shows its start on the near plane at 0.3. The row that moves the
  // camera to z = -10 stands last because the earlier ones assume it at the origin; from there the
  // world origin is 10 units ahead.
  Check(cases);
}

TEST_F(RenderingCameraTest, OverloadChoiceForCubeMapsAndTargetBuffers) {
  System::Ref<HalvaneEngine::RenderTexture> cube(new HalvaneEngine::RenderTexture(16, 16));
  // The cube dimension is set before the script sees the texture, since the rows below expect
  // RenderToCubemap to return true for it.
  cube->set_dimension(HalvaneEngine::TextureDimension::Cube);
  Global("cubeRT", cube);
  Global("cubemap", System::Ref<HalvaneEngine::Cubemap>(new HalvaneEngine::Cubemap(16)));
  // The argument's host type picks the overload: a third argument is accepted with the render
  // texture but not with the Cubemap. Null passes the match and the call returns false; an empty
  // object also passes but fails when it is converted.
  const Case cases[] = {
      {"cam.RenderToCubemap(cubeRT)", "true"},
      {"cam.RenderToCubemap(cubemap)", "true"},
      {"cam.RenderToCubemap(new H.Texture2D(4, 4))", "error: arguments not match."},
      {"cam.RenderToCubemap(cubeRT, 63)", "true"},
      {"cam.RenderToCubemap(cubemap, 63, 0)", "error: arguments not match."},
      {"cam.RenderToCubemap(cubeRT, 63, 2)", "true"},
      {"cam.RenderToCubemap(null)", "false"},
      {"cam.RenderToCubemap({})", "error: Exception: [quick_class] Zero pointer exception*"},
      {"cubeRT instanceof H.Texture && !(cubeRT instanceof H.Texture2D) && cubeRT.width", "16"},
      {"typeof cubeRT.GetPixels", "undefined"},
      {"cam.SetTargetBuffers([], null)", "error: Exception: [quick_struct] Zero pointer exception*"},
      {"cam.SetTargetBuffers(null, null)", "undefined"},
      {"(cam.targetTexture = cubeRT, cam.targetTexture === cubeRT)", "true"},
      {"(cam.targetTexture = new H.Texture2D(2, 2))", "error: InvalidCastException*"},
      {"(cam.targetTexture = null, cam.targetTexture)", "null"},
  };
  // RenderTexture is not among the exported classes, so scripts see cubeRT as a Texture and not as
  // a Texture2D. Assigning a Texture2D to targetTexture gets as far as the cast and fails there
  // with InvalidCastException.
  Check(cases);
}

TEST_F(RenderingCameraTest, ArraysTheEngineFillsStayAsTheScriptGaveThem) {
  // Arrays cross by copy in both directions. GetAllCameras reports 2 while the script's own slots
  // stay undefined, and an array with one slot is too short for two cameras. In the last row the
  // distances run from 50.5 to 50.5 + 31 = 81.5; changing d[0] after the assignment does not alter
  // the stored 50.5, and each read returns a new array.
  const Case cases[] = {
      {"(function () { const a = [undefined, undefined]; const n = H.Camera.GetAllCameras(a);"
       "  return n + ',' + a[0] + ',' + a.length; })()",
       "2,undefined,2"},
      {"H.Camera.GetAllCameras([null])", "error: ArgumentException*"},
      {"(function () { const a = [v3(0, 0, 0), v3(0, 0, 0), v3(0, 0, 0), v3(0, 0, 0)];"
       "  const r = cam.CalculateFrustumCorners(new H.Rect(0, 0, 1, 1), 10, 2, a);"
       "  return r + ',' + a[0].x + ',' + a[3].z; })()",
       "undefined,0,0"},
      {"cam.CalculateFrustumCorners(new H.Rect(0, 0, 1, 1), 10, 2, [v3(0, 0, 0)])", "error: ArgumentException*"},
      {"(function () { const d = []; for (let i = 0; i < 32; ++i) d.push(50.5 + i);"
       "  cam.layerCullDistances = d; d[0] = 1; const back = cam.layerCullDistances;"
       "  return back !== cam.layerCullDistances && back.length + ',' + back[0] + ',' + back[31]; })()",
       "32,50.5,81.5"},
  };
  Check(cases);
}

TEST_F(RenderingCameraTest, MatricesScenesAndCommandBuffersCrossAsObjects) {
  System::Ref<HalvaneEngine::CommandBuffer> buffer(new HalvaneEngine::CommandBuffer("blur"));
  // Scripts get the same host object under this name, which lets a row below check by identity
  // that GetCommandBuffers hands back the buffer that was added.
  Global("buffer", buffer);
  // The projection rows form a chain: cam takes the matrix of a 30 degree camera, then the reset
  // rebuilds it from cam's own field of view and the two differ again. Null assigned to a matrix
  // gives all zeros instead of an error. The command buffer rows also need their order, as the
  // count goes to 1 and then back to 0.
  const Case cases[] = {
      {"cam.projectionMatrix instanceof System.Object && typeof cam.projectionMatrix.m00", "undefined"},
      {"(other.fieldOfView = 30, cam.projectionMatrix = other.projectionMatrix,"
       "  cam.projectionMatrix.Equals(other.projectionMatrix))",
       "true"},
      {"(cam.ResetProjectionMatrix(), cam.projectionMatrix.Equals(other.projectionMatrix))", "false"},
      {"(cam.cullingMatrix = null, cam.cullingMatrix.ToString().split('\\n')[0])", "0.00000\t0.00000\t0.00000\t0.00000"},
      {"cam.GetStereoViewMatrix(0) instanceof System.Object", "true"},
      {"cam.GetStereoViewMatrix('Left')", "error: arguments not match."},
      {"cam.CalculateObliqueMatrix(new H.Vector4(0, 0, -1, 5)) instanceof System.Object", "true"},
      {"(cam.scene = other.scene, cam.scene.Equals(other.scene))", "true"},
      {"(cam.scene = null, cam.scene.Equals(other.scene))", "true"},
      {"(cam.AddCommandBuffer(3, buffer), cam.commandBufferCount)", "1"},
      {"cam.GetCommandBuffers(3)[0] === buffer && cam.GetCommandBuffers(4).length === 0", "true"},
      {"(cam.RemoveCommandBuffer(3, cam.GetCommandBuffers(3)[0]), cam.commandBufferCount)", "0"},
      {"cam.AddCommandBuffer(3, other)", "error: arguments not match."},
      {"cam.AddCommandBuffer(3, null)", "error: ArgumentNullException*"},
      {"cam.Render(1)", "error: arguments not match."},
      {"(cam.Render(), H.Camera.current)", "null"},
      {"H.Camera.prototype.Reset.call({})", "error: Exception: [quick_class] Zero pointer exception*"},
      {"(cam.fieldOfView = 10, cam.Reset(), cam.fieldOfView)", "60"},
      {"(cam.orthographic = true, cam.CopyFrom(other), cam.orthographic)", "false"},
  };
  // Another camera passed as a buffer fails the overload match, while null passes it and is
  // refused by the engine with ArgumentNullException. Reset and CopyFrom are each preceded by a
  // changed value, 10 degrees and orthographic true, so that the expected 60 and false cannot come
  // from untouched defaults.
  Check(cases);
}

}  // namespace
