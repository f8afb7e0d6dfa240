// The dispatcher's instance, its per-frame run, the background slots and the small pool that runs them.
#include "host/services/Loom.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <thread>

#include "host/runtime/ScriptRuntime.h"
#include "host/util/Log.h"
#include "host/util/ThreadStack.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/system/Interrupt.h"

namespace Quick {
namespace {

struct Shared {
  std::mutex currentLock;
  System::Ref<Loom> current;
  // The thread that made the instance, and the frame time as other threads read it (set by the per-frame run).
  std::atomic<std::thread::id> mainThread{};
  std::atomic<float> frameTime{0.0f};
  // Told whenever a background action ends, so a waiting frame goes on at once.
  std::mutex finishedLock;
  std::condition_variable finished;
};

Shared& S() {
  // Never destroyed: pool threads may still finish while the process exits.
  static Shared* shared = new Shared();
  return *shared;
}

// Fixed workers, made on first use. Only the main thread hands work over, and only after reserving one of the
// maxThreads slots, so there are never more items than workers.
class Pool {
public:
  void Post(std::function<void()> work) {
    {
      std::lock_guard<std::mutex> lock(_lock);
      _work.push_back(std::move(work));
      if (_workers < Loom::maxThreads) {
        ++_workers;
        // Background actions run scripts of the background runtime: the stack must hold its script limit.
        ThreadStack::Thread(ThreadStack::ForScripts(static_cast<size_t>(ScriptRuntime::StackSize)), [this] { Work(); })
            .detach();
      }
    }
    _ready.notify_one();
  }

private:
  void Work() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> lock(_lock);
        _ready.wait(lock, [this] { return !_work.empty(); });
        work = std::move(_work.front());
        _work.pop_front();
      }
      work();
    }
  }

  std::mutex _lock;
  std::condition_variable _ready;
  std::deque<std::function<void()>> _work;
  int32_t _workers = 0;
};

Pool& ThreadPool() {
  static Pool* pool = new Pool();
  return *pool;
}

void RunLogged(const Loom::Action& action) {
  try {
    action();
  } catch (...) {
    LogCurrentException("Loom action exception:");
  }
}

}  // namespace

Loom::~Loom() {
  if (_pollerId != 0) HalvaneEngine::PlayerLoop::RemoveFramePoller(_pollerId);
}

System::Ref<Loom> Loom::Current() {
  Initialize();
  std::lock_guard<std::mutex> lock(S().currentLock);
  return S().current;
}

void Loom::Initialize() {
  if (initialized.load(std::memory_order_acquire)) return;
  if (!HalvaneEngine::Application::isPlaying()) return;
  initialized.store(true, std::memory_order_release);
  S().mainThread.store(std::this_thread::get_id());
  auto object = System::MakeRef<HalvaneEngine::SceneObject>("Loom");
  // Queued work, background results above all, must not be lost when a scene replaces the current one.
  HalvaneEngine::EngineObject::DontDestroyOnLoad(object.get());
  System::Ref<Loom> loom = object->AddComponent<Loom>();
  std::lock_guard<std::mutex> lock(S().currentLock);
  // Awake has recorded it; this covers a component that could not wake.
  if (!S().current) S().current = loom;
}

void Loom::Awake() {
  Shared& s = S();
  s.mainThread.store(std::this_thread::get_id());
  s.frameTime.store(HalvaneEngine::Time::time());
  {
    std::lock_guard<std::mutex> lock(s.currentLock);
    s.current = System::Ref<Loom>(this);
  }
  initialized.store(true, std::memory_order_release);
  // A virtual frame waits (up to its interval of real time) while background work is out, so that a virtual
  // second is never shorter than the work it expects.
  _pollerId = HalvaneEngine::PlayerLoop::AddFramePoller(
      [] { return numThreads.load(std::memory_order_acquire) > 0; },
      [](double waitSeconds) {
        if (waitSeconds <= 0) return;
        Shared& shared = S();
        int32_t outstanding = numThreads.load(std::memory_order_acquire);
        if (outstanding == 0) return;
        std::unique_lock<std::mutex> lock(shared.finishedLock);
        shared.finished.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                                 [outstanding] { return numThreads.load(std::memory_order_acquire) < outstanding; });
      });
}

void Loom::OnDisable() {
  std::lock_guard<std::mutex> lock(S().currentLock);
  if (S().current.get() == this) S().current = nullptr;
}

void Loom::OnDestroy() {
  if (_pollerId != 0) HalvaneEngine::PlayerLoop::RemoveFramePoller(std::exchange(_pollerId, 0));
  // A stopping process gives its background actions, which the stop request is ending, a moment to finish and
  // write what they have to say before the process goes.
  if (System::Interrupt::Requested()) {
    std::unique_lock<std::mutex> lock(S().finishedLock);
    S().finished.wait_for(lock, std::chrono::seconds(StopGraceSeconds),
                          [] { return numThreads.load(std::memory_order_acquire) == 0; });
  }
}

float Loom::FrameTime() {
  if (std::this_thread::get_id() == S().mainThread.load()) return HalvaneEngine::Time::time();
  return S().frameTime.load();
}

void Loom::QueueOnMainThread(Action action) { QueueOnMainThread(std::move(action), 0.0f); }

void Loom::QueueOnMainThread(Action action, float delay) {
  System::Ref<Loom> current = Current();
  if (!current) throw System::NullReferenceException();
  if (delay != 0.0f) {
    float due = FrameTime() + delay;
    std::lock_guard<std::mutex> lock(current->_delayedLock);
    current->_delayed.push_back(DelayedQueueItem{due, std::move(action)});
  } else {
    std::lock_guard<std::mutex> lock(current->_actionsLock);
    current->_actions.push_back(std::move(action));
  }
}

void Loom::RunAsync(Action action) {
  Initialize();
  // The slot is taken in one step with the test, so callers on several threads never overfill the slots.
  for (int32_t n = numThreads.load(std::memory_order_acquire);;) {
    if (n >= maxThreads) {
      // Three runaways hold the slots: once the process is asked to stop, the main thread stops waiting for
      // one of them (they are being stopped too) and the action is not run.
      if (System::Interrupt::Requested()) {
        Log::Error("Loom RunAsync: the process is stopping; the action was not run.");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      n = numThreads.load(std::memory_order_acquire);
    } else if (numThreads.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) {
      break;
    }
  }
  ThreadPool().Post([action = std::move(action)]() mutable { RunAction(std::move(action)); });
}

void Loom::RunAction(Action action) {
  try {
    action();
  } catch (...) {
    LogCurrentException("Loom RunAction exception:");
  }
  // What the action captured goes before the slot does, so a freed slot holds nothing of it.
  action = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().finishedLock);
    numThreads.fetch_sub(1, std::memory_order_acq_rel);
  }
  S().finished.notify_all();
}

void Loom::Update() {
  // An action may destroy this component; the run finishes on a live object.
  System::Ref<Loom> self(this);
  float now = HalvaneEngine::Time::time();
  S().frameTime.store(now);

  {
    std::lock_guard<std::mutex> lock(_actionsLock);
    _currentActions.clear();
    _currentActions.swap(_actions);
  }
  for (const Action& action : _currentActions) RunLogged(action);
  _currentActions.clear();

  {
    std::lock_guard<std::mutex> lock(_delayedLock);
    _currentDelayed.clear();
    auto due = std::stable_partition(_delayed.begin(), _delayed.end(),
                                     [now](const DelayedQueueItem& item) { return !(item.time <= now); });
    std::move(due, _delayed.end(), std::back_inserter(_currentDelayed));
    _delayed.erase(due, _delayed.end());
  }
  for (const DelayedQueueItem& item : _currentDelayed) RunLogged(item.action);
  _currentDelayed.clear();
}

void Loom::Reset() {
  System::Ref<Loom> current;
  {
    std::lock_guard<std::mutex> lock(S().currentLock);
    current = std::move(S().current);
    S().current = nullptr;
  }
  if (current && HalvaneEngine::IsAlive(current) && current->sceneObject()) {
    HalvaneEngine::EngineObject::DestroyImmediate(current->sceneObject());
  }
  initialized.store(false, std::memory_order_release);
}

}  // namespace Quick
