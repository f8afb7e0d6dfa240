// Quaternion's rotation functions, with GLM for the Euler and look-rotation conversions.
#include "platform/engine/Quaternion.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Builds, blends and reads rotations, keeping no state between calls. Euler and AngleAxis make
// quaternions from half-angle sines and cosines, and FromToRotation reduces to AngleAxis once it
// has an angle and an axis. Slerp and Lerp clamp t and hand over to their unclamped forms, which
// take the shorter way round and normalise; RotateTowards turns a limit in degrees into such a t.
// Rotating a vector does not normalise, so it relies on a quaternion of unit length.
glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(const glm::quat& q) { return Quaternion(q.x, q.y, q.z, q.w); }

// One added turn is enough, since the extracted angles lie within -180 to 180: -90 becomes 270,
// while -0.00005 becomes 0.
float MakePositive(float degrees) {
  // Angles within a hair below 0 or of 360 land on the nearest end so that round trips read as written.
  if (degrees < -0.0001f) return degrees + 360.0f;
  if (degrees > 360.0f) return degrees - 360.0f;
  // + 0.0f turns -0 into 0: a zero angle prints as "0.0", not "-0.0".
  return degrees < 0.0f ? 0.0f : degrees + 0.0f;
}

}  // namespace

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Invalid Quaternion index!");
  }
}

// Shares the switch and its exception with the writable form; the cast is only read through.
float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
  Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
  Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
  // The right-hand factor acts first, so this order gives Z, then X, then Y. Euler(0, 90, 0) has
  // hy at 45 degrees and gives (0, 0.7071, 0, 0.7071).
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  glm::quat q = glm::normalize(ToGlm(*this));
  // A NaN in one field makes the length NaN and so reaches w, which is why testing w is enough to
  // catch it.
  if (!std::isfinite(q.w)) return Vector3::zero;
  float ry = 0, rx = 0, rz = 0;
  // Must match the qy * qx * qz order in Euler. The angles come out as Y, X, Z and are put back
  // into x, y, z below.
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), ry, rx, rz);
  return Vector3(MakePositive(rx * Mathf::Rad2Deg), MakePositive(ry * Mathf::Rad2Deg),
                 MakePositive(rz * Mathf::Rad2Deg));
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  Vector3 n = axis.normalized();
  // Without this a zero axis would leave only the cosine in w, which at 180 degrees is an all-zero
  // quaternion.
  if (n.sqrMagnitude() == 0.0f) return identity;
  float half = angle * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return Quaternion(n.x * s, n.y * s, n.z * s, std::cos(half));
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
  Vector3 from = fromDirection.normalized(), to = toDirection.normalized();
  if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return identity;
  // Rounding can push the dot product just past 1 or -1, where acos gives NaN.
  float dot = Mathf::Clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
  // Directions within about 0.08 degrees count as equal; their cross product is too short to give
  // a dependable axis.
  if (dot > 1.0f - 1e-6f) return identity;
  if (dot < -1.0f + 1e-6f) {
    // Half a turn about any axis at right angles to the direction.
    Vector3 axis = Vector3::Cross(from, Vector3::right);
    // A direction along X has no cross product with right, so up supplies the axis instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(from, Vector3::up);
    return AngleAxis(180.0f, axis);
  }
  // From +X to +Y the dot product is 0 and the cross product +Z, giving 90 degrees about Z.
  return AngleAxis(std::acos(dot) * Mathf::Rad2Deg, Vector3::Cross(from, to));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) {
    Debug::Log("Look rotation viewing vector is zero");
    return identity;
  }
  Vector3 right = Vector3::Cross(upwards, f);
  // A zero `upwards` also ends here, since its cross product is zero.
  if (right.sqrMagnitude() < 1e-12f) {
    // Up parallel to forward: no unique roll, so take the shortest turn from +Z.
    return FromToRotation(Vector3::forward, f);
  }
  return Normalize(FromGlm(glm::quatLookAtLH(glm::vec3(f.x, f.y, f.z), glm::vec3(upwards.x, upwards.y, upwards.z))));
}

// Dividing the conjugate by the squared length also inverts quaternions that are not of unit
// length: (0, 0, 0, 2) gives (0, 0, 0, 0.5). A squared length of 0 skips the division.
Quaternion Quaternion::Inverse(const Quaternion& r) {
  float n = Dot(r, r);
  if (n == 0.0f) return Quaternion(-r.x, -r.y, -r.z, r.w);
  return Quaternion(-r.x / n, -r.y / n, -r.z / n, r.w / n);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float mag = std::sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return Quaternion(q.x / mag, q.y / mag, q.z / mag, q.w / mag);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion to = b;
  float cosine = Dot(a, b);
  // The shorter way round: q and -q are the same rotation.
  if (cosine < 0.0f) {
    cosine = -cosine;
    to = Quaternion(-b.x, -b.y, -b.z, -b.w);
  }
  float k0, k1;
  // Near-equal rotations have a sine close to 0, so linear weights replace the division by s.
  if (cosine > 0.9999f) {
    k0 = 1.0f - t;
    k1 = t;
  } else {
    float angle = std::acos(Mathf::Clamp(cosine, -1.0f, 1.0f));
    float s = std::sin(angle);
    // Halfway from identity to 90 degrees about Y, the angle is 45 degrees and both weights are
    // 0.5412, giving w = 0.9239, a 45 degree turn.
    k0 = std::sin((1.0f - t) * angle) / s;
    k1 = std::sin(t * angle) / s;
  }
  return Normalize(Quaternion(a.x * k0 + to.x * k1, a.y * k0 + to.y * k1, a.z * k0 + to.z * k1, a.w * k0 + to.w * k1));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends along the straight line and normalises, so the turning speed varies slightly with t,
// unlike SlerpUnclamped.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float s = 1.0f - t;
  return Normalize(Quaternion(a.x * s + b.x * sign * t, a.y * s + b.y * sign * t, a.z * s + b.z * sign * t,
                              a.w * s + b.w * sign * t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value makes q and -q the same rotation, and the upper bound keeps acos in range.
  // The result is doubled because the dot product is the cosine of half the angle.
  float dot = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Also avoids dividing by zero. With 90 degrees to go and a limit of 30, t is 1/3; a negative
  // limit gives a negative t and turns away from the target.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::operator*(const Vector3& p) const {
  float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
  float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return Vector3((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                 (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                 (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
}

std::string Quaternion::ToString() const {
  return "(" + FormatFixed(x, 1) + ", " + FormatFixed(y, 1) + ", " + FormatFixed(z, 1) + ", " + FormatFixed(w, 1) +
         ")";
}

std::string Quaternion::ToString(const std::string& format) const {
  return "(" + FormatSingle(x, format) + ", " + FormatSingle(y, format) + ", " + FormatSingle(z, format) + ", " +
         FormatSingle(w, format) + ")";
}

}  // namespace HalvaneEngine
