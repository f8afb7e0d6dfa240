// The toolkit's events: context pool, bridges, dispatch, bubbling and broadcasting.
#include "platform/uikit/Events.h"

#include <algorithm>

namespace Lumerel {

using System::Ref;

namespace {
std::vector<Ref<EventContext>>& Pool() {
  static std::vector<Ref<EventContext>> pool;
  return pool;
}
}  // namespace

// ---- EventContext ----------------------------------------------------------------------------------------------

void EventContext::Reset() {
  type.clear();
  data = System::Any();
  _sender = nullptr;
  _initiator = System::Any();
  _inputEvent = nullptr;
  _stopsPropagation = false;
  _defaultPrevented = false;
  _touchCapture = false;
}

Ref<EventContext> EventContext::Get() {
  auto& pool = Pool();
  if (pool.empty()) return Ref<EventContext>(new EventContext());
  Ref<EventContext> c = std::move(pool.back());
  pool.pop_back();
  return c;
}

void EventContext::Return(const Ref<EventContext>& context) {
  if (context == nullptr) return;
  context->Reset();
  Pool().push_back(context);
}

size_t EventContext::PoolSize() { return Pool().size(); }
void EventContext::ClearPool() { Pool().clear(); }

// ---- EventBridge -----------------------------------------------------------------------------------------------

EventBridge::Entry* EventBridge::List::Find(const void* key) const {
  auto it = _byKey.find(key);
  return it == _byKey.end() ? nullptr : _slots[it->second].get();
}

void EventBridge::List::Append(std::shared_ptr<Entry> e) {
  if (_empty > 0 && _empty * 2 > _slots.size()) Sweep();
  if (e->key != nullptr)
    _byKey.emplace(e->key, _slots.size());
  else
    ++_unkeyed;
  _slots.push_back(std::move(e));
}

std::shared_ptr<EventBridge::Entry> EventBridge::List::Take(const void* key) {
  std::shared_ptr<Entry> e;
  if (key == nullptr) {
    // Entries without a key are not looked up by it; the first one goes.
    auto slot = std::find_if(_slots.begin(), _slots.end(), [](const auto& x) { return x && x->key == nullptr; });
    if (slot == _slots.end()) return nullptr;
    e = std::move(*slot);
    --_unkeyed;
  } else {
    auto it = _byKey.find(key);
    if (it == _byKey.end()) return nullptr;
    e = std::move(_slots[it->second]);
    _byKey.erase(it);
  }
  ++_empty;
  if (_empty * 2 > _slots.size()) Sweep();
  return e;
}

std::vector<std::shared_ptr<EventBridge::Entry>> EventBridge::List::TakeAll() {
  std::vector<std::shared_ptr<Entry>> all = std::move(_slots);
  _slots.clear();
  _byKey.clear();
  _unkeyed = 0;
  _empty = 0;
  std::erase(all, nullptr);
  return all;
}

void EventBridge::List::Sweep() {
  std::erase(_slots, nullptr);
  _empty = 0;
  for (size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i]->key != nullptr) _byKey[_slots[i]->key] = i;
}

void EventBridge::AddEntry(List& list, std::shared_ptr<Entry> e) {
  // A key already listening keeps its place and takes the new callback.
  if (Entry* existing = e->key != nullptr ? list.Find(e->key) : nullptr) {
    existing->fn0 = std::move(e->fn0);
    existing->fn1 = std::move(e->fn1);
    return;
  }
  list.Append(std::move(e));
}

void EventBridge::Add(const void* key, EventCallback0 fn) {
  if (!fn) return;
  auto e = std::make_shared<Entry>();
  e->key = key;
  e->fn0 = std::move(fn);
  AddEntry(_entries, std::move(e));
}

void EventBridge::Add(const void* key, EventCallback1 fn) {
  if (!fn) return;
  auto e = std::make_shared<Entry>();
  e->key = key;
  e->fn1 = std::move(fn);
  AddEntry(_entries, std::move(e));
}

void EventBridge::AddCapture(const void* key, EventCallback1 fn) {
  if (!fn) return;
  auto e = std::make_shared<Entry>();
  e->key = key;
  e->fn1 = std::move(fn);
  AddEntry(_captures, std::move(e));
}

void EventBridge::Drop(const std::shared_ptr<Entry>& e) {
  e->removed = true;
  if (onEntryDropped) onEntryDropped(e->key);
}

bool EventBridge::Remove(const void* key) {
  std::shared_ptr<Entry> e = _entries.Take(key);
  if (!e) return false;
  Drop(e);
  return true;
}

bool EventBridge::RemoveCapture(const void* key) {
  std::shared_ptr<Entry> e = _captures.Take(key);
  if (!e) return false;
  Drop(e);
  return true;
}

void EventBridge::Clear() {
  auto entries = _entries.TakeAll();
  auto captures = _captures.TakeAll();
  for (auto& e : entries) Drop(e);
  for (auto& e : captures) Drop(e);
}

namespace {
void RunAll(const std::vector<std::shared_ptr<EventBridge::Entry>>& snapshot, EventContext* context) {
  for (const auto& e : snapshot) {
    if (!e || e->removed) continue;
    if (e->fn1) {
      EventCallback1 fn = e->fn1;  // the handler may replace or drop its own entry
      fn(context);
    } else if (e->fn0) {
      EventCallback0 fn = e->fn0;
      fn();
    }
  }
}

struct DispatchScope {
  explicit DispatchScope(int& n) : n_(n) { ++n_; }
  ~DispatchScope() { --n_; }
  int& n_;
};
}  // namespace

void EventBridge::CallCaptureInternal(EventContext* context) {
  if (_captures.live() == 0) return;
  DispatchScope scope(_dispatching);
  auto snapshot = _captures.slots();
  RunAll(snapshot, context);
}

void EventBridge::CallInternal(EventContext* context) {
  if (_entries.live() == 0) return;
  DispatchScope scope(_dispatching);
  auto snapshot = _entries.slots();
  RunAll(snapshot, context);
}

// ---- WidgetEventDispatcher -------------------------------------------------------------------------------------

WidgetEventDispatcher::~WidgetEventDispatcher() = default;

EventBridge* WidgetEventDispatcher::TryGetEventBridge(const std::string& type) const {
  auto it = _bridges.find(type);
  return it == _bridges.end() ? nullptr : it->second.get();
}

EventBridge& WidgetEventDispatcher::GetEventBridge(const std::string& type) {
  auto& slot = _bridges[type];
  if (!slot) {
    slot = std::make_unique<EventBridge>();
    slot->onEntryDropped = [this](const void* key) {
      if (onEntryDropped) onEntryDropped(key);
    };
  }
  return *slot;
}

void WidgetEventDispatcher::AddEventListener(const std::string& type, const void* key, EventCallback1 fn) {
  GetEventBridge(type).Add(key, std::move(fn));
}
void WidgetEventDispatcher::AddEventListener(const std::string& type, const void* key, EventCallback0 fn) {
  GetEventBridge(type).Add(key, std::move(fn));
}
void WidgetEventDispatcher::RemoveEventListener(const std::string& type, const void* key) {
  if (EventBridge* b = TryGetEventBridge(type)) b->Remove(key);
}
void WidgetEventDispatcher::AddCapture(const std::string& type, const void* key, EventCallback1 fn) {
  GetEventBridge(type).AddCapture(key, std::move(fn));
}
void WidgetEventDispatcher::RemoveCapture(const std::string& type, const void* key) {
  if (EventBridge* b = TryGetEventBridge(type)) b->RemoveCapture(key);
}

void WidgetEventDispatcher::RemoveEventListeners() {
  for (auto& [type, bridge] : _bridges) bridge->Clear();
}

void WidgetEventDispatcher::RemoveEventListeners(const std::optional<std::string>& type) {
  if (!type) return;
  if (EventBridge* b = TryGetEventBridge(*type)) b->Clear();
}

bool WidgetEventDispatcher::hasEventListeners(const std::optional<std::string>& type) const {
  if (!type) return false;
  EventBridge* b = TryGetEventBridge(*type);
  return b != nullptr && !b->isEmpty();
}

bool WidgetEventDispatcher::isDispatching(const std::optional<std::string>& type) const {
  if (!type) return false;
  EventBridge* b = TryGetEventBridge(*type);
  return b != nullptr && b->isDispatching();
}

bool WidgetEventDispatcher::Dispatch(const std::string& type, const System::Any& data, const System::Any& initiator,
                                     InputEvent* input) {
  EventBridge* b = TryGetEventBridge(type);
  if (b == nullptr || b->isEmpty()) return false;
  Ref<WidgetEventDispatcher> keep(this);
  Ref<EventContext> c = EventContext::Get();
  c->_sender = this;
  c->type = type;
  c->data = data;
  c->_initiator = initiator.IsNull() ? System::Any(Ref<System::Object>(this)) : initiator;
  c->_inputEvent = input;
  try {
    b->CallCaptureInternal(c.get());
    b->CallInternal(c.get());
  } catch (...) {
    EventContext::Return(c);
    throw;
  }
  bool prevented = c->isDefaultPrevented();
  EventContext::Return(c);
  return prevented;
}

bool WidgetEventDispatcher::DispatchEvent(const std::optional<std::string>& type) {
  return DispatchEvent(type, System::Any(), System::Any());
}
bool WidgetEventDispatcher::DispatchEvent(const std::optional<std::string>& type, const System::Any& data) {
  return DispatchEvent(type, data, System::Any());
}
bool WidgetEventDispatcher::DispatchEvent(const std::optional<std::string>& type, const System::Any& data,
                                          const System::Any& initiator) {
  if (!type) return false;
  return Dispatch(*type, data, initiator, nullptr);
}

bool WidgetEventDispatcher::DispatchEvent(EventContext* context) {
  if (context == nullptr) throw System::ArgumentNullException("An event needs its context.", "context");
  EventBridge* b = TryGetEventBridge(context->type);
  if (b == nullptr || b->isEmpty()) return false;
  Ref<WidgetEventDispatcher> keep(this);
  WidgetEventDispatcher* oldSender = context->_sender;
  context->_sender = this;
  b->CallCaptureInternal(context);
  b->CallInternal(context);
  context->_sender = oldSender;
  return context->isDefaultPrevented();
}

bool WidgetEventDispatcher::BubbleEvent(const std::optional<std::string>& type, const System::Any& data) {
  if (!type) return false;
  std::vector<Ref<WidgetEventDispatcher>> chain;
  for (WidgetEventDispatcher* d = this; d != nullptr; d = d->GetEventParent()) chain.emplace_back(d);
  Ref<EventContext> c = EventContext::Get();
  c->type = *type;
  c->data = data;
  c->_initiator = System::Any(Ref<System::Object>(this));
  try {
    // Captures run from the top down, then the handlers from this object up.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (EventBridge* b = (*it)->TryGetEventBridge(*type)) {
        c->_sender = it->get();
        b->CallCaptureInternal(c.get());
        if (c->stopsPropagation()) break;
      }
    if (!c->stopsPropagation())
      for (auto& d : chain)
        if (EventBridge* b = d->TryGetEventBridge(*type)) {
          c->_sender = d.get();
          b->CallInternal(c.get());
          if (c->stopsPropagation()) break;
        }
  } catch (...) {
    EventContext::Return(c);
    throw;
  }
  bool prevented = c->isDefaultPrevented();
  EventContext::Return(c);
  return prevented;
}

namespace {
void Collect(WidgetEventDispatcher* d, std::vector<Ref<WidgetEventDispatcher>>& out) {
  out.emplace_back(d);
  std::vector<WidgetEventDispatcher*> children;
  d->GetEventChildren(children);
  for (WidgetEventDispatcher* child : children) Collect(child, out);
}
}  // namespace

bool WidgetEventDispatcher::BroadcastEvent(const std::optional<std::string>& type, const System::Any& data) {
  if (!type) return false;
  std::vector<Ref<WidgetEventDispatcher>> all;
  Collect(this, all);
  Ref<EventContext> c = EventContext::Get();
  c->type = *type;
  c->data = data;
  c->_initiator = System::Any(Ref<System::Object>(this));
  try {
    for (auto& d : all)
      if (EventBridge* b = d->TryGetEventBridge(*type)) {
        c->_sender = d.get();
        b->CallInternal(c.get());
      }
  } catch (...) {
    EventContext::Return(c);
    throw;
  }
  bool prevented = c->isDefaultPrevented();
  EventContext::Return(c);
  return prevented;
}

// ---- WidgetEventListener ---------------------------------------------------------------------------------------

WidgetEventListener::WidgetEventListener(WidgetEventDispatcher* owner, const std::optional<std::string>& type)
    : _owner(owner), _hold(owner), _type(type.value_or(std::string())) {}

Ref<WidgetEventListener> WidgetEventListener::MakeOwned(WidgetEventDispatcher* owner, const std::string& type) {
  Ref<WidgetEventListener> l(new WidgetEventListener());
  l->_owner = owner;
  l->_type = type;
  return l;
}

bool WidgetEventListener::isEmpty() const { return _owner == nullptr || !_owner->hasEventListeners(_type); }
bool WidgetEventListener::isDispatching() const { return _owner != nullptr && _owner->isDispatching(_type); }

void WidgetEventListener::Add(const void* key, EventCallback1 fn) {
  if (_owner) _owner->AddEventListener(_type, key, std::move(fn));
}
void WidgetEventListener::Add(const void* key, EventCallback0 fn) {
  if (_owner) _owner->AddEventListener(_type, key, std::move(fn));
}
void WidgetEventListener::Remove(const void* key) {
  if (_owner) _owner->RemoveEventListener(_type, key);
}
void WidgetEventListener::AddCapture(const void* key, EventCallback1 fn) {
  if (_owner) _owner->AddCapture(_type, key, std::move(fn));
}
void WidgetEventListener::RemoveCapture(const void* key) {
  if (_owner) _owner->RemoveCapture(_type, key);
}
void WidgetEventListener::Set(const void* key, EventCallback1 fn) {
  if (!_owner) return;
  _owner->RemoveEventListeners(_type);
  if (fn) _owner->AddEventListener(_type, key, std::move(fn));
}
void WidgetEventListener::Clear() {
  if (_owner) _owner->RemoveEventListeners(_type);
}
bool WidgetEventListener::Call() { return _owner != nullptr && _owner->DispatchEvent(_type, System::Any()); }
bool WidgetEventListener::Call(const System::Any& data) { return _owner != nullptr && _owner->DispatchEvent(_type, data); }
bool WidgetEventListener::BubbleCall() { return _owner != nullptr && _owner->BubbleEvent(_type, System::Any()); }
bool WidgetEventListener::BubbleCall(const System::Any& data) {
  return _owner != nullptr && _owner->BubbleEvent(_type, data);
}
bool WidgetEventListener::BroadcastCall() { return _owner != nullptr && _owner->BroadcastEvent(_type, System::Any()); }
bool WidgetEventListener::BroadcastCall(const System::Any& data) {
  return _owner != nullptr && _owner->BroadcastEvent(_type, data);
}

}  // namespace Lumerel
