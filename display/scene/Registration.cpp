// Scene-file properties of the scene helper components: cameras, effects, animation events, model data
// and colliders.
#include "display/scene/Registration.h"

#include <string>

#include <nlohmann/json.hpp>

#include "display/bridges/StatsMan.h"
#include "display/bridges/UseFulUtil.h"
#include "display/scene/AnimationEvents.h"
#include "display/scene/CameraControl.h"
#include "display/scene/CameraEffect.h"
#include "display/scene/CameraHelpers.h"
#include "display/scene/EffectComponents.h"
#include "display/scene/EffectSerializedAsset.h"
#include "display/scene/EffectUnits.h"
#include "display/scene/ScreenSlider.h"
#include "display/scene/SuperRaycast.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneValues.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Exception.h"

namespace DisplayScene {

namespace {

using namespace HalvaneEngine;
using Json = nlohmann::ordered_json;
using Ctx = SceneReadContext;

// Connects the scene helper components to the component registry and turns the JSON values of a
// scene file into their settings. RegisterComponents pairs property names with small setters; a
// setter gets the component, the JSON value and the read context, and passes the value through a
// reader. Readers for transforms, objects and components resolve paths through the context, while
// those for resources load by name and need no scene. A setter assigns only after its reader has
// returned, so a value refused with an exception leaves the field as it was.
float Number(const Json& v) {
  // Whole numbers pass as well as decimals, so 3 is read as 3.0f. The explicit test is needed
  // because get<float> alone would accept true and turn it into 1.
  if (!v.is_number()) throw System::FormatException(std::string("a number is expected"));
  return v.get<float>();
}

// A transform is named by its object's path from the scene's roots; null clears it.
System::Ref<Transform> TransformAt(const Json& v, const Ctx& scene) {
  if (v.is_null()) return nullptr;
  // Tested here so that a wrong type is reported as a FormatException about an object path;
  // get<std::string> on a number would throw the JSON library's own type error instead.
  if (!v.is_string()) throw System::FormatException(std::string("an object path is expected"));
  return System::Ref<Transform>(scene.FindObject(v.get<std::string>())->transform());
}

namespace SV = HalvaneEngine::SceneValues;

// An object named by its path, or null.
SceneObject* ObjectAt(const Json& v, const Ctx& scene) {
  return v.is_null() ? nullptr : scene.FindObject(SV::String(v));
}

// The file names only the object's path; T, fixed by the calling setter, says which component to
// look for there, as ComponentAt<Canvas> does for ClickMove. Null gives an empty reference.
template <class T>
System::Ref<T> ComponentAt(const Json& v, const Ctx& scene) {
  return v.is_null() ? nullptr : System::Ref<T>(scene.FindComponent<T>(SV::String(v)));
}

// A packaged resource of that kind by its name, or null.
template <class T>
System::Ref<T> ResourceAt(const Json& v, const char* kind) {
  if (v.is_null()) return nullptr;
  const std::string name = SV::String(v);
  System::Ref<T> found = Resources::Load<T>(name);
  // An empty result from Load becomes an error here, where kind and name are both known: an
  // unknown "Glow" asked for as a material gives "the package has no material 'Glow'". An intended
  // gap has to be written as null.
  if (!found) throw System::FormatException("the package has no " + std::string(kind) + " '" + name + "'");
  return found;
}

// Loads the names in array order, one entry per item, so repeated names stay repeated. A null item
// becomes an empty reference through ResourceAt instead of being dropped, which keeps later
// entries at their index. One unknown name fails the entire list.
template <class T>
std::vector<System::Ref<T>> ResourcesAt(const Json& v, const char* kind) {
  if (v.is_null()) return {};
  if (!v.is_array()) SV::Bad("an array of names is expected");
  std::vector<System::Ref<T>> found;
  for (const auto& item : v) found.push_back(ResourceAt<T>(item, kind));
  return found;
}

// Keys [[time, value], ...] of a curve evaluated linearly.
System::Ref<AnimationCurve> CurveAt(const Json& v) {
  // Null means no curve object, whereas an empty array goes on to make a curve without keys.
  if (v.is_null()) return nullptr;
  if (!v.is_array()) SV::Bad("an array of [time, value] keys is expected");
  std::vector<Keyframe> keys;
  for (const auto& k : v) {
    // A pair is read as a vector, x being the time and y the value: [[0, 0], [1, 5]] gives the
    // value 0 at time 0 and 5 at time 1. Keys stay in file order; nothing here sorts them by time.
    const Vector2 key = SV::Vec2(k);
    keys.emplace_back(key.x, key.y);
  }
  return System::MakeRef<AnimationCurve>(std::move(keys));
}

// Fields may come in either order, and one that is left out keeps the default of EventToTrigger.
// An unknown field is refused, so a misspelt key cannot pass as an omitted one.
std::vector<EventToTrigger> BindersAt(const Json& v) {
  if (v.is_null()) return {};
  if (!v.is_array()) SV::Bad("an array of {eventName, trigger} is expected");
  std::vector<EventToTrigger> binders;
  for (const auto& b : v) {
    // Needed before items(), which also walks arrays and gives their indexes as keys; ["a"] would
    // then be reported as an unknown field '0' instead of a wrong shape.
    if (!b.is_object()) SV::Bad("an array of {eventName, trigger} is expected");
    // Made anew for each item, so an omitted field cannot take over the previous binder's value.
    EventToTrigger e;
    for (const auto& [key, value] : b.items()) {
      if (key == "eventName") {
        e.eventName = SV::String(value);
      } else if (key == "trigger") {
        e.trigger = SV::String(value);
      } else {
        throw System::FormatException("a binder has no field '" + key + "'");
      }
    }
    binders.push_back(std::move(e));
  }
  return binders;
}

// Entries {"object": path, "type": component type name}, or null entries.
std::vector<System::Ref<Component>> ComponentListAt(const Json& v, const Ctx& scene) {
  if (v.is_null()) return {};
  if (!v.is_array()) SV::Bad("an array of {object, type} is expected");
  std::vector<System::Ref<Component>> list;
  for (const auto& item : v) {
    if (item.is_null()) {
      // A null item holds its place, so [null, x] gives a list of two with x at index 1.
      list.push_back(nullptr);
      continue;
    }
    // Exactly two keys, both of them known, leaves no room for an extra field. The test also has
    // to precede the lookups below, since operator[] on a const JSON object requires the key to
    // exist.
    if (!item.is_object() || item.size() != 2 || !item.contains("object") || !item.contains("type"))
      SV::Bad("an array of {object, type} is expected");
    const std::string path = SV::String(item["object"]);
    const std::string type = SV::String(item["type"]);
    // The type is known only as text at run time, so ComponentAt, whose type is fixed at compile
    // time, cannot serve here.
    System::Ref<Component> found = scene.FindObject(path)->GetComponent(type);
    if (!found) throw System::FormatException("the object '" + path + "' has no " + type + " component");
    list.push_back(found);
  }
  return list;
}

}  // namespace

// Property calls chain on the result of Register, and the text given there is the key a scene file
// uses. Setters that need no scene lookup leave the context parameter unnamed. A type registered
// without Property calls gets no settings here.
void RegisterComponents() {
  // ScreenSlider and RaycastControlScript are also registered by static initialisers in their own
  // source files, so Register has to accept the same type more than once.
  ComponentRegistry::Register<screenSlider::ScreenSlider>();
  // Both references are held as transforms, so renderCamera takes the path of the camera's object,
  // just as target takes that of the object it names.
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
  // Collider values go through set_ methods, not plain field writes as with the other components
  // here, so anything a setter does besides storing also happens on load.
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
  // Has no settings; its constructor registers OpenRaycast and CloseRaycast by name.
  ComponentRegistry::Register<publicTools::RaycastControlScript>();
  // The list may mix component types, which is why its entries carry a type name next to the path.
  ComponentRegistry::Register<IOSDummyDic>().Property(
      "list", [](IOSDummyDic& c, const Json& v, const Ctx& s) { c.list = ComponentListAt(v, s); });
  // The material is a packaged resource given by name, not a path in the scene, so the context is
  // not used.
  ComponentRegistry::Register<cameraEffect::CameraEffect>().Property(
      "material", [](cameraEffect::CameraEffect& c, const Json& v, const Ctx&) {
        c.material = ResourceAt<Material>(v, "material");
      });
  ComponentRegistry::Register<AnimationBindCamera>();

  ComponentRegistry::Register<BallisticControl>()
      .Property("curve", [](BallisticControl& c, const Json& v, const Ctx&) { c.curve = CurveAt(v); })
      .Property("flyTime", [](BallisticControl& c, const Json& v, const Ctx&) { c.flyTime = SV::Number(v); });
  ComponentRegistry::Register<ClickMove>()
      .Property("canvas", [](ClickMove& c, const Json& v, const Ctx& s) { c.canvas = ComponentAt<Canvas>(v, s); })
      .Property("rect", [](ClickMove& c, const Json& v, const Ctx& s) {
        SceneObject* o = ObjectAt(v, s);
        auto* rt = o != nullptr ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
        // The cast result is null both for a null path and for an object with a plain transform.
        // Testing o as well tells them apart: the first clears the field, the second is an error.
        if (o != nullptr && rt == nullptr) SV::Bad("the object has no rectangle transform");
        c.rect = System::Ref<RectTransform>(rt);
      });
  using effect::LightningMove;
  ComponentRegistry::Register<LightningMove>()
      .Property("uMove", [](LightningMove& c, const Json& v, const Ctx&) { c.uMove = SV::Bool(v); })
      .Property("moveSpeed", [](LightningMove& c, const Json& v, const Ctx&) { c.moveSpeed = SV::Number(v); })
      .Property("strongFix", [](LightningMove& c, const Json& v, const Ctx&) { c.strongFix = SV::Number(v); })
      .Property("delay", [](LightningMove& c, const Json& v, const Ctx&) { c.delay = SV::Number(v); });
  ComponentRegistry::Register<effect::DelayShow>().Property(
      "delayTime", [](effect::DelayShow& c, const Json& v, const Ctx&) { c.delayTime = SV::Number(v); });
  ComponentRegistry::Register<effect::Water>().Property(
      "material", [](effect::Water& c, const Json& v, const Ctx&) { c.material = ResourceAt<Material>(v, "material"); });
  ComponentRegistry::Register<MeshColorControl>();
  ComponentRegistry::Register<MeshOutlineCameraScript>();
  ComponentRegistry::Register<AnimationEventDispatcher>();
  ComponentRegistry::Register<AnimatorDisableSelf>();
  // The animator is found as a component on the named object, while target is the named object
  // itself; both accept null.
  ComponentRegistry::Register<AnimationEventReceiver>()
      .Property("animator",
                [](AnimationEventReceiver& c, const Json& v, const Ctx& s) { c.animator = ComponentAt<Animator>(v, s); })
      .Property("target",
                [](AnimationEventReceiver& c, const Json& v, const Ctx& s) {
                  c.target = System::Ref<SceneObject>(ObjectAt(v, s));
                })
      .Property("binders", [](AnimationEventReceiver& c, const Json& v, const Ctx&) { c.binders = BindersAt(v); });
  // The two lists name packaged resources and shadowRenderer names a scene object, so only the
  // last needs the context. The kind text serves the error message alone.
  ComponentRegistry::Register<ModelCollect>()
      .Property("effectScriptableObjects",
                [](ModelCollect& c, const Json& v, const Ctx&) {
                  c.effectScriptableObjects = ResourcesAt<EffectSerializedAsset>(v, "effect asset");
                })
      .Property("animationClips",
                [](ModelCollect& c, const Json& v, const Ctx&) {
                  c.animationClips = ResourcesAt<AnimationClip>(v, "animation clip");
                })
      .Property("shadowRenderer", [](ModelCollect& c, const Json& v, const Ctx& s) {
        c.shadowRenderer = ComponentAt<MeshRenderer>(v, s);
      });
  using modelEffect::ModelLightningMove;
  // The property names match those of LightningMove above, but the class is a separate one, so a
  // setting added to one has to be added to the other by hand.
  ComponentRegistry::Register<ModelLightningMove>()
      .Property("uMove", [](ModelLightningMove& c, const Json& v, const Ctx&) { c.uMove = SceneValues::Bool(v); })
      .Property("moveSpeed",
                [](ModelLightningMove& c, const Json& v, const Ctx&) { c.moveSpeed = SceneValues::Number(v); })
      .Property("strongFix",
                [](ModelLightningMove& c, const Json& v, const Ctx&) { c.strongFix = SceneValues::Number(v); })
      .Property("delay", [](ModelLightningMove& c, const Json& v, const Ctx&) { c.delay = SceneValues::Number(v); });
}

}  // namespace DisplayScene
