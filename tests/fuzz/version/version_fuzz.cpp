// Fuzz target: version text; whatever parses prints back to a text that parses to an equal version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Main.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using Version = Quick::Main::Version;
  try {
    Version v = Version::Parse(text);
    Version again = Version::Parse(v.ToString());
    if (again.CompareTo(v) != 0 || v.CompareTo(again) != 0) std::abort();
  } catch (const System::FormatException&) {
  } catch (const System::OverflowException&) {
  } catch (const System::ArgumentException&) {
    // Fewer than two or more than four components.
  }
  return 0;
}
