// Vector4's out-of-line operations and text.
#include "platform/engine/Vector4.h"

#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Maps indexes 0 to 3 onto the four fields, steps a vector towards a target and writes it as text.
// The const indexer goes through the writable one, so both throw for the same indexes.
float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Invalid Vector4 index!");
  }
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
  Vector4 to = target - current;
  float sq = to.sqrMagnitude();
  // A zero distance must return here, because the next line divides by it. With x going from 0 to
  // 10, a step of 12 gives exactly 10 and a step of -2 gives -2, away from the target.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sq) * maxDistanceDelta;
}

std::string Vector4::ToString() const {
  return "(" + FormatFixed(x, 1) + ", " + FormatFixed(y, 1) + ", " + FormatFixed(z, 1) + ", " + FormatFixed(w, 1) +
         ")";
}

std::string Vector4::ToString(const std::string& format) const {
  return "(" + FormatSingle(x, format) + ", " + FormatSingle(y, format) + ", " + FormatSingle(z, format) + ", " +
         FormatSingle(w, format) + ")";
}

}  // namespace HalvaneEngine
