// HalvaneEngine.EventSystems.UIBehaviour: whether a UI component is active or destroyed.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_EventSystems_UIBehaviourJsBinding);

using HalvaneEngine::EventSystems::UIBehaviour;

HalvaneEngine_EventSystems_UIBehaviourJsBinding::HalvaneEngine_EventSystems_UIBehaviourJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<UIBehaviour>()) {}

void HalvaneEngine_EventSystems_UIBehaviourJsBinding::Export() {
  ClassBuilder<UIBehaviour> c(*this, "HalvaneEngine.EventSystems");
  c.not_instantiable();
  c.method("IsActive", &UIBehaviour::IsActive);
  c.method("IsDestroyed", &UIBehaviour::IsDestroyed);
}

}  // namespace Quick
