// The event system: records, raycasting, the input module's pointer and key processing.
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <sstream>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"

namespace HalvaneEngine::EventSystems {

namespace {

// Returned by reference so that callers can assign through it. The pointer owns nothing, which is
// why OnDisable and the destructor must replace it when the current system goes away.
EventSystem*& Current() {
  static EventSystem* current = nullptr;
  return current;
}

// Holds the enabled systems in the order of enabling. The last one takes over when the current
// system is disabled or destroyed.
std::vector<EventSystem*>& Systems() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<EventSystem*>();
  return *list;
}

std::vector<BaseRaycaster*>& Raycasters() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<BaseRaycaster*>();
  return *list;
}

constexpr float kDoubleClickTime = 0.3f;

}  // namespace

// ---- Records --------------------------------------------------------------------------------------------------

bool RaycastResult::operator==(const RaycastResult& o) const {
  return gameObject.get() == o.gameObject.get() && module == o.module && System::FloatEquals(distance, o.distance) &&
         System::FloatEquals(index, o.index) && depth == o.depth && sortingLayer == o.sortingLayer &&
         sortingOrder == o.sortingOrder && worldPosition == o.worldPosition && worldNormal == o.worldNormal &&
         screenPosition == o.screenPosition && displayIndex == o.displayIndex;
}

int32_t RaycastResult::GetHashCode() const {
  // Hashes only some of the fields that equality compares. Results that differ just in distance or
  // index share a hash, and operator== tells them apart.
  return System::HashCombine(static_cast<int32_t>(reinterpret_cast<uintptr_t>(gameObject.get())), depth,
                             sortingOrder, screenPosition.GetHashCode());
}

std::string RaycastResult::ToString() const {
  // Must come first, as gameObject and module are dereferenced below.
  if (!isValid()) return "";
  std::ostringstream s;
  s << "Name: " << gameObject->name() << "\nmodule: " << module->name() << "\ndistance: " << distance
    << "\nindex: " << index << "\ndepth: " << depth << "\nworldNormal: " << worldNormal.ToString()
    << "\nworldPosition: " << worldPosition.ToString() << "\nscreenPosition: " << screenPosition.ToString()
    << "\nmodule.sortOrderPriority: " << module->sortOrderPriority()
    << "\nmodule.renderOrderPriority: " << module->renderOrderPriority() << "\nsortingLayer: " << sortingLayer
    << "\nsortingOrder: " << sortingOrder;
  return s.str();
}

BaseInputModule* BaseEventData::currentInputModule() const {
  return _eventSystem != nullptr ? _eventSystem->currentInputModule() : nullptr;
}

SceneObject* BaseEventData::selectedObject() const {
  return _eventSystem != nullptr ? _eventSystem->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(SceneObject* value) {
  // Passes itself along, so the select and deselect handlers receive this event and not a fresh
  // one.
  if (_eventSystem != nullptr) _eventSystem->SetSelectedGameObject(value, this);
}

Camera* PointerEventData::enterEventCamera() const {
  // Null has two meanings here: no raycaster was hit, or the one hit has no camera, as with a
  // screen space overlay canvas.
  return _currentRaycast.module != nullptr ? _currentRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  // Reads the raycast stored at the press, so the camera stays the same while the pointer moves
  // over other canvases.
  return _pressRaycast.module != nullptr ? _pressRaycast.module->eventCamera() : nullptr;
}

void PointerEventData::set_pointerPress(SceneObject* value) {
  // Release sets null here, which moves the pressed object into _lastPress. That is how the next
  // press can tell a repeated click on the same object. Setting the same value again must not
  // overwrite it.
  if (_pointerPress.get() == value) return;
  _lastPress = _pointerPress;
  _pointerPress = System::Ref<SceneObject>(value);
}

std::string PointerEventData::ToString() const {
  auto name = [](const SceneObject* o) { return o != nullptr ? o->name() : std::string("Null"); };
  std::ostringstream s;
  s << "<b>Position</b>: " << _position.ToString() << "\n<b>delta</b>: " << _delta.ToString()
    << "\n<b>eligibleForClick</b>: " << (_eligibleForClick ? "True" : "False")
    << "\n<b>pointerEnter</b>: " << name(_pointerEnter.get()) << "\n<b>pointerPress</b>: " << name(_pointerPress.get())
    << "\n<b>lastPointerPress</b>: " << name(_lastPress.get()) << "\n<b>pointerDrag</b>: " << name(_pointerDrag.get())
    << "\n<b>Use Drag Threshold</b>: " << (_useDragThreshold ? "True" : "False")
    << "\n<b>Current Raycast:</b>\n" << _currentRaycast.ToString() << "\n<b>Press Raycast:</b>\n"
    << _pressRaycast.ToString() << "\n";
  return s.str();
}

// A component that is not a Behaviour has no enabled state, so it handles events until it is
// destroyed.
bool ExecuteEvents::Handles(const Component* c) {
  if (c->IsDestroyed()) return false;
  auto* b = dynamic_cast<const Behaviour*>(c);
  return b == nullptr || b->isActiveAndEnabled();
}

// ---- Raycasters -----------------------------------------------------------------------------------------------

BaseRaycaster::~BaseRaycaster() { std::erase(Raycasters(), this); }
void BaseRaycaster::OnEnable() {
  // An entry listed twice would be raycast twice and append its hits twice.
  if (std::find(Raycasters().begin(), Raycasters().end(), this) == Raycasters().end()) Raycasters().push_back(this);
}
void BaseRaycaster::OnDisable() { std::erase(Raycasters(), this); }
const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Raycasters(); }

}  // namespace HalvaneEngine::EventSystems

namespace HalvaneEngine::UI {

namespace {

// Walks parent before children and siblings in order, so a graphic's place in the list is its
// drawing order. An inactive object cuts off its whole subtree.
void CollectTargets(const Transform* t, std::vector<Graphic*>& out) {
  if (t->sceneObject() == nullptr || !t->sceneObject()->activeInHierarchy()) return;
  for (const auto& c : t->sceneObject()->components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->IsActive()) out.push_back(g);
  }
  for (int32_t i = 0; i < t->childCount(); ++i) CollectTargets(t->GetChild(i), out);
}

}  // namespace

void GraphicRaycaster::Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) {
  if (eventData == nullptr || sceneObject() == nullptr) return;
  System::Ref<Component> cc = GetComponent(System::TypeOf<Canvas>());
  auto* canvas = static_cast<Canvas*>(cc.get());
  if (canvas == nullptr || !canvas->isActiveAndEnabled()) return;
  std::vector<Graphic*> graphics;
  CollectTargets(canvas->transform(), graphics);
  Vector2 pos = eventData->position();
  Camera* cam = eventCamera();
  // Later in drawing order lies in front.
  int32_t depth = 0;
  std::vector<std::pair<int32_t, Graphic*>> hits;
  for (Graphic* g : graphics) {
    // Counts skipped graphics too, so depth is the place in the whole tree. If the second of three
    // graphics belongs to a nested canvas, the third still gets depth 2.
    int32_t d = depth++;
    // A graphic under a nested canvas belongs to that canvas's raycaster.
    if (Canvas::Find(g->transform()) != canvas) continue;
    if (!g->raycastTarget() || g->rectTransform() == nullptr) continue;
    if (!g->Raycast(pos, cam)) continue;
    hits.emplace_back(d, g);
  }
  // Puts the front graphic first: hits at depths 0, 2 and 5 come out as 5, 2, 0.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [d, g] : hits) {
    RaycastResult r;
    r.gameObject = System::Ref<SceneObject>(g->sceneObject());
    r.module = this;
    r.distance = 0;
    // Continues from what earlier raycasters appended: with four results in the list, the first
    // hit here gets index 4. RaycastAll uses it as the last tie-break.
    r.index = static_cast<float>(resultAppendList.size());
    r.depth = d;
    r.sortingLayer = canvas->sortingLayerID();
    r.sortingOrder = canvas->sortingOrder();
    r.screenPosition = pos;
    r.worldPosition = Vector3(pos.x, pos.y, 0);
    r.worldNormal = Vector3(0, 0, -1);
    resultAppendList.push_back(std::move(r));
  }
}

Camera* GraphicRaycaster::eventCamera() const {
  System::Ref<Component> cc = GetComponent(System::TypeOf<Canvas>());
  auto* canvas = static_cast<Canvas*>(cc.get());
  // An overlay canvas is drawn without a camera, and Raycast hands this null on to the graphics.
  if (canvas == nullptr || canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->worldCamera();
}

int32_t GraphicRaycaster::sortOrderPriority() const {
  System::Ref<Component> cc = GetComponent(System::TypeOf<Canvas>());
  auto* canvas = static_cast<Canvas*>(cc.get());
  // Only an overlay canvas ranks by its own sorting order here. In the other render modes the base
  // class's priority applies, and the canvas order counts later through the result's sortingOrder.
  if (canvas != nullptr && canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return canvas->sortingOrder();
  return BaseRaycaster::sortOrderPriority();
}

int32_t GraphicRaycaster::renderOrderPriority() const {
  System::Ref<Component> cc = GetComponent(System::TypeOf<Canvas>());
  auto* canvas = static_cast<Canvas*>(cc.get());
  // Takes the order of the root canvas, so a nested overlay canvas ranks together with its root.
  if (canvas != nullptr && canvas->renderMode() == RenderMode::ScreenSpaceOverlay)
    return canvas->rootCanvas()->renderOrder();
  return BaseRaycaster::renderOrderPriority();
}

void GraphicRaycaster::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  BaseRaycaster::CopyFieldsTo(clone, map);
  // The cast is unchecked: the clone must be a GraphicRaycaster.
  auto& r = static_cast<GraphicRaycaster&>(clone);
  r._ignoreReversedGraphics = _ignoreReversedGraphics;
  r._blockingObjects = _blockingObjects;
}

}  // namespace HalvaneEngine::UI

namespace HalvaneEngine::EventSystems {

// ---- EventSystem ----------------------------------------------------------------------------------------------

EventSystem* BaseInputModule::eventSystem() const {
  // The event system is looked for on the module's own object, so a module placed on another
  // object gets null and its callers must cope with that.
  if (sceneObject() == nullptr) return nullptr;
  System::Ref<Component> c = GetComponent(System::TypeOf<EventSystem>());
  return static_cast<EventSystem*>(c.get());
}

EventSystem::~EventSystem() {
  // Leaves the list before a successor is picked, so back() can't return the system being
  // destroyed.
  std::erase(Systems(), this);
  if (Current() == this) Current() = Systems().empty() ? nullptr : Systems().back();
}

EventSystem* EventSystem::current() { return Current(); }
void EventSystem::set_current(EventSystem* value) { Current() = value; }

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer) {
  // A handler that changes the selection from within OnDeselect or OnSelect is ignored; its
  // request is not kept for later.
  if (_selecting) return;
  if (selected == _selected.get()) return;
  _selecting = true;
  // Keeps the system alive should a handler drop the last other reference to it.
  System::Ref<EventSystem> keep(this);
  BaseEventData fallback(this);
  BaseEventData* data = pointer != nullptr ? pointer : &fallback;
  System::Ref<SceneObject> old = _selected;
  // The old object is told while _selected still holds it, and the new one only after it has been
  // stored, so each handler runs with its own object selected.
  ExecuteEvents::Execute<IDeselectHandler>(old.get(), data, &IDeselectHandler::OnDeselect);
  _selected = System::Ref<SceneObject>(selected);
  ExecuteEvents::Execute<ISelectHandler>(selected, data, &ISelectHandler::OnSelect);
  _selecting = false;
}

void EventSystem::RaycastAll(PointerEventData* eventData, std::vector<RaycastResult>& raycastResults) {
  raycastResults.clear();
  // Iterates over a copy, because a raycaster enabled or disabled during the loop changes the
  // shared list.
  for (BaseRaycaster* r : std::vector<BaseRaycaster*>(BaseRaycaster::All())) {
    if (r->IsActive()) r->Raycast(eventData, raycastResults);
  }
  // Sorts the front result first. Raycaster priorities are compared only between different modules
  // and outrank the rest: a hit with priority 5 beats one with 0 whatever their depths. Larger
  // values win, except for distance and index, where the smaller one does.
  std::stable_sort(raycastResults.begin(), raycastResults.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
      if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
        return a.module->sortOrderPriority() > b.module->sortOrderPriority();
      if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
        return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
  // The query is installed by the input module's first Process, so the answer is false before
  // that.
  return pointerOverQuery ? pointerOverQuery(pointerId) : false;
}

void EventSystem::OnEnable() {
  // Enabling again moves the system to the end of the list without doubling it. A system that is
  // already current keeps its place.
  std::erase(Systems(), this);
  Systems().push_back(this);
  if (Current() == nullptr) Current() = this;
}

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  if (Current() == this) Current() = Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::Update() {
  if (Current() != this || sceneObject() == nullptr) return;
  BaseInputModule* module = nullptr;
  // The first active and supported module in component order wins, so the order of components on
  // the object is the priority.
  for (const auto& c : sceneObject()->components()) {
    auto* m = dynamic_cast<BaseInputModule*>(c.get());
    if (m != nullptr && m->IsActive() && m->IsModuleSupported()) {
      module = m;
      break;
    }
  }
  // The old module is deactivated before the new one is activated. This also runs when no module
  // is left, hence the null check for processing comes after it.
  if (module != _currentInputModule) {
    if (_currentInputModule != nullptr) _currentInputModule->DeactivateModule();
    _currentInputModule = module;
    if (module != nullptr) module->ActivateModule();
  }
  if (module == nullptr) return;
  // UpdateModule runs on every update of the chosen module, even when ShouldActivateModule then
  // holds back Process.
  module->UpdateModule();
  if (module->ShouldActivateModule()) module->Process();
}

// ---- StandaloneInputModule ------------------------------------------------------------------------------------

PointerEventData* StandaloneInputModule::Pointer(int32_t id, bool& created) {
  // Mouse records stay in the map between frames, which carries press, click and hover state
  // along. Touch records are removed on release. The created flag lets the caller avoid a delta
  // against a position that was never set.
  auto it = _pointers.find(id);
  created = it == _pointers.end();
  if (created) {
    auto data = System::MakeRef<PointerEventData>(eventSystem());
    data->set_pointerId(id);
    it = _pointers.emplace(id, data).first;
  }
  return it->second.get();
}

PointerEventData* StandaloneInputModule::GetPointerData(int32_t id) const {
  auto it = _pointers.find(id);
  return it == _pointers.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int32_t pointerId) const {
  // A negative id that is no mouse button is read as the left button. An id without a record
  // counts as not being over anything.
  if (pointerId < 0 && pointerId != kMouseLeftId && pointerId != kMouseRightId && pointerId != kMouseMiddleId)
    pointerId = kMouseLeftId;
  const PointerEventData* d = GetPointerData(pointerId);
  return d != nullptr && d->pointerEnter() != nullptr;
}

// The list is already sorted front first, so the first entry with an object is the hit. A miss
// gives a default result whose gameObject is null, which the callers treat as empty space.
RaycastResult StandaloneInputModule::RaycastFirst(PointerEventData* data) {
  std::vector<RaycastResult> results;
  if (EventSystem* es = eventSystem()) es->RaycastAll(data, results);
  for (auto& r : results) {
    if (r.gameObject) return r;
  }
  return RaycastResult{};
}

void StandaloneInputModule::Process() {
  // Installed only when no query is set. The captured reference keeps this valid for as long as
  // the query is stored.
  if (EventSystem* es = eventSystem(); es != nullptr && !es->pointerOverQuery)
    es->pointerOverQuery = [this, keep = System::Ref<StandaloneInputModule>(this)](int32_t id) {
      return IsPointerOverGameObject(id);
    };
  // Keys go before pointers, so a selection changed by a press takes effect for keys in the next
  // frame. While there are touches, the mouse is not processed.
  SendKeys();
  if (Input::touchCount() > 0)
    ProcessTouches();
  else if (Input::mousePresent())
    ProcessMouse();
}

void StandaloneInputModule::SendKeys() {
  EventSystem* es = eventSystem();
  if (es == nullptr) return;
  SceneObject* selected = es->currentSelectedGameObject();
  BaseEventData data(es);
  if (selected != nullptr)
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, &data, &IUpdateSelectedHandler::OnUpdateSelected);
  // A handler that uses the update event, such as one taking typed text, thereby blocks submit,
  // cancel and move for this frame.
  if (data.used() || !es->sendNavigationEvents()) return;
  // Read again, since the handler above may have changed or cleared the selection.
  selected = es->currentSelectedGameObject();
  if (selected == nullptr) return;
  if (Input::GetKeyDown(KeyCode::Return)) {
    // Each action gets its own event, so one marked as used doesn't affect the next.
    BaseEventData submit(es);
    ExecuteEvents::Execute<ISubmitHandler>(selected, &submit, &ISubmitHandler::OnSubmit);
  }
  if (Input::GetKeyDown(KeyCode::Escape)) {
    BaseEventData cancel(es);
    ExecuteEvents::Execute<ICancelHandler>(selected, &cancel, &ICancelHandler::OnCancel);
  }
  // At most one move is sent per frame. The later checks overwrite the earlier ones: Left and Up
  // pressed in the same frame give Up.
  MoveDirection dir = MoveDirection::None;
  if (Input::GetKeyDown(KeyCode::LeftArrow)) dir = MoveDirection::Left;
  if (Input::GetKeyDown(KeyCode::RightArrow)) dir = MoveDirection::Right;
  if (Input::GetKeyDown(KeyCode::UpArrow)) dir = MoveDirection::Up;
  if (Input::GetKeyDown(KeyCode::DownArrow)) dir = MoveDirection::Down;
  if (dir != MoveDirection::None) {
    AxisEventData axis(es);
    axis.moveDir = dir;
    axis.moveVector = dir == MoveDirection::Left    ? Vector2(-1, 0)
                      : dir == MoveDirection::Right ? Vector2(1, 0)
                      : dir == MoveDirection::Up    ? Vector2(0, 1)
                                                    : Vector2(0, -1);
    ExecuteEvents::Execute<IMoveHandler>(selected, &axis, &IMoveHandler::OnMove);
  }
}

void StandaloneInputModule::ProcessMouse() {
  Vector3 p = Input::mousePosition();
  Vector2 pos(p.x, p.y);
  // The first sample has nothing to compare with and gives zero. After that, going from (100, 50)
  // to (104, 47) gives (4, -3).
  Vector2 delta = _mouseSeen ? Vector2(pos.x - _lastMouse.x, pos.y - _lastMouse.y) : Vector2::zero;
  _mouseSeen = true;
  _lastMouse = pos;
  const int32_t ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
  PointerEventData* left = nullptr;
  RaycastResult hit;
  for (int32_t b = 0; b < 3; ++b) {
    bool created;
    PointerEventData* d = Pointer(ids[b], created);
    d->Reset();
    // The cast ties the loop index to the enum's values, so the ids array must list the buttons in
    // the enum's order.
    d->set_button(static_cast<PointerEventData::InputButton>(b));
    d->set_position(pos);
    d->set_delta(delta);
    d->set_scrollDelta(b == 0 ? Input::mouseScrollDelta() : Vector2::zero);
    if (b == 0) {
      // One raycast serves the three buttons, as they share a position. The left button must
      // therefore come first in the loop.
      hit = RaycastFirst(d);
      left = d;
    }
    d->set_pointerCurrentRaycast(hit);
  }
  // The press is handled before move and drag, so both work with the press state of this frame.
  ProcessPress(left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
  ProcessMove(left);
  ProcessDrag(left);
  // These buttons press and drag but skip ProcessMove; following the hover from frame to frame is
  // left to the left button's record.
  for (int32_t b = 1; b < 3; ++b) {
    PointerEventData* d = GetPointerData(ids[b]);
    ProcessPress(d, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b));
    ProcessDrag(d);
  }
  if (left->IsScrolling()) {
    SceneObject* over = left->pointerCurrentRaycast().gameObject.get();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, left, &IScrollHandler::OnScroll);
  }
}

void StandaloneInputModule::ProcessTouches() {
  for (const Touch& t : Input::touches()) {
    bool created;
    PointerEventData* d = Pointer(t.fingerId, created);
    d->Reset();
    d->set_button(PointerEventData::InputButton::Left);
    // Must be computed before set_position, as it reads the previous position from the record. A
    // new finger starts at zero.
    d->set_delta(created ? Vector2::zero : Vector2(t.position.x - d->position().x, t.position.y - d->position().y));
    d->set_position(t.position);
    d->set_scrollDelta(Vector2::zero);
    d->set_pointerCurrentRaycast(RaycastFirst(d));
    bool pressed = t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPress(d, pressed, released);
    if (!released) {
      ProcessMove(d);
      ProcessDrag(d);
    } else {
      // A lifted finger hovers over nothing, so what it entered is exited before the record goes.
      // The erase comes last because d may be freed by it; a later touch with the same id starts
      // afresh.
      HandleEnterExit(d, nullptr);
      _pointers.erase(t.fingerId);
    }
  }
}

void StandaloneInputModule::ProcessPress(PointerEventData* data, bool pressed, bool released) {
  if (data == nullptr) return;
  // Handlers may remove the pointer record or destroy the object under it, so both are held for
  // the whole call.
  System::Ref<PointerEventData> keep(data);
  System::Ref<SceneObject> currentOver = data->pointerCurrentRaycast().gameObject;
  EventSystem* es = eventSystem();
  // Press and release are not exclusive: when both fall in one frame, the two blocks run in turn
  // and can give a full click.
  if (pressed) {
    data->set_eligibleForClick(true);
    data->set_delta(Vector2::zero);
    data->set_dragging(false);
    data->set_useDragThreshold(true);
    data->set_pressPosition(data->position());
    data->set_pointerPressRaycast(data->pointerCurrentRaycast());
    // A press outside the selected object's select handler clears the selection; a press on a
    // child of the selected object keeps it. Selecting the new object is left to its own handlers.
    if (es != nullptr && ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver.get()) != es->currentSelectedGameObject())
      es->SetSelectedGameObject(nullptr, data);
    SceneObject* newPressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOver.get(), data, &IPointerDownHandler::OnPointerDown);
    // An object that handles clicks but not pointer-down still becomes the pressed object,
    // otherwise it could never be clicked.
    if (newPressed == nullptr) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get());
    float time = Time::unscaledTime();
    // Must run before set_pointerPress, which replaces lastPress. Times are taken at the press:
    // presses on one object at 1.00 and 1.25 are 0.25 apart and give a count of 2, while a second
    // press at 1.40 starts again at 1.
    if (newPressed != nullptr && newPressed == data->lastPress() && time - data->clickTime() < kDoubleClickTime)
      data->set_clickCount(data->clickCount() + 1);
    else
      data->set_clickCount(1);
    data->set_clickTime(time);
    data->set_pointerPress(newPressed);
    data->set_rawPointerPress(currentOver.get());
    // The drag target is fixed at the press and may be an ancestor of the pressed object, like a
    // scrolling list around a button.
    data->set_pointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOver.get()));
    if (data->pointerDrag() != nullptr)
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(data->pointerDrag(), data,
                                                              &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    System::Ref<SceneObject> press(data->pointerPress());
    // Goes to the object that was pressed, even if the pointer has since left it.
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), data, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get());
    // A click needs the release to be over the handler that was pressed. The last test rules out
    // null matching null when neither exists. A drop is sent only if no click was, and goes to
    // what lies under the pointer, not to the dragged object.
    if (press.get() == clickHandler && data->eligibleForClick() && press)
      ExecuteEvents::Execute<IPointerClickHandler>(press.get(), data, &IPointerClickHandler::OnPointerClick);
    else if (data->pointerDrag() != nullptr && data->dragging())
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOver.get(), data, &IDropHandler::OnDrop);
    data->set_eligibleForClick(false);
    data->set_pointerPress(nullptr);
    data->set_rawPointerPress(nullptr);
    // Ends the drag after the drop, so that the drop handler can still read pointerDrag from the
    // event.
    if (data->pointerDrag() != nullptr && data->dragging())
      ExecuteEvents::Execute<IEndDragHandler>(data->pointerDrag(), data, &IEndDragHandler::OnEndDrag);
    data->set_dragging(false);
    data->set_pointerDrag(nullptr);
    // When the hover is out of date, everything is exited first and the object under the pointer
    // is then entered from scratch.
    if (currentOver.get() != data->pointerEnter()) {
      HandleEnterExit(data, nullptr);
      HandleEnterExit(data, currentOver.get());
    }
  }
}

void StandaloneInputModule::ProcessMove(PointerEventData* data) {
  if (data == nullptr) return;
  HandleEnterExit(data, data->pointerCurrentRaycast().gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData* data) {
  if (data == nullptr || !data->IsPointerMoving() || data->pointerDrag() == nullptr) return;
  System::Ref<PointerEventData> keep(data);
  EventSystem* es = eventSystem();
  // Without an event system the threshold falls back to 10 pixels.
  float threshold = es != nullptr ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
  if (!data->dragging()) {
    Vector2 moved(data->pressPosition().x - data->position().x, data->pressPosition().y - data->position().y);
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 against
    // 100 and starts the drag.
    if (!data->useDragThreshold() || moved.sqrMagnitude() >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(data->pointerDrag(), data, &IBeginDragHandler::OnBeginDrag);
      data->set_dragging(true);
    }
  }
  // Asked again because OnBeginDrag may have cleared the drag target.
  if (data->dragging() && data->pointerDrag() != nullptr) {
    // When the drag belongs to another object than the press, the pressed one gets its pointer-up
    // now and loses its click. Dragging a list by one of its buttons thus doesn't click the
    // button. If both are the same object, the press stays.
    if (data->pointerPress() != data->pointerDrag()) {
      ExecuteEvents::Execute<IPointerUpHandler>(data->pointerPress(), data, &IPointerUpHandler::OnPointerUp);
      data->set_eligibleForClick(false);
      data->set_pointerPress(nullptr);
      data->set_rawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<IDragHandler>(data->pointerDrag(), data, &IDragHandler::OnDrag);
  }
}

void StandaloneInputModule::HandleEnterExit(PointerEventData* data, SceneObject* newEnter) {
  if (newEnter == nullptr || data->pointerEnter() == nullptr) {
    // Copied because an exit handler may lead to changes in the hovered list during the loop.
    auto hovered = data->hovered;
    for (auto& h : hovered) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &IPointerExitHandler::OnPointerExit);
    data->hovered.clear();
    if (newEnter == nullptr) {
      data->set_pointerEnter(nullptr);
      return;
    }
  }
  if (data->pointerEnter() == newEnter) return;
  // The nearest object above both stays entered.
  SceneObject* common = nullptr;
  // Climbs from the old object and, at each step, searches the new object's ancestors, so the
  // first match is the nearest. Moving from A to B under one panel finds the panel: A exits, B
  // enters and the panel gets neither event. With no old object, common stays null.
  for (Transform* a = data->pointerEnter() != nullptr ? data->pointerEnter()->transform() : nullptr;
       a != nullptr && common == nullptr; a = a->parent()) {
    for (Transform* b = newEnter->transform(); b != nullptr; b = b->parent()) {
      if (a == b) {
        common = a->sceneObject();
        break;
      }
    }
  }
  if (data->pointerEnter() != nullptr) {
    // Exits run from the inner object outwards and stop below the common one, or go up to the root
    // if there is none.
    for (Transform* t = data->pointerEnter()->transform(); t != nullptr; t = t->parent()) {
      if (common != nullptr && t->sceneObject() == common) break;
      // Held by reference, since the handler may destroy the object before it is erased from the
      // list.
      System::Ref<SceneObject> obj(t->sceneObject());
      ExecuteEvents::Execute<IPointerExitHandler>(obj.get(), data, &IPointerExitHandler::OnPointerExit);
      std::erase(data->hovered, obj);
    }
  }
  // Set before the enter events, so their handlers already see the new object as pointerEnter.
  data->set_pointerEnter(newEnter);
  // Enters from the inner object outwards. When the pointer moves from a child to its parent, the
  // parent is itself the common object and the loop stops at once, so it isn't entered a second
  // time.
  for (Transform* t = newEnter->transform(); t != nullptr; t = t->parent()) {
    if (t->sceneObject() == common) break;
    System::Ref<SceneObject> obj(t->sceneObject());
    ExecuteEvents::Execute<IPointerEnterHandler>(obj.get(), data, &IPointerEnterHandler::OnPointerEnter);
    data->hovered.push_back(obj);
  }
}

}  // namespace HalvaneEngine::EventSystems
