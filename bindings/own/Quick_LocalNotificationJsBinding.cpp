// Quick.LocalNotification: notifications through the host application's Java plug-in.
#include "bindings/JsBindingClass.h"

#include "app/Notifications.h"
#include "binding/ClassBuilder.h"

namespace Quick {

// Lets scripts send single or repeating notifications and cancel them, through static calls. The
// two send methods have several forms, chosen by argument count and then by type, so adding or
// reordering a form can change which one a script call reaches.
DRUNE_JS_BINDING(Quick_LocalNotificationJsBinding, LocalNotification);

void Quick_LocalNotificationJsBinding::Export() {
  using L = LocalNotification;
  using S = const std::string&;
  using C = const HalvaneEngine::Color32&;
  using Span = const System::TimeSpan&;
  ClassBuilder<L> c(*this, "Quick");
  c.constructors<Ctor<>>();
  // Within one count the span form is tried first, so a TimeSpan object picks it and a number the other.
  c.static_method("SendNotification",
                  overload<int32_t (*)(int32_t, Span, int32_t, S, S, C, bool, bool, bool, S, S, int32_t, S)>(
                      &L::SendNotification),
                  overload<int32_t (*)(int32_t, int64_t, int32_t, S, S, C, bool, bool, bool, S, S, int32_t, S)>(
                      &L::SendNotification),
                  overload<int32_t (*)(Span, int32_t, S, S, C, bool, bool, bool, S, S, int32_t, S)>(
                      &L::SendNotification));
  // The three forms take 14, 13 and 12 arguments, so here the count alone decides. The 14-argument
  // form takes both times as int64_t; the 13-argument form takes two TimeSpans, and the
  // 12-argument form drops the leading int32_t as well. Plain numbers for the times therefore need
  // all 14 arguments.
  c.static_method(
      "SendRepeatingNotification",
      overload<int32_t (*)(int32_t, int64_t, int64_t, int32_t, S, S, C, bool, bool, bool, S, S, S, int32_t)>(
          &L::SendRepeatingNotification),
      overload<int32_t (*)(int32_t, Span, Span, int32_t, S, S, C, bool, bool, bool, S, S, S)>(
          &L::SendRepeatingNotification),
      overload<int32_t (*)(Span, Span, int32_t, S, S, C, bool, bool, bool, S, S, S)>(&L::SendRepeatingNotification));
  c.static_method("CancelNotification", &L::CancelNotification);
  c.static_method("ClearCount", &L::ClearCount);
  c.static_method("CancelAllNotification", &L::CancelAllNotification);
}

}  // namespace Quick
