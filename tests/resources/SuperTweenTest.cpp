// Host value tweens on the virtual clock: values, the end, restarts, clocks, removals, tags, faults and sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "resources/SuperSequenceControl.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::Time;
using superSequenceControl::SuperSequenceControl;
using superTween::Action;
using superTween::Setter;
using superTween::SuperTween;

// Writes "<name> <value>" for each setter call and "<name> end" for its end callback into a shared journal.
struct Track {
  std::vector<std::string>* journal;
  std::string name;
  std::vector<float> values;
  void Set(float v) {
    values.push_back(v);
    journal->push_back(name + " " + Format(v));
  }
  void End() { journal->push_back(name + " end"); }
  Setter setter() { return Setter::Of(this, &Track::Set); }
  Action end() { return Action::Of(this, &Track::End); }
  static std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
};

class SuperTweenTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SuperTween::ResetStatics();
    SuperSequenceControl::ResetStatics();
  }
  void TearDown() override {
    SuperTween::ResetStatics();
    SuperSequenceControl::ResetStatics();
    EngineFixture::TearDown();
  }
  SuperTween& tween() { return *SuperTween::Instance(); }
  Track track(std::string name) { return Track{&journal, std::move(name), {}}; }
  std::vector<std::string> journal;
};

TEST_F(SuperTweenTest, ValuesFollowTheLineAndEndExactlyBeforeTheEndCallback) {
  Track t = track("t");
  EXPECT_EQ(tween().To(0, 10, 2, t.setter(), t.end()), 0);
  EXPECT_EQ(tween().DelayCall(100, Action()), 1);
  EXPECT_EQ(tween().go->name(), "SuperTweenGameObject");
  int endFrame = 0;
  for (int frame = 1; frame <= 70 && endFrame == 0; ++frame) {
    Ticks(1);
    if (!journal.empty() && journal.back() == "t end") endFrame = frame;
    else ASSERT_NEAR(t.values.back(), 5 * Time::time(), 1e-4) << "frame " << frame;
  }
  // The first frame whose clock is past 2 s (2.0333 s) delivers exactly 10 and then the end.
  EXPECT_EQ(endFrame, 61);
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], "t 10");
  EXPECT_EQ(t.values.size(), 61u);
  Ticks(3);
  EXPECT_EQ(t.values.size(), 61u);
  EXPECT_EQ(tween().script->Count(), 1u);
}

TEST_F(SuperTweenTest, AnEqualSetterRestartsItsTween) {
  Track t = track("t");
  Track first = track("first");
  Track second = track("second");
  int32_t id = tween().To(0, 1, 0.1f, t.setter(), first.end());
  tween().SetTag(id, "kept");
  Ticks(2);
  EXPECT_EQ(tween().To(5, 6, 0.1f, t.setter(), second.end()), id);
  Ticks(1);
  EXPECT_NEAR(t.values.back(), 5 + (1.0f / 30) / 0.1f, 1e-4);
  Ticks(4);
  EXPECT_EQ(journal.back(), "second end");
  for (const auto& line : journal) EXPECT_NE(line, "first end");
  // A lambda setter is equal only to its own copies: a new lambda starts a second tween.
  Setter lambda([](float) {});
  int32_t a = tween().To(0, 1, 1, lambda, Action());
  EXPECT_EQ(tween().To(0, 1, 1, lambda, Action()), a);
  EXPECT_NE(tween().To(0, 1, 1, Setter([](float) {}), Action()), a);
  EXPECT_EQ(tween().script->Count(), 2u);
}

TEST_F(SuperTweenTest, ScaledCallsWaitWhileTimeStandsStillAndFixedOnesRunOn) {
  Track next = track("next");
  Track fixed = track("fixed");
  Time::set_timeScale(0);
  Ticks(1);
  tween().NextFrameCall(next.end());
  tween().DelayCall(0.05f, fixed.end(), true);
  Ticks(5);
  EXPECT_EQ(journal, std::vector<std::string>{"fixed end"});
  Time::set_timeScale(1);
  Ticks(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"fixed end", "next end"}));

  // A next-frame call runs in the first frame after the call.
  journal.clear();
  tween().NextFrameCall(next.end());
  EXPECT_TRUE(journal.empty());
  Ticks(1);
  EXPECT_EQ(journal, std::vector<std::string>{"next end"});

  // The runner survives scene loads.
  journal.clear();
  tween().DelayCall(0.1f, next.end());
  HalvaneEngine::SceneManager::LoadScene("Launch");
  Ticks(5);
  EXPECT_EQ(journal, std::vector<std::string>{"next end"});
  EXPECT_TRUE(HalvaneEngine::IsAlive(tween().go));
}

TEST_F(SuperTweenTest, RemovalsAndTheirToEndRule) {
  Track a = track("a");
  Track b = track("b");
  Track c = track("c");
  int32_t ia = tween().To(0, 4, 1, a.setter(), a.end());
  int32_t ib = tween().To(0, 8, 1, b.setter(), b.end());
  tween().To(0, 2, 1, c.setter(), c.end());
  Ticks(1);
  journal.clear();

  tween().Remove(ia, true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a 4", "a end"}));
  tween().Remove(ib, false);
  tween().Remove(ib, true);  // gone already
  tween().Remove(12345, true);
  EXPECT_EQ(journal.size(), 2u);

  tween().SetTag(12345, "x");  // unknown: nothing
  tween().RemoveWithTag("none", true);
  EXPECT_EQ(tween().script->Count(), 1u);
  journal.clear();
  tween().RemoveAll(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c 2", "c end"}));
  EXPECT_EQ(tween().script->Count(), 0u);
  // A removed setter is free again, and nothing removed is called later.
  journal.clear();
  EXPECT_GT(tween().To(0, 1, 0.01f, b.setter(), b.end()), ib);
  Ticks(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"b 1", "b end"}));
}

TEST_F(SuperTweenTest, TagsSelectTheirUnitsOnly) {
  Track a = track("a");
  Track b = track("b");
  Track c = track("c");
  tween().SetTag(tween().To(0, 1, 1, a.setter(), a.end()), "fade");
  tween().To(0, 2, 1, b.setter(), b.end());
  tween().SetTag(tween().DelayCall(1, c.end()), "fade");
  tween().RemoveWithTag("fad", true);
  tween().RemoveWithTag("FADE", true);
  EXPECT_TRUE(journal.empty());
  tween().RemoveWithTag("fade", true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a 1", "a end", "c end"}));
  EXPECT_EQ(tween().script->Count(), 1u);
}

TEST_F(SuperTweenTest, RemoveAllFromAnEndCallbackSkipsTheLaterEnds) {
  Track a = track("a");
  Track b = track("b");
  Track c = track("c");
  tween().To(0, 1, 0.05f, a.setter(), Action([&] {
               a.End();
               tween().RemoveAll(false);
             }));
  tween().To(0, 2, 0.05f, b.setter(), b.end());
  tween().DelayCall(0.05f, c.end());
  Ticks(1);
  journal.clear();
  Ticks(1);
  // Setters run before any end callback, so b still reached its end value.
  EXPECT_EQ(journal, (std::vector<std::string>{"a 1", "b 2", "a end"}));
  Ticks(2);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(SuperTweenTest, ATweenRemovedByASetterGetsItsListedValueButNoEnd) {
  Track a = track("a");
  Track b = track("b");
  int32_t ib = 0;
  tween().To(0, 1, 0.05f, Setter([&](float v) {
               a.Set(v);
               if (v == 1) tween().Remove(ib, false);
             }),
             a.end());
  ib = tween().To(0, 2, 0.05f, b.setter(), b.end());
  // Both end in the second frame: a's setter, called first, removes b.
  Ticks(1);
  journal.clear();
  Ticks(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"a 1", "b 2", "a end"}));
}

TEST_F(SuperTweenTest, ZeroTimeTweenGivesItsEndValueAtOnceAndEndsNextFrame) {
  Track t = track("t");
  Ticks(1);
  // Started inside the frame's Update, before the runner's: reached in the same frame at its own start time.
  auto starter = System::MakeRef<HalvaneEngine::SceneObject>("starter");
  auto scripted = starter->AddComponent<EngineTest::Scripted>();
  bool started = false;
  scripted->update = [&](EngineTest::Scripted&) {
    if (!started) tween().To(3, 7, 0, t.setter(), t.end());
    started = true;
  };
  tween();  // the runner exists before the starter's first Update
  Ticks(1);
  Ticks(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"t 7", "t 7", "t end"}));
}

TEST_F(SuperTweenTest, AThrowingSetterLeavesNoEntriesForTheNextFrame) {
  Track a = track("a");
  Track b = track("b");
  bool thrown = false;
  tween().To(0, 1, 10, Setter([&](float v) {
               a.Set(v);
               if (!thrown) {
                 thrown = true;
                 throw std::runtime_error("setter failed");
               }
             }),
             Action());
  tween().To(0, 1, 10, b.setter(), Action());
  Ticks(1);
  EXPECT_EQ(a.values.size(), 1u);
  EXPECT_TRUE(b.values.empty());
  EXPECT_TRUE(log.Contains("setter failed"));
  Ticks(1);
  EXPECT_EQ(a.values.size(), 2u);
  EXPECT_EQ(b.values.size(), 1u);
}

// A sequence of a tween and then a delay, with the extra arguments it was started with.
HalvaneEngine::Routine TwoSteps(int32_t id, Track* track, std::string label) {
  track->journal->push_back(label + " step 1");
  SuperSequenceControl::To(0, 1, 0.05f, track->setter(), id);
  co_yield System::Any();
  track->journal->push_back(label + " step 2");
  SuperSequenceControl::DelayCall(0.05f, id);
  co_yield System::Any();
  track->journal->push_back(label + " done");
}

TEST_F(SuperTweenTest, SequencesStepOnTheEndsOfTheirTweensAndDelays) {
  Track t = track("t");
  int32_t id = SuperSequenceControl::Start(&TwoSteps, &t, std::string("s"));
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(journal.empty());
  Ticks(1);
  EXPECT_EQ(journal, std::vector<std::string>{"s step 1"});
  EXPECT_TRUE(SuperSequenceControl::IsRunning(id));
  Ticks(8);
  EXPECT_EQ(journal.back(), "s done");
  EXPECT_EQ(journal[journal.size() - 3], "t 1");
  EXPECT_EQ(journal[journal.size() - 2], "s step 2");
  EXPECT_FALSE(SuperSequenceControl::IsRunning(id));

  // Break: the pending tween still runs to its end, but the sequence no longer advances.
  journal.clear();
  Track u = track("u");
  int32_t second = SuperSequenceControl::Start(&TwoSteps, &u, std::string("b"));
  EXPECT_EQ(second, 2);
  Ticks(1);
  SuperSequenceControl::Break(second);
  Ticks(8);
  EXPECT_EQ(journal.front(), "b step 1");
  EXPECT_EQ(journal.back(), "u 1");
  SuperSequenceControl::Step(second);  // unknown now: nothing
  EXPECT_EQ(journal.back(), "u 1");
}

}  // namespace
