// Lumerel.InputEvent: the read-only record of the input behind an event.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Events.h"

namespace Quick {

using Lumerel::InputEvent;

// Maps the pointer, wheel, key and modifier values of an InputEvent to script properties. No
// methods are registered, so a handler just reads what it needs from the event it was given.
DRUNE_JS_BINDING(Lumerel_InputEventJsBinding, InputEvent);

void Lumerel_InputEventJsBinding::Export() {
  ClassBuilder<InputEvent> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("x", &InputEvent::x);
  c.property("y", &InputEvent::y);
  // The key code is an enum or number on the native side and is cast to int32_t, so scripts
  // compare it with plain numbers.
  c.property("keyCode", [](InputEvent& e) { return static_cast<int32_t>(e.keyCode()); });
  c.property("character", &InputEvent::character);
  c.property("modifiers", &InputEvent::modifiers);
  c.property("mouseWheelDelta", &InputEvent::mouseWheelDelta);
  c.property("touchId", &InputEvent::touchId);
  c.property("button", &InputEvent::button);
  c.property("clickCount", &InputEvent::clickCount);
  c.property("holdTime", &InputEvent::holdTime);
  // Offers the point as one value, next to the separate x and y above.
  c.property("position", &InputEvent::position);
  c.property("isDoubleClick", &InputEvent::isDoubleClick);
  c.property("ctrlOrCmd", &InputEvent::ctrlOrCmd);
  c.property("ctrl", &InputEvent::ctrl);
  c.property("shift", &InputEvent::shift);
  c.property("alt", &InputEvent::alt);
  c.property("command", &InputEvent::command);
}

}  // namespace Quick
