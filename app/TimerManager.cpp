// TimerManager: timer records, their ids and the routines that wait and run them.
#include "app/TimerManager.h"

#include <atomic>
#include <memory>
#include <optional>

#include "app/Game.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/system/Exception.h"

namespace Quick {
namespace {

std::atomic<int64_t> g_uid{10000};

// A wait of no length is one frame: a repeating timer of 0 seconds would otherwise be resumed again and again
// inside one frame's routine pass and never let the frame end.
System::Any Wait(bool realtime, float seconds) {
  if (!(seconds > 0.0f)) return System::Any();
  if (realtime) return System::Any(System::Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForSecondsRealtime>(seconds)));
  return System::Any(System::Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForSeconds>(seconds)));
}

}  // namespace

int64_t TimerManager::GetUid() { return ++g_uid; }

HalvaneEngine::FrameBehaviour* TimerManager::Host() const {
  if (_host) return _host;
  Game* game = Game::Instance();
  if (!game) throw System::InvalidOperationException("Timers need the Game component.");
  return game;
}

int64_t TimerManager::SetTimeout(Handler handler, float duration) {
  int64_t id = SetTimerRealtime(false, std::move(handler), duration);
  _timeoutTimerSet.insert(id);
  return id;
}

int64_t TimerManager::SetTimeoutUnRealtime(Handler handler, float duration) {
  int64_t id = SetTimer(false, std::move(handler), duration);
  _timeoutTimerSet.insert(id);
  return id;
}

int64_t TimerManager::SetInterval(Handler handler, float duration) {
  int64_t id = SetTimerRealtime(true, std::move(handler), duration);
  _intervalTimerSet.insert(id);
  return id;
}

int64_t TimerManager::SetIntervalUnRealtime(Handler handler, float duration) {
  int64_t id = SetTimer(true, std::move(handler), duration);
  _intervalTimerSet.insert(id);
  return id;
}

void TimerManager::ClearTimeout(int64_t id) {
  ClearTimer(id);
  _timeoutTimerSet.erase(id);
}

void TimerManager::ClearInterval(int64_t id) {
  ClearTimer(id);
  _intervalTimerSet.erase(id);
}

void TimerManager::ClearAllTimeout() {
  for (int64_t id : _timeoutTimerSet) ClearTimer(id);
  _timeoutTimerSet.clear();
}

void TimerManager::ClearAllInterval() {
  for (int64_t id : _intervalTimerSet) ClearTimer(id);
  _intervalTimerSet.clear();
}

void TimerManager::ClearAllTimer() {
  ClearAllInterval();
  ClearAllTimeout();
}

int64_t TimerManager::SetTimerRealtime(bool repeat, Handler handler, float duration) {
  return Create(repeat, true, std::move(handler), duration);
}

int64_t TimerManager::SetTimer(bool repeat, Handler handler, float duration) {
  return Create(repeat, false, std::move(handler), duration);
}

void TimerManager::Forget(int64_t id) { _delayActions.erase(id); }

void TimerManager::ClearTimer(int64_t id) {
  auto it = _delayActions.find(id);
  if (it != _delayActions.end()) it->second->isCancelled = true;
}

int64_t TimerManager::Create(bool repeat, bool realtime, Handler handler, float duration) {
  HalvaneEngine::FrameBehaviour* host = Host();
  auto record = std::make_shared<DelayAction>();
  record->id = GetUid();
  record->duration = duration;
  record->handler = std::move(handler);

  // Step 0 yields the first wait; each later step runs after a wait is over. The routine keeps the record
  // alive on its own, and reaches the manager only when it ends, which the manager outlives (it lives as long
  // as the component the routines run on). A routine that ends takes its record out of the map: a fired or
  // cancelled timer is no live id, and a game that fires timers all day must not keep every one of them.
  bool waited = false;
  TimerManager* self = this;
  HalvaneEngine::LambdaRoutine::Step step = [record, repeat, realtime, waited, self]() mutable
      -> std::optional<System::Any> {
    if (!waited) {
      waited = true;
      return Wait(realtime, record->duration);
    }
    if (record->isCancelled) {
      self->Forget(record->id);
      return std::nullopt;
    }
    record->handler();
    if (!repeat) {
      self->ClearTimeout(record->id);
      self->Forget(record->id);
      return std::nullopt;
    }
    return Wait(realtime, record->duration);
  };
  host->StartCoroutine(std::move(step));
  _delayActions[record->id] = record;
  return record->id;
}

}  // namespace Quick
