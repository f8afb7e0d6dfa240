// Fuzz target: the packaged analytics settings resource as the client's start reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/vazizudi/PalvoDcs.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    VazizUDI::PalvoDcs::CollectSettings settings = VazizUDI::PalvoDcs::ReadCollectSettings(text);
    (void)settings;
  } catch (const System::Exception&) {
    // Every failure must arrive as the one host error the start reports.
  }
  return 0;
}
