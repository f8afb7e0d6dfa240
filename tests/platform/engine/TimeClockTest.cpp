// The frame clock on virtual time: readings frame by frame, fixed steps, time scale, caps and frame rates.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using EngineTest::Scripted;
using System::MakeRef;

// Tests move the clock only through Ticks(n), which runs n frames of virtual time, 1/30 s each
// unless a rate is set. Expected values are therefore exact sums and do not depend on the speed of
// the machine.
class Clock : public EngineFixture {};

TEST_F(Clock, VirtualFramesAdvanceByOneIntervalEach) {
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0.0f);
  int fixedSteps = 0;
  auto o = MakeRef<SceneObject>("O");
  o->AddComponent<Scripted>()->fixedUpdate = [&](Scripted&) { ++fixedSteps; };
  Ticks(1);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::time(), 1.0f / 30);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 30);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 30);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f / 30);
  // Frame 30 ends at 1.0 s, just where the 50th step falls due. That step has to run in this
  // frame; rounding that pushed it to the next would leave 49.
  Ticks(29);
  EXPECT_EQ(Time::frameCount(), 30);
  EXPECT_FLOAT_EQ(Time::time(), 1.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f);
  // One second holds 50 fixed steps of 0.02 s.
  EXPECT_EQ(fixedSteps, 50);
  EXPECT_FLOAT_EQ(Time::fixedTime(), 1.0f);
  EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(Clock, InsideAFixedStepTheClockReadsFixedValues) {
  // Start values that no step can produce, so a callback that never ran fails the checks.
  float time = -1, delta = -1, fixedTime = -2;
  bool inStep = false;
  auto o = MakeRef<SceneObject>("O");
  o->AddComponent<Scripted>()->fixedUpdate = [&](Scripted&) {
    time = Time::time();
    delta = Time::deltaTime();
    fixedTime = Time::fixedTime();
    inStep = Time::inFixedTimeStep();
  };
  // Two frames reach 0.0667 s and run steps at 0.02, 0.04 and 0.06. Each call overwrites the
  // locals, so the last step's 0.06 remains, not the frame's time.
  Ticks(2);
  EXPECT_TRUE(inStep);
  EXPECT_FLOAT_EQ(time, 0.06f);
  EXPECT_FLOAT_EQ(fixedTime, 0.06f);
  EXPECT_FLOAT_EQ(delta, 0.02f);
}

TEST_F(Clock, TimeScaleStretchesScaledTimeOnly) {
  int fixedSteps = 0;
  auto o = MakeRef<SceneObject>("O");
  o->AddComponent<Scripted>()->fixedUpdate = [&](Scripted&) { ++fixedSteps; };
  // Fixed steps follow scaled time: at scale 0 ten frames pass and none runs.
  Time::set_timeScale(0);
  Ticks(10);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(fixedSteps, 0);
  EXPECT_NEAR(Time::unscaledTime(), 10.0f / 30, 1e-6f);
  Time::set_timeScale(2);
  // 3 frames x 2/30 s = 0.2 s of scaled time, which holds 10 steps of 0.02 s.
  Ticks(3);
  EXPECT_NEAR(Time::time(), 0.2f, 1e-6f);
  EXPECT_NEAR(Time::deltaTime(), 2.0f / 30, 1e-6f);
  EXPECT_EQ(fixedSteps, 10);
  // NaN needs its own case because it compares false with both limits.
  for (float bad : {-1.0f, 101.0f, std::numeric_limits<float>::quiet_NaN()}) Time::set_timeScale(bad);
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."));
}

TEST_F(Clock, FrameRatesAndTheDeltaCap) {
  Application::set_targetFrameRate(60);
  Ticks(1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
  // Two frames a second would be half a second each; the scaled delta stops at maximumDeltaTime.
  Application::set_targetFrameRate(2);
  Ticks(1);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3);
  // The capture rate wins over the target rate of 2, which is still set: 0.1 s, not 0.5 s.
  Time::set_captureFramerate(10);
  Ticks(1);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // Both have to be cleared to get back to 1/30 s; with only the capture rate off, the target of 2
  // would apply again.
  Time::set_captureFramerate(0);
  Application::set_targetFrameRate(-1);
  Ticks(1);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 30);
}

TEST_F(Clock, FixedStepAndCapStayPositive) {
  Time::set_fixedDeltaTime(0);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0001f);
  Time::set_fixedDeltaTime(-5);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0001f);
  Time::set_fixedDeltaTime(0.05f);
  // The cap cannot go below the fixed step, so 0.01 is raised to 0.05. Frames of 1/30 s then pass
  // uncapped, and three of them make 0.1 s.
  Time::set_maximumDeltaTime(0.01f);
  EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.05f);
  Ticks(3);  // a step set from a float (0.05f is a hair above 0.05) still lands on the frame it belongs to
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  EXPECT_NEAR(Time::fixedTime(), 0.1f, 1e-6f);
}

}  // namespace
