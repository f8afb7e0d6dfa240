// HalvaneEngine.EventSystems.PointerEventData: one pointer's positions, press, click, drag and scroll state.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/EventSystem.h"

namespace Quick {

using HalvaneEngine::EventSystems::EventSystem;
using HalvaneEngine::EventSystems::PointerEventData;

// Exposes PointerEventData to scripts, so that handlers can read one pointer's state and script
// code can also build and fill such an object. Nearly everything is a getter and setter pair bound
// to the native class, with two movement queries and a text form at the end. The class is
// registered under HalvaneEngine.EventSystems, not the root namespace.
DRUNE_JS_BINDING(HalvaneEngine_EventSystems_PointerEventDataJsBinding, PointerEventData);

void HalvaneEngine_EventSystems_PointerEventDataJsBinding::Export() {
  using P = PointerEventData;
  ClassBuilder<PointerEventData> c(*this, "HalvaneEngine.EventSystems");
  // The only form takes an EventSystem, so there is no construction without arguments.
  c.constructors<Ctor<EventSystem*>>();
  c.property("pointerEnter", &P::pointerEnter, &P::set_pointerEnter);
  // Has no setter, in contrast to pointerPress and rawPointerPress, which scripts may assign.
  c.property("lastPress", &P::lastPress);
  c.property("rawPointerPress", &P::rawPointerPress, &P::set_rawPointerPress);
  c.property("pointerDrag", &P::pointerDrag, &P::set_pointerDrag);
  c.property("pointerCurrentRaycast", &P::pointerCurrentRaycast, &P::set_pointerCurrentRaycast);
  c.property("pointerPressRaycast", &P::pointerPressRaycast, &P::set_pointerPressRaycast);
  c.property("eligibleForClick", &P::eligibleForClick, &P::set_eligibleForClick);
  c.property("pointerId", &P::pointerId, &P::set_pointerId);
  c.property("position", &P::position, &P::set_position);
  c.property("delta", &P::delta, &P::set_delta);
  c.property("pressPosition", &P::pressPosition, &P::set_pressPosition);
  c.property("clickTime", &P::clickTime, &P::set_clickTime);
  c.property("clickCount", &P::clickCount, &P::set_clickCount);
  c.property("scrollDelta", &P::scrollDelta, &P::set_scrollDelta);
  c.property("useDragThreshold", &P::useDragThreshold, &P::set_useDragThreshold);
  c.property("dragging", &P::dragging, &P::set_dragging);
  c.property("button", &P::button, &P::set_button);
  // Both event cameras are read-only.
  c.property("enterEventCamera", &P::enterEventCamera);
  c.property("pressEventCamera", &P::pressEventCamera);
  c.property("pointerPress", &P::pointerPress, &P::set_pointerPress);
  c.method("IsPointerMoving", &P::IsPointerMoving);
  c.method("IsScrolling", &P::IsScrolling);
  // The lambda calls ToString with no arguments on a const object, so no signature has to be
  // spelled out as a member pointer would need if the name were overloaded.
  c.method("ToString", [](const P& self) { return self.ToString(); });
}

}  // namespace Quick
