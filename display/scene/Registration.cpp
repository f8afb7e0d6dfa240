// Scene-file properties of the orbit camera, the facing component and the statistics overlay.
#include "display/scene/Registration.h"

#include <string>

#include <nlohmann/json.hpp>

#include "display/bridges/StatsMan.h"
#include "display/scene/CameraControl.h"
#include "display/scene/CameraHelpers.h"
#include "display/scene/SuperRaycast.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/SceneValues.h"
#include "platform/engine/physics/Collider.h"
#include "platform/system/Exception.h"

namespace DisplayScene {

namespace {

using namespace HalvaneEngine;
using Json = nlohmann::ordered_json;
using Ctx = SceneReadContext;

float Number(const Json& v) {
  if (!v.is_number()) throw System::FormatException(std::string("a number is expected"));
  return v.get<float>();
}

// A transform is named by its object's path from the scene's roots; null clears it.
System::Ref<Transform> TransformAt(const Json& v, const Ctx& scene) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) throw System::FormatException(std::string("an object path is expected"));
  return System::Ref<Transform>(scene.FindObject(v.get<std::string>())->transform());
}

}  // namespace

void RegisterComponents() {
  ComponentRegistry::Register<CameraControl>()
      .Property("renderCamera",
                [](CameraControl& c, const Json& v, const Ctx& s) { c.renderCamera = TransformAt(v, s); })
      .Property("target", [](CameraControl& c, const Json& v, const Ctx& s) { c.target = TransformAt(v, s); })
      .Property("rotateSpeed", [](CameraControl& c, const Json& v, const Ctx&) { c.rotateSpeed = Number(v); })
      .Property("scrollSpeed", [](CameraControl& c, const Json& v, const Ctx&) { c.scrollSpeed = Number(v); })
      .Property("xAngle", [](CameraControl& c, const Json& v, const Ctx&) { c.xAngle = Number(v); })
      .Property("yAngle", [](CameraControl& c, const Json& v, const Ctx&) { c.yAngle = Number(v); });
  ComponentRegistry::Register<LookAt>().Property(
      "target", [](LookAt& c, const Json& v, const Ctx& s) { c.target = TransformAt(v, s); });
  ComponentRegistry::Register<StatsMan>().Property(
      "updateInterval", [](StatsMan& c, const Json& v, const Ctx&) { c.updateInterval = Number(v); });
  ComponentRegistry::Register<BoxCollider>()
      .Property("enabled", [](BoxCollider& c, const Json& v, const Ctx&) { c.set_enabled(SceneValues::Bool(v)); })
      .Property("isTrigger", [](BoxCollider& c, const Json& v, const Ctx&) { c.set_isTrigger(SceneValues::Bool(v)); })
      .Property("center", [](BoxCollider& c, const Json& v, const Ctx&) { c.set_center(SceneValues::Vec3(v)); })
      .Property("size", [](BoxCollider& c, const Json& v, const Ctx&) { c.set_size(SceneValues::Vec3(v)); });
  ComponentRegistry::Register<SphereCollider>()
      .Property("enabled", [](SphereCollider& c, const Json& v, const Ctx&) { c.set_enabled(SceneValues::Bool(v)); })
      .Property("isTrigger",
                [](SphereCollider& c, const Json& v, const Ctx&) { c.set_isTrigger(SceneValues::Bool(v)); })
      .Property("center", [](SphereCollider& c, const Json& v, const Ctx&) { c.set_center(SceneValues::Vec3(v)); })
      .Property("radius", [](SphereCollider& c, const Json& v, const Ctx&) { c.set_radius(SceneValues::Number(v)); });
  ComponentRegistry::Register<publicTools::RaycastControlScript>();
}

}  // namespace DisplayScene
