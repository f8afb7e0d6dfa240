// HalvaneEngine.UI.Button: the click event and the click and submit handlers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Selectable.h"

namespace Quick {

using HalvaneEngine::UI::Button;

DRUNE_JS_BINDING(HalvaneEngine_UI_ButtonJsBinding, Button);

void HalvaneEngine_UI_ButtonJsBinding::Export() {
  ClassBuilder<Button> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("onClick", &Button::onClick, &Button::set_onClick);
  c.method("OnPointerClick", &Button::OnPointerClick);
  c.method("OnSubmit", &Button::OnSubmit);
}

}  // namespace Quick
