// Reading "package.json" with nlohmann-json.
#include "host/modules/PackageConfig.h"

#include <nlohmann/json.hpp>

#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"

namespace Quick {

// Sorts the text into three outcomes: nothing to read gives none, a wrong shape raises, and an
// object gives a config. Its main may still be unset, which is left for the caller to judge.
std::optional<PackageConfig> PackageConfig::Parse(std::string_view text, std::string_view fileName) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  System::CheckJsonDepth(text, fileName);
  // The false turns parse exceptions off, so a syntax error comes back as a discarded value and is
  // tested first.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw System::FormatException("Invalid JSON in " + std::string(fileName));
  if (json.is_null()) return std::nullopt;
  if (!json.is_object()) throw System::FormatException("Not a JSON object: " + std::string(fileName));
  PackageConfig config;
  auto main = json.find("main");
  if (main != json.end() && !main->is_null()) {
    if (!main->is_string()) throw System::FormatException("\"main\" is not a text in " + std::string(fileName));
    config.main = main->get<std::string>();
  }
  return config;
}

}  // namespace Quick
