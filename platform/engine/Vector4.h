// The engine's four-component float vector.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// `==` is exact (every field equal, NaN equal to NaN) because boxing and the object cache key values by it; the
// engine's tolerant comparison is ApproximatelyEquals.
struct Vector4 {
  DRUNE_STRUCT("HalvaneEngine", Vector4);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Longest length that Normalize still turns into zero. ApproximatelyEquals has its own constant.
  static constexpr float kEpsilon = 1e-05f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT(google-explicit-constructor)
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // NOLINT(google-explicit-constructor)
  // Narrowing is implicit too and drops w without dividing by it, so a homogeneous point has to be
  // divided by its w first.
  constexpr operator Vector3() const { return Vector3(x, y, z); }           // NOLINT(google-explicit-constructor)
  constexpr operator Vector2() const { return Vector2(x, y); }              // NOLINT(google-explicit-constructor)

  // Only declared here, because the struct is still incomplete at this point; the constexpr
  // definitions after it give the values.
  static const Vector4 zero, one, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;

  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
  // A component beyond about 1.8e19 overflows the square to infinity, and the magnitude with it.
  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  float SqrMagnitude() const { return sqrMagnitude(); }
  Vector4 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void Scale(const Vector4& scale) { x *= scale.x; y *= scale.y; z *= scale.z; w *= scale.w; }

  static Vector4 Normalize(const Vector4& v) {
    float mag = v.magnitude();
    // Short vectors become zero instead of being divided by a tiny length, and a NaN length fails
    // the comparison and gives zero as well. (3, 0, 4, 0) has length 5 and becomes (0.6, 0, 0.8,
    // 0).
    return mag > kEpsilon ? v / mag : zero;
  }
  static float Magnitude(const Vector4& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
  static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // With x from 2 to 6, t = 0.5 gives 4 and t = 1.5 gives 8, beyond b; Lerp would stop at 6.
  // Rounding can leave the result slightly off b at t = 1.
  static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  static Vector4 Scale(const Vector4& a, const Vector4& b) { return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
  // Dividing by b's squared length means b need not be normalized, but it must not be zero. For a
  // = (2, 3, 0, 0) and b = (4, 0, 0, 0) the factor is 8 / 16, which gives (2, 0, 0, 0).
  static Vector4 Project(const Vector4& a, const Vector4& b) { return b * (Dot(a, b) / Dot(b, b)); }
  // fmin prefers a number to a NaN, so a component comes out NaN only when it is NaN in both
  // vectors. Max follows the same rule.
  static Vector4 Min(const Vector4& a, const Vector4& b) {
    return Vector4(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w));
  }
  static Vector4 Max(const Vector4& a, const Vector4& b) {
    return Vector4(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w));
  }

  // The engine's `==`: the squared distance is below 1e-10.
  static bool ApproximatelyEquals(const Vector4& a, const Vector4& b) {
    // Comparing squares saves the root. A NaN difference makes this false, and so do equal
    // infinities, since subtracting them gives NaN.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
  bool operator==(const Vector4& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(z, o.z) &&
           System::FloatEquals(w, o.w);
  }
  bool Equals(const Vector4& o) const { return *this == o; }
  // True only for a Vector4 of the same fields (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Vector4>() && *this == other.As<Vector4>(); }
  int32_t GetHashCode() const {
    // Must cover the same fields as ==, because equal vectors have to hash alike to be found as
    // keys.
    return System::HashCombine(System::FloatHash(x), System::FloatHash(y), System::FloatHash(z),
                               System::FloatHash(w));
  }
  // "(x, y, z, w)" with one decimal each.
  std::string ToString() const;
  // "(x, y, z, w)" with each field in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;

  Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
  Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
  Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
  Vector4 operator*(float d) const { return Vector4(x * d, y * d, z * d, w * d); }
  Vector4 operator/(float d) const { return Vector4(x / d, y / d, z / d, w / d); }
  friend Vector4 operator*(float d, const Vector4& v) { return v * d; }
  // The sum is built in a new vector before it is assigned, so the operand may be this same
  // vector. The other compound operators work alike.
  Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
  Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
  Vector4& operator*=(float d) { return *this = *this * d; }
  Vector4& operator/=(float d) { return *this = *this / d; }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
// As the starting value of a running Min, this gives way to the first finite vector;
// negativeInfinity does the same for Max.
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace HalvaneEngine
