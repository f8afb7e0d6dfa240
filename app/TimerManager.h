// TimerManager: one-shot and repeating timers on real or scaled time, each a routine resumed on the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class FrameBehaviour;
}

namespace Quick {

// Ids are process-wide and never reused, whatever the kind of timer. A handler never runs inside the call that
// creates its timer, even for a duration of 0 or less. Main thread only.
class TimerManager : public System::Object {
  DRUNE_CLASS("Quick", TimerManager, System::Object);

public:
  using Handler = std::function<void()>;

  struct DelayAction {
    int64_t id = 0;
    float duration = 0.0f;
    bool isCancelled = false;
    Handler handler;
  };

  // Runs its routines on Game::Instance.
  TimerManager() = default;
  // Runs its routines on the given component (tests).
  explicit TimerManager(HalvaneEngine::FrameBehaviour* host) : _host(host) {}

  int64_t SetTimeout(Handler handler, float duration);
  int64_t SetTimeoutUnRealtime(Handler handler, float duration);
  int64_t SetInterval(Handler handler, float duration);
  int64_t SetIntervalUnRealtime(Handler handler, float duration);
  void ClearTimeout(int64_t id);
  void ClearInterval(int64_t id);
  void ClearAllTimeout();
  void ClearAllInterval();
  void ClearAllTimer();

  int64_t SetTimerRealtime(bool repeat, Handler handler, float duration);
  int64_t SetTimer(bool repeat, Handler handler, float duration);
  // Marks a live record cancelled; any other id: nothing.
  void ClearTimer(int64_t id);

  static int64_t GetUid();

  bool IsTimeoutPending(int64_t id) const { return _timeoutTimerSet.contains(id); }
  bool IsIntervalPending(int64_t id) const { return _intervalTimerSet.contains(id); }
  // Records of timers whose routine has not ended yet.
  size_t RecordCount() const { return _delayActions.size(); }

private:
  int64_t Create(bool repeat, bool realtime, Handler handler, float duration);
  HalvaneEngine::FrameBehaviour* Host() const;

  HalvaneEngine::FrameBehaviour* _host = nullptr;
  // A record leaves the map when its routine ends (fired one-shot, or cancelled and woken); until then a
  // cleared id still finds it.
  void Forget(int64_t id);
  std::map<int64_t, std::shared_ptr<DelayAction>> _delayActions;
  std::set<int64_t> _timeoutTimerSet;
  std::set<int64_t> _intervalTimerSet;
};

}  // namespace Quick
