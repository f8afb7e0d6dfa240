// HalvaneEngine.UI.LayoutGroup: padding, alignment, the computed layout sizes and the four layout steps.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::LayoutGroup;

// Exposes the common base of the layout groups to scripts, marked as not instantiable. Padding and
// alignment can be written, and the sizes are read-only. The sizes and steps go through lambdas
// that call on a LayoutGroup reference, so C++ virtual dispatch picks the override of the actual
// group.
DRUNE_JS_BINDING(HalvaneEngine_UI_LayoutGroupJsBinding, LayoutGroup);

void HalvaneEngine_UI_LayoutGroupJsBinding::Export() {
  ClassBuilder<LayoutGroup> c(*this, "HalvaneEngine.UI");
  c.not_instantiable();
  c.property("padding", &LayoutGroup::padding, &LayoutGroup::set_padding);
  c.property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::set_childAlignment);
  // The steps and sizes are virtual: a grid's own run whichever prototype supplies them.
  c.property("minWidth", [](const LayoutGroup& g) { return g.minWidth(); });
  // For a grid passed as g, this call runs the grid's override if it has one, even though the
  // parameter is typed as the base.
  c.property("preferredWidth", [](const LayoutGroup& g) { return g.preferredWidth(); });
  c.property("flexibleWidth", [](const LayoutGroup& g) { return g.flexibleWidth(); });
  c.property("minHeight", [](const LayoutGroup& g) { return g.minHeight(); });
  c.property("preferredHeight", [](const LayoutGroup& g) { return g.preferredHeight(); });
  c.property("flexibleHeight", [](const LayoutGroup& g) { return g.flexibleHeight(); });
  c.property("layoutPriority", [](const LayoutGroup& g) { return g.layoutPriority(); });
  // The four steps are separate script calls and nothing here enforces an order, so the caller
  // must sequence them.
  c.method("CalculateLayoutInputHorizontal", [](LayoutGroup& g) { g.CalculateLayoutInputHorizontal(); });
  c.method("CalculateLayoutInputVertical", [](LayoutGroup& g) { g.CalculateLayoutInputVertical(); });
  c.method("SetLayoutHorizontal", [](LayoutGroup& g) { g.SetLayoutHorizontal(); });
  c.method("SetLayoutVertical", [](LayoutGroup& g) { g.SetLayoutVertical(); });
}

}  // namespace Quick
