// The recycling list: sizing, content size, one-line moves and full relayouts, empty lists, inserts, selection,
// clicks and the fade queue, driven by the frame clock and injected input.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/ui/SuperList.h"
#include "platform/engine/Input.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

using superList::SuperList;
using superList::SuperListCell;

// Counts its fills; answers `wantsFade` as its wish to fade in.
class TestCell : public SuperListCell {
  DRUNE_CLASS("DisplayUiTest", TestCell, superList::SuperListCell);

public:
  TestCell() = default;
  // The base call stores the item that `item()` later returns. The count goes up on each call, so
  // a test can tell a cell that was filled again from one that was merely kept.
  bool SetData(const System::Any& item) override {
    SuperListCell::SetData(item);
    ++fills;
    return wantsFade;
  }
  int fills = 0;
  // Static because the list makes its cells itself from the template: a test sets the wish before
  // any cell exists, and every cell then answers alike.
  static inline bool wantsFade = false;
};

// `W` x `H` is the list and `w` x `h` one cell; `gv` and `gh` are the vertical and horizontal
// gaps. The tests fill it by position, so the order of the fields matters.
struct Layout {
  bool vertical;
  float W, H, w, h, gv, gh;
};

class SuperListTest : public DisplayUiFixture {
protected:
  // The wish is static and would outlive the test, leaving later lists with cells that start at
  // alpha 0 when they fade in.
  void TearDown() override {
    TestCell::wantsFade = false;
    DisplayUiFixture::TearDown();
  }
  // A list of W x H at the screen's lower left, with cells of w x h; `setup` runs before the list wakes up.
  Ref<SuperList> MakeList(const Layout& l, const std::function<void(SuperList&)>& setup = nullptr) {
    cellTemplate = MakeRef<SceneObject>("Cell");
    cellTemplate->AddComponent<RectTransform>()->set_sizeDelta(Vector2(l.w, l.h));
    cellTemplate->AddComponent<UI::Image>();
    cellTemplate->AddComponent<TestCell>();
    listObject = Box("List", 0, 0, l.W, l.H);
    // Inactive while it is put together: the direction, gaps, template and whatever `setup`
    // changes must be in place when `SetActive(true)` wakes the list and it works out its sizes.
    listObject->SetActive(false);
    auto list = listObject->AddComponent<SuperList>();
    list->isVertical = l.vertical;
    list->verticalGap = l.gv;
    list->horizontalGap = l.gh;
    list->go = cellTemplate;
    if (setup) setup(*list);
    listObject->SetActive(true);
    Ticks(1);
    return list;
  }
  static std::vector<int> Items(int n) {
    std::vector<int> items;
    for (int i = 0; i < n; ++i) items.push_back(i);
    return items;
  }
  // Keeps the order of `shownCells()`, so comparisons with it check the order of the cells as well
  // as which items they show.
  static std::vector<int> Shown(const SuperList& list) {
    std::vector<int> out;
    for (const auto& c : list.shownCells()) out.push_back(c->index);
    return out;
  }
  // The cast holds because every cell is made from `cellTemplate`, which carries a `TestCell`.
  static TestCell* Cell(const Ref<SuperListCell>& c) { return static_cast<TestCell*>(c.get()); }
  static Vector2 Pos(const Ref<SuperListCell>& c) { return RT(c->sceneObject())->anchoredPosition(); }
  // Scrolls through the scroll rect; the list hears of it in the frame's late update.
  void ScrollTo(SuperList& list, float normalized) {
    // A vertical position runs from 1 at the top to 0 at the bottom, so scrolling down by k lines
    // of `kColumn` means 1 - k/7.
    if (list.isVertical) {
      list.scrollRect()->set_verticalNormalizedPosition(normalized);
    } else {
      list.scrollRect()->set_horizontalNormalizedPosition(normalized);
    }
    Ticks(1);
  }

  Ref<SceneObject> cellTemplate, listObject;
};

// A vertical list of one column, 100 x 300, cells 100 x 100 without gaps: 5 rows of cells; 10 items leave
// 700 units to scroll, a line per 1/7.
constexpr Layout kColumn{true, 100, 300, 100, 100, 0, 0};

TEST_F(SuperListTest, SizingByTheTemplateAndTheGaps) {
  struct Case {
    const char* what;
    Layout layout;
    int rows, cols, minShow;
    float scale, cellW, cellH;
  } cases[] = {
      {"r = 50 >= gap gives two spare rows", {true, 300, 600, 100, 100, 10, 0}, 7, 3, 18, 1, 100, 100},
      {"r = 5 < gap gives one", {true, 300, 445, 100, 100, 10, 0}, 5, 3, 12, 1, 100, 100},
      {"columns count the gaps", {true, 330, 600, 100, 100, 10, 15}, 7, 3, 18, 1, 100, 100},
      {"a wide template scales to one column", {true, 100, 300, 200, 50, 0, 0}, 14, 1, 13, 0.5f, 100, 25},
      {"horizontal", {false, 600, 300, 100, 100, 0, 10}, 3, 7, 18, 1, 100, 100},
      {"a tall template scales to one row", {false, 300, 100, 50, 200, 0, 0}, 1, 14, 13, 0.5f, 25, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = MakeList(c.layout);
    // Along the scroll direction whole lines are counted, then spares added: 600 holds five rows
    // of 110 with 50 left over, and two more make 7; 445 holds four with 5 left over, and one more
    // makes 5.
    EXPECT_EQ(list->rows(), c.rows);
    EXPECT_EQ(list->cols(), c.cols);
    // One line fewer than all the cells: 7 rows of 3 give (7 - 1) x 3 = 18, and 14 rows of 1 give
    // 13.
    EXPECT_EQ(list->minimumShown(), c.minShow);
    // The template shrinks when it is larger than the list across the scroll direction: 200 wide
    // in a list of 100 gives 0.5, and its height of 50 becomes 25.
    EXPECT_FLOAT_EQ(list->scale(), c.scale);
    EXPECT_FLOAT_EQ(list->cellSizeX(), c.cellW);
    EXPECT_FLOAT_EQ(list->cellSizeY(), c.cellH);
    // The whole pool exists before any data is set, and all of it is hidden.
    ASSERT_EQ(list->hiddenCells().size(), static_cast<size_t>(c.rows * c.cols));
    for (const auto& cell : list->hiddenCells()) {
      // Hiding goes through the canvas group: alpha 0 keeps the cell from showing and the raycast
      // switch keeps it from catching clicks.
      EXPECT_EQ(cell->canvasGroup->alpha(), 0);
      EXPECT_FALSE(cell->canvasGroup->blocksRaycasts());
      EXPECT_FLOAT_EQ(cell->transform()->localScale().x, c.scale);
      EXPECT_EQ(cell->transform()->parent(), list->containerObject()->transform());
    }
    // Each case puts its list at the same place, so the finished one is switched off before the
    // next is made.
    listObject->SetActive(false);
  }
}

TEST_F(SuperListTest, ContentSizeAndPlacesFollowTheItems) {
  // 3 columns of 105 with their gap, 7 rows of 110.
  auto list = MakeList({true, 310, 600, 100, 100, 10, 5});
  // Three cells and the two gaps between them take 3 x 100 + 2 x 5 = 310, exactly the width; no
  // gap is needed after the last column.
  ASSERT_EQ(list->cols(), 3);
  list->SetData(Items(7));
  // Three rows need 100 + 2 x 110 = 320, so the height of the list, 600, is the lower bound of the
  // content's height.
  EXPECT_FLOAT_EQ(list->contentHeight(), 600) << "3 rows are less than the list";
  list->SetData(Items(30));
  // 30 items in 3 columns make 10 rows, with a gap between rows but none after the last.
  EXPECT_FLOAT_EQ(list->contentHeight(), 100 + 9 * 110);
  EXPECT_FLOAT_EQ(RT(list->containerObject())->rect().height, 1090);
  EXPECT_EQ(Shown(*list), Items(21)) << "every cell, the spare row included";
  for (const auto& cell : list->shownCells()) {
    int i = cell->index;
    // Places come from the index alone: item 7 is in column 1 of row 2, at (105, -220). y goes
    // down from the content's top, hence the minus.
    EXPECT_EQ(Pos(cell), Vector2(static_cast<float>(i % 3) * 105, -static_cast<float>(i / 3) * 110)) << i;
    EXPECT_EQ(cell->canvasGroup->alpha(), 1);
    EXPECT_TRUE(cell->canvasGroup->blocksRaycasts());
    EXPECT_EQ(cell->item(), System::Any(i));
  }

  auto h = MakeList({false, 600, 320, 100, 100, 10, 5});
  ASSERT_EQ(h->rows(), 3);
  h->SetData(Items(20));
  // 20 items in columns of 3 need 7 columns, the last one holding two items: 100 + 6 x 105 = 730.
  EXPECT_FLOAT_EQ(h->contentWidth(), 100 + 6 * 105);
  ASSERT_GE(h->shownCells().size(), 5u);
  const auto& fifth = h->shownCells()[4];
  // Index 4 is column 4 / 3 = 1 and row 4 % 3 = 1, one step of 105 across and one of 110 down.
  EXPECT_EQ(Pos(fifth), Vector2(105, -110)) << "horizontal lists fill column by column";
}

TEST_F(SuperListTest, EmptyListsAndEmptyCells) {
  auto list = MakeList(kColumn);
  list->SetData(std::vector<int>{});
  // Without items the content is still as tall as the list, and all five cells wait in the hidden
  // pool.
  EXPECT_FLOAT_EQ(list->contentHeight(), 300);
  EXPECT_TRUE(list->shownCells().empty());
  EXPECT_EQ(list->hiddenCells().size(), 5u);

  auto padded = MakeList(kColumn, [](SuperList& l) { l.showEmptyCell = true; });
  padded->SetData(Items(2));
  // Padding goes up to `minimumShown()`, here (5 - 1) x 1 = 4, so indexes 2 and 3 are shown
  // without an item behind them.
  EXPECT_EQ(Shown(*padded), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(padded->shownCells()[2]->item().IsNull());
  EXPECT_EQ(Pos(padded->shownCells()[3]), Vector2(0, -300));
  // Clearing drops the data but not the padding: the same four indexes stay, now all empty.
  padded->Clear();
  EXPECT_EQ(Shown(*padded), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(padded->GetData().empty());

  // Clicking an empty cell does nothing.
  int clicks = 0;
  padded->CellClickIndexHandle = [&](int32_t) { ++clicks; };
  // Screen y counts from the bottom, so 250 in a list 300 high hits the top row, which `Clear` has
  // just emptied.
  ClickAt(50, 250);
  EXPECT_EQ(clicks, 0);
}

TEST_F(SuperListTest, OneLineMovesNearTheEnds) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  EXPECT_EQ(Shown(*list), (std::vector<int>{0, 1, 2, 3, 4}));
  // Steps of one line each, so every scroll takes the path that moves a single line. The extra
  // 0.001 is 0.7 units past the line's edge; without it rounding could leave the position just
  // short and the first index one too low.
  for (int first = 1; first <= 5; ++first) ScrollTo(*list, 1.0f - static_cast<float>(first) / 7.0f - 0.001f);
  EXPECT_EQ(list->firstShownIndex(), 5);
  EXPECT_EQ(Shown(*list), (std::vector<int>{5, 6, 7, 8, 9}));

  // Forward past the last item: the cell that would show item 10, then 11, is hidden.
  ScrollTo(*list, 1.0f - 6.0f / 7.0f - 0.001f);
  EXPECT_EQ(Shown(*list), (std::vector<int>{6, 7, 8, 9}));
  // The bottom is 7 lines down. Only items 7 to 9 remain for five cells, so two cells are hidden.
  ScrollTo(*list, 0);
  EXPECT_EQ(list->firstShownIndex(), 7);
  EXPECT_EQ(Shown(*list), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(list->hiddenCells().size(), 2u);

  // Back while fewer than all cells show: free cells come first; then the last shown line is reused.
  Ref<SuperListCell> lastShown = list->shownCells().back();
  ScrollTo(*list, 1.0f - 6.0f / 7.0f - 0.001f);
  EXPECT_EQ(Shown(*list), (std::vector<int>{6, 7, 8, 9}));
  // Takes the last hidden cell, so the next step back has no free one to draw on.
  ScrollTo(*list, 1.0f - 5.0f / 7.0f - 0.001f);
  EXPECT_EQ(Shown(*list), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_TRUE(list->hiddenCells().empty());
  // With the pool empty, the cell that showed item 9 is taken from the end, filled with item 4 and
  // put at the front of the shown cells.
  ScrollTo(*list, 1.0f - 4.0f / 7.0f - 0.001f);
  EXPECT_EQ(Shown(*list), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(list->shownCells().front(), lastShown) << "the cell of item 9 came round to item 4";
  EXPECT_EQ(Pos(lastShown), Vector2(0, -400));
  EXPECT_EQ(lastShown->item(), System::Any(4));
}

TEST_F(SuperListTest, OverscrollIsClampedToTheEnds) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  list->OnScroll(Vector2(0, -0.3f));
  EXPECT_EQ(list->firstShownIndex(), 7);
  list->OnScroll(Vector2(0, 1.4f));
  EXPECT_EQ(list->firstShownIndex(), 0);
  EXPECT_EQ(Shown(*list), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SuperListTest, AJumpKeepsTheCellsThatStayVisible) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  Ref<SuperListCell> third = list->shownCells()[3], fourth = list->shownCells()[4];
  // Cells already have fills from `SetData`, so the test compares against a count taken per cell
  // rather than against a fixed number.
  std::map<SuperListCell*, int> fillsBefore;
  for (const auto& c : list->shownCells()) fillsBefore[c.get()] = Cell(c)->fills;
  // A move of three lines at once: items 3 and 4 are in view before and after, and the cells of
  // items 0 to 2 have to take items 5 to 7.
  ScrollTo(*list, 1.0f - 3.0f / 7.0f - 0.001f);
  EXPECT_EQ(Shown(*list), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(list->shownCells()[0], third);
  EXPECT_EQ(list->shownCells()[1], fourth);
  for (const auto& c : list->shownCells()) {
    const bool kept = c == third || c == fourth;
    // A kept cell must not be filled again, and a reused one exactly once.
    EXPECT_EQ(Cell(c)->fills, fillsBefore[c.get()] + (kept ? 0 : 1)) << "item " << c->index;
    EXPECT_EQ(c->item(), System::Any(c->index));
    EXPECT_EQ(Pos(c), Vector2(0, -100.0f * static_cast<float>(c->index)));
  }
  EXPECT_TRUE(list->hiddenCells().empty()) << "cells that left the view were used before free ones";

  // A jump through a drag's release: the whole way down.
  list->DisplayIndex(9);
  // Item 9 cannot reach the top: 10 items of 100 in a view of 300 stop after 7 lines, so the list
  // ends at the bottom with item 7 first.
  EXPECT_EQ(list->firstShownIndex(), 7);
  EXPECT_FLOAT_EQ(list->currentPercent(), 0);
  list->DisplayIndex(4);
  EXPECT_EQ(list->firstShownIndex(), 4);
  // Item 4 starts 400 units down and 700 can be scrolled, which gives 1 - 4/7, about 0.429.
  EXPECT_NEAR(list->scrollRect()->verticalNormalizedPosition(), 1.0f - 400.0f / 700.0f, 1e-3f);
}

TEST_F(SuperListTest, DraggingScrollsTheCells) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  // Without inertia the content stays where the finger leaves it, so the position can be compared
  // after the release.
  list->scrollRect()->set_inertia(false);
  Input::InjectTouchBegan(0, Vector2(50, 50));
  Ticks(1);
  // These 12 units get past the drag threshold and do not count towards the scroll; the content
  // moves by the 250 of the next step.
  Input::InjectTouchMoved(0, Vector2(50, 62));
  Ticks(1);
  // The finger ends at y = 312, above the list's upper edge at 300; the drag goes on outside the
  // rectangle.
  Input::InjectTouchMoved(0, Vector2(50, 62 + 250));
  Ticks(1);
  Input::InjectTouchEnded(0);
  Ticks(1);
  EXPECT_NEAR(RT(list->containerObject())->anchoredPosition().y, 250, 0.01f);
  EXPECT_EQ(list->firstShownIndex(), 2) << "250 units up is two whole lines";
  EXPECT_EQ(Shown(*list), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(SuperListTest, KeepingTheLocationKeepsTheFraction) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  ScrollTo(*list, 0.5f);
  // Half of 700 units is 350, so three whole lines have gone by.
  EXPECT_EQ(list->firstShownIndex(), 3);
  list->SetDataAndKeepLocation(Items(8));
  Ticks(1);
  EXPECT_NEAR(list->currentPercent(), 0.5f, 1e-4f);
  EXPECT_NEAR(list->scrollRect()->verticalNormalizedPosition(), 0.5f, 1e-3f);
  // 8 items leave 500 units: half of it is 2.5 lines.
  EXPECT_EQ(list->firstShownIndex(), 2);
  list->SetData(Items(8));
  EXPECT_EQ(list->firstShownIndex(), 0) << "a plain SetData starts from the top";
}

TEST_F(SuperListTest, InsertsShiftTheLinesAfterThem) {
  auto list = MakeList(kColumn);
  list->SetData(Items(10));
  auto banner = MakeRef<SceneObject>("Banner");
  auto rect = banner->AddComponent<RectTransform>();
  // Anchors and pivot at the upper left make the banner's position comparable with those of the
  // cells, measured down from the content's top.
  rect->set_anchorMin(Vector2(0, 1));
  rect->set_anchorMax(Vector2(0, 1));
  rect->set_pivot(Vector2(0, 1));
  rect->set_sizeDelta(Vector2(100, 50));
  list->SetInsert({2}, {rect});
  EXPECT_EQ(rect->parent(), list->containerObject()->transform());
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -200));
  EXPECT_FLOAT_EQ(list->contentHeight(), 1050);
  for (const auto& c : list->shownCells()) {
    float expected = -100.0f * static_cast<float>(c->index) - (c->index >= 2 ? 50.0f : 0.0f);
    EXPECT_EQ(Pos(c), Vector2(0, expected)) << c->index;
  }
  // Positions and rectangles have to pair up; two positions with one rectangle are refused before
  // the earlier insert is touched.
  EXPECT_THROW(list->SetInsert({1, 2}, {rect}), System::ArgumentException);
  EXPECT_FLOAT_EQ(list->contentHeight(), 1050) << "a refused insert changes nothing";
}

TEST_F(SuperListTest, SelectionAndClicks) {
  auto list = MakeList(kColumn);
  list->SetData(std::vector<std::string>{"a", "b", "c", "d", "e", "f"});
  std::vector<std::string> items;
  std::vector<int> indexes;
  list->CellClickHandle = [&](const System::Any& item) { items.push_back(item.ToString()); };
  list->CellClickIndexHandle = [&](int32_t i) { indexes.push_back(i); };

  ClickAt(50, 150);  // the second row from the top
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"b"}));
  EXPECT_EQ(indexes, (std::vector<int>{1}));
  EXPECT_TRUE(Cell(list->shownCells()[1])->isSelected());
  ClickAt(50, 150);
  EXPECT_EQ(indexes.size(), 1u) << "the selected index again changes nothing";

  // Selecting from code calls the index handler just as a click does, which is why 3 joins the
  // indexes checked below.
  list->SetSelectedIndex(3);
  EXPECT_FALSE(Cell(list->shownCells()[1])->isSelected());
  EXPECT_TRUE(Cell(list->shownCells()[3])->isSelected());
  // -1 stands for no selection and is accepted here, although `GetDataByIndex` refuses it.
  list->SetSelectedIndex(-1);
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  EXPECT_FALSE(Cell(list->shownCells()[3])->isSelected());
  EXPECT_EQ(indexes, (std::vector<int>{1, 3})) << "clearing calls no handler";

  // Selection follows the index when cells are recycled.
  list->SetSelectedIndex(5);
  ScrollTo(*list, 0);
  for (const auto& c : list->shownCells()) EXPECT_EQ(Cell(c)->isSelected(), c->index == 5) << c->index;

  // Six items make 5 the last valid index.
  EXPECT_THROW(list->SetSelectedIndex(6), System::ArgumentOutOfRangeException);
  EXPECT_THROW(list->GetDataByIndex(-1), System::ArgumentOutOfRangeException);
  // The update has to reach both the stored data and the cell that shows item 5 at the moment.
  list->UpdateItemAt(5, System::Any(std::string("F")));
  EXPECT_EQ(list->GetDataByIndex(5).ToString(), "F");
  auto shows5 = std::find_if(list->shownCells().begin(), list->shownCells().end(),
                             [](const auto& c) { return c->index == 5; });
  ASSERT_NE(shows5, list->shownCells().end());
  EXPECT_EQ((*shows5)->item().ToString(), "F");
}

TEST_F(SuperListTest, WithoutSelectionEveryClickReachesTheHandlers) {
  // With selection off there is no selected index to compare with, so a second click on the same
  // row is reported again and the index stays -1.
  auto list = MakeList(kColumn, [](SuperList& l) { l.needSelectedIndex = false; });
  list->SetData(Items(4));
  std::vector<int> indexes;
  list->CellClickIndexHandle = [&](int32_t i) { indexes.push_back(i); };
  ClickAt(50, 250);
  ClickAt(50, 250);
  EXPECT_EQ(indexes, (std::vector<int>{0, 0}));
  EXPECT_EQ(list->GetSelectedIndex(), -1);
}

TEST_F(SuperListTest, CellsFadeInOneAtATime) {
  // Must be set before `SetData`, since the answer given by each fill decides whether the cell
  // joins the fade queue.
  TestCell::wantsFade = true;
  auto list = MakeList(kColumn, [](SuperList& l) { l.isAlphaIn = true; });
  list->SetData(Items(4));
  std::vector<Ref<SuperListCell>> order(list->shownCells().begin(), list->shownCells().end());
  ASSERT_EQ(list->fadeQueue().size(), 4u);
  std::vector<SuperListCell*> finished;
  // The limit of 40 frames ends the loop if a fade gets stuck; the size check after it then fails.
  for (int frame = 0; frame < 40 && finished.size() < order.size(); ++frame) {
    int fading = 0;
    for (const auto& c : order) fading += c->isFading() ? 1 : 0;
    EXPECT_LE(fading, 1) << "frame " << frame;
    Ticks(1);
    for (const auto& c : order) {
      // A cell stays at alpha 1 after its fade, so the search keeps it from being recorded again
      // in later frames.
      if (c->canvasGroup->alpha() == 1 && std::find(finished.begin(), finished.end(), c.get()) == finished.end())
        finished.push_back(c.get());
    }
  }
  ASSERT_EQ(finished.size(), order.size());
  for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(finished[k], order[k].get()) << k;
  EXPECT_TRUE(list->fadeQueue().empty());
}

TEST_F(SuperListTest, RefillingTheFadingCellSendsItToTheBack) {
  TestCell::wantsFade = true;
  auto list = MakeList(kColumn, [](SuperList& l) { l.isAlphaIn = true; });
  list->SetData(Items(10));
  // Both cells are held by reference because the queue is about to change its order.
  Ref<SuperListCell> front = list->fadeQueue().front();
  Ref<SuperListCell> next = list->fadeQueue()[1];
  Ticks(1);
  ASSERT_TRUE(front->isFading());
  // One line forward refills the first cell (item 0 becomes item 5) while it fades.
  list->OnScroll(Vector2(0, 1.0f - 1.0f / 7.0f - 0.001f));
  EXPECT_EQ(list->firstShownIndex(), 1);
  // No frame passes between the scroll and these checks: the refilled cell drops to alpha 0 and
  // goes to the end, and the next one starts fading within the same call.
  EXPECT_EQ(list->fadeQueue().back(), front);
  EXPECT_EQ(list->fadeQueue().front(), next);
  EXPECT_TRUE(next->isFading());
  EXPECT_FALSE(front->isFading());
  EXPECT_EQ(front->canvasGroup->alpha(), 0);

  // Disabling the list stops every fade where it is and empties the queue.
  Ticks(1);
  // Taken partway through the fade, to show that later frames no longer change it.
  float alpha = next->canvasGroup->alpha();
  listObject->SetActive(false);
  EXPECT_TRUE(list->fadeQueue().empty());
  EXPECT_FALSE(next->isFading());
  Ticks(3);
  EXPECT_EQ(next->canvasGroup->alpha(), alpha);
}

TEST_F(SuperListTest, CellsThatDoNotFadeShowAtOnce) {
  // A fade needs both the list's switch and the cell's wish. Here the cells answer false, so they
  // show at full alpha without entering the queue.
  auto list = MakeList(kColumn, [](SuperList& l) { l.isAlphaIn = true; });
  list->SetData(Items(3));
  EXPECT_TRUE(list->fadeQueue().empty());
  for (const auto& c : list->shownCells()) EXPECT_EQ(c->canvasGroup->alpha(), 1);
}

}  // namespace
}  // namespace DisplayUiTest
