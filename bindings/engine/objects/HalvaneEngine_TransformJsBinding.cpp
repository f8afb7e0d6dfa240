// HalvaneEngine.Transform: world and local pose, hierarchy and sibling order, and conversions between spaces.
#include "bindings/JsBindingClass.h"

#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/Transform.h"

namespace Quick {

using HalvaneEngine::Quaternion;
using HalvaneEngine::Space;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;

// Publishes the native Transform type to scripts under the HalvaneEngine namespace. Export builds
// a ClassBuilder bound to this binding object and feeds it a table of script names paired with
// pointers to native members. Script reads and writes of a property go to the paired getter and
// setter, and script calls go to the native method or to one of several listed overloads. The
// binding adds no fields or logic of its own, so behaviour and argument checks beyond type
// matching belong to Transform.
DRUNE_JS_BINDING(HalvaneEngine_TransformJsBinding, Transform);

// V and XYZ are the two const signatures shared by the direction, vector and point conversions
// below. The const is part of the member pointer type, so dropping it here would stop these casts
// from matching.
void HalvaneEngine_TransformJsBinding::Export() {
  using V = Vector3 (Transform::*)(const Vector3&) const;
  using XYZ = Vector3 (Transform::*)(float, float, float) const;
  ClassBuilder<Transform> c(*this, "HalvaneEngine");
  // Transform gets no script constructor here, so scripts work with instances that native code
  // hands them.
  c.no_constructor();
  // Each string is the name scripts use and is not checked against the C++ member beside it. A
  // typo, or a setter of the same type taken from another property, still compiles.
  c.property("position", &Transform::position, &Transform::set_position);
  c.property("localPosition", &Transform::localPosition, &Transform::set_localPosition);
  c.property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles);
  c.property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles);
  c.property("right", &Transform::right, &Transform::set_right);
  c.property("up", &Transform::up, &Transform::set_up);
  c.property("forward", &Transform::forward, &Transform::set_forward);
  c.property("rotation", &Transform::rotation, &Transform::set_rotation);
  c.property("localRotation", &Transform::localRotation, &Transform::set_localRotation);
  c.property("localScale", &Transform::localScale, &Transform::set_localScale);
  c.property("parent", &Transform::parent, &Transform::set_parent);
  // The matrices, root and childCount, like lossyScale and hierarchyCount further down, are
  // registered with a getter alone. To change the scale a script writes localScale.
  c.property("worldToLocalMatrix", &Transform::worldToLocalMatrix);
  c.property("localToWorldMatrix", &Transform::localToWorldMatrix);
  c.property("root", &Transform::root);
  c.property("childCount", &Transform::childCount);
  c.property("lossyScale", &Transform::lossyScale);
  c.property("hasChanged", &Transform::hasChanged, &Transform::set_hasChanged);
  c.property("hierarchyCapacity", &Transform::hierarchyCapacity, &Transform::set_hierarchyCapacity);
  c.property("hierarchyCount", &Transform::hierarchyCount);

  // SetParent with one argument coexists with the writable parent property; the second form adds a
  // bool.
  c.method("SetParent", overload<void (Transform::*)(Transform*)>(&Transform::SetParent),
           overload<void (Transform::*)(Transform*, bool)>(&Transform::SetParent));
  c.method("SetPositionAndRotation", &Transform::SetPositionAndRotation);
  // An offset comes as a Vector3 or as three floats, each alone, with a Space or with a Transform.
  // Translate(1, 0, 0) fits the three-float form by count alone, while calls with two or four
  // arguments need the type of the last one to tell Space from Transform.
  c.method("Translate", overload<void (Transform::*)(const Vector3&)>(&Transform::Translate),
           overload<void (Transform::*)(const Vector3&, Space)>(&Transform::Translate),
           overload<void (Transform::*)(const Vector3&, Transform*)>(&Transform::Translate),
           overload<void (Transform::*)(float, float, float)>(&Transform::Translate),
           overload<void (Transform::*)(float, float, float, Space)>(&Transform::Translate),
           overload<void (Transform::*)(float, float, float, Transform*)>(&Transform::Translate));
  // Argument count does not settle these either: two arguments mean a Vector3 plus a Space or a
  // float, and three mean three floats or a Vector3, a float and a Space.
  c.method("Rotate", overload<void (Transform::*)(const Vector3&)>(&Transform::Rotate),
           overload<void (Transform::*)(const Vector3&, Space)>(&Transform::Rotate),
           overload<void (Transform::*)(const Vector3&, float)>(&Transform::Rotate),
           overload<void (Transform::*)(float, float, float)>(&Transform::Rotate),
           overload<void (Transform::*)(const Vector3&, float, Space)>(&Transform::Rotate),
           overload<void (Transform::*)(float, float, float, Space)>(&Transform::Rotate));
  c.method("RotateAround", &Transform::RotateAround);
  // The target is a Transform or a point, each with an optional Vector3 after it, so the type of
  // the first argument separates the pairs.
  c.method("LookAt", overload<void (Transform::*)(Transform*)>(&Transform::LookAt),
           overload<void (Transform::*)(const Vector3&)>(&Transform::LookAt),
           overload<void (Transform::*)(Transform*, const Vector3&)>(&Transform::LookAt),
           overload<void (Transform::*)(const Vector3&, const Vector3&)>(&Transform::LookAt));
  c.method("TransformDirection", overload<V>(&Transform::TransformDirection),
           overload<XYZ>(&Transform::TransformDirection));
  c.method("InverseTransformDirection", overload<V>(&Transform::InverseTransformDirection),
           overload<XYZ>(&Transform::InverseTransformDirection));
  c.method("TransformVector", overload<V>(&Transform::TransformVector), overload<XYZ>(&Transform::TransformVector));
  c.method("InverseTransformVector", overload<V>(&Transform::InverseTransformVector),
           overload<XYZ>(&Transform::InverseTransformVector));
  c.method("TransformPoint", overload<V>(&Transform::TransformPoint), overload<XYZ>(&Transform::TransformPoint));
  c.method("InverseTransformPoint", overload<V>(&Transform::InverseTransformPoint),
           overload<XYZ>(&Transform::InverseTransformPoint));
  c.method("DetachChildren", &Transform::DetachChildren);
  c.method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
  c.method("SetAsLastSibling", &Transform::SetAsLastSibling);
  c.method("SetSiblingIndex", &Transform::SetSiblingIndex);
  c.method("GetSiblingIndex", &Transform::GetSiblingIndex);
  c.method("Find", &Transform::Find);
  c.method("IsChildOf", &Transform::IsChildOf);
  c.method("GetEnumerator", &Transform::GetEnumerator);
  c.method("GetChild", &Transform::GetChild);
}

}  // namespace Quick
