// The UI layer's events: listeners set up with the object (persistent) and listeners added while running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/CallbackGuard.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine::UI {

// Persistent listeners run first, in the order added, then the run-time ones. A listener that throws is logged
// and the others still run. Listeners added or removed while the event is raised take effect on the next raise.
// RemoveAllListeners drops only the run-time listeners, as the persistent ones belong to the object's set-up.
template <class... Args>
class UIEventBase : public System::Object {
public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int32_t AddListener(Listener listener) { return Add(_runtime, std::move(listener)); }
  int32_t AddPersistentListener(Listener listener) { return Add(_persistent, std::move(listener)); }
  void RemoveListener(int32_t id) {
    std::erase_if(_runtime, [id](const auto& e) { return e->id == id; });
  }
  void RemoveAllListeners() { _runtime.clear(); }

  void Invoke(Args... args) const {
    auto all = _persistent;
    all.insert(all.end(), _runtime.begin(), _runtime.end());
    for (const auto& e : all) CallbackGuard::Run([&] { e->listener(args...); });
  }

private:
  struct Entry {
    int32_t id;
    Listener listener;
  };
  int32_t Add(std::vector<std::shared_ptr<Entry>>& list, Listener listener) {
    int32_t id = _nextId++;
    list.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
    return id;
  }
  std::vector<std::shared_ptr<Entry>> _persistent;
  std::vector<std::shared_ptr<Entry>> _runtime;
  int32_t _nextId = 1;
};

// The event kinds the controls raise, each with a type of its own for the scripts.
class UIEvent : public UIEventBase<> {
  DRUNE_CLASS("HalvaneEngine.Events", UIEvent, System::Object);
};
class UIEventBool : public UIEventBase<bool> {
  DRUNE_CLASS("HalvaneEngine.Events", UIEventBool, System::Object);
};
class UIEventFloat : public UIEventBase<float> {
  DRUNE_CLASS("HalvaneEngine.Events", UIEventFloat, System::Object);
};
class UIEventString : public UIEventBase<std::string> {
  DRUNE_CLASS("HalvaneEngine.Events", UIEventString, System::Object);
};

}  // namespace HalvaneEngine::UI
