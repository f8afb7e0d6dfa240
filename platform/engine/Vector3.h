// The engine's three-component float vector: positions, directions, scales and Euler angles.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// `==` is exact (every field equal, NaN equal to NaN) because boxing and the object cache key values by it; the
// engine's tolerant comparison is ApproximatelyEquals.
struct Vector3 {
  DRUNE_STRUCT("HalvaneEngine", Vector3);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 1e-05f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Widening and narrowing as the engine's implicit conversions do (z is 0, or dropped).
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Vector2() const { return Vector2(x, y); }     // NOLINT(google-explicit-constructor)

  static const Vector3 zero, one, forward, back, up, down, left, right, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;

  void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void Scale(const Vector3& scale) { x *= scale.x; y *= scale.y; z *= scale.z; }

  static Vector3 Normalize(const Vector3& v) {
    float mag = v.magnitude();
    return mag > kEpsilon ? Vector3(v.x / mag, v.y / mag, v.z / mag) : zero;
  }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  static float Distance(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
  }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  }
  // Spherical interpolation of directions: the angle and the length are interpolated separately.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
  static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
  static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
  // Degrees, 0 to 180.
  static float Angle(const Vector3& from, const Vector3& to);
  // Degrees, -180 to 180, signed by the side of `axis` the rotation turns about.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return Vector3(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return Vector3(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
  }

  // The engine's `==`: the squared distance is below 1e-10.
  static bool ApproximatelyEquals(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
  bool operator==(const Vector3& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(z, o.z);
  }
  bool Equals(const Vector3& o) const { return *this == o; }
  // True only for a Vector3 of the same fields (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Vector3>() && *this == other.As<Vector3>(); }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(x), System::FloatHash(y), System::FloatHash(z));
  }
  // "(x, y, z)" with one decimal each.
  std::string ToString() const;
  // "(x, y, z)" with each field in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;

  Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
  Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
  Vector3 operator-() const { return Vector3(-x, -y, -z); }
  Vector3 operator*(float d) const { return Vector3(x * d, y * d, z * d); }
  Vector3 operator/(float d) const { return Vector3(x / d, y / d, z / d); }
  friend Vector3 operator*(float d, const Vector3& v) { return v * d; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  Vector3& operator/=(float d) { return *this = *this / d; }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

}  // namespace HalvaneEngine
