// Fuzz target: the analytics event store file as the client reads it back, and the array it writes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/vazizudi/EventJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<VazizUDI::StoredEvent> events;
  try {
    events = VazizUDI::EventJson::ReadArray(text);
  } catch (const std::exception&) {
    return 0;  // refused as malformed: the store logs it and starts empty
  }
  // What the store writes must read back as the same events.
  std::string written = VazizUDI::EventJson::Write(events);
  std::vector<VazizUDI::StoredEvent> again = VazizUDI::EventJson::ReadArray(written);
  if (again.size() != events.size() || VazizUDI::EventJson::Write(again) != written) std::abort();
  return 0;
}
