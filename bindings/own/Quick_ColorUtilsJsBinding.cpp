// Quick.ColorUtils: colours to and from hex texts and packed integers.
#include "bindings/JsBindingClass.h"

#include "resources/ColorUtils.h"
#include "binding/ClassBuilder.h"

namespace Quick {

DRUNE_JS_BINDING(Quick_ColorUtilsJsBinding, ColorUtils);

void Quick_ColorUtilsJsBinding::Export() {
  using C = ColorUtils;
  ClassBuilder<C> c(*this, "Quick");
  c.not_instantiable();
  c.static_method("ColorToHex", &C::ColorToHex);
  c.static_method("HexToColor", &C::HexToColor);
  c.static_method("UintToColor", &C::UintToColor);
  c.static_method("ColorToUint", &C::ColorToUint);
}

}  // namespace Quick
