// The toolkit's tweener on the virtual frame clock: eases, passes, yoyo, delay, breakpoint, snapping, time scales,
// shakes, paths, delayed calls, finding and killing by target, listeners and callbacks that throw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetTween.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Lumerel::CustomEase;
using Lumerel::EaseManager;
using Lumerel::EaseType;
using Lumerel::ITweenListener;
using Lumerel::TweenPropType;
using Lumerel::TweenValue;
using Lumerel::Widget;
using Lumerel::WidgetPath;
using Lumerel::WidgetTween;
using Lumerel::WidgetTweener;
using System::Ref;

// Two tests below change process-wide settings and leave them changed: one halves the engine's
// time scale, the other turns off the catching of callback exceptions. Undoing both in TearDown,
// which also runs after a fatal assertion, keeps the tests independent of their order.
class WidgetTweenTest : public UikitTest::UikitFixture {
protected:
  void TearDown() override {
    WidgetTween::catchCallbackExceptions = true;
    HalvaneEngine::Time::set_timeScale(1);
    UikitFixture::TearDown();
  }
  // Frames at 30 a second: seconds * 30 frames.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 30))); }
};

// Back eases with their usual overshoot, elastic ones with amplitude 1.
float Ease(EaseType type, float t) {
  // The range test counts on the elastic enumerators standing next to each other. Evaluate reads
  // its third argument as an amplitude for them and as an overshoot for the back eases, so one
  // default cannot serve both.
  bool elastic = type >= EaseType::ElasticIn && type <= EaseType::ElasticInOut;
  return EaseManager::Evaluate(type, t, elastic ? 1 : 1.70158f, 0, nullptr);
}

TEST_F(WidgetTweenTest, EveryEaseStartsAtZeroEndsAtOneAndHasItsShape) {
  // Runs from 0 up to Custom, which is left out because its shape comes from a curve object. A
  // built-in ease numbered after Custom would escape these checks.
  for (int i = 0; i < static_cast<int>(EaseType::Custom); ++i) {
    auto type = static_cast<EaseType>(i);
    EXPECT_FLOAT_EQ(Ease(type, 0), 0) << i;
    EXPECT_FLOAT_EQ(Ease(type, 1), 1) << i;
    // Times outside 0..1 give the end values, also for eases whose curve leaves 0..1 in between.
    EXPECT_FLOAT_EQ(Ease(type, -0.5f), 0) << i;
    EXPECT_FLOAT_EQ(Ease(type, 1.5f), 1) << i;
  }
  // Within each family of three: out is in mirrored, in-out passes the middle and is symmetric about it.
  for (int first = static_cast<int>(EaseType::SineIn); first <= static_cast<int>(EaseType::BounceIn); first += 3) {
    // Stepping by three needs every family numbered as in, out, in-out. An enumerator put inside a
    // family would pair the wrong curves from there on.
    auto in = static_cast<EaseType>(first), out = static_cast<EaseType>(first + 1),
         inOut = static_cast<EaseType>(first + 2);
    // The elastic family skips just the midpoint check; the mirror and symmetry checks below still
    // run for it.
    if (in != EaseType::ElasticIn) {
      EXPECT_NEAR(Ease(inOut, 0.5f), 0.5f, 1e-5) << first;
    }
    for (float t : {0.1f, 0.3f, 0.7f}) {
      // For the quadratic family at 0.3, out gives 1 - 0.7 * 0.7 = 0.51, and 1 - in(0.7) gives 1 -
      // 0.49 = 0.51.
      EXPECT_NEAR(Ease(out, t), 1 - Ease(in, 1 - t), 1e-4) << first << " at " << t;
      EXPECT_NEAR(Ease(inOut, 1 - t), 1 - Ease(inOut, t), 1e-4) << first << " at " << t;
    }
  }
  // Expected values worked out from the usual formulas. BackIn at 0.5 is 0.25 * (2.70158 * 0.5 -
  // 1.70158) = -0.087698; ExpoIn at 0.5 is 2 to the power -5 = 0.03125; SineIn is 1 - cos(45
  // degrees). ElasticOut is sampled at 0.075, a quarter of a 0.3 period, where its sine term is
  // zero and the value is exactly 1.
  struct Point {
    EaseType type;
    float t, expected;
  } points[] = {
      {EaseType::Linear, 0.25f, 0.25f},      {EaseType::QuadIn, 0.5f, 0.25f},
      {EaseType::QuadOut, 0.5f, 0.75f},      {EaseType::CubicIn, 0.5f, 0.125f},
      {EaseType::QuartOut, 0.5f, 0.9375f},   {EaseType::QuintIn, 0.5f, 0.03125f},
      {EaseType::SineIn, 0.5f, 0.29289f},    {EaseType::ExpoIn, 0.5f, 0.03125f},
      {EaseType::CircOut, 0.5f, 0.86603f},   {EaseType::BackIn, 0.5f, -0.087698f},
      {EaseType::BounceOut, 0.5f, 0.765625f}, {EaseType::ElasticOut, 0.075f, 1.0f},
  };
  for (const auto& p : points) EXPECT_NEAR(Ease(p.type, p.t), p.expected, 1e-4) << static_cast<int>(p.type);
  // Back and elastic eases leave 0..1 on the way: the overshoot the curve is for.
  EXPECT_LT(Ease(EaseType::BackIn, 0.2f), 0);
  // With t - 1 = -0.2 the curve gives 1 + 0.04 * (2.70158 * -0.2 + 1.70158), about 1.046.
  EXPECT_GT(Ease(EaseType::BackOut, 0.8f), 1);
  EXPECT_GT(Ease(EaseType::ElasticOut, 0.1f), 1);
  // A larger overshoot goes further past the end: with 4 the value is 1 + 0.04 * (5 * -0.2 + 4) =
  // 1.12, against about 1.046 with the usual one.
  EXPECT_GT(EaseManager::Evaluate(EaseType::BackOut, 0.8f, 4, 0, nullptr), Ease(EaseType::BackOut, 0.8f));

  Ref<CustomEase> custom(new CustomEase());
  // The points are given out of order on purpose, so the curve has to sort them by x. Between
  // points it is straight: 0.25 lies halfway to (0.5, 0.8) and gives 0.4; 0.75 lies halfway from
  // 0.8 to 1 and gives 0.9.
  custom->Create({Vector2(1, 1), Vector2(0, 0), Vector2(0.5f, 0.8f)});
  EXPECT_NEAR(EaseManager::Evaluate(EaseType::Custom, 0.25f, 0, 0, custom.get()), 0.4f, 1e-6);
  EXPECT_NEAR(EaseManager::Evaluate(EaseType::Custom, 0.75f, 0, 0, custom.get()), 0.9f, 1e-6);
  // Without a curve object, Custom falls back to linear instead of failing.
  EXPECT_NEAR(EaseManager::Evaluate(EaseType::Custom, 0.3f, 0, 0, nullptr), 0.3f, 1e-6);
}

TEST_F(WidgetTweenTest, AnEasedTweenMovesItsWidgetAlongTheCurve) {
  auto w = Make<Widget>(0, 0, 10, 10);
  Ref<WidgetTweener> t = w->TweenMoveX(100, 1);
  t->SetEase(EaseType::QuadIn);
  Seconds(0.5f);
  // 15 of 30 frames have run, so the eased progress is 0.5 * 0.5 = 0.25 of the way to 100.
  // normalizedTime stays the plain time fraction, before the ease.
  EXPECT_NEAR(w->x(), 25, 1e-3);
  EXPECT_NEAR(t->normalizedTime(), 0.5f, 1e-5);
  // 18 more frames make 33, past the 30 the tween lasts; the value must stop on the end and not
  // run beyond it.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(w->x(), 100);
  EXPECT_TRUE(t->allCompleted());
}

TEST_F(WidgetTweenTest, PassesRepeatAndYoyoRunBackAndTheEndIsTheLastPasssEnd) {
  struct Case {
    int repeat;
    bool yoyo;
    float at;
    float expected;
  } cases[] = {
      {2, false, 0.5f, 5},  {2, false, 1.5f, 5},  {2, false, 2.8f, 8},  {2, false, 3.5f, 10},
      {2, true, 0.5f, 5},   {2, true, 1.2f, 8},   {2, true, 2.2f, 2},   {2, true, 3.5f, 10},
      {1, true, 1.5f, 5},   {1, true, 2.5f, 0},   {-1, true, 9.2f, 8},  {-1, false, 9.2f, 2},
  };
  // A repeat of n means n + 1 passes of one second, and with yoyo every second pass runs
  // backwards. At 1.2 s a yoyo tween is 0.2 into its backward pass: 10 - 2 = 8. With repeat 1 and
  // yoyo the last pass runs back, so the tween ends on 0, not 10. At 9.2 s an endless yoyo is in
  // its tenth pass, a backward one, and shows 8.
  for (const auto& c : cases) {
    Ref<WidgetTweener> t = WidgetTween::To(0.0f, 10.0f, 1.0f);
    int completes = 0;
    t->OnComplete([&] { ++completes; });
    t->SetRepeat(c.repeat, c.yoyo);
    Seconds(c.at);
    EXPECT_NEAR(t->value()->x, c.expected, 1e-3) << c.repeat << " " << c.yoyo << " at " << c.at;
    // A negative repeat never ends; otherwise the tween is over after repeat + 1 seconds.
    // OnComplete is expected once for the whole tween, not once per pass.
    bool over = c.repeat >= 0 && c.at >= static_cast<float>(c.repeat + 1);
    EXPECT_EQ(t->allCompleted(), over) << c.repeat << " " << c.yoyo << " at " << c.at;
    EXPECT_EQ(completes, over ? 1 : 0);
    // The endless cases are still running here, and their callback refers to this round's
    // `completes`, which dies at the closing brace. They have to go before the next round ticks
    // the clock.
    WidgetTween::Clean();
  }
  // An endless tween killed with completion ends on its end value.
  Ref<WidgetTweener> endless = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetRepeat(-1, true);
  // At 1.5 s the tween is halfway through a backward pass, at 5, so the 10 checked below can come
  // just from the completing kill.
  Seconds(1.5f);
  endless->Kill(true);
  EXPECT_FLOAT_EQ(endless->value()->x, 10);
  EXPECT_EQ(endless->repeat(), -1);
}

TEST_F(WidgetTweenTest, DelayTimeScalesBreakpointAndSnapping) {
  std::vector<std::string> order;
  Ref<WidgetTweener> delayed = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetDelay(0.51f);
  delayed->OnStart([&] { order.push_back("start"); });
  delayed->OnUpdate([&](WidgetTweener* t) {
    // `order` already holds "start" when the first update comes, so the size check admits one
    // update and ignores the later ones. The value is multiplied by 30 and rounded to get a stable
    // text: 0.2333 * 30 = 7.
    if (order.size() < 2) order.push_back("update " + std::to_string(static_cast<int>(std::lround(t->value()->x * 30))));
  });
  Ref<WidgetTweener> fast = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetTimeScale(2);
  Ref<WidgetTweener> engineScaled = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetIgnoreEngineTimeScale(false);
  Ref<WidgetTweener> unscaled = WidgetTween::To(0.0f, 10.0f, 1.0f);
  Ref<WidgetTweener> cut = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetBreakpoint(0.4f);
  Ref<WidgetTweener> snapped = WidgetTween::To(0.0f, 10.0f, 1.0f)->SetSnapping(true);
  // Halves engine time for the tween that was told not to ignore it. The others keep running on
  // unscaled time.
  HalvaneEngine::Time::set_timeScale(0.5f);
  // 15 frames are 0.5 s, just short of the 0.51 s delay, so neither start nor update may have been
  // heard.
  Frames(15);
  EXPECT_TRUE(order.empty());
  EXPECT_FLOAT_EQ(delayed->value()->x, 0);
  Frames(1);  // 16 frames: 0.5333 s, the delayed tween ran 0.0233 s
  EXPECT_EQ(order, (std::vector<std::string>{"start", "update 7"}));
  // At scale 2 the 16 frames count as 1.067 s, which is past the one-second duration.
  EXPECT_FLOAT_EQ(fast->value()->x, 10);
  EXPECT_TRUE(fast->allCompleted());
  EXPECT_NEAR(engineScaled->value()->x, 10 * 8 / 30.0f, 1e-3);
  EXPECT_NEAR(unscaled->value()->x, 10 * 16 / 30.0f, 1e-3);
  // The breakpoint stops the tween at 0.4 s on the value it has there, and that counts as
  // completed although the duration was not used up.
  EXPECT_FLOAT_EQ(cut->value()->x, 4);
  EXPECT_TRUE(cut->allCompleted());
  EXPECT_FLOAT_EQ(snapped->value()->x, 5);  // 5.33 rounded
  EXPECT_FALSE(snapped->allCompleted());
}

TEST_F(WidgetTweenTest, ShakesStayWithinTheirAmplitudeAndEndWhereTheyStarted) {
  auto w = Make<Widget>(50, 60, 10, 10);
  Ref<WidgetTweener> s = WidgetTween::Shake(Vector3(50, 60, 0), 8, 1)->SetTarget(w, TweenPropType::XY);
  bool moved = false;
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    // The permitted offset shrinks linearly with time: 8 at the start, 4 at frame 15, 0 at the
    // end. The small addend absorbs float rounding.
    float allowed = 8 * (1 - s->normalizedTime()) + 1e-3f;
    EXPECT_LE(std::abs(w->x() - 50), allowed);
    EXPECT_LE(std::abs(w->y() - 60), allowed);
    // Guards against a shake that does nothing, which would pass both bounds above.
    moved = moved || w->x() != 50;
  }
  EXPECT_TRUE(moved);
  // Brings the total to 31 frames, one more than the duration needs, so rounding in the summed
  // frame times cannot leave the shake unfinished.
  Frames(2);
  EXPECT_TRUE(s->allCompleted());
  EXPECT_VEC2(w->xy(), 50, 60);
}

TEST_F(WidgetTweenTest, PathsSeekAndDelayedCalls) {
  Ref<WidgetPath> path(new WidgetPath());
  path->Create({Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 10, 0)});
  EXPECT_FLOAT_EQ(path->length(), 20);
  // The tweened value is read as a fraction of the path's length. At 0.7 that is 14 of 20: the
  // whole first leg to (10, 0), then 4 up the second.
  Ref<WidgetTweener> onPath = WidgetTween::To(0.0f, 1.0f, 1.0f)->SetPath(path.get());
  Seconds(0.7f);
  EXPECT_NEAR(onPath->value()->x, 10, 1e-3);
  EXPECT_NEAR(onPath->value()->y, 4, 1e-3);

  Ref<WidgetTweener> sought = WidgetTween::To(0.0f, 10.0f, 2.0f)->SetDelay(5);
  // Seek counts from the end of the delay, so the five seconds are skipped and 0.5 s of 2 s gives
  // 2.5. The three frames after it add 0.1 s, or 0.5.
  sought->Seek(0.5f);
  EXPECT_FLOAT_EQ(sought->value()->x, 2.5f);
  Frames(3);
  EXPECT_NEAR(sought->value()->x, 3, 1e-3);

  int calls = 0;
  Ref<WidgetTweener> later = WidgetTween::DelayedCall(0.5f);
  later->OnComplete([&] { ++calls; });
  Frames(14);
  EXPECT_EQ(calls, 0);
  // 24 frames in total run well past the half second, so a call made more than once would show.
  Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(later->killed());
}

TEST_F(WidgetTweenTest, TweensAreFoundAndKilledByTargetAndProperty) {
  auto w = Make<Widget>(0, 0, 10, 10);
  auto other = Make<Widget>(0, 0, 10, 10);
  Ref<WidgetTweener> move = w->TweenMoveX(100, 1);
  Ref<WidgetTweener> fade = w->TweenFade(0, 1);
  // A target need not be a widget. The lookup further down passes a freshly boxed 7, so such
  // targets are matched by value and not by identity.
  Ref<WidgetTweener> free = WidgetTween::To(0.0f, 1.0f, 1.0f)->SetTarget(System::Any(7));
  int moveCompletes = 0, fadeCompletes = 0;
  move->OnComplete([&] { ++moveCompletes; });
  fade->OnComplete([&] { ++fadeCompletes; });
  Frames(3);
  EXPECT_TRUE(WidgetTween::IsTweening(w));
  EXPECT_TRUE(WidgetTween::IsTweening(w, TweenPropType::Alpha));
  EXPECT_FALSE(WidgetTween::IsTweening(w, TweenPropType::Y));
  EXPECT_FALSE(WidgetTween::IsTweening(other));
  EXPECT_FALSE(WidgetTween::IsTweening(System::Any()));
  EXPECT_EQ(WidgetTween::GetTween(w, TweenPropType::Alpha), fade.get());
  // Both the move and the fade match when no property is given; the one created first is returned.
  EXPECT_EQ(WidgetTween::GetTween(w), move.get());
  EXPECT_EQ(WidgetTween::GetTween(System::Any(7)), free.get());
  EXPECT_EQ(WidgetTween::GetTween(other), nullptr);

  // Killing with completion puts the widget on the end value and fires OnComplete, for the X tween
  // alone. The fade must survive it.
  WidgetTween::Kill(w, TweenPropType::X, true);
  EXPECT_FLOAT_EQ(w->x(), 100);
  EXPECT_EQ(moveCompletes, 1);
  EXPECT_TRUE(move->completed());
  EXPECT_TRUE(WidgetTween::IsTweening(w, TweenPropType::Alpha));
  float alpha = w->alpha();
  // Killing without completion leaves alpha wherever the fade had brought it, and OnComplete stays
  // silent.
  WidgetTween::Kill(w);
  EXPECT_FLOAT_EQ(w->alpha(), alpha);
  EXPECT_EQ(fadeCompletes, 0);
  EXPECT_FALSE(fade->completed());
  EXPECT_FALSE(WidgetTween::IsTweening(w));
  WidgetTween::Kill(System::Any(7), true);
  EXPECT_FLOAT_EQ(free->value()->x, 1);
  // The count is read after one more frame, so this test does not promise that a kill shrinks the
  // active set at once.
  Frames(1);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
}

TEST_F(WidgetTweenTest, AKilledTweenerKeepsItsStateButLetsGoOfWhatItHeld) {
  auto w = Make<Widget>(0, 0, 10, 10);
  Ref<WidgetTweener> t = w->TweenMoveX(30, 1);
  t->SetUserData(System::Any(std::string("mine")));
  int updates = 0;
  t->OnUpdate([&](WidgetTweener* self) {
    // The tweener has to survive being killed in the middle of its own step. At one unit per frame
    // the value stops at 3.
    if (++updates == 3) self->Kill(false);  // killed from its own callback
  });
  int completes = 0;
  t->OnComplete([&] { ++completes; });
  Frames(10);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(t->value()->x, 3, 1e-3);
  EXPECT_TRUE(t->killed());
  EXPECT_TRUE(t->target().IsNull());
  EXPECT_EQ(t->userData().AsString(), "mine");
  // Its setters answer but nothing runs any more.
  EXPECT_EQ(t->SetDelay(1)->OnComplete([&] { ++completes; })->SetTarget(w), t.get());
  t->Kill(true);
  t->Seek(0.9f);
  // 40 frames would cover the one-second delay just asked for and more, so a tweener brought back
  // to life would move the widget or call back.
  Frames(40);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(w->x(), 3, 1e-3);
  EXPECT_TRUE(t->target().IsNull());
}

// Records what a tweener tells its listener.
class Recorder : public System::Object, public ITweenListener {
  DRUNE_CLASS("LumerelTest", Recorder, System::Object, ITweenListener);

public:
  std::vector<std::string> heard;
  void OnTweenStart(WidgetTweener*) override { heard.push_back("start"); }
  // completed() is already true during the last update, before OnTweenComplete is called; the text
  // "last" makes that order visible.
  void OnTweenUpdate(WidgetTweener* t) override { heard.push_back(t->completed() ? "last" : "update"); }
  void OnTweenComplete(WidgetTweener*) override { heard.push_back("complete"); }
};

TEST_F(WidgetTweenTest, ListenersHearStartUpdatesAndCompletionInOrder) {
  Ref<Recorder> r(new Recorder());
  Ref<WidgetTweener> t = WidgetTween::To(0.0f, 1.0f, 0.09f)->SetListener(r.get());
  // The steps fall at 0.033, 0.067 and 0.1 s, and the third passes the 0.09 s duration. The two
  // spare frames show that nothing is heard after completion.
  Frames(5);
  EXPECT_EQ(r->heard, (std::vector<std::string>{"start", "update", "update", "last", "complete"}));
  EXPECT_EQ(t->listener(), nullptr);
  // `r` is the one reference left, so the finished tweener has released its listener.
  EXPECT_EQ(r->RefCount(), 1);
}

TEST_F(WidgetTweenTest, CallbacksThatThrowAreLoggedOrLeaveTheStep) {
  HalvaneEngine::LogCapture capture;
  Ref<WidgetTweener> t = WidgetTween::To(0.0f, 1.0f, 1.0f);
  t->OnUpdate([] { throw System::InvalidOperationException("bad step"); });
  // The callback throws on each of the three frames, yet the tween is not killed and its value
  // moves on to 0.1.
  Frames(3);
  EXPECT_FALSE(t->killed());
  EXPECT_NEAR(t->value()->x, 0.1f, 1e-4);
  EXPECT_TRUE(capture.Contains("bad step"));

  WidgetTween::catchCallbackExceptions = false;
  Ref<WidgetTweener> other = WidgetTween::To(0.0f, 1.0f, 1.0f);
  // `t` was created first and is stepped first. Its exception now leaves Update before `other`
  // gets its step, so after the second Update `other` has advanced by one frame and not two. The
  // throwing tweener itself ends up killed.
  EXPECT_THROW(WidgetTween::Update(1 / 30.0f), System::InvalidOperationException);
  EXPECT_TRUE(t->killed());
  WidgetTween::Update(1 / 30.0f);
  EXPECT_NEAR(other->value()->x, 1 / 30.0f, 1e-4);
}

TEST_F(WidgetTweenTest, TweenValuesAreFourComponentsAndADouble) {
  Ref<WidgetTweener> c = WidgetTween::To(HalvaneEngine::Color(0, 0, 0, 0), HalvaneEngine::Color(1, 0.5f, 0.25f, 1), 1);
  Ref<WidgetTweener> v4 = WidgetTween::To(HalvaneEngine::Vector4(0, 0, 0, 0), HalvaneEngine::Vector4(4, 8, 12, 16), 1);
  Ref<WidgetTweener> d = WidgetTween::ToDouble(0, 1e12, 1);
  Seconds(0.5f);
  EXPECT_NEAR(c->value()->color().g, 0.25f, 1e-5);
  EXPECT_NEAR(c->value()->w, 0.5f, 1e-5);
  EXPECT_NEAR(v4->value()->vec4().z, 6, 1e-4);
  // Needs arithmetic in double: the float nearest to 5e11 is 2048 away, far outside the tolerance
  // of 1.
  EXPECT_NEAR(d->value()->d, 5e11, 1);
  TweenValue tv;
  tv[3] = 2;
  EXPECT_FLOAT_EQ(tv.w, 2);
  // The index is checked at both ends, as 0 to 3 are the four components and `d` cannot be reached
  // by index.
  EXPECT_THROW(tv[4] = 1, System::IndexOutOfRangeException);
  EXPECT_THROW((void)tv[-1], System::IndexOutOfRangeException);
}

}  // namespace
