// The skeletal runtime's small records: points, rectangles, affine matrices, 2D transforms and colour transforms.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Ossivars {

// The pooled-object base of the runtime's data and instances. Nothing is ever freed while referenced: returning
// to the pool only lets the runtime drop its own reference.
class BaseObject : public System::Object {
  DRUNE_ABSTRACT_CLASS("Ossivars", BaseObject, System::Object);

public:
  // Called when the runtime takes the object back; the object stays valid for whoever still holds it.
  virtual void ReturnToPool() {}

protected:
  BaseObject() = default;
};

class Point : public System::Object {
  DRUNE_CLASS("Ossivars", Point, System::Object);

public:
  Point() = default;
  Point(float px, float py) : x(px), y(py) {}
  float x = 0.0f;
  float y = 0.0f;
};

class Rectangle : public System::Object {
  DRUNE_CLASS("Ossivars", Rectangle, System::Object);

public:
  Rectangle() = default;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  void CopyFrom(const Rectangle* value);
  void Clear() { x = y = width = height = 0.0f; }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
class Matrix : public System::Object {
  DRUNE_CLASS("Ossivars", Matrix, System::Object);

public:
  Matrix() = default;
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
  void Identity() { a = d = 1.0f, b = c = tx = ty = 0.0f; }
  void CopyFrom(const Matrix& m) { a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty; }
  // this = this followed by m (m applied after this).
  void Concat(const Matrix& m);
  void Invert();
  void TransformPoint(float x, float y, float& outX, float& outY) const;
};

class ArmatureTransform : public System::Object {
  DRUNE_CLASS("Ossivars", ArmatureTransform, System::Object);

public:
  // Single-precision angle constants; PI sits one unit in the last place above the float nearest to pi.
  static const float PI;
  static const float PI_D;
  static const float PI_H;
  static const float PI_Q;
  static const float RAD_DEG;
  static const float DEG_RAD;
  // Into (-PI, PI].
  static float NormalizeRadian(float value);

  ArmatureTransform() = default;
  float x = 0.0f, y = 0.0f, skew = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;

  std::string ToString() const override;
  ArmatureTransform* CopyFrom(const ArmatureTransform* value);
  ArmatureTransform* Identity();
  ArmatureTransform* Add(const ArmatureTransform* value);
  ArmatureTransform* Minus(const ArmatureTransform* value);
  ArmatureTransform* FromMatrix(const Matrix* matrix);
  ArmatureTransform* ToMatrix(Matrix* matrix);
};

class ColorTransform : public System::Object {
  DRUNE_CLASS("Ossivars", ColorTransform, System::Object);

public:
  ColorTransform() = default;
  float alphaMultiplier = 1.0f, redMultiplier = 1.0f, greenMultiplier = 1.0f, blueMultiplier = 1.0f;
  int32_t alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;
  void CopyFrom(const ColorTransform* value);
  void Identity();
};

}  // namespace Ossivars
