// HalvaneEngine.UI.HorizontalLayoutGroup: the four layout steps of a row.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::HorizontalLayoutGroup;

// Exposes HorizontalLayoutGroup to scripts as layout methods only. Spacing and the child size
// flags are registered in the binding of HorizontalOrVerticalLayoutGroup instead.
DRUNE_JS_BINDING(HalvaneEngine_UI_HorizontalLayoutGroupJsBinding, HorizontalLayoutGroup);

void HalvaneEngine_UI_HorizontalLayoutGroupJsBinding::Export() {
  ClassBuilder<HorizontalLayoutGroup> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  // Input calculation and layout setting each have a horizontal and a vertical method, and this
  // binding does not chain them.
  c.method("CalculateLayoutInputHorizontal", &HorizontalLayoutGroup::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &HorizontalLayoutGroup::CalculateLayoutInputVertical);
  c.method("SetLayoutHorizontal", &HorizontalLayoutGroup::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &HorizontalLayoutGroup::SetLayoutVertical);
}

}  // namespace Quick
