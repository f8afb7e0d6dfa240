// TimerManager: process-wide ids, first and later run times on the virtual clock, clearing, and time scale.
#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "app/TimerManager.h"
#include "platform/engine/Time.h"
#include "tests/app/GameFixture.h"

namespace AppTest {
namespace {

using Quick::TimerManager;

// The length of one tick, and so the longest delay after its due time that the checks below allow
// a timer.
constexpr double kFrame = 1.0 / 30.0;

class Timers : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    // A borrowed pointer; the game made here keeps the manager alive.
    timers = MakeGame().timerManager().get();
  }
  // Ticks until the clock has reached the time.
  void RunUntil(double seconds) {
    while (HalvaneEngine::Time::UnscaledTimeAsDouble() < seconds - 1e-9) Ticks(1);
  }
  TimerManager* timers = nullptr;
  std::vector<double> runs;
  // Records the unscaled time for every kind of timer, so runs can be compared with RunUntil
  // whatever the time scale is. The handler captures the fixture.
  TimerManager::Handler Record() {
    return [this] { runs.push_back(HalvaneEngine::Time::UnscaledTimeAsDouble()); };
  }
};

TEST_F(Timers, IdsCountUpAcrossKindsAndManagers) {
  const int64_t first = timers->SetTimeout([] {}, 1.0f);
  EXPECT_GT(first, 10000);
  EXPECT_EQ(timers->SetInterval([] {}, 1.0f), first + 1);
  EXPECT_EQ(timers->SetTimeoutUnRealtime([] {}, 1.0f), first + 2);
  EXPECT_EQ(timers->SetIntervalUnRealtime([] {}, 1.0f), first + 3);
  // A second manager draws from the same counter, so an id never names timers in two managers.
  // GetUid takes a number from it as well.
  TimerManager other(Quick::Game::Instance());
  EXPECT_EQ(other.SetTimeout([] {}, 1.0f), first + 4);
  EXPECT_EQ(TimerManager::GetUid(), first + 5);
}

TEST_F(Timers, ATimeoutRunsOnceInTheFirstFrameItsDurationHasPassed) {
  // The time scale is 1 here, so the real-time and the scaled kind have to meet the same window.
  for (bool realtime : {true, false}) {
    runs.clear();
    // Read anew each round, as the first round has already moved the clock on.
    const double start = HalvaneEngine::Time::UnscaledTimeAsDouble();
    int64_t id = realtime ? timers->SetTimeout(Record(), 0.25f) : timers->SetTimeoutUnRealtime(Record(), 0.25f);
    EXPECT_TRUE(timers->IsTimeoutPending(id));
    RunUntil(start + 1.0);
    ASSERT_EQ(runs.size(), 1u) << realtime;
    // The run falls in the first frame at or after the due time. At thirty frames per second 0.25
    // s is 7.5 frames, so it is the eighth, about 0.267 s after the start.
    EXPECT_GE(runs[0], start + 0.25 - 1e-6);
    EXPECT_LT(runs[0], start + 0.25 + kFrame + 1e-6);
    EXPECT_FALSE(timers->IsTimeoutPending(id)) << "a finished timeout leaves its set";
  }
}

TEST_F(Timers, AnIntervalFirstRunsOneDurationAfterCreationThenAfterEachRun) {
  int64_t id = timers->SetInterval(Record(), 0.5f);
  // Each wait is counted from the run before and may end up to a frame late, so the third run
  // comes by 1.6 s at the latest and the fourth no sooner than 2.0 s.
  RunUntil(1.6);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_GE(runs[0], 0.5 - 1e-6);
  EXPECT_LT(runs[0], 0.5 + kFrame + 1e-6);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_GE(runs[i] - runs[i - 1], 0.5 - 1e-6);
    EXPECT_LT(runs[i] - runs[i - 1], 0.5 + kFrame + 1e-6);
  }
  timers->ClearInterval(id);
  RunUntil(3.0);
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_FALSE(timers->IsIntervalPending(id));
}

TEST_F(Timers, AZeroDurationNeverRunsInsideTheCreatingCall) {
  // Running inside the call would invoke the handler before the caller has its id. A negative
  // duration behaves like zero and also waits for the next frame.
  timers->SetTimeout(Record(), 0.0f);
  timers->SetInterval(Record(), -1.0f);
  EXPECT_TRUE(runs.empty());
  Ticks(1);
  EXPECT_FALSE(runs.empty());
}

TEST_F(Timers, ClearingStopsTimersOfEitherKind) {
  int64_t timeout = timers->SetTimeout(Record(), 0.2f);
  timers->ClearTimeout(timeout);
  // ClearTimeout with an interval's id stops it; the id stays in the interval set.
  int64_t interval = timers->SetInterval(Record(), 0.2f);
  timers->ClearTimeout(interval);
  EXPECT_TRUE(timers->IsIntervalPending(interval));
  // Unknown and repeated ids do nothing.
  timers->ClearTimer(1);
  timers->ClearTimeout(timeout);
  RunUntil(1.0);
  EXPECT_TRUE(runs.empty());
  // Also removes the id that ClearTimeout left behind in the interval set.
  timers->ClearAllTimer();
  EXPECT_FALSE(timers->IsIntervalPending(interval));
}

TEST_F(Timers, AnIntervalClearedFromItsOwnHandlerFinishesThatRun) {
  int64_t id = 0;
  int calls = 0;
  // The id is captured by reference because it is assigned only after SetInterval returns, which
  // is still before the first run. Clearing does not cut off the handler that is running, so both
  // increments count, and no second run follows.
  id = timers->SetInterval(
      [&] {
        ++calls;
        timers->ClearInterval(id);
        ++calls;
      },
      0.1f);
  RunUntil(1.0);
  EXPECT_EQ(calls, 2);
}

TEST_F(Timers, ClearAllClearsEachSet) {
  timers->SetTimeout(Record(), 0.1f);
  timers->SetTimeoutUnRealtime(Record(), 0.1f);
  int64_t interval = timers->SetInterval(Record(), 0.1f);
  // Covers both kinds of timeout, real-time and scaled, and leaves the interval set alone.
  timers->ClearAllTimeout();
  EXPECT_TRUE(timers->IsIntervalPending(interval));
  // Long enough for the first run, due at 0.1 s, and too short for the second, which is due at 0.2
  // s or later.
  RunUntil(0.15);
  EXPECT_EQ(runs.size(), 1u) << "only the interval runs";
  timers->ClearAllInterval();
  RunUntil(1.0);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(Timers, AHundredThousandZeroTimeoutsRunOnceAndLeaveNoRecords) {
  // Each finishing routine used to walk every routine there was, and every fired record stayed in the map.
  constexpr int kCount = 100000;
  int fired = 0;
  for (int i = 0; i < kCount; ++i) timers->SetTimeout([&fired] { ++fired; }, 0.0f);
  // Adds a full kCount if it runs after all, so the total would be 200000 and not 100000.
  int64_t cleared = timers->SetTimeout([&fired] { fired += kCount; }, 0.0f);
  timers->ClearTimeout(cleared);
  int64_t interval = timers->SetInterval([] {}, 0.0f);
  // The hundred thousand timeouts, the interval and the cleared timeout. Clearing stops a timer at
  // once, but its record goes only when the next frames are processed.
  EXPECT_EQ(timers->RecordCount(), static_cast<size_t>(kCount + 2));
  Ticks(3);
  EXPECT_EQ(fired, kCount);
  EXPECT_EQ(timers->RecordCount(), 1u) << "only the running interval keeps its record";
  timers->ClearInterval(interval);
  Ticks(2);
  EXPECT_EQ(timers->RecordCount(), 0u);
  EXPECT_FALSE(timers->IsIntervalPending(interval));
}

TEST_F(Timers, ScaledTimersWaitWhileTimeStandsStillRealTimeOnesDoNot) {
  std::vector<double> scaled;
  timers->SetTimeoutUnRealtime([&] { scaled.push_back(HalvaneEngine::Time::UnscaledTimeAsDouble()); }, 0.2f);
  timers->SetTimeout(Record(), 0.2f);
  HalvaneEngine::Time::set_timeScale(0.0f);
  // The unscaled clock runs on at time scale 0, so this loop ends and the real-time timeout fires,
  // while the scaled one makes no progress.
  RunUntil(1.0);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_TRUE(scaled.empty());
  HalvaneEngine::Time::set_timeScale(1.0f);
  RunUntil(1.5);
  EXPECT_EQ(scaled.size(), 1u);
  // The scale belongs to the whole process, so the test leaves it at normal speed.
  HalvaneEngine::Time::set_timeScale(1.0f);
}

}  // namespace
}  // namespace AppTest
