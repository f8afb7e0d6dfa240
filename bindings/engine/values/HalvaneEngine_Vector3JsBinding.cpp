// HalvaneEngine.Vector3: constants, static vector operations, fields and the copy-receiver instance members.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Vector3;

// Describes the three-component vector to the script engine through one ClassBuilder. Static
// operations take their vectors as arguments and return results, the properties derive values from
// the receiver, and the instance mutators write to a copy of it. Scale and Normalize exist both
// ways, and only the static versions hand the new vector back to a script. Functions without
// overloads are bound by plain address; overloaded ones need their signature spelled out.
DRUNE_JS_BINDING(HalvaneEngine_Vector3JsBinding, Vector3);

void HalvaneEngine_Vector3JsBinding::Export() {
  ClassBuilder<Vector3> c(*this, "HalvaneEngine");
  // Two or three floats; with two, the native constructor settles z, so no default is written
  // here.
  c.constructors<Ctor<float, float>, Ctor<float, float, float>>();
  c.static_property("zero", &Vector3::zero);
  c.static_property("one", &Vector3::one);
  c.static_property("forward", &Vector3::forward);
  c.static_property("back", &Vector3::back);
  c.static_property("up", &Vector3::up);
  c.static_property("down", &Vector3::down);
  c.static_property("left", &Vector3::left);
  c.static_property("right", &Vector3::right);
  c.static_property("positiveInfinity", &Vector3::positiveInfinity);
  c.static_property("negativeInfinity", &Vector3::negativeInfinity);
  // Passed by value, so scripts see the number as it stood when Export ran, unlike the static
  // properties above, which are given by address.
  c.constant("kEpsilon", Vector3::kEpsilon);
  c.constant("kEpsilonNormalSqrt", Vector3::kEpsilonNormalSqrt);
  c.static_method("Slerp", &Vector3::Slerp);
  c.static_method("SlerpUnclamped", &Vector3::SlerpUnclamped);
  c.static_method("RotateTowards", &Vector3::RotateTowards);
  c.static_method("Lerp", &Vector3::Lerp);
  c.static_method("LerpUnclamped", &Vector3::LerpUnclamped);
  c.static_method("MoveTowards", &Vector3::MoveTowards);
  // Picks the two-vector form that returns a Vector3; for (1, 2, 3) and (2, 2, 2) a script
  // receives (2, 4, 6).
  c.static_method("Scale", overload<Vector3 (*)(const Vector3&, const Vector3&)>(&Vector3::Scale));
  c.static_method("Cross", &Vector3::Cross);
  c.static_method("Reflect", &Vector3::Reflect);
  // The one to use from scripts when the unit vector is wanted, since the instance Normalize
  // returns nothing.
  c.static_method("Normalize", overload<Vector3 (*)(const Vector3&)>(&Vector3::Normalize));
  c.static_method("Dot", &Vector3::Dot);
  c.static_method("Project", &Vector3::Project);
  c.static_method("ProjectOnPlane", &Vector3::ProjectOnPlane);
  c.static_method("Angle", &Vector3::Angle);
  c.static_method("SignedAngle", &Vector3::SignedAngle);
  c.static_method("Distance", &Vector3::Distance);
  c.static_method("ClampMagnitude", &Vector3::ClampMagnitude);
  // Bound without a cast, as is SqrMagnitude, which compiles only while each native name has a
  // single form; adding an overload to Vector3 would call for overload here. The properties
  // magnitude and sqrMagnitude differ from these by case alone.
  c.static_method("Magnitude", &Vector3::Magnitude);
  c.static_method("SqrMagnitude", &Vector3::SqrMagnitude);
  c.static_method("Min", &Vector3::Min);
  c.static_method("Max", &Vector3::Max);
  // This and the two magnitude properties have no set function.
  c.property("normalized", &Vector3::normalized);
  c.property("magnitude", &Vector3::magnitude);
  c.property("sqrMagnitude", &Vector3::sqrMagnitude);
  // Field setters and the mutating methods below run on the receiver's copy: the script object, which the
  // cache may share with every equal value, never changes.
  c.property("x", &Vector3::x);
  c.property("y", &Vector3::y);
  c.property("z", &Vector3::z);
  c.method("Set", &Vector3::Set);
  // The void member form, which changes its receiver in place.
  c.method("Scale", overload<void (Vector3::*)(const Vector3&)>(&Vector3::Scale));
  c.method("Equals", overload<bool (Vector3::*)(const System::Any&) const>(&Vector3::Equals),
           overload<bool (Vector3::*)(const Vector3&) const>(&Vector3::Equals));
  c.method("Normalize", overload<void (Vector3::*)()>(&Vector3::Normalize));
  // Two forms: one without arguments, one taking a string.
  c.method("ToString", overload<std::string (Vector3::*)() const>(&Vector3::ToString),
           overload<std::string (Vector3::*)(const std::string&) const>(&Vector3::ToString));
}

}  // namespace Quick
