// libFuzzer target: time-span parsing by the standard forms and by exact formats, and custom formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/Exception.h"
#include "platform/system/TimeSpan.h"

using System::TimeSpan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is the text, the rest a format.
  std::size_t cut = input.find('\n');
  std::string text = input.substr(0, cut);
  std::optional<std::string> format;
  if (cut != std::string::npos) format = input.substr(cut + 1);

  try {
    TimeSpan span = TimeSpan::Parse(text);
    // Every standard text of a parsed span reads back as the same span.
    for (const char* f : {"c", "g", "G"}) {
      std::string out = span.ToString(std::string(f));
      if (TimeSpan::Parse(out).ticks != span.ticks) std::abort();
      if (TimeSpan::ParseExact(out, std::string(f), nullptr).ticks != span.ticks) std::abort();
    }
  } catch (const System::Exception&) {
  }
  for (auto styles : {System::TimeSpanStyles::None, System::TimeSpanStyles::AssumeNegative}) {
    try {
      (void)TimeSpan::ParseExact(text, format, nullptr, styles);
    } catch (const System::Exception&) {
    }
  }
  int64_t ticks = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) ticks = static_cast<int64_t>(static_cast<uint64_t>(ticks) << 8 | data[i]);
  try {
    (void)TimeSpan(ticks).ToString(format);
  } catch (const System::Exception&) {
  }
  return 0;
}
