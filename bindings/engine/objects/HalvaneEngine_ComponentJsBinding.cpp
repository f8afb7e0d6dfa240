// HalvaneEngine.Component: the carrying scene object and transform, tag, and lookups of related components.
#include "bindings/JsBindingClass.h"

#include <string>
#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Quick {

using HalvaneEngine::Component;
using System::Ref;
using System::Type;

// Gives scripts a component's scene object, transform and tag, and its searches for other
// components. Lookups take a host Type, and GetComponent takes a string as well. The host
// component does the searching; the wrappers only choose between its argument lists and hold no
// state.
DRUNE_JS_BINDING(HalvaneEngine_ComponentJsBinding, Component);

void HalvaneEngine_ComponentJsBinding::Export() {
  ClassBuilder<Component> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("transform", &Component::transform);
  c.property("sceneObject", &Component::sceneObject);
  // The setter's string belongs to the lambda and is not used again, so it can be moved into
  // set_tag.
  c.property("tag", [](const Component& s) { return s.tag(); },
             [](Component& s, std::string value) { s.set_tag(std::move(value)); });
  // Both forms have one argument, so its type decides between them: a Type or a string.
  c.method("GetComponent", overload<Ref<Component> (Component::*)(const Type*) const>(&Component::GetComponent),
           overload<Ref<Component> (Component::*)(std::string_view) const>(&Component::GetComponent));
  // GetComponentInChildren(t, true) fits the first form; with t alone, the second leaves
  // includeInactive to the engine.
  c.method("GetComponentInChildren",
           [](const Component& s, const Type* t, bool includeInactive) {
             return s.GetComponentInChildren(t, includeInactive);
           },
           [](const Component& s, const Type* t) { return s.GetComponentInChildren(t); });
  c.method("GetComponentsInChildren",
           [](const Component& s, const Type* t, bool includeInactive) {
             return s.GetComponentsInChildren(t, includeInactive);
           },
           [](const Component& s, const Type* t) { return s.GetComponentsInChildren(t); });
  // Unlike its neighbours, this lookup has no includeInactive form here; the cast pins it to the
  // overload that takes only a Type.
  c.method("GetComponentInParent",
           overload<Ref<Component> (Component::*)(const Type*) const>(&Component::GetComponentInParent));
  c.method("GetComponentsInParent",
           [](const Component& s, const Type* t, bool includeInactive) {
             return s.GetComponentsInParent(t, includeInactive);
           },
           [](const Component& s, const Type* t) { return s.GetComponentsInParent(t); });
  c.method("GetComponents", &Component::GetComponents);
  c.method("CompareTag", &Component::CompareTag);
}

}  // namespace Quick
