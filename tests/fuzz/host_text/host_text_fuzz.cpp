// Fuzz target: the host's text readers of script and file input: file text decoding (byte-order marks, UTF-16
// and UTF-32), both path rule sets, the placeholder templates, zero padding and the thousands number format.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/util/FileUtils.h"
#include "host/util/PathUtils.h"
#include "host/util/StringUtils.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace {

// Runs one call; only the exceptions the helpers document are an answer, anything else escapes and fails.
template <typename F>
void Try(F&& f) {
  try {
    f();
  } catch (const System::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Quick;
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::span<const uint8_t> bytes(data + 1, size - 1);
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Two texts for the calls that take two: split at the first line feed.
  const size_t cut = text.find('\n');
  const std::string a = text.substr(0, cut);
  const std::string b = cut == std::string::npos ? std::string() : text.substr(cut + 1);

  Try([&] { (void)FileUtils::DecodeText(bytes); });

  (void)PathUtils::GetDirectoryName(text);
  (void)PathUtils::Combine(a, b);
  (void)PathUtils::Combine({std::string_view(a), std::string_view(b), std::string_view(a)});
  Try([&] { (void)PathUtils::ExtractPath(text, (mode & 1) ? "/" : "\\"); });
  Try([&] { (void)FilePath::ChangeExtension(a, (mode & 2) ? std::optional<std::string>(b) : std::nullopt); });
  Try([&] { (void)FilePath::Combine(a, b); });
  Try([&] { (void)FilePath::GetDirectoryName(text); });
  Try([&] { (void)FilePath::GetExtension(text); });
  Try([&] { (void)FilePath::GetFileName(text); });
  Try([&] { (void)FilePath::GetFileNameWithoutExtension(text); });
  Try([&] { (void)FilePath::GetPathRoot(text); });
  Try([&] { (void)FilePath::HasExtension(text); });
  Try([&] { (void)FilePath::IsPathRooted(text); });
  // Relative paths are resolved against the working directory, which is read, never written.
  Try([&] { (void)FilePath::GetFullPath(text); });

  // The first text is the template, the second gives its values. A value that holds placeholders is filled
  // again by each later placeholder of the template, so a short template repeating one grows its text
  // exponentially, as documented; the templates are the host's own, never outside input, so the values here
  // hold no "$".
  std::string value = b;
  std::erase(value, '$');
  const System::Any length(static_cast<int32_t>(a.size()));
  Try([&] { (void)StringUtils::fmt(a, {System::Any(value), length, System::Any()}); });
  std::map<std::string, System::Any> named{{value, System::Any(value + "!")}, {"name", System::Any(value)}};
  Try([&] { (void)StringUtils::fmt(a, named); });
  Try([&] { (void)StringUtils::AddZero(a, static_cast<int32_t>(mode) - 8); });
  (void)StringUtils::GetRootUrl(text);
  if (bytes.size() >= sizeof(double)) {
    double number;
    std::memcpy(&number, bytes.data(), sizeof number);
    Try([&] { (void)StringUtils::FormatNumberThousands(number, static_cast<int32_t>(mode % 104) - 2); });
    int32_t whole;
    std::memcpy(&whole, bytes.data(), sizeof whole);
    Try([&] { (void)StringUtils::AddZero(whole, mode % 40); });
  }
  return 0;
}
