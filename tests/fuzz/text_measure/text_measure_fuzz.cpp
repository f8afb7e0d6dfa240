// Fuzz target: any text measured on one line and wrapped, with rich text on and off.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/text/TextGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  HalvaneEngine::TextGenerationSettings s;
  s.font = HalvaneEngine::Font::Builtin();
  s.fontSize = 8 + data[0] % 40;
  s.scaleFactor = 1;
  s.lineSpacing = 1;
  s.richText = (data[0] & 1) != 0;
  s.generationExtents = HalvaneEngine::Vector2(static_cast<float>(data[0]), 0);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  HalvaneEngine::TextGenerator g;
  (void)g.GetPreferredWidth(text, s);
  (void)g.GetPreferredHeight(text, s);
  return 0;
}
