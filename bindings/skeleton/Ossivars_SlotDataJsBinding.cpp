// Ossivars.SlotData: a slot's description; the default colour is the runtime's shared one.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Data.h"

namespace Quick {

using Ossivars::SlotData;

// Exposes a slot's description: blend mode, display index, z order, name, colour, user data and
// parent. Scripts can create one with no arguments.
DRUNE_JS_BINDING(Ossivars_SlotDataJsBinding, SlotData);

void Ossivars_SlotDataJsBinding::Export() {
  ClassBuilder<SlotData> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  // A function in C++, so it is called on each read; with no setter, scripts cannot put another
  // colour in place of the shared default.
  c.static_property("DEFAULT_COLOR", [] { return SlotData::DEFAULT_COLOR(); });
  c.static_method("createColor", &SlotData::CreateColor);
  c.property("blendMode", &SlotData::blendMode);
  c.property("displayIndex", &SlotData::displayIndex);
  c.property("zOrder", &SlotData::zOrder);
  c.property("name", &SlotData::name);
  c.property("color", &SlotData::color);
  c.property("userData", &SlotData::userData);
  c.property("parent", &SlotData::parent);
}

}  // namespace Quick
