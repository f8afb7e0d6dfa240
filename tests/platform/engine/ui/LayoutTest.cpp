// Layout groups, the content size fitter and the rebuilder against hand-computed rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using UI::ContentSizeFitter;
using UI::GridLayoutGroup;
using UI::HorizontalLayoutGroup;
using UI::LayoutElement;
using UI::LayoutRebuilder;
using UI::VerticalLayoutGroup;

// What a LayoutElement asks for, in the order the tests list it. A size of -1 leaves the request
// unset, and a group that finds no other request counts it as 0.
struct Sizes {
  float minWidth, preferredWidth, flexibleWidth, preferredHeight;
};

class LayoutTest : public UiFixture {
protected:
  Ref<SceneObject> Element(SceneObject* parent, const char* name, Sizes s) {
    auto o = Box(name, 0, 0, 40, 40, parent);
    auto e = o->AddComponent<LayoutElement>();
    e->set_minWidth(s.minWidth);
    e->set_preferredWidth(s.preferredWidth);
    e->set_flexibleWidth(s.flexibleWidth);
    e->set_preferredHeight(s.preferredHeight);
    return o;
  }
};

TEST_F(LayoutTest, HorizontalGroupSharesSpaceByMinPreferredAndFlexibleSizes) {
  struct Case {
    const char* what;
    // At a width of 100 the row sits between its minimum of 70 and its preferred 210, so each
    // child goes (100 - 70) / (210 - 70) = 0.2142857 of the way from its least to its preferred
    // size. For A that is 20 + 30 * 0.2142857, about 26.43, and B starts at 10 + 26.43 + 10.
    float width;
    // With 300 there are 90 left over. Weights 1 and 3 split them into 22.5 and 67.5, so B becomes
    // 72.5 and C 127.5, while A, with weight 0, stays at 50.
    float flexB, flexC;
    // Without weights the 90 stay empty and the alignment places them: centred, the row moves
    // right by 45, so A starts at 55 instead of 10.
    TextAnchor alignment;
    // The rectangles are measured from the panel's lower left corner, so a child right under the
    // top padding has y = 100 - 5 - its height: 65 for A and 95 for B and C, which have no height.
    Rect a, b, c;
  };
  // Padding left 10, right 20, top 5, bottom 15; spacing 10; the group controls sizes, forces no expansion.
  // A: min 20, preferred 50 x 30; B: preferred 50; C: preferred 60. Preferred total 210, min total 70.
  const Case cases[] = {
      {"surplus goes to flexible children by weight", 300, 1, 3, TextAnchor::UpperLeft,
       Rect(10, 65, 50, 30), Rect(70, 95, 72.5f, 0), Rect(152.5f, 95, 127.5f, 0)},
      {"no flexible child: the row is aligned", 300, 0, 0, TextAnchor::MiddleCenter,
       Rect(55, 40, 50, 30), Rect(115, 55, 50, 0), Rect(175, 55, 60, 0)},
      {"between min and preferred: sizes lerp", 100, 0, 0, TextAnchor::UpperLeft,
       Rect(10, 65, 20 + 30 * 0.2142857f, 30), Rect(46.428571f, 95, 50 * 0.2142857f, 0),
       Rect(67.142857f, 95, 60 * 0.2142857f, 0)},
  };
  for (const Case& c : cases) {
    auto panel = Box("Panel", 0, 0, c.width, 100);
    auto group = panel->AddComponent<HorizontalLayoutGroup>();
    group->set_padding(MakeRef<RectOffset>(10, 20, 5, 15));
    group->set_spacing(10);
    // Forced expansion would give each child a share of the surplus, and the second case would
    // then have nothing left to align.
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    group->set_childAlignment(c.alignment);
    auto a = Element(panel.get(), "A", {20, 50, 0, 30});
    auto b = Element(panel.get(), "B", {-1, 50, c.flexB, -1});
    auto cc = Element(panel.get(), "C", {-1, 60, c.flexC, -1});
    Ticks(1);
    ExpectRect(InParent(a.get()), c.a, std::string(c.what) + " A");
    ExpectRect(InParent(b.get()), c.b, std::string(c.what) + " B");
    ExpectRect(InParent(cc.get()), c.c, std::string(c.what) + " C");
    EXPECT_FLOAT_EQ(group->preferredWidth(), 210) << c.what;
    EXPECT_FLOAT_EQ(group->minWidth(), 70) << c.what;
    EXPECT_FLOAT_EQ(group->flexibleWidth(), c.flexB + c.flexC) << c.what;
    EngineObject::DestroyImmediate(panel.get());
  }
}

TEST_F(LayoutTest, ForceExpandWithoutControlSpacesChildrenAndKeepsTheirSizes) {
  auto panel = Box("Panel", 0, 0, 300, 100);
  auto group = panel->AddComponent<HorizontalLayoutGroup>();
  group->set_padding(MakeRef<RectOffset>(10, 20, 5, 15));
  group->set_spacing(10);
  // When the group does not control sizes it takes each child's present 40 as its size. The inner
  // width is 270; less 120 for children and 20 for spacing, 130 are shared by three cells.
  group->set_childControlWidth(false);
  group->set_childControlHeight(false);
  auto a = Box("A", 0, 0, 40, 40, panel.get());
  auto b = Box("B", 0, 0, 40, 40, panel.get());
  auto c = Box("C", 0, 0, 40, 40, panel.get());
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(panel.get()));
  // Each cell is 40 + 130 / 3 wide; the children stay 40 at the cells' left (upper-left alignment).
  float cell = 40 + 130.0f / 3;
  ExpectRect(InParent(a.get()), Rect(10, 55, 40, 40));
  ExpectRect(InParent(b.get()), Rect(20 + cell, 55, 40, 40));
  ExpectRect(InParent(c.get()), Rect(30 + 2 * cell, 55, 40, 40));
}

TEST_F(LayoutTest, VerticalGroupWithFitterSizesContentToItsChildren) {
  auto content = Box("Content", 0, 0, 100, 10);
  auto group = content->AddComponent<VerticalLayoutGroup>();
  group->set_padding(MakeRef<RectOffset>(0, 0, 10, 10));
  group->set_spacing(5);
  group->set_childForceExpandHeight(false);
  // The fitter sets the content's height to what the group prefers: 10 + 50 + 5 + 60 + 10 = 135.
  auto fitter = content->AddComponent<ContentSizeFitter>();
  fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  auto a = Element(content.get(), "A", {-1, -1, -1, 50});
  auto b = Element(content.get(), "B", {-1, -1, -1, 60});
  auto hidden = Element(content.get(), "Hidden", {-1, -1, -1, 500});
  // Neither an inactive child nor one that ignores layout may add its 500, or a spacing of 5, to
  // that sum.
  hidden->SetActive(false);
  auto ignored = Element(content.get(), "Ignored", {-1, -1, -1, 500});
  ignored->GetComponent<LayoutElement>()->set_ignoreLayout(true);
  Ticks(1);
  EXPECT_FLOAT_EQ(RT(content.get())->rect().height, 135);
  // Widths are forced to fill the group; heights are the preferred ones, from the top.
  ExpectRect(InParent(a.get()), Rect(0, 75, 100, 50));
  ExpectRect(InParent(b.get()), Rect(0, 10, 100, 60));
}

TEST_F(LayoutTest, GridPlacesCellsByCornerAxisAndConstraint) {
  struct Case {
    const char* what;
    // The corner is where the first cell goes. Three rows take 3 * 40 + 2 * 5 = 130 and two
    // columns 110, and that block hangs from the upper left of the panel. From the lower right the
    // first cell is therefore at x 60, y 70, and the fifth is two rows up at 160.
    GridLayoutGroup::Corner corner;
    // Flexible fits (200 + 10) / (50 + 10) = 3.5, so 3 columns. Two fixed rows for five cells also
    // need 3. In both cases the fifth cell is the second of the second row, at x 60, y 200 - 2 *
    // 40 - 5 = 115.
    GridLayoutGroup::Constraint constraint;
    // With a count of 0 all five cells form one column, and the last ends up below the panel: 200
    // - 5 * 40 - 4 * 5 = -20.
    int32_t count;
    Rect first, last;
  };
  // 200 x 200, cells 50 x 40, spacing 10 x 5, five children.
  const Case cases[] = {
      {"two columns from the upper left", GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, Rect(0, 160, 50, 40), Rect(0, 70, 50, 40)},
      {"two columns from the lower right", GridLayoutGroup::Corner::LowerRight,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, Rect(60, 70, 50, 40), Rect(60, 160, 50, 40)},
      {"a count below one acts as one column", GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Constraint::FixedColumnCount, 0, Rect(0, 160, 50, 40), Rect(0, -20, 50, 40)},
      {"flexible: as many columns as fit (three)", GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Constraint::Flexible, 2, Rect(0, 160, 50, 40), Rect(60, 115, 50, 40)},
      {"two rows: columns follow", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Constraint::FixedRowCount, 2,
       Rect(0, 160, 50, 40), Rect(60, 115, 50, 40)},
  };
  for (const Case& c : cases) {
    auto panel = Box("Grid", 0, 0, 200, 200);
    auto grid = panel->AddComponent<GridLayoutGroup>();
    grid->set_cellSize(Vector2(50, 40));
    grid->set_spacing(Vector2(10, 5));
    grid->set_startCorner(c.corner);
    grid->set_constraint(c.constraint);
    grid->set_constraintCount(c.count);
    std::vector<Ref<SceneObject>> children;
    for (int i = 0; i < 5; ++i) children.push_back(Box("Cell" + std::to_string(i), 0, 0, 10, 10, panel.get()));
    Ticks(1);
    ExpectRect(InParent(children.front().get()), c.first, std::string(c.what) + " first");
    ExpectRect(InParent(children.back().get()), c.last, std::string(c.what) + " last");
    EXPECT_EQ(grid->constraintCount(), c.count) << "kept as given";
    EngineObject::DestroyImmediate(panel.get());
  }
}

TEST_F(LayoutTest, NullPaddingAndRebuildersWithoutARectangleAreHarmless) {
  auto panel = Box("Panel", 0, 0, 100, 100);
  auto group = panel->AddComponent<HorizontalLayoutGroup>();
  // No padding object counts as zero padding. The group's forced expansion, left on, then
  // stretches A over the whole panel in spite of its preferred 30 x 20.
  group->set_padding(nullptr);
  auto a = Element(panel.get(), "A", {-1, 30, -1, 20});
  Ticks(1);
  ExpectRect(InParent(a.get()), Rect(0, 0, 100, 100));

  auto rebuilder = MakeRef<LayoutRebuilder>();
  EXPECT_TRUE(rebuilder->IsDestroyed());
  EXPECT_EQ(rebuilder->transform(), nullptr);
  for (int phase = 0; phase <= 5; ++phase) rebuilder->Rebuild(static_cast<UI::CanvasUpdate>(phase));
  LayoutRebuilder::ForceRebuildLayoutImmediate(nullptr);
  LayoutRebuilder::MarkLayoutForRebuild(nullptr);
  // Two rebuilders are equal when they stand for the same rectangle, even as separate objects.
  EXPECT_FALSE(rebuilder->Equals(MakeRef<LayoutRebuilder>(RT(panel.get())).get()));
  EXPECT_TRUE(MakeRef<LayoutRebuilder>(RT(panel.get()))->Equals(MakeRef<LayoutRebuilder>(RT(panel.get())).get()));
}

TEST_F(LayoutTest, LayoutFollowsChangesOnTheNextFrameAndAtOnceWhenForced) {
  auto panel = Box("Panel", 0, 0, 200, 50);
  auto group = panel->AddComponent<HorizontalLayoutGroup>();
  // Both children prefer 10 and weigh 1, so at 200 wide each gets 10 + 180 / 2 = 100 and B starts
  // there; at 400 it starts at 200.
  auto a = Element(panel.get(), "A", {-1, 10, 1, -1});
  auto b = Element(panel.get(), "B", {-1, 10, 1, -1});
  Ticks(1);
  EXPECT_FLOAT_EQ(InParent(b.get()).x, 100);
  RT(panel.get())->set_sizeDelta(Vector2(400, 50));
  EXPECT_FLOAT_EQ(InParent(b.get()).x, 100) << "not before the layout pass";
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(InParent(b.get()).x, 200);
  a->SetActive(false);
  Ticks(1);
  ExpectRect(InParent(b.get()), Rect(0, 0, 400, 50));
}

}  // namespace

namespace {

// A column: a vertical group that sizes its children's heights (no expansion), with three elements.
struct Column {
  Ref<SceneObject> panel;
  VerticalLayoutGroup* group = nullptr;
  std::vector<Ref<SceneObject>> items;
};

class LayoutDirtyTest : public LayoutTest {
protected:
  Column MakeColumn(const char* name, float width = 100, SceneObject* parent = nullptr) {
    Column c;
    c.panel = Box(name, 0, 0, width, 300, parent);
    c.group = c.panel->AddComponent<VerticalLayoutGroup>().get();
    c.group->set_childForceExpandHeight(false);
    // The heights add up to 100 in a panel of 300, so the items sit at y 270, 220 and 200.
    for (float h : {30.0f, 50.0f, 20.0f}) c.items.push_back(Element(c.panel.get(), "Item", {-1, -1, -1, h}));
    return c;
  }
  static std::vector<Rect> Rects(const Column& c) {
    std::vector<Rect> out;
    // Goes by the order in the hierarchy and not by items, so reordered, added and removed
    // children show up in the result.
    for (const auto& child : c.panel->transform()->children()) out.push_back(InParent(child->sceneObject()));
    return out;
  }
};

TEST_F(LayoutDirtyTest, OnePassPerDirtyRootAndNoneWhileNothingChanges) {
  Column a = MakeColumn("A"), b = MakeColumn("B");
  // A's first item holds a column of its own: one layout with A, whose root is A.
  a.items[0]->AddComponent<VerticalLayoutGroup>()->set_childForceExpandHeight(false);
  auto inner = Element(a.items[0].get(), "Inner", {-1, -1, -1, 10});
  Ticks(1);
  // The count belongs to the class and is not reset here, so only differences from this point are
  // compared.
  int64_t passes = LayoutRebuilder::passes;
  Ticks(5);
  EXPECT_EQ(LayoutRebuilder::passes, passes) << "nothing changed: no pass";

  a.items[1]->GetComponent<LayoutElement>()->set_preferredHeight(70);
  a.items[2]->GetComponent<LayoutElement>()->set_preferredHeight(40);
  // This change sits in a nested column, but its mark has to climb to A to share A's one pass. The
  // first item keeps its 30, since the inner column asks for less.
  inner->GetComponent<LayoutElement>()->set_preferredHeight(20);
  Ticks(1);
  EXPECT_EQ(LayoutRebuilder::passes, passes + 1) << "three changes under one root: one pass";
  ExpectRect(InParent(a.items[2].get()), Rect(0, 300 - 30 - 70 - 40, 100, 40));

  // A and B are separate roots, so they cost one pass each: 1 + 2 = 3 since the count was taken.
  // The second frame would show up a pass that marks the layout again.
  a.items[0]->GetComponent<LayoutElement>()->set_preferredHeight(35);
  b.items[0]->GetComponent<LayoutElement>()->set_preferredHeight(35);
  Ticks(2);
  EXPECT_EQ(LayoutRebuilder::passes, passes + 3) << "one pass for each of the two roots, then none";
  ExpectRect(InParent(b.items[1].get()), Rect(0, 300 - 35 - 50, 100, 50));

  // A rectangle that no layout holds and that controls none marks nothing.
  auto loose = Box("Loose", 0, 0, 10, 10);
  RT(loose.get())->set_sizeDelta(Vector2(20, 20));
  LayoutRebuilder::MarkLayoutForRebuild(RT(loose.get()));
  Ticks(1);
  EXPECT_EQ(LayoutRebuilder::passes, passes + 3);
}

// Every input of a layout marks it: after one frame the column is where a full rebuild puts it (and, for most
// inputs, something moved).
TEST_F(LayoutDirtyTest, EveryLayoutInputMarksTheLayout) {
  struct Case {
    const char* what;
    std::function<void(Column&)> change;
    bool moves = true;
  };
  auto element = [](Column& c, size_t i) { return c.items[i]->GetComponent<LayoutElement>(); };
  const Case cases[] = {
      {"group's rectangle resized", [](Column& c) { RT(c.panel.get())->set_sizeDelta(Vector2(80, 200)); }},
      {"group's anchors stretched by the parent", [](Column& c) { RT(c.panel.get())->set_anchorMax(Vector2(1, 1)); }},
      {"screen resized under a stretched group", [this](Column& c) {
         RT(c.panel.get())->set_anchorMax(Vector2(0, 1));
         // Settles the new anchors first, so the screen size is the sole change left for the frame
         // under test.
         Ticks(1);
         Screen::SetSize(800, 500);
       }},
      {"child added", [this](Column& c) {
         auto extra = Element(nullptr, "Extra", {-1, -1, -1, 15});
         RT(extra.get())->SetParent(c.panel->transform(), false);
         RT(extra.get())->SetAsFirstSibling();
         c.items.push_back(extra);
       }},
      {"child removed", [](Column& c) { EngineObject::DestroyImmediate(c.items[0].get()); }},
      {"empty child taken out", [this](Column& c) {
         // The empty child has no size for the group but costs one spacing of 10, so taking it out
         // moves the others up. Its presence is settled by a frame first.
         c.group->set_spacing(10);
         auto empty = Box("Empty", 0, 0, 10, 10, c.panel.get());
         RT(empty.get())->SetAsFirstSibling();
         Ticks(1);
         RT(empty.get())->SetParent(nullptr);
       }},
      {"child deactivated", [](Column& c) { c.items[0]->SetActive(false); }},
      {"child reactivated", [this](Column& c) {
         c.items[0]->SetActive(false);
         Ticks(1);
         // Changed while the first item is away: otherwise bringing it back would restore the old
         // picture and the check for movement would fail.
         c.items[1]->GetComponent<LayoutElement>()->set_preferredHeight(10);
         Ticks(1);
         c.items[0]->SetActive(true);
       }},
      {"children reordered", [](Column& c) { RT(c.items[2].get())->SetAsFirstSibling(); }},
      {"element's size set", [element](Column& c) { element(c, 0)->set_preferredHeight(60); }},
      {"element ignores layout", [element](Column& c) { element(c, 0)->set_ignoreLayout(true); }},
      {"element disabled", [element](Column& c) { element(c, 1)->set_enabled(false); }},
      {"element added", [](Column& c) {
         auto e = c.items[1]->AddComponent<LayoutElement>();
         // The higher priority makes this element's 90 win over the 50 of the one already there.
         e->set_layoutPriority(5);
         e->set_preferredHeight(90);
       }},
      {"padding object's field set", [](Column& c) { c.group->padding()->set_top(25); }},
      {"padding replaced", [](Column& c) { c.group->set_padding(MakeRef<RectOffset>(5, 5, 5, 5)); }},
      {"spacing set", [](Column& c) { c.group->set_spacing(7); }},
      {"alignment set", [](Column& c) { c.group->set_childAlignment(TextAnchor::LowerCenter); }},
      {"group disabled, changed and enabled", [this](Column& c) {
         c.group->set_enabled(false);
         Ticks(1);
         // Set while the group is disabled, so it is the enabling that has to mark the layout.
         c.group->set_spacing(9);
         c.group->set_enabled(true);
       }},
      {"child's pivot set", [](Column& c) { RT(c.items[1].get())->set_pivot(Vector2(1, 1)); }, false},
  };
  for (const Case& k : cases) {
    Screen::SetSize(800, 600);
    Column c = MakeColumn("Column");
    Ticks(1);
    std::vector<Rect> before = Rects(c);
    k.change(c);
    // One frame only: a missing mark would leave the old rectangles, and the forced rebuild below
    // would then give different ones.
    Ticks(1);
    std::vector<Rect> after = Rects(c);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(c.panel.get()));
    EXPECT_EQ(after, Rects(c)) << k.what << ": the frame left the layout as a full rebuild puts it";
    if (k.moves) {
      EXPECT_NE(after, before) << k.what << ": the change moved something";
    }
    EngineObject::DestroyImmediate(c.panel.get());
  }
  Screen::SetSize(800, 600);
}

// A text's change of content or font size reaches the column that holds it.
TEST_F(LayoutDirtyTest, TextChangesMarkTheLayoutThatHoldsThem) {
  Column c = MakeColumn("Column", 200);
  auto label = Box("Label", 0, 0, 10, 10, c.panel.get());
  auto text = label->AddComponent<UI::Text>();
  text->set_text("one line");
  // An element below the text shows the text's height: y is measured from the bottom, so a taller
  // text makes it smaller.
  auto below = Element(c.panel.get(), "Below", {-1, -1, -1, 10});
  Ticks(1);
  float y = InParent(below.get()).y;
  text->set_text("a text long enough to wrap onto more than one line at this width, and then some more words");
  Ticks(1);
  float wrapped = InParent(below.get()).y;
  EXPECT_LT(wrapped, y) << "the taller text pushed the next element down";
  text->set_fontSize(text->fontSize() * 2);
  Ticks(1);
  EXPECT_LT(InParent(below.get()).y, wrapped);
  std::vector<Rect> after = Rects(c);
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(c.panel.get()));
  EXPECT_EQ(Rects(c), after);
}

}  // namespace

namespace {

using CanvasLookup = UiTest::UiFixture;

TEST_F(CanvasLookup, AnElementsCanvasIsTheNearestLiveOneAbove) {
  using namespace UiTest;
  auto nested = Box("Nested", 0, 0, 100, 100);
  auto inner = nested->AddComponent<Canvas>();
  // Middle has no canvas, so the search from the leaf has to pass it on the way up.
  auto leaf = Box("Leaf", 0, 0, 10, 10, Box("Middle", 0, 0, 50, 50, nested.get()).get());
  auto plain = Box("Plain", 0, 0, 10, 10);
  Ref<Canvas> second;
  struct Case {
    const char* what;
    std::function<void()> change;
    // A function and not a pointer, as second is still empty while the table is built.
    std::function<Canvas*()> leafCanvas;
  };
  // The rows build on each other: a change stays in force for the rows after it, so their order
  // matters.
  const std::vector<Case> cases = {
      {"nested", [] {}, [&] { return inner.get(); }},
      {"nested one disabled", [&] { inner->set_enabled(false); }, [&] { return canvas.get(); }},
      {"enabled again", [&] { inner->set_enabled(true); }, [&] { return inner.get(); }},
      {"a second canvas on the same object: the first stays", [&] { second = nested->AddComponent<Canvas>(); },
       [&] { return inner.get(); }},
      {"the first destroyed: the second", [&] { EngineObject::DestroyImmediate(inner.get()); },
       [&] { return second.get(); }},
      {"its object inactive", [&] { nested->SetActive(false); }, [&] { return canvas.get(); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Canvas::Find(leaf->transform()), c.leafCanvas()) << c.what;
    EXPECT_EQ(Canvas::Find(plain->transform()), canvas.get()) << c.what;
  }
  EXPECT_EQ(Canvas::Find(nullptr), nullptr);
  auto outside = MakeRef<SceneObject>("Outside");
  EXPECT_EQ(Canvas::Find(outside->transform()), nullptr);
}

}  // namespace
