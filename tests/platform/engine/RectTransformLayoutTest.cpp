// Rectangle transforms: the rectangle from anchors, pivot and size; staying anchored when the parent changes;
// offsets, the parent-edge and size helpers, and corners.
#include <gtest/gtest.h>

#include "platform/engine/RectTransform.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using System::MakeRef;
using System::Ref;

// Lays out a child rectangle under a panel and compares the results with values worked out by
// hand, to within 1e-4. A rectangle is given relative to its own pivot, with x and y at its lower
// left corner, so ChildInPanel adds the child's local position to compare it with the panel's
// edges. The tests change anchors, pivot, size or parent and then read back the values that should
// follow and those that should stay. In the panel's space its edges start at -200 and 200 across
// and -100 and 100 up.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << actual.ToString();
  EXPECT_NEAR(actual.width, expected.width, 1e-4f) << actual.ToString();
  EXPECT_NEAR(actual.height, expected.height, 1e-4f) << actual.ToString();
}

class RectLayout : public EngineFixture {
protected:
  // A 400 x 200 panel centred on its pivot, and one child under it.
  void SetUp() override {
    EngineFixture::SetUp();
    panelObject = MakeRef<SceneObject>("Panel");
    panel = panelObject->AddComponent<RectTransform>();
    panel->set_sizeDelta(Vector2(400, 200));
    childObject = MakeRef<SceneObject>("Child");
    child = childObject->AddComponent<RectTransform>();
    // Passing false attaches the child without keeping its world position.
    child->SetParent(panel.get(), false);
  }
  // The child's rectangle in the panel's space.
  Rect ChildInPanel() const {
    // The local position is where the child's pivot sits in the panel. Adding it is enough as long
    // as the child is neither turned nor scaled.
    Rect r = child->rect();
    return Rect(r.x + child->localPosition().x, r.y + child->localPosition().y, r.width, r.height);
  }
  Ref<SceneObject> panelObject, childObject;
  Ref<RectTransform> panel, child;
};

TEST_F(RectLayout, StretchedChildFollowsItsParent) {
  child->set_anchorMin(Vector2(0, 0));
  child->set_anchorMax(Vector2(1, 1));
  // With the anchors on opposite corners, this is added to the parent's size: 400 - 20 = 380 wide
  // and 200 - 20 = 180 high. The pivot is in the middle, so the rectangle starts at (-190, -90).
  child->set_sizeDelta(Vector2(-20, -20));
  child->set_anchoredPosition(Vector2(0, 0));
  ExpectRect(panel->rect(), Rect(-200, -100, 400, 200));
  ExpectRect(child->rect(), Rect(-190, -90, 380, 180));
  EXPECT_EQ(child->offsetMin(), Vector2(10, 10));
  EXPECT_EQ(child->offsetMax(), Vector2(-10, -10));

  // The child follows without being touched: 600 - 20 = 580 wide, starting at -290.
  panel->set_sizeDelta(Vector2(600, 200));
  ExpectRect(ChildInPanel(), Rect(-290, -90, 580, 180));

  // Moving one corner keeps the other.
  child->set_offsetMin(Vector2(20, 30));
  EXPECT_EQ(child->offsetMax(), Vector2(-10, -10));
  // The panel now starts at (-300, -100), so the lower left corner is at (-280, -70). The upper
  // right stays at (290, 90), which leaves 570 by 160.
  ExpectRect(ChildInPanel(), Rect(-280, -70, 570, 160));
  child->set_offsetMax(Vector2(0, 0));
  EXPECT_EQ(child->offsetMin(), Vector2(20, 30));
  ExpectRect(ChildInPanel(), Rect(-280, -70, 580, 170));

  // The size asked for is the final one, whatever the anchors: under a panel 600 wide, the size
  // delta has to become 100 - 600 = -500.
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(child->rect().width, 100, 1e-4f);
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
  EXPECT_NEAR(child->rect().height, 50, 1e-4f);
}

TEST_F(RectLayout, CornerAnchoredChildKeepsItsAnchoredPosition) {
  child->set_anchorMin(Vector2(1, 1));
  child->set_anchorMax(Vector2(1, 1));
  child->set_pivot(Vector2(1, 1));
  child->set_sizeDelta(Vector2(50, 30));
  child->set_anchoredPosition(Vector2(-5, -5));
  // Both anchors sit on the panel's upper right corner (200, 100), and the pivot lies 5 in from it
  // on each axis, at (195, 95). The rectangle extends left and down from there.
  EXPECT_EQ(child->localPosition(), Vector3(195, 95, 0));
  ExpectRect(child->rect(), Rect(-50, -30, 50, 30));

  panel->set_sizeDelta(Vector2(600, 300));
  EXPECT_EQ(child->anchoredPosition(), Vector2(-5, -5));
  // The corner moved to (300, 150), and the child moved with it.
  EXPECT_EQ(child->localPosition(), Vector3(295, 145, 0));

  // Setting the position moves the anchored position instead.
  child->set_localPosition(Vector3(0, 0, 7));
  // The same sum backwards: position (0, 0) less the corner (300, 150). The z value passes through
  // unchanged.
  EXPECT_EQ(child->anchoredPosition(), Vector2(-300, -150));
  EXPECT_EQ(child->anchoredPosition3D(), Vector3(-300, -150, 7));

  // A new pivot keeps the anchored position: the rectangle moves around the pivot.
  child->set_pivot(Vector2(0, 0));
  EXPECT_EQ(child->anchoredPosition(), Vector2(-300, -150));
  ExpectRect(child->rect(), Rect(0, 0, 50, 30));
}

TEST_F(RectLayout, InsetAndSizeFromEachParentEdge) {
  struct Case {
    RectTransform::Edge edge;
    Rect inPanel;  // only the axis the edge names is checked
    bool horizontal;
  };
  // Left starts at -200 + 10 = -190 and Right at 200 - 10 - 50 = 140. Top starts at 100 - 5 - 20 =
  // 75 and Bottom at -100 + 5 = -95.
  const Case cases[] = {
      {RectTransform::Edge::Left, Rect(-190, 0, 50, 0), true},
      {RectTransform::Edge::Right, Rect(140, 0, 50, 0), true},
      {RectTransform::Edge::Top, Rect(0, 75, 0, 20), false},
      {RectTransform::Edge::Bottom, Rect(0, -95, 0, 20), false},
  };
  for (const Case& c : cases) {
    float inset = c.horizontal ? 10.0f : 5.0f;
    float size = c.horizontal ? 50.0f : 20.0f;
    child->SetInsetAndSizeFromParentEdge(c.edge, inset, size);
    Rect r = ChildInPanel();
    if (c.horizontal) {
      EXPECT_NEAR(r.x, c.inPanel.x, 1e-4f) << static_cast<int>(c.edge);
      EXPECT_NEAR(r.width, c.inPanel.width, 1e-4f) << static_cast<int>(c.edge);
    } else {
      EXPECT_NEAR(r.y, c.inPanel.y, 1e-4f) << static_cast<int>(c.edge);
      EXPECT_NEAR(r.height, c.inPanel.height, 1e-4f) << static_cast<int>(c.edge);
    }
  }
  // The casts make values that name no edge or axis; they are refused with an exception.
  EXPECT_THROW(child->SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(7), 0, 0),
               System::ArgumentOutOfRangeException);
  EXPECT_THROW(child->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(-1), 0),
               System::ArgumentOutOfRangeException);
}

TEST_F(RectLayout, CornersInLocalAndWorldSpace) {
  panel->set_position(Vector3(1000, 0, 0));
  child->set_sizeDelta(Vector2(20, 10));
  child->set_anchoredPosition(Vector2(5, 0));
  // The corners run clockwise from the lower left: lower left, upper left, upper right, lower
  // right.
  std::array<Vector3, 4> local = child->LocalCorners();
  EXPECT_EQ(local[0], Vector3(-10, -5, 0));
  EXPECT_EQ(local[1], Vector3(-10, 5, 0));
  EXPECT_EQ(local[2], Vector3(10, 5, 0));
  EXPECT_EQ(local[3], Vector3(10, -5, 0));
  std::vector<Vector3> world(4);
  child->GetWorldCorners(&world);
  // The panel is at 1000 and the child at 5 within it, so the left edge is at 1000 + 5 - 10 = 995.
  EXPECT_EQ(world[0], Vector3(995, -5, 0));
  EXPECT_EQ(world[2], Vector3(1015, 5, 0));

  // An array that is too short is left as it was, and null is accepted too: both calls log and
  // return.
  std::vector<Vector3> shortArray(3, Vector3::one);
  child->GetLocalCorners(&shortArray);
  child->GetWorldCorners(nullptr);
  EXPECT_EQ(shortArray[0], Vector3::one);
  EXPECT_TRUE(log.Contains("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
  EXPECT_TRUE(log.Contains("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
}

TEST_F(RectLayout, ReparentingWithAndWithoutKeepingTheWorldPosition) {
  auto otherObject = MakeRef<SceneObject>("Other");
  auto other = otherObject->AddComponent<RectTransform>();
  other->set_sizeDelta(Vector2(100, 100));
  other->set_position(Vector3(50, 0, 0));
  child->set_anchoredPosition(Vector2(10, 0));

  child->SetParent(other.get(), true);
  // Keeping the world position leaves x at 10. The new parent is at 50, so the anchored position
  // becomes 10 - 50 = -40.
  EXPECT_EQ(child->position(), Vector3(10, 0, 0));
  EXPECT_EQ(child->anchoredPosition(), Vector2(-40, 0));
  child->SetParent(panel.get(), false);
  // Without keeping it, the anchored -40 stays and is now measured from the panel.
  EXPECT_EQ(child->anchoredPosition(), Vector2(-40, 0));
  EXPECT_EQ(child->localPosition(), Vector3(-40, 0, 0));
}

}  // namespace
