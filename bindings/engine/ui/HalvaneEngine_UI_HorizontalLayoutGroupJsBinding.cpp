// HalvaneEngine.UI.HorizontalLayoutGroup: the four layout steps of a row.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_UI_HorizontalLayoutGroupJsBinding);

using HalvaneEngine::UI::HorizontalLayoutGroup;

HalvaneEngine_UI_HorizontalLayoutGroupJsBinding::HalvaneEngine_UI_HorizontalLayoutGroupJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<HorizontalLayoutGroup>()) {}

void HalvaneEngine_UI_HorizontalLayoutGroupJsBinding::Export() {
  ClassBuilder<HorizontalLayoutGroup> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.method("CalculateLayoutInputHorizontal", &HorizontalLayoutGroup::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &HorizontalLayoutGroup::CalculateLayoutInputVertical);
  c.method("SetLayoutHorizontal", &HorizontalLayoutGroup::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &HorizontalLayoutGroup::SetLayoutVertical);
}

}  // namespace Quick
