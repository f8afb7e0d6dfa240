// HalvaneEngine.UI.ScrollRect: content, viewport, movement settings, scrollbars, positions and handlers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/ScrollRect.h"

namespace Quick {

using HalvaneEngine::UI::ScrollRect;
using HalvaneEngine::UI::Selectable;
using HalvaneEngine::UI::Scrollbar;

namespace {

// The scrollbar has no class of its own: it crosses as a selectable, and the setters take any selectable that
// is a scrollbar (another one raises InvalidCastException).
Scrollbar* AsScrollbar(Selectable* s) {
  // Null must return early: dynamic_cast turns null into null, so without this line clearing a
  // scrollbar from script would raise the exception meant for a wrong type.
  if (s == nullptr) return nullptr;
  // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so past the
  // check above a null bar can only mean that s is some other selectable, such as a slider.
  auto* bar = dynamic_cast<Scrollbar*>(s);
  // The throw happens while the setter's argument is being evaluated, so the setter never runs and
  // the scroll rect keeps the scrollbar it had.
  if (bar == nullptr) throw System::InvalidCastException("The selectable is not a scrollbar.");
  return bar;
}
// The return converts Scrollbar* to Selectable* implicitly, which is why the header must show the
// full class; a null scrollbar stays null.
Selectable* Horizontal(const ScrollRect& s) { return s.horizontalScrollbar(); }
// Checks first and stores second: null goes through as null, a scrollbar as itself, and another
// selectable never reaches the scroll rect.
void SetHorizontal(ScrollRect& s, Selectable* v) { s.set_horizontalScrollbar(AsScrollbar(v)); }
Selectable* Vertical(const ScrollRect& s) { return s.verticalScrollbar(); }
// Shares AsScrollbar with the horizontal setter, so both directions follow the same rules for null
// and for a wrong type.
void SetVertical(ScrollRect& s, Selectable* v) { s.set_verticalScrollbar(AsScrollbar(v)); }

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_UI_ScrollRectJsBinding, ScrollRect);

// Registers the members of ScrollRect on a builder that is local to this call. Most entries are
// direct member pointers; the two scrollbars alone use the free functions above.
void HalvaneEngine_UI_ScrollRectJsBinding::Export() {
  ClassBuilder<ScrollRect> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("content", &ScrollRect::content, &ScrollRect::set_content);
  c.property("horizontal", &ScrollRect::horizontal, &ScrollRect::set_horizontal);
  c.property("vertical", &ScrollRect::vertical, &ScrollRect::set_vertical);
  c.property("movementType", &ScrollRect::movementType, &ScrollRect::set_movementType);
  c.property("elasticity", &ScrollRect::elasticity, &ScrollRect::set_elasticity);
  c.property("inertia", &ScrollRect::inertia, &ScrollRect::set_inertia);
  c.property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::set_decelerationRate);
  c.property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::set_scrollSensitivity);
  c.property("viewport", &ScrollRect::viewport, &ScrollRect::set_viewport);
  // Free functions stand in for the member accessors, whose type is Scrollbar; binding those
  // directly would need a script class for it.
  c.property("horizontalScrollbar", &Horizontal, &SetHorizontal);
  c.property("verticalScrollbar", &Vertical, &SetVertical);
  c.property("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility,
             &ScrollRect::set_horizontalScrollbarVisibility);
  c.property("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility,
             &ScrollRect::set_verticalScrollbarVisibility);
  c.property("horizontalScrollbarSpacing", &ScrollRect::horizontalScrollbarSpacing,
             &ScrollRect::set_horizontalScrollbarSpacing);
  c.property("verticalScrollbarSpacing", &ScrollRect::verticalScrollbarSpacing,
             &ScrollRect::set_verticalScrollbarSpacing);
  // The event object can be replaced as a whole, since a setter is given.
  c.property("onValueChanged", &ScrollRect::onValueChanged, &ScrollRect::set_onValueChanged);
  c.property("velocity", &ScrollRect::velocity, &ScrollRect::set_velocity);
  // The pair as one value and its horizontal and vertical parts are bound as three independent
  // properties, each with its own accessors, so keeping them consistent is up to ScrollRect.
  c.property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::set_normalizedPosition);
  c.property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
             &ScrollRect::set_horizontalNormalizedPosition);
  c.property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
             &ScrollRect::set_verticalNormalizedPosition);
  // The layout figures have no setters, so a script can only read them.
  c.property("minWidth", &ScrollRect::minWidth);
  c.property("preferredWidth", &ScrollRect::preferredWidth);
  c.property("flexibleWidth", &ScrollRect::flexibleWidth);
  c.property("minHeight", &ScrollRect::minHeight);
  c.property("preferredHeight", &ScrollRect::preferredHeight);
  c.property("flexibleHeight", &ScrollRect::flexibleHeight);
  c.property("layoutPriority", &ScrollRect::layoutPriority);
  // The three rebuild callbacks are plain script methods; a script that calls one runs it at once
  // on the native object.
  c.method("Rebuild", &ScrollRect::Rebuild);
  c.method("LayoutComplete", &ScrollRect::LayoutComplete);
  c.method("GraphicUpdateComplete", &ScrollRect::GraphicUpdateComplete);
  c.method("IsActive", &ScrollRect::IsActive);
  c.method("StopMovement", &ScrollRect::StopMovement);
  c.method("OnScroll", &ScrollRect::OnScroll);
  c.method("OnInitializePotentialDrag", &ScrollRect::OnInitializePotentialDrag);
  c.method("OnBeginDrag", &ScrollRect::OnBeginDrag);
  c.method("OnEndDrag", &ScrollRect::OnEndDrag);
  c.method("OnDrag", &ScrollRect::OnDrag);
  c.method("CalculateLayoutInputHorizontal", &ScrollRect::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &ScrollRect::CalculateLayoutInputVertical);
  // The calculate and set steps can be called one by one from script, and this binding imposes no
  // order between them.
  c.method("SetLayoutHorizontal", &ScrollRect::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &ScrollRect::SetLayoutVertical);
}

}  // namespace Quick
