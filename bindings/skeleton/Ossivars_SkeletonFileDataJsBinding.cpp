// Ossivars.SkeletonFileData: one parsed skeleton file and the armature descriptions filed in it.
#include "bindings/JsBindingClass.h"

#include <cstdint>

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::SkeletonFileData;

DRUNE_JS_BINDING(Ossivars_SkeletonFileDataJsBinding, SkeletonFileData);

void Ossivars_SkeletonFileDataJsBinding::Export() {
  ClassBuilder<SkeletonFileData> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("autoSearch", &SkeletonFileData::autoSearch);
  // An unsigned count: scripts read and write it as a number.
  c.property(
      "frameRate", [](const SkeletonFileData& d) { return static_cast<double>(d.frameRate); },
      [](SkeletonFileData& d, double v) { d.frameRate = static_cast<uint32_t>(static_cast<int64_t>(v)); });
  c.property("version", &SkeletonFileData::version);
  c.property("name", &SkeletonFileData::name);
  c.property("stage", &SkeletonFileData::stage);
  c.property("armatureNames", readonly(&SkeletonFileData::armatureNames));
  c.method("addArmature", &SkeletonFileData::AddArmature);
  c.method("getArmature", &SkeletonFileData::GetArmature);
}

}  // namespace Quick
