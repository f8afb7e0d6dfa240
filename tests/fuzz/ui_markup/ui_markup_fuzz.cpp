// Fuzz target: markup parsed into runs and laid out at a wrap width, as rich text and template fields show it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uikit/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<Lumerel::TextRun> runs = Lumerel::ParseMarkup(text);
  Lumerel::TextFormat format;
  format.size = 8 + data[0] % 40;
  (void)Lumerel::LayoutText(runs, format, static_cast<float>(data[0] & 0x7f));
  (void)Lumerel::EncodeUtf8(Lumerel::DecodeUtf8(text));
  return 0;
}
