// The pointer-event trigger of the engine UI (one handler per event kind, delayed single clicks, long presses,
// drags passed on to the enclosing scroll rect), the script binding facade over it and the plain listener.
#pragma once

#include <cstdint>
#include <functional>

#include "host/handles/JsFunction.h"
#include "platform/engine/ui/EventSystem.h"

namespace HalvaneEngine {
// Gives a UI object handler slots for its pointer, drag and selection events, in a gated and a
// plain form. UIEventTrigger adds the selectable check, click sounds, long presses and double
// clicks, and takes its timer and sound lookup from UIEventTriggerServices, shared by all
// triggers. UIEventUtils is the static way in: it gets or creates the trigger of a target and
// fills a slot with a wrapped script function or a host callback. UIEventListener stands apart
// from these and passes events straight to its own callbacks.
class EngineObject;
class SceneObject;
namespace UI {
class ScrollRect;
class Selectable;
}  // namespace UI
}  // namespace HalvaneEngine

namespace Quick {

// What the trigger needs of the frame loop, handed over by Game at wake-up: a real-time one-shot timer and the
// sound manager's per-object UI sounds (true when a sound was bound to the object for the event type).
struct UIEventTriggerServices {
  // Used for the delayed single click and the double click, not for the long press, which goes
  // through Invoke. May be empty.
  std::function<void(std::function<void()> action, float seconds)> setTimeout;
  // Receives the pressed object and PointClickEventType. Returning true keeps the shared click
  // sound from playing as well.
  std::function<bool(HalvaneEngine::SceneObject* target, int32_t eventType)> playBoundSound;
};

// One instance serves a scene object. Obtain it through Get, which avoids adding a second one and
// picks up the selectable when called with one.
class UIEventTrigger : public HalvaneEngine::EventSystems::EventTrigger {
  DRUNE_CLASS("Quick", UIEventTrigger, HalvaneEngine::EventSystems::EventTrigger);

public:
  using PointerEventData = HalvaneEngine::EventSystems::PointerEventData;
  using BaseEventData = HalvaneEngine::EventSystems::BaseEventData;
  using VoidDelegate = std::function<void(HalvaneEngine::SceneObject*)>;
  using TwoParamDelegate = std::function<void(HalvaneEngine::SceneObject*, PointerEventData*)>;

  // Seconds the pointer must stay down, without leaving the object or starting a drag, before
  // onLongClick runs.
  static constexpr float LongClickTime = 0.5f;
  // Seconds a single click is held back while a double-click handler is bound. Without such a
  // handler there is no delay.
  static constexpr float DoubleClickInterval = 0.2f;
  // The sound binder's event type of a click.
  static constexpr int32_t PointClickEventType = 1;

  UIEventTrigger();

  // ArgumentNullException ("obj") for null or destroyed, NotSupportedException for an object that is not a scene
  // object, a script-side component or a transform.
  static UIEventTrigger* Get(HalvaneEngine::EngineObject* obj);
  // Applies to all triggers, existing ones included, because the services are read at each use.
  static void SetServices(UIEventTriggerServices services);
  static void ResetStatics();

  // Sets the control whose interactable state gates the events; null removes the gate. Useful
  // after a Get that was called with a scene object or transform.
  void SetSelectable(HalvaneEngine::UI::Selectable* selectable);
  // Switches the shared down and click sounds for this trigger only, and returns the trigger so
  // that the call can be chained.
  UIEventTrigger* PlaySound(bool isPlay) {
    _isPlayClickSound = isPlay;
    return this;
  }

  void OnPointerEnter(PointerEventData* eventData) override;
  void OnPointerExit(PointerEventData* eventData) override;
  // Starts a press: clears the long-press and drag flags, plays the down sound, calls onDown and
  // then starts the long-press timer.
  void OnPointerDown(PointerEventData* eventData) override;
  void OnPointerUp(PointerEventData* eventData) override;
  // Plays the sound at once, even if the single click it belongs to is delayed or later dropped in
  // favour of a double click.
  void OnPointerClick(PointerEventData* eventData) override;
  // The drag and scroll entries pass the event on to the scroll rect even when the selectable is
  // disabled; only the handler call is gated.
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnEndDrag(PointerEventData* eventData) override;
  void OnDrop(PointerEventData* eventData) override;
  void OnScroll(PointerEventData* eventData) override;
  void OnSelect(BaseEventData* eventData) override;
  void OnDeselect(BaseEventData* eventData) override;
  void OnUpdateSelected(BaseEventData* eventData) override;

  // An empty slot means no handler. Binding onDoubleClick also changes the timing of onClick, and
  // onLongCancel runs on release whether or not onLongClick ran.
  VoidDelegate onClick, onLongClick, onLongCancel, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect,
      onDeselect, onDoubleClick, onDrop;
  // These slots also receive the event data, which drag handlers need for the pointer's position
  // and movement.
  TwoParamDelegate onDrag, onBeginDrag, onEndDrag, onScroll;
  // The enclosing scroll rect as found by the last OnBeginDrag or OnScroll; null if there was
  // none.
  System::Ref<HalvaneEngine::UI::ScrollRect> scrollRect;

  // Shared by all triggers. Played for a click only if onClick is bound, the sound is not muted
  // and no bound sound took over.
  static System::Ref<JsFunction> onClickSoundEffectHandler;
  // Played on press, before onDown, and only while the sound is not muted on that trigger.
  static System::Ref<JsFunction> onDownSoundEffectHandler;

private:
  // True only for a live selectable that is not interactable.
  bool InteractionDisabled() const;
  void LongClickTrigger();
  void SingleClick();
  void DoubleClick();
  // Runs the step once after the delay, on the shared timer or else in a coroutine of this
  // component.
  void Schedule(std::function<void()> step, float seconds);

  System::Ref<HalvaneEngine::UI::Selectable> _selectable;
  // Set once onLongClick has run; the click entry and its delayed steps then do nothing until the
  // next press clears it.
  bool _alreadyUseLongClick = false;
  bool _alreadyDrag = false;
  // Decides which delayed step may run: SingleClick needs it false, DoubleClick needs it true. A
  // click resets it when onClick is bound, and a click count of 2 sets it.
  bool _isDoubleClick = false;
  bool _isPlayClickSound = true;
};

// Stateless apart from the trigger's own slots and statics. Each slot holds one handler, so a
// script binding and a host binding of the same event replace each other.
class UIEventUtils {
public:
  // Sets the click sound for all triggers, not for one object; a null handler turns it off.
  static void SetClickSoundHandler(const System::Ref<JsFunction>& handler);
  static void SetDownSoundHandler(const System::Ref<JsFunction>& handler);

  // Shares the onClick slot with BindClickDelegate. Passing a null function unbinds, here and in
  // the binders below.
  static void BindJsClickHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsDoubleClickHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsLongClickHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsLongCancelHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnDownHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnUpHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnEnterHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnExitHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnBeginDragHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnEndDragHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnDragHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);
  static void BindJsOnScrollHandler(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn);

  // Host-side forms.
  static void BindClickDelegate(HalvaneEngine::EngineObject* target, UIEventTrigger::VoidDelegate callback);
  // For callbacks that do not need the clicked object, which is dropped before the call.
  static void BindClickDelegate(HalvaneEngine::EngineObject* target, std::function<void()> callback);
  static void BindClickDelegate(HalvaneEngine::EngineObject* target,
                                std::function<void(HalvaneEngine::SceneObject*, const System::Any&)> callback,
                                const System::Any& value);
  static void UnbindClickDelegate(HalvaneEngine::EngineObject* target);
  // Only builds the delegate and binds nothing, so the result can be put into any slot that takes
  // just the scene object.
  static UIEventTrigger::VoidDelegate BindDelegate(
      std::function<void(HalvaneEngine::SceneObject*, const System::Any&)> callback, const System::Any& value);

private:
  // Common body of the script binders without event data; BindTwo is its counterpart for drag and
  // scroll slots.
  static void BindVoid(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn,
                       UIEventTrigger::VoidDelegate UIEventTrigger::*slot);
  static void BindTwo(HalvaneEngine::EngineObject* target, const System::Ref<JsFunction>& fn,
                      UIEventTrigger::TwoParamDelegate UIEventTrigger::*slot);
};

// A plain listener: each entry calls its callback, without gating or sounds.
class UIEventListener : public HalvaneEngine::EventSystems::UIBehaviour,
                        public HalvaneEngine::EventSystems::IPointerClickHandler,
                        public HalvaneEngine::EventSystems::IPointerDownHandler,
                        public HalvaneEngine::EventSystems::IPointerEnterHandler,
                        public HalvaneEngine::EventSystems::IPointerExitHandler,
                        public HalvaneEngine::EventSystems::IPointerUpHandler,
                        public HalvaneEngine::EventSystems::ISelectHandler,
                        public HalvaneEngine::EventSystems::IUpdateSelectedHandler,
                        public HalvaneEngine::EventSystems::IDeselectHandler,
                        public HalvaneEngine::EventSystems::IDragHandler,
                        public HalvaneEngine::EventSystems::IEndDragHandler,
                        public HalvaneEngine::EventSystems::IDropHandler,
                        public HalvaneEngine::EventSystems::IScrollHandler,
                        public HalvaneEngine::EventSystems::IMoveHandler {
  DRUNE_CLASS("Quick", UIEventListener, HalvaneEngine::EventSystems::UIBehaviour);

public:
  using PointerEventData = HalvaneEngine::EventSystems::PointerEventData;
  using BaseEventData = HalvaneEngine::EventSystems::BaseEventData;
  using VoidDelegate = std::function<void(HalvaneEngine::SceneObject*)>;

  UIEventListener() = default;
  // Returns the object's listener, adding one on first use, so repeated calls keep the callbacks
  // already set.
  static UIEventListener* Get(HalvaneEngine::SceneObject* go);

  void OnPointerClick(PointerEventData*) override { Fire(onClick); }
  void OnPointerDown(PointerEventData*) override { Fire(onDown); }
  void OnPointerEnter(PointerEventData*) override { Fire(onEnter); }
  void OnPointerExit(PointerEventData*) override { Fire(onExit); }
  void OnPointerUp(PointerEventData*) override { Fire(onUp); }
  void OnSelect(BaseEventData*) override { Fire(onSelect); }
  void OnUpdateSelected(BaseEventData*) override { Fire(onUpdateSelect); }
  void OnDeselect(BaseEventData*) override { Fire(onDeSelect); }
  // The only entry that hands over the event data, so it cannot go through Fire.
  void OnDrag(PointerEventData* e) override {
    if (onDrag) onDrag(sceneObject(), e);
  }
  void OnEndDrag(PointerEventData*) override { Fire(onDragEnd); }
  void OnDrop(PointerEventData*) override { Fire(onDrop); }
  void OnScroll(PointerEventData*) override { Fire(onScroll); }
  void OnMove(HalvaneEngine::EventSystems::AxisEventData*) override { Fire(onMove); }

  // Callbacks are assigned directly to these members; an empty one is skipped.
  VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect, onDeSelect, onDragEnd, onDrop,
      onScroll, onMove;
  std::function<void(HalvaneEngine::SceneObject*, PointerEventData*)> onDrag;

private:
  // Does nothing for an empty delegate, which lets each entry above forward without its own test.
  void Fire(const VoidDelegate& d) {
    if (d) d(sceneObject());
  }
};

}  // namespace Quick
