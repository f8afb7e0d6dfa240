// Equality, hashing and text of host values under the base library's rules, kept in one place.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace System {

class Type;
template <class T>
const Type* TypeOf();

// Floating-point equality as the base library's Equals has it: NaN equals NaN (any payload), -0 equals +0.
// Boxes, Any, struct Equals of float fields and the object cache all use this pair.
inline bool FloatEquals(float a, float b) noexcept { return a == b || (a != a && b != b); }
inline bool FloatEquals(double a, double b) noexcept { return a == b || (a != a && b != b); }

// Agrees with FloatEquals: -0 hashes as +0 and every NaN alike.
inline int32_t FloatHash(float v) noexcept {
  if (v != v) {
    return 0x7fc00000;
  }
  if (v == 0.0f) {
    return 0;
  }
  return std::bit_cast<int32_t>(v);
}
inline int32_t FloatHash(double v) noexcept {
  if (v != v) {
    return 0x7ff80000;
  }
  if (v == 0.0) {
    return 0;
  }
  uint64_t bits = std::bit_cast<uint64_t>(v);
  return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

// Combines field hashes of a struct (order matters), e.g. HashCombine(FloatHash(x), FloatHash(y)).
inline int32_t HashCombine(int32_t seed, int32_t value) noexcept {
  uint32_t h = static_cast<uint32_t>(seed);
  h ^= static_cast<uint32_t>(value) + 0x9e3779b9u + (h << 6) + (h >> 2);
  return static_cast<int32_t>(h);
}
template <class... Rest>
int32_t HashCombine(int32_t seed, int32_t value, Rest... rest) noexcept {
  return HashCombine(HashCombine(seed, value), rest...);
}

// The base library's hashes of the integral types, so a boxed value hashes as it does there.
inline int32_t IntegerHash(bool v) noexcept { return v ? 1 : 0; }
inline int32_t IntegerHash(char16_t v) noexcept { return static_cast<int32_t>(v) | (static_cast<int32_t>(v) << 16); }
inline int32_t IntegerHash(int8_t v) noexcept {
  return static_cast<int32_t>(v) ^ static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << 8);
}
inline int32_t IntegerHash(uint8_t v) noexcept { return v; }
inline int32_t IntegerHash(int16_t v) noexcept {
  return static_cast<int32_t>(static_cast<uint16_t>(v)) |
         static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << 16);
}
inline int32_t IntegerHash(uint16_t v) noexcept { return v; }
inline int32_t IntegerHash(int32_t v) noexcept { return v; }
inline int32_t IntegerHash(uint32_t v) noexcept { return static_cast<int32_t>(v); }
inline int32_t IntegerHash(int64_t v) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(v) ^ static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}
inline int32_t IntegerHash(uint64_t v) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(v) ^ static_cast<uint32_t>(v >> 32));
}

// Deterministic across runs (unlike the base library's randomised string hash), over the UTF-8 bytes.
int32_t StringHash(std::string_view text) noexcept;

// Text as the base library's ToString gives it: integers in decimal, "True"/"False", and floats in the shortest
// form that reads back to the same value, laid out as the general format does: plain digits while the decimal
// exponent of d.ddd x 10^e is from -4 up to 14 (double) or 6 (float) (0.0001, 123456), otherwise "d.dddE+XX" /
// "d.dddE-XX" with at least two exponent digits (1E-05, 1E+15); "NaN", "Infinity", "-Infinity"; negative zero
// is "-0".
std::string FormatInt64(int64_t v);
std::string FormatUInt64(uint64_t v);
std::string FormatBool(bool v);
std::string FormatSingle(float v);
std::string FormatDouble(double v);

namespace detail {
// The integer types other than bool and the character types, which the system maps by width and signedness.
template <class T>
concept HostInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                      !std::same_as<T, char32_t>;

template <std::size_t Size, bool Signed>
struct FixedInt;
template <> struct FixedInt<1, true> { using type = int8_t; };
template <> struct FixedInt<1, false> { using type = uint8_t; };
template <> struct FixedInt<2, true> { using type = int16_t; };
template <> struct FixedInt<2, false> { using type = uint16_t; };
template <> struct FixedInt<4, true> { using type = int32_t; };
template <> struct FixedInt<4, false> { using type = uint32_t; };
template <> struct FixedInt<8, true> { using type = int64_t; };
template <> struct FixedInt<8, false> { using type = uint64_t; };

template <class T>
struct CanonicalImpl {
  using type = T;
};
template <HostInteger T>
struct CanonicalImpl<T> {
  using type = typename FixedInt<sizeof(T), std::is_signed_v<T>>::type;
};

std::string EnumToString(const Type* type, int64_t value);
}  // namespace detail

// The one C++ type the system uses for T's host type: `long long` and `long` are both int64_t on LP64, and so on.
template <class T>
using Canonical = typename detail::CanonicalImpl<std::remove_cv_t<T>>::type;

// The rules applied to one value type. T is a canonical primitive, std::string, a declared enum, or a
// DRUNE_STRUCT (which supplies operator==, GetHashCode() and, optionally, ToString()).
template <class T>
bool ValueEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return FloatEquals(a, b);
  } else {
    return a == b;
  }
}

template <class T>
int32_t ValueHash(const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    return FloatHash(v);
  } else if constexpr (std::is_enum_v<T>) {
    return IntegerHash(static_cast<Canonical<std::underlying_type_t<T>>>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return StringHash(v);
  } else if constexpr (std::is_integral_v<T>) {
    return IntegerHash(static_cast<Canonical<T>>(v));
  } else {
    return v.GetHashCode();
  }
}

template <class T>
std::string ValueToString(const T& v);

}  // namespace System
