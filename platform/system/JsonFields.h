// Reading the fields of JSON documents: one rule for a missing field, one kind and range test per host type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace System {

// What was wrong with a value: not of the asked kind, or of that kind but beyond the host type's range.
enum class JsonFault { WrongKind, OutOfRange };

// The member `key` of `object`, or null when there is no such member or it holds JSON null: every format reads
// an absent field and a null one alike. A value that is not an object has no members.
template <class Json>
const Json* JsonField(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Whether `value` can be read as T: bool (a JSON boolean), std::string (a string), double (any number), float (a
// number whose magnitude a float holds), int64_t and int32_t (a whole number within the type).
template <class T, class Json>
std::optional<JsonFault> JsonCheck(const Json& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return JsonFault::WrongKind;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return JsonFault::WrongKind;
  } else if constexpr (std::is_same_v<T, double>) {
    if (!value.is_number()) return JsonFault::WrongKind;
  } else if constexpr (std::is_same_v<T, float>) {
    if (!value.is_number()) return JsonFault::WrongKind;
    const double d = value.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return JsonFault::OutOfRange;
  } else {
    static_assert(std::is_same_v<T, int64_t> || std::is_same_v<T, int32_t>, "a JSON field of an unknown type");
    if (!value.is_number_integer()) return JsonFault::WrongKind;
    // An unsigned number past the signed range must not read as a negative one.
    if (value.is_number_unsigned())
      return value.template get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())
                 ? std::optional<JsonFault>(JsonFault::OutOfRange)
                 : std::nullopt;
    const int64_t i = value.template get<int64_t>();
    if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return JsonFault::OutOfRange;
  }
  return std::nullopt;
}

// `value` as T (see JsonCheck); a value that cannot be read calls `fail(fault)`, which throws the format's own
// error.
template <class T, class Json, class Fail>
T JsonValueAs(const Json& value, Fail&& fail) {
  if (std::optional<JsonFault> fault = JsonCheck<T>(value)) fail(*fault);
  if constexpr (std::is_same_v<T, float>) {
    return static_cast<float>(value.template get<double>());
  } else {
    return value.template get<T>();
  }
}

// The field `key` as T, or `fallback` when it is missing (see JsonField); `fail` as for JsonValueAs.
template <class T, class Json, class Fail>
T JsonFieldOr(const Json& object, std::string_view key, T fallback, Fail&& fail) {
  const Json* v = JsonField(object, key);
  return v == nullptr ? fallback : JsonValueAs<T>(*v, fail);
}

// The field `key` as T when it is there and of T's kind and range; none otherwise. For readers that keep a
// default over a value they cannot use.
template <class T, class Json>
std::optional<T> JsonFieldIfValid(const Json& object, std::string_view key) {
  const Json* v = JsonField(object, key);
  if (v == nullptr || JsonCheck<T>(*v)) return std::nullopt;
  return JsonValueAs<T>(*v, [](JsonFault) {});
}

}  // namespace System
