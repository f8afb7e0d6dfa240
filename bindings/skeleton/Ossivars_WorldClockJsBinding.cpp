// Ossivars.WorldClock: the clock that advances armatures and other clocks.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Ossivars_WorldClockJsBinding);

using Ossivars::WorldClock;

Ossivars_WorldClockJsBinding::Ossivars_WorldClockJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<WorldClock>()) {}

void Ossivars_WorldClockJsBinding::Export() {
  ClassBuilder<WorldClock> c(*this, "Ossivars");
  c.constructors<Ctor<float>>();
  c.property("time", &WorldClock::time);
  c.property("timeScale", &WorldClock::timeScale);
  c.method("AdvanceTime", &WorldClock::AdvanceTime);
  c.method("Contains", &WorldClock::Contains);
  c.method("Add", &WorldClock::Add);
  c.method("Remove", &WorldClock::Remove);
  c.method("Clear", &WorldClock::Clear);
}

}  // namespace Quick
