// NotificationService: the recording stand-in of the engine's Android notification service: channels,
// scheduled notifications with a fire time and repeat interval, and the ones shown.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

namespace Platform::Services {

enum class NotificationImportance : int32_t { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  System::DateTime fireTime;
  std::optional<System::TimeSpan> repeatInterval;
  std::string smallIcon;
  std::string largeIcon;
  std::optional<HalvaneEngine::Color> color;
  // The notification's JSON form (docs/formats.md, "Notification"), as the engine's JSON writer gives it.
  std::string ToJson() const;
};

struct ScheduledNotification {
  int32_t id = 0;
  std::string channelId;
  Notification notification;
};

// Thread-safe. Ids count up from 1.
class NotificationService {
public:
  NotificationService() = delete;

  static void RegisterChannel(const NotificationChannel& channel);
  // The id of the scheduled notification.
  static int32_t SendNotification(const Notification& notification, const std::string& channelId);
  static void CancelAllScheduledNotifications();
  static void CancelAllDisplayedNotifications();

  // ---- For tests ----
  static std::vector<NotificationChannel> Channels();
  static std::vector<ScheduledNotification> Scheduled();
  static std::vector<ScheduledNotification> Shown();
  // The hook: every scheduled notification due at the instant is shown (a repeating one is scheduled again one
  // interval later); returns how many were shown.
  static int32_t ShowDue(const System::DateTime& nowUtc);
  static void Reset();
};

}  // namespace Platform::Services
