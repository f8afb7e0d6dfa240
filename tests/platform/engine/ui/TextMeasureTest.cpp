// Text measuring: widths from the face's advances, rich-text tags, missing glyphs, wrapping and line height.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/text/TextGenerator.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Utf16.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Measures strings with TextGenerator and compares the widths, heights and line counts with sums
// of the built-in font's own advances and line height. Settings supplies the wrap width and line
// spacing, and Advances the expected width of the characters that should count. The line count is
// read from the generator after a height measurement, so it belongs to the latest call. The last
// test takes the same numbers through UI::Text and a ContentSizeFitter to the size of a real
// rectangle.
constexpr int32_t kSize = 20;

// A wrap width of 0 stands for no limit, even though the overflow mode is Wrap: the row "one line
// without a width" relies on it.
TextGenerationSettings Settings(float wrapWidth = 0, float lineSpacing = 1) {
  TextGenerationSettings s;
  s.font = Font::Builtin();
  s.fontSize = kSize;
  s.scaleFactor = 1;
  s.lineSpacing = lineSpacing;
  s.richText = true;
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.generationExtents = Vector2(wrapWidth, 0);
  return s;
}

// A plain sum with nothing added between characters, so a match also rules out kerning in the
// measured width. The caller passes just the characters that should count, without tags or line
// feeds.
float Advances(std::u32string_view text) {
  float w = 0;
  for (char32_t c : text) w += static_cast<float>(Font::Builtin()->Advance(c, kSize));
  return w;
}

TEST(TextMeasure, PreferredWidthIsTheWidestLineOfAdvances) {
  TextGenerator g;
  struct Case {
    const char* text;
    bool richText;
    float expected;
  };
  // Tags add no width, not even a size change around nothing, and with rich text off the same
  // brackets are measured like other characters. "<3" opens no tag, so it counts in full. With
  // several lines the widest decides, here the second.
  const Case cases[] = {
      {"Hello", true, Advances(U"Hello")},
      {"ab\nHello world", true, Advances(U"Hello world")},
      {"<b>Hi</b> <color=#ff0000>you</color><size=40></size>", true, Advances(U"Hi you")},
      {"<b>Hi</b>", false, Advances(U"<b>Hi</b>")},
      {"a <3 b", true, Advances(U"a <3 b")},
      {"", true, 0},
  };
  for (const Case& c : cases) {
    TextGenerationSettings s = Settings();
    s.richText = c.richText;
    EXPECT_FLOAT_EQ(g.GetPreferredWidth(c.text, s), c.expected) << c.text;
  }
}

TEST(TextMeasure, CharactersTheFaceLacksAreOneEmWhenWideElseHalf) {
  const Ref<Font>& font = Font::Builtin();
  ASSERT_FALSE(font->HasCodePoint(U'\u4E2D')) << "the built-in face has no CJK ideographs";
  ASSERT_FALSE(font->HasCodePoint(U'\u0D05')) << "the built-in face has no Malayalam";
  // At size 20 the missing ideograph takes a full 20 and the missing Malayalam letter below takes
  // 10.
  EXPECT_FLOAT_EQ(TextGenerator::CharWidth(font.get(), U'\u4E2D', kSize), kSize);
  // The face may or may not have this fullwidth letter; either its real advance or the full em is
  // right.
  EXPECT_FLOAT_EQ(TextGenerator::CharWidth(font.get(), U'\uFF21', kSize), font->HasCodePoint(U'\uFF21')
                                                                               ? font->Advance(U'\uFF21', kSize)
                                                                               : kSize);
  EXPECT_FLOAT_EQ(TextGenerator::CharWidth(font.get(), U'\u0D05', kSize), kSize / 2.0f);
  TextGenerator g;
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("A\u4E2D\u6587", Settings()), Advances(U"A") + 2 * kSize);
}

TEST(TextMeasure, PreferredHeightCountsWrappedLinesWithLineSpacing) {
  TextGenerator g;
  float lh = static_cast<float>(Font::Builtin()->LineHeightAt(kSize));
  float twoWords = Advances(U"aaa bbb");
  float fourChars = Advances(U"aaaa");
  struct Case {
    const char* what;
    std::string text;
    float width, spacing;
    int32_t lines;
  };
  // The room left over decides each row. At twoWords + 0.5 the blank after "bbb" does not fit, yet
  // "bbb" stays on the first line because trailing blanks hang over the edge. Ten letters at four
  // to a line split 4, 4 and 2. Four ideographs at 2.5 em split 2 and 2.
  const Case cases[] = {
      {"one line without a width", "aaa bbb ccc", 0, 1, 1},
      {"a line feed", "aaa\nbbb", 0, 1, 2},
      {"words wrap at spaces", "aaa bbb ccc", twoWords + 1, 1, 2},
      {"trailing spaces hang", "aaa bbb ccc", twoWords + 0.5f, 1, 2},
      {"a long word breaks between characters", "aaaaaaaaaa", fourChars + 0.5f, 1, 3},
      {"CJK breaks between ideographs", "\u4E2D\u4E2D\u4E2D\u4E2D", 2.5f * kSize, 1, 2},
      {"line spacing between lines", "a\nb\nc", 0, 1.5f, 3},
      {"empty text is one line", "", 0, 1, 1},
  };
  for (const Case& c : cases) {
    float h = g.GetPreferredHeight(c.text, Settings(c.width, c.spacing));
    EXPECT_EQ(g.lineCount(), c.lines) << c.what;
    // The spacing applies between lines and not to the first, so three lines at 1.5 are lh + 2 *
    // 1.5 * lh = 4 lh.
    EXPECT_FLOAT_EQ(h, lh + static_cast<float>(c.lines - 1) * lh * c.spacing) << c.what;
  }
  TextGenerationSettings overflow = Settings(10);
  overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
  g.GetPreferredHeight("aaa bbb ccc", overflow);
  EXPECT_EQ(g.lineCount(), 1) << "no wrapping when overflowing";
}

class TextComponent : public UiFixture {};

TEST_F(TextComponent, ReportsItsSizesToLayout) {
  auto o = Box("Label", 0, 0, 50, 30);
  auto text = o->AddComponent<UI::Text>();
  EXPECT_EQ(text->font().get(), Font::Builtin().get());
  EXPECT_EQ(text->fontSize(), 14);
  text->set_fontSize(kSize);
  text->set_text("aaa bbb ccc");
  // The preferred width ignores the rectangle, which is just 50 wide; the preferred height below
  // does wrap at it.
  EXPECT_FLOAT_EQ(text->preferredWidth(), Advances(U"aaa bbb ccc"));
  float lh = static_cast<float>(Font::Builtin()->LineHeightAt(kSize));
  EXPECT_GT(text->preferredHeight(), lh) << "wrapped at its 50 wide rectangle";
  auto fitter = o->AddComponent<UI::ContentSizeFitter>();
  fitter->set_horizontalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
  fitter->set_verticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
  Ticks(1);
  EXPECT_FLOAT_EQ(RT(o.get())->rect().width, Advances(U"aaa bbb ccc"));
  // One line high again: the height is fitted to the new, wider rectangle, where the text no
  // longer wraps. Fitted to the old width of 50 it would have been taller.
  EXPECT_FLOAT_EQ(RT(o.get())->rect().height, lh);
  EXPECT_EQ(UI::Text::GetTextAnchorPivot(TextAnchor::LowerRight), Vector2(1, 0));
}

}  // namespace
