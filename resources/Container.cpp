// Container, its event dispatcher and the modal layer.
#include "resources/Container.h"

#include "platform/engine/ComponentRegistry.h"

#include <algorithm>

#include "marshal/Marshal.h"
#include "host/services/GC.h"
#include "host/util/Log.h"
#include "platform/engine/Color.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"

namespace PalvoGames {

// Runs events and parent-child handling for UI nodes. A handler is an immutable-style list of
// callbacks: combining and removing return new lists, which a dispatcher stores under the event's
// type. A node owns one dispatcher, marks itself as the event's target and passes the event on.
// Adding a child activates and attaches it before its enter hook; removing one asks it to exit
// first and detaches it in the completion callback. Script hooks come from the object given to
// SetScriptInstance. The modal layer is a shared node, built on first use.
CEventHandler CEventHandler::Bind(const void* target, std::string method, Call call) {
  CEventHandler h;
  h._parts.push_back(Part{target, std::move(method), std::move(call)});
  return h;
}

// Looks for value's callbacks as one unbroken run in the same order: a list A, B, C contains B, C
// but not A, C. An empty value is never contained.
bool CEventHandler::Contains(const CEventHandler& value) const {
  if (value._parts.empty() || value._parts.size() > _parts.size()) return false;
  return std::search(_parts.begin(), _parts.end(), value._parts.begin(), value._parts.end()) != _parts.end();
}

CEventHandler CEventHandler::Combined(const CEventHandler& value) const {
  CEventHandler h = *this;
  h._parts.insert(h._parts.end(), value._parts.begin(), value._parts.end());
  return h;
}

// Removes the last unbroken run equal to value: A, B, A without A leaves A, B. When there is no
// such run, the result is an unchanged copy.
CEventHandler CEventHandler::Removed(const CEventHandler& value) const {
  if (value._parts.empty() || value._parts.size() > _parts.size()) return *this;
  auto it = std::find_end(_parts.begin(), _parts.end(), value._parts.begin(), value._parts.end());
  if (it == _parts.end()) return *this;
  CEventHandler h = *this;
  // The match was found in this object's list, so its offset is carried over to the copy; erase
  // needs an iterator into the vector it changes.
  auto first = h._parts.begin() + (it - _parts.begin());
  h._parts.erase(first, first + static_cast<std::ptrdiff_t>(value._parts.size()));
  return h;
}

void CEventHandler::Invoke(CEvent* evt) const {
  // A copy, so a listener that changes the dispatcher's lists does not change this call.
  const std::vector<Part> parts = _parts;
  for (const Part& p : parts) p.call(evt);
}

bool CEventHandler::operator==(const CEventHandler& other) const { return _parts == other._parts; }

// Nothing filters duplicates: a listener added twice runs twice per event and has to be removed
// twice.
void EventDispatcher::AddEventListener(const std::string& type, const CEventHandler& listener) {
  auto it = _eventListeners.find(type);
  if (it != _eventListeners.end()) {
    it->second = it->second.Combined(listener);
  } else {
    _eventListeners.emplace(type, listener);
  }
}

bool EventDispatcher::HasEventListener(const std::string& type, const CEventHandler& listener) {
  auto it = _eventListeners.find(type);
  return it != _eventListeners.end() && !it->second.empty() && it->second.Contains(listener);
}

void EventDispatcher::RemoveEventListener(const std::string& type, const CEventHandler& listener) {
  auto it = _eventListeners.find(type);
  if (it != _eventListeners.end() && !it->second.empty()) it->second = it->second.Removed(listener);
}

void EventDispatcher::RemoveEventListeners(const std::string& type) { _eventListeners.erase(type); }

void EventDispatcher::DispatchEvent(CEvent* evt) {
  if (evt == nullptr) throw System::NullReferenceException();
  // An event without a type has no list to look up, so it is dropped without an error.
  if (!evt->type()) return;
  auto it = _eventListeners.find(*evt->type());
  if (it == _eventListeners.end() || it->second.empty()) return;
  // Fills the target only when none is set, so the node that Container::DispatchEvent put there is
  // kept.
  if (evt->target().IsNull()) evt->set_target(System::Any(System::Ref<System::Object>(this)));
  // A listener may erase this type's entry while it runs, which would invalidate the iterator; the
  // call therefore works on a copy.
  CEventHandler handler = it->second;
  handler.Invoke(evt);
}

void EventDispatcher::DispatchEvent(const std::string& type, const System::Any& data) {
  auto evt = System::MakeRef<CEvent>(type, data);
  DispatchEvent(evt.get());
}

}  // namespace PalvoGames

namespace Quick {

namespace {
// The comma expression runs both registrations while static variables are initialised, then yields
// true as the constant's value.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<Container>(),
                                          HalvaneEngine::ComponentRegistry::Register<ModalLayer>(), true);
}  // namespace

using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;

namespace {

Transform* Need(Transform* t) {
  if (t == nullptr) throw System::NullReferenceException();
  return t;
}

// Also rejects a component the engine no longer counts as alive, whereas the Transform overload
// checks only for null.
Container* Need(Container* c) {
  if (c == nullptr || !HalvaneEngine::IsAlive(c)) throw System::NullReferenceException();
  return c;
}

}  // namespace

Container::Container() : _eventDispatcher(System::MakeRef<PalvoGames::EventDispatcher>()) {}
Container::~Container() = default;

// Fetches both hooks once, so a script that later assigns a new onEnter or onExit must have its
// instance set again for it to be used. A null object clears the instance and both hooks.
void Container::SetScriptInstance(const System::Ref<JsObject>& obj) {
  _scriptInstance = obj;
  _onEnterFunc = obj ? obj->GetProperty<System::Ref<JsFunction>>("onEnter") : nullptr;
  _onExitFunc = obj ? obj->GetProperty<System::Ref<JsFunction>>("onExit") : nullptr;
}

JSValue Container::GetScriptInstanceValue() const { return _scriptInstance ? _scriptInstance->value() : JSValue::Null; }

// Looks at the immediate parent only: a plain node in between hides a Container further up, and
// RemoveFromParent then does nothing.
Container* Container::Parent() const {
  Transform* p = transform() != nullptr ? transform()->parent() : nullptr;
  if (p == nullptr) return nullptr;
  return p->sceneObject()->GetComponent<Container>().get();
}

int32_t Container::numChildren() const { return transform()->childCount(); }

void Container::AddEventListener(const std::string& type, const PalvoGames::CEventHandler& listener) {
  _eventDispatcher->AddEventListener(type, listener);
}
void Container::RemoveEventListener(const std::string& type, const PalvoGames::CEventHandler& listener) {
  _eventDispatcher->RemoveEventListener(type, listener);
}
bool Container::HasEventListener(const std::string& type, const PalvoGames::CEventHandler& listener) {
  return _eventDispatcher->HasEventListener(type, listener);
}

void Container::DispatchEvent(PalvoGames::CEvent* evt) {
  if (evt == nullptr) throw System::NullReferenceException();
  // Overwrites any earlier target, so an event sent on through a second Container reports that
  // one. It must precede the dispatcher call, which would otherwise name itself as the target of a
  // fresh event.
  evt->set_target(System::Any(System::Ref<System::Object>(this)));
  _eventDispatcher->DispatchEvent(evt);
}

void Container::DispatchEvent(const std::string& type, const System::Any& data) {
  auto evt = System::MakeRef<PalvoGames::CEvent>(type, data);
  DispatchEvent(evt.get());
}

void Container::OnEnter() {
  // A hook is set only from a non-null script instance and cleared along with it, so
  // _scriptInstance needs no check of its own here.
  if (_onEnterFunc) _onEnterFunc->CallThis(_scriptInstance->value());
}

void Container::OnExit() {
  if (_onExitFunc) _onExitFunc->CallThis(_scriptInstance->value());
}

void Container::BeginExit(std::function<void()> callBack) {
  if (!callBack) throw System::NullReferenceException();
  callBack();
}

void Container::AddChild(Container* child) { AddChild(child, numChildren()); }

void Container::AddChild(Container* child, int32_t index) {
  (void)index;
  Need(child);
  child->sceneObject()->SetActive(true);
  child->transform()->SetParent(transform(), false);
  child->transform()->set_localPosition(HalvaneEngine::Vector3::zero);
  // Runs last, so the script's onEnter sees the child active, attached and at the local origin.
  child->OnEnter();
}

void Container::RemoveChild(Container* child, bool dispose) {
  Need(child);
  // BeginExit may run its callback much later in an override, so the lambda holds a reference to
  // the child instead of the raw pointer.
  System::Ref<Container> keep(child);
  child->BeginExit([keep, dispose] {
    // The child may have been destroyed during its exit; then there is nothing left to detach and
    // onExit is not called.
    if (!HalvaneEngine::IsAlive(keep.get())) return;
    // Comes before deactivating and detaching, so the script's onExit still finds the child active
    // and in the tree.
    keep->OnExit();
    keep->sceneObject()->SetActive(false);
    keep->transform()->SetParent(nullptr, false);
    if (dispose) HalvaneEngine::EngineObject::Destroy(keep->sceneObject());
  });
}

void Container::MoveChildToTopLayer(Container* child) { SetChildIndex(child, numChildren()); }

int32_t Container::GetChildIndex(Container* child) { return GetChildIndex(Need(child)->transform()); }
int32_t Container::GetChildIndex(Transform* child) { return Need(child)->GetSiblingIndex(); }
void Container::SetChildIndex(Container* child, int32_t index) { SetChildIndex(Need(child)->transform(), index); }
void Container::SetChildIndex(Transform* child, int32_t index) { Need(child)->SetSiblingIndex(index); }

Container* Container::GetChildAt(int32_t index) {
  return GetChildTransformAt(index)->sceneObject()->GetComponent<Container>().get();
}

Transform* Container::GetChildTransformAt(int32_t index) { return transform()->GetChild(index); }

// The index of a is saved first because moving a shifts the siblings between the two. With a, x,
// b: a goes to 2, giving x, b, a; then b goes to the saved 0, giving b, x, a.
void Container::SwapChildren(Transform* a, Transform* b) {
  int32_t ia = GetChildIndex(a);
  SetChildIndex(a, GetChildIndex(b));
  SetChildIndex(b, ia);
}

void Container::SwapChildren(int32_t i, int32_t j) {
  // Both nodes are looked up before either moves, since after the first move index j no longer
  // names the same child.
  Container* first = GetChildAt(i);
  Container* second = GetChildAt(j);
  SetChildIndex(first, j);
  SetChildIndex(second, i);
}

void Container::SortChildren(const std::function<bool(Transform*, Transform*)>& less) {
  if (!less) throw System::NullReferenceException();
  std::vector<Transform*> children = transform()->children();
  // Sorts a copy of the child list, and children that compare equal keep their present order. The
  // comparison must be a strict ordering: answering true for equal children breaks the sort's
  // precondition.
  std::stable_sort(children.begin(), children.end(), less);
  // Indices are given out in ascending order, so each later child comes from behind the places
  // already filled and does not disturb them.
  for (size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(static_cast<int32_t>(i));
}

// The walk starts at t itself, so a node contains its own transform as well as descendants at any
// depth; null gives false.
bool Container::Contains(Transform* t) {
  for (Transform* p = t; p != nullptr; p = p->parent()) {
    if (p == transform()) return true;
  }
  return false;
}

void Container::RemoveFromParent(bool dispose) {
  if (Container* p = Parent()) p->RemoveChild(this, dispose);
}

void Container::Destroy(float t) {
  (void)t;
  HalvaneEngine::EngineObject::DestroyImmediate(sceneObject());
  HalvaneEngine::EngineObject::DestroyImmediate(this);
}

void Container::Stop() { Log::Debug("Stop:", this); }

void Container::UnloadUnusedAssets(const System::Ref<JsFunction>& callback) {
  Log::Debug("开始卸载资源 ===>");
  // Reuses the GC component on this node when there is one, so repeated calls do not pile up
  // components.
  System::Ref<GC> gc = sceneObject()->GetComponent<GC>();
  if (!gc) gc = sceneObject()->AddComponent<GC>();
  GC* g = gc.get();
  // The second pass is started from the first one's callback, and the script's callback, which may
  // be null, is called from the second's.
  g->UnloadUnusedAssets(std::function<void()>([g, callback] {
    g->UnloadUnusedAssets(std::function<void()>([callback] {
      Log::Debug("彻底卸载掉资源！！");
      if (callback) callback->Call();
    }));
  }));
}

System::Ref<ModalLayer> ModalLayer::_instance;

ModalLayer* ModalLayer::Instance() {
  // A layer destroyed along with its parent leaves a non-null reference behind, so the alive check
  // is needed to build a new one.
  if (!_instance || !HalvaneEngine::IsAlive(_instance.get())) {
    auto go = System::MakeRef<SceneObject>("Modal");
    // Added before the layer component, because Init casts the node's transform to RectTransform
    // to stretch it.
    go->AddComponent<HalvaneEngine::RectTransform>();
    _instance = InstantiateWithGameObject<ModalLayer>(go.get());
    _instance->Init();
  }
  return _instance.get();
}

void ModalLayer::Init() {
  Container::Init();
  // Init runs twice on a new layer, inside InstantiateWithGameObject and again from Instance, so
  // an existing Image is looked for before one is added.
  _image = sceneObject()->GetComponent<HalvaneEngine::UI::Image>();
  if (!_image) _image = sceneObject()->AddComponent<HalvaneEngine::UI::Image>();
  _image->set_color(HalvaneEngine::Color(0, 0, 0, 0.5f));
  auto* rt = dynamic_cast<HalvaneEngine::RectTransform*>(_image->transform());
  if (rt != nullptr) {
    // Anchors at opposite corners with no size difference make the rectangle follow its parent:
    // under an 800 by 600 parent it is 800 by 600.
    rt->set_anchorMin(HalvaneEngine::Vector2(0, 0));
    rt->set_anchorMax(HalvaneEngine::Vector2(1, 1));
    rt->set_sizeDelta(HalvaneEngine::Vector2(0, 0));
  }
}

}  // namespace Quick
