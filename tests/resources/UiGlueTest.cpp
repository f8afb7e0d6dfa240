// The UI glue on the engine UI: containers and their dispatcher, the modal layer, the recycling scroll view, the
// table view, the small components and the simple pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ScrollRect.h"
#include "resources/Container.h"
#include "resources/ScrollView.h"
#include "resources/SimpleObjPool.h"
#include "resources/TableView.h"
#include "resources/UIComponents.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;
using UiTest::ExpectRect;

// Builds small object trees with Box, adds the glue components to them, and drives them with
// simulated frames (Ticks) and pointer input before reading transforms, counters and callbacks
// back. ScrollViewTest and TableViewTest extend the fixture with builders whose callbacks capture
// the fixture itself: the scroll view reads its item count from a member, and the table appends to
// an event list. A changed count shows only after UpdateData on a scroll view, or after a frame on
// a table that had no rows. Table reloads and destroyed objects are checked after a tick.
class UiGlueTest : public UiTest::UiFixture {};

// ---- Containers -------------------------------------------------------------------------------------------------

TEST_F(UiGlueTest, ContainerChildrenAppendRemoveInTwoPhasesAndContain) {
  auto root = Box("Root", 0, 0, 100, 100);
  auto parent = root->AddComponent<Quick::Container>();
  auto a = Box("A", 0, 0, 10, 10, root.get())->AddComponent<Quick::Container>();
  auto b = Box("B", 0, 0, 10, 10, root.get())->AddComponent<Quick::Container>();
  // The child starts with no parent, inactive and off the origin, so the activation, the zeroed
  // position and the new parent seen below can only come from AddChild.
  auto child = MakeRef<SceneObject>("Child");
  child->AddComponent<RectTransform>();
  child->SetActive(false);
  auto c = child->AddComponent<Quick::Container>();
  child->transform()->set_localPosition(Vector3(5, 5, 0));

  parent->AddChild(c.get(), 0);
  EXPECT_EQ(parent->numChildren(), 3);
  EXPECT_EQ(parent->GetChildIndex(c.get()), 2) << "the index does not choose the place";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(child->transform()->localPosition(), Vector3::zero);
  EXPECT_EQ(c->Parent(), parent.get());
  EXPECT_TRUE(parent->Contains(root->transform()));
  EXPECT_TRUE(parent->Contains(child->transform()));
  EXPECT_FALSE(parent->Contains(canvasObject->transform()));

  // The order starts as a, b, c. Swapping places 0 and 2 gives c, b, a; swapping c with b by
  // transform gives b, c, a; moving b to the top layer puts it last, giving c, a, b.
  parent->SwapChildren(0, 2);
  EXPECT_EQ(parent->GetChildAt(0), c.get());
  parent->SwapChildren(c->transform(), b->transform());
  EXPECT_EQ(parent->GetChildIndex(b.get()), 0);
  parent->MoveChildToTopLayer(b.get());
  EXPECT_EQ(parent->GetChildIndex(b.get()), 2);

  // The exit is asked first; the removal ends when the exit calls back.
  parent->RemoveChild(c.get(), false);
  // With false the child is switched off and detached but stays alive; true, as used on a below,
  // destroys it, which is checked after one more frame.
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_TRUE(IsAlive(child.get()));
  EXPECT_EQ(c->Parent(), nullptr);
  c->RemoveFromParent(true);  // no parent: nothing happens
  EXPECT_TRUE(IsAlive(child.get()));
  a->RemoveFromParent(true);
  Ticks(1);
  EXPECT_FALSE(IsAlive(a.get()));
  EXPECT_THROW(parent->GetChildTransformAt(5), System::Exception);
}

TEST_F(UiGlueTest, ContainerSortsItsDirectChildren) {
  auto root = Box("Root", 0, 0, 100, 100);
  auto parent = root->AddComponent<Quick::Container>();
  for (const char* n : {"c", "a", "b"}) {
    auto o = Box(n, 0, 0, 1, 1, root.get());
    Box(std::string(n) + "-inner", 0, 0, 1, 1, o.get());
  }
  parent->SortChildren([](Transform* x, Transform* y) { return x->sceneObject()->name() < y->sceneObject()->name(); });
  std::string order;
  for (int i = 0; i < parent->numChildren(); ++i) order += parent->GetChildTransformAt(i)->sceneObject()->name();
  EXPECT_EQ(order, "abc");
}

TEST_F(UiGlueTest, DispatcherCombinesRemovesLastAndTargets) {
  struct Sink {
    std::vector<std::string> seen;
    void On(PalvoGames::CEvent* e) { seen.push_back(*e->type()); }
  } sink, other;
  auto h = PalvoGames::CEventHandler::Of(&sink, &Sink::On);
  auto g = PalvoGames::CEventHandler::Of(&other, &Sink::On);
  auto d = MakeRef<PalvoGames::EventDispatcher>();
  d->AddEventListener("X", h);
  d->AddEventListener("X", g);
  d->AddEventListener("X", h);
  d->DispatchEvent("X", System::Any());
  EXPECT_EQ(sink.seen.size(), 2u) << "added twice, called twice";
  // h is registered twice and this takes away one registration, so the next dispatch reaches sink
  // once. Removing under a type that has no listeners does nothing.
  d->RemoveEventListener("X", h);
  d->RemoveEventListener("Unknown", h);
  sink.seen.clear();
  auto evt = MakeRef<PalvoGames::CEvent>(std::string("X"));
  d->DispatchEvent(evt.get());
  EXPECT_EQ(sink.seen.size(), 1u);
  EXPECT_EQ(evt->target().ObjectPtr(), d.get()) << "a null target becomes the dispatcher";
  auto preset = MakeRef<PalvoGames::CEvent>(std::string("X"));
  preset->set_target(System::Any(std::string("mine")));
  d->DispatchEvent(preset.get());
  EXPECT_EQ(preset->target().AsString(), "mine");

  d->RemoveEventListener("X", h);
  d->RemoveEventListener("X", g);
  EXPECT_FALSE(d->HasEventListener("X", h));
  sink.seen.clear();
  d->DispatchEvent("X", System::Any());
  EXPECT_TRUE(sink.seen.empty());

  auto holder = Box("Holder", 0, 0, 1, 1)->AddComponent<Quick::Container>();
  System::Object* target = nullptr;
  holder->AddEventListener(PalvoGames::CEvent::CHANGE,
                           PalvoGames::CEventHandler::Bind(&target, "t", [&](PalvoGames::CEvent* e) {
                             target = e->target().ObjectPtr();
                           }));
  holder->DispatchEvent(PalvoGames::CEvent::CHANGE, System::Any(3));
  EXPECT_EQ(target, holder.get());
}

TEST_F(UiGlueTest, ModalLayerIsOneHalfBlackLayerOverItsParent) {
  // Repeated calls hand back one shared layer. A second half-black layer on top of the first would
  // dim what lies below by 0.75 instead of 0.5.
  Quick::ModalLayer* layer = Quick::ModalLayer::Instance();
  EXPECT_EQ(Quick::ModalLayer::Instance(), layer);
  EXPECT_EQ(layer->sceneObject()->name(), "Modal");
  EXPECT_EQ(layer->image()->color(), Color(0, 0, 0, 0.5f));
  auto* rt = dynamic_cast<RectTransform*>(layer->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt->sizeDelta(), Vector2(0, 0));
  EXPECT_EQ(layer->sceneObject()->GetComponents(System::TypeOf<UI::Image>()).size(), 1u);
}

// ---- The simple pool --------------------------------------------------------------------------------------------

TEST(SimpleObjPool, KeepsAtMostItsSizeAndCountsUse) {
  int made = 0, recycled = 0;
  Quick::SimpleObjPool<Ref<System::Object>> pool(
      1, [&](const Ref<System::Object>&) { ++recycled; }, [&] {
        ++made;
        return MakeRef<System::Object>();
      });
  auto a = pool.Get();
  auto b = pool.Get();
  EXPECT_EQ(made, 2);
  pool.Recycle(a);
  pool.Recycle(b);
  pool.Recycle(MakeRef<System::Object>());  // not from the pool: taken and counted all the same
  // Two objects were taken and three returned, so the use count is 2 - 3 = -1. The recycle
  // callback ran for all three, yet only a is kept, because it filled the single slot first.
  EXPECT_EQ(recycled, 3);
  EXPECT_EQ(pool.pooledCount(), 1);
  EXPECT_EQ(pool.usedCount(), -1);
  EXPECT_EQ(pool.Get().get(), a.get());
  EXPECT_EQ(pool.ToString(), "SimpleObjPool: item=[System.Object], inUse=[0], restInPool=[0/1] ");
}

// ---- The recycling scroll view ------------------------------------------------------------------------------------

class ScrollViewTest : public UiGlueTest {
protected:
  // A 300 x 300 view whose items default to `item`; the template is an inactive rectangle.
  Ref<Quick::ScrollView> MakeView(Quick::ScrollView::ItemLayoutType layout, Vector2 item, int32_t count) {
    viewObject = Box("View", 0, 0, 300, 300);
    auto contentObject = Box("Content", 0, 0, 0, 0, viewObject.get());
    auto* content = RT(contentObject.get());
    content->set_anchorMin(Vector2(0, 1));
    content->set_anchorMax(Vector2(0, 1));
    content->set_anchoredPosition(Vector2(0, 0));
    templateObject = Box("Item", 0, 0, 10, 10);
    templateObject->SetActive(false);
    auto view = viewObject->AddComponent<Quick::ScrollView>();
    view->set_content(content);
    view->set_movementType(UI::ScrollRect::MovementType::Clamped);
    view->set_inertia(false);
    view->set_layoutType(layout);
    view->defaultItemSize = item;
    view->poolSize = 10;
    view->itemTemplate = Ref<RectTransform>(RT(templateObject.get()));
    // The view asks for the count through the callback below, so a test changes the member and
    // then calls UpdateData. A second MakeView call overwrites count, viewObject and
    // templateObject, and the first view's callback then reads the new count too.
    this->count = count;
    view->SetItemCountFunc([this] { return this->count; });
    view->SetUpdateFunc([this](int32_t i, RectTransform* rt) {
      ++fills;
      rt->sceneObject()->set_name("item" + std::to_string(i));
    });
    return view;
  }
  static std::string Shown(const Quick::ScrollView& v) {
    std::string s;
    for (size_t i = 0; i < v.items().size(); ++i) {
      if (v.items()[i].item) s += (s.empty() ? "" : ",") + std::to_string(i);
    }
    return s;
  }
  Ref<SceneObject> viewObject, templateObject;
  int32_t count = 0;
  int fills = 0;
};

TEST_F(ScrollViewTest, VerticalListShowsOnlyWhatTheViewportShowsAndRecyclesOnScroll) {
  auto view = MakeView(Quick::ScrollView::ItemLayoutType::Vertical, Vector2(300, 100), 50);
  view->UpdateData(true);
  // Three items of 100 fill the 300 viewport. Item 3 begins exactly at its lower edge, so it is
  // laid out, which gives a content height of 4 x 100 = 400, but gets no view.
  EXPECT_EQ(Shown(*view), "0,1,2");
  EXPECT_FLOAT_EQ(view->content()->rect().height, 400) << "laid out as far as item 3";
  EXPECT_TRUE(view->vertical());
  EXPECT_FALSE(view->horizontal());
  // The rectangle is given by its lower left corner: item 1 spans y from -100 down to -200, so its
  // y is -200, and the view's local position is the same point.
  ExpectRect(view->items()[1].rect, Rect(0, -200, 300, 100));
  Transform* item1 = view->items()[1].item.get();
  EXPECT_EQ(item1->parent(), view->content());
  EXPECT_EQ(item1->localPosition(), Vector3(0, -200, 0));

  Transform* item0 = view->items()[0].item.get();
  // Normalized 0 is the bottom end. 400 of content in a 300 viewport leaves 100 to scroll, just
  // enough to push item 0 out and bring item 3 in.
  view->set_verticalNormalizedPosition(0);  // the content moves up by 100
  EXPECT_EQ(Shown(*view), "1,2,3");
  EXPECT_EQ(view->items()[3].item.get(), item0) << "item 0's view went back to the pool and came out for item 3";
  EXPECT_EQ(view->pool()->usedCount(), 3);
  EXPECT_EQ(view->items()[3].item->sceneObject()->name(), "item3");

  // Lowering the count gives back the views past it and keeps the entries.
  count = 2;
  view->UpdateData(true);
  // items keeps its 50 entries while dataCount falls to 2, so the size of items does not tell how
  // many items the data has now.
  EXPECT_EQ(view->items().size(), 50u);
  EXPECT_EQ(view->dataCount(), 2);
  for (size_t i = 2; i < 50; ++i) EXPECT_FALSE(view->items()[i].item) << i;
}

TEST_F(ScrollViewTest, GridLayoutsStartNewRowsAndColumnsAtTheViewportEdge) {
  auto rows = MakeView(Quick::ScrollView::ItemLayoutType::HorizontalThenVertical, Vector2(100, 100), 10);
  rows->UpdateData(true);
  // Three items of 100 fit across 300. Item 2 takes x from 200 to 300, and item 3 would need 400,
  // so it starts a new row at x 0, one row lower.
  ExpectRect(rows->items()[2].rect, Rect(200, -100, 100, 100));
  ExpectRect(rows->items()[3].rect, Rect(0, -200, 100, 100));
  EXPECT_FLOAT_EQ(rows->content()->rect().width, 300);
  EXPECT_FALSE(rows->vertical() && rows->horizontal());

  viewObject->SetActive(false);
  auto cols = MakeView(Quick::ScrollView::ItemLayoutType::VerticalThenHorizontal, Vector2(100, 100), 10);
  cols->UpdateData(true);
  ExpectRect(cols->items()[3].rect, Rect(100, -100, 100, 100));
  EXPECT_TRUE(cols->horizontal());
}

TEST_F(ScrollViewTest, DeferredUpdatesCoalesceAndScrollToClamps) {
  auto view = MakeView(Quick::ScrollView::ItemLayoutType::Vertical, Vector2(300, 100), 20);
  // false only queues a refresh, so nothing is shown until a frame has run; true, used in the
  // other tests, refreshes before returning.
  view->UpdateData(false);
  view->UpdateData(false);
  EXPECT_EQ(Shown(*view), "");
  Ticks(2);
  EXPECT_EQ(Shown(*view), "0,1,2");
  int afterOne = fills;
  Ticks(2);
  EXPECT_EQ(fills, afterOne) << "two requests in one frame made one refresh";

  // An index past the end is clamped to the last item, 19, and a negative one to 0. The content
  // stops at its end, so item 19 sits at the bottom with 17 and 18 above it.
  view->ScrollTo(999);
  EXPECT_EQ(Shown(*view), "17,18,19");
  view->ScrollTo(-5);
  EXPECT_EQ(Shown(*view), "0,1,2");

  count = 0;
  view->UpdateData(true);
  EXPECT_EQ(Shown(*view), "");
  view->ScrollTo(3);  // an empty view has nothing to scroll to
  EXPECT_EQ(Shown(*view), "");
}

TEST_F(ScrollViewTest, OutsideSourceAndSinkReplaceThePoolOnlyAsAPair) {
  auto view = MakeView(Quick::ScrollView::ItemLayoutType::Vertical, Vector2(300, 150), 5);
  int got = 0, back = 0;
  // Only the sink is given. If a view took items from the pool but returned them to this sink, the
  // pool's use count would not come back down.
  view->SetItemGetAndRecycleFunc(nullptr, [&](RectTransform*) { ++back; });
  view->UpdateData(true);
  EXPECT_EQ(view->pool()->usedCount(), 2) << "with one function missing the pool stays in use";
  count = 0;
  view->UpdateData(true);
  viewObject->SetActive(false);
  auto other = MakeView(Quick::ScrollView::ItemLayoutType::Vertical, Vector2(300, 150), 5);
  other->SetItemGetAndRecycleFunc(
      [&](int32_t) {
        ++got;
        auto o = MakeRef<SceneObject>("Outside");
        return Ref<RectTransform>(o->AddComponent<RectTransform>());
      },
      [&](RectTransform*) { ++back; });
  other->UpdateData(true);
  EXPECT_EQ(got, 2) << "items 0 and 1; item 2 only touches the bottom edge";
  count = 0;
  other->UpdateData(true);
  // Both views' sinks raise this counter. Exactly 2, for the two items of the second view, also
  // shows that emptying the first view did not call its unpaired sink.
  EXPECT_EQ(back, 2);
}

// ---- The table view ---------------------------------------------------------------------------------------------

class Rows : public Quick::ITableViewDataSource {
public:
  int32_t rows = 0;
  float height = 50;
  int32_t asked = 0;
  std::vector<std::string> visibility;
  int32_t GetNumberOfRowsForTableView(Quick::TableView*) override {
    ++asked;
    return rows;
  }
  float GetHeightForRowInTableView(Quick::TableView*, int32_t) override { return height; }
  Ref<Quick::TableViewCell> GetCellForRowInTableView(Quick::TableView* table, int32_t row) override {
    // A cell that left the screen is taken back before a new one is built, and it still carries
    // its old row's name; the renaming below therefore runs for both kinds.
    Ref<Quick::TableViewCell> cell = table->GetReusableCell("TableViewCell");
    if (!cell) {
      auto o = MakeRef<SceneObject>("Cell");
      o->AddComponent<RectTransform>();
      cell = o->AddComponent<Quick::TableViewCell>();
    }
    cell->sceneObject()->set_name("row" + std::to_string(row));
    return cell;
  }
};

class TableViewTest : public UiGlueTest {
protected:
  Ref<Quick::TableView> MakeTable(float spacing) {
    auto o = Box("Table", 0, 0, 300, 200);
    auto contentObject = Box("Content", 0, 0, 300, 0, o.get());
    auto* content = RT(contentObject.get());
    content->set_anchorMin(Vector2(0, 1));
    content->set_anchorMax(Vector2(1, 1));
    content->set_pivot(Vector2(0, 1));
    content->set_sizeDelta(Vector2(0, 0));
    auto group = contentObject->AddComponent<UI::VerticalLayoutGroup>();
    group->set_spacing(spacing);
    auto scroll = o->AddComponent<UI::ScrollRect>();
    scroll->set_content(content);
    scroll->set_horizontal(false);
    scroll->set_movementType(UI::ScrollRect::MovementType::Clamped);
    scroll->set_inertia(false);
    auto table = o->AddComponent<Quick::TableView>();
    // Records a change as row and sign, for example "3+" when row 3 becomes visible and "3-" when
    // it goes, in the order the table reports them.
    table->onCellVisibilityChanged->AddListener([this](int32_t row, bool visible) {
      events.push_back(std::to_string(row) + (visible ? "+" : "-"));
    });
    return table;
  }
  std::vector<std::string> events;
};

TEST_F(TableViewTest, EmptySourceIsAskedAgainEachFrame) {
  auto table = MakeTable(0);
  Rows rows;
  table->set_dataSource(&rows);
  Ticks(3);
  EXPECT_TRUE(table->isEmpty());
  EXPECT_GE(rows.asked, 3);
  EXPECT_EQ(table->scrollableHeight(), 0);
  // Only the source changes here and nothing tells the table. It finds the rows because its reload
  // request is still open, and one frame is enough to load them.
  rows.rows = 3;
  Ticks(1);
  EXPECT_FALSE(table->isEmpty());
  int asked = rows.asked;
  Ticks(2);
  EXPECT_EQ(rows.asked, asked) << "a reload that found rows clears the request";
}

TEST_F(TableViewTest, HeightsSumWithSpacingAndScrollingMovesOneRowAtATime) {
  auto table = MakeTable(10);
  Rows rows;
  rows.rows = 100;
  table->set_dataSource(&rows);
  Ticks(1);
  // The first frame has loaded the rows. With false the result is the lower end of row 2: three
  // rows of 50 and two gaps of 10 give 170.
  EXPECT_FLOAT_EQ(table->GetScrollYForRow(2, false), 170);
  auto* content = dynamic_cast<UI::ScrollRect*>(table->sceneObject()->GetComponent<UI::ScrollRect>().get())->content();
  EXPECT_FLOAT_EQ(content->rect().height, 50 + 99 * 60);
  Quick::Range first = table->visibleRowRange();
  EXPECT_EQ(first.from, 0);
  EXPECT_EQ(table->GetCellAtRow(0)->sceneObject()->name(), "row0");
  events.clear();

  // 60 is row 0's height plus the gap after it. Row 1 then starts at the top edge and row 0 is
  // entirely out, so its release is the first event after the clear.
  table->set_scrollY(60);
  Ticks(1);
  EXPECT_EQ(table->visibleRowRange().from, 1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "0-");
  EXPECT_EQ(table->GetCellAtRow(0), nullptr);

  // A jump far away rebuilds the range; the kept cells come back oldest first.
  table->set_scrollY(100000);
  EXPECT_FLOAT_EQ(table->scrollY(), table->GetScrollYForRow(99, true)) << "clamped to the last row's top";
  Ticks(1);
  EXPECT_EQ(table->visibleRowRange().from + table->visibleRowRange().count - 1, 99);
  EXPECT_NE(table->GetCellAtRow(99), nullptr);
}

TEST_F(TableViewTest, WithoutALayoutGroupItLogsEachFrame) {
  auto o = Box("Bare", 0, 0, 100, 100);
  // The ScrollRect is given no content and so no layout group to take the spacing from; the table
  // logs this and tries again at the next frame.
  o->AddComponent<UI::ScrollRect>();
  auto table = o->AddComponent<Quick::TableView>();
  Rows rows;
  table->set_dataSource(&rows);
  Ticks(2);
  size_t lines = 0;
  for (const auto& t : log.Texts()) lines += t == "Vertical Layout Group is null" ? 1 : 0;
  EXPECT_GE(lines, 2u);
}

// ---- Small components -------------------------------------------------------------------------------------------

TEST_F(UiGlueTest, ShakeDecaysPerCycleAndRestoresThePose) {
  auto o = Box("Cam", 10, 20, 1, 1);
  auto shake = o->AddComponent<Quick::ShakeCamera>();
  // Enabling starts the shake from the current pose. It is switched off first so that the
  // amplitude is set and start is read while nothing moves the object.
  shake->set_enabled(false);
  shake->positionShake = Vector3(0, 10, 0);
  Vector3 start = o->transform()->localPosition();
  shake->set_enabled(true);
  float maxOffset = 0;
  for (int i = 0; i < 8; ++i) {  // the first cycle of 0.2 s at 30 frames a second
    Ticks(1);
    maxOffset = std::max(maxOffset, std::fabs(o->transform()->localPosition().y - start.y));
  }
  EXPECT_GT(maxOffset, 5.0f);
  EXPECT_LE(maxOffset, 10.0f + 1e-3f);
  // With the 8 frames before, 48 frames at 1/30 s make 1.6 s, by which time the shake is over and
  // the pose is restored.
  Ticks(40);
  EXPECT_EQ(o->transform()->localPosition(), start);
  EXPECT_FALSE(shake->enabled()) << "it disables itself when done";

  shake->fCycleCount = 2.6f;
  shake->Restart();
  EXPECT_TRUE(shake->enabled());
  EXPECT_EQ(shake->cycleCount, 3);

  // One direction only: the offset stays on the positive side.
  shake->bothDir = false;
  shake->Restart();
  for (int i = 0; i < 10; ++i) {
    Ticks(1);
    EXPECT_GE(o->transform()->localPosition().y, start.y - 1e-3f);
  }
}

TEST_F(UiGlueTest, ButtonGrowsOnceAndShowsItsBadge) {
  auto o = Box("Button", 100, 100, 50, 50);
  o->AddComponent<UI::Image>();
  auto button = o->AddComponent<UIButton>();
  MoveTo(120, 120);
  Press();
  EXPECT_EQ(o->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f));
  Release();
  EXPECT_EQ(o->transform()->localScale(), Vector3(1, 1, 1));
  // A second press must start from the restored scale; growing from a scale left at 1.1 would give
  // 1.1 x 1.1 = 1.21.
  Press();
  Release();
  Press();
  EXPECT_EQ(o->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f)) << "never 1.21";
  // Plays the part of other code that rescales the button while it is held. Release restores the
  // old scale only if the button still has the size the press gave it.
  o->transform()->set_localScale(Vector3(2, 2, 2));
  Release();
  EXPECT_EQ(o->transform()->localScale(), Vector3(2, 2, 2)) << "a changed scale is left alone";

  button->set_redPoint(true);
  Transform* badge = o->transform()->Find("redPointImage");
  ASSERT_NE(badge, nullptr);
  auto* rt = dynamic_cast<RectTransform*>(badge);
  EXPECT_EQ(rt->sizeDelta(), Vector2(20, 20));
  EXPECT_EQ(rt->anchorMin(), Vector2(1, 1));
  EXPECT_EQ(badge->sceneObject()->GetComponent<UI::Image>()->color(), Color(1, 0, 0, 1));
  button->set_redPoint(false);
  EXPECT_FALSE(badge->sceneObject()->activeSelf());
  button->set_redPoint(true);
  EXPECT_TRUE(badge->sceneObject()->activeSelf());
  EXPECT_EQ(o->transform()->childCount(), 1) << "the badge is reused";
}

TEST_F(UiGlueTest, TextureMaskOfASpriteOutsideAnAtlasIsTheWholeRectangle) {
  auto o = Box("Masked", 0, 0, 10, 10);
  auto image = o->AddComponent<UI::Image>();
  // The image gets a material of its own, because the mask writes its two vectors into the
  // material; a shared one would carry them to other images too.
  auto material = MakeRef<Material>(Shader::Find("UI/Default").get());
  image->set_material(material);
  o->AddComponent<TextureMask>();
  // No frame runs before this check, so the vectors are already written when the component is
  // added. The image has no sprite set here, and the values span 0 to 1 on both axes.
  EXPECT_EQ(material->GetVector(Shader::PropertyToID(std::string("fix"))), Vector4(0, 0, 1, 1));
  EXPECT_EQ(material->GetVector(Shader::PropertyToID(std::string("fix2"))), Vector4(0, 0, 1, 1));
}

}  // namespace
