// Arabic shaping over fribidi.
#include "platform/engine/text/ArabicShaper.h"

#include <vector>

#include <fribidi.h>

namespace HalvaneEngine {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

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
