// Ossivars.EventObject: the armature event record and the event-type names.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::EventObject;

// Exposes the armature event record together with the names of its event types. The static
// properties return those names as text, for a script to hold against an event's type. The
// instance properties describe one event: its time, type and name, then the armature, bone, slot
// and animation state it concerns and the data it carries.
DRUNE_JS_BINDING(Ossivars_EventObjectJsBinding, EventObject);

void Ossivars_EventObjectJsBinding::Export() {
  ClassBuilder<EventObject> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  // The constant is copied into a new std::string on each read, so what the builder converts does
  // not depend on how the constant is declared. With no setter, scripts cannot assign to it.
  c.static_property("START", [] { return std::string(EventObject::START); });
  c.static_property("LOOP_COMPLETE", [] { return std::string(EventObject::LOOP_COMPLETE); });
  c.static_property("COMPLETE", [] { return std::string(EventObject::COMPLETE); });
  c.static_property("FADE_IN", [] { return std::string(EventObject::FADE_IN); });
  c.static_property("FADE_IN_COMPLETE", [] { return std::string(EventObject::FADE_IN_COMPLETE); });
  c.static_property("FADE_OUT", [] { return std::string(EventObject::FADE_OUT); });
  c.static_property("FADE_OUT_COMPLETE", [] { return std::string(EventObject::FADE_OUT_COMPLETE); });
  c.static_property("FRAME_EVENT", [] { return std::string(EventObject::FRAME_EVENT); });
  c.static_property("SOUND_EVENT", [] { return std::string(EventObject::SOUND_EVENT); });
  // Registered as a static method, so scripts call it on EventObject itself and pass what it works
  // on as arguments.
  c.static_method("actionDataToInstance", &EventObject::ActionDataToInstance);
  c.property("time", &EventObject::time);
  c.property("type", &EventObject::type);
  c.property("name", &EventObject::name);
  c.property("armature", &EventObject::armature);
  c.property("bone", &EventObject::bone);
  c.property("slot", &EventObject::slot);
  c.property("animationState", &EventObject::animationState);
  c.property("actionData", &EventObject::actionData);
  c.property("data", &EventObject::data);
}

}  // namespace Quick
