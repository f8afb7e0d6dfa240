// Ossivars.ArmatureEventDispatcher: the armature event table's two script members.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using Ossivars::ArmatureEventDispatcher;

// Exposes armature event dispatch to scripts as a class created with no arguments and having two
// methods, both bound straight to member pointers, so the C++ signatures set what a script must
// pass.
DRUNE_JS_BINDING(Ossivars_ArmatureEventDispatcherJsBinding, ArmatureEventDispatcher);

void Ossivars_ArmatureEventDispatcherJsBinding::Export() {
  ClassBuilder<ArmatureEventDispatcher> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.method("dispatchTarskEvent", &ArmatureEventDispatcher::DispatchTarskEvent);
  c.method("hasTarskEventListener", &ArmatureEventDispatcher::HasTarskEventListener);
}

}  // namespace Quick
