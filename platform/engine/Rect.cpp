// Rect's point conversions, inverse-aware tests and text.
#include "platform/engine/Rect.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/ValueText.h"

namespace HalvaneEngine {
namespace {

// Converts points to and from a rectangle's 0 to 1 coordinates and lets the containment and
// overlap tests accept negative sizes. Overlaps reorders copies of both rectangles here before the
// plain test, while Contains handles each sign of the size itself.
Rect OrderMinMax(Rect r) {
  if (r.xMin() > r.xMax()) {
    float t = r.xMin();
    // Relies on set_xMin keeping the far edge: x 10 with width -4 first becomes x 6 with width 0,
    // then set_xMax(10) makes the width 4.
    r.set_xMin(r.xMax());
    r.set_xMax(t);
  }
  if (r.yMin() > r.yMax()) {
    float t = r.yMin();
    r.set_yMin(r.yMax());
    r.set_yMax(t);
  }
  return r;
}

// Equal ends give 0 instead of a division by zero, and values outside the ends are clamped.
float InverseLerp(float a, float b, float value) { return a != b ? Mathf::Clamp01((value - a) / (b - a)) : 0.0f; }

}  // namespace

Vector2 Rect::NormalizedToPoint(const Rect& r, const Vector2& n) {
  return Vector2(Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y));
}

Vector2 Rect::PointToNormalized(const Rect& r, const Vector2& p) {
  return Vector2(InverseLerp(r.x, r.xMax(), p.x), InverseLerp(r.y, r.yMax(), p.y));
}

bool Rect::Contains(const Vector3& point, bool allowInverse) const {
  if (!allowInverse) return Contains(point);
  // The edge at x stays inside even when the width is negative: x 10 with width -4 contains 10 but
  // not 6. Reordering the edges first would swap that.
  bool xAxis = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
               (width >= 0.0f && point.x >= xMin() && point.x < xMax());
  bool yAxis = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
               (height >= 0.0f && point.y >= yMin() && point.y < yMax());
  return xAxis && yAxis;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

std::string Rect::ToString() const {
  return "(x:" + FormatFixed(x, 2) + ", y:" + FormatFixed(y, 2) + ", width:" + FormatFixed(width, 2) +
         ", height:" + FormatFixed(height, 2) + ")";
}

std::string Rect::ToString(const std::string& format) const {
  return "(x:" + FormatSingle(x, format) + ", y:" + FormatSingle(y, format) + ", width:" + FormatSingle(width, format) +
         ", height:" + FormatSingle(height, format) + ")";
}

}  // namespace HalvaneEngine
