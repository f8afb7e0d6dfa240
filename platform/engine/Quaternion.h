// The engine's rotation quaternion, with Euler angles in degrees applied Z first, then X, then Y.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// `==` is exact (every field equal, NaN equal to NaN) because boxing and the object cache key values by it; the
// engine's comparison (the rotations' dot product within kEpsilon of 1) is ApproximatelyEquals.
struct Quaternion {
  DRUNE_STRUCT("HalvaneEngine", Quaternion);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 1e-06f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  float& operator[](int index);
  float operator[](int index) const;

  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

  // Euler angles in degrees, each in [0, 360): the rotation is Z, then X, then Y.
  Vector3 eulerAngles() const;
  void set_eulerAngles(const Vector3& euler) { *this = Euler(euler); }
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) { *this = LookRotation(view, up); }
  void SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    *this = FromToRotation(fromDirection, toDirection);
  }

  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Degrees about `axis` (normalised here); a zero axis gives the identity.
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // The rotation that turns +Z to `forward` with its up as close to `upwards` as possible. A zero forward logs
  // "Look rotation viewing vector is zero" and gives the identity.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
  static Quaternion Inverse(const Quaternion& rotation);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  static Quaternion Normalize(const Quaternion& q);
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Degrees between two rotations, 0 to 180.
  static float Angle(const Quaternion& a, const Quaternion& b);

  static bool ApproximatelyEquals(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 1.0f - kEpsilon; }
  bool operator==(const Quaternion& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(z, o.z) &&
           System::FloatEquals(w, o.w);
  }
  bool Equals(const Quaternion& o) const { return *this == o; }
  // True only for a Quaternion of the same fields (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Quaternion>() && *this == other.As<Quaternion>(); }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(x), System::FloatHash(y), System::FloatHash(z),
                               System::FloatHash(w));
  }
  // "(x, y, z, w)" with one decimal each.
  std::string ToString() const;
  // "(x, y, z, w)" with each field in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;

  // Composition: `a * b` rotates by b first, then by a.
  Quaternion operator*(const Quaternion& b) const {
    return Quaternion(w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                      w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z);
  }
  Vector3 operator*(const Vector3& point) const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace HalvaneEngine
