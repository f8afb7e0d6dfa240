// The engine's 4x4 float matrix (column vectors, m<row><column>), as the transforms hand it out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

struct Matrix4x4 {
  DRUNE_STRUCT("HalvaneEngine", Matrix4x4);

  // Column by column, as the engine lays the matrix out in memory.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  static const Matrix4x4 zero, identity;

  float& operator()(int row, int column);
  float operator()(int row, int column) const;
  Vector4 GetRow(int index) const;

  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& vector);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& vector);
  static Matrix4x4 Inverse(const Matrix4x4& m);
  static Matrix4x4 Transpose(const Matrix4x4& m);
  Matrix4x4 inverse() const { return Inverse(*this); }
  Matrix4x4 transpose() const { return Transpose(*this); }
  float determinant() const;

  // Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(const Vector3& point) const;
  // Affine transform of a point (the bottom row is taken as 0 0 0 1).
  Vector3 MultiplyPoint3x4(const Vector3& point) const;
  // The 3x3 part only: directions and vectors.
  Vector3 MultiplyVector(const Vector3& vector) const;
  // The translation column, and the rotation of an orthogonal upper 3x3.
  Vector3 GetPosition() const { return Vector3(m03, m13, m23); }
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  Matrix4x4 operator*(const Matrix4x4& rhs) const;
  Vector4 operator*(const Vector4& v) const;

  bool operator==(const Matrix4x4& o) const;
  int32_t GetHashCode() const;
  // Four lines "m00\tm01\tm02\tm03\n" ... with five decimals each.
  std::string ToString() const;
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace HalvaneEngine
