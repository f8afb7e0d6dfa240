// HalvaneEngine.Vector2: constants, static vector operations, fields and the copy-receiver instance members.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Vector2;

// Describes the two-component vector to the script engine through one ClassBuilder, in the order
// constructor, shared values, static operations, instance members. Some operations exist in two
// forms under one name: a static one that returns its result and an instance one that writes to
// the receiver. Since the receiver is a copy, the static form or the normalized property is what
// gives a script a usable result: with v = (3, 4), v.Normalize() leaves v at (3, 4), while
// v.normalized yields (0.6, 0.8).
DRUNE_JS_BINDING(HalvaneEngine_Vector2JsBinding, Vector2);

void HalvaneEngine_Vector2JsBinding::Export() {
  ClassBuilder<Vector2> c(*this, "HalvaneEngine");
  c.constructors<Ctor<float, float>>();
  // static_property takes the address of the native member, whereas constant below takes the
  // number itself, read while Export runs.
  c.static_property("zero", &Vector2::zero);
  c.static_property("one", &Vector2::one);
  c.static_property("up", &Vector2::up);
  c.static_property("down", &Vector2::down);
  c.static_property("left", &Vector2::left);
  c.static_property("right", &Vector2::right);
  c.static_property("positiveInfinity", &Vector2::positiveInfinity);
  c.static_property("negativeInfinity", &Vector2::negativeInfinity);
  c.constant("kEpsilon", Vector2::kEpsilon);
  c.constant("kEpsilonNormalSqrt", Vector2::kEpsilonNormalSqrt);
  c.static_method("Lerp", &Vector2::Lerp);
  c.static_method("LerpUnclamped", &Vector2::LerpUnclamped);
  c.static_method("MoveTowards", &Vector2::MoveTowards);
  // The static form returns the scaled vector; the cast separates it from the void member Scale
  // bound further down.
  c.static_method("Scale", overload<Vector2 (*)(const Vector2&, const Vector2&)>(&Vector2::Scale));
  c.static_method("Reflect", &Vector2::Reflect);
  c.static_method("Perpendicular", &Vector2::Perpendicular);
  c.static_method("Dot", &Vector2::Dot);
  c.static_method("Angle", &Vector2::Angle);
  c.static_method("SignedAngle", &Vector2::SignedAngle);
  c.static_method("Distance", &Vector2::Distance);
  c.static_method("ClampMagnitude", &Vector2::ClampMagnitude);
  // Takes the vector as an argument; the instance form at the end reads it from the receiver. The
  // property sqrMagnitude can stand beside both because script names are case-sensitive.
  c.static_method("SqrMagnitude", overload<float (*)(const Vector2&)>(&Vector2::SqrMagnitude));
  c.static_method("Min", &Vector2::Min);
  c.static_method("Max", &Vector2::Max);
  c.property("normalized", &Vector2::normalized);
  c.property("magnitude", &Vector2::magnitude);
  c.property("sqrMagnitude", &Vector2::sqrMagnitude);
  // Field setters and the mutating methods below run on the receiver's copy: the script object, which the
  // cache may share with every equal value, never changes.
  c.property("x", &Vector2::x);
  c.property("y", &Vector2::y);
  c.method("Set", &Vector2::Set);
  // Returns void, so a script gets no scaled vector from this form.
  c.method("Scale", overload<void (Vector2::*)(const Vector2&)>(&Vector2::Scale));
  c.method("Normalize", overload<void (Vector2::*)()>(&Vector2::Normalize));
  c.method("ToString", overload<std::string (Vector2::*)() const>(&Vector2::ToString),
           overload<std::string (Vector2::*)(const std::string&) const>(&Vector2::ToString));
  // Neither form alters the receiver; Any admits values that are not a Vector2.
  c.method("Equals", overload<bool (Vector2::*)(const System::Any&) const>(&Vector2::Equals),
           overload<bool (Vector2::*)(const Vector2&) const>(&Vector2::Equals));
  c.method("SqrMagnitude", overload<float (Vector2::*)() const>(&Vector2::SqrMagnitude));
}

}  // namespace Quick
