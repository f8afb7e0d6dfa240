// The engine UI classes from scripts: constructors and chains, member forms, controls driven by scripts and by
// injected input, SetValueChangeHandler, and the tween shortcuts of graphics, groups, texts and scroll rects.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Registration.h"
#include "platform/tween/TweenSystem.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace {

using namespace HalvaneEngine;

// Drives the engine UI classes from scripts under a live canvas and event system, and checks the
// text that expressions give. SetUp builds that scene natively and defines script helpers; tests
// then make objects with them, run a table of cases, and in places go on to send clicks or text as
// injected input. Input takes effect frame by frame, so the helpers tick the player loop between
// steps. Rows of a table share globals and object state, so later rows, and the clicks after a
// table, depend on what earlier rows left behind.
class EngineUiBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    // Calls the host step directly and not EngineBindingFixture's own SetUp; the reset, component
    // registration and export follow here, in that order.
    HostTest::HostFixture::SetUp();
    // The player loop and the tween system are shared by all tests in the process, so frames and
    // tweens from an earlier test must not carry over.
    PlayerLoop::Reset();
    Tavork::Tweening::TweenSystem::Clear(true);
    UI::RegisterComponents();
    Quick::JsBindingExport::Export(ctx);
    // The canvas cases rely on this size: pixelRect and the canvas rectangle both have to report a
    // width of 800.
    Screen::SetSize(800, 600);
    // The canvas and the event system, which scripts find by name.
    canvasObject = System::MakeRef<SceneObject>("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // The raycaster finds the graphic under the pointer, and the input module added below turns
    // mouse state into pointer events. ClickAt needs both to reach a control.
    canvasObject->AddComponent<UI::GraphicRaycaster>();
    eventObject = System::MakeRef<SceneObject>("EventSystem");
    eventObject->AddComponent<EventSystems::EventSystem>();
    eventObject->AddComponent<EventSystems::StandaloneInputModule>();
    // Parks the pointer off the 800 by 600 screen, so that no object a test makes starts out under
    // it.
    Input::InjectMousePosition(Vector3(-100, -100, 0));
    Frames(1);
    // RectTransform is put first in the class list so that o.transform can take anchors and a
    // size. With anchors and pivot at (0, 0), positions count from the parent's own lower-left
    // corner: a slider at (100, 100) sized 200 by 20 covers x 100 to 300 and y 100 to 120 on the
    // canvas.
    Run(R"(
      globalThis.H = HalvaneEngine; globalThis.UI = HalvaneEngine.UI; globalThis.ES = HalvaneEngine.EventSystems;
      globalThis.canvas = H.SceneObject.Find('Canvas');
      // A UI object under the canvas with these component classes, its lower-left corner at (x, y).
      globalThis.make = function (name, classes, x, y, w, h, parent) {
        const o = new H.SceneObject(name, [H.RectTransform.TypeOf()].concat(classes.map(c => c.TypeOf())));
        const rt = o.transform;
        rt.SetParent((parent || canvas).transform, false);
        rt.anchorMin = new H.Vector2(0, 0); rt.anchorMax = new H.Vector2(0, 0); rt.pivot = new H.Vector2(0, 0);
        rt.sizeDelta = new H.Vector2(w, h); rt.anchoredPosition = new H.Vector2(x, y);
        return o;
      };
      globalThis.log = [];
    )");
  }
  // Both references are released before the base step, so the fixture holds no scene object while
  // the rest is torn down.
  void TearDown() override {
    canvasObject = nullptr;
    eventObject = nullptr;
    EngineBindingFixture::TearDown();
  }
  // A tick advances time by about 1/30 second, so 30 frames cover one second of tween time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayerLoop::Tick();
  }
  // Takes three frames: move, press, release. Giving press and release a frame each keeps them
  // from falling into one update. The coordinates match the positions given to make for direct
  // children of the canvas.
  void ClickAt(float x, float y) {
    Input::InjectMousePosition(Vector3(x, y, 0));
    Frames(1);
    Input::InjectMouseButtonDown(0);
    Frames(1);
    Input::InjectMouseButtonUp(0);
    Frames(1);
  }
  System::Ref<SceneObject> canvasObject, eventObject;
};

// Needs no fixture, as it reads only the table. Classes that scripts cannot construct, such as
// UIBehaviour and Graphic, must still have a create function in their row.
TEST(EngineUiBindingTable, ClassesAreRegistered) {
  for (const char* name : {"HalvaneEngine.Canvas", "HalvaneEngine.EventSystems.UIBehaviour",
                           "HalvaneEngine.UI.Selectable", "HalvaneEngine.EventSystems.PointerEventData",
                           "HalvaneEngine.UI.LayoutGroup", "HalvaneEngine.CanvasGroup", "HalvaneEngine.UI.Graphic",
                           "HalvaneEngine.UI.Image", "HalvaneEngine.UI.ScrollRect"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

TEST_F(EngineUiBindingsTest, ConstructorsAndPrototypeChains) {
  // Refusals come in two kinds: classes such as Graphic and LayoutGroup say "cannot be
  // instantiated", even when given an argument, while Button or Image say "no constructor
  // available". Canvas and CanvasGroup can be made directly. PointerEventData takes exactly one
  // argument, where null passes and a scene object does not. A rebuilder made without a target
  // counts as destroyed and has a null transform.
  const Case cases[] = {
      {"new ES.UIBehaviour()", "error: UIBehaviour cannot be instantiated."},
      {"new UI.Graphic(1)", "error: Graphic cannot be instantiated."},
      {"new UI.MaskableGraphic()", "error: MaskableGraphic cannot be instantiated."},
      {"new UI.LayoutGroup()", "error: LayoutGroup cannot be instantiated."},
      {"new UI.HorizontalOrVerticalLayoutGroup()", "error: HorizontalOrVerticalLayoutGroup cannot be instantiated."},
      {"new UI.HorizontalLayoutGroup()", "error: HorizontalLayoutGroup no constructor available."},
      {"new UI.GridLayoutGroup()", "error: GridLayoutGroup no constructor available."},
      {"new UI.Button()", "error: Button no constructor available."},
      {"new UI.Selectable()", "error: Selectable no constructor available."},
      {"new UI.Image()", "error: Image no constructor available."},
      {"new UI.Text()", "error: Text no constructor available."},
      {"new UI.InputField()", "error: InputField no constructor available."},
      {"new UI.ContentSizeFitter()", "error: ContentSizeFitter no constructor available."},
      {"new H.Canvas() instanceof H.Behaviour && new H.CanvasGroup() instanceof H.Behaviour", "true"},
      {"new UI.LayoutRebuilder() instanceof System.Object", "true"},
      {"new UI.LayoutRebuilder(1)", "error: arguments not match."},
      {"new UI.LayoutRebuilder().IsDestroyed()", "true"},
      {"new UI.LayoutRebuilder().transform", "null"},
      {"new ES.PointerEventData(null) instanceof ES.PointerEventData", "true"},
      {"new ES.PointerEventData()", "error: arguments not match."},
      {"new ES.PointerEventData(canvas)", "error: arguments not match."},
      {"new ES.PointerEventData(null) !== new ES.PointerEventData(null)", "true"},
      {"Object.getPrototypeOf(ES.PointerEventData.prototype) === System.Object.prototype", "true"},
      {"Object.getPrototypeOf(ES.UIBehaviour.prototype) === H.FrameBehaviour.prototype", "true"},
      {"Object.getPrototypeOf(UI.Image.prototype) === UI.MaskableGraphic.prototype", "true"},
      {"Object.getPrototypeOf(UI.MaskableGraphic.prototype) === UI.Graphic.prototype", "true"},
      {"Object.getPrototypeOf(UI.Slider.prototype) === UI.Selectable.prototype", "true"},
      {"Object.getPrototypeOf(UI.Selectable.prototype) === ES.UIBehaviour.prototype", "true"},
      {"Object.getPrototypeOf(UI.VerticalLayoutGroup.prototype) === UI.HorizontalOrVerticalLayoutGroup.prototype",
       "true"},
      {"Object.getPrototypeOf(UI.GridLayoutGroup.prototype) === UI.LayoutGroup.prototype", "true"},
      {"UI.Graphic.prototype.CrossFadeColor.length + ',' + UI.Graphic.prototype.CrossFadeAlpha.length", "0,3"},
      {"ES.UIBehaviour.TypeOf() === ES.UIBehaviour.TypeOf()", "true"},
  };
  Check(cases);
}

TEST_F(EngineUiBindingsTest, GraphicsImagesAndTexts) {
  // The image covers x 10 to 110 and y 10 to 60, which the Raycast rows measure against.
  Run("globalThis.img = make('Img', [UI.Image], 10, 10, 100, 50).GetComponent(UI.Image.TypeOf());"
      "globalThis.txt = make('Txt', [UI.Text], 10, 100, 200, 50).GetComponent(UI.Text.TypeOf());");
  // Corners (10, 10) and (110, 60) hit, so edges count as inside, while x = 9 and y = 61 miss by
  // one unit. Turning raycastTarget off earlier does not stop a direct Raycast call. The row that
  // disables the image must stay after those that need it active, because its depth then drops to
  // -1. Null text is stored as empty, so 'Hello' is set again before its width is measured.
  const Case cases[] = {
      {"img instanceof UI.Image && img.canvas instanceof H.Canvas", "true"},
      {"img.rectTransform === img.transform", "true"},
      {"(img.color = new H.Color(1, 0, 0, 0.5), img.color.a)", "0.5"},
      {"(img.raycastTarget = false, img.raycastTarget)", "false"},
      {"(img.fillAmount = 1.5, img.fillAmount)", "1"},
      {"(img.type = 3, img.type)", "3"},
      {"img.IsActive()", "true"},
      {"img.IsActive(1)", "error: arguments not match."},
      {"img.preferredWidth + ',' + img.flexibleWidth + ',' + img.layoutPriority", "0,-1,0"},
      {"img.material === UI.Graphic.defaultGraphicMaterial", "true"},
      {"img.canvasRenderer instanceof H.Component", "true"},
      {"img.GetPixelAdjustedRect().width", "100"},
      {"img.Raycast(new H.Vector2(50, 30), null)", "true"},
      // Only points on the graphic's rectangle hit it.
      {"[img.Raycast(new H.Vector2(10, 10), null), img.Raycast(new H.Vector2(110, 60), null)].join()", "true,true"},
      {"img.Raycast(new H.Vector2(700, 500), null)", "false"},
      {"img.Raycast(new H.Vector2(9, 30), null) || img.Raycast(new H.Vector2(50, 61), null)", "false"},
      {"img.depth >= 0", "true"},
      {"(img.enabled = false, img.depth)", "-1"},
      {"txt.font === txt.font && txt.font instanceof H.Font", "true"},
      {"txt.fontSize", "14"},
      {"(txt.text = 'Hello', txt.text)", "Hello"},
      {"(txt.text = null, txt.text)", ""},
      {"(txt.text = 'Hello', txt.preferredWidth > 20 && txt.preferredWidth < 60)", "true"},
      {"txt.preferredHeight > 0 && txt.minWidth === 0 && txt.flexibleWidth === -1", "true"},
      {"UI.Text.GetTextAnchorPivot(8).x", "1"},
      {"txt.GetGenerationSettings(new H.Vector2(1, 1)) instanceof System.Object", "true"},
      {"UI.Text.GetTextAnchorPivot('a')", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(EngineUiBindingsTest, CanvasAndGroups) {
  // The group g is created in one row and used in the next, so those two must stay in order.
  const Case cases[] = {
      {"canvas.GetComponent(H.Canvas.TypeOf()).isRootCanvas", "true"},
      {"canvas.GetComponent(H.Canvas.TypeOf()).pixelRect.width", "800"},
      {"canvas.transform.rect.width", "800"},
      {"(canvas.GetComponent(H.Canvas.TypeOf()).sortingOrder = 3, canvas.GetComponent(H.Canvas.TypeOf()).sortingOrder)",
       "3"},
      {"(H.Canvas.ForceUpdateCanvases(), 'ok')", "ok"},
      {"H.Canvas.GetDefaultCanvasMaterial() instanceof H.Material", "true"},
      {"(globalThis.g = new H.CanvasGroup(), g.alpha = 0.25, g.alpha)", "0.25"},
      {"(g.blocksRaycasts = false, g.IsRaycastLocationValid(new H.Vector2(0, 0), null))", "false"},
  };
  Check(cases);
}

TEST_F(EngineUiBindingsTest, SlidersTogglesAndSetValueChangeHandler) {
  // The slider ends at x = 300 and the toggle starts at x = 400 with the same lower edge, so a
  // search to the right from the slider has to find the toggle.
  Run("globalThis.s = make('Slider', [UI.Image, UI.Slider], 100, 100, 200, 20).GetComponent(UI.Slider.TypeOf());"
      "globalThis.fill = make('Fill', [], 0, 0, 0, 0, s.sceneObject).transform;"
      "s.fillRect = fill;"
      "globalThis.t = make('Toggle', [UI.Image, UI.Toggle], 400, 100, 50, 50).GetComponent(UI.Toggle.TypeOf());");
  // A slider holds one script handler: b replaces a, so 0.5 logs only 'b0.5', and null removes it,
  // so 0.25 logs nothing. An equal minimum and maximum give a normalized value of 0 where a plain
  // division would be by zero. A null navigation makes FindSelectableOnRight give null, yet
  // FindSelectable with a direction still searches.
  const Case cases[] = {
      {"typeof s.SetValueChangeHandler + typeof t.SetValueChangeHandler + typeof UI.Selectable.prototype.SetValueChangeHandler",
       "functionundefinedundefined"},
      {"UI.Slider.prototype.SetValueChangeHandler.length", "1"},
      {"(s.SetValueChangeHandler(v => log.push('a' + v)), s.SetValueChangeHandler(v => log.push('b' + v)),"
       " s.value = 0.5, log.join())",
       "b0.5"},
      {"(s.SetValueChangeHandler(null), s.value = 0.25, log.join())", "b0.5"},
      {"(s.minValue = 2, s.maxValue = 2, s.normalizedValue)", "0"},
      {"(s.minValue = 0, s.maxValue = 10, s.wholeNumbers = true, s.value = 3.6, s.value)", "4"},
      {"s.SetDirection(1, true)", "undefined"},
      {"s.SetDirection(1, 0)", "error: arguments not match."},
      {"s.SetDirection(1)", "error: arguments not match."},
      {"s.Rebuild('1')", "error: arguments not match."},
      {"s.Rebuild(7)", "undefined"},
      {"s.FindSelectableOnLeft() === UI.Selectable.prototype.FindSelectableOnLeft.call(s)", "true"},
      {"(t.toggleTransition = 5, t.toggleTransition)", "5"},
      {"(t.isOn = true, t.isOn)", "true"},
      {"t.onValueChanged instanceof System.Object && t.onValueChanged === t.onValueChanged", "true"},
      {"t.group", "null"},
      {"s.interactable && typeof s.Select", "function"},
      {"(s.transition = 7, s.transition)", "7"},
      {"(s.navigation = null, s.FindSelectableOnRight())", "null"},
      {"s.FindSelectable(new H.Vector3(1, 0, 0)) === t", "true"},
      {"s.FindSelectable(1)", "error: arguments not match."},
      {"(t.colors = s.colors, 'copied')", "copied"},
      {"(s.animator = 5, s.animator)", "null"},
  };
  Check(cases);
  // Injected presses drive the slider and reach the script handler with the new value.
  Run("log.length = 0; s.wholeNumbers = false; s.SetDirection(0, false); s.minValue = 0; s.maxValue = 1;"
      "s.value = 0; s.SetValueChangeHandler(v => log.push(v.toFixed(2)));");
  // The point lies 50 units into the 200 unit wide slider, so the value becomes 50 / 200 = 0.25.
  ClickAt(150, 110);
  // The single entry shows that the press reports the change once and the release adds nothing.
  // The value 0 was set before the handler, so it is not logged.
  EXPECT_EQ(Value("log.join()"), "0.25");
  // Hits the middle of the toggle, which the table left on, so one click has to turn it off.
  ClickAt(425, 125);
  EXPECT_EQ(Value("t.isOn"), "false") << "a click toggles";
}

TEST_F(EngineUiBindingsTest, InputFieldsScrollRectsLayoutsAndPointerRecords) {
  // The content is 400 high in a view 100 high, with its lower edge at -300, so the tops meet and
  // 300 units are hidden below. That is a vertical position of 300 / 300 = 1; setting 0 brings the
  // content to y = 0.
  Run("globalThis.f = make('Field', [UI.Image, UI.InputField], 10, 300, 200, 30).GetComponent(UI.InputField.TypeOf());"
      "f.textComponent = make('Label', [UI.Text], 0, 0, 200, 30, f.sceneObject).GetComponent(UI.Text.TypeOf());"
      "globalThis.v = make('View', [UI.Image, UI.ScrollRect], 300, 300, 100, 100).GetComponent(UI.ScrollRect.TypeOf());"
      "globalThis.c = make('Content', [UI.Image], 0, -300, 100, 400, v.sceneObject);"
      "v.content = c.transform;"
      "globalThis.grid = make('Grid', [UI.GridLayoutGroup], 500, 0, 200, 200);"
      "globalThis.cells = [0, 1, 2].map(i => make('Cell' + i, [], 0, 0, 5, 5, grid));"
      "globalThis.p = new ES.PointerEventData(null);");
  // With cells 40 high in one column, the third cell's lower edge lies 3 * 40 = 120 below the
  // grid's top, hence -120. A constraintCount of 0 lays out as one column yet reads back as 0.
  // Null passes for MoveTextEnd's boolean where 1 does not, gives caretColor all zeros, and leaves
  // an object to read in pointerCurrentRaycast. Writing lastPress from a script leaves it null.
  const Case cases[] = {
      {"(f.text = 'abc', f.text)", "abc"},
      {"f.textComponent.text", "abc"},
      {"f.MoveTextEnd(true)", "undefined"},
      {"f.MoveTextEnd(null)", "undefined"},
      {"f.MoveTextEnd(1)", "error: arguments not match."},
      {"f.MoveTextEnd()", "error: arguments not match."},
      {"f.asteriskChar", "*"},
      {"(f.caretColor = null, [f.caretColor.r, f.caretColor.a].join())", "0,0"},
      {"(f.contentType = 7, f.contentType)", "7"},
      {"f.onEndEdit === f.onEndEdit && f.onEndEdit instanceof System.Object", "true"},
      {"f.OnPointerDown(null)", "undefined"},
      {"f.OnSelect(p)", "undefined"},
      {"f.OnBeginDrag(1)", "error: arguments not match."},
      {"f.Rebuild(1.0)", "undefined"},
      {"typeof f.onValidateInput + typeof f.ScreenToLocal", "undefinedundefined"},
      {"v.verticalNormalizedPosition.toFixed(2)", "1.00"},
      {"(v.verticalNormalizedPosition = 0, c.transform.anchoredPosition.y)", "0"},
      {"v.horizontalNormalizedPosition", "0"},
      {"v.minWidth + ',' + v.layoutPriority", "-1,-1"},
      {"(grid.GetComponent(UI.GridLayoutGroup.TypeOf()).cellSize = new H.Vector2(50, 40),"
       " grid.GetComponent(UI.GridLayoutGroup.TypeOf()).constraintCount = 0,"
       " grid.GetComponent(UI.GridLayoutGroup.TypeOf()).constraint = 1,"
       " UI.LayoutRebuilder.ForceRebuildLayoutImmediate(grid.transform), cells[2].transform.anchoredPosition.y)",
       "-120"},
      {"grid.GetComponent(UI.GridLayoutGroup.TypeOf()).constraintCount", "0"},
      {"(grid.GetComponent(UI.LayoutGroup.TypeOf()).padding = null, UI.LayoutRebuilder.ForceRebuildLayoutImmediate(grid.transform), 'ok')",
       "ok"},
      {"grid.GetComponent(UI.GridLayoutGroup.TypeOf()).SetLayoutVertical(0)", "error: arguments not match."},
      {"UI.LayoutRebuilder.ForceRebuildLayoutImmediate(null)", "undefined"},
      {"UI.LayoutRebuilder.MarkLayoutForRebuild(grid.transform)", "undefined"},
      {"(p.button = 1, p.clickCount = 2, p.button + ',' + p.clickCount)", "1,2"},
      {"p.pointerCurrentRaycast instanceof System.Object", "true"},
      {"(p.pointerCurrentRaycast = null, p.pointerCurrentRaycast instanceof System.Object)", "true"},
      {"(p.pointerCurrentRaycast = canvas)", "error: *"},
      {"(p.position = new H.Vector2(3, 4), p.position.x + p.position.y)", "7"},
      {"(p.lastPress = canvas, p.lastPress)", "null"},
      {"p.IsPointerMoving(1)", "error: arguments not match."},
      {"(p.delta = new H.Vector2(1, 0), p.IsPointerMoving())", "true"},
      {"p.ToString().indexOf('Position') >= 0", "true"},
      {"typeof p.Equals + typeof p.GetType", "functionfunction"},
  };
  Check(cases);
  // The field edits injected text once a click focuses it.
  ClickAt(50, 310);
  Input::InjectText("xy");
  Frames(1);
  // The typed text replaces the 'abc' that the table left in the field and is not added to it.
  EXPECT_EQ(Value("f.isFocused + ',' + f.text"), "true,xy");
}

TEST_F(EngineUiBindingsTest, TweenShortcutsOfTheUiClasses) {
  // The content starts with its lower edge on the view's, a vertical position of 0, so the tween
  // to 1 has the full distance to cover.
  Run("globalThis.img = make('Img', [UI.Image], 10, 10, 100, 50).GetComponent(UI.Image.TypeOf());"
      "globalThis.txt = make('Txt', [UI.Text], 10, 100, 200, 50).GetComponent(UI.Text.TypeOf());"
      "globalThis.grp = make('Grp', [H.CanvasGroup], 0, 0, 10, 10).GetComponent(H.CanvasGroup.TypeOf());"
      "globalThis.v = make('View', [UI.Image, UI.ScrollRect], 300, 300, 100, 100).GetComponent(UI.ScrollRect.TypeOf());"
      "v.content = make('Content', [UI.Image], 0, 0, 100, 400, v.sceneObject).transform;"
      "globalThis.tws = [img.VexoFade(0, 0.5), grp.VexoFade(0.5, 0.5), txt.VexoText('done', 0.5, false, 0, ''),"
      " v.VexoVerticalNormalizedPos(1, 0.5)];");
  EXPECT_EQ(Value("tws.every(t => t instanceof Tavork.Tweening.Tweener)"), "true");
  // 30 frames make about one second, twice the 0.5 second given to the tweens, so they have ended
  // when the final values are read.
  Frames(30);
  const Case cases[] = {
      {"img.color.a", "0"},
      {"grp.alpha", "0.5"},
      {"txt.text", "done"},
      {"v.verticalNormalizedPosition.toFixed(2)", "1.00"},
  };
  Check(cases);
}

}  // namespace
