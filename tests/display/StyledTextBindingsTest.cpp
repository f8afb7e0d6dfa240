// Styled texts reach scripts as HalvaneEngine.UI.Text objects whose text writes run the styled setters: icon
// tags, deliveries of sprites, CJK breaking, and styles filled by scripts taking effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/text/IconText.h"
#include "display/text/ModifiedShadow.h"
#include "display/text/Registration.h"
#include "display/text/TextStyle.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Registration.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using namespace HalvaneEngine;

// Components are registered and bindings exported before any text is made, and the canvas gives
// the texts a parent to be laid out under. The load callback, the text statics and the style table
// are shared by the whole process, so TearDown clears them. The callback matters most, because it
// captures a test's local vectors by reference.
class StyledTextBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    UI::RegisterComponents();
    DisplayText::RegisterComponents();
    UIText::ResetStatics();
    IconText::loadCallBack = nullptr;
    Quick::JsBindingExport::Export(ctx);
    Screen::SetSize(800, 600);
    canvasObject = System::MakeRef<SceneObject>("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Run("globalThis.H = HalvaneEngine; globalThis.UI = HalvaneEngine.UI;");
  }
  void TearDown() override {
    IconText::loadCallBack = nullptr;
    UIText::ResetStatics();
    TextStyleFactory::GetInstance()->SetStyles(nullptr);
    objects.clear();
    canvasObject = nullptr;
    EngineBindingFixture::TearDown();
  }
  // A text component of that type under the canvas, reachable from scripts by its name.
  template <class T>
  System::Ref<T> Add(const std::string& name, float w, float h) {
    // The RectTransform is parented and sized before the text component is added, so the text
    // starts out under the canvas with its final box. The objects list holds the scene object
    // until TearDown.
    auto o = System::MakeRef<SceneObject>(name);
    auto rt = o->AddComponent<RectTransform>();
    rt->SetParent(canvasObject->transform(), false);
    rt->set_sizeDelta(Vector2(w, h));
    objects.push_back(o);
    return o->AddComponent<T>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayerLoop::Tick();
  }
  System::Ref<SceneObject> canvasObject;
  std::vector<System::Ref<SceneObject>> objects;
};

TEST_F(StyledTextBindingsTest, TextWritesFromScriptsRunTheStyledSetters) {
  std::vector<std::string> asked;
  std::vector<IconText::Delivery> pending;
  // Requests are only recorded here, never answered, so the test decides when a sprite arrives.
  IconText::loadCallBack = [&](const std::string& name, const IconText::Delivery& deliver) {
    asked.push_back(name);
    pending.push_back(deliver);
  };
  auto icon = Add<IconText>("Price", 400, 100);
  icon->set_fontSize(20);
  auto cjk = Add<UIText>("Cjk", 100, 200);
  cjk->set_fontSize(20);
  cjk->fixChinese = true;
  // Asking for the base type UI.Text finds the derived IconText and UIText components, so plain
  // script writes must reach their own setters.
  Run("globalThis.price = H.SceneObject.Find('Price').GetComponent(UI.Text.TypeOf());"
      "globalThis.cjk = H.SceneObject.Find('Cjk').GetComponent(UI.Text.TypeOf());");
  // Reading the price back gives the icon's source in place of its tag. The six CJK characters
  // need about 6 x 20 = 120 units in a box 100 wide, so one line break is put into the text
  // itself.
  const Case cases[] = {
      {"price instanceof UI.Text", "true"},
      {"(price.text = 'Cost:<img src=icons/gold scale=1.5 />30', price.text)", "Cost:icons/gold30"},
      {"(cjk.text = '\\u4e00\\u4e8c\\u4e09\\u56db\\u4e94\\u516d', cjk.text.split('\\n').length)", "2"},
      {"(price.text = null, price.text)", ""},
  };
  Check(cases);
  EXPECT_EQ(asked, std::vector<std::string>{"icons/gold"});
  // A delivered sprite shows after the next frames.
  Run("price.text = 'Cost:<img src=icons/gold scale=1.5 />30';");
  // Each write with a tag asks again while no sprite has come, so the second entry belongs to the
  // current text; the first belongs to the text that null replaced.
  ASSERT_EQ(pending.size(), 2u);
  auto texture = System::MakeRef<Texture2D>(8, 8);
  auto sprite = Sprite::Create(texture.get(), Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f));
  sprite->set_name("icons/gold");
  pending[1](sprite);
  Frames(2);
  ASSERT_EQ(icon->GetImages().size(), 1u);
  EXPECT_EQ(icon->GetImages()[0]->sprite().get(), sprite.get());
  // The icon's side is the font size times the tag's scale: 20 x 1.5 = 30. The sprite's own 8 x 8
  // pixels play no part.
  EXPECT_EQ(icon->GetImages()[0]->rectTransform()->sizeDelta(), Vector2(30, 30));
}

TEST_F(StyledTextBindingsTest, StylesFilledByScriptsReachTexts) {
  // The script fills the same factory that C++ texts read, and does so before the style name is
  // set. The colour 00FF00FF has full green, hence the 1 expected for color.g.
  Run("const f = CS.TextStyleFactory.GetInstance();"
      "f.SetStyles({title: CS.TextStyle.Create('title', 0, 30, '00FF00FF', '000000FF', '2|2', '0|0')});");
  auto text = Add<UIText>("Title", 200, 50);
  text->set_StyleName("title");
  Run("globalThis.title = H.SceneObject.Find('Title').GetComponent(UI.Text.TypeOf());");
  const Case cases[] = {
      {"title.fontSize", "30"},
      {"title.color.g", "1"},
  };
  Check(cases);
  // Applying the style also adds components: the text was created without an outline.
  EXPECT_TRUE(text->sceneObject()->GetComponent<CircleOutline>());
}

}  // namespace
