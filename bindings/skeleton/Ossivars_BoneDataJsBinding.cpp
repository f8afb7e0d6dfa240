// Ossivars.BoneData: the description of a bone in an armature's data; its fields are live.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::BoneData;

// Exposes a bone's description: four inheritance settings, length, name, transform, user data and
// parent. Scripts can create one with no arguments and fill it in.
DRUNE_JS_BINDING(Ossivars_BoneDataJsBinding, BoneData);

void Ossivars_BoneDataJsBinding::Export() {
  ClassBuilder<BoneData> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("inheritTranslation", &BoneData::inheritTranslation);
  c.property("inheritRotation", &BoneData::inheritRotation);
  c.property("inheritScale", &BoneData::inheritScale);
  c.property("inheritReflection", &BoneData::inheritReflection);
  c.property("length", &BoneData::length);
  c.property("name", &BoneData::name);
  // The one property here wrapped in readonly: scripts cannot assign another object to transform,
  // though they can still read it and work on what they get.
  c.property("transform", readonly(&BoneData::transform));
  c.property("userData", &BoneData::userData);
  c.property("parent", &BoneData::parent);
}

}  // namespace Quick
