// Ossivars.ArmatureData: the description of one armature.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::ArmatureData;

// Exposes an armature's description for scripts to inspect and to build. Simple values and links
// to related data are properties, while the parts, such as bones, slots and skins, are added and
// looked up by method. Sorting the bones and caching frames are explicit calls as well.
DRUNE_JS_BINDING(Ossivars_ArmatureDataJsBinding, ArmatureData);

void Ossivars_ArmatureDataJsBinding::Export() {
  ClassBuilder<ArmatureData> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("type", &ArmatureData::type);
  c.property("frameRate", &ArmatureData::frameRate);
  c.property("cacheFrameRate", &ArmatureData::cacheFrameRate);
  c.property("scale", &ArmatureData::scale);
  c.property("name", &ArmatureData::name);
  c.property("aabb", &ArmatureData::aabb);
  // The readonly wrapper lets scripts read the name list but not assign another in its place; the
  // bare member pointer would not state that limit.
  c.property("animationNames", readonly(&ArmatureData::animationNames));
  c.property("defaultSkin", &ArmatureData::defaultSkin);
  c.property("defaultAnimation", &ArmatureData::defaultAnimation);
  c.property("canvas", &ArmatureData::canvas);
  c.property("userData", &ArmatureData::userData);
  c.property("parent", &ArmatureData::parent);
  c.method("SortBones", &ArmatureData::SortBones);
  c.method("CacheFrames", &ArmatureData::CacheFrames);
  c.method("SetCacheFrame", &ArmatureData::SetCacheFrame);
  c.method("GetCacheFrame", &ArmatureData::GetCacheFrame);
  c.method("AddBone", &ArmatureData::AddBone);
  c.method("AddSlot", &ArmatureData::AddSlot);
  c.method("AddConstraint", &ArmatureData::AddConstraint);
  c.method("AddSkin", &ArmatureData::AddSkin);
  c.method("AddAnimation", &ArmatureData::AddAnimation);
  c.method("GetBone", &ArmatureData::GetBone);
  c.method("GetSlot", &ArmatureData::GetSlot);
  c.method("GetConstraint", &ArmatureData::GetConstraint);
  c.method("GetSkin", &ArmatureData::GetSkin);
  // Unlike bones, slots, constraints, skins and animations, meshes have a lookup here but no
  // matching Add method.
  c.method("GetMesh", &ArmatureData::GetMesh);
  c.method("GetAnimation", &ArmatureData::GetAnimation);
}

}  // namespace Quick
