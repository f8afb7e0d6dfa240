// Shared pieces of the toolkit tests: a fresh engine, screen and toolkit per test, frames at 30 a second.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/uikit/WidgetTween.h"

namespace UikitTest {

// Clears the frame loop, the input and the toolkit before a test, so nothing they hold passes from
// one test to the next. A test builds widgets with Make, acts on them and calls Frames to let time
// pass. The teardown resets the toolkit before the loop and the screen.
class UikitFixture : public ::testing::Test {
protected:
  void SetUp() override {
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Input::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
  }
  void TearDown() override {
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Screen::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  template <class T = Lumerel::Widget>
  System::Ref<T> Make(float x, float y, float w, float h) {
    System::Ref<T> r(new T());
    r->SetXY(x, y);
    r->SetSize(w, h);
    return r;
  }
  std::vector<std::string> journal;
};

// The value is copied into v_ once, so an expression with effects runs once.
#define EXPECT_VEC2(v, ex, ey)             \
  do {                                     \
    auto v_ = (v);                         \
    EXPECT_NEAR(v_.x, (ex), 1e-3) << #v;   \
    EXPECT_NEAR(v_.y, (ey), 1e-3) << #v;   \
  } while (0)

}  // namespace UikitTest
