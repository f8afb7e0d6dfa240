// The toolkit's events: context pool, bridges, dispatch, bubbling and broadcasting.
#include "platform/uikit/Events.h"

#include <algorithm>

namespace Lumerel {

using System::Ref;

namespace {
// Holds the contexts that are free for reuse. It is static inside the function, so it is built on
// first use and shared by all dispatchers; a context in use by a dispatch is not in it.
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

// Takes the context returned last, or makes one when none is free. A handler that dispatches
// another event gets a different context, because the outer one stays out of the pool until its
// own dispatch ends.
Ref<EventContext> EventContext::Get() {
  auto& pool = Pool();
  if (pool.empty()) return Ref<EventContext>(new EventContext());
  Ref<EventContext> c = std::move(pool.back());
  pool.pop_back();
  return c;
}

// Call once per Get, and read what is needed from the context first: the reset wipes its flags,
// and the next Get may hand the same object to another event.
void EventContext::Return(const Ref<EventContext>& context) {
  if (context == nullptr) return;
  context->Reset();
  Pool().push_back(context);
}

size_t EventContext::PoolSize() { return Pool().size(); }
void EventContext::ClearPool() { Pool().clear(); }

// ---- EventBridge -----------------------------------------------------------------------------------------------

namespace {
// Calls the entries in order, passing over null slots, which are holes left by removals, and
// entries flagged as removed. The flag is read just before each call, so a listener dropped by an
// earlier handler in the same pass does not run.
void RunAll(const std::shared_ptr<EventBridge::Entry>* begin, const std::shared_ptr<EventBridge::Entry>* end,
            EventContext* context) {
  for (auto* at = begin; at != end; ++at) {
    const auto& e = *at;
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
}  // namespace

// Returns the position of the key's entry, or _slots.size() when there is none, so callers must
// compare before indexing. Keyless entries are not put in the index, which is why Take looks for a
// null key by itself.
size_t EventBridge::List::SlotOf(const void* key) const {
  if (_byKey != nullptr) {
    auto it = _byKey->find(key);
    return it == _byKey->end() ? _slots.size() : it->second;
  }
  for (size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i] != nullptr && _slots[i]->key == key) return i;
  return _slots.size();
}

EventBridge::Entry* EventBridge::List::Find(const void* key) const {
  if (_one != nullptr) return _one->key == key ? _one.get() : nullptr;
  size_t at = SlotOf(key);
  return at == _slots.size() ? nullptr : _slots[at].get();
}

// A lone listener sits in _one and needs no vector. The second one moves it to slot 0 and takes
// slot 1 itself, so the order of adding stays the order of calling.
void EventBridge::List::Append(std::shared_ptr<Entry> e) {
  if (_live == 0 && _slots.empty()) {
    _one = std::move(e);
    _live = 1;
    return;
  }
  if (_one != nullptr) _slots.push_back(std::move(_one));
  if (_empty > 0 && _empty * 2 > _slots.size()) Sweep();
  if (_byKey != nullptr) {
    if (e->key != nullptr) _byKey->emplace(e->key, _slots.size());
  } else if (_slots.size() >= kIndexFrom) {
    // From kIndexFrom slots on, a map from key to position replaces the scan. Holes and keyless
    // entries are left out of it.
    _byKey = std::make_unique<std::unordered_map<const void*, size_t>>();
    for (size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i] != nullptr && _slots[i]->key != nullptr) _byKey->emplace(_slots[i]->key, i);
    // The new entry is not in _slots yet, so the size before the push is the position it is about
    // to get.
    if (e->key != nullptr) _byKey->emplace(e->key, _slots.size());
  }
  _slots.push_back(std::move(e));
  ++_live;
}

// Hands the entry to the caller instead of destroying it here. What its callback holds is thus
// released only after the list is consistent again, which matters because that release can run
// code that comes back to this list.
std::shared_ptr<EventBridge::Entry> EventBridge::List::Take(const void* key) {
  if (_live == 0) return nullptr;
  if (_one != nullptr) {
    // Without a key, the first entry without one goes; with one, the key's.
    if (_one->key != key) return nullptr;
    std::shared_ptr<Entry> e = std::move(_one);
    _one = nullptr;
    _live = 0;
    return e;
  }
  size_t at;
  if (key == nullptr) {
    auto slot = std::find_if(_slots.begin(), _slots.end(), [](const auto& x) { return x && x->key == nullptr; });
    at = static_cast<size_t>(slot - _slots.begin());
  } else {
    at = SlotOf(key);
    if (at != _slots.size() && _byKey != nullptr) _byKey->erase(key);
  }
  if (at == _slots.size()) return nullptr;
  // Moving the pointer out leaves a null hole, so the other entries keep their positions and the
  // index needs no rewriting for a single removal.
  std::shared_ptr<Entry> e = std::move(_slots[at]);
  if (--_live == 0) {
    _slots.clear();
    // Holes are swept once they are more than half of the slots. With 4 slots the first and second
    // removals leave holes (2 and 4 are not above 4); the third gives 6 > 4 and sweeps down to the
    // one entry left.
    _empty = 0;
  } else if (++_empty * 2 > _slots.size()) {
    Sweep();
  }
  return e;
}

// Empties the list and gives back its entries in order, without holes. All fields are reset before
// the caller lets the entries go, so a listener added during that release starts on an empty list.
std::vector<std::shared_ptr<EventBridge::Entry>> EventBridge::List::TakeAll() {
  std::vector<std::shared_ptr<Entry>> all;
  if (_one != nullptr) {
    all.push_back(std::move(_one));
    _one = nullptr;
  } else {
    all = std::move(_slots);
    _slots.clear();
    std::erase(all, nullptr);
  }
  _byKey = nullptr;
  _live = 0;
  _empty = 0;
  return all;
}

// Closing the holes shifts later entries down, so their indexed positions are written again. With
// slots A, hole, hole, B, the entry B moves from 3 to 1.
void EventBridge::List::Sweep() {
  std::erase(_slots, nullptr);
  _empty = 0;
  if (_byKey != nullptr)
    for (size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i]->key != nullptr) (*_byKey)[_slots[i]->key] = i;
}

// Works on copied pointers, because handlers may add, remove or sweep while it runs. A listener
// added during the pass waits for the next one, while a callback replaced under its key before its
// turn runs in its new form, since the entry itself is shared.
void EventBridge::List::Run(EventContext* context) const {
  if (_one != nullptr) {
    // The copy keeps the entry alive if its own handler removes it.
    std::shared_ptr<Entry> only = _one;
    RunAll(&only, &only + 1, context);
    return;
  }
  std::vector<std::shared_ptr<Entry>> snapshot = _slots;
  RunAll(snapshot.data(), snapshot.data() + snapshot.size(), context);
}

// Only entries with a key are matched against existing ones. Keyless ones are always appended, so
// the same callback added twice without a key runs twice.
void EventBridge::AddEntry(List& list, std::shared_ptr<Entry> e) {
  // A key already listening keeps its place and takes the new callback.
  if (Entry* existing = e->key != nullptr ? list.Find(e->key) : nullptr) {
    // Both callbacks are assigned, though just one is set. Going from a handler with a context to
    // one without must empty fn1, since RunAll prefers fn1 and would go on calling the old one.
    existing->fn0 = std::move(e->fn0);
    existing->fn1 = std::move(e->fn1);
    return;
  }
  list.Append(std::move(e));
}

// An empty callback is ignored; it does not remove a listener already there under the key.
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

// The flag is needed besides the removal from the list, because a pass in progress has its own
// copy of the pointers and would still call the entry. Returns null when the key has no entry.
std::shared_ptr<EventBridge::Entry> EventBridge::Remove(const void* key) {
  std::shared_ptr<Entry> e = _entries.Take(key);
  if (e != nullptr) e->removed = true;
  return e;
}

std::shared_ptr<EventBridge::Entry> EventBridge::RemoveCapture(const void* key) {
  std::shared_ptr<Entry> e = _captures.Take(key);
  if (e != nullptr) e->removed = true;
  return e;
}

// Takes handlers and captures alike and flags them all before returning, so a pass in progress
// calls none of those still waiting.
std::vector<std::shared_ptr<EventBridge::Entry>> EventBridge::Clear() {
  if (isEmpty()) return {};
  auto all = _entries.TakeAll();
  auto captures = _captures.TakeAll();
  all.insert(all.end(), std::make_move_iterator(captures.begin()), std::make_move_iterator(captures.end()));
  for (auto& e : all) e->removed = true;
  return all;
}

namespace {
// Counts running passes, as a handler may dispatch the same event again: the inner pass ending
// takes the count from 2 to 1, not to 0. The destructor also brings it down when a handler throws.
struct DispatchScope {
  explicit DispatchScope(int& n) : n_(n) { ++n_; }
  ~DispatchScope() { --n_; }
  int& n_;
};
}  // namespace

void EventBridge::CallCaptureInternal(EventContext* context) {
  if (_captures.live() == 0) return;
  DispatchScope scope(_dispatching);
  _captures.Run(context);
}

void EventBridge::CallInternal(EventContext* context) {
  if (_entries.live() == 0) return;
  DispatchScope scope(_dispatching);
  _entries.Run(context);
}

// ---- WidgetEventDispatcher -------------------------------------------------------------------------------------

WidgetEventDispatcher::~WidgetEventDispatcher() = default;

namespace {
// Gives the first bridge whose type is not less than the one asked for. That is the match if there
// is one, and otherwise the place where inserting keeps the order this search relies on.
auto BridgeAt(const std::vector<std::unique_ptr<EventBridge>>& bridges, std::string_view type) {
  return std::lower_bound(bridges.begin(), bridges.end(), type,
                          [](const std::unique_ptr<EventBridge>& b, std::string_view t) { return b->type() < t; });
}
}  // namespace

EventBridge* WidgetEventDispatcher::TryGetEventBridge(std::string_view type) const {
  // A few bridges are looked through (most names differ in length); many are searched in order.
  if (_bridges.size() <= 8) {
    for (const auto& b : _bridges)
      if (std::string_view(b->type()) == type) return b.get();
    return nullptr;
  }
  auto it = BridgeAt(_bridges, type);
  return it != _bridges.end() && (*it)->type() == type ? it->get() : nullptr;
}

// Makes the bridge when the type has none, so code that only asks or removes uses
// TryGetEventBridge. The reference stays valid when more types are added, because growing the
// vector moves the owning pointers and not the bridges.
EventBridge& WidgetEventDispatcher::GetEventBridge(std::string_view type) {
  if (EventBridge* b = TryGetEventBridge(type)) return *b;
  // Room for the few types a widget's own parts listen to, at once.
  if (_bridges.empty()) _bridges.reserve(4);
  return **_bridges.insert(BridgeAt(_bridges, type), std::make_unique<EventBridge>(std::string(type)));
}

void WidgetEventDispatcher::AddEventListener(const std::string& type, const void* key, EventCallback1 fn) {
  GetEventBridge(type).Add(key, std::move(fn));
}
void WidgetEventDispatcher::AddEventListener(const std::string& type, const void* key, EventCallback0 fn) {
  GetEventBridge(type).Add(key, std::move(fn));
}
void WidgetEventDispatcher::RemoveEventListener(const std::string& type, const void* key) {
  if (EventBridge* b = TryGetEventBridge(type)) Dropped(b->Remove(key));
}
void WidgetEventDispatcher::AddCapture(const std::string& type, const void* key, EventCallback1 fn) {
  GetEventBridge(type).AddCapture(key, std::move(fn));
}
void WidgetEventDispatcher::RemoveCapture(const std::string& type, const void* key) {
  if (EventBridge* b = TryGetEventBridge(type)) Dropped(b->RemoveCapture(key));
}

void WidgetEventDispatcher::RemoveEventListeners() {
  // A handler the clearing lets go of may add a listener of a new type: bridges are looked at by index.
  for (size_t i = 0; i < _bridges.size(); ++i)
    for (auto& e : _bridges[i]->Clear()) Dropped(e);
}

// Takes at most one handler and one capture per type, which is all a non-null key can be expected
// to have, as adding under a key replaces its callback.
void WidgetEventDispatcher::RemoveListenersOf(const void* key) {
  for (size_t i = 0; i < _bridges.size(); ++i) {
    EventBridge& b = *_bridges[i];
    if (b.isEmpty()) continue;
    Dropped(b.Remove(key));
    Dropped(b.RemoveCapture(key));
  }
}

// No type means nothing is removed, unlike the overload without arguments, which clears every
// type.
void WidgetEventDispatcher::RemoveEventListeners(const std::optional<std::string>& type) {
  if (!type) return;
  if (EventBridge* b = TryGetEventBridge(*type))
    for (auto& e : b->Clear()) Dropped(e);
}

// A bridge stays after its last listener has gone, so finding one is not enough; it must also be
// non-empty.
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

// Runs this object's captures, then its handlers, without visiting parents or children. Stopping
// propagation in a capture does not skip the handlers here. Returns whether a listener prevented
// the default, and false when nobody listens.
bool WidgetEventDispatcher::Dispatch(const std::string& type, const System::Any& data, const System::Any& initiator,
                                     InputEvent* input) {
  EventBridge* b = TryGetEventBridge(type);
  if (b == nullptr || b->isEmpty()) return false;
  // A handler may release the last outside reference to this object; this one keeps it and its
  // bridges alive until the dispatch ends.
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
  // Read before the context is returned, because the return resets the flag.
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

// Passes on a context the caller already has, so its data, initiator and flags are kept and it is
// not returned to the pool here. A default prevented earlier therefore still counts in the result
// when this object has listeners.
bool WidgetEventDispatcher::DispatchEvent(EventContext* context) {
  if (context == nullptr) throw System::ArgumentNullException("An event needs its context.", "context");
  EventBridge* b = TryGetEventBridge(context->type);
  if (b == nullptr || b->isEmpty()) return false;
  Ref<WidgetEventDispatcher> keep(this);
  WidgetEventDispatcher* oldSender = context->_sender;
  context->_sender = this;
  b->CallCaptureInternal(context);
  b->CallInternal(context);
  // The caller may be a handler in the middle of its own event, and its later code must see its
  // own sender again.
  context->_sender = oldSender;
  return context->isDefaultPrevented();
}

// For a button in a panel in a root, captures run root, panel, button and handlers run button,
// panel, root. A stop during the captures skips the remaining captures and all handlers. It is
// checked between objects, so the other listeners on the same object still run.
bool WidgetEventDispatcher::BubbleEvent(const std::optional<std::string>& type, const System::Any& data) {
  if (!type) return false;
  std::vector<Ref<WidgetEventDispatcher>> chain;
  // The path is fixed and held by references before any handler runs, so moving or releasing an
  // object midway does not change who gets the event.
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
// Lists an object before its children, and each child's whole subtree before the next child: a
// root with A, holding A1, and B gives root, A, A1, B.
void Collect(WidgetEventDispatcher* d, std::vector<Ref<WidgetEventDispatcher>>& out) {
  out.emplace_back(d);
  std::vector<WidgetEventDispatcher*> children;
  d->GetEventChildren(children);
  for (WidgetEventDispatcher* child : children) Collect(child, out);
}
}  // namespace

// Reaches the whole subtree as it was at the start, including objects that handlers detach
// meanwhile. Captures are not run and a stop is not looked at; all share one context, so a single
// listener preventing the default makes the result true.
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

// Sets the owner but not _hold, unlike the constructor, so a listener kept by its own owner does
// not hold that owner in turn. The owner has to outlive the use of the listener.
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
// Makes this the sole listener: all others of the type go, captures and other keys included. An
// empty callback just clears.
void WidgetEventListener::Set(const void* key, EventCallback1 fn) {
  if (!_owner) return;
  _owner->RemoveEventListeners(_type);
  if (fn) _owner->AddEventListener(_type, key, std::move(fn));
}
void WidgetEventListener::Clear() {
  if (_owner) _owner->RemoveEventListeners(_type);
}
// Call reaches the owner alone, BubbleCall its parents too, and BroadcastCall its subtree. Each
// returns true when a listener prevented the default, and false without an owner.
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
