// The widget tree and its geometry: children mirrored in containers, errors, change events, coordinate spaces
// through nested, scaled and rotated parents, the root's content scale, groups and tweens.
#include <gtest/gtest.h>

#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using System::Ref;
using UikitTest::UikitFixture;

class TreeGeometryTest : public UikitFixture {};

TEST_F(TreeGeometryTest, ChildrenAreMirroredInTheContainerInOrder) {
  auto parent = Make<CompositeWidget>(0, 0, 100, 100);
  auto a = Make<Widget>(0, 0, 1, 1), b = Make<Widget>(0, 0, 1, 1), c = Make<Widget>(0, 0, 1, 1);
  parent->AddChild(a.get());
  parent->AddChild(b.get());
  // Index 1 lies between the two children, so "ab" becomes "acb".
  parent->AddChildAt(c.get(), 1);
  // Reads the order from the display container rather than from the widget's own child list, so
  // each comparison below checks the mirror and not just the list. Whatever is neither a nor b is
  // written as "c".
  auto order = [&] {
    std::string s;
    for (int i = 0; i < parent->container()->numChildren(); ++i)
      s += parent->container()->GetChildAt(i) == a->displayObject() ? "a"
           : parent->container()->GetChildAt(i) == b->displayObject() ? "b" : "c";
    return s;
  };
  EXPECT_EQ(order(), "acb");
  // Taking a out and putting it back at index 2 shifts the others down, from "acb" to "cba"; the
  // swap that follows exchanges only the two ends.
  parent->SetChildIndex(a.get(), 2);
  EXPECT_EQ(order(), "cba");
  parent->SwapChildren(a.get(), c.get());
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(parent->GetChildIndex(c.get()), 2);
  parent->RemoveChild(b.get());
  EXPECT_EQ(order(), "ac");
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_FALSE(b->inContainer());
  // Moving into another parent takes the child out of the first.
  auto other = Make<CompositeWidget>(0, 0, 10, 10);
  // No RemoveChild comes first: AddChild itself must detach the child from its old parent.
  other->AddChild(a.get());
  EXPECT_EQ(parent->numChildren(), 1);
  EXPECT_EQ(a->parent(), other.get());
}

TEST_F(TreeGeometryTest, BadTreeOperationsRaiseTheirErrors) {
  auto parent = Make<CompositeWidget>(0, 0, 100, 100);
  auto child = Make<CompositeWidget>(0, 0, 10, 10);
  parent->AddChild(child.get());
  EXPECT_THROW(parent->AddChild(parent.get()), System::ArgumentException);
  EXPECT_THROW(child->AddChild(parent.get()), System::ArgumentException);  // an ancestor
  EXPECT_THROW(parent->AddChild(nullptr), System::ArgumentNullException);
  // With one child the places to insert at are 0 and 1, so both 5 and -1 are out of range. The
  // temporary widget lives until the end of the statement.
  EXPECT_THROW(parent->AddChildAt(Make<Widget>(0, 0, 1, 1).get(), 5), System::ArgumentOutOfRangeException);
  EXPECT_THROW(parent->AddChildAt(Make<Widget>(0, 0, 1, 1).get(), -1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(parent->GetChildAt(1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(parent->RemoveChildAt(3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(parent->GetControllerAt(0), System::ArgumentOutOfRangeException);
  // None of the refused calls above may have altered the child list.
  EXPECT_EQ(parent->numChildren(), 1);
  // Disposed widgets stay safe: disposing twice, reading, and disposing a parent with children.
  child->Dispose();
  // The second call must do nothing. The first has already taken the child out of its parent.
  child->Dispose();
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_TRUE(child->isDisposed());
  // Moving a disposed widget is tolerated, but adding it to a tree is refused.
  child->SetXY(5, 5);
  EXPECT_THROW(parent->AddChild(child.get()), System::ObjectDisposedException);
}

TEST_F(TreeGeometryTest, PositionAndSizeEventsFireOncePerChangeWithinLimits) {
  auto w = Make<Widget>(0, 0, 10, 10);
  int k = 0;
  w->GetListener(Widget::PositionChanged)->Add(&k, [&] { journal.push_back("pos"); });
  w->GetListener(Widget::SizeChanged)->Add(&k, [&] { journal.push_back("size"); });
  // Of the three position calls only this one changes anything, so the journal gets a single
  // "pos"; the repeated SetSize is silent in the same way.
  w->SetXY(3, 4);
  w->SetXY(3, 4);
  w->set_x(3);
  w->SetSize(20, 30);
  w->SetSize(20, 30);
  EXPECT_EQ(journal, (std::vector<std::string>{"pos", "size"}));
  w->minWidth = 5;
  w->maxWidth = 50;
  // The width is cut from 100 to the maximum of 50 and the negative height is raised to 0.
  w->SetSize(100, -3);
  EXPECT_FLOAT_EQ(w->width(), 50);
  EXPECT_FLOAT_EQ(w->height(), 0);
  w->SetSize(1, 1);
  EXPECT_FLOAT_EQ(w->width(), 5);
  // The display object has to receive the limited width of 5, not the requested 1.
  EXPECT_FLOAT_EQ(w->displayObject()->width(), 5);
}

TEST_F(TreeGeometryTest, ConversionsGoThroughNestedScaledAndRotatedParentsAndBack) {
  auto outer = Make<CompositeWidget>(100, 50, 400, 300);
  outer->SetScale(2, 2);
  auto inner = Make<CompositeWidget>(10, 20, 100, 100);
  // The pivot is not the anchor here, so (10, 20) remains the unrotated top-left corner and the
  // centre lies 50 further along each axis.
  inner->SetPivot(0.5f, 0.5f);
  inner->set_rotation(90);
  auto leaf = Make<Widget>(5, 0, 10, 10);
  outer->AddChild(inner.get());
  inner->AddChild(leaf.get());
  // Scale only: outer local (10, 20) is global 100 + 2*10, 50 + 2*20.
    EXPECT_VEC2(outer->LocalToGlobal(Vector2(10, 20)), 120, 90);
  // Inner's local (0, 0): centre (60, 70) in outer; the corner (-50, -50) from it turns by 90 degrees to (50, -50).
  EXPECT_VEC2(inner->TransformPoint(Vector2(0, 0), outer.get()), 110, 20);
  // The point (110, 20) from above, doubled and shifted by outer's position, comes to (320, 90).
  EXPECT_VEC2(inner->LocalToGlobal(Vector2(0, 0)), 100 + 2 * 110, 50 + 2 * 20);
  // A round trip through the rotation and both positions has to return the same local point.
  Vector2 g = leaf->LocalToGlobal(Vector2(3, 4));
  EXPECT_VEC2(leaf->GlobalToLocal(g), 3, 4);
  Rect r = leaf->LocalToGlobal(Rect(0, 0, 10, 10));
  EXPECT_NEAR(r.width, 20, 1e-3);  // a 10x10 square turned and doubled
  EXPECT_NEAR(r.height, 20, 1e-3);
  EXPECT_VEC2(leaf->TransformPoint(Vector2(0, 0), nullptr), 5, 0);  // the parent's space
  // A zero scale cannot be undone: the inverse gives the origin instead of infinities.
  outer->SetScale(0, 0);
  Vector2 z = leaf->GlobalToLocal(Vector2(10, 10));
  EXPECT_TRUE(std::isfinite(z.x) && std::isfinite(z.y));
}

TEST_F(TreeGeometryTest, PivotAsAnchorPlacesThePivotAtThePosition) {
  auto w = Make<Widget>(0, 0, 100, 40);
  // The third argument makes the pivot the anchor, so x and y name the point (50, 20) inside the
  // widget. At x = 200 the left edge is therefore 200 - 50 = 150.
  w->SetPivot(0.5f, 0.5f, true);
  w->SetXY(200, 100);
  EXPECT_VEC2(w->LocalToGlobal(Vector2(50, 20)), 200, 100);
  EXPECT_FLOAT_EQ(w->xMin(), 150);
  w->SetXY(0, 0, true);  // the top-left corner
  EXPECT_FLOAT_EQ(w->x(), 50);
  // Without the anchor, a resize grows about the pivot.
  auto v = Make<Widget>(100, 100, 100, 100);
  v->SetPivot(0.5f, 0.5f);
  // The pivot starts at (150, 150). Growing by 100 with half of it on each side moves x from 100
  // to 50 and leaves that point where it was.
  v->SetSize(200, 200);
  EXPECT_FLOAT_EQ(v->x(), 50);
  EXPECT_VEC2(v->LocalToGlobal(Vector2(100, 100)), 150, 150);
}

TEST_F(TreeGeometryTest, RootCoordinatesAreGlobalOnesOverTheContentScale) {
  WidgetRoot* root = WidgetRoot::inst();
  EXPECT_EQ(WidgetRoot::inst(), root);
  EXPECT_FLOAT_EQ(root->width(), 1000);
  EXPECT_TRUE(root->onStage());
  // Width and height give the same ratio, 1000 / 500 and 600 / 300, so the way of matching makes
  // no difference. The root then measures 1000 / 2 = 500 units.
  root->SetContentScaleFactor(500, 300);  // the screen is 1000x600: a factor of 2
  EXPECT_FLOAT_EQ(WidgetRoot::contentScaleFactor(), 2);
  EXPECT_EQ(WidgetRoot::contentScaleLevel(), 1);
  EXPECT_FLOAT_EQ(root->width(), 500);
  auto w = Make<Widget>(10, 20, 50, 50);
  root->AddChild(w.get());
  // A root position of (10, 20) is doubled on the way to global coordinates, and LocalToRoot
  // divides it back.
  EXPECT_VEC2(w->LocalToGlobal(Vector2(0, 0)), 20, 40);
  EXPECT_VEC2(w->LocalToRoot(Vector2(0, 0)), 10, 20);
  EXPECT_VEC2(w->RootToLocal(Vector2(10, 20)), 0, 0);
  // Matching by height gives 600 / 640 = 0.9375; the width would have given 1000 / 1136, about
  // 0.88, so the two cannot be confused.
  root->SetContentScaleFactor(1136, 640, ScreenMatchMode::MatchHeight);
  EXPECT_NEAR(WidgetRoot::contentScaleFactor(), 600.0f / 640.0f, 1e-5);
  root->SetContentScaleFactor(1.5f);
  EXPECT_FLOAT_EQ(WidgetRoot::contentScaleFactor(), 1.5f);
  // A screen resize reaches the stage and the root on the next frame.
  HalvaneEngine::Screen::SetSize(1200, 600);
  // The fixed factor of 1.5 outlasts the resize, so the root becomes 1200 / 1.5 = 800 wide while
  // the stage takes the full 1200.
  Frames(1);
  EXPECT_FLOAT_EQ(Stage::inst()->width(), 1200);
  EXPECT_FLOAT_EQ(root->width(), 800);
}

TEST_F(TreeGeometryTest, StageEventsFollowTheRoot) {
  auto panel = Make<CompositeWidget>(0, 0, 10, 10);
  auto leaf = Make<Widget>(0, 0, 1, 1);
  panel->AddChild(leaf.get());
  int k = 0;
  // The listeners sit on the leaf although only its parent is added and removed, so the events
  // have to travel down the tree.
  leaf->GetListener(Widget::AddedToStage)->Add(&k, [&] { journal.push_back("added"); });
  leaf->GetListener(Widget::RemovedFromStage)->Add(&k, [&] { journal.push_back("removed"); });
  WidgetRoot::inst()->AddChild(panel.get());
  EXPECT_TRUE(leaf->onStage());
  panel->RemoveFromParent();
  EXPECT_EQ(journal, (std::vector<std::string>{"added", "removed"}));
}

TEST_F(TreeGeometryTest, GroupsLayOutTheirMembersInRowsAndColumns) {
  auto parent = Make<CompositeWidget>(0, 0, 500, 500);
  auto group = Make<GroupWidget>(10, 10, 0, 0);
  parent->AddChild(group.get());
  group->set_columnGap(5);
  group->set_layout(GroupLayoutType::Horizontal);
  std::vector<Ref<Widget>> members;
  // The members differ in size and all start at x = 0, so any offset between them comes from the
  // layout.
  for (float w : {30.0f, 50.0f, 20.0f}) {
    members.push_back(Make<Widget>(0, 10, w, w));
    parent->AddChild(members.back().get());
    members.back()->set_group(group.get());
  }
  // Each member starts where the last one ends plus the gap of 5: 10, then 10 + 30 + 5 = 45, then
  // 45 + 50 + 5 = 100. The group spans 100 of members and two gaps, and is as high as its tallest
  // member.
  EXPECT_FLOAT_EQ(members[0]->x(), 10);
  EXPECT_FLOAT_EQ(members[1]->x(), 45);
  EXPECT_FLOAT_EQ(members[2]->x(), 100);
  EXPECT_FLOAT_EQ(group->width(), 110);
  EXPECT_FLOAT_EQ(group->height(), 50);
  members[1]->SetSize(10, 10);  // a member's change lays the row out again
  EXPECT_FLOAT_EQ(members[2]->x(), 60);
  group->set_lineGap(2);
  // In a column the line gap of 2 counts instead: 10 + 30 + 2 = 42, then 42 + 10 + 2 = 54, using
  // the second member's reduced height.
  group->set_layout(GroupLayoutType::Vertical);
  EXPECT_FLOAT_EQ(members[1]->y(), 42);
  EXPECT_FLOAT_EQ(members[2]->y(), 54);
  // Moving the group carries its members; leaving the group frees a member.
  group->SetXY(110, 10);
  EXPECT_FLOAT_EQ(members[0]->x(), 110);
  // With the first member gone the second moves up to the group's top edge at y = 10.
  members[0]->set_group(nullptr);
  EXPECT_FLOAT_EQ(members[1]->y(), 10);
}

TEST_F(TreeGeometryTest, TweensAreLinearOnTheFrameClockAndEndWithTheirWidget) {
  auto w = Make<Widget>(0, 0, 10, 10);
  Ref<WidgetTweener> t = w->TweenMoveX(30, 1);
  int completed = 0;
  t->OnComplete([&](WidgetTweener*) { ++completed; });
  // Half of the one-second tween, so x is half of 30.
  Frames(15);
  EXPECT_NEAR(w->x(), 15, 1e-3);
  EXPECT_TRUE(WidgetTween::IsTweening(w.get()));
  // 35 frames run past the end at 30; x must stop exactly on its target and the callback come
  // once.
  Frames(20);
  EXPECT_FLOAT_EQ(w->x(), 30);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(WidgetTween::IsTweening(w.get()));
  Ref<WidgetTweener> fade = w->TweenFade(0, 0.5f);
  // Three frames are 0.1 s into a 0.5 s fade, so the tween is still under way when its widget is
  // disposed and has to be killed with it.
  Frames(3);
  w->Dispose();
  EXPECT_TRUE(fade->killed());
  Frames(30);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
  auto v = Make<Widget>(0, 0, 10, 10);
  // Killing with true applies the end value at once: the size is already there without a frame
  // having passed.
  v->TweenResize(Vector2(20, 40), 0)->Kill(true);
  EXPECT_VEC2(v->size(), 20, 40);
}

TEST_F(TreeGeometryTest, TheResetRestoresTheStatics) {
  WidgetRoot* root = WidgetRoot::inst();
  root->SetContentScaleFactor(2.0f);
  // Together with the content scale and the new tween, this puts static state out of its default
  // so that the reset has something to restore.
  WidgetConfig::defaultScrollStep = 99;
  Make<Widget>(0, 0, 1, 1)->TweenMoveX(1, 1);
  ResetToolkitForTests();
  EXPECT_EQ(WidgetRoot::instOrNull(), nullptr);
  EXPECT_FLOAT_EQ(WidgetRoot::contentScaleFactor(), 1);
  EXPECT_FLOAT_EQ(WidgetConfig::defaultScrollStep, 25);
  EXPECT_EQ(WidgetTween::activeCount(), 0u);
  // Ids are numbered from a static counter. Widgets were made before the reset, so getting "_n0"
  // again shows that the count restarted.
  EXPECT_EQ(Make<Widget>(0, 0, 1, 1)->id(), "_n0");
}

}  // namespace
