// NotificationService: lists kept under one lock.
#include "platform/services/NotificationService.h"

#include <nlohmann/json.hpp>

namespace Platform::Services {
namespace {

// Holds channels, pending notifications and shown ones in one State that is never deleted.
// SendNotification adds to the pending list, and ShowDue moves due entries to the shown list when
// it is called with an instant; no timer does so. Every service method locks the same
// non-recursive mutex for its work, so none may call another while holding it.
struct State {
  std::mutex mutex;
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  std::vector<ScheduledNotification> shown;
  int32_t nextId = 1;
};

State& S() {
  static State* state = new State();
  return *state;
}

}  // namespace

// Keys come out in the order they are set here. An unset interval or colour is written as null, so
// its key is still present. dump throws when a string is not valid UTF-8.
std::string Notification::ToJson() const {
  nlohmann::ordered_json j;
  j["Title"] = title;
  j["Text"] = text;
  j["FireTime"] = fireTime.ToString("yyyy-MM-ddTHH:mm:ss.fffK");
  if (repeatInterval) j["RepeatInterval"] = repeatInterval->TotalMilliseconds();
  else j["RepeatInterval"] = nullptr;
  j["SmallIcon"] = smallIcon;
  j["LargeIcon"] = largeIcon;
  if (color) j["Color"] = {{"r", color->r}, {"g", color->g}, {"b", color->b}, {"a", color->a}};
  else j["Color"] = nullptr;
  return j.dump();
}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Ids stay unique: a channel registered again replaces the old one in its place in the list.
  for (auto& c : s.channels) {
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  }
  s.channels.push_back(channel);
}

int32_t NotificationService::SendNotification(const Notification& notification, const std::string& channelId) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  int32_t id = s.nextId++;
  s.scheduled.push_back({id, channelId, notification});
  return id;
}

void NotificationService::CancelAllScheduledNotifications() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.scheduled.clear();
}

void NotificationService::CancelAllDisplayedNotifications() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.shown.clear();
}

std::vector<NotificationChannel> NotificationService::Channels() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.channels;
}

std::vector<ScheduledNotification> NotificationService::Scheduled() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.scheduled;
}

std::vector<ScheduledNotification> NotificationService::Shown() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.shown;
}

int32_t NotificationService::ShowDue(const System::DateTime& nowUtc) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  int32_t count = 0;
  std::vector<ScheduledNotification> keep;
  for (auto& n : s.scheduled) {
    // An entry whose fire time equals the given instant counts as due.
    if (n.notification.fireTime.ticks > nowUtc.ticks) {
      keep.push_back(n);
      continue;
    }
    s.shown.push_back(n);
    ++count;
    const auto& repeat = n.notification.repeatInterval;
    // A zero or negative interval is treated as no repeat; otherwise the entry would be due again
    // at the same instant.
    if (repeat && repeat->Ticks() > 0) {
      // The repeat keeps its id and channel. With fire time 100, interval 50 and the instant 230,
      // in ticks, it is shown once and next due at 280.
      ScheduledNotification next = n;
      // Again one interval after the instant it was shown for, so a late hook does not show a burst.
      int64_t later = nowUtc.ticks + repeat->Ticks();
      if (later <= System::DateTime::MaxTicks) {
        next.notification.fireTime = System::DateTime(later, n.notification.fireTime.kind);
        keep.push_back(next);
      }
    }
  }
  s.scheduled = std::move(keep);
  return count;
}

void NotificationService::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.channels.clear();
  s.scheduled.clear();
  s.shown.clear();
  // Ids restart, so one handed out before the reset can be given again.
  s.nextId = 1;
}

}  // namespace Platform::Services
