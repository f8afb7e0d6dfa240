// Arabic shaping: presentation forms, the lam-alef ligature, visual order, and lines wrapped before shaping.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/text/ArabicShaper.h"
#include "platform/system/Utf16.h"

namespace {

using namespace HalvaneEngine;

std::u16string Units(const std::string& s) { return System::ToUtf16(s); }

TEST(ArabicShaper, ShapesPresentationFormsInVisualOrder) {
  // "marhaba": joined forms, last letter first on screen.
  EXPECT_EQ(Units(ArabicShaper::ShapeLine(U"\u0645\u0631\u062D\u0628\u0627")),
            (std::u16string{0xFE8E, 0xFE92, 0xFEA3, 0xFEAE, 0xFEE3}));
  // Lam then alef is one ligature; the filler it leaves is dropped.
  std::u16string lamAlef = Units(ArabicShaper::ShapeLine(U"\u0644\u0627"));
  EXPECT_EQ(lamAlef, std::u16string{0xFEFB});
  // Latin text is left as it is.
  EXPECT_EQ(ArabicShaper::ShapeLine(U"abc 12"), "abc 12");
  EXPECT_EQ(ArabicShaper::ShapeLine(U""), "");
}

TEST(ArabicShaper, WrapsAtTheWidthBeforeShapingEachLine) {
  TextGenerationSettings s;
  s.font = Font::Builtin();
  s.fontSize = 20;
  s.scaleFactor = 1;
  s.lineSpacing = 1;
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  const std::string word = "\u0645\u0631\u062D\u0628\u0627";
  s.generationExtents = Vector2(10000, 0);
  std::string one = ArabicShaper::Shape(word + " " + word, s);
  EXPECT_EQ(one.find('\n'), std::string::npos);
  float wordWidth = TextGenerator().GetPreferredWidth(word, s);
  s.generationExtents = Vector2(wordWidth + 5, 0);
  std::string two = ArabicShaper::Shape(word + " " + word + "\nab", s);
  std::string shaped = ArabicShaper::ShapeLine(U"\u0645\u0631\u062D\u0628\u0627");
  // Each line is reversed by itself: the trailing blank of the first line moves to its visual start.
  EXPECT_EQ(two, " " + shaped + "\n" + shaped + "\nab");
}

}  // namespace
