// CS.UIComponents from scripts: its place and chain, arrays that cross by copy with their elements' own classes,
// null arrays, and the component carried by a scene object and its clones.
#include <gtest/gtest.h>

#include "display/ui/Registration.h"
#include "display/ui/SuperScrollRect.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Registration.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace {

using namespace HalvaneEngine;

// Builds a small panel in the host, hangs a UIComponents on it, and checks from scripts how that
// component's lists look. SetUp fills some lists and leaves others unset, then publishes the panel
// and the component as the script globals `panel` and `ui`. The tests feed tables of script
// expressions with their expected text to Check. The cases of a table share one runtime, so a
// write in one case is seen by those after it. Some tests then read the same component in the host
// to confirm what was stored.
class UIComponentsBindingTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    // Calls the host fixture's SetUp by name, which passes over any SetUp that
    // EngineBindingFixture has; the engine reset, component registration and class export are
    // therefore done here. TearDown does go through EngineBindingFixture.
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    UI::RegisterComponents();
    Quick::DisplayUI::RegisterComponents();
    Quick::JsBindingExport::Export(ctx);
    Screen::SetSize(800, 600);
    canvasObject = System::MakeRef<SceneObject>("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // A template with two buttons, a text and a scroll rect of our own kind, listed on its UIComponents.
    root = System::MakeRef<SceneObject>("Panel");
    root->AddComponent<RectTransform>()->SetParent(canvasObject->transform(), false);
    // Makes a named child of the panel. The names matter, because the cases look the objects up
    // again with SceneObject.Find. It reads `root` by reference, so the panel has to exist before
    // the first call.
    auto element = [&](const char* name) {
      auto o = System::MakeRef<SceneObject>(name);
      o->AddComponent<RectTransform>()->SetParent(root->transform(), false);
      return o;
    };
    auto ok = element("Ok"), cancel = element("Cancel"), title = element("Title"), list = element("List");
    auto ui = root->AddComponent<UIComponents>();
    // Images, toggles, sliders and inputs are left unset on purpose: the cases expect these to
    // read as null rather than as empty arrays.
    ui->buttons = std::vector{ok->AddComponent<UI::Button>(), cancel->AddComponent<UI::Button>()};
    ui->texts = std::vector{title->AddComponent<UI::Text>()};
    // The element type is spelled out because deduction would give a vector of SuperScrollRect
    // references, which does not convert to the list of ScrollRect references.
    ui->scrollRects = std::vector<System::Ref<UI::ScrollRect>>{list->AddComponent<superList::SuperScrollRect>()};
    // The second entry is null so that a case can check that a gap inside a list survives the
    // crossing.
    ui->objs = std::vector<System::Ref<SceneObject>>{ok, nullptr};
    PlayerLoop::Tick();
    Run(R"(
      globalThis.H = HalvaneEngine; globalThis.UI = HalvaneEngine.UI;
      globalThis.panel = H.SceneObject.Find('Panel');
      globalThis.ui = panel.GetComponent(CS.UIComponents.TypeOf());
    )");
  }
  // Lets go of the fixture's own references before the base fixture tears down, so they do not
  // keep the panel and canvas alive past that point.
  void TearDown() override {
    root = nullptr;
    canvasObject = nullptr;
    EngineBindingFixture::TearDown();
  }
  System::Ref<SceneObject> canvasObject, root;
};

// A plain TEST without the fixture: it only looks up the table row and needs no script runtime.
TEST(UIComponentsBindingTable, IsRegistered) {
  EXPECT_NE(RegistrationTable::Row("CS.UIComponents").create, nullptr);
}

// Checks the class object, its base class and its constructor, then the instance found on the
// panel. The constructor takes no arguments, so passing 1 is refused.
TEST_F(UIComponentsBindingTest, ClassAndChain) {
  const Case cases[] = {
      {"typeof CS.UIComponents", "function"},
      {"CS.UIComponents.length", "0"},
      {"Object.getPrototypeOf(CS.UIComponents.prototype) === H.FrameBehaviour.prototype", "true"},
      {"CS.UIComponents.TypeOf().FullName", "UIComponents"},
      {"new CS.UIComponents(1)", "error: arguments not match."},
      {"ui instanceof CS.UIComponents && ui instanceof H.FrameBehaviour", "true"},
      {"ui.sceneObject === panel", "true"},
      {"ui.enabled", "true"},
  };
  Check(cases);
}

// Two reads of a list give two arrays but the same element objects, so script code may compare
// elements by identity, not the arrays. The `ui.objs` case yields its right-hand side, the null
// entry, once the left side has proved true.
TEST_F(UIComponentsBindingTest, ArraysCrossByCopy) {
  // In the copy case `a` goes from [Ok, Cancel] to [null, Cancel] to [null], while a fresh read
  // still has two entries and a first one that is not null. In the last case the reversed copy is
  // assigned back, and only then does Cancel come first.
  const Case cases[] = {
      {"ui.buttons.length", "2"},
      {"ui.buttons !== ui.buttons", "true"},
      {"ui.buttons[0] === ui.buttons[0] && ui.buttons[1] === ui.buttons[1]", "true"},
      {"ui.buttons[0] instanceof UI.Button && ui.buttons[0].sceneObject === H.SceneObject.Find('Ok')", "true"},
      {"ui.texts[0] instanceof UI.Text", "true"},
      {"ui.scrollRects[0] instanceof UI.ScrollRect", "true"},
      {"ui.scrollRects[0].sceneObject === H.SceneObject.Find('List')", "true"},
      {"ui.objs[0] === H.SceneObject.Find('Ok') && ui.objs[1]", "null"},
      {"ui.images + ',' + ui.toggles + ',' + ui.sliders + ',' + ui.inputs", "null,null,null,null"},
      {"(function () { const a = ui.buttons; a[0] = null; a.pop(); return ui.buttons.length + ',' + "
       "(ui.buttons[0] !== null); })()",
       "2,true"},
      {"(function () { const a = ui.buttons; a.reverse(); ui.buttons = a; return ui.buttons[0].sceneObject === H.SceneObject.Find('Cancel'); })()",
       "true"},
  };
  Check(cases);
}

// Keeps null and empty apart: a list that was never set or was given null or undefined reads as
// null, while [] reads as an array of length 0. An array holding a null is a list of one.
TEST_F(UIComponentsBindingTest, NullAndEmptyArrays) {
  const Case cases[] = {
      {"(function () { const u = new CS.UIComponents(); return [u.buttons, u.texts, u.images, u.toggles, u.sliders, "
       "u.inputs, u.scrollRects, u.objs].every(a => a === null); })()",
       "true"},
      {"new CS.UIComponents().sceneObject", "null"},
      {"(ui.texts = [], Array.isArray(ui.texts) && ui.texts.length)", "0"},
      {"(ui.buttons = null, ui.buttons)", "null"},
      {"(ui.objs = undefined, ui.objs)", "null"},
      {"(ui.images = [null], ui.images.length + ',' + ui.images[0])", "1,null"},
      {"(ui.buttons = [H.SceneObject.Find('Ok')], 'stored')", "error: *"},
  };
  Check(cases);
  // The host side of the same rule: an empty list is an engaged optional, a null list a disengaged
  // one. `buttons` was set to null and then offered a scene object, which is the wrong element
  // type; it is still null here, so the failed assignment stored nothing.
  auto ui = root->GetComponent<UIComponents>();
  EXPECT_TRUE(ui->texts.has_value());
  EXPECT_TRUE(ui->texts->empty());
  EXPECT_FALSE(ui->buttons.has_value());
}

// In a clone the listed elements are the clone's own children, not those of the source panel. The
// parent check and the comparison with the original button cover both halves of that. A component
// added from a script starts with null lists.
TEST_F(UIComponentsBindingTest, ClonesListTheirOwnElements) {
  const Case cases[] = {
      {"(function () { const c = H.SceneObject.Instantiate(panel); const cu = c.GetComponent(CS.UIComponents.TypeOf());"
       " return cu.buttons[0].sceneObject.transform.parent === c.transform && cu.buttons[0] !== ui.buttons[0]; })()",
       "true"},
      {"(function () { const o = new H.SceneObject('Fresh'); const u = o.AddComponent(CS.UIComponents.TypeOf());"
       " return u instanceof CS.UIComponents && u.buttons === null; })()",
       "true"},
  };
  Check(cases);
}

}  // namespace
