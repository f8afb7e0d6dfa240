// Vector2's out-of-line operations and text.
#include "platform/engine/Vector2.h"

#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: throw System::IndexOutOfRangeException("Invalid Vector2 index!");
  }
}

// Reuses the writable version for its index check; nothing is written and the component is
// returned by value.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  float dx = target.x - current.x, dy = target.y - current.y;
  float sq = dx * dx + dy * dy;
  // Returning the target itself avoids overshooting, a division by zero and rounding drift. A
  // negative step skips the distance test and moves away from the target.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = std::sqrt(sq);
  // From (0, 0) towards (3, 4) with a step of 2, the distance is 5 and the result is (1.2, 1.6).
  return Vector2(current.x + dx / dist * maxDistanceDelta, current.y + dy / dist * maxDistanceDelta);
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
  // Expects a normal of unit length, as it is not normalized here. Direction (1, -1) on normal (0,
  // 1) gives factor 2 and result (1, 1).
  float factor = -2.0f * Dot(normal, direction);
  return Vector2(factor * normal.x + direction.x, factor * normal.y + direction.y);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The sign comes from the 2D cross product, positive when `to` lies counter-clockwise of `from`.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
  float sq = vector.sqrMagnitude();
  // Comparing squares saves the square root for vectors that are already short enough.
  if (sq > maxLength * maxLength) {
    float mag = std::sqrt(sq);
    return Vector2(vector.x / mag * maxLength, vector.y / mag * maxLength);
  }
  return vector;
}

std::string Vector2::ToString() const { return "(" + FormatFixed(x, 1) + ", " + FormatFixed(y, 1) + ")"; }

std::string Vector2::ToString(const std::string& format) const {
  return "(" + FormatSingle(x, format) + ", " + FormatSingle(y, format) + ")";
}

}  // namespace HalvaneEngine
