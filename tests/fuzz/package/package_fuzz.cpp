// Fuzz target: a module folder's package.json text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/modules/PackageConfig.h"
#include "platform/system/Exception.h"

// Hands the input to the parser as it stands; a FormatException is a normal refusal, while any
// other exception escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)Quick::PackageConfig::Parse(text, "fuzz/package.json");
  } catch (const System::FormatException&) {
  }
  return 0;
}
