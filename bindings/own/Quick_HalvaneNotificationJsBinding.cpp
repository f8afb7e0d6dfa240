// Quick.HalvaneNotification: notifications through the engine's notification service.
#include "bindings/JsBindingClass.h"

#include "app/Notifications.h"
#include "binding/ClassBuilder.h"

namespace Quick {

// Lets scripts register a channel, send notifications and remove them, all through static calls.
// Removal is split in two, one call for scheduled and one for delivered notifications.
DRUNE_JS_BINDING(Quick_HalvaneNotificationJsBinding, HalvaneNotification);

void Quick_HalvaneNotificationJsBinding::Export() {
  using N = HalvaneNotification;
  ClassBuilder<N> c(*this, "Quick");
  // Scripts may construct the class, but no instance members are registered.
  c.constructors<Ctor<>>();
  c.static_method("RegisterNotificationChannel", &N::RegisterNotificationChannel);
  c.static_method("SendNotification", &N::SendNotification);
  c.static_method("RemoveAllScheduledNotifications", &N::RemoveAllScheduledNotifications);
  c.static_method("RemoveAllDeliveredNotifications", &N::RemoveAllDeliveredNotifications);
}

}  // namespace Quick
