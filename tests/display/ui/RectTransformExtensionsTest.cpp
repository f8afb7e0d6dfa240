// The rectangle helpers: sizes around the pivot, corner placement, anchors from offsets and the edge setters.
#include <cmath>

#include <gtest/gtest.h>

#include "display/ui/RectTransformExtensions.h"
#include "platform/system/Exception.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

using RTE = RectTransformExtensions;

// Calls the helpers on a child rectangle and reads the offsets, anchors and local position back.
// Offsets are distances from the anchors, and SetUp puts both anchors at the parent's centre, so a
// child of width 200 centred there has x offsets of -100 and 100. Tests that need other anchors,
// pivots or sizes set them before the call, since the results depend on all three.
class RectTransformExtensionsTest : public DisplayUiFixture {
protected:
  // A 200 x 100 rectangle in a 400 x 300 parent, anchored at the parent's centre.
  void SetUp() override {
    DisplayUiFixture::SetUp();
    parent = Box("Parent", 0, 0, 400, 300);
    child = Box("Child", 0, 0, 200, 100, parent.get());
    rt = RT(child.get());
    rt->set_anchorMin(Vector2(0.5f, 0.5f));
    rt->set_anchorMax(Vector2(0.5f, 0.5f));
    rt->set_anchoredPosition(Vector2::zero);
  }
  Ref<SceneObject> parent, child;
  // Points into child, whose reference above keeps it alive for the test.
  RectTransform* rt = nullptr;
};

TEST_F(RectTransformExtensionsTest, SizesGrowAroundThePivot) {
  struct Case {
    Vector2 pivot;
    float left, right;  // the edges' positions in the parent after SetWidth(300)
  } cases[] = {
      {Vector2(0.5f, 0.5f), -150, 150},
      {Vector2(0, 0.5f), -100, 200},
      {Vector2(1, 0.5f), -200, 100},
  };
  for (const Case& c : cases) {
    rt->set_pivot(c.pivot);
    rt->set_sizeDelta(Vector2(200, 100));
    // A new pivot alone would shift the rectangle, so the position is chosen to put the left edge
    // back at -100. For pivot x 1 it is (1 - 0.5) x 200 = 100, and the edge lies at 100 - 200 =
    // -100.
    rt->set_anchoredPosition(Vector2((c.pivot.x - 0.5f) * 200, 0));
    ASSERT_FLOAT_EQ(rt->offsetMin().x, -100);
    // The extra 100 is divided by the pivot: the left edge moves out by 100 x pivot.x and the
    // right edge by the rest. Pivot 0 gives -100 and 200, pivot 1 gives -200 and 100.
    RTE::SetWidth(rt, 300);
    EXPECT_FLOAT_EQ(rt->offsetMin().x, c.left) << c.pivot.x;
    EXPECT_FLOAT_EQ(rt->offsetMax().x, c.right) << c.pivot.x;
    EXPECT_FLOAT_EQ(RTE::GetWidth(rt), 300);
    EXPECT_FLOAT_EQ(RTE::GetHeight(rt), 100);
  }
  rt->set_pivot(Vector2(0, 1));
  // Read after the pivot has changed, because that change moves the offsets by itself. All of the
  // growth, 160 - 100 = 60, then goes to the bottom edge.
  Vector2 min = rt->offsetMin(), max = rt->offsetMax();
  RTE::SetHeight(rt, 160);
  EXPECT_FLOAT_EQ(rt->offsetMax().y, max.y) << "the top edge stays with pivot y 1";
  EXPECT_FLOAT_EQ(rt->offsetMin().y, min.y - 60);
  Vector2 before = RTE::GetSize(rt);
  Vector2 offMin = rt->offsetMin(), offMax = rt->offsetMax();
  // Setting the size that the rectangle already has must move nothing, or repeated calls would
  // make it drift.
  RTE::SetSize(rt, before);
  EXPECT_EQ(rt->offsetMin(), offMin);
  EXPECT_EQ(rt->offsetMax(), offMax);
}

TEST_F(RectTransformExtensionsTest, CornersPlaceTheLocalPosition) {
  rt->set_sizeDelta(Vector2(100, 40));
  rt->set_pivot(Vector2(0.5f, 0.5f));
  rt->set_localPosition(Vector3(3, 4, 7));
  // The local position is where the pivot lies, so the corner is converted by the pivot's share of
  // the size: x is 0 + 0.5 x 100 = 50 and y is 0 - 0.5 x 40 = -20. The depth of 7 is kept by each
  // of the corner setters.
  RTE::SetTopLeftPosition(rt, Vector2(0, 0));
  EXPECT_EQ(rt->localPosition(), Vector3(50, -20, 7));
  RTE::SetBottomLeftPosition(rt, Vector2(10, 10));
  EXPECT_EQ(rt->localPosition(), Vector3(60, 30, 7));
  RTE::SetBottomRightPosition(rt, Vector2(10, 10));
  EXPECT_EQ(rt->localPosition(), Vector3(-40, 30, 7));
  rt->set_pivot(Vector2(0, 0));
  // With the pivot in the bottom left corner the full size is taken off: 100 - 100 and 40 - 40.
  RTE::SetRightTopPosition(rt, Vector2(100, 40));
  EXPECT_EQ(rt->localPosition(), Vector3(0, 0, 7));
  RTE::SetPivotAndAnchors(rt, Vector2(0.25f, 0.75f));
  EXPECT_EQ(rt->pivot(), Vector2(0.25f, 0.75f));
  EXPECT_EQ(rt->anchorMin(), Vector2(0.25f, 0.75f));
  EXPECT_EQ(rt->anchorMax(), Vector2(0.25f, 0.75f));
}

TEST_F(RectTransformExtensionsTest, AnchorToCornersKeepsPlaceAndStretches) {
  rt->set_anchorMin(Vector2(0, 0));
  rt->set_anchorMax(Vector2(0, 0));
  rt->set_pivot(Vector2(0, 0));
  rt->set_anchoredPosition(Vector2(100, 60));
  rt->set_sizeDelta(Vector2(200, 150));
  Rect before = InParent(child.get());
  RTE::AnchorToCorners(rt);
  // The anchors are the edges as fractions of the parent: 100 / 400 and 60 / 300 for the lower
  // corner, 300 / 400 and 210 / 300 for the upper one. With zero offsets the rectangle lies
  // exactly on them.
  EXPECT_EQ(rt->anchorMin(), Vector2(0.25f, 0.2f));
  EXPECT_EQ(rt->anchorMax(), Vector2(0.75f, 0.7f));
  EXPECT_EQ(rt->offsetMin(), Vector2::zero);
  EXPECT_EQ(rt->offsetMax(), Vector2::zero);
  UiTest::ExpectRect(InParent(child.get()), before);
  // Doubling the parent doubles the child: it starts at 0.25 x 800 = 200 and 0.2 x 600 = 120, and
  // takes half of each side.
  RT(parent.get())->set_sizeDelta(Vector2(800, 600));
  UiTest::ExpectRect(InParent(child.get()), Rect(200, 120, 400, 300), "stretches with the parent");
}

TEST_F(RectTransformExtensionsTest, AnchorToCornersLeavesRootsAndEmptyParentsAlone) {
  auto root = MakeRef<SceneObject>("Root");
  auto rootRect = root->AddComponent<RectTransform>();
  rootRect->set_sizeDelta(Vector2(50, 50));
  // Without a parent there is nothing to take fractions of, so the rectangle keeps its anchors and
  // size.
  RTE::AnchorToCorners(rootRect.get());
  EXPECT_EQ(rootRect->anchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rootRect->sizeDelta(), Vector2(50, 50));

  // A parent of zero width (or height) would give infinite anchors.
  for (Vector2 size : {Vector2(0, 300), Vector2(400, 0)}) {
    RT(parent.get())->set_sizeDelta(size);
    rt->set_anchorMin(Vector2(0.5f, 0.5f));
    rt->set_anchorMax(Vector2(0.5f, 0.5f));
    rt->set_sizeDelta(Vector2(200, 100));
    // One empty side is enough to leave both axes alone: with a parent of 0 x 300 the y anchors
    // could be worked out, but they stay at 0.5.
    RTE::AnchorToCorners(rt);
    EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->anchorMax(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(200, 100));
    EXPECT_TRUE(std::isfinite(rt->anchorMin().x) && std::isfinite(rt->anchorMin().y));
  }

  try {
    RTE::AnchorToCorners(nullptr);
    FAIL() << "a missing rectangle is refused";
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "transform");
  }
  // A null gives another exception type here than in AnchorToCorners, so a caller that handles
  // missing rectangles has to expect both.
  EXPECT_THROW(RTE::GetWidth(nullptr), System::NullReferenceException);
}

TEST_F(RectTransformExtensionsTest, EdgeSettersKeepTheOtherCoordinate) {
  rt->set_offsetMin(Vector2(-100, -50));
  rt->set_offsetMax(Vector2(100, 50));
  RTE::SetLeft(rt, 10);
  EXPECT_EQ(rt->offsetMin(), Vector2(10, -50));
  RTE::SetBottom(rt, 20);
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  // Distances count inwards from the anchors. Left and bottom go into offsetMin as given, while
  // top and right are stored negated in offsetMax.
  RTE::SetTop(rt, 30);
  EXPECT_EQ(rt->offsetMax(), Vector2(100, -30));
  RTE::SetRight(rt, 40);
  EXPECT_EQ(rt->offsetMax(), Vector2(-40, -30));
}

}  // namespace
}  // namespace DisplayUiTest
