// HalvaneEngine.SceneObject: creation, finding by name and tag, activation, layer and tag, component lookups.
#include "bindings/JsBindingClass.h"

#include <string>
#include <string_view>
#include <vector>

#include "binding/ClassBuilder.h"
#include "binding/RuntimeType.h"
#include "platform/engine/SceneObject.h"

namespace Quick {

using HalvaneEngine::Component;
using HalvaneEngine::SceneObject;
using System::Ref;
using System::Type;

namespace {

using Components = std::vector<Ref<Component>>;

// Three factories build scene objects for script constructors, and Export registers them with the
// engine's lookups and state. Component types take two routes: the constructor receives a list of
// RuntimeType references that must be unwrapped, while the methods take a Type pointer directly.
// Lookups with an optional includeInactive flag are registered as a long and a short form, so the
// engine supplies the missing value.
Ref<SceneObject> MakeEmpty() { return System::MakeRef<SceneObject>(); }
Ref<SceneObject> MakeNamed(std::string name) { return System::MakeRef<SceneObject>(std::move(name)); }
// Turns the script-side type references into the plain Type pointers the engine constructor takes.
// The by-value list keeps its references until the function returns, so they outlast the
// construction.
Ref<SceneObject> MakeWith(std::string name, std::vector<Ref<RuntimeType>> types) {
  std::vector<const Type*> components;
  components.reserve(types.size());
  // A null reference is kept as a null pointer instead of being skipped or dereferenced, so count
  // and order survive: {A, null, B} gives three entries with the second null.
  for (const auto& t : types) components.push_back(t ? t->type() : nullptr);
  return System::MakeRef<SceneObject>(std::move(name), components);
}

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_SceneObjectJsBinding, SceneObject);

void HalvaneEngine_SceneObjectJsBinding::Export() {
  ClassBuilder<SceneObject> c(*this, "HalvaneEngine");
  // The factories differ in argument count: none, a name, or a name and a list of types.
  c.constructors(&MakeEmpty, &MakeNamed, &MakeWith);
  c.static_method("CreatePrimitive", &SceneObject::CreatePrimitive);
  c.static_method("FindWithTag", &SceneObject::FindWithTag);
  c.static_method("FindSceneObjectWithTag", &SceneObject::FindSceneObjectWithTag);
  c.static_method("FindSceneObjectsWithTag", &SceneObject::FindSceneObjectsWithTag);
  c.static_method("Find", &SceneObject::Find);
  c.property("transform", &SceneObject::transform);
  c.property("layer", &SceneObject::layer, &SceneObject::set_layer);
  c.property("activeSelf", &SceneObject::activeSelf);
  c.property("activeInHierarchy", &SceneObject::activeInHierarchy);
  c.property("isStatic", &SceneObject::isStatic, &SceneObject::set_isStatic);
  // A lambda without a declared return type returns by value, so the getter never hands out a
  // reference into the object. The setter owns its string and can move it on.
  c.property("tag", [](const SceneObject& s) { return s.tag(); },
             [](SceneObject& s, std::string value) { s.set_tag(std::move(value)); });
  c.property("scene", &SceneObject::scene);
  c.property("sceneObject", [](SceneObject& s) { return s.sceneObject(); });
  c.method("GetComponent", overload<Ref<Component> (SceneObject::*)(const Type*) const>(&SceneObject::GetComponent),
           overload<Ref<Component> (SceneObject::*)(std::string_view) const>(&SceneObject::GetComponent));
  // The two-argument lambda forwards the script's flag; the other omits it and leaves the choice
  // to the engine. Merging them would mean fixing that default here.
  c.method("GetComponentInChildren",
           [](const SceneObject& s, const Type* t, bool includeInactive) {
             return s.GetComponentInChildren(t, includeInactive);
           },
           [](const SceneObject& s, const Type* t) { return s.GetComponentInChildren(t); });
  // This lookup is registered without an includeInactive form, unlike GetComponentsInParent below.
  c.method("GetComponentInParent",
           overload<Ref<Component> (SceneObject::*)(const Type*) const>(&SceneObject::GetComponentInParent));
  c.method("GetComponents", [](const SceneObject& s, const Type* t) { return s.GetComponents(t); });
  c.method("GetComponentsInChildren",
           [](const SceneObject& s, const Type* t, bool includeInactive) {
             return s.GetComponentsInChildren(t, includeInactive);
           },
           [](const SceneObject& s, const Type* t) { return s.GetComponentsInChildren(t); });
  c.method("GetComponentsInParent",
           [](const SceneObject& s, const Type* t, bool includeInactive) {
             return s.GetComponentsInParent(t, includeInactive);
           },
           [](const SceneObject& s, const Type* t) { return s.GetComponentsInParent(t); });
  c.method("AddComponent", [](SceneObject& s, const Type* t) { return s.AddComponent(t); });
  c.method("SetActive", &SceneObject::SetActive);
  c.method("CompareTag", &SceneObject::CompareTag);
}

}  // namespace Quick
