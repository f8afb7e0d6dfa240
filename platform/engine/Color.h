// The engine's colours: Color (four float channels) and Color32 (four byte channels).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

struct Color32;

// `==` is exact (every channel equal, NaN equal to NaN) because boxing and the object cache key values by it;
// the engine's tolerant comparison is ApproximatelyEquals.
struct Color {
  DRUNE_STRUCT("HalvaneEngine", Color);

  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
  Color(const Color32& c);  // NOLINT(google-explicit-constructor)
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return Vector4(r, g, b, a); }

  static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

  float& operator[](int index);
  float operator[](int index) const;

  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  Color linear() const;
  Color gamma() const;
  float maxColorComponent() const;

  static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  static Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
  }
  // Hue, saturation and value in [0, 1]; without hdr the result is clamped to [0, 1].
  static Color HSVToRGB(float H, float S, float V, bool hdr = true);
  static void RGBToHSV(const Color& rgb, float& H, float& S, float& V);

  static bool ApproximatelyEquals(const Color& x, const Color& y) {
    return Vector4::ApproximatelyEquals(Vector4(x), Vector4(y));
  }
  bool operator==(const Color& o) const {
    return System::FloatEquals(r, o.r) && System::FloatEquals(g, o.g) && System::FloatEquals(b, o.b) &&
           System::FloatEquals(a, o.a);
  }
  bool Equals(const Color& o) const { return *this == o; }
  // True only for a Color of the same channels (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Color>() && *this == other.As<Color>(); }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(r), System::FloatHash(g), System::FloatHash(b),
                               System::FloatHash(a));
  }
  // "RGBA(r, g, b, a)" with three decimals each.
  std::string ToString() const;
  // "RGBA(r, g, b, a)" with each channel in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;

  Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }
  Color operator-(const Color& o) const { return Color(r - o.r, g - o.g, b - o.b, a - o.a); }
  Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  Color operator*(float d) const { return Color(r * d, g * d, b * d, a * d); }
  Color operator/(float d) const { return Color(r / d, g / d, b / d, a / d); }
  friend Color operator*(float d, const Color& c) { return c * d; }
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not (1, 1, 0): the engine's yellow is 235/255 green and 4/255 blue.
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

struct Color32 {
  DRUNE_STRUCT("HalvaneEngine", Color32);

  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to [0, 1], scaled to 255 and rounded half to even (NaN gives 0).
  Color32(const Color& c);  // NOLINT(google-explicit-constructor)

  static Color32 Lerp(const Color32& x, const Color32& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  // Channels outside [0, 255] wrap as the engine's byte cast does.
  static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t);

  bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  int32_t GetHashCode() const {
    return static_cast<int32_t>(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                                (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) << 24));
  }
  // "RGBA(r, g, b, a)".
  std::string ToString() const;
  // "RGBA(r, g, b, a)" with each channel in the integral numeric format (FormatInteger).
  std::string ToString(const std::string& format) const;
};

}  // namespace HalvaneEngine
