// The engine UI text's rich-text tags: which runs of text are tags, what the tags do to the drawn glyphs, and
// texts full of '<' that are read in one pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/text/TextGenerator.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Utf16.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

std::string Plain(const std::string& text) {
  std::u32string plain = TextGenerator::PlainText(text, true);
  std::u16string units;
  for (char32_t c : plain) {
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return System::ToUtf8(units);
}

TEST(RichTextTags, WhatIsATagAndWhatStaysText) {
  struct Case {
    const char* text;
    const char* plain;
  };
  const Case cases[] = {
      {"<b>a</b>", "a"},
      {"<i>a</i><b>b</b>", "ab"},
      {"<size=20>a</size><color=#ff0000>b</color><color=red>c</color>", "abc"},
      {"<material=2>a</material>", "a"},
      {"a<quad name=coin size=24 width=1 />b", "ab"},
      {"<quad/>", ""},
      {"<b/>", ""},
      // Unknown names, names too long and names cut by the end stay text.
      {"<a href=x>y</a>", "<a href=x>y</a>"},
      {"<bold>a</bold>", "<bold>a</bold>"},
      {"<materials>a", "<materials>a"},
      {"<colour=red>a", "<colour=red>a"},
      {"<B>a</B>", "<B>a</B>"},
      {"< b>a", "< b>a"},
      {"<>a", "<>a"},
      {"</>a", "</>a"},
      {"<//b>a", "<//b>a"},
      // A '<' with no '>' after it is text, also before a tag that closes later.
      {"<b", "<b"},
      {"a<", "a<"},
      {"<<b>a", "<a"},
      {"<<<b>>>", "<<>>"},
      {"a<b<b>c", "a<bc"},
      {"<b<i>>x", "<b>x"},
      {"<size=<b>>", ">"},
      {"<color=a>b>", "b>"},
      {"<b>>", ">"},
      {"x>y<b>", "x>y"},
      {"<b x<i>", ""},
      {"<quad a=<b> <i>", " "},
      {"\xE6\x96\x87<b>\xE5\xAD\x97</b>", "\xE6\x96\x87\xE5\xAD\x97"},
  };
  for (const Case& c : cases) EXPECT_EQ(Plain(c.text), c.plain) << c.text;
  EXPECT_EQ(TextGenerator::PlainText("<b>a</b>", false), U"<b>a</b>");
}

TextGenerationSettings Settings() {
  TextGenerationSettings s;
  s.font = Font::Builtin();
  s.fontSize = 20;
  s.scaleFactor = 1;
  s.lineSpacing = 1;
  s.richText = true;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.generationExtents = Vector2(400, 200);
  s.pivot = Vector2(0, 0);
  s.color = Color::white;
  return s;
}

// Each drawn glyph as its colour's initial (w white, r red, g green) and its box's height in pixels (a quad's is
// its size; a character's follows the size it is drawn at).
std::string Glyphs(const std::string& text) {
  TextGenerator g;
  g.Populate(text, Settings());
  std::string out;
  for (int32_t i = 0; i < g.characterCountVisible(); ++i) {
    const UIVertex& v = g.verts()[static_cast<size_t>(i) * 4];
    const UIVertex& below = g.verts()[static_cast<size_t>(i) * 4 + 2];
    char colour = v.color == Color::white ? 'w' : v.color.r > 0.5f ? 'r' : v.color.g > 0.4f ? 'g' : '?';
    if (!out.empty()) out += ' ';
    out += colour + std::to_string(static_cast<int>(std::lround(v.position.y - below.position.y)));
  }
  return out;
}

TEST(RichTextTags, TagsColourAndSizeTheGlyphsAroundThem) {
  struct Case {
    const char* text;
    const char* glyphs;
  };
  const Case cases[] = {
      {"<color=red>a</color>b", "r11 w15"},
      {"<size=40>a<size=10>b</size>c</size>d", "w23 w8 w23 w15"},
      {"<color=#00ff00><color=red>a</color>b</color>c</color>d", "r11 g15 w11 w15"},
      {"<<color=red>a<</color>", "w11 r11 r11"},
      {"<size=30>a<quad size=10 width=2/>b", "w16 w10 w23"},
      {"</size></color>a", "w11"},
      {"<color=red>a<b>b</b><i>c</i>", "r11 r15 r11"},
  };
  for (const Case& c : cases) EXPECT_EQ(Glyphs(c.text), c.glyphs) << c.text;
}

class RichTextComponent : public UiFixture {};

// 128 KB of '<', and of '<' runs that one '>' far away ends, are text read in one pass.
TEST_F(RichTextComponent, TextsFullOfOpeningBracketsAreLaidOut) {
  auto o = Box("Label", 0, 0, 400, 300);
  auto text = o->AddComponent<UI::Text>();
  text->set_supportRichText(true);
  const size_t n = 128 * 1024;
  struct Case {
    std::string text;
    size_t plain;
  };
  const Case cases[] = {
      {std::string(n, '<'), n},
      {std::string(n, '<') + ">", n + 1},
      {std::string(n / 2, '<') + "b>" + std::string(n / 2, '<'), n - 1},
      {[&] { std::string s; while (s.size() < n) s += "<b"; return s + ">"; }(), n - 2},
      // One tag from the first '<' to the last '>'.
      {[&] { std::string s; while (s.size() < n) s += "<size="; return s + ">x"; }(), 1},
  };
  for (const Case& c : cases) {
    text->set_text(c.text);
    EXPECT_EQ(TextGenerator::PlainText(c.text, true).size(), c.plain);
    EXPECT_GT(text->preferredWidth(), 0.0f);
    Ticks(1);
  }
}

}  // namespace
