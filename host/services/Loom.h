// The dispatcher: actions queued from any thread run on the main thread at the next frame or after a delay on
// the frame clock; actions handed off from the main thread run on the thread pool, at most three at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"

namespace Quick {

// A component with static access on a scene object "Loom" that survives scene loads, made on first use on the
// main thread. Its per-frame run takes over what was queued before it started and runs it in order, the due
// delayed actions after the immediate ones; what those actions queue runs in a later frame. An action that
// throws is logged and the others still run. Once the component is destroyed (or disabled) nothing is made
// again: Current is none and QueueOnMainThread raises NullReferenceException.
class Loom : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", Loom, HalvaneEngine::FrameBehaviour);

public:
  using Action = std::function<void()>;

  struct DelayedQueueItem {
    // The frame time from which on the action is due.
    float time;
    Action action;
  };

  static constexpr int32_t maxThreads = 3;
  // How long the destruction waits for background actions while the process is asked to stop.
  static constexpr int32_t StopGraceSeconds = 2;

  Loom() = default;
  ~Loom() override;

  // Main thread: makes the instance when there has been none. None once it is gone.
  static System::Ref<Loom> Current();

  // Any thread, once the instance exists. A delay other than 0 (negative and NaN ones too) goes on the frame
  // clock: due from the frame time plus the delay; a NaN delay is never due.
  static void QueueOnMainThread(Action action);
  static void QueueOnMainThread(Action action, float delay);

  // Main thread: runs the action on a pool thread, waiting in 1 ms steps while three are in flight. An action
  // that throws is logged ("Loom RunAction exception:" and the error); its slot is freed in every case. While
  // the process is asked to stop (System::Interrupt), a call that would wait logs an error and drops the action.
  static void RunAsync(Action action);

  // Background actions handed off and not yet finished, process-wide.
  static int32_t NumThreads() { return numThreads.load(std::memory_order_acquire); }

  // Forgets the instance (destroying its scene object when it is still alive), so the next use makes a new
  // one: for tests and for a player that runs again after PlayerLoop::Reset.
  static void Reset();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  static void Initialize();
  static void RunAction(Action action);
  // The frame time as the queueing thread may read it.
  static float FrameTime();

  static inline std::atomic<int32_t> numThreads{0};
  static inline std::atomic<bool> initialized{false};

  std::mutex _actionsLock;
  std::vector<Action> _actions;
  std::mutex _delayedLock;
  std::vector<DelayedQueueItem> _delayed;
  std::vector<DelayedQueueItem> _currentDelayed;
  std::vector<Action> _currentActions;
  int32_t _pollerId = 0;
};

}  // namespace Quick
