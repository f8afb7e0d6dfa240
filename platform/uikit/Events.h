// The toolkit's events: the input record, the pooled event context, listeners of one type and the dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Lumerel {

class WidgetEventDispatcher;

// The pointer or key input behind an event. The toolkit fills it; scripts only read it.
class InputEvent : public System::Object {
  DRUNE_CLASS("Lumerel", InputEvent, System::Object);

public:
  InputEvent() = default;

  float x() const { return _x; }
  float y() const { return _y; }
  HalvaneEngine::KeyCode keyCode() const { return _keyCode; }
  char16_t character() const { return _character; }
  int32_t modifiers() const { return _modifiers; }
  float mouseWheelDelta() const { return _mouseWheelDelta; }
  int32_t touchId() const { return _touchId; }
  int32_t button() const { return _button; }
  int32_t clickCount() const { return _clickCount; }
  float holdTime() const { return _holdTime; }
  HalvaneEngine::Vector2 position() const { return {_x, _y}; }
  bool isDoubleClick() const { return _clickCount > 1; }
  // Modifier bits as the engine numbers them: Shift 1, Control 2, Alt 4, Command 8.
  bool shift() const { return (_modifiers & 1) != 0; }
  bool ctrl() const { return (_modifiers & 2) != 0; }
  bool alt() const { return (_modifiers & 4) != 0; }
  bool command() const { return (_modifiers & 8) != 0; }
  bool ctrlOrCmd() const { return ctrl() || command(); }

  // The toolkit's writers (the stage fills the record from injected input).
  void Set(float x, float y, int32_t touchId = -1, int32_t button = 0, int32_t clickCount = 0) {
    _x = x;
    _y = y;
    _touchId = touchId;
    _button = button;
    _clickCount = clickCount;
  }
  void SetKey(HalvaneEngine::KeyCode code, char16_t ch, int32_t modifiers) {
    _keyCode = code;
    _character = ch;
    _modifiers = modifiers;
  }
  void SetWheel(float delta) { _mouseWheelDelta = delta; }
  void SetHoldTime(float t) { _holdTime = t; }

private:
  float _x = 0, _y = 0;
  HalvaneEngine::KeyCode _keyCode = HalvaneEngine::KeyCode::None;
  char16_t _character = 0;
  int32_t _modifiers = 0;
  float _mouseWheelDelta = 0;
  int32_t _touchId = -1;
  int32_t _button = 0;
  int32_t _clickCount = 0;
  float _holdTime = 0;
};

// The one argument of every handler. Contexts are pooled: one is taken for a dispatch and returned after it, so
// a handler must not keep it past its call.
class EventContext : public System::Object {
  DRUNE_CLASS("Lumerel", EventContext, System::Object);

public:
  EventContext() = default;

  std::string type;
  System::Any data;

  WidgetEventDispatcher* sender() const { return _sender; }
  const System::Any& initiator() const { return _initiator; }
  InputEvent* inputEvent() const { return _inputEvent.get(); }
  bool isDefaultPrevented() const { return _defaultPrevented; }

  void StopPropagation() { _stopsPropagation = true; }
  void PreventDefault() { _defaultPrevented = true; }
  void CaptureTouch() { _touchCapture = true; }

  bool stopsPropagation() const { return _stopsPropagation; }

  // The pool. Get hands out a cleared context; Return clears it again, dropping what it held.
  static System::Ref<EventContext> Get();
  static void Return(const System::Ref<EventContext>& context);
  static size_t PoolSize();
  static void ClearPool();

private:
  friend class WidgetEventDispatcher;
  friend class WidgetEventListener;
  friend class Stage;
  void Reset();
  WidgetEventDispatcher* _sender = nullptr;
  System::Any _initiator;
  System::Ref<InputEvent> _inputEvent;
  bool _stopsPropagation = false;
  bool _defaultPrevented = false;
  bool _touchCapture = false;
};

// A handler, with or without the context. `key` is its identity: adding the same key twice keeps one entry and
// removing by key drops it (a C++ callable has no identity of its own).
using EventCallback0 = std::function<void()>;
using EventCallback1 = std::function<void(EventContext*)>;

// The handlers of one event type on one dispatcher, in the order they were added, and the captures that run
// before them.
class EventBridge {
public:
  struct Entry {
    const void* key = nullptr;
    EventCallback0 fn0;
    EventCallback1 fn1;
    bool removed = false;
  };

  explicit EventBridge(std::string type = std::string()) : _type(std::move(type)) {}
  EventBridge(const EventBridge&) = delete;
  EventBridge& operator=(const EventBridge&) = delete;

  const std::string& type() const { return _type; }
  void Add(const void* key, EventCallback0 fn);
  void Add(const void* key, EventCallback1 fn);
  void AddCapture(const void* key, EventCallback1 fn);
  // Each hands back what it dropped, marked removed (a running snapshot passes over it), so the dispatcher can
  // tell the key's owner.
  std::shared_ptr<Entry> Remove(const void* key);
  std::shared_ptr<Entry> RemoveCapture(const void* key);
  std::vector<std::shared_ptr<Entry>> Clear();
  bool isEmpty() const { return _entries.live() == 0 && _captures.live() == 0; }
  bool isDispatching() const { return _dispatching > 0; }
  // Runs the captures, then the handlers, over a snapshot: an entry added meanwhile waits for the next event and
  // one removed meanwhile does not run.
  void CallInternal(EventContext* context);
  void CallCaptureInternal(EventContext* context);

private:
  // Entries in the order of adding (a key is in a list at most once). A removed entry leaves an empty slot that
  // later adds and removals sweep out once they outnumber the live ones. Most lists hold one entry: it is kept in
  // place of the vector (no block of its own, and a dispatch copies no vector). A list is searched in place
  // until it grows past kIndexFrom slots; a longer one keeps a lookup by key.
  class List {
  public:
    static constexpr size_t kIndexFrom = 8;
    size_t live() const { return _live; }
    Entry* Find(const void* key) const;
    void Append(std::shared_ptr<Entry> e);
    std::shared_ptr<Entry> Take(const void* key);
    std::vector<std::shared_ptr<Entry>> TakeAll();
    // Runs the live entries over a snapshot of the slots.
    void Run(EventContext* context) const;

  private:
    size_t SlotOf(const void* key) const;
    void Sweep();
    std::shared_ptr<Entry> _one;                // the only slot, while the list has one (always live)
    std::vector<std::shared_ptr<Entry>> _slots;  // the slots otherwise
    std::unique_ptr<std::unordered_map<const void*, size_t>> _byKey;  // key -> slot, for long lists
    uint32_t _live = 0;
    uint32_t _empty = 0;
  };
  void AddEntry(List& list, std::shared_ptr<Entry> e);
  std::string _type;
  List _entries;
  List _captures;
  int _dispatching = 0;
};

// The toolkit's base of everything that raises events by type name.
class WidgetEventDispatcher : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetEventDispatcher, System::Object);

public:
  WidgetEventDispatcher() = default;
  ~WidgetEventDispatcher() override;

  void AddEventListener(const std::string& type, const void* key, EventCallback1 fn);
  void AddEventListener(const std::string& type, const void* key, EventCallback0 fn);
  void RemoveEventListener(const std::string& type, const void* key);
  void AddCapture(const std::string& type, const void* key, EventCallback1 fn);
  void RemoveCapture(const std::string& type, const void* key);
  void RemoveEventListeners();
  void RemoveEventListeners(const std::optional<std::string>& type);
  // Drops the key's handlers and captures of every type at once (a part of the toolkit letting go of a widget).
  void RemoveListenersOf(const void* key);
  bool hasEventListeners(const std::optional<std::string>& type) const;
  bool isDispatching(const std::optional<std::string>& type) const;

  // Each answers whether the default was prevented.
  bool DispatchEvent(const std::optional<std::string>& type);
  bool DispatchEvent(const std::optional<std::string>& type, const System::Any& data);
  bool DispatchEvent(const std::optional<std::string>& type, const System::Any& data, const System::Any& initiator);
  bool DispatchEvent(EventContext* context);
  // Up the parents (GetEventParent) until a handler stops the propagation.
  bool BubbleEvent(const std::optional<std::string>& type, const System::Any& data);
  // Down every descendant (GetEventChildren), the dispatcher itself first.
  bool BroadcastEvent(const std::optional<std::string>& type, const System::Any& data);

  // The tree the events travel; the widget and display layers answer these.
  virtual WidgetEventDispatcher* GetEventParent() const { return nullptr; }
  virtual void GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const { (void)out; }

  EventBridge* TryGetEventBridge(std::string_view type) const;
  EventBridge& GetEventBridge(std::string_view type);
  // Called when the dispatcher drops an entry of any of its bridges (removal, clearing, disposal).
  std::function<void(const void* key)> onEntryDropped;

protected:
  bool Dispatch(const std::string& type, const System::Any& data, const System::Any& initiator,
                InputEvent* input);

private:
  void Dropped(const std::shared_ptr<EventBridge::Entry>& e) const {
    if (e != nullptr && onEntryDropped) onEntryDropped(e->key);
  }

  // The bridges sorted by type: a dispatcher has a few, each made at its type's first listener and kept until the
  // dispatcher goes (a dispatch holds on to its bridge).
  std::vector<std::unique_ptr<EventBridge>> _bridges;
};

// The listener of one event type on one dispatcher: what the event properties hand out.
class WidgetEventListener : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetEventListener, System::Object);

public:
  // A listener made from outside keeps its owner alive; the owner's own listeners (MakeOwned) do not, and the
  // owner detaches them when it goes.
  WidgetEventListener(WidgetEventDispatcher* owner, const std::optional<std::string>& type);
  static System::Ref<WidgetEventListener> MakeOwned(WidgetEventDispatcher* owner, const std::string& type);

  const std::string& type() const { return _type; }
  WidgetEventDispatcher* owner() const { return _owner; }
  bool isEmpty() const;
  bool isDispatching() const;

  void Add(const void* key, EventCallback1 fn);
  void Add(const void* key, EventCallback0 fn);
  void Remove(const void* key);
  void AddCapture(const void* key, EventCallback1 fn);
  void RemoveCapture(const void* key);
  // Replaces every handler by this one (null clears).
  void Set(const void* key, EventCallback1 fn);
  void Clear();
  bool Call();
  bool Call(const System::Any& data);
  bool BubbleCall();
  bool BubbleCall(const System::Any& data);
  bool BroadcastCall();
  bool BroadcastCall(const System::Any& data);

  // The owner went away: the listener stays readable and does nothing.
  void Detach() {
    _owner = nullptr;
    _hold = nullptr;
  }

private:
  WidgetEventListener() = default;
  WidgetEventDispatcher* _owner = nullptr;
  System::Ref<WidgetEventDispatcher> _hold;
  std::string _type;
};

}  // namespace Lumerel
