// Text to NUL-terminated bytes.
#include "host/util/StringUtils.h"

namespace Quick {

// Copies text into a byte buffer that ends in a zero, with the optional overload passing none
// through and handing any other text to the view overload.
std::optional<std::vector<uint8_t>> StringUtils::GetNullTerminatedBytes(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return GetNullTerminatedBytes(std::string_view(*text));
}

std::vector<uint8_t> StringUtils::GetNullTerminatedBytes(std::string_view text) {
  std::vector<uint8_t> bytes;
  // "ab" and "ab\0" both give three bytes, and empty text gives a single zero.
  bool terminated = !text.empty() && text.back() == '\0';
  bytes.reserve(text.size() + (terminated ? 0 : 1));
  bytes.assign(text.begin(), text.end());
  if (!terminated) bytes.push_back(0);
  return bytes;
}

}  // namespace Quick
