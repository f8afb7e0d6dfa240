// HalvaneEngine.UI.Button: the click event and the click and submit handlers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Selectable.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_UI_ButtonJsBinding);

using HalvaneEngine::UI::Button;

HalvaneEngine_UI_ButtonJsBinding::HalvaneEngine_UI_ButtonJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<Button>()) {}

void HalvaneEngine_UI_ButtonJsBinding::Export() {
  ClassBuilder<Button> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("onClick", &Button::onClick, &Button::set_onClick);
  c.method("OnPointerClick", &Button::OnPointerClick);
  c.method("OnSubmit", &Button::OnSubmit);
}

}  // namespace Quick
