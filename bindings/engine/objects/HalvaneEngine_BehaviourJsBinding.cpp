// HalvaneEngine.Behaviour: a component that is switched on and off.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Behaviour.h"

namespace Quick {

using HalvaneEngine::Behaviour;

DRUNE_JS_BINDING(HalvaneEngine_BehaviourJsBinding, Behaviour);

void HalvaneEngine_BehaviourJsBinding::Export() {
  ClassBuilder<Behaviour> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("enabled", &Behaviour::enabled, &Behaviour::set_enabled);
  c.property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

}  // namespace Quick
