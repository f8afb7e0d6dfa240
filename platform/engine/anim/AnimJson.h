// The JSON reading shared by the clip and controller formats.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace HalvaneEngine {

// Parses `json`, refusing (FormatException) malformed text and nesting beyond 32 levels.
nlohmann::json ParseBounded(std::string_view json);

namespace AnimJson {

// A FormatException "<where>: <what>".
[[noreturn]] void Bad(const std::string& where, const std::string& what);
// The value as a float or a string, else Bad at `where`.
float Num(const nlohmann::json& v, const std::string& where);
std::string Str(const nlohmann::json& v, const std::string& where);

}  // namespace AnimJson

}  // namespace HalvaneEngine
