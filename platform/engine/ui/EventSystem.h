// The event system: event records, handler roles, the executor, raycasters, the input module and event triggers.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/ui/UIBehaviour.h"
#include "platform/engine/ui/UIEvent.h"

namespace HalvaneEngine {
// Routes pointer and key input to UI components. Input modules fill event records, raycasters
// report the objects under a pointer as RaycastResult entries, and ExecuteEvents finds the
// components that implement a handler role and calls them with the record. EventSystem ties these
// parts together and holds the selected object. The same record goes by plain pointer to each
// handler of an object, so what one handler changes in it the next one sees. EventTrigger sits at
// the receiving end: it implements the handler roles and passes each event on to its listeners.
class Camera;
}

namespace HalvaneEngine::EventSystems {

class EventSystem;
class BaseRaycaster;
class BaseInputModule;

// One hit of a pointer raycast.
struct RaycastResult {
  DRUNE_STRUCT("HalvaneEngine.EventSystems", RaycastResult);

  System::Ref<SceneObject> gameObject;
  // Points to a raycaster, not to an input module. The plain pointer does not keep the raycaster
  // alive, so a stored result must not be followed once its raycaster is gone.
  BaseRaycaster* module = nullptr;
  float distance = 0;
  float index = 0;
  int32_t depth = 0;
  int32_t sortingLayer = 0;
  int32_t sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int32_t displayIndex = 0;

  // Needs both parts: a default or cleared result has a null module and so reads as no hit,
  // whatever its numbers say.
  bool isValid() const { return module != nullptr && gameObject; }
  // Assigns a fresh default value, so a field added later is reset too, as long as it has a
  // default.
  void Clear() { *this = RaycastResult{}; }
  bool operator==(const RaycastResult& o) const;
  // Equal results must give equal hash codes, so change this together with operator==.
  int32_t GetHashCode() const;
  std::string ToString() const;
};

// Base of the event records, with a flag that handlers can set to say the event has been dealt
// with. ExecuteEvents::Execute does not read the flag: after one component calls Use(), the other
// handlers on the object still run, and a handler that cares must check used() itself.
class BaseEventData : public System::Object {
  DRUNE_CLASS("HalvaneEngine.EventSystems", BaseEventData, System::Object);

public:
  // Keeps the plain pointer without owning it, so the event system has to outlive the record.
  explicit BaseEventData(EventSystem* eventSystem) : _eventSystem(eventSystem) {}
  bool used() const { return _used; }
  void Use() { _used = true; }
  void Reset() { _used = false; }
  EventSystem* eventSystem() const { return _eventSystem; }
  BaseInputModule* currentInputModule() const;
  SceneObject* selectedObject() const;
  void set_selectedObject(SceneObject* value);

private:
  EventSystem* _eventSystem;
  bool _used = false;
};

// None is 4, not 0. A zeroed value would therefore mean Left, and code that wants no direction
// must say None explicitly, as AxisEventData does for moveDir.
enum class MoveDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };
DRUNE_ENUM("HalvaneEngine.EventSystems", MoveDirection);

class AxisEventData : public BaseEventData {
  DRUNE_CLASS("HalvaneEngine.EventSystems", AxisEventData, BaseEventData);

public:
  explicit AxisEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

// The state of one pointer. The setters written out here store what they are given without checks
// and leave the other fields alone, so whoever fills the record keeps the fields consistent. There
// is no setter for lastPress; it changes through set_pointerPress.
class PointerEventData : public BaseEventData {
  DRUNE_CLASS("HalvaneEngine.EventSystems", PointerEventData, BaseEventData);

public:
  enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };
  // Plain numbers, not bit flags: Pressed is 0 and PressedAndReleased is a value of its own, 2.
  // Compare with equality, not with masks.
  enum class FramePressState : int32_t { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

  explicit PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

  SceneObject* pointerEnter() const { return _pointerEnter.get(); }
  void set_pointerEnter(SceneObject* value) { _pointerEnter = System::Ref<SceneObject>(value); }
  SceneObject* lastPress() const { return _lastPress.get(); }
  SceneObject* rawPointerPress() const { return _rawPointerPress.get(); }
  void set_rawPointerPress(SceneObject* value) { _rawPointerPress = System::Ref<SceneObject>(value); }
  SceneObject* pointerDrag() const { return _pointerDrag.get(); }
  void set_pointerDrag(SceneObject* value) { _pointerDrag = System::Ref<SceneObject>(value); }
  // A reference into the record, so it shows the next raycast as soon as one is stored. Copy the
  // result to keep an older one.
  const RaycastResult& pointerCurrentRaycast() const { return _currentRaycast; }
  void set_pointerCurrentRaycast(const RaycastResult& value) { _currentRaycast = value; }
  const RaycastResult& pointerPressRaycast() const { return _pressRaycast; }
  void set_pointerPressRaycast(const RaycastResult& value) { _pressRaycast = value; }
  bool eligibleForClick() const { return _eligibleForClick; }
  void set_eligibleForClick(bool value) { _eligibleForClick = value; }
  int32_t pointerId() const { return _pointerId; }
  void set_pointerId(int32_t value) { _pointerId = value; }
  const Vector2& position() const { return _position; }
  void set_position(const Vector2& value) { _position = value; }
  const Vector2& delta() const { return _delta; }
  void set_delta(const Vector2& value) { _delta = value; }
  const Vector2& pressPosition() const { return _pressPosition; }
  void set_pressPosition(const Vector2& value) { _pressPosition = value; }
  float clickTime() const { return _clickTime; }
  void set_clickTime(float value) { _clickTime = value; }
  int32_t clickCount() const { return _clickCount; }
  void set_clickCount(int32_t value) { _clickCount = value; }
  const Vector2& scrollDelta() const { return _scrollDelta; }
  void set_scrollDelta(const Vector2& value) { _scrollDelta = value; }
  bool useDragThreshold() const { return _useDragThreshold; }
  void set_useDragThreshold(bool value) { _useDragThreshold = value; }
  bool dragging() const { return _dragging; }
  void set_dragging(bool value) { _dragging = value; }
  InputButton button() const { return _button; }
  void set_button(InputButton value) { _button = value; }
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;
  SceneObject* pointerPress() const { return _pointerPress.get(); }
  // The object that had the press before becomes lastPress.
  void set_pointerPress(SceneObject* value);
  // The squared length is enough for a test against zero and saves a square root. There is no
  // tolerance: a delta of (0, 1) gives 1 and counts as moving, and only a zero delta gives 0.
  bool IsPointerMoving() const { return _delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return _scrollDelta.sqrMagnitude() > 0.0f; }
  std::string ToString() const override;

  // The objects the pointer is over, outermost first.
  std::vector<System::Ref<SceneObject>> hovered;

private:
  System::Ref<SceneObject> _pointerEnter, _lastPress, _rawPointerPress, _pointerDrag, _pointerPress;
  RaycastResult _currentRaycast, _pressRaycast;
  bool _eligibleForClick = false;
  // The same number as StandaloneInputModule::kMouseLeftId, so a record reads as the left mouse
  // button until set_pointerId is called.
  int32_t _pointerId = -1;
  Vector2 _position, _delta, _pressPosition, _scrollDelta;
  float _clickTime = 0;
  int32_t _clickCount = 0;
  bool _useDragThreshold = true;
  bool _dragging = false;
  InputButton _button = InputButton::Left;
};

DRUNE_NESTED_ENUM("HalvaneEngine.EventSystems", PointerEventData, InputButton);
DRUNE_NESTED_ENUM("HalvaneEngine.EventSystems", PointerEventData, FramePressState);

// ---- Handler roles (components implement the ones they answer) ---------------------------------------------------

class IEventSystemHandler {
public:
  virtual ~IEventSystemHandler() = default;
};
// Declares a role as an interface with one pure virtual method. The virtual inheritance gives a
// component with many roles, such as EventTrigger, a single IEventSystemHandler part, so
// converting it to that base stays unambiguous. The macro ends without a semicolon; each use
// supplies it.
#define DRUNE_UI_HANDLER(Name, Method, Data)         \
  class Name : public virtual IEventSystemHandler { \
  public:                                            \
    virtual void Method(Data* eventData) = 0;        \
  }
DRUNE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData);
DRUNE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData);
DRUNE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData);
DRUNE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData);
DRUNE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData);
DRUNE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData);
DRUNE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData);
DRUNE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData);
DRUNE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData);
DRUNE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData);
DRUNE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData);
DRUNE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData);
DRUNE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData);
DRUNE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData);
// Takes AxisEventData, unlike the selection, submit and cancel roles, which take the base record,
// because a move also carries a direction and a vector.
DRUNE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData);
DRUNE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData);
DRUNE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData);
#undef DRUNE_UI_HANDLER

// Sends an event to the enabled components of an object that take the role. Each runs under the engine's
// callback guard; a component that throws is logged and the others still run.
class ExecuteEvents {
public:
  // Works in two passes: first it collects the components that take role H, then it calls them in
  // component order. D is deduced from both the record and the method, so the two types must match
  // exactly. A PointerEventData sent to a method taking BaseEventData has to be cast by the
  // caller.
  template <class H, class D>
  static bool Execute(SceneObject* target, D* eventData, void (H::*method)(D*)) {
    if (!IsAlive(target)) return false;
    // The handlers are collected before any is called, because a handler may add or remove
    // components, which would upset a loop running over the object's own list.
    std::vector<System::Ref<Component>> handlers;
    for (const auto& c : target->components()) {
      if (dynamic_cast<H*>(c.get()) != nullptr && Handles(c.get())) handlers.push_back(c);
    }
    for (const auto& c : handlers) {
      // Asked again because an earlier handler may have disabled this one. If A and B are
      // collected and A disables B, B is skipped.
      if (!Handles(c.get())) continue;
      H* h = dynamic_cast<H*>(c.get());
      CallbackGuard::Run([&] { (h->*method)(eventData); });
    }
    // True means that a handler was found, not that it succeeded: a handler that threw, or was
    // skipped in the second pass, still counts.
    return !handlers.empty();
  }
  // The first object from `root` upwards with a component taking the role.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* root) {
    // A root that is null or no longer alive gives no starting transform, so the loop body never
    // runs and the result is null.
    for (Transform* t = IsAlive(root) ? root->transform() : nullptr; t != nullptr; t = t->parent()) {
      // The nearest object wins. If a label has no click handler but its parent button does, the
      // search from the label returns the button. An object whose only handlers are disabled does
      // not stop the climb.
      if (CanHandle<H>(t->sceneObject())) return t->sceneObject();
    }
    return nullptr;
  }
  // Applies the same test as the first pass of Execute, so the two agree on which objects take a
  // role as long as nothing changes in between.
  template <class H>
  static bool CanHandle(SceneObject* target) {
    if (!IsAlive(target)) return false;
    for (const auto& c : target->components()) {
      if (dynamic_cast<H*>(c.get()) != nullptr && Handles(c.get())) return true;
    }
    return false;
  }
  // Sends to the first handling object from `root` upwards; returns it, or null.
  template <class H, class D>
  static SceneObject* ExecuteHierarchy(SceneObject* root, D* eventData, void (H::*method)(D*)) {
    // Only the first handling object gets the event. Its ancestors are not asked afterwards, even
    // if the handler throws or leaves the record unused.
    SceneObject* handler = GetEventHandler<H>(root);
    if (handler != nullptr) Execute<H>(handler, eventData, method);
    return handler;
  }

private:
  // A behaviour handles events while it is enabled on an active object.
  static bool Handles(const Component* c);
};

// ---- Raycasters ---------------------------------------------------------------------------------------------------

class BaseRaycaster : public UIBehaviour {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.EventSystems", BaseRaycaster, UIBehaviour);

public:
  ~BaseRaycaster() override;
  // The list is passed in to be added to, so an implementation should leave the entries already
  // there in place.
  virtual void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) = 0;
  virtual Camera* eventCamera() const { return nullptr; }
  // The smallest int32_t, so a raycaster that does not override this ranks below one that returns
  // any larger number. The render order default works the same way.
  virtual int32_t sortOrderPriority() const { return INT32_MIN; }
  virtual int32_t renderOrderPriority() const { return INT32_MIN; }
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<BaseRaycaster*>& All();

protected:
  BaseRaycaster() = default;
};

}  // namespace HalvaneEngine::EventSystems

namespace HalvaneEngine::UI {

using EventSystems::BaseRaycaster;
using EventSystems::PointerEventData;
using EventSystems::RaycastResult;

// Hit-tests the graphics of the canvas on its object that take raycasts, front-most first (drawing order, so
// later in the hierarchy is in front), through groups and masks. A graphic that blocks is always hit; blocking
// objects beyond the canvas are not modelled.
class GraphicRaycaster : public BaseRaycaster {
  DRUNE_CLASS("HalvaneEngine.UI", GraphicRaycaster, BaseRaycaster);

public:
  // TwoD and ThreeD are separate bits, and All is both together: 1 + 2 = 3.
  enum class BlockingObjects : int32_t { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

  GraphicRaycaster() = default;
  void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) override;
  Camera* eventCamera() const override;
  int32_t sortOrderPriority() const override;
  int32_t renderOrderPriority() const override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  bool _ignoreReversedGraphics = true;
  BlockingObjects _blockingObjects = BlockingObjects::None;
};

DRUNE_NESTED_ENUM("HalvaneEngine.UI", GraphicRaycaster, BlockingObjects);

}  // namespace HalvaneEngine::UI

namespace HalvaneEngine::EventSystems {

// ---- The event system and its input module ---------------------------------------------------------------------

class BaseInputModule : public UIBehaviour {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.EventSystems", BaseInputModule, UIBehaviour);

public:
  virtual void Process() = 0;
  // This hook and the activation hooks below do nothing by default, so a module overrides just
  // those it needs. Process is the one method it must supply.
  virtual void UpdateModule() {}
  virtual bool IsModuleSupported() const { return true; }
  virtual bool ShouldActivateModule() const { return IsActive(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}

protected:
  BaseInputModule() = default;
  EventSystem* eventSystem() const;
};

// The current event system drives its input module each frame (in Update) and keeps the selected object.
class EventSystem : public UIBehaviour {
  DRUNE_CLASS("HalvaneEngine.EventSystems", EventSystem, UIBehaviour);

public:
  EventSystem() = default;
  ~EventSystem() override;

  static EventSystem* current();
  static void set_current(EventSystem* value);

  bool sendNavigationEvents() const { return _sendNavigationEvents; }
  int32_t pixelDragThreshold() const { return _pixelDragThreshold; }
  void set_pixelDragThreshold(int32_t value) { _pixelDragThreshold = value; }
  BaseInputModule* currentInputModule() const { return _currentInputModule; }
  SceneObject* currentSelectedGameObject() const { return _selected.get(); }
  bool alreadySelecting() const { return _selecting; }
  // Sends OnDeselect to the old object and OnSelect to the new one; ignored while a selection is under way.
  void SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer = nullptr);
  // Every raycaster's hits, sorted: by the raycasters' sort and render order, then depth, then distance.
  void RaycastAll(PointerEventData* eventData, std::vector<RaycastResult>& raycastResults);
  // The default of -1 asks about the left mouse button's pointer; a finger is asked about by its
  // own id.
  bool IsPointerOverGameObject(int32_t pointerId = -1) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The module's own record of the pointers over objects (IsPointerOverGameObject reads it).
  std::function<bool(int32_t)> pointerOverQuery;

private:
  bool _sendNavigationEvents = true;
  int32_t _pixelDragThreshold = 10;
  // Not owned. The module is a component of its own, so this pointer must not be used after the
  // module is destroyed.
  BaseInputModule* _currentInputModule = nullptr;
  System::Ref<SceneObject> _selected;
  // Set while a selection change is under way. A handler of OnSelect or OnDeselect that calls
  // SetSelectedGameObject again is then ignored instead of starting a nested change; it can check
  // alreadySelecting() first.
  bool _selecting = false;
};

// Reads the engine's Input each frame: the mouse (left, right and middle buttons, movement, wheel) or, when
// there are touches, each finger as its own pointer. One record per pointer, reused from frame to frame.
// Presses within 0.3 seconds on the same object count as repeated clicks. Submit and cancel come from the
// Return and Escape keys; moves from the arrow keys.
class StandaloneInputModule : public BaseInputModule {
  DRUNE_CLASS("HalvaneEngine.EventSystems", StandaloneInputModule, BaseInputModule);

public:
  StandaloneInputModule() = default;
  void Process() override;
  bool IsPointerOverGameObject(int32_t pointerId) const;
  PointerEventData* GetPointerData(int32_t id) const;
  // Mouse buttons and fingers share the one map of pointers. Negative ids keep the three buttons
  // clear of finger ids that are zero or more.
  static constexpr int32_t kMouseLeftId = -1, kMouseRightId = -2, kMouseMiddleId = -3;

private:
  PointerEventData* Pointer(int32_t id, bool& created);
  void ProcessMouse();
  void ProcessTouches();
  // Press and release are separate flags rather than one state, so a button that goes down and up
  // within one frame can be passed with both set.
  void ProcessPress(PointerEventData* data, bool pressed, bool released);
  void ProcessMove(PointerEventData* data);
  void ProcessDrag(PointerEventData* data);
  void HandleEnterExit(PointerEventData* data, SceneObject* newEnter);
  void SendKeys();
  RaycastResult RaycastFirst(PointerEventData* data);

  // Holds the records between frames. Since a record is reused, a handler that wants to remember a
  // position or a hit must copy the value rather than keep the pointer.
  std::map<int32_t, System::Ref<PointerEventData>> _pointers;
  Vector2 _lastMouse;
  // Tells a _lastMouse that has not been filled yet from a real mouse position of (0, 0).
  bool _mouseSeen = false;
};

// Calls the listeners set for each event it receives.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  DRUNE_CLASS("HalvaneEngine.EventSystems", EventTrigger, UIBehaviour);

public:
  // The numbers do not follow the order of the base classes: Drag is 5, while BeginDrag is 13.
  // They are written out so that adding or moving a name does not shift the others; keep them
  // stable for anything that stores the number.
  enum class EventTriggerType : int32_t {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
  };
  using Listener = std::function<void(BaseEventData*)>;

  EventTrigger() = default;
  // The first listener for a type creates its entry. Listeners run in the order they were added,
  // and one added twice is called twice.
  void AddListener(EventTriggerType type, Listener listener) { _entries[type].push_back(std::move(listener)); }

  // An enabled trigger on an active object takes every role it implements, with or without
  // listeners. ExecuteEvents::GetEventHandler therefore stops at its object, and a parent does not
  // receive, say, a scroll that the trigger has no listener for.
  void OnPointerEnter(PointerEventData* d) override { Fire(EventTriggerType::PointerEnter, d); }
  void OnPointerExit(PointerEventData* d) override { Fire(EventTriggerType::PointerExit, d); }
  void OnPointerDown(PointerEventData* d) override { Fire(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData* d) override { Fire(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData* d) override { Fire(EventTriggerType::PointerClick, d); }
  void OnInitializePotentialDrag(PointerEventData* d) override { Fire(EventTriggerType::InitializePotentialDrag, d); }
  void OnBeginDrag(PointerEventData* d) override { Fire(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData* d) override { Fire(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData* d) override { Fire(EventTriggerType::EndDrag, d); }
  void OnDrop(PointerEventData* d) override { Fire(EventTriggerType::Drop, d); }
  void OnScroll(PointerEventData* d) override { Fire(EventTriggerType::Scroll, d); }
  void OnUpdateSelected(BaseEventData* d) override { Fire(EventTriggerType::UpdateSelected, d); }
  void OnSelect(BaseEventData* d) override { Fire(EventTriggerType::Select, d); }
  void OnDeselect(BaseEventData* d) override { Fire(EventTriggerType::Deselect, d); }
  // The record reaches listeners as a BaseEventData pointer, so a listener that needs moveDir has
  // to cast it back to AxisEventData, just as one for pointer events casts to PointerEventData.
  void OnMove(AxisEventData* d) override { Fire(EventTriggerType::Move, d); }
  void OnSubmit(BaseEventData* d) override { Fire(EventTriggerType::Submit, d); }
  void OnCancel(BaseEventData* d) override { Fire(EventTriggerType::Cancel, d); }

private:
  void Fire(EventTriggerType type, BaseEventData* data) {
    // Looks the type up with find rather than the index operator, which would add an empty entry
    // for each event nobody listens to.
    auto it = _entries.find(type);
    if (it == _entries.end()) return;
    // Runs over a copy because a listener may call AddListener, which can move the stored vector.
    // A listener added during the event is first called for the next one.
    auto copy = it->second;
    // Each listener has its own guard, so one that throws does not keep the later ones from
    // running.
    for (auto& l : copy) CallbackGuard::Run([&] { l(data); });
  }
  std::map<EventTriggerType, std::vector<Listener>> _entries;
};

DRUNE_NESTED_ENUM("HalvaneEngine.EventSystems", EventTrigger, EventTriggerType);

}  // namespace HalvaneEngine::EventSystems
