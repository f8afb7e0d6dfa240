// Sequences: appends, joins, inserts, intervals and callbacks in time order, loops, and what a sequence refuses.
#include <gtest/gtest.h>

#include "tests/platform/tween/TweenTestSupport.h"

namespace {

using Tavork::Tweening::LoopType;
using Tavork::Tweening::TweenSystem;
using Tavork::Tweening::UpdateType;
using TweenTest::TweenFixture;

class SequenceTest : public TweenFixture {
protected:
  // A linear tween of its own value that notes its completion.
  System::Ref<Tavork::Tweening::TweenerCore<float>> Part(std::shared_ptr<float> v, float duration, std::string name) {
    auto tween = TweenSystem::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration);
    tween->SetEase(Tavork::Tweening::Ease::Linear);
    tween->OnComplete(Note(name));
    return tween;
  }
  std::shared_ptr<float> a = std::make_shared<float>(0.0f), b = std::make_shared<float>(0.0f),
                         c = std::make_shared<float>(0.0f);
};

TEST_F(SequenceTest, PlacesElementsAndRunsThemInTimeOrder) {
  auto s = TweenSystem::Sequence();
  // a over [0, 1], b joined over [0, 0.5], an interval to 1.5, a callback there, c inserted over [0.25, 0.5],
  // a callback inserted at 0.5.
  s->Append(Part(a, 1.0f, "a"))
      ->Join(Part(b, 0.5f, "b"))
      ->AppendInterval(0.5f)
      ->AppendCallback(Note("at 1.5"))
      ->Insert(0.25f, Part(c, 0.25f, "c"))
      ->InsertCallback(0.5f, Note("at 0.5"));
  s->OnComplete(Note("sequence"));
  EXPECT_EQ(s->Duration(), 1.5f);
  EXPECT_TRUE(TweenSystem::ActiveTweens().size() == 1);
  Frames(6);  // 0.2 s
  EXPECT_NEAR(*a, 0.2f, 1e-3f);
  EXPECT_NEAR(*b, 0.4f, 1e-3f);
  EXPECT_EQ(*c, 0.0f);
  Frames(3);  // 0.3 s: c has started at 0.25
  EXPECT_NEAR(*c, 0.2f, 1e-3f);
  Frames(40);
  EXPECT_EQ(*journal, (std::vector<std::string>{"b", "c", "at 0.5", "a", "at 1.5", "sequence"}));
  EXPECT_FALSE(s->active());
}

TEST_F(SequenceTest, OneLongStepKeepsTheTimeOrder) {
  auto m = TweenSystem::Sequence();
  m->SetUpdate(UpdateType::Manual);
  m->Append(Part(a, 1.0f, "a"))->InsertCallback(0.5f, Note("at 0.5"))->Insert(0.0f, Part(b, 0.75f, "b"));
  TweenSystem::ManualUpdate(5.0f, 5.0f);
  EXPECT_EQ(*journal, (std::vector<std::string>{"at 0.5", "b", "a"}));
}

TEST_F(SequenceTest, DelaysOfNestedTweensAndYoyoLoops) {
  auto s = TweenSystem::Sequence();
  auto delayed = Part(a, 1.0f, "a");
  delayed->SetDelay(0.5f);
  s->Append(delayed);
  EXPECT_EQ(s->Duration(), 1.5f);
  s->SetLoops(2, LoopType::Yoyo);
  Frames(30);
  EXPECT_NEAR(*a, 0.5f, 1e-3f);
  Frames(30);  // 2 s: half way back
  EXPECT_NEAR(*a, 0.5f, 1e-3f);
  Frames(31);
  EXPECT_EQ(*a, 0.0f);
  EXPECT_FALSE(s->active());
}

TEST_F(SequenceTest, RestartLoopsRunTheCallbacksOfEachRound) {
  auto r = TweenSystem::Sequence();
  r->Append(Part(a, 1.0f, "a"))->AppendCallback(Note("end"));
  r->SetLoops(3, LoopType::Restart);
  Frames(45);
  EXPECT_NEAR(*a, 0.5f, 1e-3f);
  EXPECT_EQ(*journal, (std::vector<std::string>{"a", "end"}));
}

TEST_F(SequenceTest, RefusalsWithWarnings) {
  TweenSystem::set_logBehaviour(Tavork::Tweening::LogBehaviour::Default);
  auto s = TweenSystem::Sequence();
  auto other = TweenSystem::Sequence();
  auto nested = Part(a, 1.0f, "a");
  s->Append(nested);
  s->Append(s);
  other->Append(nested);
  EXPECT_EQ(log.Count(), 2u);
  EXPECT_EQ(s->ElementCount(), 1u);
  EXPECT_EQ(other->ElementCount(), 0u);
  // A sequence may not hold one of the sequences that hold it.
  auto inner = TweenSystem::Sequence();
  s->Append(inner);
  inner->Append(s);
  EXPECT_EQ(inner->ElementCount(), 0u);
  // Nested tweens refuse changes and kills: their sequence owns them.
  log.Clear();
  nested->SetEase(Tavork::Tweening::Ease::InQuad);
  nested->ChangeEndValue(System::Any(5.0f), false);
  nested->Kill();
  EXPECT_EQ(log.Count(), 3u);
  EXPECT_TRUE(nested->active());
  // Killing the sequence kills what it holds.
  s->Kill();
  EXPECT_FALSE(nested->active());
  EXPECT_THROW(other->Append(nullptr), System::ArgumentNullException);
}

}  // namespace
