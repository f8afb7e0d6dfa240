// The engine's two-component float vector.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/Mathf.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// `==` is exact (every field equal, NaN equal to NaN) because boxing and the object cache key values by it; the
// engine's tolerant comparison is ApproximatelyEquals.
struct Vector2 {
  DRUNE_STRUCT("HalvaneEngine", Vector2);

  float x = 0.0f;
  float y = 0.0f;

  // A length limit in Normalize; ApproximatelyEquals squares it, because it compares squared
  // distances.
  static constexpr float kEpsilon = 1e-05f;
  // Smallest product of two lengths for which Angle still divides; below it the angle is reported
  // as 0.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // Declared here and defined after the struct, because a constexpr member of the struct's own
  // type would need the type to be complete.
  static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;

  void Set(float newX, float newY) { x = newX; y = newY; }
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  float SqrMagnitude() const { return sqrMagnitude(); }
  // Returns a unit-length copy and leaves this vector alone, while Normalize() without arguments
  // changes it in place.
  Vector2 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void Scale(const Vector2& scale) { x *= scale.x; y *= scale.y; }

  static Vector2 Normalize(const Vector2& v) {
    float mag = v.magnitude();
    // Vectors too short to have a reliable direction become zero instead of being divided by a
    // tiny length. A NaN length fails the comparison and also gives zero.
    return mag > kEpsilon ? Vector2(v.x / mag, v.y / mag) : zero;
  }
  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
  static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  // Holds `t` to 0..1 so the result stays between the ends; LerpUnclamped extends the line past
  // them.
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    // Going from 2 to 10 with t = 0.25 gives 2 + 8 * 0.25 = 4. At t = 1 rounding may leave the
    // result slightly off `b`.
    return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
  static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
  // A quarter turn counter-clockwise with the length unchanged: (1, 0) becomes (0, 1).
  static Vector2 Perpendicular(const Vector2& direction) { return Vector2(-direction.y, direction.x); }
  // Degrees, 0 to 180.
  static float Angle(const Vector2& from, const Vector2& to);
  // Degrees, -180 to 180, positive counter-clockwise.
  static float SignedAngle(const Vector2& from, const Vector2& to);
  static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  // When one of two components is NaN, fmin returns the other.
  static Vector2 Min(const Vector2& a, const Vector2& b) { return Vector2(std::fmin(a.x, b.x), std::fmin(a.y, b.y)); }
  static Vector2 Max(const Vector2& a, const Vector2& b) { return Vector2(std::fmax(a.x, b.x), std::fmax(a.y, b.y)); }

  // The engine's `==`: the squared distance is below kEpsilon squared.
  static bool ApproximatelyEquals(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // The strict comparison is false for NaN, and also for two equal infinities, whose difference
    // is NaN. `==` is the one to use for such values. Closeness is not transitive either, so this
    // cannot serve as a key comparison.
    return dx * dx + dy * dy < kEpsilon * kEpsilon;
  }
  // Must stay in step with GetHashCode: values that compare equal here need the same hash, or
  // lookups by value would miss them.
  bool operator==(const Vector2& o) const { return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y); }
  bool Equals(const Vector2& o) const { return *this == o; }
  // True only for a Vector2 of the same fields (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Vector2>() && *this == other.As<Vector2>(); }
  // Combines the same two fields that `==` compares. A field added to one has to be added to the
  // other.
  int32_t GetHashCode() const { return System::HashCombine(System::FloatHash(x), System::FloatHash(y)); }
  // "(x, y)" with one decimal each.
  std::string ToString() const;
  // "(x, y)" with each field in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;

  Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
  Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
  // Multiplies component by component, like the static Scale; the scalar product is Dot.
  Vector2 operator*(const Vector2& o) const { return Vector2(x * o.x, y * o.y); }
  // Components are divided separately, with no check for zero: floating-point division then gives
  // infinity or NaN.
  Vector2 operator/(const Vector2& o) const { return Vector2(x / o.x, y / o.y); }
  Vector2 operator-() const { return Vector2(-x, -y); }
  Vector2 operator*(float d) const { return Vector2(x * d, y * d); }
  Vector2 operator/(float d) const { return Vector2(x / d, y / d); }
  // Lets the number stand on the left as well, as in 2 * v.
  friend Vector2 operator*(float d, const Vector2& v) { return v * d; }
  // The compound operators go through the plain ones, so both forms compute the same result.
  Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }
};

// With the type complete, the constants can be constexpr. Being inline, they may be defined in a
// header that several sources include.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace HalvaneEngine
