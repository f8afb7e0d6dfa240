// Transitions read from their JSON description and played over virtual frames: items of each kind, hooks,
// completion, reverse, passes, ranges, pause, time scale, changed values and targets, auto play and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/uikit/DisplayParts.h"
#include "platform/uikit/Filters.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using HalvaneEngine::Color;
using Lumerel::CompositeWidget;
using Lumerel::ImageWidget;
using Lumerel::Transition;
using Lumerel::Widget;
using Lumerel::WidgetTween;
using nlohmann::json;
using System::Any;
using System::Ref;

// A one-second move of "a" from (0, 0) to (100, 50), its alpha halved at 0.48 s and it hidden at 0.98 s (times
// between frames, so each item's frame is plain).
const char* const kMove = R"({
  "name": "show",
  "items": [
    {"time": 0, "target": "a", "type": "XY", "label": "move", "value": {"x": 0, "y": 0},
     "tween": {"duration": 1, "ease": "Linear", "endLabel": "moved", "endValue": {"x": 100, "y": 50}}},
    {"time": 0.48, "target": "a", "type": "Alpha", "label": "half", "value": {"alpha": 0.5}},
    {"time": 0.98, "target": "a", "type": "Visible", "label": "hide", "value": {"visible": false}}
  ]
})";

// Holds one owner with a single child named "a" and the transition under test. The frame field
// counts the virtual frames stepped through Run, at thirty to the second, so 15 frames stand for
// half a second in the numbers below.
class TransitionTest : public UikitTest::UikitFixture {
protected:
  void SetUp() override {
    UikitFixture::SetUp();
    owner = Make<CompositeWidget>(0, 0, 200, 200);
    a = Make<Widget>(0, 0, 10, 10);
    a->name = "a";
    owner->AddChild(a.get());
  }
  // The members would otherwise hold their objects until the fixture itself is destroyed, which is
  // after the base class has torn down. They are therefore let go first, the transition before the
  // widgets it works on.
  void TearDown() override {
    t = nullptr;
    owner = nullptr;
    a = nullptr;
    UikitFixture::TearDown();
  }
  // Setup comes before AddTransition, so the owner receives the transition with its name and auto
  // play settings already read.
  Ref<Transition> Build(const char* description) {
    Ref<Transition> made(new Transition(owner.get()));
    made->Setup(json::parse(description));
    owner->AddTransition(made.get());
    return made;
  }
  // Records each hook with the frame it ran in.
  void Hook(const std::string& label) {
    // The label is captured by value because the lambda outlives this call, while frame is read
    // through this at the moment the hook runs.
    t->SetHook(label, [this, label] { journal.push_back(label + "@" + std::to_string(frame)); });
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the step, so a hook that runs during the first step is recorded as "@1" and
      // "@0" is left for hooks that run inside Play itself.
      ++frame;
      Frames(1);
    }
  }
  Ref<CompositeWidget> owner;
  Ref<Widget> a;
  Ref<Transition> t;
  int frame = 0;
};

TEST_F(TransitionTest, PlaysItsItemsOnTheFrameClockWithHooksAndCompletion) {
  t = Build(kMove);
  EXPECT_EQ(t->name(), "show");
  EXPECT_FLOAT_EQ(t->totalDuration(), 1);
  EXPECT_EQ(owner->GetTransition("show"), t.get());
  for (const char* l : {"move", "moved", "half", "hide"}) Hook(l);
  int completes = 0;
  // Items at time 0 run within Play, before any frame has passed, which is why "move@0" is already
  // in the journal two lines on.
  t->Play([&] { ++completes; });
  EXPECT_TRUE(t->playing());
  EXPECT_EQ(journal, (std::vector<std::string>{"move@0"}));
  // 15 frames are 0.5 s: half the way to (100, 50), and just past the alpha item at 0.48 s, which
  // frame 14 (0.467 s) had not reached.
  Run(15);
  EXPECT_NEAR(a->x(), 50, 1e-3);
  EXPECT_NEAR(a->y(), 25, 1e-3);
  EXPECT_FLOAT_EQ(a->alpha(), 0.5f);
  EXPECT_TRUE(a->visible());
  // Brings the total to 31 frames, one past the end at frame 30, so the finished state is read.
  Run(16);
  EXPECT_FLOAT_EQ(a->x(), 100);
  EXPECT_FLOAT_EQ(a->y(), 50);
  EXPECT_FALSE(a->visible());
  EXPECT_FALSE(t->playing());
  EXPECT_EQ(completes, 1);
  // An ASSERT, because the lines below index up to journal[3] and must not run on a shorter list.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[1], "half@15");
  // The tween and the hide end in the frame where 0.98 s and one second have passed.
  EXPECT_EQ(std::min(journal[2], journal[3]) + " " + std::max(journal[2], journal[3]), "hide@30 moved@30");
  // Frames after the end must neither complete the transition a second time nor find a tween still
  // running.
  Run(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
}

TEST_F(TransitionTest, ReversePassesDelayAndStop) {
  t = Build(kMove);
  for (const char* l : {"move", "moved"}) Hook(l);
  // Puts the target where the forward move ends. Played in reverse, the tween starts from its end
  // label, so "moved" is the hook that runs at frame 0 and "move" comes last.
  a->SetXY(100, 50);
  t->PlayReverse();
  Run(15);
  EXPECT_NEAR(a->x(), 50, 1e-3);
  Run(16);
  EXPECT_FLOAT_EQ(a->x(), 0);
  EXPECT_EQ(journal.front(), "moved@0");
  // Only the label is compared, which leaves the exact frame of the last hook open.
  EXPECT_EQ(journal.back().substr(0, 5), "move@");
  EXPECT_FALSE(t->playing());

  // Two passes after a half-second delay: done at 2.5 s, not before.
  int completes = 0;
  t->Play(2, 0.5f, [&] { ++completes; });
  // 14 frames are 0.467 s, still inside the delay, so the target has not left x = 0.
  Run(14);
  EXPECT_FLOAT_EQ(a->x(), 0);
  // 54 frames in all are 1.8 s. Taking off the delay and the first pass leaves 0.3 s of the
  // second, about x = 30, so the bounds of 0 and 50 tell a new pass from a finished one.
  Run(40);  // the first pass ended near 1.5 s, the second is under way
  EXPECT_GT(a->x(), 0);
  EXPECT_LT(a->x(), 50);
  EXPECT_TRUE(t->playing());
  EXPECT_EQ(completes, 0);
  Run(30);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(a->x(), 100);

  // Forever, then stopped at the end state with the callback.
  completes = 0;
  t->Play(-1, 0, [&] { ++completes; });
  // 100 frames are about 3.3 s, more than three whole passes, yet a count of -1 keeps it playing
  // and the callback unused until Stop.
  Run(100);
  EXPECT_TRUE(t->playing());
  t->Stop(true, true);
  EXPECT_FALSE(t->playing());
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(a->x(), 100);
  EXPECT_FALSE(a->visible());
  // Stopped mid-way without completing: the values stay where they were, no callback.
  a->set_visible(true);
  completes = 0;
  t->Play([&] { ++completes; });
  // 6 frames are 0.2 s, which puts x at 20. The 40 frames after the stop would carry a transition
  // that still ran well past its end.
  Run(6);
  t->Stop(false, false);
  EXPECT_NEAR(a->x(), 20, 1e-3);
  EXPECT_TRUE(a->visible());
  Run(40);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(a->x(), 20, 1e-3);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
}

TEST_F(TransitionTest, LabelsTakeNewValuesTargetsAndDurations) {
  t = Build(kMove);
  auto b = Make<Widget>(0, 70, 10, 10);
  owner->AddChild(b.get());
  EXPECT_FLOAT_EQ(t->GetLabelTime("move"), 0);
  EXPECT_FLOAT_EQ(t->GetLabelTime("moved"), 1);
  EXPECT_FLOAT_EQ(t->GetLabelTime("hide"), 0.98f);
  t->SetValue("move", {Any(10), Any()});  // y left out: the target's own y as the tween starts
  t->SetValue("moved", {Any(40.0), Any(90.0f)});
  // The end label sits at the item's time plus its duration, so 0 + 2 moves "moved" to 2 s and
  // stretches the whole transition with it.
  t->SetDuration("move", 2);
  EXPECT_FLOAT_EQ(t->GetLabelTime("moved"), 2);
  EXPECT_FLOAT_EQ(t->totalDuration(), 2);
  t->SetTarget("move", b.get());
  t->Play();
  // One second is half of the new duration: x is midway from 10 to 40, and y midway from b's own
  // 70 to 90. The named child "a" stays put because the explicit target replaces it.
  Run(30);
  EXPECT_NEAR(b->x(), 25, 1e-3);
  EXPECT_NEAR(b->y(), 80, 1e-3);
  EXPECT_FLOAT_EQ(a->x(), 0);
  Run(31);
  EXPECT_FLOAT_EQ(b->x(), 40);
  EXPECT_FLOAT_EQ(b->y(), 90);
  // Back to the owner's child found by name.
  t->SetTarget("move", nullptr);
  t->Play();
  Run(61);
  EXPECT_FLOAT_EQ(a->x(), 40);

  // Each row breaks one rule: an unknown label, too few values, a string for a number, a bool for
  // an alpha, a number for a visibility, and no value at all.
  struct Bad {
    std::string label;
    std::vector<Any> params;
  } bad[] = {
      {"nothing", {Any(1), Any(2)}},
      {"move", {Any(1)}},
      {"move", {Any(std::string("1")), Any(2)}},
      {"half", {Any(true)}},
      {"hide", {Any(1)}},
      {"hide", {}},
  };
  for (const auto& c : bad) EXPECT_THROW(t->SetValue(c.label, c.params), System::ArgumentException) << c.label;
  EXPECT_THROW(t->SetTarget("nothing", a.get()), System::ArgumentException);
  // The label exists, but its item has no tween and so no duration to change.
  EXPECT_THROW(t->SetDuration("half", 1), System::ArgumentException);
  EXPECT_THROW(t->SetDuration("nothing", 1), System::ArgumentException);
  EXPECT_THROW((void)t->GetLabelTime("nothing"), System::ArgumentException);
  // The earlier plays left "a" hidden, so finding it visible after 70 frames (2.3 s of a 2 s
  // transition) shows that the new value was used.
  t->SetValue("hide", {Any(true)});
  t->Play();
  Run(70);
  EXPECT_TRUE(a->visible());
}

TEST_F(TransitionTest, PauseTimeScaleAndPlayingAPartOfTheTimeline) {
  t = Build(kMove);
  // At double speed 6 frames count as 0.4 s, hence x = 40.
  t->set_timeScale(2);
  t->Play();
  Run(6);
  EXPECT_NEAR(a->x(), 40, 1e-3);
  t->SetPaused(true);
  // A second spent paused moves nothing, but a paused transition still counts as playing.
  Run(30);
  EXPECT_NEAR(a->x(), 40, 1e-3);
  EXPECT_TRUE(t->playing());
  t->SetPaused(false);
  t->set_timeScale(1);
  // Back at normal speed 3 frames add 0.1 s, so x goes from 40 to 50: the paused time is not made
  // up, and the new scale applies only from here on.
  Run(3);
  EXPECT_NEAR(a->x(), 50, 1e-3);
  // Without arguments Stop jumps to the end values.
  t->Stop();
  EXPECT_FLOAT_EQ(a->x(), 100);

  // From 0.6 s on: what lies before holds at once (the alpha), the move is under way, the hide is still to come.
  a->set_alpha(1);
  a->set_visible(true);
  std::vector<std::string> hooks;
  t->SetHook("half", [&] { hooks.push_back("half"); });
  // The third and fourth arguments bound the part to play, and -1 as the end means up to the last
  // item. An item before the start has its value applied but its hook left out, so hooks stays
  // empty.
  t->Play(1, 0, 0.6f, -1, nullptr);
  EXPECT_FLOAT_EQ(a->alpha(), 0.5f);
  EXPECT_NEAR(a->x(), 60, 1e-3);
  EXPECT_TRUE(a->visible());
  EXPECT_TRUE(hooks.empty());
  // 0.6 s plus 11 frames is 0.967 s, just short of the hide at 0.98 s; the twelfth frame reaches 1
  // s and ends the transition too.
  Run(11);
  EXPECT_TRUE(a->visible());
  EXPECT_TRUE(t->playing());
  Run(1);
  EXPECT_FALSE(a->visible());
  EXPECT_FALSE(t->playing());
  // Up to 0.5 s only: the hide never runs.
  a->set_visible(true);
  t->Play(1, 0, 0, 0.5f, nullptr);
  // 40 frames would cover the whole timeline, so a hide that had only been put off would show
  // here.
  Run(40);
  EXPECT_TRUE(a->visible());
  EXPECT_FALSE(t->playing());
}

TEST_F(TransitionTest, AutoPlayFollowsTheStageAndTheOwnersDisposalStopsIt) {
  t = Build(R"({"name": "loop", "autoPlay": true, "autoPlayTimes": -1, "autoPlayDelay": 0.1, "items": [
    {"time": 0, "target": "a", "type": "Rotation", "value": {"rotation": 0},
     "tween": {"duration": 1, "ease": "Linear", "endValue": {"rotation": 360}}}]})");
  EXPECT_TRUE(t->autoPlay());
  EXPECT_FALSE(t->playing());
  // Reaching the stage is what starts an auto play transition; Build alone left it idle.
  Lumerel::WidgetRoot::inst()->AddChild(owner.get());
  EXPECT_TRUE(t->playing());
  // Two frames are 0.067 s, within the 0.1 s delay.
  Run(2);
  EXPECT_FLOAT_EQ(a->rotation(), 0);
  // 12 frames are 0.4 s, less the delay 0.3 s, and 0.3 of 360 degrees is 108.
  Run(10);
  EXPECT_NEAR(a->rotation(), 108, 1e-2);
  owner->RemoveFromParent();
  EXPECT_FALSE(t->playing());
  t->SetAutoPlay(false, 1, 0);
  Lumerel::WidgetRoot::inst()->AddChild(owner.get());
  EXPECT_FALSE(t->playing());
  // Switched on while the owner is already on the stage, auto play starts at once.
  t->SetAutoPlay(true, 1, 0);
  EXPECT_TRUE(t->playing());
  Run(3);
  // Build added the transition to the owner, so disposing the owner both stops it and clears its
  // owner pointer.
  owner->Dispose();
  EXPECT_FALSE(t->playing());
  EXPECT_EQ(t->owner, nullptr);
  Run(3);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
}

TEST_F(TransitionTest, ATransitionThatOutlivesItsOwnerPlaysOnNothing) {
  Ref<Transition> kept(new Transition(owner.get()));  // never added: the owner does not clear it as it goes
  kept->Setup(json::parse(kMove));
  kept->SetAutoPlay(true, 1, 0);
  owner = nullptr;
  a = nullptr;
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
  int completes = 0;
  // With neither owner nor target left, the timeline still runs its one second and completes once.
  kept->Play([&] { ++completes; });
  Run(35);
  EXPECT_EQ(completes, 1);
  kept->Dispose();
}

TEST_F(TransitionTest, ItemsOfTheOtherKinds) {
  Ref<ImageWidget> image = Make<ImageWidget>(0, 0, 10, 10);
  image->name = "img";
  owner->AddChild(image.get());
  Ref<CompositeWidget> inner = Make<CompositeWidget>(0, 0, 10, 10);
  inner->name = "inner";
  owner->AddChild(inner.get());
  // This nested transition has no tween, so its rotation is set in one step when the outer
  // "Transition" item plays it.
  Ref<Transition> innerT(new Transition(inner.get()));
  innerT->Setup(json::parse(R"({"name": "spin", "items": [{"type": "Rotation", "value": {"rotation": 45}}]})"));
  inner->AddTransition(innerT.get());
  Ref<Lumerel::WidgetAudioClip> clip(new Lumerel::WidgetAudioClip());
  t = Build(R"({"name": "all", "items": [
    {"time": 0, "target": "img", "type": "Color", "value": {"color": "#000000"},
     "tween": {"duration": 0.5, "ease": "Linear", "endValue": {"color": "#ff8000"}}},
    {"time": 0, "target": "a", "type": "Size", "value": {"height": 40}},
    {"time": 0.1, "target": "a", "type": "Shake", "label": "shake", "value": {"amplitude": 4, "duration": 0.3}},
    {"time": 0.2, "target": "a", "type": "ColorFilter", "value": {"brightness": 0.5}},
    {"time": 0.2, "target": "a", "type": "Text", "value": {"text": "hi"}},
    {"time": 0.2, "type": "Sound", "label": "beep", "value": {"volume": 0.5}},
    {"time": 0.2, "target": "inner", "type": "Transition", "value": {"transition": "spin"}}
  ]})");
  // The description gives only the volume. Setting the clip alone must leave that 0.5 in place, as
  // the last sound's volume shows below.
  t->SetValue("beep", {Any(clip)});
  // A starting point away from the origin, so a shake that ended at (0, 0) instead of where it
  // began would be noticed.
  a->SetXY(30, 30);
  t->Play();
  EXPECT_FLOAT_EQ(a->height(), 40);
  EXPECT_FLOAT_EQ(a->width(), 10);
  // 8 frames are 0.267 s, past the items at 0.2 s while the shake, from 0.1 to 0.4 s, is still
  // going.
  Run(8);
  EXPECT_NE(dynamic_cast<Lumerel::ColorFilter*>(a->filter().get()), nullptr);
  EXPECT_EQ(Lumerel::WidgetRoot::inst()->lastSound(), clip.get());
  EXPECT_FLOAT_EQ(Lumerel::WidgetRoot::inst()->lastSoundVolume(), 0.5f);
  EXPECT_FLOAT_EQ(inner->rotation(), 45);
  // 12 frames are 0.4 s, four fifths of the colour tween: red is 0.8 of ff, green 0.8 of 80, which
  // is 128 / 255.
  Run(4);
  EXPECT_NEAR(image->color().r, 0.8f, 1e-4);
  EXPECT_NEAR(image->color().g, 0.8f * 128 / 255, 1e-4);
  Run(10);
  EXPECT_FALSE(t->playing());
  EXPECT_FLOAT_EQ(image->color().r, 1);
  // The shake leaves its target where it found it.
  EXPECT_FLOAT_EQ(a->x(), 30);
  EXPECT_FLOAT_EQ(a->y(), 30);
}

TEST_F(TransitionTest, ABadDescriptionIsRefusedWholeAndNamesTheFault) {
  t = Build(kMove);
  // Pairs a faulty description with a piece of text that the error message has to contain.
  struct Case {
    const char* json;
    const char* fragment;
  } cases[] = {
      {"[]", "object"},
      {R"({"items": []})", "'name'"},
      {R"({"name": 3})", "'name'"},
      {R"({"name": "x", "items": {}})", "'items'"},
      {R"({"name": "x", "items": [3]})", "item 0"},
      {R"({"name": "x", "items": [{"type": "Wobble"}]})", "Wobble"},
      {R"({"name": "x", "items": [{"type": "XY", "time": -1}]})", "'time'"},
      {R"({"name": "x", "items": [{"type": "XY", "time": "soon"}]})", "'time'"},
      {R"({"name": "x", "items": [{"type": "Visible", "tween": {"duration": 1}}]})", "cannot be tweened"},
      {R"({"name": "x", "items": [{"type": "XY", "tween": {"duration": 1, "ease": "Wiggly"}}]})", "Wiggly"},
      {R"({"name": "x", "items": [{"type": "XY", "tween": {"duration": -1}}]})", "'duration'"},
      {R"({"name": "x", "items": [{"type": "XY", "value": {"x": "left"}}]})", "'x'"},
      {R"({"name": "x", "items": [{"type": "Color", "value": {"color": "red"}}]})", "colour"},
      {R"({"name": "x", "items": [{"type": "Color", "value": {"color": "#12345g"}}]})", "colour"},
      {R"({"name": "x", "autoPlayTimes": 1.5})", "'autoPlayTimes'"},
      {R"({"name": "x", "items": [{"type": "Shake", "value": {"duration": -2}}]})", "duration"},
  };
  for (const auto& c : cases) {
    // A plain try block, because the message is checked as well as the type. An exception of
    // another type is not caught here and fails the test.
    try {
      t->Setup(json::parse(c.json));
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const System::FormatException& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.json << ": " << e.what();
    }
  }
  // Many of the refused descriptions carry the valid name "x". Still finding "show" and three
  // items proves that a failing Setup takes over nothing, not even the parts read before the
  // fault.
  EXPECT_EQ(t->name(), "show");
  EXPECT_EQ(t->itemCount(), 3);
  Lumerel::ByteBuffer buffer;
  std::string text = kMove;
  buffer.data.assign(text.begin(), text.end());
  // The same text given as bytes. A count of 3 rather than 6 shows that a second Setup replaces
  // the items instead of adding to them.
  t->Setup(&buffer);
  EXPECT_EQ(t->itemCount(), 3);
  // Bytes that are not JSON at all raise the same exception type as a well-formed description with
  // a bad field.
  buffer.data = {'{', 'x'};
  EXPECT_THROW(t->Setup(&buffer), System::FormatException);
}

}  // namespace
