// Ossivars.Armature: one armature instance: bones, slots, animation, clock and hit tests.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

using Ossivars::Armature;

// Gives scripts one armature: its flips, data, animation and clock, the lookups for bones and
// slots, and the hit tests. Properties bound with a set_ function send script writes through that
// setter, while the others hand the builder a single member pointer. Methods go straight to the
// C++ members and keep their upper-case names.
DRUNE_JS_BINDING(Ossivars_ArmatureJsBinding, Armature);

void Ossivars_ArmatureJsBinding::Export() {
  ClassBuilder<Armature> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  // A write from a script calls set_flipX instead of storing into a field, so anything the setter
  // does besides storing happens for scripts too.
  c.property("flipX", &Armature::flipX, &Armature::set_flipX);
  c.property("flipY", &Armature::flipY, &Armature::set_flipY);
  c.property("cacheFrameRate", &Armature::cacheFrameRate, &Armature::set_cacheFrameRate);
  c.property("name", &Armature::name);
  c.property("armatureData", &Armature::armatureData);
  c.property("animation", &Armature::animation);
  c.property("proxy", &Armature::proxy);
  c.property("display", &Armature::display);
  c.property("replacedTexture", &Armature::replacedTexture, &Armature::set_replacedTexture);
  c.property("clock", &Armature::clock, &Armature::set_clock);
  c.property("parent", &Armature::parent);
  c.property("inheritAnimation", &Armature::inheritAnimation);
  c.property("userData", &Armature::userData);
  // Registered with its underscore beside armatureData; the two script names lead to two different
  // C++ members, so changing one binding leaves the other as it is.
  c.property("_armatureData", &Armature::_armatureData);
  c.method("Dispose", &Armature::Dispose);
  c.method("AdvanceTime", &Armature::AdvanceTime);
  c.method("InvalidUpdate", &Armature::InvalidUpdate);
  c.method("ContainsPoint", &Armature::ContainsPoint);
  c.method("IntersectsSegment", &Armature::IntersectsSegment);
  c.method("GetBone", &Armature::GetBone);
  c.method("GetBoneByDisplay", &Armature::GetBoneByDisplay);
  c.method("GetSlot", &Armature::GetSlot);
  c.method("GetSlotByDisplay", &Armature::GetSlotByDisplay);
  c.method("GetBones", &Armature::GetBones);
  c.method("GetSlots", &Armature::GetSlots);
}

}  // namespace Quick
