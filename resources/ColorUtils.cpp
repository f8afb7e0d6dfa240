// ColorUtils' conversions.
#include "resources/ColorUtils.h"

#include <optional>

#include "host/util/Log.h"
#include "platform/system/AsciiText.h"

namespace Quick {

namespace {

// Clamped to 0..1, times 255, truncated toward zero; NaN gives 0.
uint32_t ChannelByte(float channel) {
  // The negated comparison is false for NaN too, so NaN leaves here and never reaches the cast
  // below, where converting it to an integer would be undefined.
  if (!(channel > 0.0f)) {
    return 0;
  }
  if (channel >= 1.0f) {
    return 255;
  }
  // Truncation means 0.5 gives 127 (from 127.5), and only a channel of 1 or more is sure to give
  // 255.
  return static_cast<uint32_t>(channel * 255.0f);
}

// The hex number and its digit count, as the base library parses an unsigned 32-bit hex number.
std::optional<std::pair<uint32_t, size_t>> ParseHex(std::string_view text) {
  text = System::TrimAscii(text);
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : text) {
    const int digit = System::HexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value << 4 | static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
    // leading zeros pass and still count as digits.
    if (value > UINT32_MAX) {
      return std::nullopt;
    }
  }
  return std::pair{static_cast<uint32_t>(value), text.size()};
}


// Writes the high half first; byte must be at most 255, or the first index runs past the sixteen
// digits.
void AppendByte(std::string& out, uint32_t byte) {
  out += System::kHexDigitsUpper[byte >> 4];
  out += System::kHexDigitsUpper[byte & 15];
}

}  // namespace

std::string ColorUtils::ColorToHex(const HalvaneEngine::Color& color) {
  std::string hex;
  AppendByte(hex, ChannelByte(color.r));
  AppendByte(hex, ChannelByte(color.g));
  AppendByte(hex, ChannelByte(color.b));
  const uint32_t alpha = ChannelByte(color.a);
  if (alpha != 255) {
    AppendByte(hex, alpha);
  }
  return hex;
}

HalvaneEngine::Color ColorUtils::HexToColor(std::string_view hex) {
  const auto parsed = ParseHex(hex);
  if (!parsed) {
    Log::Warn("Parse argument failed!", hex);
    return HalvaneEngine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  }
  const auto [value, digits] = *parsed;
  // "FF8000" becomes 0xFF8000FF, opaque orange. Three digits are not expanded: "FFF" stays
  // 0x00000FFF, which is red 0, green 0, blue 15, alpha 255.
  return UintToColor(digits == 6 ? (value << 8 | 0xFFu) : value);
}

HalvaneEngine::Color ColorUtils::UintToColor(uint32_t color) {
  auto channel = [&](int shift) { return static_cast<float>((color >> shift) & 0xFFu) / 255.0f; };
  return HalvaneEngine::Color(channel(24), channel(16), channel(8), channel(0));
}

uint32_t ColorUtils::ColorToUint(const HalvaneEngine::Color& color) {
  return ChannelByte(color.r) << 24 | ChannelByte(color.g) << 16 | ChannelByte(color.b) << 8 | ChannelByte(color.a);
}

}  // namespace Quick
