// The display layer's script classes: display objects, containers, filters, the stage and its parts, with input
// injected through the engine driving script listeners.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bindings/JsBindingTable.h"
#include "platform/engine/Input.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace {

using UikitBindingTest::UikitBindingFixture;

// The start-up table cut down to the classes these scripts meet, in its own order.
std::vector<Quick::JsBindingEntry> DisplayTable() {
  // One set serves both namespaces, so a name here lets in a class from System as well as one from
  // HalvaneEngine. A script that uses a further engine class needs its name added, or the class
  // will be undefined in the script.
  const std::set<std::string> engine = {"Object", "Type", "Shader", "Material", "Component", "Behaviour", "Camera",
                                        "SceneObject", "Transform", "FrameBehaviour", "Texture", "Texture2D",
                                        "Sprite", "Color", "Rect", "Vector2", "Vector3"};
  std::vector<Quick::JsBindingEntry> out;
  for (const Quick::JsBindingEntry& e : Quick::JsBindingTable::Classes()) {
    // Rows without a create function are left out before their names are looked at.
    if (e.create == nullptr) continue;
    // Held as strings so that the comparisons and the set lookup work on text.
    std::string ns = e.ns, name = e.className;
    // Lumerel classes are taken whatever their name; an engine class needs both the right
    // namespace and a listed name.
    if (ns == "Lumerel" || ((ns == "System" || ns == "HalvaneEngine") && engine.count(name) != 0)) out.push_back(e);
  }
  return out;
}

// Gives each test a fresh toolkit, a screen of known size and the reduced class table. Tests mix
// two kinds of step: script rows checked by expected text, and C++ calls that change the screen or
// inject input and then advance frames. Rows share globals within a test, so their order matters.
class UikitDisplayBindingsTest : public UikitBindingFixture {
protected:
  void SetUp() override {
    // Calls HostFixture directly and passes over the SetUp of UikitBindingFixture, so the resets
    // and the export below have to be done here.
    HostFixture::SetUp();
    // The loop, the input, the toolkit and the screen are process-wide, so what an earlier test
    // left behind would otherwise show up in this one.
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Input::Reset();
    Lumerel::ResetToolkitForTests();
    // Several expected numbers depend on this size, above all the height of 600 used to turn y
    // upside down between stage and world.
    HalvaneEngine::Screen::SetSize(1000, 600);
    std::vector<Quick::JsBindingEntry> table = DisplayTable();
    // Must come before the script below, which reads Lumerel and HalvaneEngine at once and would
    // throw if they were not yet defined. It needs the context created by HostFixture::SetUp.
    Quick::JsBindingExport::Export(ctx, table, UikitBindingTest::Manual);
    // D makes a bare display object and C a composite widget, both placed and sized in one call.
    // The log array collects what listeners report, in the order they run.
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.log = [];"
        "globalThis.V2 = (x, y) => new H.Vector2(x, y); globalThis.V3 = (x, y, z) => new H.Vector3(x, y, z);"
        "globalThis.D = (x, y, w, h) => { const d = new L.DisplayObject(); d.setXY(x, y); d.setSize(w, h); return d; };"
        "globalThis.C = (x, y, w, h) => { const r = new L.CompositeWidget(); r.setXY(x, y); r.setSize(w, h); "
        "return r; };");
    firstErrorLine = true;
  }
  void TearDown() override {
    // Injected position and buttons would outlive the test, so they are cleared here too, for
    // tests whose own setup does not reset input.
    HalvaneEngine::Input::Reset();
    UikitBindingFixture::TearDown();
  }
};

// Uses no fixture, since it looks only at registration rows and runs no script.
TEST(UikitDisplayBindingTable, ClassesAreRegistered) {
  for (const char* name : {"Lumerel.StageCamera", "Lumerel.WidgetAudioClip", "Lumerel.WidgetTexture",
                           "Lumerel.BlurFilter", "Lumerel.ColorFilter", "Lumerel.WidgetContentScaler",
                           "Lumerel.WidgetPanel", "Lumerel.DisplayObject", "Lumerel.DisplayContainer", "Lumerel.Stage",
                           "Lumerel.SceneObjectWrapper"}) {
    // The name is added to the message because all the classes share this one line. EXPECT lets
    // the loop go on, so one run reports every class that fails.
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

TEST_F(UikitDisplayBindingsTest, DisplayObjectMembers) {
  // The container stays at the origin, so positions inside it equal global ones in the rows below.
  Run("globalThis.d = D(10, 20, 30, 40); globalThis.c = new L.DisplayContainer(); c.addChild(d);");
  // The screen is 600 high and world y points up, so the object at y 6 has world y 600 - 6 = 594.
  // Going back, global x 6 minus the object's x 5 gives local 1. The id is an unsigned 32-bit
  // number: -1 wraps to 4294967295 and null becomes 0. Setting v.x leaves d.x at 11 because xy is
  // read as a copy. Properties without a setter are checked on the class's own prototype. The
  // stage stays null until the container joins it, and dispose detaches the object.
  const Case cases[] = {
      {"Object.getPrototypeOf(L.DisplayObject.prototype) === L.WidgetEventDispatcher.prototype", "true"},
      {"Object.getPrototypeOf(L.DisplayContainer.prototype) === L.DisplayObject.prototype", "true"},
      {"new L.DisplayObject(1)", "error: arguments not match."},
      {"d.setXY(1)", "error: arguments not match."},
      {"d.setXY(1, 2, 3)", "error: arguments not match."},
      {"d.setXY('1', 2)", "error: arguments not match."},
      {"d.setXY(true, 2)", "error: arguments not match."},
      {"d.setXY(11, 21), d.x + ',' + d.y", "11,21"},
      {"d.leavePaintingMode(2.5), d.paintingMode", "false"},
      {"d.enterPaintingMode(), d.paintingMode + ',' + (d.paintingGraphics instanceof System.Object)", "true,true"},
      {"d.leavePaintingMode(1), d.paintingMode", "false"},
      {"d.enterPaintingMode(1)", "error: arguments not match."},
      {"d.getBounds(null).width + ',' + d.getBounds(c).x", "30,11"},
      {"d.getBounds(L.Stage.inst).y", "21"},
      {"d.getBounds(new L.Widget())", "error: arguments not match."},
      {"d.transformRect(new H.Rect(0, 0, 1, 1), null).x", "11"},
      {"d.transformRect(5, null)", "error: arguments not match."},
      {"globalThis.v = d.xy, v.x = 99, d.x", "11"},
      {"d.xy = V2(5, 6), d.x + ',' + d.y", "5,6"},
      {"d.blendMode = 3, d.blendMode", "3"},
      {"d.blendMode = 99, d.blendMode", "99"},
      {"d.id = 7, d.id", "7"},
      {"d.id = 4294967295, d.id", "4294967295"},
      {"d.id = -1, d.id", "4294967295"},
      {"d.id = null, d.id", "0"},
      {"d.parent === c", "true"},
      {"Object.getOwnPropertyDescriptor(L.DisplayObject.prototype, 'parent').set", "undefined"},
      {"['sceneObject', 'cachedTransform', 'graphics', 'onClick', 'onMouseWheel', 'focused', 'isDisposed', 'topmost',"
       " 'stage', 'worldSpaceContainer', 'touchDisabled', 'paintingMode'].filter(n =>"
       " Object.getOwnPropertyDescriptor(L.DisplayObject.prototype, n).set !== undefined).length",
       "0"},
      {"d.onClick instanceof L.WidgetEventListener && d.onClick.type", "onClick"},
      {"d.sceneObject instanceof H.SceneObject", "true"},
      {"d.cachedTransform.position.x", "5"},
      {"d.localToWorld(V3(0, 0, 0)).y", "594"},
      {"d.worldToLocal(V3(5, 574, 0), V3(0, 0, 1)).x", "0"},
      {"d.globalToLocal(V2(6, 7)).x + ',' + d.localToGlobal(V2(1, 1)).y", "1,7"},
      {"c.touchable = false, d.touchDisabled", "true"},
      {"globalThis.f = new L.ColorFilter(), d.filter = f, d.filter === f && f.target === d", "true"},
      {"d.filter = null, f.target", "null"},
      {"d.gOwner = new L.Widget(), d.gOwner instanceof L.Widget", "true"},
      {"d.stage", "null"},
      {"L.Stage.inst.addChild(c), d.stage === L.Stage.inst && d.topmost === c", "true"},
      {"d.update(null), d.dispose(), d.isDisposed + ',' + (d.parent === null)", "true,true"},
      {"globalThis.w = C(0, 0, 5, 5), w.displayObject instanceof L.DisplayContainer", "true"},
      {"new L.Widget().displayObject.constructor === L.DisplayObject", "true"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, DisplayContainerMembers) {
  // The squares overlap between 5 and 10 on both axes. So (2, 2) hits only a, (12, 12) only b, and
  // (7, 7) both, where b wins because it was added later.
  Run("globalThis.c = new L.DisplayContainer('panel'); globalThis.a = D(0, 0, 10, 10); globalThis.b = D(5, 5, 10, 10);"
      "a.name = 'a'; b.name = 'b'; c.addChild(a); c.addChild(b);");
  // With a as mask, (12, 12) lies outside it and hits nothing; reversing the mask makes the
  // outside count, so b is hit. An untouchable b lets (7, 7) fall through to a, but passing false
  // to hitTest ignores that flag and finds b again. Children come back in a new array, so pushing
  // to it leaves numChildren at 2. The render camera is null until checkMainCamera provides one.
  // An end index of -1 removes through to the last child, and the true after it disposes them.
  const Case cases[] = {
      {"c.sceneObject instanceof H.SceneObject && c.name", "panel"},
      {"new L.DisplayContainer(null) instanceof L.DisplayContainer", "true"},
      {"globalThis.so = new H.SceneObject('host'), new L.DisplayContainer(so).sceneObject === so", "true"},
      {"new L.DisplayContainer(1)", "error: arguments not match."},
      {"new L.DisplayContainer('a', 'b')", "error: arguments not match."},
      {"c.removeChild.length + ',' + c.removeChildAt.length + ',' + c.removeChildren.length", "0,0,0"},
      {"c.removeChild()", "error: arguments not match."},
      {"c.removeChild(a, true, 1)", "error: arguments not match."},
      {"c.removeChildren(0, 1)", "error: arguments not match."},
      {"c.invalidateBatchingState()", "error: arguments not match."},
      {"c.invalidateBatchingState(true), 'ok'", "ok"},
      {"Object.getOwnPropertyDescriptor(L.DisplayContainer.prototype, 'numChildren').set", "undefined"},
      {"c.getChildren() !== c.getChildren() && c.getChildren()[1] === b", "true"},
      {"c.getChildren().push(D(0, 0, 1, 1)), c.numChildren", "2"},
      {"c.getChild('zz') + ',' + c.mask + ',' + c.renderCamera + ',' + c.hitArea", "null,null,null,null"},
      {"c.hitTest(V2(12, 12), true) === b", "true"},
      {"c.hitTest(V2(2, 2), true) === a", "true"},
      {"c.hitTest(V2(50, 50), true)", "null"},
      {"c.mask = a, c.hitTest(V2(12, 12), true)", "null"},
      {"c.reversedMask = true, c.hitTest(V2(12, 12), true) === b", "true"},
      {"c.mask = null, c.reversedMask = false, c.touchChildren = false, c.hitTest(V2(2, 2), true)", "null"},
      {"c.touchChildren = true, b.touchable = false, c.hitTest(V2(7, 7), true) === a", "true"},
      {"c.hitTest(V2(7, 7), false) === b", "true"},
      {"c.getDescendants(false) instanceof System.Object", "true"},
      {"c.isAncestorOf(a) + ',' + c.contains(c) + ',' + c.getChildIndex(b)", "true,true,1"},
      {"c.swapChildrenAt(0, 1), c.getChildAt(0) === b", "true"},
      {"c.getChildAt(5)", "error: ArgumentOutOfRangeException*"},
      {"c.setChildrenLayer(9), a.layer", "9"},
      {"c.getRenderCamera()", "null"},
      {"L.StageCamera.checkMainCamera(), c.getRenderCamera() === L.StageCamera.main", "true"},
      {"c.removeChildren(0, -1, true), c.numChildren + ',' + a.isDisposed", "0,true"},
      {"c.getBounds(null).width", "0"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, FilterMembers) {
  // One object and two filters are enough to see what happens when one filter takes the place of
  // another.
  Run("globalThis.f = new L.ColorFilter(); globalThis.b = new L.BlurFilter(); globalThis.d = D(0, 0, 1, 1);");
  // The matrix needs exactly 20 values. A null entry is accepted and the script's array keeps it,
  // so nothing is written back, while a string entry is refused. Setting target also sets the
  // object's filter, and an object holds one filter at a time: giving d to b clears f.target. A
  // blurSize of 2.5 has an exact float form and returns unchanged; 0.1 does not, so it is compared
  // with Math.fround(0.1).
  const Case cases[] = {
      {"Object.getPrototypeOf(L.ColorFilter.prototype) === System.Object.prototype", "true"},
      {"new L.ColorFilter(1)", "error: arguments not match."},
      {"new L.BlurFilter(0)", "error: arguments not match."},
      {"f.tint(new H.Color(1, 0, 0, 1))", "error: arguments not match."},
      {"f.tint(new H.Color(1, 0, 0, 1), 0.5), 'ok'", "ok"},
      {"f.adjustBrightness(1), f.adjustBrightness('1')", "error: arguments not match."},
      {"f.concatValues(5)", "error: arguments not match."},
      {"f.concatValues(null)", "error: ArgumentNullException*"},
      {"f.concatValues([1, 2, 3])", "error: ArgumentException: A colour matrix has 20 values, not 3."},
      {"globalThis.vals = [1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,null], f.concatValues(vals), vals.length + ',' +"
       " vals[19]",
       "20,null"},
      {"f.concatValues([1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,'x'])", "error: *"},
      {"f.target = d, d.filter === f", "true"},
      {"b.target = d, d.filter === b && f.target === null", "true"},
      {"b.blurSize = 2.5, b.blurSize", "2.5"},
      {"b.blurSize = 0.1, b.blurSize === Math.fround(0.1)", "true"},
      {"f.dispose.length + f.update.length + f.invert.length + f.reset.length", "0"},
      {"f.invert(), f.reset(), f.update(), f.dispose(), 'ok'", "ok"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, StageMembers) {
  // Only the shared instance is kept in s; one row constructs a second stage to show that it is a
  // different object.
  Run("globalThis.s = L.Stage.inst;");
  // openKeyboard wants all eight arguments: seven are refused, and so is the string '0' where a
  // number belongs. getAllTouch returns an empty array with no touches and leaves the ids passed
  // in as they were. Touch monitoring is checked before and after adding, then after removal. Rows
  // ending in 'ok' assert only that the calls do not throw, since those calls give no result to
  // compare.
  const Case cases[] = {
      {"L.Stage.inst === L.Stage.inst && s instanceof L.DisplayContainer", "true"},
      {"s.stageWidth + ',' + s.stageHeight", "undefined,undefined"},
      {"new L.Stage() !== s", "true"},
      {"new L.Stage(1)", "error: arguments not match."},
      {"s.playOneShotSound.length + ',' + s.setCustomInput.length", "0,0"},
      {"s.playOneShotSound()", "error: arguments not match."},
      {"s.playOneShotSound(null, 1, 2)", "error: arguments not match."},
      {"s.playOneShotSound(null), s.playOneShotSound(null, 0.5), 'ok'", "ok"},
      {"s.setCustomInput(5, true)", "error: arguments not match."},
      {"s.openKeyboard('a', true, false, false, false, 'p', 0)", "error: arguments not match."},
      {"s.openKeyboard('a', true, false, false, false, 'p', '0', false)", "error: arguments not match."},
      {"s.openKeyboard('a', true, false, false, false, 'p', 0, false), s.keyboard instanceof System.Object", "true"},
      {"globalThis.ids = [7, 8], s.getAllTouch(ids).length + ',' + ids.join()", "0,7,8"},
      {"s.getAllTouch(null).length", "0"},
      {"s.touchCount + ',' + s.touchTarget + ',' + s.focus + ',' + s.activeCursor", "0,null,null,null"},
      {"L.Stage.isTouchOnUI + ',' + L.Stage.touchScreen", "false,false"},
      {"L.Stage.devicePixelRatio = 2, L.Stage.devicePixelRatio", "2"},
      {"s.soundVolume = 0.5, s.soundVolume", "0.5"},
      {"s.onStageResized instanceof L.WidgetEventListener", "true"},
      {"s.touchPosition instanceof H.Vector2", "true"},
      {"s.isTouchMonitoring(s) + ',' + (s.addTouchMonitor(1, s), s.isTouchMonitoring(s))", "false,true"},
      {"s.removeTouchMonitor(s), s.isTouchMonitoring(s)", "false"},
      {"s.registerCursor('hand', new H.Texture2D(2, 2), V2(0, 0)), 'ok'", "ok"},
      {"s.doKeyNavigate(false), s.resetInputState(), s.cancelClick(0), s.forceUpdate(), 'ok'", "ok"},
      {"s.enableSound(), s.disableSound(), s.closeKeyboard(), s.inputString('x'), 'ok'", "ok"},
      {"s.applyPanelOrder(null), s.sortWorldSpacePanelsByZOrder(0), s.monitorTexture(null), 'ok'", "ok"},
      {"L.Stage.instantiate(), 'ok'", "ok"},
  };
  Check(cases);
  // onStageResized fires when the screen changes size.
  Run("s.onStageResized.add(function () { log.push('resized ' + s.width); }, null);");
  // Differs from the width of 1000 set in SetUp, so there is a real change to report.
  HalvaneEngine::Screen::SetSize(800, 600);
  Run("new L.Widget();");
  // Makes sure the root exists before the frame is run.
  Lumerel::WidgetRoot::inst();
  // The log is read only after a frame has run with the new size.
  Frames(1);
  // A second table is needed because this row depends on the C++ steps above. The exact text also
  // proves that the listener ran once, with the new width already in place.
  const Case after[] = {{"log.join()", "resized 800"}};
  Check(after);
}

TEST_F(UikitDisplayBindingsTest, InjectedInputReachesScriptListeners) {
  // Listeners sit at several levels to show how far a click travels. The one on a stops
  // propagation, so 'stage click' must not appear in the log. The one on b captures the touch when
  // it begins, which the second press relies on.
  Run("globalThis.a = C(0, 0, 400, 400); globalThis.b = C(50, 50, 100, 100); b.opaque = true; a.addChild(b);"
      "L.WidgetRoot.inst.addChild(a);"
      "b.onTouchBegin.add(function (e) { log.push('b begin ' + e.inputEvent.x + ',' + e.inputEvent.y);"
      "  e.captureTouch(); }, null);"
      "b.onTouchEnd.add(function (e) { log.push('b end ' + (e.sender === b)); }, null);"
      "a.onClick.add(function (e) { log.push('a click ' + e.inputEvent.clickCount); e.stopPropagation(); }, null);"
      "L.Stage.inst.onClick.add(function () { log.push('stage click'); }, null);"
      "b.displayObject.onClick.add(function (e) { log.push('bd click ' + (e.initiator === b.displayObject)); }, null);");
  using HalvaneEngine::Input;
  // Engine mouse y is measured from the bottom and stage y from the top, so 600 - 75 = 525 arrives
  // as 75. The point lies inside b, which covers 50 to 150 on both axes.
  Input::InjectMousePosition(HalvaneEngine::Vector3(75, 600 - 75, 0));
  // Every injected change gets a frame of its own, so the move, the press and the release are seen
  // as separate steps.
  Frames(1);
  Input::InjectMouseButtonDown(0);
  Frames(1);
  // Released where it was pressed, which makes this a click as well as the end of a touch.
  Input::InjectMouseButtonUp(0);
  Frames(1);
  // A captured touch ends at its capturer, outside it; nothing is clicked.
  Input::InjectMouseButtonDown(0);
  Frames(1);
  // In stage terms this is (900, 550), outside both b and the 400 by 400 widget a.
  Input::InjectMousePosition(HalvaneEngine::Vector3(900, 50, 0));
  Frames(1);
  Input::InjectMouseButtonUp(0);
  Frames(1);
  // The first press gives four entries: begin, end, the click on b's display object, then the
  // click on a. The second gives only begin and end. The touch target is still b although the
  // pointer has left it, and the stage reports the display object where the root reports the
  // widget.
  const Case cases[] = {
      {"log.join('|')", "b begin 75,75|b end true|bd click true|a click 1|b begin 75,75|b end true"},
      {"L.Stage.inst.touchTarget === b.displayObject && L.WidgetRoot.inst.touchTarget === b", "true"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, StageCameraAndScalerMembers) {
  // Name can be assigned without an error but keeps its value. The defaults set early are used
  // later: a new camera takes 0.5 units per pixel, and with constantSize the camera size of 10
  // spans half the screen, giving 2 * 10 / 600 = 0.0333. Scale factor and level belong to the
  // class, so an instance shows undefined. A design size of 500 by 300 on a screen of 1000 by 600
  // gives factor 2 and level 1; mode 0 uses the constant 1.5 instead.
  const Case cases[] = {
      {"L.StageCamera.Name + ',' + L.StageCamera.LayerName", "Stage Camera,UI"},
      {"L.StageCamera.Name = 'x', L.StageCamera.Name", "Stage Camera"},
      {"L.StageCamera.DefaultCameraSize = 10, L.StageCamera.DefaultCameraSize", "10"},
      {"L.StageCamera.DefaultUnitsPerPixel = 0.5, L.StageCamera.DefaultUnitsPerPixel", "0.5"},
      {"L.StageCamera.screenSizeVer = 4, L.StageCamera.screenSizeVer", "4"},
      {"L.StageCamera.main", "null"},
      {"L.StageCamera.createCamera('cam')", "error: arguments not match."},
      {"L.StageCamera.createCamera('cam', '1')", "error: arguments not match."},
      {"globalThis.cam = L.StageCamera.createCamera('cam', 32), cam instanceof H.Camera && cam.orthographic", "true"},
      {"L.StageCamera.main = cam, L.StageCamera.main === cam", "true"},
      {"new L.StageCamera(1)", "error: arguments not match."},
      {"globalThis.sc = new L.StageCamera(), sc instanceof H.FrameBehaviour && sc.unitsPerPixel", "0.5"},
      {"sc.constantSize = true, sc.applyModifiedProperties(), sc.unitsPerPixel", "0.03333333507180214"},
      {"new L.WidgetContentScaler(1)", "error: arguments not match."},
      {"globalThis.ws = new L.WidgetContentScaler(), ws.scaleMode = 7, ws.scaleMode", "7"},
      {"ws.scaleFactor + ',' + ws.scaleLevel", "undefined,undefined"},
      {"L.WidgetContentScaler.scaleFactor + ',' + L.WidgetContentScaler.scaleLevel", "1,0"},
      {"ws.scaleMode = 1, ws.designResolutionX = 500, ws.designResolutionY = 300, ws.applyChange(),"
       " L.WidgetContentScaler.scaleFactor + ',' + L.WidgetContentScaler.scaleLevel",
       "2,1"},
      {"ws.scaleMode = 0, ws.constantScaleFactor = 1.5, ws.applyModifiedProperties(), L.WidgetContentScaler.scaleFactor",
       "1.5"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, PanelAndWrapperMembers) {
  // The second argument of setSortingOrder may be null but not a number, and the order set reads
  // back through both properties. createUI leaves ui null here, as no package named Main was
  // loaded by the test. hasOwnProperty shows that the wrapper has its own renderingOrder and
  // dispose instead of only inheriting them. The refused one-argument setWrapTarget changes
  // nothing, and dispose lets go of the target.
  const Case cases[] = {
      {"globalThis.p = new L.WidgetPanel(), p instanceof H.FrameBehaviour", "true"},
      {"new L.WidgetPanel(1)", "error: arguments not match."},
      {"p.setSortingOrder(1, 2)", "error: arguments not match."},
      {"p.setSortingOrder(3, null), p.sortingOrder + ',' + p.EM_sortingOrder", "3,3"},
      {"p.setHitTestMode(1), p.setHitTestMode('1')", "error: arguments not match."},
      {"p.packageName = 'Main', p.packageName", "Main"},
      {"['container', 'ui', 'EM_sortingOrder'].filter(n => Object.getOwnPropertyDescriptor(L.WidgetPanel.prototype, n)"
       ".set !== undefined).length",
       "0"},
      {"p.container instanceof L.DisplayContainer && p.ui === null", "true"},
      {"p.componentName = 'Home', p.createUI(), p.ui", "null"},
      {"p.fitScreen = 2, p.fitScreen", "2"},
      {"p.getUIWorldPosition() instanceof H.Vector3", "true"},
      {"p.moveUI(V3(1, 1, 0)), p.cacheNativeChildrenRenderers(), p.eM_BeforeUpdate(), p.eM_Update(null),"
       " p.eM_Reload(), p.applyModifiedProperties(true, true), 'ok'",
       "ok"},
      {"globalThis.sw = new L.SceneObjectWrapper(null), sw instanceof L.DisplayObject && sw.wrapTarget", "null"},
      {"new L.SceneObjectWrapper(1, 2)", "error: arguments not match."},
      {"sw.setWrapTarget(new H.SceneObject('t'))", "error: arguments not match."},
      {"globalThis.go = new H.SceneObject('t'), sw.setWrapTarget(go, false), sw.wrapTarget === go", "true"},
      {"L.SceneObjectWrapper.prototype.hasOwnProperty('renderingOrder') &&"
       " L.SceneObjectWrapper.prototype.hasOwnProperty('dispose')",
       "true"},
      {"sw.renderingOrder = 4, sw.renderingOrder", "4"},
      {"sw.dispose(), sw.wrapTarget + ',' + sw.isDisposed", "null,true"},
  };
  Check(cases);
}

TEST_F(UikitDisplayBindingsTest, TextureAndAudioClipMembers) {
  // The size of 200 by 100 is the divisor behind the UV numbers below.
  Run("globalThis.tex = new H.Texture2D(200, 100);");
  // The sprite covers 50 of 200 pixels, so its UV width is 0.25. The region starts at x 50 and is
  // 100 wide, so u runs from 0.25 to 0.75; its y counts from the top, so the upper 50 of 100 rows
  // give v from 0.5 to 1. getUV fills the caller's array. Unloading a region leaves the root's
  // texture in place. Assigning refCount touches only the region, but addRef and releaseRef move
  // the root's count too. After disposeEmpty, the next read of Empty makes a new texture.
  const Case cases[] = {
      {"new L.WidgetTexture()", "error: arguments not match."},
      {"globalThis.root = new L.WidgetTexture(tex), root.width + ',' + root.height + ',' + (root.root === root)",
       "200,100,true"},
      {"new L.WidgetTexture(root)", "error: arguments not match."},
      {"globalThis.sp = H.Sprite.Create(tex, new H.Rect(0, 0, 50, 100), V2(0, 0)),"
       " globalThis.st = new L.WidgetTexture(sp), st.width + ',' + st.uvRect.width + ',' + (st.nativeTexture === tex)",
       "50,0.25,true"},
      {"new L.WidgetTexture(null).nativeTexture", "null"},
      {"new L.WidgetTexture(tex, 5)", "error: arguments not match."},
      {"new L.WidgetTexture(tex, tex, 0.5, 0.5).width", "100"},
      {"globalThis.region = new L.WidgetTexture(root, new H.Rect(50, 0, 100, 50), false), region.root === root &&"
       " region.nativeTexture === tex",
       "true"},
      {"new L.WidgetTexture(root, new H.Rect(0, 0, 10, 10), false, V2(20, 20), V2(5, 5)).originalSize.x", "20"},
      {"globalThis.uv = [null, null, null, null], region.getUV(uv), uv[0].x + ',' + uv[0].y + ',' + uv[2].x + ','"
       " + uv[2].y",
       "0.25,0.5,0.75,1"},
      {"region.getUV(5)", "error: arguments not match."},
      {"region.getUV([1])", "error: *"},
      {"region.unload.length + ',' + region.reload.length", "0,2"},
      {"region.unload(1)", "error: arguments not match."},
      {"root.destroyMethod = 2, region.unload(), region.unload(true), root.nativeTexture === tex", "true"},
      {"region.refCount = 5, region.refCount + ',' + root.refCount", "5,0"},
      {"region.addRef(), region.refCount + ',' + root.refCount", "6,1"},
      {"region.releaseRef(), root.refCount", "0"},
      {"region.getMaterialManager('UI/Default') instanceof System.Object", "true"},
      {"L.WidgetTexture.Empty === L.WidgetTexture.Empty && root.Empty === undefined", "true"},
      {"globalThis.e1 = L.WidgetTexture.Empty, L.WidgetTexture.disposeEmpty(), e1.disposed && L.WidgetTexture.Empty"
       " !== e1",
       "true"},
      {"root.uvRect.width + ',' + root.rotated", "1,false"},
      {"new L.WidgetAudioClip()", "error: arguments not match."},
      {"globalThis.ac = new L.WidgetAudioClip(null), ac.nativeClip + ',' + ac.destroyMethod", "null,1"},
      {"ac.reload(null), ac.unload(), 'ok'", "ok"},
  };
  Check(cases);
}

}  // namespace
