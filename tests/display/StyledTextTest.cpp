// Styled texts with the real font: style effects and the fallback warning, size fitting, CJK line breaking (the
// three cases that once never ended included), the fixes' order, the Devanagari corrector, ring outline copies,
// the list pool, 3D text copies and self-sizing texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/text/HindiCorrector.h"
#include "display/text/ListPool.h"
#include "display/text/ModifiedShadow.h"
#include "display/text/TextAutoSizeScript.h"
#include "display/text/TextMeshEffects.h"
#include "display/text/UIText.h"
#include "platform/engine/text/ArabicShaper.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"
#include "resources/SuperFunction.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using HalvaneEngine::UI::Outline;
using HalvaneEngine::UI::Shadow;

std::string U8(std::u16string_view s) { return System::ToUtf8(s); }

class StyledTextTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    UIText::ResetStatics();
    styles = std::make_shared<TextStyleFactory::StyleTable>();
    factory.SetStyles(styles);
    UIText::set_textStyleFactory(&factory);
  }
  void TearDown() override {
    UIText::ResetStatics();
    UiFixture::TearDown();
  }
  Ref<TextStyle> AddStyle(const std::string& name, const char* stroke, const char* strokeDistance,
                          const char* shadowDistance, int32_t size = 24) {
    auto style = MakeRef<TextStyle>(name, 0, size, std::string("FF0000FF"), std::string(stroke),
                                    std::string(strokeDistance), std::string(shadowDistance));
    (*styles)[name] = style;
    return style;
  }
  // A styled text of that size under the canvas (a child of `parent` when given).
  Ref<UIText> MakeText(const std::string& name, float w, float h, SceneObject* parent = nullptr) {
    auto o = Box(name, 0, 0, w, h, parent);
    return o->AddComponent<UIText>();
  }
  static int32_t Count(SceneObject* o, const System::Type* exact, bool enabledOnly) {
    int32_t n = 0;
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (c->GetType() == exact && (!enabledOnly || (b != nullptr && b->enabled()))) ++n;
    }
    return n;
  }

  TextStyleFactory factory;
  std::shared_ptr<TextStyleFactory::StyleTable> styles;
};

TEST_F(StyledTextTest, StylesTurnShadowAndRingOutlineOnAndOff) {
  AddStyle("stroke", "000000FF", "2|2", "0|0");
  AddStyle("plain", "000000FF", "0|0", "0|0");
  AddStyle("negative", "00000000", "2|2", "3|3");
  (*styles)["negative"]->set_strokeColor(Color(0, 0, 0, -1));
  AddStyle("both", "00FF00FF", "2|2", "3|-3");
  AddStyle("shadowOnly", "00FF00FF", "0|0", "3|-3");

  auto text = MakeText("Label", 200, 50);
  SceneObject* o = text->sceneObject();
  text->set_StyleName("stroke");
  auto ring = o->GetComponent<CircleOutline>();
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->enabled());
  EXPECT_EQ(ring->circleCount(), 3);
  EXPECT_EQ(ring->firstSample(), 2);
  EXPECT_EQ(ring->sampleIncrement(), 2);
  EXPECT_EQ(ring->effectDistance(), Vector2(2, 2));
  EXPECT_EQ(Count(o, System::TypeOf<Shadow>(), true), 0);
  EXPECT_EQ(text->fontSize(), 24);
  EXPECT_EQ(text->color(), Color(1, 0, 0, 1));

  text->set_StyleName("plain");
  EXPECT_FALSE(ring->enabled());
  EXPECT_EQ(Count(o, System::TypeOf<CircleOutline>(), false), 1);

  // The ring outline is the first shadow-kind component: it is set up as the shadow, then as the ring outline.
  text->set_StyleName("both");
  EXPECT_EQ(Count(o, System::TypeOf<Shadow>(), false), 0);
  EXPECT_TRUE(ring->enabled());
  EXPECT_EQ(ring->effectDistance(), Vector2(2, 2));
  EXPECT_EQ(ring->effectColor(), Color(0, 1, 0, 1));
  // With a shadow and no stroke, that one component is set up as the shadow and then disabled.
  text->set_StyleName("shadowOnly");
  EXPECT_FALSE(ring->enabled());
  EXPECT_EQ(ring->effectDistance(), Vector2(3, -3));

  // A negative stroke alpha turns both effects off whatever the distances; an engine outline is always removed.
  auto other = MakeText("Other", 200, 50);
  other->sceneObject()->AddComponent<Outline>();
  other->set_StyleName("negative");
  EXPECT_EQ(Count(other->sceneObject(), System::TypeOf<Outline>(), false), 0);
  EXPECT_EQ(Count(other->sceneObject(), System::TypeOf<Shadow>(), false), 0);
  EXPECT_FALSE(other->sceneObject()->GetComponent<CircleOutline>());
  other->set_StyleName("shadowOnly");
  auto shadow = other->sceneObject()->GetComponent<Shadow>();
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->GetType(), System::TypeOf<Shadow>());
  EXPECT_TRUE(shadow->enabled());
  EXPECT_EQ(shadow->effectDistance(), Vector2(3, -3));
}

TEST_F(StyledTextTest, MissingStyleWarnsAndFallsBack) {
  auto window = MakeRef<SceneObject>("Window");
  window->AddComponent<RectTransform>();
  auto font = Font::CreateDynamicFontFromOSFont("Sans", 16);
  auto fonts = std::make_shared<TextStyleFactory::FontTable>();
  (*fonts)[0] = font;
  factory.SetFonts(fonts);
  auto text = MakeText("Label", 100, 40, window.get());
  text->set_StyleName("title");
  auto lines = log.Lines();
  bool found = false;
  for (const auto& l : lines) found = found || l.text.find("Text style not found (Window.Label): title") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(text->color(), Color::white);
  EXPECT_EQ(text->fontSize(), 22);
  EXPECT_EQ(text->font().get(), font.get());

  UIText::set_textStyleFactory(nullptr);
  text->set_fontSize(30);
  EXPECT_THROW(text->UpdateStyle(), System::InvalidOperationException);
  EXPECT_EQ(text->fontSize(), 30);
}

TEST_F(StyledTextTest, SizeFittingShrinksOnlyWideTextsThatAreTooTall) {
  auto text = MakeText("Fit", 100, 30);
  text->set_fontSize(20);
  text->fontSizeFix = true;
  TextGenerator measure;
  auto widthAt = [&](const std::string& s) { return measure.GetPreferredWidth(s, text->GetGenerationSettings(Vector2::zero)); };
  // Narrower than the rectangle: kept.
  std::string narrow = "abcd";
  ASSERT_LT(widthAt(narrow), 100.0f);
  text->set_text(narrow);
  EXPECT_EQ(text->fontSize(), 20);
  // Several short lines: narrow, however tall.
  text->set_text("a\nb\nc\nd\ne\nf");
  EXPECT_EQ(text->fontSize(), 20);
  // Wide and, wrapped, taller than 30: lowered step by step until it fits.
  std::string wide = "many words that wrap over lines";
  ASSERT_GT(widthAt(wide), 100.0f);
  text->set_text(wide);
  int32_t size = text->fontSize();
  EXPECT_LT(size, 20);
  TextGenerationSettings s = text->GetGenerationSettings(Vector2(100, 30));
  EXPECT_LE(measure.GetPreferredHeight(wide, s), 30.0f);
  s.fontSize = size + 1;
  EXPECT_GT(measure.GetPreferredHeight(wide, s), 30.0f);
  // Never below 3; an empty text stays empty.
  auto tiny = MakeText("Tiny", 100, 1);
  tiny->fontSizeFix = true;
  tiny->set_fontSize(20);
  tiny->set_text(wide);
  EXPECT_EQ(tiny->fontSize(), 3);
  tiny->set_text("");
  EXPECT_EQ(tiny->text(), "");
}

TEST_F(StyledTextTest, CjkLineBreakingFollowsTheRulesAndAlwaysEnds) {
  // The built-in face has no CJK glyphs: each ideograph is one em (20) wide, so 5 fit in 100.
  auto text = MakeText("Cjk", 100, 200);
  text->set_fontSize(20);
  struct Case {
    float width;
    std::u16string in, out;
  };
  const Case cases[] = {
      {100, u"一二三四五六七", u"一二三四五\n六七"},
      {100, u"，一二", u"，一二"},
      {10, u"一二", u"一二"},
      // The last character that fits opens a bracket: the line ends before it.
      {100, u"一二三四《五六", u"一二三四\n《五六"},
      // A line may not begin with a closing mark: the previous line gives up its last character.
      {100, u"一二三四五，六", u"一二三四\n五，六"},
      // One character per line: nothing can be pulled back, the mark keeps the line start.
      {20, u"一，二", u"一\n，\n二"},
      // Opening marks all the way: no break position, the line takes what fits.
      {100, u"（（（（（一", u"（（（（（\n一"},
      {100, u"", u""},
  };
  for (const Case& c : cases) {
    text->rectTransform()->set_sizeDelta(Vector2(c.width, 200));
    EXPECT_EQ(System::ToUtf16(text->Fix(U8(c.in))), c.out) << U8(c.in);
  }
  // A run kept together that is longer than a line is split rather than pulled back for ever.
  text->rectTransform()->set_sizeDelta(Vector2(60, 200));
  const std::string run = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string fixed = text->Fix(run);
  std::string joined;
  for (char ch : fixed) {
    if (ch != '\n') joined.push_back(ch);
  }
  EXPECT_EQ(joined, run);
  EXPECT_GT(std::count(fixed.begin(), fixed.end(), '\n'), 2);
  // Through the text setter with the switch on.
  text->rectTransform()->set_sizeDelta(Vector2(100, 200));
  text->fixChinese = true;
  text->set_text(U8(u"一二三四五六七"));
  EXPECT_EQ(text->text(), U8(u"一二三四五\n六七"));
}

TEST_F(StyledTextTest, OneFixAppliesInOrder) {
  auto text = MakeText("Fix", 400, 100);
  text->fixChinese = true;
  UIText::fixArabic = true;
  const std::string arabic = U8(u"\u0645\u0631\u062D\u0628\u0627");
  text->set_text(arabic);
  EXPECT_EQ(System::ToUtf16(text->text()), (std::u16string{0xFE8E, 0xFE92, 0xFEA3, 0xFEAE, 0xFEE3}));
  UIText::fixArabic = false;
  text->fixChinese = false;
  UIText::fixHindi = true;
  UIText::fixStringHandler = [](UIText*, const std::string& v) { return v + "!"; };
  text->set_text(U8(u"\u0915\u094D\u0937"));
  EXPECT_EQ(System::ToUtf16(text->text()), std::u16string{0xF337});
  UIText::fixHindi = false;
  text->set_text("hi");
  EXPECT_EQ(text->text(), "hi!");
}

TEST(HindiCorrector, SubstitutesInTableOrder) {
  EXPECT_EQ(HindiCorrector::gsub().size(), 163u);
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {
      {u"\u0915\u094D\u0937", u"\uF337"},
      {u"\u0915\u094D\u0937\u093F", u"\uF319\uF337"},
      {u"\u0915\u094D\u0930", u"\uF3D1"},
      {u"\u0930\u094D\u0915", u"\u0915\uF005"},
      {u"\u0915\u093F\u0915\u093F", u"\uF311\u0915\uF311\u0915"},
      {u"plain text", u"plain text"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(System::ToUtf16(*HindiCorrector::Correct(U8(c.in))), c.out) << U8(c.in);
  EXPECT_FALSE(HindiCorrector::Correct(std::nullopt).has_value());
  LogCapture log;
  EXPECT_EQ(System::ToUtf16(*HindiCorrector::CorrectDebug(U8(u"\u0915\u094D\u0937"))), std::u16string{0xF337});
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].text.find("Original codes: \\u0915\\u094D\\u0937"), std::string::npos);
  EXPECT_NE(lines[1].text.find("++--: \\u0915\\u094D\\u0937 -> \\uF337"), std::string::npos);
  EXPECT_NE(lines[2].text.find("Result codes: \\uF337"), std::string::npos);
}

TEST_F(StyledTextTest, RingOutlineCopiesTheMeshOnRings) {
  auto text = MakeText("Ring", 200, 50);
  text->set_text("A");
  Ticks(1);
  const int32_t n = 6;  // one glyph as a triangle list
  auto ring = text->sceneObject()->AddComponent<CircleOutline>();
  Ticks(1);
  EXPECT_EQ(text->mesh().currentVertCount(), 11 * n);
  ring->set_circleCount(3);
  ring->set_firstSample(2);
  ring->set_sampleIncrement(2);
  ring->set_effectDistance(Vector2(3, -3));
  Ticks(1);
  ASSERT_EQ(text->mesh().currentVertCount(), 13 * n);
  auto own = text->mesh().PopulateUIVertex(12 * n).position;
  auto offsetOf = [&](int32_t copy) {
    auto p = text->mesh().PopulateUIVertex(copy * n).position;
    return Vector2(p.x - own.x, p.y - own.y);
  };
  // Ring 1 at radii (1, -1), its first copy at 90 degrees; ring 3 at (3, -3), its first copy at 30 degrees.
  EXPECT_NEAR(offsetOf(0).x, 0, 1e-4f);
  EXPECT_NEAR(offsetOf(0).y, -1, 1e-4f);
  EXPECT_NEAR(offsetOf(2).x, 2, 1e-4f);
  EXPECT_NEAR(offsetOf(2).y, 0, 1e-4f);
  EXPECT_NEAR(offsetOf(6).x, 3 * std::cos(3.14159265f / 6), 1e-3f);
  EXPECT_NEAR(offsetOf(6).y, -3 * std::sin(3.14159265f / 6), 1e-3f);
  ring->set_enabled(false);
  Ticks(1);
  EXPECT_EQ(text->mesh().currentVertCount(), 4);

  ring->set_circleCount(0);
  ring->set_firstSample(1);
  ring->set_sampleIncrement(0);
  EXPECT_EQ(ring->circleCount(), 1);
  EXPECT_EQ(ring->firstSample(), 2);
  EXPECT_EQ(ring->sampleIncrement(), 1);
}

TEST(ListPoolTest, ListsAreReusedEmptyAndDoubleReleasesAreLogged) {
  LogCapture log;
  auto& pool = ListPool<int>::s_ListPool();
  auto a = ListPool<int>::Get();
  int32_t made = pool.countAll();
  a->push_back(1);
  ListPool<int>::Release(a);
  auto b = ListPool<int>::Get();
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(b->empty());
  EXPECT_EQ(pool.countAll(), made);
  ListPool<int>::Release(b);
  ListPool<int>::Release(b);
  bool logged = false;
  for (const auto& l : log.Lines())
    logged = logged || l.text.find("Internal error. Trying to destroy object that is already released to pool.") !=
                           std::string::npos;
  EXPECT_TRUE(logged);
}

class TextEffectsTest : public UiFixture {};

TEST_F(TextEffectsTest, TextMeshCopiesFollowTextAndAlphaAfterTheFrame) {
  auto o = MakeRef<SceneObject>("Label3D");
  auto tm = o->AddComponent<TextMesh>();
  tm->set_text("hi");
  tm->set_color(Color(1, 1, 1, 1));
  o->AddComponent<MeshRenderer>();
  // Set up as a scene would: the fields before the object wakes.
  o->SetActive(false);
  auto outline = o->AddComponent<TextMeshOutline>();
  outline->outlineColor = Color(0, 0, 0, 1);
  outline->outlineWidth = 2;
  auto shadow = o->AddComponent<TextMeshShadow>();
  shadow->shadowColor = Color(0, 0, 0, 0.8f);
  shadow->offset = Vector3(1, -1, 0.5f);
  o->SetActive(true);
  ASSERT_TRUE(outline->clones()[0]);
  EXPECT_EQ(outline->clones()[4]->transform()->localPosition(), Vector3(2, 2, 0));
  EXPECT_EQ(outline->clones()[7]->text(), "hi");
  EXPECT_EQ(shadow->clone()->transform()->localPosition(), Vector3(1, -1, 0));
  EXPECT_FLOAT_EQ(shadow->clone()->offsetZ(), 0.5f);

  tm->set_color(Color(1, 1, 1, 0.5f));
  tm->set_text("bye");
  EXPECT_EQ(outline->clones()[0]->text(), "hi");
  Ticks(1);
  EXPECT_EQ(outline->clones()[0]->text(), "bye");
  EXPECT_FLOAT_EQ(outline->clones()[3]->color().a, 0.25f);
  EXPECT_FLOAT_EQ(shadow->clone()->color().a, 0.4f);
  EXPECT_EQ(shadow->clone()->text(), "bye");
  outline->set_enabled(false);
  EXPECT_FALSE(outline->clones()[0]->sceneObject()->activeSelf());
  outline->set_enabled(true);
  EXPECT_TRUE(outline->clones()[0]->sceneObject()->activeSelf());
}

TEST_F(TextEffectsTest, AutoSizedTextGrowsAndAnnouncesEachResize) {
  auto o = Box("Auto", 0, 0, 80, 10);
  auto text = o->AddComponent<HalvaneEngine::UI::Text>();
  text->set_fontSize(20);
  auto sizer = o->AddComponent<TextAutoSizeScript>();
  int32_t resets = 0;
  superFunction::SuperFunction::Instance()->AddEventListener(
      o.get(), TextAutoSizeScript::RESET_EVENT, MethodCallback<void(int32_t)>([&](int32_t) { ++resets; }));
  text->set_text("words that wrap onto several lines here");
  EXPECT_EQ(resets, 1);
  EXPECT_FLOAT_EQ(RT(o.get())->sizeDelta().x, 80);
  EXPECT_FLOAT_EQ(RT(o.get())->sizeDelta().y, text->preferredHeight());
  EXPECT_GT(RT(o.get())->sizeDelta().y, 40);
  superFunction::SuperFunction::Instance()->RemoveEventListener(o.get());
}

}  // namespace
