// CJK line breaking against the texts it gave when every candidate line was laid out from its start, the
// running line measure against the generator's own preferred width, and the inline-image text's glyph numbering
// against what it gave when each quad counted the markup before it again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/text/LineWidth.h"
#include "display/text/UIText.h"
#include "display/text/UITextPic.h"
#include "platform/system/Utf16.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

struct FixCase {
  float width;
  std::u16string in;
};

// Short texts that touch every rule: marks that may not begin or end a line, runs kept together, rich-text
// tags (closed, unclosed, unknown, nested angle brackets), paragraphs, carriage returns and surrogate pairs.
std::vector<FixCase> HandCases() {
  // The position in this list is the link to kHandExpected, so a case added or moved here needs
  // the same change there. At font size 20 an ideograph is 20 wide, and a line of 100 holds five.
  return {
      {100, u"一二三四五六七八九十一二三四五六七八九十"},
      {100, u"Hello world, this is a test of the line breaking."},
      {60, u"abc123 def456 ghi789 jkl0 mno"},
      {100, u"一二三四五，六七八九十。一二三四五！"},
      {100, u"一二三「四五」六七（八九）十"},
      {100, u"<b>一二三四五六七</b>八九十"},
      {100, u"<color=#ff0000>红色的文字很长很长</color>"},
      {100, u"一二<三四五六七>八九"},
      {100, u"<b></b><b></b><b></b><b></b><b></b><b></b><b></b><b></b>一二三四五六七"},
      {100, u"一\n二三四五六七八\n\n九十"},
      {100, u"\r\n一二三四五六\r\n七"},
      {100, u"一二三四\U0001F600五六七\U0001F600\U0001F600八"},
      {90, u"一二三四\U0001F600五六七\U0001F600\U0001F600八"},
      {30, u"\U0001F600\U0001F600\U0001F600一\U0001F600"},
      {100, u"<size=30>一二三</size>四五六七八"},
      {100, u"<<b>>一二三四五六七"},
      {100, u"</b>一二三四五六<quad x=1/>七八"},
      {100, u"一二三四五<b六七八九>"},
      {100, u"    一二三四五六    "},
      {100, u"\u201C一二三四\u201D五六七"},
      {100, u"第1章abc一二三四五六七八九十DEF"},
      {45, u"第1章abc一二三四五六七八九十DEF"},
      {100, u"一二三四五六七八<b>九十一二三</b>四五六七八九十"},
      {100, u"a < b and c > d, <i>x</i> < y"},
      {100, u"<material=1>一二三四五六</material>七八九"},
      {100, u"<bold>一二三四五六</bold>七八"},
      {70, u"一二三四五六七八九十?!一二三"},
      {100, u"》一二三"},
      {100, u"一二三四五》》》》六"},
      {100, u"一二三四12345678"},
  };
}

// Longer texts built by a fixed rule from pieces of every kind, at three widths.
std::vector<FixCase> BuiltCases() {
  // Plain characters stand next to whole tags and loose angle brackets, so the built texts contain
  // valid tags as well as broken ones.
  const std::u16string pieces[] = {u"一", u"二",     u"a",  u"b",  u"1",  u"2",  u"，", u"。", u"《",
                                   u"》", u"（",     u"）", u"<",  u">",  u"/",  u"\n", u" ",  u"\U0001F600",
                                   u"?",  u"\"",     u"<b>", u"</b>", u"<color=red>", u"</color>", u"W"};
  constexpr size_t count = std::size(pieces);
  std::vector<FixCase> out;
  for (size_t k = 0; k < 6; ++k) {
    std::u16string text;
    // Steps through the pieces by 7 + 2k, wrapping at 25. For k = 0 the indices begin 0, 7, 14,
    // 21, 3. The i / 5 term is needed for k = 4: a step of 15 alone would repeat the same five
    // pieces for ever, and the term moves on to another five after each round.
    for (size_t i = 0; i < 120 + 40 * k; ++i) text += pieces[(i * (7 + 2 * k) + i / 5 + k) % count];
    // The three widths are pushed together, so index 3k + w is text k at width w; the expected
    // table and the use of BuiltCases()[4] rely on this order.
    for (float width : {60.0f, 100.0f, 150.0f}) out.push_back({width, text});
  }
  // Narrow lines where a line may end between the halves of a surrogate pair.
  for (float width = 10; width <= 60; width += 5) out.push_back({width, u"i\U0001F600i\U0001F600ii\U0001F600l<b>\U0001F600"});
  return out;
}

// What the line breaking gave for HandCases and BuiltCases, in that order (BuiltCases as length and hash).
const std::u16string kHandExpected[] = {
      u"\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03\u516B\u4E5D\u5341\n\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03\u516B\u4E5D\u5341",
      u"Hello wo\nrld, this is\n a test of\n the line\n breakin\ng.",
      u"ab\nc123\n de\nf456\n gh\ni7\n8\n9 jkl0\n mno",
      u"\u4E00\u4E8C\u4E09\u56DB\n\u4E94\uFF0C\u516D\u4E03\u516B\n\u4E5D\u5341\u3002\u4E00\u4E8C\n\u4E09\u56DB\u4E94\uFF01",
      u"\u4E00\u4E8C\u4E09\u300C\u56DB\n\u4E94\u300D\u516D\u4E03\n\uFF08\u516B\u4E5D\uFF09\u5341",
      u"<b>\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03</b>\u516B\u4E5D\u5341",
      u"<color=\n#ff0000>\n\u7EA2\u8272\u7684\u6587\u5B57\n\u5F88\u957F\u5F88\u957F<\n/color>",
      u"\u4E00\u4E8C<\u4E09\u56DB\n\u4E94\u516D\u4E03>\u516B\n\u4E5D",
      u"<b></b><b></b><b></b><b></b><b></b><b></b><b></b><b></b>\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03",
      u"\u4E00\n\u4E8C\u4E09\u56DB\u4E94\u516D\n\u4E03\u516B\n\n\u4E5D\u5341",
      u"\r\n\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\r\n\u4E03",
      u"\u4E00\u4E8C\u4E09\u56DB\n\U0001F600\u4E94\u516D\u4E03\n\U0001F600\U0001F600\u516B",
      u"\u4E00\u4E8C\u4E09\u56DB\n\U0001F600\u4E94\u516D\u4E03\n\U0001F600\U0001F600\u516B",
      u"\U0001F600\n\U0001F600\n\U0001F600\n\u4E00\n\U0001F600",
      u"<size=30>\u4E00\u4E8C\u4E09</s\nize>\u56DB\u4E94\n\u516D\u4E03\u516B",
      u"<<b>>\u4E00\u4E8C\u4E09\n\u56DB\u4E94\u516D\u4E03",
      u"</b>\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D<quad\n x=1/>\u4E03\n\u516B",
      u"\u4E00\u4E8C\u4E09\u56DB\u4E94\n<b\u516D\u4E03\u516B\n\u4E5D>",
      u"    \u4E00\u4E8C\u4E09\n\u56DB\u4E94\u516D    ",
      u"\u201C\u4E00\u4E8C\u4E09\u56DB\u201D\n\u4E94\u516D\u4E03",
      u"\u7B2C1\u7AE0abc\n\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03\u516B\u4E5D\u5341\nDEF",
      u"\u7B2C1\n\u7AE0a\nbc\u4E00\n\u4E8C\u4E09\n\u56DB\u4E94\n\u516D\u4E03\n\u516B\u4E5D\n\u5341\nDEF",
      u"\u4E00\u4E8C\u4E09\u56DB\u4E94\n\u516D\u4E03\u516B<b>\u4E5D\u5341\n\u4E00\u4E8C\u4E09</b>\u56DB\u4E94\n\u516D\u4E03\u516B\u4E5D\u5341",
      u"a < b and\n c > d, <i>x<\n/i> < y",
      u"<material\n=1>\u4E00\u4E8C\n\u4E09\u56DB\u4E94\u516D<\n/material\n>\u4E03\u516B\u4E5D",
      u"<bold>\u4E00\n\u4E8C\u4E09\u56DB\u4E94\u516D\n</bold>\n\u4E03\u516B",
      u"\u4E00\u4E8C\u4E09\n\u56DB\u4E94\u516D\n\u4E03\u516B\u4E5D\n\u5341?!\u4E00\n\u4E8C\u4E09",
      u"\u300B\u4E00\u4E8C\u4E09",
      u"\u4E00\u4E8C\u4E09\u56DB\n\u4E94\n\u300B\u300B\u300B\u300B\u516D",
      u"\u4E00\u4E8C\u4E09\u56DB\n123\n45678",
};
// The length is counted in UTF-16 units, while the hash runs over the UTF-8 bytes. A wrong length
// points to a different number of breaks, and a wrong hash alone to breaks that have moved.
struct Digest {
  size_t units;
  uint64_t hash;
};
// Eighteen rows for the six texts at three widths, then eleven for the narrow lines of 10 to 60.
// The narrow input is 16 units long, so the rows with 16 units have no break added, and the one
// with 25 has nine.
const Digest kBuiltExpected[] = {
      {296u, 0xB0AB2DA7D99CCD7Full},
      {260u, 0xFFD7F24120E9434Bull},
      {242u, 0xDF3CC81A7B088C45ull},
      {398u, 0x7FA19D620BEDACD7ull},
      {343u, 0x693B492CA38E7CBDull},
      {320u, 0x10C4B8152DEC63E9ull},
      {472u, 0x4C2ED38987294ED4ull},
      {425u, 0xC68E753830799A1Cull},
      {398u, 0x27C37E07BF31B4C2ull},
      {558u, 0x6964DD84F22E0E2Dull},
      {502u, 0x8FF7DDB8BFB9C705ull},
      {478u, 0x469CB4A366B23F11ull},
      {667u, 0x929FECF2DA3FC0FAull},
      {599u, 0xEDECDE38B23387A0ull},
      {563u, 0x2C2D2475D662C8F2ull},
      {801u, 0x42714967B195529Full},
      {704u, 0xB3EC777341E804F9ull},
      {654u, 0x57D47BA4C5ECBC23ull},
      {16u, 0x2E8D45165B9D863Dull},
      {16u, 0x2E8D45165B9D863Dull},
      {16u, 0x2E8D45165B9D863Dull},
      {25u, 0xDCE2508E66650B81ull},
      {20u, 0x3BDB62328B623AC3ull},
      {19u, 0x007975339B63A5F5ull},
      {19u, 0x007975339B63A5F5ull},
      {20u, 0x14B9AB3CAB8BBA33ull},
      {20u, 0x14B9AB3CAB8BBA33ull},
      {18u, 0x4D5D037FF0CC274Bull},
      {18u, 0xCBFE87842CE02CEFull},
};

// Mixes in one byte at a time, wrapping at 64 bits. The two constants are part of the expected
// table: changing either makes every stored hash wrong.
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Read as unsigned char, because a signed one would turn UTF-8 bytes from 0x80 up into negative
  // numbers and change the hash from platform to platform.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Writes a text as the inside of a C++ string literal, so that dumped rows can be pasted as source
// and failure messages show line breaks and unprintable characters.
std::string Escape(const std::string& utf8) {
  std::string out;
  const std::u16string units = System::ToUtf16(utf8);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // Joins the two halves of a surrogate pair and skips the second. For D83D DE00 this is 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600. A first half at the very end has no partner and goes on as
    // it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    // The longest form is a backslash, U and eight digits, ten characters and the terminator, so
    // 16 is enough.
    char buf[16];
    if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c));
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

class TextFixTest : public UiFixture {
protected:
  // The width is only a start value, since tests change it for each case. The font size must stay
  // 20, because the expected tables depend on it.
  Ref<UIText> MakeText(float w) {
    auto o = Box("Fix", 0, 0, w, 200);
    auto text = o->AddComponent<UIText>();
    text->set_fontSize(20);
    return text;
  }
};

// With DRUNE_DUMP_FIX set to a file, writes the table below from the current code instead of checking it.
TEST_F(TextFixTest, LineBreakingGivesTheTextsItAlwaysGave) {
  // One component serves all cases. Fix is called directly and its result collected, without going
  // through the text setter.
  auto text = MakeText(100);
  std::vector<std::string> hand, built;
  for (const FixCase& c : HandCases()) {
    // Fix takes the line width from the rectangle, so the size has to be set before each call.
    text->rectTransform()->set_sizeDelta(Vector2(c.width, 200));
    hand.push_back(text->Fix(System::ToUtf8(c.in)));
  }
  for (const FixCase& c : BuiltCases()) {
    text->rectTransform()->set_sizeDelta(Vector2(c.width, 200));
    built.push_back(text->Fix(System::ToUtf8(c.in)));
  }
  // The dump comes before any check, so it also works when the current results differ from the
  // tables. It writes the rows of both tables one after the other, hand cases first, and they have
  // to be pasted into their own arrays.
  if (const char* dump = std::getenv("DRUNE_DUMP_FIX")) {
    FILE* f = std::fopen(dump, "w");
    ASSERT_NE(f, nullptr);
    for (const std::string& s : hand) std::fprintf(f, "      u\"%s\",\n", Escape(s).c_str());
    for (const std::string& s : built)
      std::fprintf(f, "      {%zuu, 0x%016llXull},\n", System::ToUtf16(s).size(), static_cast<unsigned long long>(Fnv1a(s)));
    std::fclose(f);
    // Reported as skipped, since a run that only writes the table has compared nothing.
    GTEST_SKIP() << "table written to " << dump;
  }
  // Asserted and not just expected: the loop below indexes the table by case number and would read
  // past its end if a case had no row.
  ASSERT_EQ(hand.size(), std::size(kHandExpected));
  for (size_t i = 0; i < hand.size(); ++i)
    EXPECT_EQ(System::ToUtf16(hand[i]), kHandExpected[i]) << "hand case " << i << ": " << Escape(hand[i]);
  ASSERT_EQ(built.size(), std::size(kBuiltExpected));
  for (size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(System::ToUtf16(built[i]).size(), kBuiltExpected[i].units) << "built case " << i;
    EXPECT_EQ(Fnv1a(built[i]), kBuiltExpected[i].hash) << "built case " << i << ": " << Escape(built[i]);
  }
}

// Every prefix of every suffix (so a start inside a surrogate pair too), with and without rich text, at two scales.
TEST_F(TextFixTest, RunningWidthIsThePreferredWidthOfEachPrefix) {
  // The running measure takes one UTF-16 unit at a time, while the generator lays out the whole
  // piece again; they must agree after every unit, including in the middle of a tag or a surrogate
  // pair.
  auto text = MakeText(100);
  TextGenerator generator;
  std::vector<std::u16string> texts;
  for (const FixCase& c : HandCases()) texts.push_back(c.in);
  texts.push_back(u"<<b>x</b>><size=3>y</size><quad/><col>or</color>< b><b ><//b>");
  texts.push_back(u"\U0001F600\U0001F600a\U0001F600\n\r\n<i>\U0001F600</i>>>");
  // Index 4 is the text for k = 1 at width 100. It is cut to 120 units because each start measures
  // all its prefixes from scratch, which grows quickly with the length.
  texts.push_back(BuiltCases()[4].in.substr(0, 120));
  for (bool rich : {true, false}) {
    for (float scale : {1.0f, 1.5f}) {
      TextGenerationSettings s = text->GetGenerationSettings(Vector2(100, 200));
      s.richText = rich;
      s.scaleFactor = scale;
      // Bound to one set of settings, so each mix of rich text and scale needs a new one; Reset
      // only begins a new line.
      LineWidth measure(s);
      for (const std::u16string& t : texts) {
        // Starts move on by three units (0, 3, 6 and so on), while the ends below take every unit.
        for (size_t start = 0; start < t.size(); start += 3) {
          measure.Reset();
          for (size_t end = start + 1; end <= t.size(); ++end) {
            // Pushes the last unit of the piece compared next, so both sides have seen exactly the
            // units from start up to end.
            measure.Push(t[end - 1]);
            std::u16string_view part = std::u16string_view(t).substr(start, end - start);
            // Compared exactly and not within a tolerance, because a small difference at the edge
            // of a line could move a break.
            ASSERT_EQ(measure.Width(), generator.GetPreferredWidth(System::ToUtf8(part), s))
                << Escape(System::ToUtf8(part)) << " rich " << rich << " scale " << scale;
          }
        }
      }
    }
  }
}

// Quads, links, tags and blanks mixed; the numbers are image vertex indices, then each link's start and end.
TEST_F(TextFixTest, InlineImageNumberingIsWhatItWas) {
  const std::string q = "<quad name=coin size=24 width=1 />";
  std::string many;
  // Forty images, with a bold tag before every third and a link after every fifth, starting at the
  // first. That gives 40 image numbers and 8 links, so 56 numbers in the last expected row.
  for (int i = 0; i < 40; ++i) many += (i % 3 == 0 ? "<b>x</b> " : "y ") + q + (i % 5 == 0 ? "<a href=l>go on</a>" : "");
  const std::string texts[] = {
      "a" + q + "b",
      "<b>a</b> " + q + " <color=red>b</color>" + q + "<a href=x>link text</a> c" + q,
      "<a href=one>first</a> <size=30>" + q + q + "</size> <a href=two>second link</a>\n" + q,
      many,
  };
  // Each glyph has four vertices. In the first text the image is glyph 1, and 7 is its last
  // vertex, 1 * 4 + 3. Links are numbered without markup and blanks: in the second text a, image,
  // b, image come before the link, so it starts at 4 * 4 = 16, and its eight letters end at 11 * 4
  // + 3 = 47.
  const std::vector<int32_t> expected[] = {
      {7, },
      {11, 47, 95, 16, 47, },
      {63, 27, 163, 0, 19, 28, 67, },
      {11, 71, 43, 79, 63, 71, 203, 163, 111, 147, 155, 235, 271, 235, 207, 215, 323, 331, 339, 303, 275, 399, 391, 399, 435, 363, 443, 479, 487, 467, 503, 527, 527, 547, 555, 563, 623, 595, 607, 631, 8, 23, 64, 79, 120, 135, 176, 191, 232, 247, 288, 303, 344, 359, 400, 415, },
  };
  // Has a variable of its own, so either table can be written without the other. The rows come out
  // in the form used above.
  if (const char* dump = std::getenv("DRUNE_DUMP_PIC")) {
    FILE* f = std::fopen(dump, "w");
    ASSERT_NE(f, nullptr);
    for (const std::string& t : texts) {
      auto o = Box("Pic", 0, 0, 400, 400);
      auto pic = o->AddComponent<UITextPic>();
      pic->set_text(t);
      Ticks(2);
      std::fprintf(f, "      {");
      for (int32_t v : pic->imagesVertexIndex()) std::fprintf(f, "%d, ", v);
      for (const auto& h : pic->hrefInfos()) std::fprintf(f, "%d, %d, ", h->startIndex, h->endIndex);
      std::fprintf(f, "},\n");
    }
    std::fclose(f);
    GTEST_SKIP() << "table written to " << dump;
  }
  for (size_t i = 0; i < std::size(texts); ++i) {
    // A new object for each text, so no numbers can be left over from the one before.
    auto o = Box("Pic", 0, 0, 400, 400);
    auto pic = o->AddComponent<UITextPic>();
    pic->set_text(texts[i]);
    // The numbers are read only after two frames have run on the new text.
    Ticks(2);
    // Copied, because the link numbers are appended to it; the order must match the expected rows,
    // images first and then start and end of each link.
    std::vector<int32_t> got = pic->imagesVertexIndex();
    for (const auto& h : pic->hrefInfos()) got.insert(got.end(), {h->startIndex, h->endIndex});
    EXPECT_EQ(got, expected[i]) << texts[i];
  }
}

}  // namespace
