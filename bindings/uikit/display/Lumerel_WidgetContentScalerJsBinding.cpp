// Lumerel.WidgetContentScaler: the component that turns a design resolution and DPI settings into the scale factor.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;

DRUNE_JS_BINDING(Lumerel_WidgetContentScalerJsBinding, WidgetContentScaler);

void Lumerel_WidgetContentScalerJsBinding::Export() {
  using W = WidgetContentScaler;
  ClassBuilder<WidgetContentScaler> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("scaleFactor", &W::scaleFactor);
  c.static_property("scaleLevel", &W::scaleLevel);
  // The nested enums cross as their numbers and are stored without a range check.
  c.property("scaleMode", [](W& w) { return static_cast<int32_t>(w.scaleMode); },
             [](W& w, int32_t v) { w.scaleMode = static_cast<W::ScaleMode>(v); });
  c.property("screenMatchMode", [](W& w) { return static_cast<int32_t>(w.screenMatchMode); },
             [](W& w, int32_t v) { w.screenMatchMode = static_cast<ScreenMatchMode>(v); });
  c.property("designResolutionX", &W::designResolutionX);
  c.property("designResolutionY", &W::designResolutionY);
  c.property("fallbackScreenDPI", &W::fallbackScreenDPI);
  c.property("defaultSpriteDPI", &W::defaultSpriteDPI);
  c.property("constantScaleFactor", &W::constantScaleFactor);
  c.property("ignoreOrientation", &W::ignoreOrientation);
  c.method("applyModifiedProperties", &W::ApplyModifiedProperties);
  c.method("applyChange", &W::ApplyChange);
}

}  // namespace Quick
