// A multicast engine event: handlers added and removed by id, safe to change while it is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/CallbackGuard.h"

namespace HalvaneEngine {

// Handlers run in the order they were added. A handler removed while the event is being raised is not called
// afterwards (a handler may remove itself); one added while raising first runs on the next raise. An exception
// from a handler is logged as the engine logs callback errors and the remaining handlers still run.
template <class... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;

  // Returns the id for Remove; ids are never reused by one event.
  int32_t Add(Handler handler) {
    int32_t id = _nextId++;
    _entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
    return id;
  }
  void Remove(int32_t id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->live = false;
        _entries.erase(it);
        return;
      }
    }
  }
  void Clear() {
    for (auto& entry : _entries) entry->live = false;
    _entries.clear();
  }
  size_t Count() const { return _entries.size(); }

  void Invoke(Args... args) const {
    auto snapshot = _entries;
    for (const auto& entry : snapshot) {
      if (!entry->live) continue;
      CallbackGuard::Run([&] { entry->handler(args...); });
    }
  }

private:
  struct Entry {
    int32_t id;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> _entries;
  int32_t _nextId = 1;
};

}  // namespace HalvaneEngine
