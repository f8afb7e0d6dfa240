// Ossivars.Bone: one bone of a built armature.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::Bone;

// Exposes a bone of a built armature; script writes to visible go through set_visible.
DRUNE_JS_BINDING(Ossivars_BoneJsBinding, Bone);

void Ossivars_BoneJsBinding::Export() {
  ClassBuilder<Bone> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("boneData", &Bone::boneData);
  c.property("visible", &Bone::visible, &Bone::set_visible);
  // The lambda calls name() on a const bone and no setter follows it, so scripts can read the name
  // but not assign it.
  c.property("name", [](const Bone& b) { return b.name(); });
  c.property("parent", &Bone::parent);
  c.method("invalidUpdate", &Bone::InvalidUpdate);
  c.method("contains", &Bone::Contains);
}

}  // namespace Quick
