// Arabic shaping over fribidi.
#include "platform/system/Utf16.h"
#include "platform/engine/text/ArabicShaper.h"

#include <vector>

#include <fribidi.h>

namespace HalvaneEngine {

using System::AppendUtf8;

// An empty base direction lets fribidi take it from the line's own strong characters. If the call
// fails, the line goes out unshaped, in its original order.
std::string ArabicShaper::ShapeLine(std::u32string_view line) {
  std::string out;
  if (line.empty()) return out;
  auto len = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> in(line.begin(), line.end());
  std::vector<FriBidiChar> visual(line.size() + 1);
  FriBidiParType base = FRIBIDI_PAR_ON;
  // Shapes presentation forms and ligatures and reorders in one call.
  if (fribidi_log2vis(in.data(), len, &base, visual.data(), nullptr, nullptr, nullptr) == 0) {
    for (char32_t c : line) AppendUtf8(out, c);
    return out;
  }
  for (FriBidiStrIndex i = 0; i < len; ++i) {
    auto c = static_cast<char32_t>(visual[static_cast<size_t>(i)]);
    // Lam followed by alef fills two slots: the ligature and a U+FEFF filler. Dropping the filler
    // leaves one code point; a U+FEFF already in the input goes too.
    if (c == 0xFEFF) continue;
    AppendUtf8(out, c);
  }
  return out;
}

std::string ArabicShaper::Shape(std::string_view text, const TextGenerationSettings& settings) {
  std::string out;
  bool first = true;
  for (const auto& line : TextGenerator::WrapLines(text, settings)) {
    if (!first) out.push_back('\n');
    first = false;
    out += ShapeLine(line);
  }
  return out;
}

}  // namespace HalvaneEngine
