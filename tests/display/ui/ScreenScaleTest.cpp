// The screen-scale gestures: a pinch measures on its first frame, ends when a finger lifts, and the wheel zooms.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/ScreenScale.h"
#include "platform/engine/Input.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

using screenScale::ScreenScale;

// Feeds touches, a mouse position and a scroll step into the input and records each SCALE_CHANGE
// event as a factor and a screen point. The factor compares the finger distance with the one
// stored on the frame before, so the order of injections and ticks decides every expected value.
class ScreenScaleTest : public DisplayUiFixture {
protected:
  void SetUp() override {
    DisplayUiFixture::SetUp();
    // The events are sent on the object that the singleton owns, so the listener has to be added
    // to that same object.
    target = ScreenScale::Instance()->go();
    superFunction::SuperFunction::Instance()->AddEventListener<float, Vector2>(
        target, ScreenScale::SCALE_CHANGE,
        MethodCallback<void(int32_t, float, Vector2)>(
            [this](int32_t, float f, Vector2 at) { sent.emplace_back(f, at); }));
  }
  SceneObject* target = nullptr;
  std::vector<std::pair<float, Vector2>> sent;
};

TEST_F(ScreenScaleTest, PinchesAndTheWheel) {
  EXPECT_EQ(target->name(), "ScreenScaleGameObject");
  Input::InjectTouchBegan(0, Vector2(100, 100));
  Input::InjectTouchBegan(1, Vector2(200, 100));
  Ticks(1);
  EXPECT_TRUE(sent.empty()) << "the first frame of a pinch only measures";
  // The distance grows from 100 to 200, a factor of 2, and the point is the middle between the
  // fingers: (100 + 300) / 2 = 200.
  Input::InjectTouchMoved(1, Vector2(300, 100));
  Ticks(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FLOAT_EQ(sent[0].first, 2);
  EXPECT_EQ(sent[0].second, Vector2(200, 100));
  Input::InjectTouchMoved(1, Vector2(200, 100));
  Ticks(1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FLOAT_EQ(sent[1].first, 0.5f) << "each frame against the last distance";

  // The lifting frame still counts both touches; the frame after ends the pinch.
  Input::InjectTouchEnded(1);
  Ticks(2);
  // -1 means that no pinch is running. If the old distance of 100 stayed, the next pinch, 50 wide,
  // would send 50 / 100 on its first frame.
  EXPECT_FLOAT_EQ(ScreenScale::Instance()->distance(), -1);
  sent.clear();
  Input::InjectTouchBegan(1, Vector2(150, 100));
  Ticks(1);
  EXPECT_TRUE(sent.empty()) << "a new pinch measures afresh";
  Input::InjectTouchMoved(1, Vector2(200, 100));
  Ticks(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FLOAT_EQ(sent[0].first, 2);

  Input::InjectTouchEnded(0);
  Input::InjectTouchEnded(1);
  Ticks(2);
  sent.clear();
  Input::InjectMousePosition(Vector3(30, 40, 0));
  Input::InjectScroll(Vector2(0, 0.1f));
  Ticks(1);
  ASSERT_EQ(sent.size(), 1u);
  // The wheel step is added to 1, and the point is the mouse position.
  EXPECT_FLOAT_EQ(sent[0].first, 1.1f);
  EXPECT_EQ(sent[0].second, Vector2(30, 40));
}

}  // namespace
}  // namespace DisplayUiTest
