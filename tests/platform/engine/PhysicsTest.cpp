// Ray hits on boxes and spheres (placement, entry, misses, distance limit) and the collider-order, layer and
// liveness rules of the scene-wide ray query.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Physics.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;

// Rounded to four decimals, so that turned placements print their exact intent.
std::string Text(const Vector3& v) {
  auto r = [](float f) { return std::round(f * 1e4f) / 1e4f + 0.0f; };
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", r(v.x), r(v.y), r(v.z));
  return buf;
}

// "point normal distance" of the one hit, or "none".
std::string HitText(const Collider& c, const Ray& ray, float maxDistance) {
  RaycastHit hit;
  if (!c.Raycast(ray, hit, maxDistance)) return "none";
  char buf[32];
  std::snprintf(buf, sizeof buf, " %g", hit.distance);
  return Text(hit.point) + " " + Text(hit.normal) + buf;
}

class PhysicsTest : public EngineTest::EngineFixture {
protected:
  System::Ref<SceneObject> Object(const char* name, const Vector3& at) {
    auto go = System::MakeRef<SceneObject>(name);
    go->transform()->set_position(at);
    return go;
  }
};

TEST_F(PhysicsTest, RaysMeetABoxOnItsFacesAndMissFromInsideOrBehind) {
  auto go = Object("box", Vector3(0, 0, 0));
  auto box = go->AddComponent<BoxCollider>();
  struct Case {
    Vector3 origin, direction;
    float maxDistance;
    const char* expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{0, 0, -5}, {0, 0, 1}, inf, "(0, 0, -0.5) (0, 0, -1) 4.5"},
      {{3, 0.25f, 0}, {-1, 0, 0}, inf, "(0.5, 0.25, 0) (1, 0, 0) 2.5"},
      {{0, 5, 0}, {0, -2, 0}, inf, "(0, 0.5, 0) (0, 1, 0) 4.5"},  // the direction is made unit
      {{0, 0, -5}, {0, 0, 1}, 4.5f, "(0, 0, -0.5) (0, 0, -1) 4.5"},
      {{0, 0, -5}, {0, 0, 1}, 4.4f, "none"},
      {{0, 0, -5}, {0, 0, 1}, -1, "none"},
      {{0, 0, -5}, {0, 0, -1}, inf, "none"},  // behind the ray
      {{0, 0, 0}, {0, 0, 1}, inf, "none"},    // from inside
      {{0, 2, -5}, {0, 0, 1}, inf, "none"},   // beside it, parallel to a face
      {{0, 0, -5}, {0, 0, 0}, inf, "none"},   // no direction
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitText(*box, Ray(c.origin, c.direction), c.maxDistance), c.expected)
        << Text(c.origin) << " -> " << Text(c.direction);
}

TEST_F(PhysicsTest, ShapesFollowTheirTransform) {
  const float inf = std::numeric_limits<float>::infinity();
  // Local x (2 long) turned onto world z, the box moved to x = 10.
  auto boxObject = Object("box", Vector3(10, 0, 0));
  boxObject->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  boxObject->transform()->set_localScale(Vector3(2, 1, 1));
  auto box = boxObject->AddComponent<BoxCollider>();
  box->set_center(Vector3(0.5f, 0, 0));
  EXPECT_EQ(HitText(*box, Ray(Vector3(10, 0, 5), Vector3(0, 0, -1)), inf), "(10, 0, 0) (0, 0, 1) 5");
  EXPECT_EQ(HitText(*box, Ray(Vector3(10, 0, -5), Vector3(0, 0, 1)), inf), "(10, 0, -2) (0, 0, -1) 3");
  EXPECT_EQ(HitText(*box, Ray(Vector3(5, 0, -1), Vector3(1, 0, 0)), inf), "(9.5, 0, -1) (-1, 0, 0) 4.5");

  // The radius grows with the largest scale axis.
  auto ballObject = Object("ball", Vector3(0, 1, 0));
  ballObject->transform()->set_localScale(Vector3(1, 3, -2));
  auto ball = ballObject->AddComponent<SphereCollider>();
  EXPECT_EQ(HitText(*ball, Ray(Vector3(0, 1, -10), Vector3(0, 0, 1)), inf), "(0, 1, -1.5) (0, 0, -1) 8.5");
  EXPECT_EQ(HitText(*ball, Ray(Vector3(0, 1, 0), Vector3(0, 0, 1)), inf), "none");
  EXPECT_EQ(HitText(*ball, Ray(Vector3(0, 3, -10), Vector3(0, 0, 1)), inf), "none");
  ball->set_radius(0);
  EXPECT_EQ(HitText(*ball, Ray(Vector3(0, 1, -10), Vector3(0, 0, 1)), inf), "none");
}

TEST_F(PhysicsTest, RaycastAllAnswersInColliderOrderWithinTheMask) {
  // Along +z: the sphere far, the box near; the sphere was made first.
  auto far = Object("far", Vector3(0, 0, 10));
  far->AddComponent<SphereCollider>();
  auto nearObject = Object("near", Vector3(0, 0, 2));
  nearObject->AddComponent<BoxCollider>();
  auto ignored = Object("ignored", Vector3(0, 0, 5));
  ignored->set_layer(2);
  ignored->AddComponent<BoxCollider>();
  auto layer8 = Object("layer8", Vector3(0, 0, 6));
  layer8->set_layer(8);
  layer8->AddComponent<SphereCollider>();
  auto missed = Object("missed", Vector3(5, 0, 0));
  missed->AddComponent<BoxCollider>();

  const Ray ray(Vector3(0, 0, -10), Vector3(0, 0, 1));
  auto names = [&](float maxDistance, int32_t mask) {
    std::string out;
    for (const RaycastHit& h : Physics::RaycastAll(ray, maxDistance, mask))
      out += h.collider->sceneObject()->name() + "@" + std::to_string(static_cast<int>(h.distance * 10)) + " ";
    return out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(names(inf, Physics::DefaultRaycastLayers), "far@195 near@115 layer8@155 ");
  EXPECT_EQ(names(inf, Physics::AllLayers), "far@195 near@115 ignored@145 layer8@155 ");
  EXPECT_EQ(names(inf, 1 << 8), "layer8@155 ");
  EXPECT_EQ(names(15, Physics::AllLayers), "near@115 ignored@145 ");
  EXPECT_EQ(names(inf, 0), "");

  // Disabled colliders, inactive objects and destroyed colliders are not hit.
  far->GetComponent<SphereCollider>()->set_enabled(false);
  layer8->SetActive(false);
  EngineObject::DestroyImmediate(nearObject->GetComponent<BoxCollider>().get());
  EXPECT_EQ(names(inf, Physics::AllLayers), "ignored@145 ");
  EXPECT_TRUE(Physics::RaycastAll(ray).empty()) << "the default mask leaves out \"Ignore Raycast\"";
}

}  // namespace
