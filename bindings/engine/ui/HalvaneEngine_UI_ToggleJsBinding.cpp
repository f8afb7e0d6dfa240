// HalvaneEngine.UI.Toggle: the on state, the group, the state graphic and the value-changed event.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Selectable.h"

namespace Quick {

using HalvaneEngine::UI::Toggle;

// Exposes Toggle to scripts with no constructor. Only the group and the on state can be written;
// the other properties are read-only, and the methods are bound directly to Toggle.
DRUNE_JS_BINDING(HalvaneEngine_UI_ToggleJsBinding, Toggle);

void HalvaneEngine_UI_ToggleJsBinding::Export() {
  ClassBuilder<Toggle> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("group", &Toggle::group, &Toggle::set_group);
  c.property("isOn", &Toggle::isOn, &Toggle::set_isOn);
  c.property("toggleTransition", &Toggle::toggleTransition);
  c.property("graphic", &Toggle::graphic);
  // No setter, unlike the same event on Slider, so scripts work with the existing object and can't
  // replace it.
  c.property("onValueChanged", &Toggle::onValueChanged);
  c.method("Rebuild", &Toggle::Rebuild);
  c.method("LayoutComplete", &Toggle::LayoutComplete);
  c.method("GraphicUpdateComplete", &Toggle::GraphicUpdateComplete);
  c.method("OnPointerClick", &Toggle::OnPointerClick);
  c.method("OnSubmit", &Toggle::OnSubmit);
}

}  // namespace Quick
