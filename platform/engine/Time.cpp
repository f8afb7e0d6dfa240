// Time: the frame clock's readings, kept by the player loop in the world's clock.
#include "platform/engine/Time.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

namespace HalvaneEngine {
namespace {

// Reads and adjusts the one clock held by the World; nothing is cached here, so a getter shows the
// clock as it stands at the call. During a fixed step, time, deltaTime and their unscaled
// counterparts switch to the fixed readings. The two setters for step length and cap work together
// so that maximumDeltaTime does not end up below fixedDeltaTime, whichever is set.
Clock& C() { return World::Get().clock; }

}  // namespace

float Time::time() { return static_cast<float>(TimeAsDouble()); }
double Time::TimeAsDouble() { return C().inFixedTimeStep ? C().fixedTime : C().time; }
// Subtracts in double and narrows afterwards, so a short interval keeps its precision late in a
// long run.
float Time::timeSinceLevelLoad() { return static_cast<float>(TimeAsDouble() - C().levelLoadTime); }
float Time::deltaTime() { return static_cast<float>(C().inFixedTimeStep ? C().fixedDeltaTime : C().deltaTime); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::unscaledTime() {
  return static_cast<float>(C().inFixedTimeStep ? C().fixedUnscaledTime : C().unscaledTime);
}
double Time::UnscaledTimeAsDouble() { return C().unscaledTime; }
float Time::fixedUnscaledTime() { return static_cast<float>(C().fixedUnscaledTime); }
float Time::unscaledDeltaTime() {
  return static_cast<float>(C().inFixedTimeStep ? C().fixedUnscaledDeltaTime : C().unscaledDeltaTime);
}
float Time::fixedUnscaledDeltaTime() { return static_cast<float>(C().fixedUnscaledDeltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(C().fixedDeltaTime); }

void Time::set_fixedDeltaTime(float value) {
  // NaN fails the comparison below, so without this it would be stored as the step.
  if (std::isnan(value)) return;
  C().fixedDeltaTime = value < 0.0001f ? 0.0001 : static_cast<double>(value);
  // A longer step pulls the cap up with it: with a cap of 0.25, setting 0.5 leaves both at 0.5.
  if (C().maximumDeltaTime < C().fixedDeltaTime) C().maximumDeltaTime = C().fixedDeltaTime;
}

float Time::maximumDeltaTime() { return static_cast<float>(C().maximumDeltaTime); }

void Time::set_maximumDeltaTime(float value) {
  if (std::isnan(value)) return;
  C().maximumDeltaTime = static_cast<double>(value) < C().fixedDeltaTime ? C().fixedDeltaTime : value;
}

float Time::smoothDeltaTime() { return static_cast<float>(C().smoothDeltaTime); }
float Time::maximumParticleDeltaTime() { return static_cast<float>(C().maximumParticleDeltaTime); }
void Time::set_maximumParticleDeltaTime(float value) {
  if (!std::isnan(value)) C().maximumParticleDeltaTime = value;
}
float Time::timeScale() { return static_cast<float>(C().timeScale); }

void Time::set_timeScale(float value) {
  // The negated range test also catches NaN, for which both comparisons are false.
  if (!(value >= 0.0f && value <= 100.0f)) {
    Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
    return;
  }
  C().timeScale = value;
}

int32_t Time::frameCount() { return C().frameCount; }
int32_t Time::renderedFrameCount() { return C().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(RealtimeAsDouble()); }

double Time::RealtimeAsDouble() {
  World& world = World::Get();
  // Virtual time returns a stored reading; otherwise the steady clock is sampled on each call, so
  // two reads in one frame can differ.
  if (world.clockMode == ClockMode::Virtual) return world.clock.realtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - world.startWall).count();
}

int32_t Time::captureFramerate() { return C().captureFramerate; }
void Time::set_captureFramerate(int32_t value) { C().captureFramerate = value > 0 ? value : 0; }
bool Time::inFixedTimeStep() { return C().inFixedTimeStep; }

}  // namespace HalvaneEngine
