// libFuzzer target: the UTF-8 decoder and the readings built on it agree on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string mended = System::ToWellFormedUtf8(text);
  // Mending gives well-formed text, changes nothing that was, and is stable.
  if (!System::IsWellFormedUtf8(mended)) std::abort();
  if (System::IsWellFormedUtf8(text) != (mended == text)) std::abort();
  if (System::ToWellFormedUtf8(mended) != mended) std::abort();
  // Every reading counts the same characters.
  const std::u16string units = System::ToUtf16(text);
  if (System::Utf16Length(text) != units.size()) std::abort();
  if (System::ToUtf8(units) != mended) std::abort();
  std::size_t characters = 0;
  for (std::size_t i = 0; i < size;) {
    System::Utf8Char c = System::DecodeUtf8At(text, i);
    if (c.bytes == 0 || c.bytes > 4 || i + c.bytes > size) std::abort();
    i += c.bytes;
    ++characters;
  }
  if (System::ToUtf32(text).size() != characters) std::abort();
  if (System::Utf16IndexToByteOffset(text, units.size()) != size) std::abort();
  return 0;
}
