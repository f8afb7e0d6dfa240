// PlayerLoop: the engine's doorway to the frame loop (clock mode, frame rate, ticks, pollers, hooks, shutdown); the
// frame itself is the world's (World.cpp).
#include "platform/engine/PlayerLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

}  // namespace

void PlayerLoop::SetClockMode(ClockMode mode) {
  World& world = World::Get();
  // Setting the current mode again must not disturb the due time of a running loop.
  if (world.clockMode == mode) return;
  world.clockMode = mode;
  // Both wall-clock marks restart at the present, so none from before the switch carries over. The
  // due time is counted in seconds from startWall.
  world.nextDueWall = SecondsSince(world.startWall);
  world.lastFrameWall = SteadyClock::now();
}

ClockMode PlayerLoop::GetClockMode() { return World::Get().clockMode; }

void PlayerLoop::SetFrameRate(double framesPerSecond) {
  // Written as a negated comparison so that NaN is refused too; "<= 0" would let it through.
  // Infinity would make the frame interval 0.
  if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond))
    throw System::ArgumentOutOfRangeException("The frame rate must be a positive number.", "framesPerSecond");
  World::Get().frameRate = framesPerSecond;
}

// The capture rate goes first, then a positive target rate, then the player's own rate. A target
// of 60 gives 1/60 s; a target of -1 with the rate at 30 gives 1/30 s.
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
  // Removing a poller does not give its id back, so an old id cannot hit a poller added later.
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
  // Set before the hooks run, so a hook that calls back here gets true instead of starting them
  // all again.
  world.onLoadHooksRan = true;
  // Runs over a copy because a hook may call AddOnLoadHook, which can reallocate the list. A hook
  // added that way is not run in this pass.
  std::vector<World::OnLoadHook> hooks = world.onLoadHooks;
  bool allRan = true;
  // The call stands left of &&, so it is made even after an earlier hook has failed.
  for (auto& hook : hooks) allRan = CallbackGuard::Run(hook.hook) && allRan;
  return allRan;
}

void PlayerLoop::SetApplicationPaused(bool paused) { World::Get().DispatchPause(paused); }
void PlayerLoop::SetApplicationFocused(bool focused) { World::Get().DispatchFocus(focused); }
void PlayerLoop::Shutdown() { World::Get().Shutdown(); }
void PlayerLoop::Reset() { World::Get().Reset(); }

void PlayerLoop::AddResetStep(std::function<void()> step) { World::Get().resetSteps.push_back(std::move(step)); }

}  // namespace HalvaneEngine
