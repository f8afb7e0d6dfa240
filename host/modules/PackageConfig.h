// The part of a module folder's "package.json" that the resolver reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quick {

struct PackageConfig {
  // The folder's entry file, relative to the folder; none when the file has no "main".
  std::optional<std::string> main;

  // None for an empty (or blank) text and for the JSON null. Text that is not JSON, JSON that is not an
  // object, and a "main" that is neither text nor null raise FormatException naming the file. Other keys are
  // ignored.
  static std::optional<PackageConfig> Parse(std::string_view text, std::string_view fileName);
};

}  // namespace Quick
