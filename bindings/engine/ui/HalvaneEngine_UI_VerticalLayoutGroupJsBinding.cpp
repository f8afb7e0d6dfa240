// HalvaneEngine.UI.VerticalLayoutGroup: the four layout steps of a column.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_UI_VerticalLayoutGroupJsBinding);

using HalvaneEngine::UI::VerticalLayoutGroup;

HalvaneEngine_UI_VerticalLayoutGroupJsBinding::HalvaneEngine_UI_VerticalLayoutGroupJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<VerticalLayoutGroup>()) {}

void HalvaneEngine_UI_VerticalLayoutGroupJsBinding::Export() {
  ClassBuilder<VerticalLayoutGroup> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.method("CalculateLayoutInputHorizontal", &VerticalLayoutGroup::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &VerticalLayoutGroup::CalculateLayoutInputVertical);
  c.method("SetLayoutHorizontal", &VerticalLayoutGroup::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &VerticalLayoutGroup::SetLayoutVertical);
}

}  // namespace Quick
