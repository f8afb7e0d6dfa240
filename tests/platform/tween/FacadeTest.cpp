// The facade: counts by target and id, exclusions, playing state, initialisation and Clear, pools, safe mode.
#include <gtest/gtest.h>

#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/tween/TweenTestSupport.h"

namespace {

using HalvaneEngine::SceneObject;
using System::Any;
using System::Ref;
using Tavork::Tweening::Ease;
using Tavork::Tweening::TweenSystem;
using TweenTest::TweenFixture;

// Drives the static tween functions against small sets of live tweens and checks the counts they
// return and the state they leave behind. Tweens are found by target, by id or by both, and the
// tests follow them through pausing, killing, clearing, pooling and the destruction of their
// targets. Settings and live tweens are shared static state, so a test that needs a second clean
// start calls SetUp again by hand. Time moves on only through Frames, which lets a test look at a
// tween before its first step.
class FacadeTest : public TweenFixture {
protected:
  // Tweens with the ids 5, "5" and "keep", and one with the target `owner` and the integer id 3.
  void Four() {
    // The integer 5 and the string "5" are different ids, so killing by one leaves the other; the
    // double 5.0 matches neither.
    FloatTween(1.0f, 1.0f)->SetId(Any(5));
    FloatTween(1.0f, 1.0f)->SetId(Any("5"));
    FloatTween(1.0f, 1.0f)->SetId(Any("keep"));
    FloatTween(1.0f, 1.0f)->SetTarget(Any(owner))->SetId(Any(3));
  }
  // Created with the fixture, not in SetUp, so the lambdas below still refer to the same object
  // after SetUp has run again.
  Ref<System::Object> owner = Ref<System::Object>(new System::Object());
};

TEST_F(FacadeTest, CountsByTargetAndId) {
  struct Case {
    const char* what;
    // The operation is stored and run later, because it needs the four tweens that are made afresh
    // for its row.
    std::function<int32_t()> op;
    int32_t expected;
  };
  const Case cases[] = {
      {"Kill 5", [] { return TweenSystem::Kill(Any(5)); }, 1},
      {"Kill '5'", [] { return TweenSystem::Kill(Any("5")); }, 1},
      {"Kill 5.0", [] { return TweenSystem::Kill(Any(5.0)); }, 0},
      {"Kill null", [] { return TweenSystem::Kill(Any()); }, 0},
      {"Kill owner", [this] { return TweenSystem::Kill(Any(owner)); }, 1},
      {"Pause 3", [] { return TweenSystem::Pause(Any(3)); }, 1},
      {"PauseAll", [] { return TweenSystem::PauseAll(); }, 4},
      {"Play owner 3", [this] { TweenSystem::PauseAll(); return TweenSystem::Play(Any(owner), Any(3)); }, 1},
      {"Play owner 5", [this] { TweenSystem::PauseAll(); return TweenSystem::Play(Any(owner), Any(5)); }, 0},
      {"PlayAll while playing", [] { return TweenSystem::PlayAll(); }, 0},
      {"TogglePauseAll", [] { return TweenSystem::TogglePauseAll(); }, 4},
      {"CompleteAll", [] { return TweenSystem::CompleteAll(); }, 4},
      {"Restart owner 3", [this] { return TweenSystem::Restart(Any(owner), Any(3), true, -1.0f); }, 1},
      {"KillAll sparing", [] { return TweenSystem::KillAll(false, std::vector<Any>{Any("keep"), Any(3)}); }, 2},
      {"KillAll no list", [] { return TweenSystem::KillAll(false, std::nullopt); }, 4},
      {"KillAll empty list", [] { return TweenSystem::KillAll(false, std::vector<Any>{}); }, 4},
  };
  for (const Case& c : cases) {
    // Rows such as CompleteAll and KillAll use up their tweens, so the next count is right only
    // after a new start. With "keep" and 3 spared, for example, KillAll finds the ids 5 and "5"
    // and returns 2.
    SetUp();
    Four();
    EXPECT_EQ(c.op(), c.expected) << c.what;
  }
}

TEST_F(FacadeTest, PlayingStateAndIsTweening) {
  Four();
  EXPECT_EQ(TweenSystem::TotalPlayingTweens(), 4);
  EXPECT_TRUE(TweenSystem::IsTweening(Any("keep")));
  EXPECT_FALSE(TweenSystem::IsTweening(Any("other")));
  TweenSystem::Pause(Any("keep"));
  // With false a paused tween still counts as tweening; with true it has to be playing.
  EXPECT_TRUE(TweenSystem::IsTweening(Any("keep"), false));
  EXPECT_FALSE(TweenSystem::IsTweening(Any("keep"), true));
  EXPECT_EQ(TweenSystem::TotalPlayingTweens(), 3);
  TweenSystem::Kill(Any("keep"));
  EXPECT_FALSE(TweenSystem::IsTweening(Any("keep")));

  // Without auto-play a new tween waits for Play.
  SetUp();
  // This setting starts sequences by themselves but leaves plain tweens waiting.
  TweenSystem::defaultAutoPlay = Tavork::Tweening::AutoPlay::AutoPlaySequences;
  auto waiting = FloatTween(1.0f, 1.0f);
  Frames(5);
  EXPECT_EQ(waiting->fullPosition(), 0.0f);
  EXPECT_TRUE(TweenSystem::Sequence()->IsPlaying());
  // The result counts tweens set going by the call, so the sequence, which already plays, is not
  // in it.
  EXPECT_EQ(TweenSystem::PlayAll(), 1);
}

TEST_F(FacadeTest, KillsByTargetSeeTheKilledGoneFromEveryCount) {
  // Three tweens on the owner, one on another target; each kill callback reads the counts as they stand.
  Ref<System::Object> other(new System::Object());
  std::vector<std::string> seen;
  Ref<Tavork::Tweening::Tween> madeInCallback;
  for (int i = 0; i < 3; ++i) {
    // `i` is captured by value because the loop variable is gone when the callbacks run. The other
    // captures are references to locals, which holds because these three tweens are killed before
    // the test returns.
    FloatTween(1.0f, 1.0f)->SetTarget(Any(owner))->OnKill([&, i] {
      seen.push_back("kill " + std::to_string(i) + " playing=" + std::to_string(TweenSystem::TotalPlayingTweens()) +
                     " active=" + std::to_string(TweenSystem::ActiveTweens().size()) +
                     " owner=" + (TweenSystem::IsTweening(Any(owner)) ? "yes" : "no"));
      // A tween made by a callback is not one of the kill's.
      if (i == 1) madeInCallback = Ref<Tavork::Tweening::Tween>(FloatTween(1.0f, 1.0f)->SetTarget(Any(owner)));
    });
  }
  FloatTween(1.0f, 1.0f)->SetTarget(Any(other));
  EXPECT_EQ(TweenSystem::Kill(Any(owner)), 3);
  // A tween has left the counts before its own callback runs: of 4 tweens, the first callback sees
  // 3 and the second 2. The second then adds a tween, making 3, and the third kill brings that
  // back to 2. The owner still shows "yes" at the end because of the added tween.
  EXPECT_EQ(seen, (std::vector<std::string>{"kill 0 playing=3 active=3 owner=yes",
                                            "kill 1 playing=2 active=2 owner=yes",
                                            "kill 2 playing=2 active=2 owner=yes"}));
  ASSERT_TRUE(madeInCallback);
  EXPECT_TRUE(madeInCallback->active());
  EXPECT_EQ(TweenSystem::ActiveTweens().size(), 2u);
  // The tween made during the first kill was left out of its count of 3 and stays alive, so a
  // second call finds exactly that one.
  EXPECT_EQ(TweenSystem::Kill(Any(owner)), 1);
  EXPECT_EQ(TweenSystem::ActiveTweens().size(), 1u);
  Frames(3);
  EXPECT_EQ(TweenSystem::TotalPlayingTweens(), 1);
}

TEST_F(FacadeTest, InitialisationAndClear) {
  EXPECT_FALSE(TweenSystem::instance());
  // Both settings are moved off their defaults first, so that the two forms of Clear can be told
  // apart by what they reset.
  TweenSystem::defaultEaseType = static_cast<Ease>(99);
  TweenSystem::timeScale = 3.0f;
  auto tween = FloatTween(1.0f, 1.0f);
  // Keeping a reference lets the runner be asked about its destruction later, and stops a new
  // runner from taking the same address, which the last comparison relies on.
  Ref<Tavork::Tweening::TweenSystemRunner> runner = TweenSystem::instance();
  ASSERT_TRUE(runner);
  EXPECT_EQ(runner->sceneObject()->name(), "[TweenSystem]");
  // The plain form kills the tweens but keeps the runner and the time scale; the form with true
  // also destroys the runner and restores the defaults.
  TweenSystem::Clear();
  EXPECT_FALSE(tween->active());
  EXPECT_EQ(TweenSystem::instance(), runner);
  EXPECT_EQ(TweenSystem::timeScale, 3.0f);
  TweenSystem::Clear(true);
  EXPECT_FALSE(TweenSystem::instance());
  EXPECT_TRUE(runner->IsDestroyed());
  EXPECT_EQ(TweenSystem::timeScale, 1.0f);
  EXPECT_EQ(TweenSystem::defaultEaseType, Ease::OutQuad);
  // The next tween initialises again.
  FloatTween(1.0f, 1.0f);
  EXPECT_TRUE(TweenSystem::instance());
  EXPECT_NE(TweenSystem::instance(), runner);
}

TEST_F(FacadeTest, PooledTweensAreReusedOnlyWhenNoOneHoldsThem) {
  TweenSystem::defaultRecyclable = true;
  auto held = FloatTween(1.0f, 1.0f);
  // A raw pointer remembers the address without counting as a holder, which would keep the tween
  // from being reused.
  Tavork::Tweening::Tween* heldAddress = held.get();
  held->Kill();
  auto second = FloatTween(2.0f, 1.0f);
  EXPECT_NE(second.get(), heldAddress);
  EXPECT_FALSE(held->active());
  // Dropping the last reference frees the killed tween for reuse, so the third request gets the
  // same object with its new end value, 3 instead of 1.
  held = nullptr;
  auto third = FloatTween(3.0f, 1.0f);
  EXPECT_EQ(third.get(), heldAddress);
  EXPECT_TRUE(third->active());
  EXPECT_EQ(third->endValue(), 3.0f);
  TweenSystem::ClearCachedTweens();
}

TEST_F(FacadeTest, SafeModeKillsTweensOfDestroyedTargetsSilently) {
  Ref<SceneObject> object(new SceneObject("Moving"));
  // The lambdas hold their own reference, so after the scene object is destroyed they still reach
  // an existing C++ object and not a dangling pointer.
  Ref<HalvaneEngine::Transform> transform(object->transform());
  auto tween = TweenSystem::To<float>([transform] { return transform->localPosition().x; },
                                      [transform](float x) {
                                        auto p = transform->localPosition();
                                        p.x = x;
                                        transform->set_localPosition(p);
                                      },
                                      10.0f, 1.0f);
  // The tween cannot see what its lambdas touch; the target has to be named for its destruction to
  // be noticed.
  tween->SetTarget(Any(transform));
  Frames(2);
  HalvaneEngine::EngineObject::DestroyImmediate(object.get());
  Frames(2);
  EXPECT_FALSE(tween->active());
  EXPECT_EQ(log.Count(), 0u);

  // A failing setter ends its tween in safe mode, with the error kept to the log's warning level.
  SetUp();
  auto failing = TweenSystem::To<float>([] { return 0.0f; }, [](float) { throw System::InvalidOperationException("x"); },
                                        1.0f, 1.0f);
  Frames(2);
  EXPECT_FALSE(failing->active());
  // Validate finds destroyed targets on its own.
  Ref<SceneObject> other(new SceneObject("Other"));
  FloatTween(1.0f, 1.0f)->SetTarget(Any(Ref<System::Object>(other.get())));
  HalvaneEngine::EngineObject::DestroyImmediate(other.get());
  // No frame runs between the destruction and this call, so the update has had no chance to remove
  // the tween first.
  EXPECT_EQ(TweenSystem::Validate(), 1);
}

}  // namespace
