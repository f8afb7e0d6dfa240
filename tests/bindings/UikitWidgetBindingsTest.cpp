// The toolkit's classes from scripts: widget properties, functions and typed views, composites, the root and its
// windows and popups, controllers, relations, groups, shapes, images, the drag manager and tweens.
#include <gtest/gtest.h>

#include "bindings/manual/JsBindingManualLumerel.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace {

using UikitBindingTest::UikitBindingFixture;

// Drives the Lumerel toolkit through script text and compares what each expression yields, as
// text, with an expected string. Most tests first run a setup script that leaves its objects on
// globalThis, then go through a table of rows that share those objects. The rows build on each
// other in order, so moving or removing one can change what later rows see. Within a row, the
// parts before the last comma act and the last part gives the value. Script handlers write to log,
// which tests empty with splice(0) so that the next check sees only new entries.
class UikitWidgetBindingsTest : public UikitBindingFixture {};

TEST_F(UikitWidgetBindingsTest, ChainsConstructorsAndTheGlobalAlias) {
  // The alias row compares identity, so lumrik must be the same object and not a copy. The length
  // rows pin what scripts see on functions with several forms: setXY takes two or three arguments
  // and reports 0, while setScale takes exactly two and reports 2. Relations is the one
  // constructor here that needs an argument, its owning widget; the others refuse a stray one.
  const Case cases[] = {
      {"lumrik === Lumerel", "true"},
      {"Object.getPrototypeOf(L.Widget.prototype) === L.WidgetEventDispatcher.prototype", "true"},
      {"Object.getPrototypeOf(L.Controller.prototype) === L.WidgetEventDispatcher.prototype", "true"},
      {"Object.getPrototypeOf(L.WidgetRoot.prototype) === L.CompositeWidget.prototype", "true"},
      {"Object.getPrototypeOf(L.Window.prototype) === L.CompositeWidget.prototype", "true"},
      {"Object.getPrototypeOf(L.Relations.prototype) === System.Object.prototype", "true"},
      {"[L.ImageWidget, L.ShapeWidget, L.GroupWidget].every(k => Object.getPrototypeOf(k.prototype) === "
       "L.Widget.prototype)", "true"},
      {"new L.Widget().parent", "null"},
      {"new L.Widget(1)", "error: arguments not match."},
      {"new L.Controller(1)", "error: arguments not match."},
      {"new L.WidgetRoot(1)", "error: arguments not match."},
      {"new L.Relations()", "error: arguments not match."},
      {"new L.Relations(new L.Widget()) instanceof L.Relations", "true"},
      {"new L.Relations(new L.Widget()).GetType() === L.Relations.TypeOf()", "true"},
      {"L.Widget.draggingObject", "null"},
      {"typeof L.WidgetRoot.displayObjectToWidget + typeof L.WidgetRoot.prototype.displayObjectToWidget",
       "undefinedfunction"},
      {"L.WidgetRoot.prototype.getPoupPosition.length + ',' + L.WidgetRoot.prototype.showPopup.length", "3,0"},
      {"L.Widget.prototype.setScale.length + ',' + L.Widget.prototype.setXY.length", "2,0"},
      {"L.Widget.prototype.localToGlobal.length", "0"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, WidgetPropertiesReadBackAsTheHostKeepsThem) {
  Run("globalThis.w = W(0, 0, 10, 10); globalThis.img = new L.ImageWidget(); globalThis.c = C(0, 0, 1, 1);");
  // The value 0.1 comes back as 0.10000000149011612 because the host stores a single-precision
  // float and the script reads it as a double. Reading size hands out a copy, so writing 99 to its
  // x leaves the width at 30. Disabling sets grayed and clears touchable together. The dispose row
  // stays last because it ends w, and it disposes twice to show that a repeat is harmless.
  const Case cases[] = {
      {"w.x = 0.1, w.x", "0.10000000149011612"},
      {"w.onClick === w.onClick && w.onClick.type", "onClick"},
      {"w.onFocusOut.type + ',' + w.onDragEnd.type", "onFocusOut,onDragEnd"},
      {"typeof w.onSizeChanged", "function"},
      {"w.size = new H.Vector2(30, 40), w.width + ',' + w.height", "30,40"},
      {"w.size.x = 99, w.width", "30"},
      {"w.blendMode = 2, w.blendMode", "2"},
      {"w.name = 'héllo', w.name", "héllo"},
      {"w.packageItem = null, w.packageItem", "null"},
      {"globalThis.o = {}, w.data = o, w.data === o", "true"},
      {"w.data = undefined, w.data", "undefined"},
      {"c.asCom === c && w.asCom === null && img.asImage === img && img.asButton === null", "true"},
      {"w.hasEventListeners('onClick')", "false"},
      {"w.id = 'z', w.id === 'z'", "false"},
      {"w.pivot = new H.Vector2(0.5, 0.5), w.pivotX", "0.5"},
      {"w.visible = false, w.visible", "false"},
      {"w.enabled = false, w.grayed + ',' + w.touchable", "true,false"},
      {"w.isDisposed", "false"},
      {"w.dispose(), w.dispose(), w.isDisposed", "true"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, WidgetFunctionsChooseTheirFormsAndConvert) {
  // The parent's offset and its scale of 2 make each conversion show whether both were applied.
  // For the local point (5, 6) of w, x is 100 + 2 * (10 + 5) = 130 and y is 50 + 2 * (20 + 6) =
  // 102.
  Run("globalThis.r = L.WidgetRoot.inst; globalThis.p = C(100, 50, 400, 300); r.addChild(p);"
      "globalThis.w = W(10, 20, 50, 50); p.addChild(w); p.scaleX = 2; p.scaleY = 2;"
      "globalThis.fmt = v => v.x + ',' + v.y;");
  // An optional argument must have the right type: setXY accepts true as its third argument but
  // refuses 1. Surplus arguments are treated per function, so globalToLocal and rootToLocal ignore
  // a third number while localToRoot refuses it. A rect is scaled as well as moved, so its width
  // of 10 becomes 20. With a null target, transformPoint applies only w's own offset and gives
  // 10,20. The stopDrag row relies on the drag begun in the row before it and clears the static
  // draggingObject again.
  const Case cases[] = {
      {"w.setXY(10, 20), fmt(w.xy)", "10,20"},
      {"w.setXY(10, 20, true), fmt(w.xy)", "10,20"},
      {"w.setXY(10)", "error: arguments not match."},
      {"w.setXY(10, 20, 1)", "error: arguments not match."},
      {"w.setScale(1, 1, 1)", "error: arguments not match."},
      {"globalThis.k = W(0, 0, 1, 1), k.center(), k.center(true), k.center('x')", "error: arguments not match."},
      {"w.stopDrag(1)", "error: arguments not match."},
      {"w.addRelation(p)", "error: arguments not match."},
      {"w.startDrag(), w.startDrag(0), L.Widget.draggingObject === w", "true"},
      {"w.stopDrag(), L.Widget.draggingObject", "null"},
      {"fmt(w.localToGlobal(5, 6))", "130,102"},
      {"fmt(w.localToGlobal(new H.Vector2(5, 6)))", "130,102"},
      {"w.localToGlobal(new H.Rect(0, 0, 10, 10)) instanceof H.Rect", "true"},
      {"w.localToGlobal(new H.Rect(0, 0, 10, 10)).width", "20"},
      {"w.localToGlobal(10)", "error: arguments not match."},
      {"w.localToGlobal()", "error: arguments not match."},
      {"fmt(w.globalToLocal(130, 102, 7))", "5,6"},
      {"fmt(w.localToRoot(new H.Vector2(0, 0)))", "120,90"},
      {"fmt(w.localToRoot(0, 0))", "120,90"},
      {"w.localToRoot(1, 2, 3)", "error: arguments not match."},
      {"fmt(w.rootToLocal(120, 90, 3))", "0,0"},
      {"fmt(w.transformPoint(new H.Vector2(0, 0), null))", "10,20"},
      {"w.ensureSizeCorrect(1, 2, 3)", "undefined"},
      {"w.worldToLocal(new H.Vector3(0, 0, 0)) instanceof H.Vector2", "true"},
      {"w.worldToLocal(new H.Vector3(0, 0, 0), 1)", "error: arguments not match."},
      {"w.tweenFade(0, 0.5) instanceof L.WidgetTweener", "true"},
      {"w.tweenFade(0)", "error: arguments not match."},
      {"w.setup_BeforeAdd(1)", "error: arguments not match."},
      {"w.getGear(1) instanceof System.Object", "true"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, SizeChangesReachTheOneScriptHandler) {
  // The second registration replaces the first, so 'first' must never be logged. The object passed
  // after the function becomes its this, which is where 'me' comes from. The repeated setSize(20,
  // 20) changes nothing and must not call the handler.
  Run("globalThis.w = W(0, 0, 10, 10); globalThis.o = {n: 'me'};"
      "w.onSizeChanged(function () { log.push('first'); });"
      "w.onSizeChanged(function () { log.push(this.n + ':' + w.width); }, o);"
      "w.setSize(20, 20); w.setSize(20, 20);");
  // One entry proves both the replacement and the single call, and its 20 shows that the new width
  // is already in place when the handler runs. The splice also empties the log for the length
  // check below.
  EXPECT_EQ(Value("log.splice(0).join()"), "me:20");
  // Passing null takes the handler off, so a real size change now goes unreported.
  Run("w.onSizeChanged(null); w.setSize(30, 30);");
  EXPECT_EQ(Value("log.length"), "0");
  // Removing the handler must also drop the entry kept on the host side for it; a count above zero
  // would mean a registration outlived its handler.
  EXPECT_EQ(Quick::JsBindingManualLumerel::RegisteredEntries(), 0u);
}

TEST_F(UikitWidgetBindingsTest, CompositesHoldChildrenAndRaiseTheirErrors) {
  Run("globalThis.p = C(0, 0, 100, 100); globalThis.a = W(0, 0, 1, 1); a.name = 'a';"
      "globalThis.b = C(0, 0, 1, 1); b.name = 'b'; globalThis.d = W(0, 0, 1, 1); d.name = 'd';");
  // The first rows build the tree the rest use: p holds a and b, and b holds d, so numChildren is
  // 2 because only direct children count. The refused additions must leave that tree as it was. At
  // x 500, a lies outside p's width of 100, which makes b, at index 1, the first child in view.
  // Moving a from index 0 to before index 2 lands on 1, since taking it out shifts the others
  // down. Removing b with true disposes its child d too.
  const Case cases[] = {
      {"p.addChild(a) === a && a.parent === p", "true"},
      {"p.addChild(b), b.addChild(d), p.numChildren", "2"},
      {"p.getChildByPath('b.d') === d && p.getChild('a') === a", "true"},
      {"p.getChildren().length", "2"},
      {"p.addChild(p)", "error: ArgumentException: A widget cannot be added into itself.*"},
      {"b.addChild(p)", "error: ArgumentException: A widget cannot be added into its own descendant.*"},
      {"p.addChild(null)", "error: ArgumentNullException*"},
      {"p.getChildAt(5)", "error: ArgumentOutOfRangeException*"},
      {"p.addChildAt(W(0, 0, 1, 1), 9)", "error: ArgumentOutOfRangeException*"},
      {"p.setChildIndex(a, 1), p.getChildIndex(a)", "1"},
      {"p.swapChildrenAt(0, 1), p.getChildIndex(a)", "0"},
      {"p.isAncestorOf(d)", "true"},
      {"a.setXY(500, 0), p.isChildInView(a) + ',' + p.isChildInView(b) + ',' + p.getFirstChildInView()", "false,true,1"},
      {"p.setChildIndexBefore(a, 2) + ',' + p.getChildIndex(a)", "1,1"},
      {"p.removeChild(b, true) === b && b.isDisposed && d.isDisposed", "true"},
      {"p.removeChildren(), p.numChildren", "0"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, ControllersSelectPagesAndFireOncePerChange) {
  Run("globalThis.p = C(0, 0, 10, 10); globalThis.c = new L.Controller(); c.name = 'state';"
      "c.addPage('a'); c.addPage('b'); c.addPage('c'); p.addController(c);"
      "c.onChanged.add(function (e) { log.push('changed:' + e.sender.selectedIndex); });");
  // Selecting index 2 twice logs one change, because the second assignment alters nothing. The
  // setSelectedIndex function moves the selection silently: the log stays empty although page b is
  // now selected and 2 is remembered as the previous index. Inserting x at 0 shifts the pages to
  // x, a, b, c, yet b stays selected, and a is then found at index 1. The previous index is
  // exposed only under the spelling previsousIndex.
  const Case cases[] = {
      {"c.onChanged === c.onChanged", "true"},
      {"c.selectedIndex = 2, c.selectedIndex = 2, log.splice(0).join()", "changed:2"},
      {"c.setSelectedIndex(1), log.length + ',' + c.selectedPage + ',' + c.previsousIndex + ',' + c.previousPage",
       "0,b,2,c"},
      {"c.getPageName(1)", "b"},
      {"c.getPageName('1')", "error: arguments not match."},
      {"c.addPageAt('x')", "error: arguments not match."},
      {"c.addPageAt('x', 0), c.pageCount + ',' + c.selectedPage", "4,b"},
      {"typeof c.previousIndex", "undefined"},
      {"c.getPageName(9)", "error: ArgumentOutOfRangeException*"},
      {"c.hasPage('x') && !c.hasPage('zz')", "true"},
      {"c.getPageIdByName('a') === c.getPageId(1)", "true"},
      {"p.getController('state') === c && p.getControllerAt(0) === c", "true"},
      {"c.hasEventListeners('onChanged')", "true"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, RelationsFollowResizesFromScripts) {
  Run("globalThis.p = C(0, 0, 200, 100); globalThis.w = W(20, 10, 40, 20); p.addChild(w);"
      "w.relations.add(p, 6); w.addRelation(p, 24, true);");
  // Growing p from 200x100 to 300x200 moves w by the added width, 20 + 100 = 120, and scales its
  // size with the parent's: 40 * 300 / 200 = 60 wide and 20 * 200 / 100 = 40 high. The clearFor
  // row has to follow the resize, as it removes the relations that the resize depends on.
  const Case cases[] = {
      {"w.relations === w.relations && w.relations.contains(p)", "true"},
      {"p.setSize(300, 200), w.x + ',' + w.width + ',' + w.height", "120,60,40"},
      {"w.relations.add(p, 'Size')", "error: arguments not match."},
      {"w.relations.add(p)", "error: arguments not match."},
      {"w.relations.remove(p, 6, 1)", "error: arguments not match."},
      {"w.relations.clearFor(p), w.relations.isEmpty", "true"},
      {"typeof w.relations.ToString()", "string"},
      {"globalThis.h = W(0, 0, 1, 1), w.relations.handling = h, w.relations.handling === h", "true"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, TheRootShowsWindowsAndPopups) {
  Run("globalThis.r = L.WidgetRoot.inst; globalThis.win = new L.Window(); win.setSize(200, 100);"
      "globalThis.target = W(100, 100, 80, 30); r.addChild(target); globalThis.pop = W(0, 0, 200, 150);"
      "globalThis.fmt = v => v.x + ',' + v.y;");
  // Centring the 200 wide window on the 1000 wide root gives x = (1000 - 200) / 2 = 400. A modal
  // wait closes only with the number it was opened with, so 4 fails and 3 succeeds. Direction 2
  // puts the popup under its target, at y = 100 + 30. Direction 1 has no room for 150 above y 100,
  // so the popup stops at 0 and moves right by half the target's width, to 140. The scale rows
  // come after these since they change the root's size: 1000 / 1136 gives 0.8803, and a factor of
  // 2 leaves a width of 500.
  const Case cases[] = {
      {"L.WidgetRoot.inst === r && r.width", "1000"},
      {"r.getTopWindow()", "null"},
      {"win.show(), win.isShowing && r.getTopWindow() === win", "true"},
      {"win.modal = true, r.showWindow(win), r.hasModalWindow", "true"},
      {"r.modalLayer instanceof L.ShapeWidget", "true"},
      {"win.centerOn(r, false), fmt(win.xy)", "400,250"},
      {"win.showModalWait(3), win.closeModalWait(4)", "false"},
      {"win.closeModalWait(3) && !win.modalWaiting", "true"},
      {"r.hideWindowImmediately(win), win.isShowing + ',' + r.hasModalWindow", "false,false"},
      {"r.showPopup(pop, target, true)", "error: arguments not match."},
      {"r.hasAnyPopup", "false"},
      {"r.showPopup()", "error: arguments not match."},
      {"r.togglePopup(pop, target, 2, true, 5)", "error: arguments not match."},
      {"r.showPopup(pop, target, 2), fmt(pop.xy) + ',' + r.hasAnyPopup", "100,130,true"},
      {"r.showPopup(pop, target, 1, true), fmt(pop.xy)", "140,0"},
      {"fmt(r.getPoupPosition(pop, target, 2))", "100,130"},
      {"r.hidePopup(), r.hasAnyPopup + ',' + pop.parent", "false,null"},
      {"r.setContentScaleFactor(1136, 640, 1), L.WidgetRoot.contentScaleFactor.toFixed(4)", "0.8803"},
      {"r.setContentScaleFactor(2), L.WidgetRoot.contentScaleFactor + ',' + r.width", "2,500"},
      {"r.focus = target, target.focused", "true"},
      {"r.soundVolume = 0.5, r.soundVolume", "0.5"},
      {"r.displayObjectToWidget(target.displayObject) === target", "true"},
      // The close button's click goes through the window's close handler.
      {"globalThis.b = W(0, 0, 10, 10), win.addChild(b), win.closeButton = b, win.show(), b.onClick.call(),"
       "win.isShowing + ',' + (win.closeButton === b)", "false,true"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, GroupsShapesImagesAndTheDragManager) {
  Run("globalThis.p = C(0, 0, 500, 500); globalThis.g = new L.GroupWidget(); p.addChild(g); g.setXY(10, 10);"
      "g.layout = 1; g.columnGap = 5; globalThis.ms = [30, 50].map(s => { const m = W(0, 10, s, s); p.addChild(m);"
      "m.group = g; return m; });");
  // Layout 1 places the members from the group's x with the column gap between them: 10, then 10 +
  // 30 + 5 = 45, for a group width of 30 + 5 + 50 = 85. Layout 2 does the same downwards with the
  // line gap: 10 + 30 + 3 = 43. A colour read from an image is a copy, so k keeps its 0.5 after
  // the image gets a new one. The drag manager is one shared instance, so the last row cancels the
  // drag instead of leaving it active.
  const Case cases[] = {
      {"ms.map(m => m.x).join() + ';' + g.width", "10,45;85"},
      {"ms[0].group === g && ms[0].asGroup === null && g.asGroup === g", "true"},
      {"g.layout = 2, g.lineGap = 3, ms.map(m => m.y).join()", "10,43"},
      {"globalThis.s = new L.ShapeWidget(), s.drawRect(10, 20, 1, new H.Color(0, 0, 0, 1), new H.Color(1, 0, 0, 1)),"
       "s.width + ',' + s.color.r + ',' + (s.asGraph === s)", "10,1,true"},
      {"globalThis.i = new L.ImageWidget(), i.color = new H.Color(1, 0.5, 0, 1), globalThis.k = i.color, "
       "i.color = new H.Color(0, 0, 0, 0), k.g + ',' + i.color.g", "0.5,0"},
      {"i.fillMethod = 5, i.flip = 3, i.fillMethod + ',' + i.flip", "5,3"},
      {"new L.ImageWidget().constructFromResource(1)", "error: arguments not match."},
      {"new L.ImageWidget().setup_BeforeAdd(1)", "error: arguments not match."},
      {"L.DragDropManager.inst === L.DragDropManager.inst && L.DragDropManager.inst.dragging", "false"},
      {"L.DragDropManager.inst.startDrag(ms[0], 'ui://icon', 'payload', 0), L.DragDropManager.inst.dragging", "true"},
      {"L.DragDropManager.inst.dragAgent.icon", "ui://icon"},
      {"L.DragDropManager.inst.cancel(), L.DragDropManager.inst.dragging", "false"},
  };
  Check(cases);
}

TEST_F(UikitWidgetBindingsTest, TweensRunOnTheFrameClock) {
  Run("globalThis.w = W(0, 0, 10, 10); globalThis.t = w.tweenMoveX(30, 1);");
  Frames(15);
  // Fifteen frames in, the move from 0 to 30 is half done; rounding allows for a value close to
  // 15.
  EXPECT_EQ(Value("Math.round(w.x)"), "15");
  Frames(20);
  // The second batch runs past the tween's end, so this checks that x stops at exactly 30 without
  // overshooting and that the script's tweener reports completion.
  EXPECT_EQ(Value("w.x + ',' + t.completed"), "30,true");
}

}  // namespace
