// Colour conversions: hex text, packed integers, and their edge values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "resources/ColorUtils.h"
#include "app/Utils.h"
#include "platform/engine/Debug.h"

namespace {

using HalvaneEngine::Color;
using Quick::ColorUtils;

// Runs the same colours and texts through ColorUtils and Quick::Utils, which must agree. Colours
// go to hex text or a packed integer with red in the highest byte and alpha in the lowest, and
// back again. Text that does not parse gives clear black and one warning instead of an exception.
TEST(ColorUtils, ColorToHex) {
  struct Case {
    Color color;
    std::string hex;
  };
  // Alpha is written only when it is below 1 after clamping, so an alpha of 3 adds no digits. A
  // NaN channel comes out as 00.
  const std::vector<Case> cases = {
      {Color(1, 0, 0, 1), "FF0000"},
      {Color(1, 0, 0, 0.5f), "FF00007F"},  // 0.5 × 255 truncates to 127
      {Color(0, 0, 0, 0), "00000000"},
      {Color(2, -1, 0.5f, 3), "FF007F"},  // clamped
      {Color(NAN, 0.2f, 0.4f, 1), "003366"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorUtils::ColorToHex(c.color), c.hex) << c.hex;
    EXPECT_EQ(Quick::Utils::ColorToHex(c.color), c.hex) << c.hex;
  }
}

TEST(ColorUtils, HexToColor) {
  struct Case {
    std::string hex;
    Color color;
  };
  // Blanks around the text are dropped. Six digits are red, green and blue with full alpha; "FF"
  // and the ten-digit text are read as one packed number, so "FF" is 0x000000FF, opaque black and
  // not blue.
  const std::vector<Case> cases = {
      {"FF0000", Color(1, 0, 0, 1)},
      {"ff0000ff", Color(1, 0, 0, 1)},
      {" FF0000\t", Color(1, 0, 0, 1)},
      {"FF", Color(0, 0, 0, 1)},
      {"00FF00", Color(0, 1, 0, 1)},
      {"0000000001", Color(0, 0, 0, 1.0f / 255.0f)},
  };
  HalvaneEngine::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(ColorUtils::HexToColor(c.hex), c.color) << c.hex;
    EXPECT_EQ(Quick::Utils::HexToColor(c.hex), c.color) << c.hex;
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST(ColorUtils, HexThatDoesNotParseWarnsAndGivesClear) {
  // Signs and prefixes are refused, and so is a value that needs more than 32 bits, such as the
  // nine digits of the last entry.
  for (const char* bad : {"#FF0000", "0xFF", "", "   ", "GG0000", "-1", "1FFFFFFFF"}) {
    HalvaneEngine::LogCapture log;
    EXPECT_EQ(ColorUtils::HexToColor(bad), Color(0, 0, 0, 0)) << bad;
    ASSERT_EQ(log.Count(), 1u) << bad;
    EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Warning);
    // The warning quotes the text as it was passed in, blanks included.
    EXPECT_NE(log.Texts()[0].find("]: Parse argument failed!    " + std::string(bad)), std::string::npos)
        << log.Texts()[0];
  }
}

TEST(ColorUtils, PackedIntegers) {
  EXPECT_EQ(ColorUtils::ColorToUint(Color(1, 1, 1, 1)), 4294967295u);
  EXPECT_EQ(ColorUtils::ColorToUint(Color(1, 0, 0, 0.5f)), 0xFF00007Fu);
  EXPECT_EQ(ColorUtils::ColorToUint(Color(2, -1, 0, NAN)), 0xFF000000u);
  EXPECT_EQ(ColorUtils::UintToColor(0x336699FFu), Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1));
  // Packing truncates, so a channel that came back slightly low would lose one step, 0x7F turning
  // into 0x7E. These values must survive the round trip exactly.
  for (uint32_t packed : {0u, 0x01020304u, 0x7F7F7F7Fu, 0xFFFFFFFFu, 0x80FF0010u}) {
    EXPECT_EQ(Quick::Utils::ColorToUint(Quick::Utils::UintToColor(packed)), packed) << packed;
  }
}

}  // namespace
