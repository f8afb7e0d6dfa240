// The pointer-event trigger, its script facade and the plain listener.
#include "resources/UIEventTrigger.h"

#include "platform/engine/ComponentRegistry.h"

#include <utility>

#include "marshal/Marshal.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {
// Turns pointer, drag and selection events on a UI object into calls to one handler slot per event
// kind, and fills those slots from script functions or host callbacks. Binding goes through
// UIEventTrigger::Get, which finds or adds the trigger on the target's scene object. When an event
// arrives, the trigger checks the attached selectable and then calls the slot; drags and scrolls
// reach the enclosing scroll rect before that check. OnPointerDown starts a new press by clearing
// the flags through which a long press holds back the click and a drag holds back the long press.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<UIEventTrigger>(),
                                          HalvaneEngine::ComponentRegistry::Register<UIEventListener>(), true);
}  // namespace

using HalvaneEngine::EngineObject;
using HalvaneEngine::SceneObject;

namespace {
// A function-local static is built on first use, so the services can be set or read whatever order
// the translation units initialise in.
UIEventTriggerServices& Services() {
  static UIEventTriggerServices services;
  return services;
}
// The constructor, Invoke and CancelInvoke must all use this same name, or the long-press step
// would not be found or not be cancelled.
constexpr const char* kLongClickStep = "longClickTrigger";
}  // namespace

System::Ref<JsFunction> UIEventTrigger::onClickSoundEffectHandler;
System::Ref<JsFunction> UIEventTrigger::onDownSoundEffectHandler;

// Registers the long-press step under its name, so that OnPointerDown can start it by name and a
// release or exit can cancel it.
UIEventTrigger::UIEventTrigger() { RegisterMethod(kLongClickStep, [this] { LongClickTrigger(); }); }

// Replaces both services at once. Either function may be left empty: Schedule then falls back to a
// coroutine, and clicks fall back to the shared click sound.
void UIEventTrigger::SetServices(UIEventTriggerServices services) { Services() = std::move(services); }

// Drops the shared state of all triggers, including the references to the two script functions.
// Handlers bound on individual triggers stay as they are.
void UIEventTrigger::ResetStatics() {
  Services() = UIEventTriggerServices{};
  onClickSoundEffectHandler = nullptr;
  onDownSoundEffectHandler = nullptr;
}

UIEventTrigger* UIEventTrigger::Get(EngineObject* obj) {
  // IsAlive covers both null and destroyed objects, so the casts below only see a live one.
  if (!HalvaneEngine::IsAlive(obj)) throw System::ArgumentNullException("Value cannot be null.", "obj");
  // A scene object is used directly; a component or transform leads to the scene object it sits
  // on. If neither route yields one, the call throws.
  SceneObject* go = dynamic_cast<SceneObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<HalvaneEngine::FrameBehaviour*>(obj)) {
      go = c->sceneObject();
    } else if (auto* t = dynamic_cast<HalvaneEngine::Transform*>(obj)) {
      go = t->sceneObject();
    }
  }
  if (go == nullptr) throw System::NotSupportedException("The object not support for event trigger.");
  System::Ref<UIEventTrigger> trigger = go->GetComponent<UIEventTrigger>();
  // Reusing the existing trigger keeps the handlers already bound, so several Bind calls on one
  // object fill slots of the same component.
  if (!trigger) trigger = go->AddComponent<UIEventTrigger>();
  // Only a call made with the selectable itself attaches it. A call with the scene object or
  // transform leaves the earlier selectable in place, so such a trigger is not gated until
  // SetSelectable or a later call supplies one.
  if (auto* s = dynamic_cast<HalvaneEngine::UI::Selectable*>(obj)) trigger->_selectable = System::Ref(s);
  return trigger.get();
}

void UIEventTrigger::SetSelectable(HalvaneEngine::UI::Selectable* selectable) {
  _selectable = System::Ref<HalvaneEngine::UI::Selectable>(selectable);
}

bool UIEventTrigger::InteractionDisabled() const {
  // Without a selectable, or once it has been destroyed, events pass. Only a live selectable that
  // is not interactable blocks them.
  return _selectable && HalvaneEngine::IsAlive(_selectable.get()) && !_selectable->interactable();
}

void UIEventTrigger::Schedule(std::function<void()> step, float seconds) {
  // With the timer set, the step does not depend on this component staying alive, so callers must
  // check that themselves, as OnPointerClick's steps do.
  if (Services().setTimeout) {
    Services().setTimeout(std::move(step), seconds);
    return;
  }
  // Without the frame loop's timers (a trigger outside a game) the step waits on this component.
  auto waited = std::make_shared<bool>(false);
  // The routine is called twice: the first call yields the wait, the second runs the step and ends
  // with nullopt. The flag sits behind a shared pointer because the lambda is not mutable and
  // copies of it must see the same state.
  StartCoroutine(HalvaneEngine::LambdaRoutine::Step([step = std::move(step), waited, seconds]() -> std::optional<System::Any> {
    if (!*waited) {
      *waited = true;
      return System::Any(System::Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForSecondsRealtime>(seconds)));
    }
    step();
    return std::nullopt;
  }));
}

void UIEventTrigger::OnPointerDown(PointerEventData*) {
  if (InteractionDisabled()) return;
  // Both flags belong to one press. They are cleared before any handler runs, so a long press or
  // drag from the previous press cannot suppress this one.
  _alreadyUseLongClick = false;
  _alreadyDrag = false;
  if (_isPlayClickSound && onDownSoundEffectHandler) onDownSoundEffectHandler->Call();
  if (onDown) onDown(sceneObject());
  // The timer starts only if a long-press handler is bound by now, after onDown has run. One bound
  // later in the same press takes effect from the next press.
  if (onLongClick) Invoke(kLongClickStep, LongClickTime);
}

// Runs LongClickTime after the press unless a release or exit cancelled it. The selectable and
// handler are checked again because both may have changed during the wait.
void UIEventTrigger::LongClickTrigger() {
  if (InteractionDisabled()) return;
  if (onLongClick && !_alreadyDrag) {
    onLongClick(sceneObject());
    // Makes OnPointerClick ignore the click that follows the release of this press, so a long
    // press does not also count as a click.
    _alreadyUseLongClick = true;
  }
}

void UIEventTrigger::OnPointerUp(PointerEventData*) {
  if (InteractionDisabled()) return;
  if (onUp) onUp(sceneObject());
  // Called on each release that passes the gate, after a short tap as well as after a long press.
  // A handler that cares must track for itself whether onLongClick came first.
  if (onLongCancel) onLongCancel(sceneObject());
  CancelInvoke(kLongClickStep);
}

void UIEventTrigger::OnPointerExit(PointerEventData*) {
  if (InteractionDisabled()) return;
  if (onExit) onExit(sceneObject());
  // Sliding off the object before the half second is over gives up the long press; coming back
  // does not restart it without a new press.
  CancelInvoke(kLongClickStep);
}

void UIEventTrigger::OnPointerEnter(PointerEventData*) {
  if (InteractionDisabled()) return;
  if (onEnter) onEnter(sceneObject());
}

void UIEventTrigger::OnPointerClick(PointerEventData* eventData) {
  // A release that ends a drag or follows a fired long press is not a click and makes no sound
  // either. Null event data is accepted and treated as a plain click.
  if (InteractionDisabled() || (eventData != nullptr && eventData->dragging()) || _alreadyUseLongClick) return;
  // The steps run later on the timer; they hold the trigger so that a destroyed one is noticed, not freed.
  System::Ref<UIEventTrigger> self(this);
  if (onClick) {
    _isDoubleClick = false;
    // The sound lookup uses the object that took the press, which may differ from the one holding
    // this trigger; without one it uses the trigger's own object.
    SceneObject* pressed = eventData != nullptr && eventData->pointerPress() != nullptr ? eventData->pointerPress()
                                                                                       : sceneObject();
    bool bound = Services().playBoundSound && Services().playBoundSound(pressed, PointClickEventType);
    // The shared click sound is only the fallback when no bound sound was played. PlaySound(false)
    // mutes this fallback but not the bound sound.
    if (!bound && _isPlayClickSound && onClickSoundEffectHandler) onClickSoundEffectHandler->Call();
    if (onDoubleClick) {
      // With a double-click handler bound, the single click must wait to see whether a second
      // click follows. For clicks at 0 and 0.15 s, single steps are due at 0.2 and 0.35 s; the
      // second click sets _isDoubleClick at 0.15 s, so both steps do nothing and only
      // onDoubleClick runs.
      Schedule([self] {
        if (HalvaneEngine::IsAlive(self.get())) self->SingleClick();
      }, DoubleClickInterval);
    } else {
      // No double-click handler means nothing to wait for, so each click reports at once.
      SingleClick();
    }
  }
  if (eventData != nullptr && eventData->clickCount() == 2) {
    // Must come after the block above, which resets the flag for the same click. Set here, it
    // silences the single steps still pending and lets DoubleClick through.
    _isDoubleClick = true;
    Schedule([self] {
      if (HalvaneEngine::IsAlive(self.get())) self->DoubleClick();
    }, 0);
  }
}

void UIEventTrigger::SingleClick() {
  // Checked again because the step may run 0.2 s after the click, when the selectable may have
  // been disabled or a new press begun.
  if (InteractionDisabled() || _alreadyUseLongClick) return;
  if (!_isDoubleClick && onClick) onClick(sceneObject());
}

void UIEventTrigger::DoubleClick() {
  if (InteractionDisabled() || _alreadyUseLongClick) return;
  if (_isDoubleClick && onDoubleClick) onDoubleClick(sceneObject());
}

void UIEventTrigger::OnBeginDrag(PointerEventData* eventData) {
  // Looked up anew at each drag start, since the object may have been moved under another parent.
  // OnDrag and OnEndDrag reuse the result.
  scrollRect = sceneObject()->GetComponentInParent<HalvaneEngine::UI::ScrollRect>();
  // Forwarded before the gate, so a list can still be dragged by a disabled button inside it.
  if (scrollRect) scrollRect->OnBeginDrag(eventData);
  if (InteractionDisabled()) return;
  // Stops a long press still waiting on its timer from firing during the drag.
  _alreadyDrag = true;
  if (onBeginDrag) onBeginDrag(sceneObject(), eventData);
}

void UIEventTrigger::OnDrag(PointerEventData* eventData) {
  // The scroll rect was stored at drag start and may have been destroyed since, hence the check
  // before each use.
  if (HalvaneEngine::IsAlive(scrollRect.get())) scrollRect->OnDrag(eventData);
  if (InteractionDisabled()) return;
  if (onDrag) onDrag(sceneObject(), eventData);
}

void UIEventTrigger::OnEndDrag(PointerEventData* eventData) {
  if (HalvaneEngine::IsAlive(scrollRect.get())) scrollRect->OnEndDrag(eventData);
  if (InteractionDisabled()) return;
  if (onEndDrag) onEndDrag(sceneObject(), eventData);
}

void UIEventTrigger::OnScroll(PointerEventData* eventData) {
  // A scroll can arrive without a drag before it, so the scroll rect is looked up here rather than
  // taken from the last drag.
  scrollRect = sceneObject()->GetComponentInParent<HalvaneEngine::UI::ScrollRect>();
  if (scrollRect) scrollRect->OnScroll(eventData);
  if (InteractionDisabled()) return;
  if (onScroll) onScroll(sceneObject(), eventData);
}

void UIEventTrigger::OnDrop(PointerEventData*) {
  if (InteractionDisabled()) return;
  if (onDrop) onDrop(sceneObject());
}

void UIEventTrigger::OnSelect(BaseEventData*) {
  if (InteractionDisabled()) return;
  if (onSelect) onSelect(sceneObject());
}

void UIEventTrigger::OnDeselect(BaseEventData*) {
  if (InteractionDisabled()) return;
  if (onDeselect) onDeselect(sceneObject());
}

void UIEventTrigger::OnUpdateSelected(BaseEventData*) {
  if (InteractionDisabled()) return;
  if (onUpdateSelect) onUpdateSelect(sceneObject());
}

// ---- UIEventUtils -------------------------------------------------------------------------------------------------

void UIEventUtils::SetClickSoundHandler(const System::Ref<JsFunction>& handler) {
  UIEventTrigger::onClickSoundEffectHandler = handler;
}

void UIEventUtils::SetDownSoundHandler(const System::Ref<JsFunction>& handler) {
  UIEventTrigger::onDownSoundEffectHandler = handler;
}

// The member pointer selects which slot to fill, so one body serves the handlers that take only
// the scene object. Binding again replaces the earlier handler, and a null function clears the
// slot.
void UIEventUtils::BindVoid(EngineObject* target, const System::Ref<JsFunction>& fn,
                            UIEventTrigger::VoidDelegate UIEventTrigger::*slot) {
  UIEventTrigger* trigger = UIEventTrigger::Get(target);
  if (!fn) {
    trigger->*slot = nullptr;
    return;
  }
  // The lambda holds a reference to the script function for as long as it stays in the slot.
  trigger->*slot = [fn](SceneObject* go) { fn->Call(System::Ref<SceneObject>(go)); };
}

void UIEventUtils::BindTwo(EngineObject* target, const System::Ref<JsFunction>& fn,
                           UIEventTrigger::TwoParamDelegate UIEventTrigger::*slot) {
  UIEventTrigger* trigger = UIEventTrigger::Get(target);
  if (!fn) {
    trigger->*slot = nullptr;
    return;
  }
  // Same as in BindVoid, but the script function also receives the event data as its second
  // argument.
  trigger->*slot = [fn](SceneObject* go, HalvaneEngine::EventSystems::PointerEventData* data) {
    fn->Call(System::Ref<SceneObject>(go), System::Ref<HalvaneEngine::EventSystems::PointerEventData>(data));
  };
}

void UIEventUtils::BindJsClickHandler(EngineObject* target, const System::Ref<JsFunction>& fn) {
  // A null or destroyed target is silently ignored here, while the other script binders let
  // UIEventTrigger::Get throw for it.
  if (!HalvaneEngine::IsAlive(target)) return;
  BindVoid(target, fn, &UIEventTrigger::onClick);
}
void UIEventUtils::BindJsDoubleClickHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onDoubleClick);
}
void UIEventUtils::BindJsLongClickHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onLongClick);
}
void UIEventUtils::BindJsLongCancelHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onLongCancel);
}
void UIEventUtils::BindJsOnDownHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onDown);
}
void UIEventUtils::BindJsOnUpHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onUp);
}
void UIEventUtils::BindJsOnEnterHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onEnter);
}
void UIEventUtils::BindJsOnExitHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindVoid(t, fn, &UIEventTrigger::onExit);
}
void UIEventUtils::BindJsOnBeginDragHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindTwo(t, fn, &UIEventTrigger::onBeginDrag);
}
void UIEventUtils::BindJsOnEndDragHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindTwo(t, fn, &UIEventTrigger::onEndDrag);
}
void UIEventUtils::BindJsOnDragHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindTwo(t, fn, &UIEventTrigger::onDrag);
}
void UIEventUtils::BindJsOnScrollHandler(EngineObject* t, const System::Ref<JsFunction>& fn) {
  BindTwo(t, fn, &UIEventTrigger::onScroll);
}

void UIEventUtils::BindClickDelegate(EngineObject* target, UIEventTrigger::VoidDelegate callback) {
  // An empty callback clears the slot, as the trigger tests each slot before calling it.
  UIEventTrigger::Get(target)->onClick = std::move(callback);
}

void UIEventUtils::BindClickDelegate(EngineObject* target, std::function<void()> callback) {
  // An empty callback must become nullptr here: wrapped in the lambda it would look bound and
  // throw when called on a click.
  UIEventTrigger::Get(target)->onClick = callback ? UIEventTrigger::VoidDelegate([callback](SceneObject*) { callback(); })
                                                  : nullptr;
}

void UIEventUtils::BindClickDelegate(EngineObject* target,
                                     std::function<void(SceneObject*, const System::Any&)> callback,
                                     const System::Any& value) {
  // The value is captured when binding, and each click passes that same capture to the callback.
  UIEventTrigger::Get(target)->onClick = BindDelegate(std::move(callback), value);
}

// Get adds a trigger if the object has none, so unbinding can also create the component.
void UIEventUtils::UnbindClickDelegate(EngineObject* target) { UIEventTrigger::Get(target)->onClick = nullptr; }

UIEventTrigger::VoidDelegate UIEventUtils::BindDelegate(std::function<void(SceneObject*, const System::Any&)> callback,
                                                        const System::Any& value) {
  // Returning an empty delegate keeps the slot's null test meaningful, as a lambda around an empty
  // callback would pass it.
  if (!callback) return nullptr;
  return [callback = std::move(callback), value](SceneObject* go) { callback(go, value); };
}

// Finds or adds the listener on the object. It takes only scene objects, and null throws
// NullReferenceException rather than the trigger's ArgumentNullException.
UIEventListener* UIEventListener::Get(SceneObject* go) {
  if (go == nullptr) throw System::NullReferenceException();
  System::Ref<UIEventListener> l = go->GetComponent<UIEventListener>();
  if (!l) l = go->AddComponent<UIEventListener>();
  return l.get();
}

}  // namespace Quick
