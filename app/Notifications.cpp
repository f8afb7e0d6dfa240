// Local notifications over the notification service stand-in and the plug-in on the fake Java bridge.
#include "app/Notifications.h"

#include <random>

#include "app/TimeUtil.h"
#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/JniClass.h"
#include "platform/services/NotificationPlugin.h"
#include "platform/services/NotificationService.h"

namespace Quick {
namespace {

using Platform::Services::NotificationPlugin;
using Platform::Services::NotificationService;
using System::Any;

// Sends local notifications by two separate routes. HalvaneNotification fills a notification
// record and hands it to the notification service, while LocalNotification packs its arguments
// into a positional list and calls a static method of the Java plug-in class through this helper.
// The LocalNotification overloads build on each other: one without an id draws a random one, one
// with time spans turns them into whole-second milliseconds, and the millisecond form makes the
// plug-in call. The two routes share no state here, so the RemoveAll methods reach only the
// service and CancelNotification only the plug-in.
void CallPlugin(const std::string& method, std::vector<Any> args) {
  // The class must be defined before it is looked up by name on the next line. Doing this on every
  // call spares callers a set-up step.
  NotificationPlugin::EnsureDefined();
  HalvaneEngine::JniClass plugin(NotificationPlugin::kClassName);
  plugin.CallStatic(method, std::move(args));
}

// The plug-in receives flags as 32-bit integers, so true travels as 1 and false as 0 rather than
// as a bool.
Any Flag(bool value) { return Any(int32_t{value ? 1 : 0}); }

}  // namespace

// The importance is fixed at Default. SendNotification refers to the channel by the same
// channelId, and Android 8 and later show a notification only on a registered channel, so register
// first.
void HalvaneNotification::RegisterNotificationChannel(const std::string& channelId, const std::string& name,
                                                      const std::string& description) {
  Log::Debug("########## RegisterNotificationChannel ############################");
  NotificationService::RegisterChannel(
      {channelId, name, description, Platform::Services::NotificationImportance::Default});
}

// Nothing is returned, so a caller cannot single out one of these notifications later; this class
// only offers removal of all scheduled or all delivered ones.
void HalvaneNotification::SendNotification(const std::string& channelId, const std::string& title,
                                           const std::string& text, int64_t delay, int64_t repeatInterval,
                                           const std::string& smallIcon, const std::string& largeIcon,
                                           const HalvaneEngine::Color& color) {
  Log::Debug("########## SendNotification ############################");
  Platform::Services::Notification notification;
  notification.title = title;
  notification.text = text;
  // Despite its name, delay is a point in time counted from the epoch: 60000 means one minute past
  // midnight on 1970-01-01 UTC, not one minute from now. Callers add the current time themselves.
  notification.fireTime = TimeUtil::MillisecondsToDate(delay);
  // The conversion takes a double, which is exact for whole numbers up to 2^53, so realistic
  // intervals lose nothing. 86400000 becomes a span of one day and 0 a zero span.
  notification.repeatInterval = System::TimeSpan::FromMilliseconds(static_cast<double>(repeatInterval));
  notification.smallIcon = smallIcon;
  notification.largeIcon = largeIcon;
  notification.color = color;
  NotificationService::SendNotification(notification, channelId);
  Log::Debug("notification.FireTime ==========>", TimeUtil::Format(notification.fireTime, "yyyy-MM-dd HH:mm:ss"));
  Log::Debug("notification ==========>", notification.ToJson());
}

// Asks the service to cancel scheduled notifications only; clearing the displayed ones as well
// takes a call to RemoveAllDeliveredNotifications.
void HalvaneNotification::RemoveAllScheduledNotifications() {
  Log::Debug("######### RemoveAllScheduledNotifications ################################");
  Log::Debug("==============>Android:移除所有已预定的消息！");
  NotificationService::CancelAllScheduledNotifications();
}

void HalvaneNotification::RemoveAllDeliveredNotifications() {
  Log::Debug("==============>Android:移除所有已发送的消息！");
  NotificationService::CancelAllDisplayedNotifications();
}

// For example, r=255, g=128, b=0 gives 16711680 + 32768 + 0 = 16744448. The largest result is
// 16777215, so the sum cannot overflow or turn negative.
int32_t LocalNotification::ColorNumber(const HalvaneEngine::Color32& c) {
  return static_cast<int32_t>(c.r) * 65536 + static_cast<int32_t>(c.g) * 256 + static_cast<int32_t>(c.b);
}

// A span of 90.75 seconds gives 90000, and anything shorter than one second gives 0. Division
// truncates toward zero, so -1.5 seconds gives -1000.
int64_t LocalNotification::SpanMilliseconds(const System::TimeSpan& span) {
  // Whole seconds first, then the product in 64 bits: a 32-bit product turns negative after about 24.8 days.
  return static_cast<int64_t>(span.Ticks() / System::TimeSpan::TicksPerSecond) * 1000;
}

// Both ends of the range are inclusive, so ids run from 0 to INT32_MAX - 1. Drawn ids are not
// recorded or compared with those in use, so uniqueness rests on the size of the range.
int32_t LocalNotification::RandomId() {
  // Each thread seeds its own generator once, on first use, so concurrent calls need no lock.
  static thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(0, INT32_MAX - 1)(engine);
}

int32_t LocalNotification::SendNotification(int32_t id, int64_t delayMs, int32_t typeId, const std::string& title,
                                            const std::string& message, const HalvaneEngine::Color32& bgColor,
                                            bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                                            const std::string& soundName, int32_t showNum,
                                            const std::string& resumeData) {
  // The plug-in reads these 16 values by position, so order and integer widths must match its
  // method: the delay is 64-bit, the other numbers 32-bit. The message fills two neighbouring
  // positions, and showNum goes last although it precedes resumeData in the parameter list.
  CallPlugin("SetNotification",
             {Any(id), Any(delayMs), Any(typeId), Any(title), Any(message), Any(message), Flag(sound), Flag(vibrate),
              Flag(lights), Any(bigIcon), Any(std::string(NotificationPlugin::kSmallIcon)), Any(ColorNumber(bgColor)),
              Any(HalvaneEngine::Application::identifier()), Any(soundName), Any(resumeData), Any(showNum)});
  return id;
}

int32_t LocalNotification::SendNotification(int32_t id, const System::TimeSpan& delay, int32_t typeId,
                                            const std::string& title, const std::string& message,
                                            const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                            bool lights, const std::string& bigIcon, const std::string& soundName,
                                            int32_t showNum, const std::string&) {
  return SendNotification(id, SpanMilliseconds(delay), typeId, title, message, bgColor, sound, vibrate, lights,
                          bigIcon, soundName, showNum, std::string());
}

// The returned id is the caller's only way to learn the random one, so keep it if the notification
// may have to be cancelled.
int32_t LocalNotification::SendNotification(const System::TimeSpan& delay, int32_t typeId, const std::string& title,
                                            const std::string& message, const HalvaneEngine::Color32& bgColor,
                                            bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                                            const std::string& soundName, int32_t showNum,
                                            const std::string& resumeData) {
  return SendNotification(RandomId(), delay, typeId, title, message, bgColor, sound, vibrate, lights, bigIcon,
                          soundName, showNum, resumeData);
}

int32_t LocalNotification::SendRepeatingNotification(int32_t id, int64_t delayMs, int64_t timeoutMs, int32_t typeId,
                                                     const std::string& title, const std::string& message,
                                                     const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                                     bool lights, const std::string& bigIcon,
                                                     const std::string& soundName, const std::string& resumeData,
                                                     int32_t showNum) {
  // The list matches that of SetNotification except for timeoutMs in third place, which shifts
  // each later value by one and makes 17 in all.
  CallPlugin("SetRepeatingNotification",
             {Any(id), Any(delayMs), Any(timeoutMs), Any(typeId), Any(title), Any(message), Any(message), Flag(sound),
              Flag(vibrate), Flag(lights), Any(bigIcon), Any(std::string(NotificationPlugin::kSmallIcon)),
              Any(ColorNumber(bgColor)), Any(HalvaneEngine::Application::identifier()), Any(soundName),
              Any(resumeData), Any(showNum)});
  return id;
}

// Both spans lose their fraction: a timeout of 1.5 seconds repeats at 1000 milliseconds, and one
// below a second becomes 0. This form has no showNum parameter and passes 0.
int32_t LocalNotification::SendRepeatingNotification(int32_t id, const System::TimeSpan& delay,
                                                     const System::TimeSpan& timeout, int32_t typeId,
                                                     const std::string& title, const std::string& message,
                                                     const HalvaneEngine::Color32& bgColor, bool sound, bool vibrate,
                                                     bool lights, const std::string& bigIcon, const std::string&,
                                                     const std::string&) {
  return SendRepeatingNotification(id, SpanMilliseconds(delay), SpanMilliseconds(timeout), typeId, title, message,
                                   bgColor, sound, vibrate, lights, bigIcon, std::string(), std::string(), 0);
}

int32_t LocalNotification::SendRepeatingNotification(const System::TimeSpan& delay, const System::TimeSpan& timeout,
                                                     int32_t typeId, const std::string& title,
                                                     const std::string& message, const HalvaneEngine::Color32& bgColor,
                                                     bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                                                     const std::string& soundName, const std::string& resumeData) {
  // The two log lines set the delay actually sent beside the exact one: 2.5 seconds logs 2000,
  // then 2500.
  Log::Debug("milliseconds (1000)=============>", static_cast<double>(SpanMilliseconds(delay)));
  Log::Debug("milliseconds =============>", delay.TotalMilliseconds());
  return SendRepeatingNotification(RandomId(), delay, timeout, typeId, title, message, bgColor, sound, vibrate, lights,
                                   bigIcon, soundName, resumeData);
}

// The id must be the one given to, or returned by, the LocalNotification method that scheduled the
// notification.
void LocalNotification::CancelNotification(int32_t id) { CallPlugin("CancelNotification", {Any(id)}); }
void LocalNotification::ClearCount() { CallPlugin("ClearCount", {}); }

}  // namespace Quick
