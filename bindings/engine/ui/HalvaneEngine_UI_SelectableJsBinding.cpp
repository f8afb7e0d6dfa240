// HalvaneEngine.UI.Selectable: a control's transitions, navigation, interactable state and pointer handlers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Selectable.h"

namespace Quick {

using HalvaneEngine::UI::Selectable;

// Exposes to scripts the base that the controls share: its look in different states, its
// navigation and its pointer and selection handlers. Scripts get no constructor. Export binds
// properties and methods directly to Selectable, so any checks on values happen in its setters.
DRUNE_JS_BINDING(HalvaneEngine_UI_SelectableJsBinding, Selectable);

void HalvaneEngine_UI_SelectableJsBinding::Export() {
  ClassBuilder<Selectable> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("navigation", &Selectable::navigation, &Selectable::set_navigation);
  c.property("transition", &Selectable::transition, &Selectable::set_transition);
  c.property("colors", &Selectable::colors, &Selectable::set_colors);
  c.property("spriteState", &Selectable::spriteState, &Selectable::set_spriteState);
  c.property("animationTriggers", &Selectable::animationTriggers, &Selectable::set_animationTriggers);
  c.property("targetGraphic", &Selectable::targetGraphic, &Selectable::set_targetGraphic);
  // A stored setting with a setter, registered apart from the IsInteractable method below; they
  // are two C++ members, so a script shouldn't assume that one stands for the other.
  c.property("interactable", &Selectable::interactable, &Selectable::set_interactable);
  c.property("image", &Selectable::image, &Selectable::set_image);
  // Unlike targetGraphic and image, the animator has no setter here.
  c.property("animator", &Selectable::animator);
  c.method("IsInteractable", &Selectable::IsInteractable);
  // The general search is a separate entry from the four directional ones that follow, and each is
  // bound to its own native method.
  c.method("FindSelectable", &Selectable::FindSelectable);
  c.method("FindSelectableOnLeft", &Selectable::FindSelectableOnLeft);
  c.method("FindSelectableOnRight", &Selectable::FindSelectableOnRight);
  c.method("FindSelectableOnUp", &Selectable::FindSelectableOnUp);
  c.method("FindSelectableOnDown", &Selectable::FindSelectableOnDown);
  c.method("OnMove", &Selectable::OnMove);
  // The handlers are exposed as ordinary methods, so a script can drive the control by calling
  // them with event data.
  c.method("OnPointerDown", &Selectable::OnPointerDown);
  c.method("OnPointerUp", &Selectable::OnPointerUp);
  c.method("OnPointerEnter", &Selectable::OnPointerEnter);
  c.method("OnPointerExit", &Selectable::OnPointerExit);
  c.method("OnSelect", &Selectable::OnSelect);
  c.method("OnDeselect", &Selectable::OnDeselect);
  c.method("Select", &Selectable::Select);
}

}  // namespace Quick
