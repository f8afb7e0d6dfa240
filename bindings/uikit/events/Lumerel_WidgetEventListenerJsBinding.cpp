// Lumerel.WidgetEventListener: the listener of one event type on one dispatcher.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Events.h"

namespace Quick {

using Lumerel::WidgetEventDispatcher;
using Lumerel::WidgetEventListener;
using System::Any;

// Hands scripts the WidgetEventListener class, tied to a dispatcher and an event type when it is
// built. A listener can be called directly, along the bubbling path or as a broadcast, and each of
// these takes optional data and returns the native result.
DRUNE_JS_BINDING(Lumerel_WidgetEventListenerJsBinding, WidgetEventListener);

void Lumerel_WidgetEventListenerJsBinding::Export() {
  ClassBuilder<WidgetEventListener> c(*this, "Lumerel");
  // A factory lambda takes the place of a Ctor list, so the new listener is put into a System::Ref
  // at once and is never held by a bare pointer alone.
  c.constructors([](WidgetEventDispatcher* owner, const std::optional<std::string>& type) {
    return System::Ref<WidgetEventListener>(new WidgetEventListener(owner, type));
  });
  // The type is chosen at construction and has no setter here.
  c.property("type", [](WidgetEventListener& l) { return l.type(); });
  c.property("isEmpty", &WidgetEventListener::isEmpty);
  c.property("isDispatching", &WidgetEventListener::isDispatching);
  c.method("clear", &WidgetEventListener::Clear);
  // The form without data calls the native overload without data, rather than passing an empty
  // Any.
  c.method("call", [](WidgetEventListener& l) { return l.Call(); },
           [](WidgetEventListener& l, const Any& data) { return l.Call(data); });
  c.method("bubbleCall", [](WidgetEventListener& l) { return l.BubbleCall(); },
           [](WidgetEventListener& l, const Any& data) { return l.BubbleCall(data); });
  c.method("broadcastCall", [](WidgetEventListener& l) { return l.BroadcastCall(); },
           [](WidgetEventListener& l, const Any& data) { return l.BroadcastCall(data); });
}

}  // namespace Quick
