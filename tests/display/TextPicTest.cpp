// Inline-image and icon texts with the real font: quads and their images, icon names, wrapped link boxes and
// clicks, images culled after the frame, link records rebuilt, icon tags and sprite deliveries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/text/IconText.h"
#include "display/text/UITextPic.h"
#include "platform/engine/render/Texture2D.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

Ref<Sprite> MakeSprite(const std::string& name, int w = 32, int h = 16) {
  auto texture = MakeRef<Texture2D>(w, h);
  auto sprite = Sprite::Create(texture.get(), Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Vector2(0.5f, 0.5f));
  sprite->set_name(name);
  return sprite;
}

class TextPicTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    UIText::ResetStatics();
    IconText::loadCallBack = nullptr;
  }
  void TearDown() override {
    IconText::loadCallBack = nullptr;
    UIText::ResetStatics();
    UiFixture::TearDown();
  }
  template <class T>
  Ref<T> MakeText(float x, float y, float w, float h) {
    auto o = Box("Pic", x, y, w, h);
    auto t = o->AddComponent<T>();
    t->set_fontSize(24);
    return t;
  }
  static std::vector<Ref<UI::Image>> LiveImages(UITextPic& t) {
    std::vector<Ref<UI::Image>> out;
    for (const auto& c : t.sceneObject()->GetComponentsInChildren<UI::Image>(true)) out.push_back(c);
    return out;
  }
};

TEST_F(TextPicTest, QuadsGetImagesOverTheirCollapsedGlyphs) {
  auto t = MakeText<UITextPic>(0, 0, 400, 100);
  auto coin = MakeSprite("coin");
  t->inspectorIconList->push_back(IconName{"coin", coin, Vector2::zero, Vector2(1, 1)});
  t->set_text("a<quad name=coin size=24 width=1 />b");
  Ticks(2);
  EXPECT_TRUE(t->usesCompactNumbering());
  ASSERT_EQ(t->imagesVertexIndex().size(), 1u);
  EXPECT_EQ(t->imagesVertexIndex()[0], 7);  // the second glyph's last vertex
  ASSERT_EQ(t->imagesPool().size(), 1u);
  auto image = t->imagesPool()[0];
  EXPECT_EQ(image->sprite().get(), coin.get());
  EXPECT_TRUE(image->preserveAspect());
  EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(24, 24));
  // The quad glyph is a point; the image sits half a font size right of and above its last vertex.
  const auto& mesh = t->mesh();
  Vector3 p = mesh.PopulateUIVertex(4).position;
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(mesh.PopulateUIVertex(i).position, p);
  ASSERT_EQ(t->imagePositions().size(), 1u);
  TextGenerator g;
  g.Populate(t->outputText(), t->GetGenerationSettings(Vector2(400, 100)));
  Vector3 last = g.verts()[7].position;
  EXPECT_EQ(image->rectTransform()->anchoredPosition(), Vector2(last.x + 12, last.y + 12));
  // The stored text is the one written; the renderer drew the output text.
  EXPECT_EQ(t->text(), "a<quad name=coin size=24 width=1 />b");
}

TEST_F(TextPicTest, IconNamesBecomeQuadsAndUnusedImagesGoAfterTheFrame) {
  auto t = MakeText<UITextPic>(0, 0, 400, 100);
  auto coin = MakeSprite("coin");
  t->ImageScalingFactor = 0.5f;
  t->inspectorIconList->push_back(IconName{"coin", coin, Vector2(1, 2), Vector2(2, 1)});
  t->set_text("coin and coin and coin");
  Ticks(2);
  EXPECT_EQ(t->outputText(), "<quad name=coin size=24 width=1 /> and <quad name=coin size=24 width=1 /> and "
                             "<quad name=coin size=24 width=1 />");
  ASSERT_EQ(t->imagesPool().size(), 3u);
  EXPECT_EQ(t->imagesPool()[1]->rectTransform()->sizeDelta(), Vector2(24, 12));
  EXPECT_EQ(t->imagePositions()[0], t->imagesPool()[0]->rectTransform()->anchoredPosition());
  Ref<UI::Image> first = t->imagesPool()[0];
  // Three quads down to one: the first image stays, the others are destroyed after the frame's updates.
  t->set_text("only coin");
  Ticks(2);
  EXPECT_EQ(t->imagesPool().size(), 1u);
  EXPECT_EQ(t->imagesPool()[0].get(), first.get());
  EXPECT_EQ(LiveImages(*t).size(), 1u);
  // No quad at all: every image goes.
  t->set_text("none");
  Ticks(2);
  EXPECT_TRUE(t->imagesPool().empty());
  EXPECT_TRUE(LiveImages(*t).empty());
  EXPECT_TRUE(first->IsDestroyed());
}

TEST_F(TextPicTest, LinksShowInTheirColourAndClicksHitTheirBoxes) {
  auto t = MakeText<UITextPic>(100, 300, 400, 100);
  std::vector<std::string> clicks;
  t->onHrefClick()->AddListener([&](const std::string& target) { clicks.push_back(target); });
  t->set_text("Go <a href=shop>Open</a> now");
  Ticks(2);
  EXPECT_EQ(t->outputText(), "Go <color=blue>Open</color> now");
  ASSERT_EQ(t->hrefInfos().size(), 1u);
  const auto& info = t->hrefInfos()[0];
  EXPECT_EQ(info->name, "shop");
  // "Go" draws glyphs 0 and 1; "Open" glyphs 2 to 5.
  EXPECT_EQ(info->startIndex, 8);
  EXPECT_EQ(info->endIndex, 23);
  ASSERT_EQ(info->boxes.size(), 1u);
  // The label is drawn blue.
  EXPECT_EQ(t->mesh().PopulateUIVertex(8).color, Color(0, 0, 1, 1));
  Rect box = info->boxes[0];
  ClickAt(100 + box.center().x, 300 + box.center().y);
  EXPECT_EQ(clicks, std::vector<std::string>{"shop"});
  ClickAt(100 + box.xMax() + 40, 300 + box.center().y);
  EXPECT_EQ(clicks.size(), 1u);
  // A new text rebuilds the records in the frame after the change.
  t->set_text("<a href=a>x</a> <a href=b>y</a>");
  Ticks(2);
  ASSERT_EQ(t->hrefInfos().size(), 2u);
  EXPECT_EQ(t->hrefInfos()[1]->name, "b");
}

TEST_F(TextPicTest, WrappedLabelsGetABoxPerLineAndEachIsClickable) {
  auto t = MakeText<UITextPic>(100, 300, 90, 200);
  std::vector<std::string> clicks;
  t->onHrefClick()->AddListener([&](const std::string& target) { clicks.push_back(target); });
  t->set_text("<a href=far>open the shop</a>");
  Ticks(2);
  ASSERT_EQ(t->hrefInfos().size(), 1u);
  const auto boxes = t->hrefInfos()[0]->boxes;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_GT(boxes[0].yMin(), boxes[1].yMax() - 1);
  for (const Rect& box : boxes) ClickAt(100 + box.center().x, 300 + box.center().y);
  EXPECT_EQ(clicks.size(), boxes.size());
}

TEST_F(TextPicTest, IconTagsBecomeNamesAndDeliveredSpritesShow) {
  std::vector<std::string> asked;
  std::vector<IconText::Delivery> pending;
  auto gold = MakeSprite("icons/gold", 40, 20);
  IconText::loadCallBack = [&](const std::string& name, const IconText::Delivery& deliver) {
    asked.push_back(name);
    pending.push_back(deliver);
  };
  auto t = MakeText<IconText>(0, 0, 400, 100);
  t->set_text("Cost:<img src=icons/gold scale=1.5 />30");
  EXPECT_EQ(t->text(), "Cost:icons/gold30");
  ASSERT_EQ(t->inspectorIconList->size(), 1u);
  EXPECT_EQ((*t->inspectorIconList)[0].name, "icons/gold");
  EXPECT_EQ((*t->inspectorIconList)[0].scale, Vector2(1.5f, 1.5f));
  EXPECT_EQ(asked, std::vector<std::string>{"icons/gold"});
  Ticks(2);
  ASSERT_EQ(t->GetImages().size(), 1u);
  EXPECT_FALSE(t->GetImages()[0]->sprite());  // until the sprite is delivered
  pending[0](gold);
  Ticks(2);
  EXPECT_EQ(t->GetImages()[0]->sprite().get(), gold.get());
  EXPECT_EQ(t->GetImages()[0]->rectTransform()->sizeDelta(), Vector2(36, 36));

  // Scale 0 reads as 1; identical tags both become the name and still ask twice.
  asked.clear();
  t->set_text("<img src=a scale=0 /> <img src=a scale=0 />");
  EXPECT_EQ(t->text(), "a a");
  ASSERT_EQ(t->inspectorIconList->size(), 2u);
  EXPECT_EQ((*t->inspectorIconList)[1].scale, Vector2(1, 1));
  EXPECT_EQ(asked.size(), 2u);
  // A text without tags keeps the icon list: its names still become images.
  t->set_text("a b");
  EXPECT_EQ(t->inspectorIconList->size(), 2u);
  Ticks(2);
  EXPECT_EQ(t->GetImages().size(), 1u);

  // A delivery for a component that is gone changes nothing.
  pending.clear();
  t->set_text("<img src=late scale=1 />");
  ASSERT_EQ(pending.size(), 1u);
  EngineObject::DestroyImmediate(t->sceneObject());
  pending[0](gold);
  EXPECT_FALSE((*t->inspectorIconList)[0].sprite);
}

TEST_F(TextPicTest, LoadedSpritesArriveDuringTheWriteAndTagsBeforeTheLoaderAskNothing) {
  auto t = MakeText<IconText>(0, 0, 400, 100);
  t->set_text("<img src=coin scale=1 />");
  EXPECT_EQ(t->text(), "coin");
  EXPECT_EQ(t->inspectorIconList->size(), 1u);
  auto coin = MakeSprite("coin");
  IconText::loadCallBack = [&](const std::string&, const IconText::Delivery& deliver) { deliver(coin); };
  t->set_text("x<img src=coin scale=2 />");
  EXPECT_EQ((*t->inspectorIconList)[0].sprite.get(), coin.get());
  Ticks(2);
  ASSERT_EQ(t->GetImages().size(), 1u);
  EXPECT_EQ(t->GetImages()[0]->sprite().get(), coin.get());
  EXPECT_EQ(t->GetImages()[0]->rectTransform()->sizeDelta(), Vector2(48, 48));
  // The class's own placement also stops the images catching rays and calls back.
  int called = 0;
  t->updateCallBack = [&] { ++called; };
  t->UpdateQuadImage();
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(t->GetImages()[0]->raycastTarget());
}

TEST_F(TextPicTest, PointerTintsFollowTheButtonOrTheTextColour) {
  auto t = MakeText<UITextPic>(0, 0, 400, 100);
  t->inspectorIconList->push_back(IconName{"coin", MakeSprite("coin"), Vector2::zero, Vector2(1, 1)});
  t->set_color(Color(0.5f, 0.5f, 0.5f, 1));
  t->set_text("coin");
  Ticks(2);
  ASSERT_EQ(t->imagesPool().size(), 1u);
  const auto& image = t->imagesPool()[0];
  EventSystems::PointerEventData data(eventSystem.get());
  // Without a button: entering changes nothing, leaving gives the text's colour.
  image->set_color(Color::red);
  t->OnPointerEnter(&data);
  EXPECT_TRUE(t->Selected());
  EXPECT_EQ(image->color(), Color::red);
  t->OnPointerExit(&data);
  EXPECT_FALSE(t->Selected());
  EXPECT_EQ(image->color(), Color(0.5f, 0.5f, 0.5f, 1));
  // With a button found before the first frame: its highlight and normal colours.
  auto other = MakeText<UITextPic>(0, 200, 400, 100);
  auto button = other->sceneObject()->AddComponent<UI::Button>();
  other->inspectorIconList->push_back(IconName{"coin", MakeSprite("coin"), Vector2::zero, Vector2(1, 1)});
  other->set_text("coin");
  Ticks(2);
  ASSERT_EQ(other->imagesPool().size(), 1u);
  other->OnSelect(&data);
  EXPECT_EQ(other->imagesPool()[0]->color(), button->colors().highlightedColor);
  other->OnPointerExit(&data);
  EXPECT_EQ(other->imagesPool()[0]->color(), button->colors().normalColor);
}

TEST(TextPicNumbering, FullNumberingOnlyForTheOldRenderers) {
  EXPECT_TRUE(UITextPic::UsesFullNumbering("7.1.0f1"));
  EXPECT_TRUE(UITextPic::UsesFullNumbering("7.1.4p2"));
  EXPECT_FALSE(UITextPic::UsesFullNumbering("7.1.5f1"));
  EXPECT_FALSE(UITextPic::UsesFullNumbering("7.1.10"));
  EXPECT_FALSE(UITextPic::UsesFullNumbering("2019.4.0"));
}

}  // namespace
