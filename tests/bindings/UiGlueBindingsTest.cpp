// The UI glue from scripts: containers, the pointer-event trigger under injected input, script windows, the
// recycling scroll view's script functions, the atlas-request handler and the script component's binding.
#include <gtest/gtest.h>

#include "bindings/manual/JsBindingManualSpriteAtlasUtils.h"
#include "display/text/UITextPic.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/SpriteAtlasManager.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Registration.h"
#include "platform/tween/TweenSystem.h"
#include "platform/uikit/WidgetRoot.h"
#include "resources/UIEventTrigger.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using namespace HalvaneEngine;

// Runs the UI glue through scripts on a small live scene: a canvas with a raycaster, and an event
// system with an input module. Tests build objects with the script helper `make`, bind handlers
// that append to the script array `log`, and then inject mouse input or call the host directly.
// The pointer helpers run a frame after injecting, so handlers have had their turn when Log() is
// compared with the expected order of events. The scene, the log and the bound handlers carry over
// from step to step within a test, which is why tests clear the log between phases.
class UiGlueBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    // The trigger's statics are cleared here as well as in TearDown, so a test does not depend on
    // what ran before it.
    Quick::UIEventTrigger::ResetStatics();
    Tavork::Tweening::TweenSystem::Clear(true);
    UI::RegisterComponents();
    Quick::JsBindingExport::Export(ctx);
    Screen::SetSize(800, 600);
    canvasObject = System::MakeRef<SceneObject>("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<UI::GraphicRaycaster>();
    eventObject = System::MakeRef<SceneObject>("EventSystem");
    eventObject->AddComponent<EventSystems::EventSystem>();
    eventObject->AddComponent<EventSystems::StandaloneInputModule>();
    // Parks the pointer outside the 800 by 600 screen so that nothing lies under it until a test
    // calls MoveTo.
    Input::InjectMousePosition(Vector3(-100, -100, 0));
    Frames(1);
    // `make` puts anchors and pivot at the lower left corner, so x and y are the object's lower
    // left corner within its parent. A button made at 100, 100 with size 80 by 40 covers 100 to
    // 180 across and 100 to 140 up, and the point 120, 120 hits it. `note` looks up `btn` when the
    // event arrives, not when it is bound, and adds ':other' if the handler was given a different
    // object.
    Run(R"(
      globalThis.H = HalvaneEngine; globalThis.UI = HalvaneEngine.UI; globalThis.Q = Quick;
      globalThis.U = Quick.UIEventUtils;
      globalThis.canvas = H.SceneObject.Find('Canvas');
      globalThis.make = function (name, classes, x, y, w, h, parent) {
        const o = new H.SceneObject(name, [H.RectTransform.TypeOf()].concat(classes.map(c => c.TypeOf())));
        const rt = o.transform;
        rt.SetParent((parent || canvas).transform, false);
        rt.anchorMin = new H.Vector2(0, 0); rt.anchorMax = new H.Vector2(0, 0); rt.pivot = new H.Vector2(0, 0);
        rt.sizeDelta = new H.Vector2(w, h); rt.anchoredPosition = new H.Vector2(x, y);
        return o;
      };
      globalThis.log = [];
      // A handler that notes its event, and whether it got the bound object's scene object.
      globalThis.note = (what) => function (o) { log.push(what + (o === globalThis.btn ? '' : ':other')); };
    )");
    firstErrorLine = true;
  }
  // The order matters: the scene references go first, then the trigger's statics, then the base
  // fixture, and the toolkit is reset last.
  void TearDown() override {
    canvasObject = nullptr;
    eventObject = nullptr;
    Quick::UIEventTrigger::ResetStatics();
    EngineBindingFixture::TearDown();
    Lumerel::ResetToolkitForTests();
  }
  // Waits are counted in player loop ticks, so a count has to be large enough to cover the delay a
  // test is waiting for.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayerLoop::Tick();
  }
  void MoveTo(float x, float y) {
    Input::InjectMousePosition(Vector3(x, y, 0));
    Frames(1);
  }
  // The frame after the injection gives the input module a tick that sees the button down. Without
  // it a press followed by a release would both be injected before any tick ran.
  void Press() {
    Input::InjectMouseButtonDown(0);
    Frames(1);
  }
  void Release() {
    Input::InjectMouseButtonUp(0);
    Frames(1);
  }
  // Joins the entries with spaces, so an empty string means that no handler ran since the log was
  // last cleared.
  std::string Log() { return Value("log.join(' ')"); }
  System::Ref<SceneObject> canvasObject, eventObject;
};

// The cases form one running story on a shared root, so their order counts. `kid` gives each
// container a script object whose onEnter and onExit write to the log.
TEST_F(UiGlueBindingsTest, ContainersFromScripts) {
  Run(R"(
    globalThis.root = make('Root', [Q.Container], 0, 0, 100, 100).GetComponent(Q.Container.TypeOf());
    globalThis.kid = function (n) {
      const c = make(n, [Q.Container], 0, 0, 10, 10).GetComponent(Q.Container.TypeOf());
      c.SetScriptInstance({ onEnter() { log.push('enter:' + n); }, onExit() { log.push('exit:' + n); } });
      return c;
    };
    globalThis.a = kid('a'); globalThis.b = kid('b');
  )");
  // Adding a and then b gives two children with b at index 1, even though b was added with 0 as
  // second argument. Swapping by index puts b first, and swapping by transform puts a first again.
  // Removing b clears its parent, deactivates it and calls onExit, so the log ends with exit:b.
  // The joined 'undefinedundefined' shows that neither of those two names is bound.
  const HostTest::ScriptCase cases[] = {
      {"root.GetScriptInstanceValue()", "null"},
      {"(root.AddChild(a), root.AddChild(b, 0), root.numChildren + ' ' + root.GetChildIndex(b))", "2 1"},
      {"log.join(',')", "enter:a,enter:b"},
      {"b.Parent === root", "true"},
      {"root.GetChildIndex(b.transform)", "1"},
      {"(root.SwapChildren(0, 1), root.GetChildAt(0) === b)", "true"},
      {"(root.SwapChildren(a.transform, b.transform), root.GetChildAt(0) === a)", "true"},
      {"root.Contains(b.transform) + ',' + root.Contains(canvas.transform)", "true,false"},
      {"(root.RemoveChild(b, false), b.Parent + ',' + b.sceneObject.activeSelf + ',' + log.join('/'))", "null,false,enter:a/enter:b/exit:b"},
      {"root.AddChild()", "error: arguments not match."},
      {"root.AddChild(a, 1, 2)", "error: arguments not match."},
      {"root.DispatchEvent()", "error: arguments not match."},
      {"(root.DispatchEvent('X', 5), 'ok')", "ok"},
      {"typeof root.SortChildren + typeof root.AddEventListener", "undefinedundefined"},
      {"Quick.Container.prototype.RemoveChild.length", "2"},
      {"Quick.Container.prototype.AddChild.length", "0"},
  };
  Check(cases);
}

// Walks one button through long, single and double clicks. Handlers stay bound from phase to phase
// unless a phase replaces them or passes null.
TEST_F(UiGlueBindingsTest, ClickDoubleClickAndLongPressOnInjectedInput) {
  Run(R"(
    globalThis.btn = make('Btn', [UI.Image, UI.Button], 100, 100, 80, 40);
    U.BindClick(btn, note('click'));
    U.BindOnUp(btn, note('up'));
    U.BindLongClick(btn, note('long'));
    U.BindLongCancel(btn, note('cancel'));
  )");
  // A press held past half a second: the long press fires once, the release cancels it, the click is swallowed.
  MoveTo(120, 120);
  // Press runs one frame itself, then 20 more pass with the button down, which has to take the
  // hold beyond the long-press time.
  Press();
  Frames(20);
  Release();
  Frames(10);
  EXPECT_EQ(Log(), "long up cancel");

  // A quick press and release: no long press, the click comes at once (no double-click handler).
  Run("log.length = 0");
  // The cancel handler is called on a quick release too, so it does not tell whether the long
  // press had fired.
  Press();
  Release();
  Frames(20);
  EXPECT_EQ(Log(), "up cancel click");

  // With a double-click handler a single click waits 0.2 s, and a double click calls only the double handler.
  Run("log.length = 0; U.BindLongClick(btn, null); U.BindDoubleClick(btn, note('double'))");
  Press();
  Release();
  // Checked straight after the release: the click is still held back, since it could be the first
  // half of a double click. Ten frames later it has arrived.
  EXPECT_EQ(Log(), "up cancel");
  Frames(10);
  EXPECT_EQ(Log(), "up cancel click");
  // Unbinds the up and cancel handlers so that only click and double can appear in the log.
  Run("log.length = 0; U.BindOnUp(btn, null); U.BindLongCancel(btn, null)");
  Press();
  Release();
  Press();
  Release();
  // Waits past the single-click delay, so a stray click that was still pending would show up next
  // to 'double'.
  Frames(15);
  EXPECT_EQ(Log(), "double");

  // Replacing and removing.
  Run("log.length = 0; U.BindClick(btn, note('second')); U.BindDoubleClick(btn, null)");
  // Lets time pass after the double click, so that the next press cannot be paired with the
  // earlier ones.
  Frames(15);
  Press();
  Release();
  // Passing null removes the handler. The press that follows adds nothing, so the log holds
  // 'second' once.
  Run("U.BindClick(btn, null)");
  Frames(10);
  Press();
  Release();
  Frames(10);
  EXPECT_EQ(Log(), "second");
}

// Places a button inside a vertically scrolling area, then checks the order of sounds and handlers
// and what happens when the button is not interactable.
TEST_F(UiGlueBindingsTest, GateSoundsAndDragsToTheScrollRect) {
  // The content is 2000 high and sits at -1600 in a view 400 high, so its top edge lines up with
  // the view's (2000 - 1600 = 400). The button at 1700 inside the content therefore appears at
  // 1700 - 1600 = 100 on screen, within reach of the pointer at 120, 120.
  Run(R"(
    globalThis.scroll = make('Scroll', [UI.Image, UI.ScrollRect], 0, 0, 400, 400);
    globalThis.content = make('Content', [], 0, 0, 400, 2000, scroll);
    const sr = scroll.GetComponent(UI.ScrollRect.TypeOf());
    sr.content = content.transform; sr.horizontal = false; sr.inertia = false;
    sr.movementType = 2;  // clamped
    content.transform.anchoredPosition = new H.Vector2(0, -1600);
    globalThis.btn = make('Btn', [UI.Image, UI.Button], 100, 1700, 80, 40, content);
    U.SetDownSoundHandler(function () { log.push('downSound'); });
    U.SetClickSoundHandler(function () { log.push('clickSound'); });
    U.BindClick(btn, note('click'));
    U.BindOnDown(btn, note('down'));
    U.BindOnBeginDrag(btn, function (o, data) { log.push('drag:' + o.name + ':' + (data instanceof H.EventSystems.PointerEventData)); });
  )");
  MoveTo(120, 120);
  Press();
  Release();
  // Each sound handler runs before the matching event handler.
  EXPECT_EQ(Log(), "downSound down clickSound click");

  // Not interactable: the trigger ignores presses, but a drag still moves the enclosing scroll rect.
  Run("log.length = 0; btn.GetComponent(UI.Button.TypeOf()).interactable = false;"
      "U.BindClick(btn.GetComponent(UI.Button.TypeOf()), note('click'))");
  // Compared as text further down; the test asks only that the content has moved, not by how much.
  std::string before = Value("content.transform.anchoredPosition.y");
  Press();
  // The drag is made in two steps with a frame after each, so it can begin and then go on. The
  // empty log below covers the begin-drag handler and the sounds as well as the click.
  MoveTo(120, 160);
  MoveTo(120, 200);
  Release();
  EXPECT_EQ(Log(), "");
  EXPECT_NE(Value("content.transform.anchoredPosition.y"), before);
}

// Separates calls refused for their arguments from calls that reach the host. A null target is
// ignored by BindClick but raises ArgumentNullException in BindOnDown. A transform or a component
// is accepted in place of the scene object, while a number or a Vector3 is not.
TEST_F(UiGlueBindingsTest, UIEventUtilsArgumentErrors) {
  Run("globalThis.btn = make('Btn', [UI.Image, UI.Button], 100, 100, 80, 40)");
  const HostTest::ScriptCase cases[] = {
      {"U.BindClick(btn)", "error: arguments not match."},
      {"U.BindClick(btn, function () {}, 3)", "error: arguments not match."},
      {"U.BindClick(3, function () {})", "error: arguments not match."},
      {"U.SetClickSoundHandler(5)", "error: arguments not match."},
      {"(U.BindClick(null, function () {}), 'nothing')", "nothing"},
      {"U.BindOnDown(null, function () {})", "error: ArgumentNullException: Value cannot be null.*"},
      {"(U.BindOnDown(btn.transform, function () {}), U.BindOnUp(btn.GetComponent(UI.Image.TypeOf()), null), 'bound')",
       "bound"},
      {"U.BindOnDown({}, function () {})", "error: *"},
      {"U.BindOnUp(new H.Vector3(1, 2, 3), function () {})", "error: arguments not match."},
      {"U.BindClick.length + ',' + U.SetDownSoundHandler.length", "2,1"},
  };
  Check(cases);
}

// The click is raised by invoking the text's own event from the host, so no pointer input is
// involved. Binding replaces instead of adding: after two binds only the second function hears
// 'shop', and after a bind with null none does.
TEST_F(UiGlueBindingsTest, LinkClicksReachTheLastBoundFunction) {
  // The host makes this object because the script needs a UITextPic, which it then fetches by
  // asking for the base class UI.Text.
  auto rich = System::MakeRef<SceneObject>("Rich");
  rich->AddComponent<RectTransform>();
  auto pic = rich->AddComponent<UITextPic>();
  Run("globalThis.rich = H.SceneObject.Find('Rich').GetComponent(UI.Text.TypeOf());"
      "U.BindLinkClick(rich, function (t) { log.push('first:' + t); });"
      "U.BindLinkClick(rich, function (t) { log.push('second:' + t); });");
  pic->onHrefClick()->Invoke("shop");
  EXPECT_EQ(Log(), "second:shop");
  Run("U.BindLinkClick(rich, null); log.length = 0");
  pic->onHrefClick()->Invoke("shop");
  EXPECT_EQ(Log(), "");
  const HostTest::ScriptCase cases[] = {
      {"U.BindLinkClick(canvas, function () {})", "error: arguments not match."},
      {"U.BindLinkClick(rich)", "error: arguments not match."},
      {"U.BindLinkClick.length", "2"},
  };
  Check(cases);
}

// A window calls the methods its script object has and does without the missing ones: `obj` has no
// onHide, yet hiding works. doShowAnimation is there to prove it is not called, as 'never' must
// not reach the log.
TEST_F(UiGlueBindingsTest, ScriptWindowsForwardTheirStepsToTheScriptObject) {
  Run(R"(
    globalThis.obj = { onShown() { log.push('shown'); }, doShowAnimation() { log.push('never'); } };
    globalThis.win = new Q.ScriptWindow(obj); win.setSize(200, 100);
    globalThis.full = new Q.ScriptWindow({ onInit() { log.push('init'); }, onHide() { log.push('hide'); },
                                           closeEventHandler() { log.push('close'); } });
  )");
  // show, hide, show gives 'shown' twice. Any single value is accepted as the script object, even
  // 7. In the last case the click on the close button both hides the window and calls
  // closeEventHandler, so the log reads init, hide, close.
  const HostTest::ScriptCase cases[] = {
      {"win.scriptInstance === obj", "true"},
      {"win instanceof Lumerel.Window", "true"},
      {"(win.show(), win.hide(), win.show(), log.join(','))", "shown,shown"},
      {"new Q.ScriptWindow()", "error: arguments not match."},
      {"new Q.ScriptWindow(1, 2)", "error: arguments not match."},
      {"new Q.ScriptWindow(7).scriptInstance", "7"},
      {"(log.length = 0, globalThis.cb = new Lumerel.Widget(), full.addChild(cb), full.closeButton = cb, full.show(),"
       "cb.onClick.call(), full.isShowing + ':' + log.join(','))", "false:init,hide,close"},
  };
  Check(cases);
}

// Scripts supply the item count and the function that fills an item, and the view decides which
// items to make.
TEST_F(UiGlueBindingsTest, ScrollViewTakesScriptFillAndCountFunctions) {
  Run(R"(
    globalThis.viewObj = make('View', [Q.ScrollView], 0, 0, 300, 300);
    globalThis.content = make('Content', [], 0, 0, 0, 0, viewObj);
    content.transform.anchorMin = new H.Vector2(0, 1); content.transform.anchorMax = new H.Vector2(0, 1);
    content.transform.anchoredPosition = new H.Vector2(0, 0);
    globalThis.tmpl = make('Tmpl', [], 0, 0, 10, 10); tmpl.SetActive(false);
    globalThis.view = viewObj.GetComponent(Q.ScrollView.TypeOf());
    view.content = content.transform; view.itemTemplate = tmpl.transform; view.poolSize = 4;
    view.defaultItemSize = new H.Vector2(300, 100);
    view.SetItemCountFunc(function () { return 12; });
    view.SetUpdateFunc(function (i, rt) { log.push(i + ':' + (rt instanceof H.RectTransform)); });
  )");
  // With 12 items of height 100 in a view 300 high, only items 0, 1 and 2 are filled, and the
  // content has three children. UpdateData wants a boolean, so 1 is refused. The item size is
  // handed out as a copy, so writing 5 to its x leaves 300 in place. A count function that throws
  // counts as zero items, which empties the content.
  const HostTest::ScriptCase cases[] = {
      {"view.UpdateData(1)", "error: arguments not match."},
      {"view.ScrollTo('x')", "error: arguments not match."},
      {"(view.UpdateData(true), log.join(','))", "0:true,1:true,2:true"},
      {"content.transform.childCount", "3"},
      {"(function () { const v = view.defaultItemSize; v.x = 5; return view.defaultItemSize.x; })()", "300"},
      {"(view.SetItemCountFunc(function () { throw new Error('no count'); }), view.UpdateData(true),"
       "content.transform.childCount)", "0"},
      {"Q.ScrollView.prototype.SetUpdateFunc.length", "1"},
      {"Object.getPrototypeOf(Q.ScrollView.prototype) === UI.ScrollRect.prototype", "true"},
  };
  Check(cases);
}

// Setting a second handler replaces the first: the host event has one subscriber and only 'B' is
// logged. DynamicInvoke takes its arguments as an array, here the one new atlas.
TEST_F(UiGlueBindingsTest, AtlasRequestsReachTheLastHandlerUntilCleared) {
  using HalvaneEngine::Sprakel::SpriteAtlasManager;
  Run(R"(
    Q.SpriteAtlasUtils.SetAtlasRequestHandler(function (tag, cb) { log.push('A:' + tag); });
    Q.SpriteAtlasUtils.SetAtlasRequestHandler(function (tag, cb) {
      log.push('B:' + tag + ':' + (typeof cb.DynamicInvoke));
      cb.DynamicInvoke([new H.Sprakel.SpriteAtlas()]);
    });
  )");
  EXPECT_EQ(SpriteAtlasManager::atlasRequestedCount(), 1);
  System::Ref<HalvaneEngine::Sprakel::SpriteAtlas> delivered;
  // The handler answers during the request itself, so `delivered` is already filled when the next
  // lines look at it.
  SpriteAtlasManager::RequestAtlas("ui", [&](HalvaneEngine::Sprakel::SpriteAtlas* a) { delivered = System::Ref(a); });
  EXPECT_EQ(Log(), "B:ui:function");
  ASSERT_TRUE(delivered);
  EXPECT_EQ(SpriteAtlasManager::Registered("ui"), delivered.get()) << "the delivered atlas answers later requests";
  // Clearing the handler also takes the subscriber off the host event, so the count goes back to
  // 0.
  Run("Q.SpriteAtlasUtils.SetAtlasRequestHandler(null); log.length = 0");
  EXPECT_EQ(SpriteAtlasManager::atlasRequestedCount(), 0);
  SpriteAtlasManager::RequestAtlas("ui", nullptr);
  EXPECT_EQ(Log(), "");
}

// A new component has no script value yet. Its component name reads back as set, except that
// undefined is stored as null.
TEST_F(UiGlueBindingsTest, ScriptComponentBinding) {
  const HostTest::ScriptCase cases[] = {
      {"new Q.JsBehaviour().jsValue", "undefined"},
      {"(function () { const b = new Q.JsBehaviour(); b.jsComponentName = undefined; return b.jsComponentName; })()",
       "null"},
      {"(function () { const b = new Q.JsBehaviour(); b.jsComponentName = 'Hero'; return b.jsComponentName; })()",
       "Hero"},
      {"Q.JsBehaviour.prototype.Init.length", "2"},
  };
  Check(cases);
}

}  // namespace
