// Numeric format strings of the value types' text forms, and the text forms with a format.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ValueText.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// One row of the float tables: FormatSingle(value, format) has to give text exactly.
struct FloatCase {
  // Holds the nearest float, not the decimal written: 0.35f lies slightly below 0.35, which
  // decides how it rounds to one digit.
  float value;
  // An empty format means the general form.
  const char* format;
  const char* text;
};

TEST(ValueTypeFormats, SingleStandardFormats) {
  // The number after the letter counts significant digits for G, but decimals for F, N, E, P and
  // C. F keeps the sign of a negative that rounds to zero, and infinities and NaN ignore the
  // format. The currency strings are split in two because a hex escape would otherwise swallow the
  // digit 1 that follows.
  const FloatCase cases[] = {
      // General: the shortest digits that read back as the same float.
      {0.1f, "", "0.1"},
      {1234.5677f, "", "1234.5677"},
      {0.35f, "G", "0.35"},
      {1e-5f, "", "1E-05"},
      {0.0001f, "", "0.0001"},
      {1e9f, "", "1E+09"},
      {123456792.0f, "", "123456790"},
      {100.0f, "R", "100"},
      {-0.0f, "", "-0"},
      {1234.5677f, "G3", "1.23E+03"},
      {1234.5677f, "g6", "1234.57"},
      {0.000123f, "g2", "0.00012"},
      // Fixed: rounded on the exact value, halves away from zero.
      {1234.5677f, "F", "1234.57"},
      {1234.5677f, "F0", "1235"},
      {0.35f, "F1", "0.3"},
      {0.25f, "F1", "0.3"},
      {-0.25f, "f1", "-0.3"},
      {2.5f, "F0", "3"},
      {-0.001f, "F2", "-0.00"},
      {1.0f, "F10", "1.0000000000"},
      {1234567.0f, "N2", "1,234,567.00"},
      {-999.5f, "N0", "-1,000"},
      {1234.5677f, "E", "1.234568E+003"},
      {1234.5677f, "e2", "1.23e+003"},
      {0.0f, "E1", "0.0E+000"},
      {0.125f, "P", "12.50 %"},
      {-0.5f, "P0", "-50 %"},
      {1.5f, "C", "\xC2\xA4" "1.50"},
      {-1.5f, "C1", "(\xC2\xA4" "1.5)"},
      {std::numeric_limits<float>::infinity(), "F2", "Infinity"},
      {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "E", "NaN"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(FormatSingle(c.value, c.format), c.text) << c.value << " with \"" << c.format << "\"";
  }
}

TEST(ValueTypeFormats, SingleCustomFormats) {
  // A # leaves out a digit that 0 would print, so zero with "#.##" gives no text at all. Each
  // trailing comma divides by 1000, and % multiplies by 100 unless escaped. Semicolons separate
  // the forms for positive, negative and zero, and the negative form writes its own sign: -2 gives
  // (2). Unlike F2, "0.00" drops the minus of -0.001.
  const FloatCase cases[] = {
      {1234.5677f, "0.00", "1234.57"},
      {0.5f, "#.##", ".5"},
      {0.0f, "#.##", ""},
      {1.0f, "0.#", "1"},
      {3.0f, "000", "003"},
      {1234567.0f, "#,##0.0", "1,234,567.0"},
      {1234567.0f, "0,,", "1"},
      {0.256f, "0.0%", "25.6%"},
      {1234.5677f, "0.0E+00", "1.2E+03"},
      {0.00123f, "0.00e0", "1.23e-3"},
      {-2.0f, "0;(0)", "(2)"},
      {0.0f, "0;(0);zero", "zero"},
      {-2.0f, "0.0", "-2.0"},
      {-0.001f, "0.00", "0.00"},
      {12.5f, "'x='0.00\\%", "x=12.50%"},
      // Custom formats read a float to seven significant digits first.
      {0.35f, "0.0", "0.4"},
      {123456792.0f, "0", "123456800"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(FormatSingle(c.value, c.format), c.text) << c.value << " with \"" << c.format << "\"";
  }
}

TEST(ValueTypeFormats, BadSpecifiersThrow) {
  // D and X are valid for integers but not for floats; Q and Z are valid for neither.
  for (const char* format : {"D", "X2", "Q", "Z5"}) {
    EXPECT_THROW(FormatSingle(1.0f, format), System::FormatException) << format;
  }
  EXPECT_THROW(FormatInteger(1, "Q"), System::FormatException);
  // Checks only the message. A call that did not throw would pass unnoticed here, which is why "D"
  // is also in the loop above.
  try {
    FormatSingle(1.0f, "D");
  } catch (const System::FormatException& e) {
    EXPECT_EQ(e.Message(), "Format specifier was invalid.");
  }
}

TEST(ValueTypeFormats, IntegerFormats) {
  struct Case {
    int64_t value;
    const char* format;
    const char* text;
  };
  // Precision counts digits without the sign, so -12 with D3 is -012. Halves round away from zero:
  // 255 to two digits is 2.6E+02.
  const Case cases[] = {
      {255, "", "255"},         {255, "D5", "00255"}, {-12, "D3", "-012"},   {255, "X", "FF"},
      {10, "x4", "000a"},       {-12, "X", "F4"},     {255, "G2", "2.6E+02"}, {1000, "N0", "1,000"},
      {5, "F1", "5.0"},         {5, "0.00", "5.00"},  {0, "G", "0"},          {128, "E1", "1.3E+002"},
  };
  for (const Case& c : cases) {
    // The 8 is the width in bits for negative hex: -12 becomes 256 - 12 = 244, or F4. Decimal
    // forms ignore it, as 255 stays 255.
    EXPECT_EQ(FormatInteger(c.value, c.format, 8), c.text) << c.value << " with \"" << c.format << "\"";
  }
  // Without a width all 64 bits are written, hence 16 digits.
  EXPECT_EQ(FormatInteger(-12, "X"), "FFFFFFFFFFFFFFF4");
}

TEST(ValueTypeFormats, TextFormsWithAFormat) {
  // The format applies to each component by itself; brackets and labels stay.
  EXPECT_EQ(Vector2(1, 2.25f).ToString("F2"), "(1.00, 2.25)");
  EXPECT_EQ(Vector2(1, 2.25f).ToString(""), "(1, 2.25)");
  EXPECT_EQ(Vector3(0.5f, -1, 3).ToString("0.0"), "(0.5, -1.0, 3.0)");
  EXPECT_EQ(Vector3(0.1f, 0.2f, 0.3f).ToString(), "(0.1, 0.2, 0.3)");
  EXPECT_EQ(Vector4(1, 2, 3, 4).ToString("F0"), "(1, 2, 3, 4)");
  EXPECT_EQ(Quaternion::identity.ToString("F3"), "(0.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(Color(1, 0.5f, 0.25f, 1).ToString("F1"), "RGBA(1.0, 0.5, 0.3, 1.0)");
  // Defaults differ by type: Color writes three decimals and Rect two, while vectors use the
  // shortest digits.
  EXPECT_EQ(Color(1, 0.5f, 0.25f, 1).ToString(), "RGBA(1.000, 0.500, 0.250, 1.000)");
  // Color32 components are formatted as integers, so X2 works here although it throws for floats.
  EXPECT_EQ(Color32(1, 20, 255, 0).ToString("X2"), "RGBA(01, 14, FF, 00)");
  EXPECT_EQ(Color32(1, 20, 255, 0).ToString(""), "RGBA(1, 20, 255, 0)");
  EXPECT_EQ(Rect(1, 2.25f, 3, 4).ToString("F1"), "(x:1.0, y:2.3, width:3.0, height:4.0)");
  EXPECT_EQ(Rect(1, 2.25f, 3, 4).ToString(), "(x:1.00, y:2.25, width:3.00, height:4.00)");
  EXPECT_THROW((void)Vector3::zero.ToString("D"), System::FormatException);
}

}  // namespace
