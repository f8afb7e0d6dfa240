// VazizUDI::Singleton<T>: the component base that makes the one T on a persistent scene object of its own.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/vazizudi/Logger.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace VazizUDI {

// T derives from Singleton<T> and lets Singleton<T> and SceneObject construct it. Instance() finds or makes the
// one T; once that component is destroyed (at quit), Instance() gives null for the rest of the run. Main thread;
// the lock is re-entrant, so code that a new T runs while it is made may read Instance() again.
template <class T>
class Singleton : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS_EX("VazizUDI", "Singleton`1", Singleton<T>, HalvaneEngine::FrameBehaviour, System::TypeFlags::None);

public:
  static System::Ref<T> Instance() {
    if (applicationIsQuitting) {
      Logger::LogWarning("[Singleton] Instance '" + System::TypeOf<T>()->FullName() +
                         "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (_instance) return _instance;
    std::vector<T*> found;
    for (Singleton* live : Live()) {
      if (HalvaneEngine::IsAlive(live)) found.push_back(static_cast<T*>(live));
    }
    if (!found.empty()) {
      _instance = System::Ref<T>(found.front());
      if (found.size() > 1) {
        Logger::LogWarning(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
      }
      return _instance;
    }
    auto holder = System::MakeRef<HalvaneEngine::SceneObject>();
    _instance = holder->template AddComponent<T>();
    holder->set_name(System::TypeOf<T>()->FullName());
    HalvaneEngine::EngineObject::DontDestroyOnLoad(holder.get());
    return _instance;
  }

  // Forgets the instance and the quit mark (tests, and a player that starts over).
  static void ResetStatics() {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    _instance = nullptr;
    applicationIsQuitting = false;
  }

protected:
  Singleton() { Live().push_back(this); }
  ~Singleton() override {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }

  void OnDestroy() override {
    applicationIsQuitting = true;
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (_instance.get() == static_cast<T*>(this)) _instance = nullptr;
  }

private:
  // Every T that exists, so Instance() can find one that was added to a scene by other means. Never freed: a T
  // still kept at process exit leaves it after every other static.
  static std::vector<Singleton*>& Live() {
    static auto* live = new std::vector<Singleton*>();
    return *live;
  }

  static inline System::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace VazizUDI
