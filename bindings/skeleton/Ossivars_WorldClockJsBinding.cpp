// Ossivars.WorldClock: the clock that advances armatures and other clocks.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

using Ossivars::WorldClock;

// Exposes a clock that scripts fill through Add and Remove and drive through AdvanceTime, with its
// time and time scale as properties.
DRUNE_JS_BINDING(Ossivars_WorldClockJsBinding, WorldClock);

void Ossivars_WorldClockJsBinding::Export() {
  ClassBuilder<WorldClock> c(*this, "Ossivars");
  // The one form registered takes a float; there is no separate form without arguments.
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
