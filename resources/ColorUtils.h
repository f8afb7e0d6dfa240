// ColorUtils: colours to and from hex text and packed RRGGBBAA integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

class ColorUtils : public System::Object {
  DRUNE_CLASS("Quick", ColorUtils, System::Object);

public:
  ColorUtils() = delete;

  // Upper-case RRGGBB, then AA only when alpha is not 255; each channel clamped to 0..1, times 255, truncated.
  static std::string ColorToHex(const HalvaneEngine::Color& color);
  // Hex digits with white space around them allowed and no prefix or sign. Exactly six digits are RRGGBB
  // (alpha 255); any other count is UintToColor of the number, so eight are RRGGBBAA. Text that is not such a
  // number, or beyond 32 bits, logs the warning "Parse argument failed!" with the text and gives (0, 0, 0, 0).
  static HalvaneEngine::Color HexToColor(std::string_view hex);
  // Each byte / 255; red is the top byte.
  static HalvaneEngine::Color UintToColor(uint32_t color);
  // Each channel times 255, truncated; channels outside 0..1 are clamped first (and NaN reads as 0), so one
  // channel never spills into another's byte.
  static uint32_t ColorToUint(const HalvaneEngine::Color& color);
};

}  // namespace Quick
