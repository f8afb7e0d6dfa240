// HalvaneEngine.UI.VerticalLayoutGroup: the four layout steps of a column.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::VerticalLayoutGroup;

// Exposes the column layout to scripts with no constructor and adds just the four layout steps,
// bound directly to VerticalLayoutGroup.
DRUNE_JS_BINDING(HalvaneEngine_UI_VerticalLayoutGroupJsBinding, VerticalLayoutGroup);

void HalvaneEngine_UI_VerticalLayoutGroupJsBinding::Export() {
  ClassBuilder<VerticalLayoutGroup> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  // The steps carry the same script names as in the LayoutGroup binding, so a renamed step has to
  // change in both places.
  c.method("CalculateLayoutInputHorizontal", &VerticalLayoutGroup::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &VerticalLayoutGroup::CalculateLayoutInputVertical);
  c.method("SetLayoutHorizontal", &VerticalLayoutGroup::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &VerticalLayoutGroup::SetLayoutVertical);
}

}  // namespace Quick
