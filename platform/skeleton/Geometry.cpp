// The skeletal runtime's records: single-precision transform math, matrix decomposition and the angle constants.
#include "platform/skeleton/Geometry.h"

#include <bit>
#include <cmath>
#include <sstream>

#include "platform/system/Exception.h"

namespace Ossivars {

namespace {
// Does the arithmetic behind the small geometry records. Methods that take a pointer reject null
// with a NullReferenceException before they write a field, mostly through Need. Matrix composes
// and inverts in place, while ArmatureTransform holds the same placement as angles and scales and
// converts with FromMatrix and ToMatrix. FromMatrix also reads the scale signs already in the
// transform, so its result depends on earlier state. Angles are in radians.
template <class T>
const T& Need(const T* value) {
  if (value == nullptr) throw System::NullReferenceException();
  return *value;
}
}  // namespace

void Rectangle::CopyFrom(const Rectangle* value) {
  const Rectangle& v = Need(value);
  x = v.x, y = v.y, width = v.width, height = v.height;
}

// The results go to locals first because the formulas need the old fields, and m may be this same
// matrix. Order matters: scale 2 with tx 3, then a shift of 5, gives tx 3 + 5 = 8, while the shift
// first gives 5 * 2 + 3 = 13.
void Matrix::Concat(const Matrix& m) {
  const float na = a * m.a + b * m.c;
  const float nb = a * m.b + b * m.d;
  const float nc = c * m.a + d * m.c;
  const float nd = c * m.b + d * m.d;
  const float ntx = tx * m.a + ty * m.c + m.tx;
  const float nty = tx * m.b + ty * m.d + m.ty;
  a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

void Matrix::Invert() {
  const float det = a * d - b * c;
  if (det == 0.0f) {
    // A collapsed matrix has no inverse; the identity at minus its translation keeps hit tests defined.
    const float ox = tx, oy = ty;
    // Identity zeroes tx and ty, hence the copies taken before it.
    Identity();
    tx = -ox, ty = -oy;
    return;
  }
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The new translation is the old one sent through the inverted 2x2 part and negated. With a = d
  // = 2 and tx = 6, ia is 0.5 and itx is -3, so 1 maps to 8 and back to 1.
  const float itx = -(ia * tx + ic * ty);
  const float ity = -(ib * tx + id * ty);
  a = ia, b = ib, c = ic, d = id, tx = itx, ty = ity;
}

void Matrix::TransformPoint(float x, float y, float& outX, float& outY) const {
  outX = a * x + c * y + tx;
  outY = b * x + d * y + ty;
}

const float ArmatureTransform::PI = std::bit_cast<float>(0x40490FDCu);
const float ArmatureTransform::PI_D = ArmatureTransform::PI + ArmatureTransform::PI;
const float ArmatureTransform::PI_H = ArmatureTransform::PI * 0.5f;
const float ArmatureTransform::PI_Q = ArmatureTransform::PI * 0.25f;
const float ArmatureTransform::RAD_DEG = 180.0f / ArmatureTransform::PI;
const float ArmatureTransform::DEG_RAD = ArmatureTransform::PI / 180.0f;

// Shifts by PI, takes the remainder of a full turn and shifts back: 1.5 PI becomes 2.5 PI, then
// 0.5 PI, then -0.5 PI.
float ArmatureTransform::NormalizeRadian(float value) {
  const float r = std::fmod(value + PI, PI + PI);
  // fmod keeps the sign of its dividend, so a negative remainder needs a full turn added, which
  // nets to + PI. A zero remainder also lands on PI, which keeps -PI out of the range.
  return r > 0.0f ? r - PI : r + PI;
}

std::string ArmatureTransform::ToString() const {
  std::ostringstream out;
  out << "[object ossivars.Transform] x:" << x << " y:" << y
      << " skew:" << static_cast<double>(skew) * 180.0 / static_cast<double>(PI)
      << " rotation:" << static_cast<double>(rotation) * 180.0 / static_cast<double>(PI) << " scaleX:" << scaleX
      << " scaleY:" << scaleY;
  return out.str();
}

ArmatureTransform* ArmatureTransform::CopyFrom(const ArmatureTransform* value) {
  const ArmatureTransform& v = Need(value);
  x = v.x, y = v.y, skew = v.skew, rotation = v.rotation, scaleX = v.scaleX, scaleY = v.scaleY;
  return this;
}

ArmatureTransform* ArmatureTransform::Identity() {
  x = y = skew = rotation = 0.0f;
  scaleX = scaleY = 1.0f;
  return this;
}

// Scales combine by multiplication and the rest by addition, so an identity transform changes
// nothing. The summed angles are not normalized.
ArmatureTransform* ArmatureTransform::Add(const ArmatureTransform* value) {
  const ArmatureTransform& v = Need(value);
  x += v.x, y += v.y, skew += v.skew, rotation += v.rotation;
  scaleX *= v.scaleX, scaleY *= v.scaleY;
  return this;
}

ArmatureTransform* ArmatureTransform::Minus(const ArmatureTransform* value) {
  const ArmatureTransform& v = Need(value);
  x -= v.x, y -= v.y, skew -= v.skew, rotation -= v.rotation;
  scaleX /= v.scaleX, scaleY /= v.scaleY;
  return this;
}

ArmatureTransform* ArmatureTransform::FromMatrix(const Matrix* matrix) {
  const Matrix& m = Need(matrix);
  // The signs must be read before the square roots below overwrite them, since a matrix cannot
  // tell a flip from a half turn.
  const bool negativeX = scaleX < 0.0f;
  const bool negativeY = scaleY < 0.0f;
  x = m.tx;
  y = m.ty;
  scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  rotation = std::atan2(m.b, m.a);
  // ToMatrix places the y axis at rotation + skew, so subtracting rotation leaves the skew.
  skew = std::atan2(-m.c, m.d) - rotation;
  // Negating scaleX turns the x axis by half a turn; skew takes the opposite half turn so that
  // rotation + skew, the y axis, stays put.
  if (negativeX) {
    scaleX = -scaleX;
    rotation = NormalizeRadian(rotation - PI);
    skew = NormalizeRadian(skew + PI);
  }
  if (negativeY) {
    scaleY = -scaleY;
    skew = NormalizeRadian(skew - PI);
  }
  skew = NormalizeRadian(skew);
  return this;
}

ArmatureTransform* ArmatureTransform::ToMatrix(Matrix* matrix) {
  if (matrix == nullptr) throw System::NullReferenceException();
  matrix->a = std::cos(rotation) * scaleX;
  matrix->b = std::sin(rotation) * scaleX;
  matrix->c = -std::sin(rotation + skew) * scaleY;
  matrix->d = std::cos(rotation + skew) * scaleY;
  matrix->tx = x;
  matrix->ty = y;
  return this;
}

void ColorTransform::CopyFrom(const ColorTransform* value) {
  const ColorTransform& v = Need(value);
  alphaMultiplier = v.alphaMultiplier, redMultiplier = v.redMultiplier;
  greenMultiplier = v.greenMultiplier, blueMultiplier = v.blueMultiplier;
  alphaOffset = v.alphaOffset, redOffset = v.redOffset, greenOffset = v.greenOffset, blueOffset = v.blueOffset;
}

void ColorTransform::Identity() {
  alphaMultiplier = redMultiplier = greenMultiplier = blueMultiplier = 1.0f;
  alphaOffset = redOffset = greenOffset = blueOffset = 0;
}

}  // namespace Ossivars
