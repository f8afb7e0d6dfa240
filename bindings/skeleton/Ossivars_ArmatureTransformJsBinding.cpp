// Ossivars.ArmatureTransform: the runtime's 2D transform record and its single-precision angle constants.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Geometry.h"

namespace Quick {

using Ossivars::ArmatureTransform;

// Exposes the 2D transform record: position, skew, rotation and scale as properties, and the angle
// constants as static ones. A script creates one with no arguments, then sets its properties or
// calls methods such as copyFrom and fromMatrix on it. Script method names begin in lower case
// where the C++ ones begin in upper case.
DRUNE_JS_BINDING(Ossivars_ArmatureTransformJsBinding, ArmatureTransform);

void Ossivars_ArmatureTransformJsBinding::Export() {
  ClassBuilder<ArmatureTransform> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  // Read on every access, widened exactly from single precision.
  c.static_property("PI", [] { return ArmatureTransform::PI; });
  // As with PI, the lambda returns the constant by value, so the static member's address is not
  // needed, and no setter is registered.
  c.static_property("PI_D", [] { return ArmatureTransform::PI_D; });
  c.static_property("PI_H", [] { return ArmatureTransform::PI_H; });
  c.static_property("PI_Q", [] { return ArmatureTransform::PI_Q; });
  c.static_property("RAD_DEG", [] { return ArmatureTransform::RAD_DEG; });
  c.static_property("DEG_RAD", [] { return ArmatureTransform::DEG_RAD; });
  // Called on the class itself, with no transform instance needed.
  c.static_method("normalizeRadian", &ArmatureTransform::NormalizeRadian);
  c.property("x", &ArmatureTransform::x);
  c.property("y", &ArmatureTransform::y);
  c.property("skew", &ArmatureTransform::skew);
  c.property("rotation", &ArmatureTransform::rotation);
  c.property("scaleX", &ArmatureTransform::scaleX);
  c.property("scaleY", &ArmatureTransform::scaleY);
  // The lower-case spelling matters: JavaScript looks for a method named toString when it turns an
  // object into text.
  c.method("toString", [](const ArmatureTransform& t) { return t.ToString(); });
  c.method("copyFrom", &ArmatureTransform::CopyFrom);
  c.method("identity", &ArmatureTransform::Identity);
  c.method("add", &ArmatureTransform::Add);
  c.method("minus", &ArmatureTransform::Minus);
  c.method("fromMatrix", &ArmatureTransform::FromMatrix);
  c.method("toMatrix", &ArmatureTransform::ToMatrix);
}

}  // namespace Quick
