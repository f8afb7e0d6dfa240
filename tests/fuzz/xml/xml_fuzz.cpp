// Fuzz target: XML text through the first-level reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "resources/XMLTools.h"

// Hands the bytes to the reader with a callback that just counts its calls; XmlException is an
// accepted outcome, other exceptions end the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t children = 0;
  try {
    XMLTools::GetXML(text, [&children](const std::string&, const std::string&) { ++children; });
  } catch (const XmlException&) {
  }
  return 0;
}
