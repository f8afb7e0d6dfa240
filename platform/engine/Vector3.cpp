// Vector3's out-of-line operations and text.
#include "platform/engine/Vector3.h"

#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Returns a reference, so v[2] = 1 changes z. An index outside 0 to 2 throws.
float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw System::IndexOutOfRangeException("Invalid Vector3 index!");
  }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 to = target - current;
  float sq = to.sqrMagnitude();
  // Landing exactly on the target prevents overshoot and keeps a zero distance out of the division
  // below. A negative step skips the distance test and moves away.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
  // Removes the part along the normal twice, which turns it around. The normal is expected to have
  // unit length.
  return normal * (-2.0f * Dot(normal, direction)) + direction;
}

// Each component is multiplied by the dot product before the division, as the engine rounds it.
Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero;
  float dot = Dot(vector, onNormal);
  return Vector3(onNormal.x * dot / sq, onNormal.y * dot / sq, onNormal.z * dot / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
  float sq = Dot(planeNormal, planeNormal);
  // A zero normal defines no plane, so the vector comes back unchanged; Project returns zero in
  // the same case.
  if (sq < Mathf::Epsilon) return vector;
  float dot = Dot(vector, planeNormal);
  // Subtracts the part along the normal. Dividing by the squared length means the normal need not
  // be normalized.
  return Vector3(vector.x - planeNormal.x * dot / sq, vector.y - planeNormal.y * dot / sq,
                 vector.z - planeNormal.z * dot / sq);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // The clamp keeps rounding from pushing the cosine outside acos's domain, which would give NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // The cross product points along the axis of the turn, so its dot product with `axis` tells
  // which way the turn goes as seen from there.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
  float sq = vector.sqrMagnitude();
  if (sq > maxLength * maxLength) return vector / std::sqrt(sq) * maxLength;
  return vector;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  float magA = a.magnitude(), magB = b.magnitude();
  // A vector of almost no length has no usable direction to turn, so the straight line is used.
  if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);
  Vector3 dirA = a / magA, dirB = b / magB;
  float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  float theta = std::acos(dot);
  float length = magA + (magB - magA) * t;
  // For nearly equal directions the part of `dirB` at right angles to `dirA` is too small to
  // normalize, and a straight blend is close enough.
  if (theta < 1e-6f) return LerpUnclamped(dirA, dirB, t).normalized() * length;
  Vector3 ortho;
  if (dot < -0.999999f) {
    // Opposite directions: any axis at right angles serves.
    Vector3 axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right : up).normalized();
    // `axis` and `dirA` are perpendicular unit vectors, so their cross product is already of unit
    // length. The 0.9 test above avoids crossing `dirA` with a nearly parallel vector.
    ortho = Cross(axis, dirA);
  } else {
    // Taking away the part along `dirA` leaves the direction in which the turn starts.
    ortho = (dirB - dirA * dot).normalized();
  }
  float angle = theta * t;
  // Halfway from (1, 0, 0) to (0, 2, 0) the angle is 45 degrees and the length 1.5, giving about
  // (1.06, 1.06, 0).
  return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  float magCurrent = current.magnitude(), magTarget = target.magnitude();
  if (magCurrent < kEpsilon || magTarget < kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  float theta = std::acos(Mathf::Clamp(Dot(current / magCurrent, target / magTarget), -1.0f, 1.0f));
  // Turns the angle limit into a fraction of the whole turn: 30 degrees out of 90 gives t = 1/3.
  // The cap at 1 stops at the target, and a zero angle avoids the division.
  float t = theta > 0.0f ? std::fmin(1.0f, maxRadiansDelta / theta) : 1.0f;
  Vector3 direction = SlerpUnclamped(current / magCurrent, target / magTarget, t).normalized();
  // Length changes under its own limit, independent of the turn, which is why the interpolation
  // above works on unit vectors.
  float magnitude = Mathf::MoveTowards(magCurrent, magTarget, maxMagnitudeDelta);
  return direction * magnitude;
}

std::string Vector3::ToString() const {
  return "(" + FormatFixed(x, 1) + ", " + FormatFixed(y, 1) + ", " + FormatFixed(z, 1) + ")";
}

std::string Vector3::ToString(const std::string& format) const {
  return "(" + FormatSingle(x, format) + ", " + FormatSingle(y, format) + ", " + FormatSingle(z, format) + ")";
}

}  // namespace HalvaneEngine
