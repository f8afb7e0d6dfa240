// HalvaneEngine.UI.HorizontalOrVerticalLayoutGroup: spacing and the child size flags of rows and columns.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::HorizontalOrVerticalLayoutGroup;
using G = HorizontalOrVerticalLayoutGroup;

// Exposes the settings of HorizontalOrVerticalLayoutGroup to scripts: spacing and the width and
// height flags for children, all writable. It registers no layout methods, and the type cannot be
// created from script.
DRUNE_JS_BINDING(HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding, G);

void HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding::Export() {
  ClassBuilder<G> c(*this, "HalvaneEngine.UI");
  c.not_instantiable();
  c.property("spacing", &G::spacing, &G::set_spacing);
  // Expansion and size control are separate flags, each split by axis, so the four can be combined
  // freely from script.
  c.property("childForceExpandWidth", &G::childForceExpandWidth, &G::set_childForceExpandWidth);
  c.property("childForceExpandHeight", &G::childForceExpandHeight, &G::set_childForceExpandHeight);
  c.property("childControlWidth", &G::childControlWidth, &G::set_childControlWidth);
  c.property("childControlHeight", &G::childControlHeight, &G::set_childControlHeight);
}

}  // namespace Quick
