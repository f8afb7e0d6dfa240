// Fuzz target: gzip input, raw and as base64 text; bad input is an error, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/GZipHelper.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  try {
    std::vector<uint8_t> plain = Quick::GZipHelper::UncompressBuffer(bytes);
    // What decodes must survive a round trip.
    if (Quick::GZipHelper::UncompressBuffer(Quick::GZipHelper::CompressBuffer(plain)) != plain) __builtin_trap();
    (void)Quick::GZipHelper::UncompressString(bytes);
  } catch (const System::Exception&) {
  }
  try {
    (void)Quick::GZipUtils::DecompressString(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const System::Exception&) {
  }
  return 0;
}
