// The JSON reading shared by the clip and controller formats.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace HalvaneEngine {

// Parses `json`, refusing (FormatException) malformed text and nesting beyond 32 levels.
nlohmann::json ParseBounded(std::string_view json);

}  // namespace HalvaneEngine
