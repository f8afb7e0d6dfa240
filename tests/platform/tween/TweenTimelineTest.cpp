// One tween on the frame clock: loops, delay, time scales, update types, direction, callbacks, value changes.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/engine/Vector3.h"
#include "tests/platform/tween/TweenTestSupport.h"

namespace {

using HalvaneEngine::Time;
using HalvaneEngine::Vector3;
using System::Any;
using Tavork::Tweening::Ease;
using Tavork::Tweening::LoopType;
using Tavork::Tweening::TweenSystem;
using Tavork::Tweening::UpdateType;
using TweenTest::TweenFixture;

// Ticks tweens in frames of 1/30 s and checks the value they write, their position, whether they
// are still active and which callbacks ran. Times are given as frame counts, so 15 frames stand
// for 0.5 s. The value, the journal, the list of tweens and the time scales are shared state, so
// cases within one test are parted by a call to SetUp. The tween's setter writes to the fixture's
// value, and Note callbacks append to the journal, which shows both order and count.
class TweenTimelineTest : public TweenFixture {};

TEST_F(TweenTimelineTest, LoopsOfEachTypeAtKnownTimes) {
  struct Case {
    int loops;
    LoopType type;
    int frames;
    float expected;
    bool active;
  };
  // 36 frames are 1.2 s, so a one second loop is 0.2 into its second round: Restart gives 0.2,
  // Yoyo runs back to 0.8, Incremental adds the finished round for 1.2. Past the end, Yoyo rests
  // at 1 after an odd number of loops and at 0 after an even one.
  const Case cases[] = {
      {1, LoopType::Restart, 15, 0.5f, true},
      {1, LoopType::Restart, 30, 1.0f, false},
      {3, LoopType::Restart, 36, 0.2f, true},
      {3, LoopType::Yoyo, 36, 0.8f, true},
      {3, LoopType::Incremental, 36, 1.2f, true},
      {3, LoopType::Yoyo, 91, 1.0f, false},
      {2, LoopType::Yoyo, 61, 0.0f, false},
      {-1, LoopType::Restart, 36, 0.2f, true},
      {-1, LoopType::Incremental, 306, 10.2f, true},
  };
  for (const Case& c : cases) {
    // The rows share one value; without the reset a tween would start from where the row before it
    // stopped.
    SetUp();
    auto tween = FloatTween(1.0f, 1.0f);
    tween->SetLoops(c.loops, c.type);
    Frames(c.frames);
    EXPECT_NEAR(*value, c.expected, 1e-3f) << c.loops << " loops of type " << static_cast<int>(c.type);
    EXPECT_EQ(tween->active(), c.active) << c.loops << " loops of type " << static_cast<int>(c.type);
  }
}

TEST_F(TweenTimelineTest, DelayAndTimeScales) {
  auto delayed = FloatTween(1.0f, 1.0f);
  delayed->SetDelay(0.5f);
  // The delay lasts 15 frames, so 14 are still inside it. The 16 that follow make 1.0 s, of which
  // 0.5 s is play.
  Frames(14);
  EXPECT_FLOAT_EQ(*value, 0.0f);
  EXPECT_FALSE(delayed->playedOnce());
  Frames(16);
  EXPECT_NEAR(*value, 0.5f, 1e-3f);
  EXPECT_TRUE(delayed->playedOnce());

  SetUp();
  auto fast = FloatTween(1.0f, 1.0f);
  fast->timeScale = 2.0f;
  // 6 frames are 0.2 s, doubled by the tween's own scale to 0.4.
  Frames(6);
  EXPECT_NEAR(fast->fullPosition(), 0.4f, 1e-3f);

  SetUp();
  // This scale is static and outlives the tween; the SetUp below has to bring it back to 1, or the
  // independent tween would not reach 1.0.
  TweenSystem::timeScale = 0.5f;
  auto slow = FloatTween(1.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(slow->fullPosition(), 0.5f, 1e-3f);

  // The engine's time scale holds back tweens that are not independent of it.
  SetUp();
  Time::set_timeScale(0.5f);
  // Four seconds keep both tweens running through the 30 frames, so their positions can be
  // compared.
  auto scaled = FloatTween(1.0f, 4.0f);
  auto independent = FloatTween(1.0f, 4.0f);
  independent->SetUpdate(true);
  Frames(30);
  EXPECT_NEAR(scaled->fullPosition(), 0.5f, 1e-3f);
  EXPECT_NEAR(independent->fullPosition(), 1.0f, 1e-3f);
}

TEST_F(TweenTimelineTest, UpdateTypesAndManualUpdate) {
  auto late = FloatTween(1.0f, 2.0f);
  late->SetUpdate(UpdateType::Late);
  auto fixed = FloatTween(1.0f, 2.0f);
  fixed->SetUpdate(UpdateType::Fixed);
  auto manual = FloatTween(1.0f, 2.0f);
  manual->SetUpdate(UpdateType::Manual);
  Frames(30);
  EXPECT_NEAR(late->fullPosition(), 1.0f, 1e-3f);
  EXPECT_NEAR(fixed->fullPosition(), 1.0f, 1e-3f);
  EXPECT_EQ(manual->fullPosition(), 0.0f);
  // Only the manual tween moves here; the late one keeps the position the frames gave it.
  TweenSystem::ManualUpdate(0.25f, 0.25f);
  EXPECT_NEAR(manual->fullPosition(), 0.25f, 1e-6f);
  EXPECT_NEAR(late->fullPosition(), 1.0f, 1e-3f);
}

TEST_F(TweenTimelineTest, NoLengthTakesTheEndOnItsFirstUpdate) {
  auto tween = FloatTween(7.0f, 0.0f);
  // Endless loops do not keep a tween of zero length alive: it completes on the first frame, and
  // two more frames add no second call.
  tween->SetLoops(-1);
  tween->OnComplete(Note("complete"));
  Frames(1);
  EXPECT_EQ(*value, 7.0f);
  EXPECT_FALSE(tween->active());
  Frames(2);
  EXPECT_EQ(*journal, std::vector<std::string>{"complete"});
}

TEST_F(TweenTimelineTest, CallbacksInOrderReplacedAndCleared) {
  auto tween = FloatTween(1.0f, 0.1f);
  tween->OnUpdate(Note("first"));
  Frames(1);
  tween->OnUpdate(Note("update"));
  tween->OnComplete(Note("complete"));
  // 0.1 s is three frames. One is already spent, so two updates remain, and completion follows the
  // last update within the same frame. The other frames find the tween gone.
  Frames(5);
  EXPECT_EQ(*journal, (std::vector<std::string>{"first", "update", "update", "complete"}));

  // A callback may kill its tween while it runs.
  SetUp();
  auto self = FloatTween(1.0f, 1.0f);
  // The reference is captured, not a copy of it, as a copy would make the tween hold itself
  // through its own callback.
  self->OnUpdate([&] { self->Kill(); });
  Frames(3);
  EXPECT_FALSE(self->active());

  SetUp();
  auto cleared = FloatTween(1.0f, 0.1f);
  cleared->OnComplete(Note("complete"));
  cleared->OnComplete(nullptr);
  Frames(5);
  EXPECT_TRUE(journal->empty());
}

TEST_F(TweenTimelineTest, KillWithCompletionAndDirection) {
  auto tween = FloatTween(1.0f, 1.0f);
  tween->OnComplete(Note("complete"));
  Frames(3);
  // Passing true takes the tween to its end and runs the complete callback before it is killed.
  tween->Kill(true);
  EXPECT_EQ(*value, 1.0f);
  EXPECT_EQ(*journal, std::vector<std::string>{"complete"});
  EXPECT_FALSE(tween->active());
  // Settings of a killed tween change nothing, and it still reads.
  tween->SetEase(Ease::InQuad)->SetLoops(4);
  EXPECT_EQ(tween->GetEase(), Ease::Linear);
  EXPECT_EQ(tween->Loops(), 1);

  SetUp();
  auto back = FloatTween(1.0f, 1.0f);
  // Without this, arriving at the end would kill the tween and leave nothing to play backwards.
  back->SetAutoKill(false);
  back->Goto(1.0f);
  EXPECT_TRUE(back->PlayBackwards());
  Frames(15);
  EXPECT_NEAR(*value, 0.5f, 1e-3f);
  Frames(30);
  EXPECT_EQ(*value, 0.0f);
  EXPECT_FALSE(back->IsPlaying());
  EXPECT_TRUE(back->active());
}

TEST_F(TweenTimelineTest, ChangeTakesOnlyTheExactValueType) {
  TweenSystem::set_logBehaviour(Tavork::Tweening::LogBehaviour::Default);
  auto tween = FloatTween(1.0f, 1.0f);
  Frames(15);
  // An int and a double are both refused for a float tween, with one log entry each and no
  // conversion.
  tween->ChangeEndValue(Any(2), true);
  tween->ChangeEndValue(Any(2.0), true);
  EXPECT_EQ(log.Count(), 2u);
  EXPECT_TRUE(log.Contains("refused"));
  EXPECT_EQ(tween->endValue(), 1.0f);
  // Snapping the start restarts from where the value is now.
  tween->ChangeEndValue(Any(3.0f), true);
  EXPECT_EQ(tween->endValue(), 3.0f);
  EXPECT_NEAR(tween->startValue(), 0.5f, 1e-3f);
  // The tween now runs from 0.5 to 3 over a full second, so half of it gives 0.5 + 0.5 * 2.5 =
  // 1.75.
  Frames(15);
  EXPECT_NEAR(*value, 1.75f, 1e-2f);
  EXPECT_THROW(tween->ChangeStartValue(Any()), System::NullReferenceException);

  auto vector = TweenSystem::To<Vector3>([] { return Vector3::zero; }, [](Vector3) {}, Vector3(1, 1, 1), 1.0f);
  vector->ChangeValues(Any(Vector3(2, 2, 2)), Any(Vector3(4, 4, 4)), 2.0f);
  EXPECT_EQ(vector->endValue(), Vector3(4, 4, 4));
  EXPECT_EQ(vector->Duration(), 2.0f);
  // One value of the wrong type refuses the whole call, so the duration stays at 2 as well.
  vector->ChangeValues(Any(Vector3(2, 2, 2)), Any(5.0f), 3.0f);
  EXPECT_EQ(vector->Duration(), 2.0f);

  // Under the default ErrorsOnly a refusal writes nothing.
  TweenSystem::set_logBehaviour(Tavork::Tweening::LogBehaviour::ErrorsOnly);
  log.Clear();
  tween->ChangeEndValue(Any(2), true);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TweenTimelineTest, ToWithoutGetterOrSetterMakesNoTween) {
  EXPECT_THROW(TweenSystem::To<float>(nullptr, [](float) {}, 1.0f, 1.0f), System::ArgumentNullException);
  EXPECT_THROW(TweenSystem::To<float>([] { return 0.0f; }, nullptr, 1.0f, 1.0f), System::ArgumentNullException);
  // The check comes before the tween is registered, so a failed call leaves nothing in the list.
  EXPECT_TRUE(TweenSystem::ActiveTweens().empty());
}

}  // namespace
