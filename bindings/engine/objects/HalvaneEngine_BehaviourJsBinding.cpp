// HalvaneEngine.Behaviour: a component that is switched on and off.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Behaviour.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_BehaviourJsBinding);

using HalvaneEngine::Behaviour;

HalvaneEngine_BehaviourJsBinding::HalvaneEngine_BehaviourJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<Behaviour>()) {}

void HalvaneEngine_BehaviourJsBinding::Export() {
  ClassBuilder<Behaviour> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("enabled", &Behaviour::enabled, &Behaviour::set_enabled);
  c.property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

}  // namespace Quick
