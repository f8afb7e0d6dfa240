// HalvaneEngine.Rect: rectangles by position and size, their edges, point conversions and tests.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;

// Describes the native rectangle to the script engine through one ClassBuilder: ways to build it,
// static conversions, edges and tests. Reads and tests work on the rectangle's value, and writes
// through a setter reach a copy of the receiver. Assigning r.xMin thus leaves r as it was, and a
// script that wants another rectangle constructs one.
DRUNE_JS_BINDING(HalvaneEngine_RectJsBinding, Rect);

void HalvaneEngine_RectJsBinding::Export() {
  ClassBuilder<Rect> c(*this, "HalvaneEngine");
  // The three forms take one, two and four arguments, so the count alone tells them apart: a Rect
  // to copy, two vectors, or four floats.
  c.constructors<Ctor<const Rect&>, Ctor<const Vector2&, const Vector2&>, Ctor<float, float, float, float>>();
  c.static_property("zero", &Rect::zero);
  c.static_method("MinMaxRect", &Rect::MinMaxRect);
  c.static_method("NormalizedToPoint", &Rect::NormalizedToPoint);
  c.static_method("PointToNormalized", &Rect::PointToNormalized);
  // Setters and Set run on the receiver's copy: the script object, which the cache may share with every equal
  // value, never changes.
  c.property("x", &Rect::x);
  c.property("y", &Rect::y);
  // From here a getter and setter function are passed as a pair where the native class offers
  // both; x, y, width and height are bound by a single member.
  c.property("position", &Rect::position, &Rect::set_position);
  c.property("center", &Rect::center, &Rect::set_center);
  c.property("min", &Rect::min, &Rect::set_min);
  c.property("max", &Rect::max, &Rect::set_max);
  c.property("width", &Rect::width);
  c.property("height", &Rect::height);
  c.property("size", &Rect::size, &Rect::set_size);
  c.property("xMin", &Rect::xMin, &Rect::set_xMin);
  c.property("yMin", &Rect::yMin, &Rect::set_yMin);
  c.property("xMax", &Rect::xMax, &Rect::set_xMax);
  c.property("yMax", &Rect::yMax, &Rect::set_yMax);
  c.method("Set", &Rect::Set);
  // The first two forms both take one argument and differ by its type, Vector2 or Vector3; the
  // third is reached by adding a boolean.
  c.method("Contains", overload<bool (Rect::*)(const Vector2&) const>(&Rect::Contains),
           overload<bool (Rect::*)(const Vector3&) const>(&Rect::Contains),
           overload<bool (Rect::*)(const Vector3&, bool) const>(&Rect::Contains));
  // Here the count decides: one Rect, or a Rect and a boolean.
  c.method("Overlaps", overload<bool (Rect::*)(const Rect&) const>(&Rect::Overlaps),
           overload<bool (Rect::*)(const Rect&, bool) const>(&Rect::Overlaps));
  c.method("Equals", overload<bool (Rect::*)(const System::Any&) const>(&Rect::Equals),
           overload<bool (Rect::*)(const Rect&) const>(&Rect::Equals));
  c.method("ToString", overload<std::string (Rect::*)() const>(&Rect::ToString),
           overload<std::string (Rect::*)(const std::string&) const>(&Rect::ToString));
}

}  // namespace Quick
