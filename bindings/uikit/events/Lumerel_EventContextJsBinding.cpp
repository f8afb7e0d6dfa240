// Lumerel.EventContext: the argument of every toolkit event handler.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Events.h"

namespace Quick {

using Lumerel::EventContext;

// Exposes EventContext so that a script handler can read who sent the event and what it carries,
// then steer it by stopping propagation, preventing the default or capturing the touch.
DRUNE_JS_BINDING(Lumerel_EventContextJsBinding, EventContext);

void Lumerel_EventContextJsBinding::Export() {
  ClassBuilder<EventContext> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("sender", &EventContext::sender);
  // The initiator is read through a getter and has no setter here.
  c.property("initiator", [](EventContext& e) { return e.initiator(); });
  c.property("inputEvent", &EventContext::inputEvent);
  // Reports the state that belongs with preventDefault below.
  c.property("isDefaultPrevented", &EventContext::isDefaultPrevented);
  c.property("type", &EventContext::type);
  c.property("data", &EventContext::data);
  c.method("stopPropagation", &EventContext::StopPropagation);
  c.method("preventDefault", &EventContext::PreventDefault);
  c.method("captureTouch", &EventContext::CaptureTouch);
}

}  // namespace Quick
