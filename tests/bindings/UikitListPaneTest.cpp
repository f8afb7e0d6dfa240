// Lists and scroll panes from scripts: the classes' interfaces, layouts, selection, virtual and looping lists with
// their renderer and provider, pane positions, pages and animated moves.
#include <gtest/gtest.h>

#include "bindings/manual/JsBindingManualLumerel.h"
#include "tests/bindings/UikitWidgetKindsFixture.h"

namespace {

using UikitBindingTest::MadeItems;
using UikitBindingTest::UikitWidgetKindsFixture;

// Drives lists and scroll panes from script and compares positions, indices and selections with
// values that follow from the item sizes. A test builds its list or pane in Run, then goes through
// rows that change one setting after another on the same object, so moving or dropping a row
// changes what the later ones see. The virtual list tests also count the items made on the native
// side, and the animation test steps frames by hand between its checks. Most of the arithmetic
// rests on the default item being 100 wide and 30 high.
class UikitListPaneTest : public UikitWidgetKindsFixture {};

TEST_F(UikitListPaneTest, ClassesChainAndDispatchAsTheirTablesSay) {
  // The tween times are single-precision floats, so 0.3 reads back in script as
  // 0.30000001192092896, while 0.5 is exact. TWEEN_TIME_GO can be written from script; writing
  // draggingPane is dropped without an error and leaves null. The pane p made in the middle is the
  // one the later rows call.
  const Case cases[] = {
      {"[L.ListWidget, L.ButtonWidget, L.ComboBoxWidget, L.LabelWidget, L.ProgressBarWidget, L.SliderWidget]"
       ".every(k => Object.getPrototypeOf(k.prototype) === L.CompositeWidget.prototype)", "true"},
      {"[L.LoaderWidget, L.TextFieldWidget].every(k => Object.getPrototypeOf(k.prototype) === L.Widget.prototype)",
       "true"},
      {"[L.RichTextFieldWidget, L.TextInputWidget].every(k => Object.getPrototypeOf(k.prototype) === "
       "L.TextFieldWidget.prototype)", "true"},
      {"Object.getPrototypeOf(L.ScrollPane.prototype) === L.WidgetEventDispatcher.prototype", "true"},
      {"[L.ListWidget, L.ButtonWidget, L.ComboBoxWidget, L.LabelWidget, L.ProgressBarWidget, L.SliderWidget, "
       "L.LoaderWidget, L.TextFieldWidget, L.RichTextFieldWidget, L.TextInputWidget].map(k => { try { new k(1); "
       "return 'made'; } catch (e) { return e.message; } }).every(m => m === 'arguments not match.')", "true"},
      {"new L.ScrollPane()", "error: arguments not match."},
      {"new L.ScrollPane(1)", "error: arguments not match."},
      {"new L.ScrollPane(null)", "error: ArgumentNullException: A scroll pane needs its owner.*"},
      {"globalThis.c = C(0, 0, 100, 100), globalThis.p = new L.ScrollPane(c), p.owner === c && c.scrollPane === p",
       "true"},
      {"L.ScrollPane.TWEEN_TIME_GO + ',' + L.ScrollPane.TWEEN_TIME_DEFAULT + ',' + L.ScrollPane.PULL_RATIO",
       "0.30000001192092896,0.30000001192092896,0.5"},
      {"L.ScrollPane.TWEEN_TIME_GO = 1, L.ScrollPane.TWEEN_TIME_GO", "1"},
      {"L.ScrollPane.draggingPane", "null"},
      {"L.ScrollPane.draggingPane = p, L.ScrollPane.draggingPane", "null"},
      {"p.scrollTop(), p.scrollTop(true), p.scrollTop(true, 1)", "error: arguments not match."},
      {"p.scrollUp(), p.scrollUp(1, true), p.scrollUp(1)", "error: arguments not match."},
      {"p.setPercX(1)", "error: arguments not match."},
      {"p.scrollToView(new H.Rect(0, 0, 1, 1), true, false), p.scrollToView(new H.Rect(0, 0, 1, 1), true)",
       "error: arguments not match."},
      {"p.scrollToView()", "error: arguments not match."},
      {"p.scrollToView({x: 1, y: 2}, true, false)", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"p.scrollToView(1, true, false)", "error: arguments not match."},
      {"p.setup(null)", "error: ArgumentNullException: A buffer is needed.*"},
      {"p.hzScrollBar", "null"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, ListMembersTakeTheirFormsAndCopies) {
  Run("globalThis.l = new L.ListWidget(); l.setSize(100, 300); l.defaultItem = 'ui://item';");
  // Two items are added, so removing one leaves 1. getSelection builds a new array per call, so
  // pushing 5 into s does not reach the list. defaultItemSize gives a copy too: setting x on it is
  // lost and still reads 100, while assigning a whole Vector2 takes effect.
  const Case cases[] = {
      {"l.removeChildAt(0)", "error: arguments not match."},
      {"l.addItemFromPool() instanceof L.ButtonWidget && l.addItemFromPool('ui://big').height", "60"},
      {"l.addItemFromPool(1)", "error: arguments not match."},
      {"l.removeChildAt(0, false) instanceof L.ButtonWidget && l.numChildren", "1"},
      {"l.getSelection(1)", "error: arguments not match."},
      {"globalThis.s = l.getSelection(), s.push(5), l.getSelection().length + ',' + (s !== l.getSelection())",
       "0,true"},
      {"l.scrollToView()", "error: arguments not match."},
      {"l.resizeToFit(1, 2, 3)", "error: arguments not match."},
      {"l.layout = 9, l.layout", "9"},
      {"l.layout = 0, l.selectionMode = -1, l.selectionMode", "-1"},
      {"l.selectionMode = 0, l.defaultItemSize.x = 5, l.defaultItemSize.x", "100"},
      {"l.defaultItemSize = new H.Vector2(80, 20), l.defaultItemSize.y", "20"},
      {"l.itemPool === l.itemPool && typeof l.itemPool.Equals + typeof l.itemPool.numItems", "functionundefined"},
      {"l.itemPool.GetType().FullName", "Lumerel.WidgetPool"},
      {"l.isVirtual", "false"},
      {"l.callbackThisObj + ',' + l.itemRenderer + ',' + l.itemProvider", "undefined,undefined,undefined"},
      {"globalThis.f = () => 1, l.itemRenderer = f, l.itemRenderer === f", "true"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, LayoutsPlaceItemsWithGapsAlignmentAndCounts) {
  Run("globalThis.l = new L.ListWidget(); l.setSize(250, 300); l.defaultItem = 'ui://item'; l.numItems = 5;"
      "globalThis.at = i => l.getChildAt(i).x + ',' + l.getChildAt(i).y;");
  // With a line gap of 5, item 2 stands at 2 * (30 + 5) = 70. In one row with a column gap of 10
  // it stands at 2 * (100 + 10) = 220. When the row may wrap, a third item would need 320 of the
  // 250, so it starts the next line at y 35. Centring gives (250 - 100) / 2 = 75. Five items with
  // their gaps are 170 high, which leaves 130 above, and the last one lands at 130 + 4 * 35 = 270.
  // Fitting two items gives 30 + 5 + 30 = 65.
  const Case cases[] = {
      {"at(0) + ' ' + at(2) + ' ' + l.getChildAt(0).width", "0,0 0,60 250"},
      {"l.lineGap = 5, at(2)", "0,70"},
      {"l.autoResizeItem = false, [0, 1, 2, 3, 4].forEach(i => l.getChildAt(i).width = 100), l.layout = 1, "
       "l.columnGap = 10, at(2)", "220,0"},
      {"l.layout = 2, at(1) + ' ' + at(2) + ' ' + at(4)", "110,0 0,35 0,70"},
      {"l.columnCount = 1, at(1)", "0,35"},
      {"l.columnCount = -3, at(1)", "110,0"},
      {"l.columnCount = 0, l.layout = 0, l.align = 1, at(0)", "75,0"},
      {"l.align = 2, at(0)", "150,0"},
      {"l.align = 0, l.verticalAlign = 2, at(4)", "0,270"},
      {"l.verticalAlign = 0, l.foldInvisibleItems = true, l.getChildAt(1).visible = false, l.ensureBoundsCorrect(), "
       "l.numItems = 5, at(2)", "0,35"},
      {"l.numItems = 2, l.getChildAt(1).visible = true, l.numItems = 2, l.numChildren", "2"},
      {"l.resizeToFit(2), l.height", "65"},
      {"l.resizeToFit(0, 40), l.height", "40"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, SelectionFollowsTheModeAndClicks) {
  // The controller gets one page per item, so a page index and an item index can be compared
  // directly once it is bound as the selection controller. The click handler finds the item
  // through the event's data and records its child index.
  Run("globalThis.l = new L.ListWidget(); l.setSize(100, 300); l.defaultItem = 'ui://item'; l.numItems = 5;"
      "globalThis.sel = () => l.getSelection().join(' ');"
      "globalThis.clicks = []; l.onClickItem.add(c => clicks.push(l.getChildIndex(c.data)));"
      "globalThis.ctl = new L.Controller(); ['a','b','c','d','e'].forEach(n => ctl.addPage(n));"
      "globalThis.host = C(0, 0, 500, 500); host.addChild(l); host.addController(ctl);");
  // In mode 0 a new selection replaces the old one, in mode 1 selections add up, and in mode 3
  // nothing gets selected. Mode 2 toggles on a click: item 4 is still selected from the row
  // before, clicking 1 gives 1 and 4, and clicking 4 takes it out again, leaving 1. The controller
  // binding works both ways. An index past the end, such as 99, clears the selection.
  const Case cases[] = {
      {"l.addSelection(1, false), l.addSelection(3, false), sel()", "3"},
      {"l.getChildAt(3).selected + ',' + l.getChildAt(1).selected", "true,false"},
      {"l.selectionMode = 1, l.addSelection(1, false), sel()", "1 3"},
      {"l.selectedIndex", "1"},
      {"l.selectReverse(), sel()", "0 2 4"},
      {"l.selectAll(), sel()", "0 1 2 3 4"},
      {"l.removeSelection(2), sel()", "0 1 3 4"},
      {"l.clearSelection(), sel()", ""},
      {"l.selectionMode = 3, l.addSelection(2, false), sel()", ""},
      {"l.selectionMode = 0, l.getChildAt(2).onClick.call(), sel() + ' / ' + clicks.join()", "2 / 2"},
      {"l.getChildAt(4).onClick.call(), sel() + ' / ' + clicks.join()", "4 / 2,4"},
      {"l.selectionMode = 2, l.getChildAt(1).onClick.call(), l.getChildAt(4).onClick.call(), sel()", "1"},
      {"l.selectionMode = 0, l.selectionController = ctl, l.selectedIndex = 3, ctl.selectedIndex", "3"},
      {"ctl.selectedIndex = 1, sel()", "1"},
      {"l.handleArrowKey(5) + ',' + sel()", "2,2"},
      {"l.handleArrowKey(1) + ',' + l.handleArrowKey(7)", "1,-1"},
      {"l.selectedIndex = 99, sel()", ""},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, VirtualListRendersOnlyWhatShowsAndTheRightIndicesAfterAScroll) {
  // The renderer has to be a plain function, as an arrow function would ignore callbackThisObj and
  // selfs would hold the wrong object.
  Run("globalThis.l = new L.ListWidget(); l.setSize(100, 300); l.defaultItem = 'ui://item';"
      "globalThis.seen = []; globalThis.selfs = [];"
      "l.itemRenderer = function (i, item) { seen.push(i); selfs.push(this); item.title = 'row ' + i; };"
      "globalThis.A = {name: 'A'}; l.callbackThisObj = A; l.setVirtual(); l.numItems = 1000;"
      "globalThis.titles = () => { const t = []; for (let i = 0; i < l.numChildren; i++) "
      "t.push(l.getChildAt(i).title); return t.join('|'); };");
  EXPECT_EQ(MadeItems(), 10);  // the item made for the default size is the first row
  // Rows are 30 high and the view 300, so ten fit, and posY 3000 starts at row 100. At 3015 row
  // 100 is cut off halfway and row 110 comes in, so eleven rows stand but one is rendered anew.
  // Selecting row 500 with scrolling moves just far enough to show its lower edge: 501 * 30 - 300
  // = 14730. Row 20 lies above the view and goes to its top at 600. With three items left the
  // content is shorter than the view, and the position falls back to 0.
  const Case cases[] = {
      {"l.isVirtual + ',' + l.numItems + ',' + l.numChildren", "true,1000,10"},
      {"seen.join()", "0,1,2,3,4,5,6,7,8,9"},
      {"selfs.every(s => s === A)", "true"},
      {"l.scrollPane.contentHeight + ',' + l.scrollPane.viewHeight", "30000,300"},
      {"seen = [], l.scrollPane.posY = 3000, seen.join()", "100,101,102,103,104,105,106,107,108,109"},
      {"titles()", "row 100|row 101|row 102|row 103|row 104|row 105|row 106|row 107|row 108|row 109"},
      {"l.childIndexToItemIndex(3) + ',' + l.itemIndexToChildIndex(105) + ',' + l.itemIndexToChildIndex(5)",
       "103,5,-1"},
      {"l.getChildAt(0).y", "3000"},
      {"seen = [], l.scrollPane.posY = 3015, seen.join() + ' ' + l.numChildren", "110 11"},
      {"globalThis.B = {name: 'B'}, l.callbackThisObj = B, selfs = [], l.refreshVirtualList(), "
       "selfs.length > 0 && selfs.every(s => s === B)", "true"},
      {"l.addSelection(500, true), l.scrollPane.posY + ',' + l.getSelection().join()", "14730,500"},
      {"l.scrollToView(20), l.scrollPane.posY + ',' + l.getChildAt(0).title", "600,row 20"},
      {"l.selectedIndex = 21, l.getChildAt(1).selected", "true"},
      {"l.itemRenderer = null, l.numItems = 1000000, l.scrollPane.posY = 15000000, "
       "l.childIndexToItemIndex(0) + ',' + l.numChildren", "500000,10"},
      {"l.numItems = 3, l.numChildren + ',' + l.scrollPane.posY", "3,0"},
  };
  Check(cases);
  // The cases count eleven rows at most on show together, so 14 leaves room for three spare items,
  // where a list that made items anew while scrolling would go far past it.
  EXPECT_LE(MadeItems(), 14);  // items come back from the pool as they scroll
}

TEST_F(UikitListPaneTest, ProvidersChooseItemsAndFailuresAreLoggedAndSwallowed) {
  Run("globalThis.l = new L.ListWidget(); l.setSize(100, 300); l.defaultItem = 'ui://item'; l.setVirtual();"
      "l.itemProvider = i => i % 2 ? 'ui://label' : '';"
      "l.numItems = 4;");
  // A provider that throws does not stop the refresh: the rows fall back on the default item,
  // which is a button. A renderer that throws on row 2 leaves that row in place and the count at
  // 4.
  const Case cases[] = {
      {"[0,1,2,3].map(i => l.getChildAt(i) instanceof L.LabelWidget).join()", "false,true,false,true"},
      {"l.itemProvider = i => { throw new Error('no item ' + i); }, l.refreshVirtualList(), "
       "[0,1,2,3].map(i => l.getChildAt(i) instanceof L.ButtonWidget).join()", "true,true,true,true"},
      {"l.itemRenderer = (i) => { if (i === 2) throw new Error('bad row'); }, l.refreshVirtualList(), l.numChildren",
       "4"},
  };
  Check(cases);
  // The swallowed errors still have to reach the log, under the name of the callback that caught
  // them.
  EXPECT_FALSE(LinesWith("CallItemProvider").empty());
  EXPECT_FALSE(LinesWith("Call_T1_T2").empty());
  // The provider was set twice and the renderer once, yet the list holds a single registration.
  EXPECT_EQ(Quick::JsBindingManualLumerel::RegisteredLists(), 1u);
}

TEST_F(UikitListPaneTest, LoopingListsWrapTheirIndices) {
  Run("globalThis.l = new L.ListWidget(); l.setSize(300, 30); l.layout = 1; l.autoResizeItem = false;"
      "l.defaultItem = 'ui://item'; globalThis.seen = []; l.itemRenderer = i => seen.push(i);"
      "l.setVirtualAndLoop(); l.numItems = 5;");
  // One round of five items is 500 wide, and the content holds five rounds, 2500. The list starts
  // at 1000, the beginning of the third round, which leaves room to scroll both ways. Position
  // 1350 starts inside slot 13, and 13 % 5 gives item 3. Setting 100 is moved on by two whole
  // rounds to 1100, so the same item 1 stays in front.
  const Case cases[] = {
      {"l.scrollPane.contentWidth", "2500"},
      {"l.scrollPane.posX", "1000"},
      {"l.childIndexToItemIndex(0) + ',' + l.childIndexToItemIndex(2)", "0,2"},
      {"l.scrollPane.posX = 1350, l.childIndexToItemIndex(0)", "3"},
      {"l.scrollPane.posX = 100, l.scrollPane.posX + ',' + l.childIndexToItemIndex(0)", "1100,1"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, PanesClampScrollPageAndAnimate) {
  Run("globalThis.c = C(0, 0, 100, 100); globalThis.p = new L.ScrollPane(c);"
      "globalThis.kid = W(0, 0, 100, 500); c.addChild(kid); globalThis.low = W(0, 450, 10, 10); c.addChild(low);"
      "globalThis.ev = []; p.onScroll.add(() => ev.push('s')); p.onScrollEnd.add(() => ev.push('e'));");
  // The content is 500 high in a view of 100, so posY runs from 0 to 400. The widget low covers
  // 450 to 460: showing it needs 460 - 100 = 360, and putting it first would need 450, which is
  // cut to 400. Setting a page has no effect until pageMode is on; then page 2 is 200 and
  // scrolling down moves a whole page. The nine scroll events match the nine moves up to 290.
  // Shrinking the content adds none, and moves without animation raise no scroll end.
  const Case cases[] = {
      {"p.contentHeight + ',' + p.contentWidth + ',' + p.percX", "500,100,0"},
      {"p.posY = 1000, p.posY + ',' + p.isBottomMost + ',' + kid.localToGlobal(0, 0).y", "400,true,-400"},
      {"p.posY = -5, p.posY", "0"},
      {"p.percY = 0.5, p.posY + ',' + p.percY", "200,0.5"},
      {"p.isChildInView(low) + ',' + c.isChildInView(low)", "false,false"},
      {"p.scrollToView(low), p.posY + ',' + p.isChildInView(low)", "360,true"},
      {"p.scrollToView(low, false, true), p.posY", "400"},
      {"p.scrollToView(new H.Rect(0, 100, 10, 10), false, false), p.posY", "100"},
      {"p.setCurrentPageY(2, false), p.posY", "100"},
      {"p.pageMode = true, p.setCurrentPageY(2, false), p.posY + ',' + p.currentPageY", "200,2"},
      {"p.scrollDown(), p.posY", "300"},
      {"p.pageMode = false, p.scrollStep = 10, p.scrollUp(), p.posY", "290"},
      {"kid.height = 50, low.y = 0, p.posY + ',' + p.percY", "0,0"},
      {"p.scrollBottom(), p.percY + ',' + p.posY", "0,0"},
      {"ev.join('')", "sssssssss"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, AnimatedMovesTakeTheirTweenTime) {
  Run("L.WidgetRoot.inst; globalThis.c = C(0, 0, 100, 100); globalThis.p = new L.ScrollPane(c);"
      "c.addChild(W(0, 0, 100, 1000));"
      "globalThis.ev = []; p.onScrollEnd.add(() => ev.push(p.scrollingPosY));"
      "p.setPosY(300, true);");
  // posY gives the target at once, while scrollingPosY gives the place the animation has reached.
  EXPECT_EQ(Value("p.posY + ',' + p.scrollingPosY"), "300,0");
  Frames(4);  // 0.133 s of 0.3
  double mid = std::stod(Value("p.scrollingPosY"));
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 300);
  EXPECT_EQ(Value("ev.length"), "0");
  // Twelve frames come to 0.4 s, past the 0.3 s of the move. The end event fires once, and its
  // handler already sees the final position.
  Frames(8);
  EXPECT_EQ(Value("p.scrollingPosY + ',' + ev.join()"), "300,300");
  // The move that follows must take the new time: after 15 frames, half a second, no second end
  // event has come, and after 35 frames, about 1.17 s, it has.
  Run("L.ScrollPane.TWEEN_TIME_GO = 1; p.setPosY(0, true);");
  Frames(15);
  EXPECT_EQ(Value("ev.length"), "1");
  Frames(20);
  EXPECT_EQ(Value("p.scrollingPosY + ',' + ev.length"), "0,2");
}

TEST_F(UikitListPaneTest, PagesOfAVirtualListShowTheirOwnItems) {
  Run("globalThis.l = new L.ListWidget(); l.setSize(200, 60); l.layout = 4; l.autoResizeItem = false;"
      "l.defaultItem = 'ui://item'; l.setVirtual(); l.numItems = 13; l.scrollPane.pageMode = true;"
      "globalThis.first = () => l.childIndexToItemIndex(0) + '..' + l.childIndexToItemIndex(l.numChildren - 1);");
  // A page of 200 x 60 holds two columns and two rows of items, so four. Thirteen items need four
  // pages, 4 * 200 = 800, and page 2 starts at item 8. The last page holds item 12 alone, and
  // asking for page 9 stops at page 3.
  const Case cases[] = {
      {"l.scrollPane.contentWidth + ',' + first()", "800,0..3"},
      {"l.scrollPane.setCurrentPageX(2, false), l.scrollPane.posX + ',' + first()", "400,8..11"},
      {"l.scrollPane.currentPageX = 3, first()", "12..12"},
      {"l.scrollPane.currentPageX = 9, l.scrollPane.currentPageX", "3"},
  };
  Check(cases);
}

TEST_F(UikitListPaneTest, TreeWidgetsAnswerAsLists) {
  // The tree is made natively and reached through the root, so the binding has to choose a script
  // class for it. Script sees a ListWidget, while GetType still names the real type. The Ref keeps
  // the tree alive for the whole test.
  System::Ref<Lumerel::TreeWidget> tree(new Lumerel::TreeWidget());
  Lumerel::WidgetRoot::inst()->AddChild(tree.get());
  const Case cases[] = {
      {"globalThis.t = L.WidgetRoot.inst.getChildAt(0), t instanceof L.ListWidget && t.GetType().FullName", "Lumerel.TreeWidget"},
      {"t.defaultItem = 'ui://item', t.numItems = 3, t.getChildAt(2).y + ',' + t.getSelection().length", "60,0"},
      {"t.defaultItem = null, t.defaultItem", "null"},
      {"t.itemRenderer = (i, item) => item.title = 'n' + i, t.numItems = 2, t.getChildAt(1).title", "n1"},
  };
  Check(cases);
}

}  // namespace
