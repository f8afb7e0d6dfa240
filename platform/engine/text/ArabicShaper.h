// Arabic display forms: text wrapped at a width, then each line shaped and put in visual order by fribidi.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/text/TextGenerator.h"

namespace HalvaneEngine {

// The renderer draws left to right, code point by code point, with no shaping of its own: Arabic letters must
// arrive as their contextual presentation forms (lam-alef as one ligature) and each line in visual order. The
// lines are found before shaping, at the width of the settings' extents, so the reversal stays within a line.
class ArabicShaper {
public:
  ArabicShaper() = delete;
  // One line: shaped and reordered, the fillers that ligatures leave removed.
  static std::string ShapeLine(std::u32string_view line);
  // Wrapped as the settings lay the text out, each line shaped; lines joined with line feeds.
  static std::string Shape(std::string_view text, const TextGenerationSettings& settings);
};

}  // namespace HalvaneEngine
