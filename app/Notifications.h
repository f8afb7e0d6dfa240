// HalvaneNotification and LocalNotification: local notifications through the engine's Android notification
// service and through the host application's Java notification plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Color.h"
#include "platform/system/Object.h"
#include "platform/system/TimeSpan.h"
#include "platform/system/Type.h"

namespace Quick {

class HalvaneNotification : public System::Object {
  DRUNE_CLASS("Quick", HalvaneNotification, System::Object);

public:
  HalvaneNotification() = default;

  static void RegisterNotificationChannel(const std::string& channelId, const std::string& name,
                                          const std::string& description);
  // The fire time in milliseconds since 1970-01-01 UTC, the repeat interval in milliseconds.
  static void SendNotification(const std::string& channelId, const std::string& title, const std::string& text,
                               int64_t delay, int64_t repeatInterval, const std::string& smallIcon,
                               const std::string& largeIcon, const HalvaneEngine::Color& color);
  static void RemoveAllScheduledNotifications();
  static void RemoveAllDeliveredNotifications();
};

// Every form returns the id it scheduled under. A time span's delay counts its whole seconds (the fraction is
// dropped) and is passed in milliseconds, multiplied in 64 bits.
class LocalNotification : public System::Object {
  DRUNE_CLASS("Quick", LocalNotification, System::Object);

public:
  LocalNotification() = default;

  static int32_t SendNotification(int32_t id, int64_t delayMs, int32_t typeId, const std::string& title,
                                  const std::string& message, const HalvaneEngine::Color32& bgColor, bool sound,
                                  bool vibrate, bool lights, const std::string& bigIcon, const std::string& soundName,
                                  int32_t showNum, const std::string& resumeData);
  static int32_t SendNotification(int32_t id, const System::TimeSpan& delay, int32_t typeId, const std::string& title,
                                  const std::string& message, const HalvaneEngine::Color32& bgColor, bool sound,
                                  bool vibrate, bool lights, const std::string& bigIcon, const std::string& soundName,
                                  int32_t showNum, const std::string& resumeData);
  static int32_t SendNotification(const System::TimeSpan& delay, int32_t typeId, const std::string& title,
                                  const std::string& message, const HalvaneEngine::Color32& bgColor, bool sound,
                                  bool vibrate, bool lights, const std::string& bigIcon, const std::string& soundName,
                                  int32_t showNum, const std::string& resumeData);
  static int32_t SendRepeatingNotification(int32_t id, int64_t delayMs, int64_t timeoutMs, int32_t typeId,
                                           const std::string& title, const std::string& message,
                                           const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                           bool lights, const std::string& bigIcon, const std::string& soundName,
                                           const std::string& resumeData, int32_t showNum);
  // The interval is the repeat interval; both spans go in milliseconds.
  static int32_t SendRepeatingNotification(int32_t id, const System::TimeSpan& delay, const System::TimeSpan& timeout,
                                           int32_t typeId, const std::string& title, const std::string& message,
                                           const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                           bool lights, const std::string& bigIcon, const std::string& soundName,
                                           const std::string& resumeData);
  static int32_t SendRepeatingNotification(const System::TimeSpan& delay, const System::TimeSpan& timeout,
                                           int32_t typeId, const std::string& title, const std::string& message,
                                           const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                           bool lights, const std::string& bigIcon, const std::string& soundName,
                                           const std::string& resumeData);
  static void CancelNotification(int32_t id);
  static void ClearCount();
  static void CancelAllNotification() {}

  // Red in bits 16 to 23, green 8 to 15, blue 0 to 7; alpha dropped.
  static int32_t ColorNumber(const HalvaneEngine::Color32& color);
  // Whole seconds of the span, in milliseconds.
  static int64_t SpanMilliseconds(const System::TimeSpan& span);
  // A non-negative 32-bit id.
  static int32_t RandomId();
};

}  // namespace Quick
