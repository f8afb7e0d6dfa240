// HalvaneEngine.Quaternion: the identity, rotation functions, Euler angles and the copy-receiver members.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Quaternion;
using HalvaneEngine::Vector3;

// Describes the native quaternion to the script engine: Export feeds one ClassBuilder the
// constructor, the statics and the instance members, each script name paired with a native
// function, field or small lambda. Static functions such as Slerp hand back a new quaternion,
// while the instance mutators work on a copy of the receiver. A script that needs a changed
// rotation therefore takes a static result or builds a new object: after q.Set(0, 0, 0, 1), q
// still holds its old components.
DRUNE_JS_BINDING(HalvaneEngine_QuaternionJsBinding, Quaternion);

void HalvaneEngine_QuaternionJsBinding::Export() {
  ClassBuilder<Quaternion> c(*this, "HalvaneEngine");
  c.constructors<Ctor<float, float, float, float>>();
  c.static_property("identity", &Quaternion::identity);
  c.constant("kEpsilon", Quaternion::kEpsilon);
  c.static_method("FromToRotation", &Quaternion::FromToRotation);
  c.static_method("Inverse", &Quaternion::Inverse);
  c.static_method("Slerp", &Quaternion::Slerp);
  c.static_method("SlerpUnclamped", &Quaternion::SlerpUnclamped);
  c.static_method("Lerp", &Quaternion::Lerp);
  c.static_method("LerpUnclamped", &Quaternion::LerpUnclamped);
  c.static_method("AngleAxis", &Quaternion::AngleAxis);
  // Each lambda gives one argument count its own signature. The one-argument form leaves the up
  // direction to the native function, so no default is repeated here.
  c.static_method(
      "LookRotation",
      [](const Vector3& forward, const Vector3& upwards) { return Quaternion::LookRotation(forward, upwards); },
      [](const Vector3& forward) { return Quaternion::LookRotation(forward); });
  c.static_method("Dot", &Quaternion::Dot);
  c.static_method("Angle", &Quaternion::Angle);
  // The address of an overloaded name is ambiguous by itself, so overload picks each signature:
  // Euler(0, 90, 0) fits the first, a single Vector3 the second.
  c.static_method("Euler", overload<Quaternion (*)(float, float, float)>(&Quaternion::Euler),
                  overload<Quaternion (*)(const Vector3&)>(&Quaternion::Euler));
  c.static_method("RotateTowards", &Quaternion::RotateTowards);
  // Returns the unit quaternion, unlike the void instance method of the same name below; the two
  // do not clash, since one is static and the other is called on a receiver.
  c.static_method("Normalize", overload<Quaternion (*)(const Quaternion&)>(&Quaternion::Normalize));
  // Setters and the mutating methods below run on the receiver's copy: the script object, which the cache may
  // share with every equal value, never changes.
  c.property("eulerAngles", &Quaternion::eulerAngles, &Quaternion::set_eulerAngles);
  // No set function is given here, in contrast to eulerAngles above.
  c.property("normalized", &Quaternion::normalized);
  c.property("x", &Quaternion::x);
  c.property("y", &Quaternion::y);
  c.property("z", &Quaternion::z);
  c.property("w", &Quaternion::w);
  c.method("Set", &Quaternion::Set);
  // In these lambdas self stands for the receiver, taken by non-const reference because
  // SetLookRotation writes to it.
  c.method(
      "SetLookRotation",
      [](Quaternion& self, const Vector3& view, const Vector3& up) { self.SetLookRotation(view, up); },
      [](Quaternion& self, const Vector3& view) { self.SetLookRotation(view); });
  c.method("SetFromToRotation", &Quaternion::SetFromToRotation);
  c.method("Normalize", overload<void (Quaternion::*)()>(&Quaternion::Normalize));
  // Both forms are const; the Any form takes a value of another type, the second a Quaternion
  // directly.
  c.method("Equals", overload<bool (Quaternion::*)(const System::Any&) const>(&Quaternion::Equals),
           overload<bool (Quaternion::*)(const Quaternion&) const>(&Quaternion::Equals));
  c.method("ToString", overload<std::string (Quaternion::*)() const>(&Quaternion::ToString),
           overload<std::string (Quaternion::*)(const std::string&) const>(&Quaternion::ToString));
}

}  // namespace Quick
