// SceneValues: the readers of scene-file property values that component registrations share; each throws
// FormatException naming what was expected.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine::SceneValues {

using Json = nlohmann::ordered_json;

// Turns scene-file JSON into plain values and engine types for component registrations. Each
// reader checks the kind of value, and for arrays the length, before it converts, so a mismatch
// goes to Bad and leaves as FormatException rather than as the JSON library's own type error. The
// readers keep no state and may be called in any order.
[[noreturn]] inline void Bad(const char* what) { throw System::FormatException(std::string(what)); }

inline bool Bool(const Json& v) {
  if (!v.is_boolean()) Bad("a boolean is expected");
  return v.get<bool>();
}
inline float Number(const Json& v) {
  if (!v.is_number()) Bad("a number is expected");
  return v.get<float>();
}
// A number written with a fraction part, such as 3.0, is refused, because the parser stores it as
// floating point.
inline int32_t Int(const Json& v) {
  if (!v.is_number_integer()) Bad("an integer is expected");
  return v.get<int32_t>();
}
inline std::string String(const Json& v) {
  if (!v.is_string()) Bad("a string is expected");
  return v.get<std::string>();
}
inline Vector2 Vec2(const Json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Bad("2 numbers are expected");
  return Vector2(v[0].get<float>(), v[1].get<float>());
}
inline Vector3 Vec3(const Json& v) {
  if (!v.is_array() || v.size() != 3) Bad("3 numbers are expected");
  for (const auto& c : v) {
    if (!c.is_number()) Bad("3 numbers are expected");
  }
  return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}
// The length decides the alpha: [1, 0, 0] gives alpha 1, while [1, 0, 0, 0.5] keeps 0.5.
inline Color Colour(const Json& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Bad("3 or 4 numbers (r, g, b[, a]) are expected");
  for (const auto& c : v) {
    if (!c.is_number()) Bad("3 or 4 numbers (r, g, b[, a]) are expected");
  }
  return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
}

}  // namespace HalvaneEngine::SceneValues
