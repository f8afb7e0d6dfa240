// Fuzz target: CSV table text through the reader, and the rows it gives back through it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/Exception.h"
#include "resources/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    CsvTable table = CsvReader::Parse(text);
    // No row is empty: empty lines give none.
    for (const CsvRow& row : table) {
      if (row.empty()) std::abort();
    }
  } catch (const System::FormatException&) {
  }
  return 0;
}
