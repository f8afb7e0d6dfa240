// The scroll rect variants under injected touches: the counted drag switch, a second finger, restrained drags,
// page snaps, and pinch zoom with its clamps and pull-back.
#include <cmath>

#include <gtest/gtest.h>

#include "display/ScreenScale.h"
#include "display/ui/SuperScrollRect.h"
#include "platform/engine/Input.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

using superList::SuperScaleScrollRect;
using superList::SuperScrollRect;

// A 200 x 200 view at the screen's lower left holding a 200 x 1000 content anchored at its top.
class ScrollFixture : public DisplayUiFixture {
protected:
  template <class S>
  Ref<S> MakeScroll() {
    view = ImageBox("View", 0, 0, 200, 200);
    content = Box("Content", 0, 0, 200, 1000, view.get());
    RectTransform* c = RT(content.get());
    c->set_anchorMin(Vector2(0, 1));
    c->set_anchorMax(Vector2(0, 1));
    c->set_pivot(Vector2(0, 1));
    c->set_anchoredPosition(Vector2::zero);
    auto s = view->AddComponent<S>();
    s->set_content(c);
    s->set_horizontal(false);
    s->set_movementType(UI::ScrollRect::MovementType::Clamped);
    s->set_inertia(false);
    Ticks(1);
    return s;
  }
  float ContentY() const { return RT(content.get())->anchoredPosition().y; }

  void Touch(int finger, float x, float y, bool began = false) {
    if (began) {
      Input::InjectTouchBegan(finger, Vector2(x, y));
    } else {
      Input::InjectTouchMoved(finger, Vector2(x, y));
    }
    Ticks(1);
  }
  void Lift(int finger) {
    Input::InjectTouchEnded(finger);
    Ticks(1);
  }
  // One finger pressed at (100, 50), past the drag threshold, then up by `dy`.
  void DragUp(float dy, bool lift = true) {
    Touch(0, 100, 50, true);
    Touch(0, 100, 62);
    Touch(0, 100, 62 + dy);
    if (lift) Lift(0);
  }

  Ref<SceneObject> view, content;
};

TEST_F(ScrollFixture, DragSwitchCountsRequests) {
  auto scroll = MakeScroll<SuperScrollRect>();
  EXPECT_TRUE(SuperScrollRect::canDrag());
  SuperScrollRect::set_canDrag(false);
  SuperScrollRect::set_canDrag(false);
  SuperScrollRect::set_canDrag(true);
  EXPECT_FALSE(SuperScrollRect::canDrag());
  DragUp(100);
  EXPECT_FLOAT_EQ(ContentY(), 0) << "one close is still standing";
  SuperScrollRect::set_canDrag(true);
  DragUp(100);
  EXPECT_NEAR(ContentY(), 100, 0.01f);
  EXPECT_EQ(superList::SuperScrollRectScript::Instance()->sceneObject()->name(), "SuperScrollRectGameObject");
}

TEST_F(ScrollFixture, ASecondFingerFreezesTheRestOfTheDrag) {
  auto scroll = MakeScroll<SuperScrollRect>();
  DragUp(40, false);
  EXPECT_NEAR(ContentY(), 40, 0.01f);
  Touch(1, 600, 500, true);
  Touch(0, 100, 160);
  EXPECT_NEAR(ContentY(), 40, 0.01f) << "two fingers down";
  Lift(1);
  Touch(0, 100, 190);
  EXPECT_NEAR(ContentY(), 40, 0.01f) << "lifting the second finger does not resume the drag";
  Lift(0);
  DragUp(30);
  EXPECT_NEAR(ContentY(), 70, 0.01f) << "the next drag moves again";
}

TEST_F(ScrollFixture, ARestrainedDragEndsWhenThePointerLeaves) {
  auto scroll = MakeScroll<SuperScrollRect>();
  scroll->isRestrain = true;
  DragUp(50, false);
  EXPECT_NEAR(ContentY(), 50, 0.01f);
  Touch(0, 100, 260);
  float released = ContentY();
  EXPECT_NEAR(released, 50, 0.01f) << "leaving the rectangle releases the content at once";
  Touch(0, 100, 150);
  EXPECT_NEAR(ContentY(), released, 0.01f) << "moving back in does not resume";
  Lift(0);

  scroll->isRestrain = false;
  DragUp(50, false);
  Touch(0, 100, 262);
  EXPECT_GT(ContentY(), released + 50) << "without the restraint the drag follows outside";
  Lift(0);
}

TEST_F(ScrollFixture, PagesSnapAtTheEndOfADrag) {
  auto pages = MakeScroll<SuperPageScrollRect>();
  EXPECT_FALSE(pages->inertia());
  pages->SetVerticalNum(5);
  pages->SetSpeedFix(1);
  struct Case {
    float at, snapsTo;
  } cases[] = {{0.3f, 0.25f}, {0.4f, 0.5f}, {0.9f, 1.0f}, {0.1f, 0.0f}};
  EventSystems::PointerEventData data(eventSystem.get());
  for (const Case& c : cases) {
    pages->set_verticalNormalizedPosition(c.at);
    pages->OnEndDrag(&data);
    EXPECT_NE(pages->verticalTweenId(), -1) << c.at;
    Ticks(10);
    EXPECT_NEAR(pages->verticalNormalizedPosition(), c.snapsTo, 1e-3f) << c.at;
    EXPECT_EQ(pages->verticalTweenId(), -1) << "the snap ends";
  }
  // The top reads exactly 1 (the bottom reads a float's hair above 0 here, so only the top is checked).
  pages->set_verticalNormalizedPosition(1);
  ASSERT_EQ(pages->verticalNormalizedPosition(), 1.0f);
  pages->OnEndDrag(&data);
  EXPECT_EQ(pages->verticalTweenId(), -1) << "no snap at the end of the range";

  // Through the pointer: the content is 800 units taller than the view; up by 240 reads 0.7 and snaps to 0.75.
  DragUp(240);
  Ticks(10);
  EXPECT_NEAR(pages->verticalNormalizedPosition(), 0.75f, 1e-3f);
  EXPECT_NEAR(ContentY(), 200, 0.1f);

  // A new drag stops a running snap where it is.
  pages->SetSpeedFix(100);
  pages->SetVerticalPosIndex(0, false);
  Ticks(2);
  Touch(0, 100, 50, true);
  Touch(0, 100, 62);
  EXPECT_EQ(pages->verticalTweenId(), -1);
  float held = pages->verticalNormalizedPosition();
  Ticks(3);
  EXPECT_FLOAT_EQ(pages->verticalNormalizedPosition(), held);
  Lift(0);
}

TEST_F(ScrollFixture, PageMovesAndTheirEdgeCounts) {
  auto pages = MakeScroll<SuperPageScrollRect>();
  pages->set_horizontal(true);
  RT(content.get())->set_sizeDelta(Vector2(600, 1000));
  pages->SetHorizontalNum(3);
  pages->SetHorizontalPosIndex(2, true);
  EXPECT_FLOAT_EQ(pages->horizontalNormalizedPosition(), 1);
  pages->SetSpeedFix(0.5f);
  pages->SetHorizontalPosIndex(1, false);
  Ticks(10);
  EXPECT_NEAR(pages->horizontalNormalizedPosition(), 0.5f, 1e-3f);

  pages->SetVerticalNum(1);
  pages->set_verticalNormalizedPosition(0.5f);
  pages->SetVerticalPosIndex(3, true);
  EXPECT_FLOAT_EQ(pages->verticalNormalizedPosition(), 0) << "one page: every move goes to 0";
  pages->set_verticalNormalizedPosition(0.5f);
  EventSystems::PointerEventData data(eventSystem.get());
  pages->OnEndDrag(&data);
  EXPECT_EQ(pages->verticalTweenId(), -1) << "one page never snaps";
}

// A 200 x 200 view at the lower left with a 400 x 400 child centred in it; the screen is 800 wide, so screen
// points read at a quarter in view units.
class ZoomFixture : public DisplayUiFixture {
protected:
  void SetUp() override {
    DisplayUiFixture::SetUp();
    view = ImageBox("ZoomView", 0, 0, 200, 200);
    child = Box("Map", 0, 0, 400, 400, view.get());
    RectTransform* c = RT(child.get());
    c->set_anchorMin(Vector2(0.5f, 0.5f));
    c->set_anchorMax(Vector2(0.5f, 0.5f));
    c->set_pivot(Vector2(0.5f, 0.5f));
    c->set_anchoredPosition(Vector2::zero);
    zoom = view->AddComponent<SuperScaleScrollRect>();
    zoom->childTransform = System::Ref<RectTransform>(c);
    Ticks(1);
  }
  float Scale() const { return RT(child.get())->localScale().x; }
  Vector2 Pos() const { return RT(child.get())->anchoredPosition(); }
  // Fingers 0 and 1 placed `from` apart around (cx, cy), then moved to `to` apart.
  void Pinch(float cx, float cy, float from, float to) {
    Input::InjectTouchBegan(0, Vector2(cx - from / 2, cy));
    Input::InjectTouchBegan(1, Vector2(cx + from / 2, cy));
    Ticks(1);
    Input::InjectTouchMoved(0, Vector2(cx - to / 2, cy));
    Input::InjectTouchMoved(1, Vector2(cx + to / 2, cy));
    Ticks(1);
    Input::InjectTouchEnded(0);
    Input::InjectTouchEnded(1);
    Ticks(2);
  }
  Ref<SceneObject> view, child;
  Ref<SuperScaleScrollRect> zoom;
};

TEST_F(ZoomFixture, ScaleStaysWithinItsBounds) {
  EXPECT_NEAR(zoom->minScale, 0.5005f, 1e-6f);
  EXPECT_FLOAT_EQ(zoom->maxScale, 1);
  EXPECT_TRUE(log.Contains("SuperScaleScrollRect  minScale:0.5005   maxScale:1"));
  auto scroll = view->GetComponent<SuperScrollRect>();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->content(), RT(child.get()));
  EXPECT_EQ(scroll->movementType(), UI::ScrollRect::MovementType::Clamped);

  Pinch(400, 400, 200, 50);
  EXPECT_NEAR(Scale(), 0.5005f, 1e-5f) << "pinching in stops at the minimum";
  Pinch(400, 400, 100, 300);
  EXPECT_NEAR(Scale(), 1.0f, 1e-5f) << "pinching out stops at the default maximum";
  Input::InjectScroll(Vector2(0, -0.2f));
  Ticks(1);
  EXPECT_NEAR(Scale(), 0.8f, 1e-5f) << "the wheel zooms by 1 + its delta";
  EXPECT_FLOAT_EQ(RT(child.get())->localScale().z, Scale());
}

TEST_F(ZoomFixture, ThePinchCentreStaysAndShrinkingPullsBack) {
  // Zooming out at the view's centre (screen (400, 400) reads (100, 100)) keeps the child centred.
  Pinch(400, 400, 100, 90);
  EXPECT_NEAR(Scale(), 0.9f, 1e-5f);
  EXPECT_NEAR(Pos().x, 0, 1e-3f);
  EXPECT_NEAR(Pos().y, 0, 1e-3f);

  // Zooming out at the view's lower-left corner would open a margin at the upper right: the child is pulled
  // back so that its edges reach the view's edges.
  Pinch(0, 0, 100, 70);
  const float s = Scale();
  EXPECT_NEAR(s, 0.63f, 1e-4f);
  const float half = 400 * s / 2;
  EXPECT_NEAR(Pos().x, 100 - half, 1e-3f);
  EXPECT_NEAR(Pos().y, 100 - half, 1e-3f);
  EXPECT_GE(Pos().x + half, 100 - 1e-3f);
  EXPECT_LE(Pos().x - half, -100 + 1e-3f);

  // Zooming in at a point moves the child so the point under the fingers stays there.
  Pinch(400, 400, 100, 110);
  const float f = Scale() / s;
  EXPECT_NEAR(f, 1.1f, 1e-4f);
  EXPECT_NEAR(Pos().x, (100 - half) * f, 1e-2f);
}

TEST_F(ZoomFixture, TheListenerGoesWithTheComponent) {
  SceneObject* target = screenScale::ScreenScale::Instance()->go();
  EXPECT_EQ(target->name(), "ScreenScaleGameObject");
  EngineObject::Destroy(zoom.get());
  Ticks(1);
  EXPECT_FALSE(superFunction::SuperFunction::Instance()->DispatchEvent(target, "ScaleChange", 1.5f, Vector2::zero));
  Input::InjectScroll(Vector2(0, 0.5f));
  Ticks(1);
  EXPECT_FLOAT_EQ(Scale(), 1);
}

}  // namespace
}  // namespace DisplayUiTest
