// Matrix4x4 arithmetic, with GLM for inversion and decomposition.
#include "platform/engine/Matrix4x4.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/engine/GlmConvert.h"
#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Member pointers rather than pointer arithmetic over separate fields.
constexpr float Matrix4x4::*kCells[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

}  // namespace

// The non-const form hands out a reference into the matrix, so callers can assign a cell. Both
// indexes are checked because a wrong row could still land inside kCells, in another column.
float& Matrix4x4::operator()(int row, int column) {
  if (row < 0 || row > 3 || column < 0 || column > 3)
    throw System::IndexOutOfRangeException("Invalid matrix index!");
  // kCells runs column by column, so row 1, column 3 is 3 * 4 + 1 = 13, which is m13.
  return this->*kCells[column * 4 + row];
}

// The cast only borrows the checked lookup above. The cell is returned by value, so nothing is
// written through it, even for the constants zero and identity.
float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }

Vector4 Matrix4x4::GetRow(int i) const { return Vector4((*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)); }

// Each column is the image of one axis: where q takes right, up and forward. The last row and
// column stay those of identity.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  Matrix4x4 m = identity;
  Vector3 cx = q * Vector3::right, cy = q * Vector3::up, cz = q * Vector3::forward;
  m.m00 = cx.x; m.m10 = cx.y; m.m20 = cx.z;
  m.m01 = cy.x; m.m11 = cy.y; m.m21 = cy.z;
  m.m02 = cz.x; m.m12 = cz.y; m.m22 = cz.z;
  return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 m = identity;
  m.m03 = v.x;
  m.m13 = v.y;
  m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 m = identity;
  m.m00 = v.x;
  m.m11 = v.y;
  m.m22 = v.z;
  return m;
}

// Gives Translate * Rotate * Scale without the two matrix products: scaling each rotated axis
// column scales first, then turns, then moves. Unrotated, with scale x 2 and position x 5, the
// point x = 1 lands on 2 + 5 = 7.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4x4 m = Rotate(rotation);
  m.m00 *= scale.x; m.m10 *= scale.x; m.m20 *= scale.x;
  m.m01 *= scale.y; m.m11 *= scale.y; m.m21 *= scale.y;
  m.m02 *= scale.z; m.m12 *= scale.z; m.m22 *= scale.z;
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  return m;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m) {
  // A singular matrix has no inverse; the engine answers with the zero matrix rather than infinities.
  if (m.determinant() == 0.0f) return zero;
  // Only a determinant of exactly zero is turned away above, so a nearly singular matrix is still
  // inverted and can give very large cells.
  return FromGlm(glm::inverse(ToGlm(m)));
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m) { return FromGlm(glm::transpose(ToGlm(m))); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm(*this)); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
  float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
  float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  // With a bottom row of 0 0 0 1, w is 1 and the result equals that of MultiplyPoint3x4, which
  // skips this row and the division.
  w = 1.0f / w;
  return Vector3(x * w, y * w, z * w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                 m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

// Leaves out m03, m13 and m23, so a translation does not shift a direction. Scale still changes
// its length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                 m20 * v.x + m21 * v.y + m22 * v.z);
}

// Reads back the columns that Rotate fills from forward and up. The first column plays no part.
Quaternion Matrix4x4::rotation() const {
  Vector3 forward(m02, m12, m22), upwards(m01, m11, m21);
  return Quaternion::LookRotation(forward, upwards);
}

// Column lengths carry no sign: a matrix from TRS with scale (-2, 1, 1) and a unit rotation
// answers 2 for x.
Vector3 Matrix4x4::lossyScale() const {
  return Vector3(Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
                 Vector3(m02, m12, m22).magnitude());
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const { return FromGlm(ToGlm(*this) * ToGlm(rhs)); }

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return Vector4(m00 * v.x + m01 * v.y + m02 * v.z + m03 * v.w, m10 * v.x + m11 * v.y + m12 * v.z + m13 * v.w,
                 m20 * v.x + m21 * v.y + m22 * v.z + m23 * v.w, m30 * v.x + m31 * v.y + m32 * v.z + m33 * v.w);
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
  for (auto cell : kCells)
    if (!System::FloatEquals(this->*cell, o.*cell)) return false;
  return true;
}

// Walks the same cells as operator==, so a field added to one must be added to the other.
int32_t Matrix4x4::GetHashCode() const {
  int32_t h = 0;
  for (auto cell : kCells) h = System::HashCombine(h, System::FloatHash(this->*cell));
  return h;
}

std::string Matrix4x4::ToString() const {
  std::string out;
  // Goes row by row through operator(), since kCells would give the columns first.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out += FormatFixed((*this)(r, c), 5);
      out += c < 3 ? '\t' : '\n';
    }
  }
  return out;
}

}  // namespace HalvaneEngine
