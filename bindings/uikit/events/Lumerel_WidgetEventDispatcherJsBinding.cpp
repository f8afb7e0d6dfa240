// Lumerel.WidgetEventDispatcher: asking for, removing and dispatching events by type name.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Events.h"

namespace Quick {

using Lumerel::EventContext;
using Lumerel::WidgetEventDispatcher;
using System::Any;
using Text = std::optional<std::string>;

// Brings WidgetEventDispatcher to scripts, with direct, bubbling and broadcast dispatch as
// separate methods. Overloads keep the native argument counts, so arguments a script leaves out
// are left out of the native call too.
DRUNE_JS_BINDING(Lumerel_WidgetEventDispatcherJsBinding, WidgetEventDispatcher);

void Lumerel_WidgetEventDispatcherJsBinding::Export() {
  ClassBuilder<WidgetEventDispatcher> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // Without an argument the call takes no type at all; with one it is limited to that type.
  c.method("removeEventListeners", [](WidgetEventDispatcher& d) { d.RemoveEventListeners(); },
           [](WidgetEventDispatcher& d, const Text& type) { d.RemoveEventListeners(type); });
  c.method("hasEventListeners", &WidgetEventDispatcher::hasEventListeners);
  c.method("isDispatching", &WidgetEventDispatcher::isDispatching);
  // The two one-argument forms differ by argument type: text names an event, while an EventContext
  // is passed on as an existing context.
  c.method("dispatchEvent", [](WidgetEventDispatcher& d, const Text& type) { return d.DispatchEvent(type); },
           [](WidgetEventDispatcher& d, EventContext* context) { return d.DispatchEvent(context); },
           [](WidgetEventDispatcher& d, const Text& type, const Any& data) { return d.DispatchEvent(type, data); },
           [](WidgetEventDispatcher& d, const Text& type, const Any& data, const Any& initiator) {
             // The result of the native dispatch goes back to the script, as in the other three
             // forms.
             return d.DispatchEvent(type, data, initiator);
           });
  c.method("bubbleEvent", &WidgetEventDispatcher::BubbleEvent);
  c.method("broadcastEvent", &WidgetEventDispatcher::BroadcastEvent);
}

}  // namespace Quick
