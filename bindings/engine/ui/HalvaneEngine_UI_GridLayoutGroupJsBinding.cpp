// HalvaneEngine.UI.GridLayoutGroup: cells, spacing, start corner and axis, the constraint and the layout steps.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::GridLayoutGroup;

// Exposes GridLayoutGroup to scripts as six writable settings and four layout methods. The
// settings describe the cells and their arrangement, and the methods come in pairs, one per axis,
// for calculating input and for setting layout.
DRUNE_JS_BINDING(HalvaneEngine_UI_GridLayoutGroupJsBinding, GridLayoutGroup);

void HalvaneEngine_UI_GridLayoutGroupJsBinding::Export() {
  ClassBuilder<GridLayoutGroup> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("startCorner", &GridLayoutGroup::startCorner, &GridLayoutGroup::set_startCorner);
  c.property("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::set_startAxis);
  c.property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::set_cellSize);
  c.property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::set_spacing);
  // The constraint kind and its count are set separately, so a script changing both makes two
  // native setter calls and passes through a state where only one is new.
  c.property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::set_constraint);
  c.property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::set_constraintCount);
  // Takes no arguments and is bound directly, like the three after it.
  c.method("CalculateLayoutInputHorizontal", &GridLayoutGroup::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &GridLayoutGroup::CalculateLayoutInputVertical);
  c.method("SetLayoutHorizontal", &GridLayoutGroup::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &GridLayoutGroup::SetLayoutVertical);
}

}  // namespace Quick
