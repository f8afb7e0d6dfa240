// Ossivars.Slot: one slot of a built armature: its displays, visibility and hit tests.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::Slot;

// Exposes a slot of a built armature, which scripts receive and cannot create. Visibility, display
// index, display and child armature are each assigned through a C++ setter. The methods update its
// transform, run hit tests on it and invalidate it.
DRUNE_JS_BINDING(Ossivars_SlotJsBinding, Slot);

void Ossivars_SlotJsBinding::Export() {
  ClassBuilder<Slot> c(*this, "Ossivars");
  c.not_instantiable();
  c.property("visible", &Slot::visible, &Slot::set_visible);
  // Assigning here calls set_displayIndex on the live slot; the property of the same name on
  // SlotData belongs to the description and has no setter function in between.
  c.property("displayIndex", &Slot::displayIndex, &Slot::set_displayIndex);
  // Getter only: the name can be read but not assigned from a script.
  c.property("name", [](const Slot& s) { return s.name(); });
  c.property("slotData", &Slot::slotData);
  c.property("boundingBoxData", &Slot::boundingBoxData);
  c.property("rawDisplay", &Slot::rawDisplay);
  c.property("meshDisplay", &Slot::meshDisplay);
  c.property("display", &Slot::display, &Slot::set_display);
  c.property("childArmature", &Slot::childArmature, &Slot::set_childArmature);
  c.property("parent", &Slot::parent);
  c.property("displayController", &Slot::displayController);
  c.property("_deformVertices", &Slot::_deformVertices);
  c.method("updateTransformAndMatrix", &Slot::UpdateTransformAndMatrix);
  c.method("containsPoint", &Slot::ContainsPoint);
  c.method("intersectsSegment", &Slot::IntersectsSegment);
  c.method("invalidUpdate", &Slot::InvalidUpdate);
}

}  // namespace Quick
