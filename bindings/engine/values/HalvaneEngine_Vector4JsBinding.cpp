// HalvaneEngine.Vector4: constants, static vector operations, fields and the copy-receiver instance members.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Vector4;

// Describes the four-component vector to the script engine through one ClassBuilder, with the same
// split as the smaller vectors: static operations return results, instance mutators write to a
// copy of the receiver. Scale, Normalize and SqrMagnitude each appear once as a static and once as
// an instance method, so each of those bindings names its exact signature. For the first two only
// the static result reaches the script; SqrMagnitude returns a number either way.
DRUNE_JS_BINDING(HalvaneEngine_Vector4JsBinding, Vector4);

void HalvaneEngine_Vector4JsBinding::Export() {
  ClassBuilder<Vector4> c(*this, "HalvaneEngine");
  // Two, three or four floats, told apart by count; components not passed are left to the native
  // constructor.
  c.constructors<Ctor<float, float>, Ctor<float, float, float>, Ctor<float, float, float, float>>();
  c.static_property("zero", &Vector4::zero);
  c.static_property("one", &Vector4::one);
  c.static_property("positiveInfinity", &Vector4::positiveInfinity);
  c.static_property("negativeInfinity", &Vector4::negativeInfinity);
  c.constant("kEpsilon", Vector4::kEpsilon);
  c.static_method("Lerp", &Vector4::Lerp);
  c.static_method("LerpUnclamped", &Vector4::LerpUnclamped);
  c.static_method("MoveTowards", &Vector4::MoveTowards);
  c.static_method("Scale", overload<Vector4 (*)(const Vector4&, const Vector4&)>(&Vector4::Scale));
  // Returns the unit vector and leaves its argument unchanged, as it takes a const reference.
  c.static_method("Normalize", overload<Vector4 (*)(const Vector4&)>(&Vector4::Normalize));
  c.static_method("Dot", &Vector4::Dot);
  c.static_method("Project", &Vector4::Project);
  c.static_method("Distance", &Vector4::Distance);
  // Has one native form and so needs no cast, unlike SqrMagnitude just below.
  c.static_method("Magnitude", &Vector4::Magnitude);
  c.static_method("Min", &Vector4::Min);
  c.static_method("Max", &Vector4::Max);
  c.static_method("SqrMagnitude", overload<float (*)(const Vector4&)>(&Vector4::SqrMagnitude));
  // Read-only from here through sqrMagnitude: no set function is passed.
  c.property("normalized", &Vector4::normalized);
  c.property("magnitude", &Vector4::magnitude);
  c.property("sqrMagnitude", &Vector4::sqrMagnitude);
  // Field setters and the mutating methods below run on the receiver's copy: the script object, which the
  // cache may share with every equal value, never changes.
  c.property("x", &Vector4::x);
  c.property("y", &Vector4::y);
  c.property("z", &Vector4::z);
  c.property("w", &Vector4::w);
  c.method("Set", &Vector4::Set);
  c.method("Scale", overload<void (Vector4::*)(const Vector4&)>(&Vector4::Scale));
  // Accepts either a value of some other type, through Any, or a Vector4 directly.
  c.method("Equals", overload<bool (Vector4::*)(const System::Any&) const>(&Vector4::Equals),
           overload<bool (Vector4::*)(const Vector4&) const>(&Vector4::Equals));
  c.method("Normalize", overload<void (Vector4::*)()>(&Vector4::Normalize));
  c.method("ToString", overload<std::string (Vector4::*)() const>(&Vector4::ToString),
           overload<std::string (Vector4::*)(const std::string&) const>(&Vector4::ToString));
  // Const and without arguments; it shares its name with the static form, which is called on the
  // class instead.
  c.method("SqrMagnitude", overload<float (Vector4::*)() const>(&Vector4::SqrMagnitude));
}

}  // namespace Quick
