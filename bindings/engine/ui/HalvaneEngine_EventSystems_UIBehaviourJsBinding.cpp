// HalvaneEngine.EventSystems.UIBehaviour: whether a UI component is active or destroyed.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace Quick {

using HalvaneEngine::EventSystems::UIBehaviour;

// Exposes two state queries of UIBehaviour to scripts, with no properties and no way to change
// that state from here.
DRUNE_JS_BINDING(HalvaneEngine_EventSystems_UIBehaviourJsBinding, UIBehaviour);

void HalvaneEngine_EventSystems_UIBehaviourJsBinding::Export() {
  ClassBuilder<UIBehaviour> c(*this, "HalvaneEngine.EventSystems");
  // Marked as not instantiable, where concrete components such as ContentSizeFitter use
  // no_constructor.
  c.not_instantiable();
  c.method("IsActive", &UIBehaviour::IsActive);
  c.method("IsDestroyed", &UIBehaviour::IsDestroyed);
}

}  // namespace Quick
