// Controllers, relations, windows and popups of the toolkit core.
#include <gtest/gtest.h>

#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using HalvaneEngine::Vector2;
using System::Ref;
using UikitTest::UikitFixture;

// Builds small widget trees under the fixture and checks how a change in one object reaches the
// others. A controller tells its owner's children about a new page and then its listeners; a
// relation moves or stretches a widget when its target moves or changes size. The root keeps the
// stack of windows, the modal layer, the popups, the focus, the tooltip and the last sound, so
// those tests go through WidgetRoot::inst(). Callbacks write into the shared journal, whose order
// is part of what is checked.
class ControllersRelationsWindowsTest : public UikitFixture {};

// A widget that notes the controller changes it is told about.
class Follower : public Widget {
public:
  explicit Follower(std::vector<std::string>& j) : j_(j) {}
  void HandleControllerChanged(Controller* c) override { j_.push_back("follow:" + std::to_string(c->selectedIndex())); }
  std::vector<std::string>& j_;
};

TEST_F(ControllersRelationsWindowsTest, SelectedIndexFiresOncePerChangeAndSetSelectedIndexIsQuiet) {
  auto owner = Make<CompositeWidget>(0, 0, 10, 10);
  Ref<Widget> follower(new Follower(journal));
  owner->AddChild(follower.get());
  Ref<Controller> c(new Controller());
  EXPECT_EQ(c->selectedIndex(), -1);
  c->AddPage("a");
  c->AddPage("b");
  // The insert puts c in the middle, so the order is a, c, b and index 2 is b.
  c->AddPageAt("c", 1);
  // Adding the first page moved the selection from -1 to 0; the later pages left it there.
  EXPECT_EQ(c->selectedIndex(), 0);
  owner->AddController(c.get());
  // Drops whatever attaching the controller may have noted, so only the changes below are counted.
  journal.clear();
  int k = 0;
  c->onChanged()->Add(&k, [&] { journal.push_back("changed"); });
  c->set_selectedIndex(2);
  // Choosing the page already selected is silent. The journal shows one round, with the child told
  // before the listener.
  c->set_selectedIndex(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"follow:2", "changed"}));
  EXPECT_EQ(c->previsousIndex(), 0);
  EXPECT_EQ(c->selectedPage(), "b");
  EXPECT_EQ(c->previousPage(), "a");
  journal.clear();
  // This way still informs the children but skips the changed listeners.
  c->SetSelectedIndex(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"follow:1"}));
  EXPECT_EQ(c->GetPageName(1), "c");
  EXPECT_EQ(c->GetPageIdByName("b"), c->GetPageId(2));
  EXPECT_NE(c->GetPageId(0), c->GetPageId(1));
  // An unknown name is an ordinary result, while an index outside the pages throws.
  EXPECT_EQ(c->GetPageIdByName("zz"), std::nullopt);
  EXPECT_THROW(c->GetPageName(3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(c->set_selectedIndex(5), System::ArgumentOutOfRangeException);
  EXPECT_THROW(c->AddPageAt("x", 9), System::ArgumentOutOfRangeException);
  // Removing the selected last page moves the selection; clearing selects nothing.
  c->set_selectedIndex(2);
  c->RemovePageAt(2);
  EXPECT_EQ(c->selectedIndex(), 1);
  c->ClearPages();
  EXPECT_EQ(c->selectedIndex(), -1);
  EXPECT_EQ(c->pageCount(), 0);
  // The controller was given no name, so the empty name finds it, even after its pages are
  // cleared.
  EXPECT_EQ(owner->GetController(""), c.get());
}

TEST_F(ControllersRelationsWindowsTest, RelationsToTheParentFollowItsSize) {
  struct Case {
    RelationType type;
    bool percent;
    float x, y, w, h;  // the child after the parent goes from 200x100 to 300x200
  };
  // The parent grows by 100 each way. Right_Right shifts x by the full 100 to 120, Center_Center
  // by half to 70, and Width adds 100 to 40. With percent the child scales by the parent's ratio
  // instead: x goes from 20 to 20 * 300 / 200 = 30, and Size gives 60 by 40.
  const Case cases[] = {
      {RelationType::Left_Left, false, 20, 10, 40, 20},      {RelationType::Right_Right, false, 120, 10, 40, 20},
      {RelationType::Center_Center, false, 70, 10, 40, 20},  {RelationType::Bottom_Bottom, false, 20, 110, 40, 20},
      {RelationType::Middle_Middle, false, 20, 60, 40, 20},  {RelationType::Width, false, 20, 10, 140, 20},
      {RelationType::Size, false, 20, 10, 140, 120},         {RelationType::RightExt_Right, false, 20, 10, 140, 20},
      {RelationType::BottomExt_Bottom, false, 20, 10, 40, 120}, {RelationType::Left_Left, true, 30, 10, 40, 20},
      {RelationType::Size, true, 20, 10, 60, 40},            {RelationType::Top_Top, true, 20, 20, 40, 20},
  };
  for (const Case& c : cases) {
    auto parent = Make<CompositeWidget>(0, 0, 200, 100);
    auto child = Make<Widget>(20, 10, 40, 20);
    parent->AddChild(child.get());
    // The relation has to be in place before the parent is resized, as it acts on the change in
    // size.
    child->AddRelation(parent.get(), c.type, c.percent);
    parent->SetSize(300, 200);
    std::string what = std::to_string(static_cast<int>(c.type)) + (c.percent ? "%" : "");
    EXPECT_FLOAT_EQ(child->x(), c.x) << what;
    EXPECT_FLOAT_EQ(child->y(), c.y) << what;
    EXPECT_FLOAT_EQ(child->width(), c.w) << what;
    EXPECT_FLOAT_EQ(child->height(), c.h) << what;
  }
}

TEST_F(ControllersRelationsWindowsTest, RelationsToASiblingFollowItsMovesAndEndWithIt) {
  auto parent = Make<CompositeWidget>(0, 0, 500, 500);
  auto anchor = Make<Widget>(100, 100, 50, 50);
  auto tag = Make<Widget>(150, 100, 20, 20);
  parent->AddChild(anchor.get());
  parent->AddChild(tag.get());
  tag->AddRelation(anchor.get(), RelationType::Left_Right);
  tag->AddRelation(anchor.get(), RelationType::Top_Top);
  // The anchor moves by 100 and 50, and the tag follows with one relation for each axis.
  anchor->SetXY(200, 150);
  EXPECT_VEC2(tag->xy(), 250, 150);
  anchor->SetSize(80, 50);  // its right edge moves by 30
  EXPECT_VEC2(tag->xy(), 280, 150);
  // A resize of the owner keeps an edge tied at its right where it was.
  auto right = Make<Widget>(400, 0, 50, 10);
  parent->AddChild(right.get());
  right->AddRelation(parent.get(), RelationType::Right_Right);
  // The right edge was at 450. With the width now 100, x has to fall to 350 to keep it there.
  right->SetSize(100, 10);
  EXPECT_FLOAT_EQ(right->x(), 350);
  EXPECT_TRUE(tag->relations()->Contains(anchor.get()));
  tag->RemoveRelation(anchor.get(), RelationType::Top_Top);
  // Only the vertical tie was removed. The anchor keeps its x here, so the tag stays where it was
  // on both axes.
  anchor->SetXY(200, 0);
  EXPECT_VEC2(tag->xy(), 280, 150);
  // Disposing the target also removes the relations that point at it, so the tag keeps no tie to a
  // dead widget.
  anchor->Dispose();
  EXPECT_FALSE(tag->relations()->Contains(anchor.get()));
  EXPECT_TRUE(tag->relations()->isEmpty());
  EXPECT_THROW(tag->AddRelation(nullptr, RelationType::Size), System::ArgumentNullException);
  EXPECT_THROW(tag->AddRelation(tag.get(), RelationType::Size), System::ArgumentException);
}

class NotingWindow : public Window {
public:
  explicit NotingWindow(std::vector<std::string>& j) : j_(j) {}
  std::vector<std::string>& j_;

protected:
  void OnInit() override { j_.push_back("init"); }
  void OnShown() override { j_.push_back("shown"); }
  void OnHide() override { j_.push_back("hidden"); }
};

TEST_F(ControllersRelationsWindowsTest, WindowsStackWithTheModalLayerBehindTheTopModalWindow) {
  WidgetRoot* root = WidgetRoot::inst();
  EXPECT_EQ(root->GetTopWindow(), nullptr);
  Ref<Window> a(new NotingWindow(journal)), b(new NotingWindow(journal));
  a->SetSize(200, 100);
  a->Show();
  a->Hide();
  // The second Show skips OnInit, which runs once for the life of the window, while OnShown runs
  // at each showing.
  a->Show();
  EXPECT_EQ(journal, (std::vector<std::string>{"init", "shown", "hidden", "shown"}));
  b->modal = true;
  root->ShowWindow(b.get());
  EXPECT_TRUE(root->hasModalWindow());
  // The modal layer sits directly below the modal window and so covers the windows beneath it.
  EXPECT_EQ(root->GetChildIndex(root->modalLayer()) + 1, root->GetChildIndex(b.get()));
  EXPECT_EQ(root->GetTopWindow(), b.get());
  EXPECT_TRUE(b->isTop());
  // A window brought to the front stays below the modal layer.
  root->BringToFront(a.get());
  EXPECT_EQ(root->GetTopWindow(), b.get());
  root->HideWindowImmediately(b.get());
  EXPECT_FALSE(root->hasModalWindow());
  EXPECT_EQ(root->GetTopWindow(), a.get());
  // The root is 1000 by 600 and the window 200 by 100, which gives (1000 - 200) / 2 = 400 and (600
  // - 100) / 2 = 250. Passing true keeps it centred later, so a screen of 1200 moves x to 500
  // after the next frame.
  a->CenterOn(root, true);
  EXPECT_VEC2(a->xy(), 400, 250);
  HalvaneEngine::Screen::SetSize(1200, 600);
  Frames(1);
  EXPECT_VEC2(a->xy(), 500, 250);
  root->CloseAllWindows();
  EXPECT_EQ(root->GetTopWindow(), nullptr);
  EXPECT_FALSE(a->isShowing());
}

TEST_F(ControllersRelationsWindowsTest, AModalWaitClosesOnlyForItsCommand) {
  Ref<Window> w(new Window());
  w->ShowModalWait(7);
  // A command that does not match returns false and leaves the wait open. Closing without a
  // command, as further down, ends the wait whatever it was opened with.
  EXPECT_FALSE(w->CloseModalWait(3));
  EXPECT_TRUE(w->modalWaiting());
  EXPECT_TRUE(w->CloseModalWait(7));
  EXPECT_FALSE(w->modalWaiting());
  w->ShowModalWait(7);
  EXPECT_TRUE(w->CloseModalWait());
  WidgetRoot::inst()->ShowModalWait();
  EXPECT_TRUE(WidgetRoot::inst()->modalWaiting());
  WidgetRoot::inst()->CloseModalWait();
  EXPECT_FALSE(WidgetRoot::inst()->modalWaiting());
}

TEST_F(ControllersRelationsWindowsTest, PopupsOpenBelowOrAboveTheTargetInsideTheRoot) {
  WidgetRoot* root = WidgetRoot::inst();  // 1000 x 600
  auto target = Make<Widget>(100, 100, 80, 30);
  root->AddChild(target.get());
  auto popup = Make<Widget>(0, 0, 200, 150);
  struct Case {
    float tx, ty;
    PopupDirection dir;
    float x, y;
  };
  // The target is 80 by 30 and the popup 200 by 150. Below means y + 30; above means y - 150 - 1,
  // so 300 gives 149. At 100 that would be negative, so y becomes 0 and x moves by half the
  // target's width to 140. At x 900 the popup would end at 1100, so it goes to 900 + 80 - 200 =
  // 780. Down is kept even where the popup runs past the bottom.
  const Case cases[] = {
      {100, 100, PopupDirection::Auto, 100, 130},  // below
      {100, 300, PopupDirection::Up, 100, 149},
      {100, 100, PopupDirection::Up, 140, 0},  // no room above either: at the top, shifted off the target
      {100, 500, PopupDirection::Auto, 100, 349},  // no room below: above
      {100, 500, PopupDirection::Down, 100, 530},
      {900, 100, PopupDirection::Auto, 780, 130},  // kept inside on the right: aligned to the target's right edge
  };
  for (const Case& c : cases) {
    target->SetXY(c.tx, c.ty);
    EXPECT_VEC2(root->GetPoupPosition(popup.get(), target.get(), c.dir), c.x, c.y);
  }
  target->SetXY(100, 100);
  root->ShowPopup(popup.get(), target.get());
  EXPECT_TRUE(root->hasAnyPopup());
  EXPECT_EQ(popup->parent(), root);
  EXPECT_VEC2(popup->xy(), 100, 130);
  // Toggling hides a popup that is open and, as the next toggle shows, opens one that is not.
  root->TogglePopup(popup.get());
  EXPECT_FALSE(root->hasAnyPopup());
  EXPECT_EQ(popup->parent(), nullptr);
  root->TogglePopup(popup.get(), target.get(), PopupDirection::Down);
  auto second = Make<Widget>(0, 0, 10, 10);
  root->ShowPopup(second.get());
  // Without an argument this closes every open popup, not just the latest.
  root->HidePopup();
  EXPECT_FALSE(root->hasAnyPopup());
  EXPECT_EQ(second->parent(), nullptr);
}

TEST_F(ControllersRelationsWindowsTest, FocusTooltipsAndSoundsKeepTheirState) {
  WidgetRoot* root = WidgetRoot::inst();
  auto a = Make<Widget>(0, 0, 10, 10), b = Make<Widget>(0, 0, 10, 10);
  int k = 0;
  a->GetListener(Widget::FocusOut)->Add(&k, [&] { journal.push_back("a-out"); });
  b->GetListener(Widget::FocusIn)->Add(&k, [&] { journal.push_back("b-in"); });
  a->RequestFocus();
  // Focus moves in order: the old widget hears of its loss before the new one hears of its gain.
  b->RequestFocus();
  EXPECT_TRUE(b->focused());
  EXPECT_FALSE(a->focused());
  EXPECT_EQ(journal, (std::vector<std::string>{"a-out", "b-in"}));
  b->Dispose();
  EXPECT_EQ(root->focus(), nullptr);
  // Close to the right edge of a root 1000 wide, so the tooltip has to be pushed back to fit
  // inside.
  Stage::inst()->touchPosition = Vector2(990, 100);
  root->ShowTooltips("hello", 0.5f);
  EXPECT_EQ(root->tooltipWin(), nullptr);
  // The tooltip waits for its 0.5 s delay, which is why there is none right after the call.
  Frames(16);
  ASSERT_NE(root->tooltipWin(), nullptr);
  EXPECT_LE(root->tooltipWin()->x() + root->tooltipWin()->width(), root->width());
  root->HideTooltips();
  EXPECT_EQ(root->tooltipWin(), nullptr);
  Ref<WidgetAudioClip> clip(new WidgetAudioClip());
  root->soundVolume = 0.5f;
  root->PlayOneShotSound(clip.get(), 0.5f);
  EXPECT_EQ(root->lastSound(), clip.get());
  // The root's volume and the scale of the call multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(root->lastSoundVolume(), 0.25f);
  root->DisableSound();
  Ref<WidgetAudioClip> other(new WidgetAudioClip());
  // With sound disabled the call is dropped before it is recorded, so the last sound is still the
  // first clip.
  root->PlayOneShotSound(other.get());
  EXPECT_EQ(root->lastSound(), clip.get());
}

}  // namespace
