// Ossivars.ArmatureEventDispatcher: the armature event table's two script members.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Ossivars_ArmatureEventDispatcherJsBinding);

using Ossivars::ArmatureEventDispatcher;

Ossivars_ArmatureEventDispatcherJsBinding::Ossivars_ArmatureEventDispatcherJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<ArmatureEventDispatcher>()) {}

void Ossivars_ArmatureEventDispatcherJsBinding::Export() {
  ClassBuilder<ArmatureEventDispatcher> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.method("dispatchTarskEvent", &ArmatureEventDispatcher::DispatchTarskEvent);
  c.method("hasTarskEventListener", &ArmatureEventDispatcher::HasTarskEventListener);
}

}  // namespace Quick
