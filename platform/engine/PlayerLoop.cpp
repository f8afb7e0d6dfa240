// PlayerLoop: the frame itself (clock, pollers, callbacks in order, routines, destruction), hooks and shutdown.
#include "platform/engine/PlayerLoop.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

std::vector<std::function<void()>>& ResetSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

}  // namespace

template <class F>
void World::Dispatch(F call) {
  size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    FrameBehaviour* behaviour = behaviours[i].get();
    if (behaviour->IsDestroyed() || !behaviour->_started || !behaviour->_enabledNotified) continue;
    CallbackGuard::Run([&] { call(*behaviour); });
  }
}

template <class F>
void World::Broadcast(F call) {
  size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    FrameBehaviour* behaviour = behaviours[i].get();
    if (behaviour->IsDestroyed() || !behaviour->_enabledNotified) continue;
    System::Ref<FrameBehaviour> keep(behaviour);
    CallbackGuard::Run([&] { call(*behaviour); });
  }
}

void World::ServePollers(double budgetSeconds) {
  if (pollers.empty()) return;
  SteadyClock::time_point deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(budgetSeconds));
  bool first = true;
  while (true) {
    std::vector<FramePoller> snapshot = pollers;
    std::vector<bool> pending(snapshot.size(), false);
    size_t pendingCount = 0;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      bool p = false;
      CallbackGuard::Run([&] { p = snapshot[i].hasPendingWork(); });
      pending[i] = p;
      pendingCount += p ? 1 : 0;
    }
    for (size_t i = 0; i < snapshot.size(); ++i) {
      double remaining = std::max(0.0, std::chrono::duration<double>(deadline - SteadyClock::now()).count());
      // Several pollers with work share the wait in short slices; a single one may block for all of it.
      double wait = pending[i] ? (pendingCount > 1 ? std::min(remaining, 0.002) : remaining) : 0.0;
      if (pending[i] || first) CallbackGuard::Run([&] { snapshot[i].poll(wait); });
    }
    first = false;
    if (pendingCount == 0 || SteadyClock::now() >= deadline) break;
  }
}

void World::Tick() {
  if (dispatchDepth > 0) throw System::InvalidOperationException("PlayerLoop.Tick cannot run inside a frame.");
  ++dispatchDepth;
  struct Leave {
    World& world;
    ~Leave() { --world.dispatchDepth; }
  } leave{*this};

  // 1. The clock, the pollers, scene operations.
  double interval = PlayerLoop::FrameInterval();
  double unscaledDelta = interval;
  if (clockMode == ClockMode::Virtual) {
    ServePollers(interval);
    clock.realtime += interval;
  } else {
    double remaining = nextDueWall - SecondsSince(startWall);
    ServePollers(std::max(0.0, remaining));
    remaining = nextDueWall - SecondsSince(startWall);
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    SteadyClock::time_point now = SteadyClock::now();
    if (clock.frameCount > 0) unscaledDelta = std::chrono::duration<double>(now - lastFrameWall).count();
    lastFrameWall = now;
    nextDueWall = std::max(nextDueWall + interval, SecondsSince(startWall));
    if (clock.captureFramerate > 0) unscaledDelta = interval;
  }
  clock.frameCount++;
  clock.unscaledDeltaTime = unscaledDelta;
  clock.unscaledTime += unscaledDelta;
  double scaledDelta = std::min(unscaledDelta, clock.maximumDeltaTime) * clock.timeScale;
  clock.deltaTime = scaledDelta;
  clock.time += scaledDelta;
  clock.smoothDeltaTime = clock.frameCount == 1 ? scaledDelta : clock.smoothDeltaTime * 0.8 + scaledDelta * 0.2;
  // Injected input becomes this frame's state once, before anything reads it.
  Input::BeginFrame(static_cast<float>(unscaledDelta));
  ProcessSceneOperations();

  // 2. Fixed steps.
  FlushStarts();
  while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + kTimeTolerance) {
    clock.fixedTime += clock.fixedDeltaTime;
    clock.fixedUnscaledDeltaTime = clock.timeScale > 0 ? clock.fixedDeltaTime / clock.timeScale : clock.fixedDeltaTime;
    clock.fixedUnscaledTime += clock.fixedUnscaledDeltaTime;
    clock.inFixedTimeStep = true;
    FlushStarts();
    Dispatch([](FrameBehaviour& b) { b.FixedUpdate(); });
    ResumeRoutines(WaitKind::FixedStep);
    clock.inFixedTimeStep = false;
  }

  // 3. Update, invokes, routines.
  FlushStarts();
  Dispatch([](FrameBehaviour& b) { b.Update(); });
  RunInvokes();
  ResumeRoutines(WaitKind::NextFrame);

  // 4. LateUpdate; 5. the end of the frame.
  FlushStarts();
  Dispatch([](FrameBehaviour& b) { b.LateUpdate(); });
  // The UI layer's layout and graphic rebuilds see every change of the frame's updates.
  if (PlayerLoop::canvasUpdate) CallbackGuard::Run(PlayerLoop::canvasUpdate);
  ResumeRoutines(WaitKind::EndOfFrame);

  // 6. Deferred destruction.
  for (size_t i = 0; i < pendingDestroy.size(); ++i) {
    if (pendingDestroy[i].due > clock.time + kTimeTolerance) continue;
    System::Ref<EngineObject> object = std::move(pendingDestroy[i].object);
    pendingDestroy[i].object = nullptr;
    DestroyImmediate(object.get());
  }
  std::erase_if(pendingDestroy, [](const PendingDestroy& p) { return !p.object; });
  Compact();
}

void World::Compact() {
  std::erase_if(behaviours, [](const System::Ref<FrameBehaviour>& b) { return b->IsDestroyed(); });
  std::erase_if(routines, [](const std::unique_ptr<RoutineState>& r) {
    if (!r->finished) return false;
    if (r->handle) r->handle->_state = nullptr;
    return true;
  });
  std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::DispatchPause(bool isPaused) {
  if (paused == isPaused) return;
  paused = isPaused;
  Broadcast([isPaused](FrameBehaviour& b) { b.OnApplicationPause(isPaused); });
  Application::pauseChanged().Invoke(isPaused);
}

void World::DispatchFocus(bool isFocused) {
  if (focused == isFocused) return;
  focused = isFocused;
  Application::SetFocused(isFocused);
  Broadcast([isFocused](FrameBehaviour& b) { b.OnApplicationFocus(isFocused); });
  Application::focusChanged().Invoke(isFocused);
}

void World::Shutdown() {
  if (shutDown) return;
  shutDown = true;
  Broadcast([](FrameBehaviour& b) { b.OnApplicationQuit(); });
  Application::quitting().Invoke();
  DestroyAllObjects();
  Compact();
  Application::SetPlaying(false);
}

void World::Reset() {
  DestroyAllObjects();
  AssetPack::UnloadAllAssetPacks(true);
  for (auto& routine : routines) {
    if (routine->handle) {
      routine->handle->_done = true;
      routine->handle->_state = nullptr;
    }
  }
  routines.clear();
  behaviours.clear();
  pendingStart.clear();
  pendingDestroy.clear();
  invokes.clear();
  sceneOperations.clear();
  scenes.clear();
  activeScene = 0;
  persistentScene = 0;
  templateScene = 0;
  clock = Clock();
  clockMode = ClockMode::Virtual;
  frameRate = 30.0;
  startWall = SteadyClock::now();
  lastFrameWall = startWall;
  nextDueWall = 0;
  pollers.clear();
  onLoadHooks.clear();
  Input::Reset();
  Screen::Reset();
  SystemInfo::Reset();
  JniRegistry::Reset();
  for (const auto& step : ResetSteps()) step();
  onLoadHooksRan = false;
  shutDown = false;
  paused = false;
  focused = true;
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
  Application::Reset();
}

// ---- PlayerLoop ----------------------------------------------------------------------------------------------

void PlayerLoop::SetClockMode(ClockMode mode) {
  World& world = World::Get();
  if (world.clockMode == mode) return;
  world.clockMode = mode;
  world.nextDueWall = SecondsSince(world.startWall);
  world.lastFrameWall = SteadyClock::now();
}

ClockMode PlayerLoop::GetClockMode() { return World::Get().clockMode; }

void PlayerLoop::SetFrameRate(double framesPerSecond) {
  if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond))
    throw System::ArgumentOutOfRangeException("The frame rate must be a positive number.", "framesPerSecond");
  World::Get().frameRate = framesPerSecond;
}

double PlayerLoop::FrameInterval() {
  World& world = World::Get();
  if (world.clock.captureFramerate > 0) return 1.0 / world.clock.captureFramerate;
  int32_t target = Application::targetFrameRate();
  return target > 0 ? 1.0 / target : 1.0 / world.frameRate;
}

std::function<void()> PlayerLoop::canvasUpdate;

void PlayerLoop::Tick() { World::Get().Tick(); }

int32_t PlayerLoop::AddFramePoller(std::function<bool()> hasPendingWork, std::function<void(double)> poll) {
  World& world = World::Get();
  int32_t id = world.nextPollerId++;
  world.pollers.push_back({id, std::move(hasPendingWork), std::move(poll)});
  return id;
}

void PlayerLoop::RemoveFramePoller(int32_t id) {
  std::erase_if(World::Get().pollers, [id](const FramePoller& p) { return p.id == id; });
}

void PlayerLoop::AddOnLoadHook(std::string name, std::function<void()> hook) {
  World::Get().onLoadHooks.push_back({std::move(name), std::move(hook)});
}

bool PlayerLoop::RunOnLoadHooks() {
  World& world = World::Get();
  if (world.onLoadHooksRan) return true;
  world.onLoadHooksRan = true;
  std::vector<World::OnLoadHook> hooks = world.onLoadHooks;
  bool allRan = true;
  for (auto& hook : hooks) allRan = CallbackGuard::Run(hook.hook) && allRan;
  return allRan;
}

void PlayerLoop::SetApplicationPaused(bool paused) { World::Get().DispatchPause(paused); }
void PlayerLoop::SetApplicationFocused(bool focused) { World::Get().DispatchFocus(focused); }
void PlayerLoop::Shutdown() { World::Get().Shutdown(); }
void PlayerLoop::Reset() { World::Get().Reset(); }

void PlayerLoop::AddResetStep(std::function<void()> step) { ResetSteps().push_back(std::move(step)); }

}  // namespace HalvaneEngine
