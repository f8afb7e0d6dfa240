// Shared pieces of the tweening tests: a fresh engine and library per test, frames at 30 a second.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/tween/TweenSystem.h"

namespace TweenTest {

class TweenFixture : public ::testing::Test {
protected:
  void SetUp() override {
    HalvaneEngine::PlayerLoop::Reset();
    Tavork::Tweening::TweenSystem::Clear(true);
    // Table tests start each case afresh with SetUp.
    *value = 0.0f;
    journal->clear();
    log.Clear();
  }
  void TearDown() override {
    Tavork::Tweening::TweenSystem::Clear(true);
    HalvaneEngine::PlayerLoop::Reset();
  }
  // n frames of 1/30 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // A float tween over `value`, linear unless told.
  System::Ref<Tavork::Tweening::TweenerCore<float>> FloatTween(float end, float duration,
                                                               Tavork::Tweening::Ease ease = Tavork::Tweening::Ease::Linear) {
    auto tween = Tavork::Tweening::TweenSystem::To<float>([v = value] { return *v; }, [v = value](float x) { *v = x; },
                                                          end, duration);
    tween->SetEase(ease);
    return tween;
  }
  std::shared_ptr<float> value = std::make_shared<float>(0.0f);
  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
  Tavork::Tweening::TweenCallback Note(std::string what) {
    return [j = journal, what] { j->push_back(what); };
  }
  HalvaneEngine::LogCapture log;
};

}  // namespace TweenTest
