// HalvaneEngine.UI.Slider: value, bounds, direction, fill and handle, and the pointer and move handlers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Selectable.h"

namespace Quick {

using HalvaneEngine::UI::Slider;

// Exposes Slider to scripts with no constructor: its range and value, the parts that show them,
// and its input handlers. Export binds every entry directly to a Slider member, and limits on the
// value are left to the setters.
DRUNE_JS_BINDING(HalvaneEngine_UI_SliderJsBinding, Slider);

void HalvaneEngine_UI_SliderJsBinding::Export() {
  ClassBuilder<Slider> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("fillRect", &Slider::fillRect, &Slider::set_fillRect);
  c.property("handleRect", &Slider::handleRect, &Slider::set_handleRect);
  c.property("direction", &Slider::direction, &Slider::set_direction);
  // The bounds are written one at a time, so a script changing both passes through a state with
  // one new bound and one old.
  c.property("minValue", &Slider::minValue, &Slider::set_minValue);
  c.property("maxValue", &Slider::maxValue, &Slider::set_maxValue);
  c.property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers);
  c.property("value", &Slider::value, &Slider::set_value);
  // A second way to write the position, beside value, with its own accessors.
  c.property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue);
  c.property("onValueChanged", &Slider::onValueChanged, &Slider::set_onValueChanged);
  c.method("Rebuild", &Slider::Rebuild);
  c.method("LayoutComplete", &Slider::LayoutComplete);
  c.method("GraphicUpdateComplete", &Slider::GraphicUpdateComplete);
  c.method("OnPointerDown", &Slider::OnPointerDown);
  c.method("OnDrag", &Slider::OnDrag);
  c.method("OnMove", &Slider::OnMove);
  // The Selectable binding registers the same four names; here they are bound through Slider, so a
  // slider's own versions are the ones named.
  c.method("FindSelectableOnLeft", &Slider::FindSelectableOnLeft);
  c.method("FindSelectableOnRight", &Slider::FindSelectableOnRight);
  c.method("FindSelectableOnUp", &Slider::FindSelectableOnUp);
  c.method("FindSelectableOnDown", &Slider::FindSelectableOnDown);
  c.method("OnInitializePotentialDrag", &Slider::OnInitializePotentialDrag);
  // Separate from the direction property above, which takes only the new direction; this goes to
  // its own native method.
  c.method("SetDirection", &Slider::SetDirection);
}

}  // namespace Quick
