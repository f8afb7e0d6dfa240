// HalvaneEngine.CanvasGroup: the alpha, interaction and raycast blocking of the elements below a group.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Canvas.h"

namespace Quick {

using HalvaneEngine::CanvasGroup;

// Exposes CanvasGroup to scripts as four read-write properties and one raycast query, each bound
// straight to its native member.
DRUNE_JS_BINDING(HalvaneEngine_CanvasGroupJsBinding, CanvasGroup);

void HalvaneEngine_CanvasGroupJsBinding::Export() {
  ClassBuilder<CanvasGroup> c(*this, "HalvaneEngine");
  // An empty Ctor<> registers the form without arguments, so scripts may create a group
  // themselves, unlike Button or Graphic.
  c.constructors<Ctor<>>();
  c.property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha);
  c.property("interactable", &CanvasGroup::interactable, &CanvasGroup::set_interactable);
  c.property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::set_blocksRaycasts);
  c.property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups);
  c.method("IsRaycastLocationValid", &CanvasGroup::IsRaycastLocationValid);
}

}  // namespace Quick
