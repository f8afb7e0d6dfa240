// The engine's frame clock: scaled and unscaled time, frame and fixed-step durations, frame counters.
#pragma once

#include <cstdint>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Read on the main thread. The clock advances at the start of each frame (PlayerLoop::Tick): by one frame
// interval in virtual time (the default), by the measured wall time in real time. Frame n (from 1) of a
// virtual run at 30 frames a second has unscaledTime n/30. The scaled delta is the unscaled one, capped at
// maximumDeltaTime, times timeScale.
//
// Inside FixedUpdate, time and deltaTime read as fixedTime and fixedDeltaTime, as in the engine; fixed steps
// of fixedDeltaTime run while fixedTime + fixedDeltaTime reaches the frame's time. realtimeSinceStartup is the
// wall clock in real time and the unscaled clock in virtual time, so waits on it stay deterministic.
// An object of it (the scripts' `new Time()`) carries nothing: every member is static.
class Time : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Time, System::Object);

public:
  static float time();
  static float timeSinceLevelLoad();
  static float deltaTime();
  static float fixedTime();
  static float unscaledTime();
  static float fixedUnscaledTime();
  static float unscaledDeltaTime();
  static float fixedUnscaledDeltaTime();
  static float fixedDeltaTime();
  // Kept at 0.0001 or more so that fixed steps always advance.
  static void set_fixedDeltaTime(float value);
  static float maximumDeltaTime();
  // Kept at fixedDeltaTime or more.
  static void set_maximumDeltaTime(float value);
  static float smoothDeltaTime();
  static float maximumParticleDeltaTime();
  static void set_maximumParticleDeltaTime(float value);
  static float timeScale();
  // 0 to 100; a value outside (or not a number) logs an error and changes nothing.
  static void set_timeScale(float value);
  static int32_t frameCount();
  static int32_t renderedFrameCount();
  static float realtimeSinceStartup();
  // When above 0, each frame advances the unscaled clock by 1/captureFramerate, in either clock mode.
  static int32_t captureFramerate();
  static void set_captureFramerate(int32_t value);
  static bool inFixedTimeStep();

  // Double-precision clocks for the engine's own bookkeeping (routines, invokes, limits).
  static double TimeAsDouble();
  static double UnscaledTimeAsDouble();
  static double RealtimeAsDouble();
};

}  // namespace HalvaneEngine
