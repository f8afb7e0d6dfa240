// NotificationPlugin: the host application's Java notification plug-in, as a fake class of the engine's Java
// bridge. Its static methods "SetNotification", "SetRepeatingNotification", "CancelNotification" and
// "ClearCount" are recorded by the bridge and otherwise do nothing.
#pragma once

namespace Platform::Services {

class NotificationPlugin {
public:
  static constexpr const char kClassName[] = "com.halvane.notification.NotificationPlugin";
  // The small icon the host application carries.
  static constexpr const char kSmallIcon[] = "notify_icon_small";

  NotificationPlugin() = delete;

  // Defines the class on the bridge when it is not there (a bridge reset forgets it).
  static void EnsureDefined();
};

}  // namespace Platform::Services
