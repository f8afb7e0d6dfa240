// The engine's float rectangle: position and size, with edges, centre and point tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

struct Rect {
  DRUNE_STRUCT("HalvaneEngine", Rect);

  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static const Rect zero;
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
  }
  static Vector2 NormalizedToPoint(const Rect& rectangle, const Vector2& normalizedRectCoordinates);
  static Vector2 PointToNormalized(const Rect& rectangle, const Vector2& point);

  void Set(float newX, float newY, float newWidth, float newHeight) {
    x = newX; y = newY; width = newWidth; height = newHeight;
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Moving one edge keeps the opposite edge where it is.
  void set_xMin(float v) { float oldMax = xMax(); x = v; width = oldMax - x; }
  void set_yMin(float v) { float oldMax = yMax(); y = v; height = oldMax - y; }
  void set_xMax(float v) { width = v - x; }
  void set_yMax(float v) { height = v - y; }

  Vector2 position() const { return Vector2(x, y); }
  void set_position(const Vector2& v) { x = v.x; y = v.y; }
  Vector2 size() const { return Vector2(width, height); }
  void set_size(const Vector2& v) { width = v.x; height = v.y; }
  Vector2 center() const { return Vector2(x + width / 2.0f, y + height / 2.0f); }
  void set_center(const Vector2& v) { x = v.x - width / 2.0f; y = v.y - height / 2.0f; }
  Vector2 min() const { return Vector2(xMin(), yMin()); }
  void set_min(const Vector2& v) { set_xMin(v.x); set_yMin(v.y); }
  Vector2 max() const { return Vector2(xMax(), yMax()); }
  void set_max(const Vector2& v) { set_xMax(v.x); set_yMax(v.y); }

  // Half-open: the lower edges are inside, the upper ones are not.
  bool Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }
  // With allowInverse a rectangle of negative width or height counts as its mirror image.
  bool Contains(const Vector3& point, bool allowInverse) const;
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }
  bool Overlaps(const Rect& other, bool allowInverse) const;

  bool operator==(const Rect& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(width, o.width) &&
           System::FloatEquals(height, o.height);
  }
  bool Equals(const Rect& o) const { return *this == o; }
  // True only for a Rect of the same fields (as the engine's Equals(object)).
  bool Equals(const System::Any& other) const { return other.Is<Rect>() && *this == other.As<Rect>(); }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(x), System::FloatHash(y), System::FloatHash(width),
                               System::FloatHash(height));
  }
  // "(x:x, y:y, width:w, height:h)" with two decimals each.
  std::string ToString() const;
  // The same with each field in the numeric format (FormatSingle; empty is the general form).
  std::string ToString(const std::string& format) const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace HalvaneEngine
