// Singleton: a component base that keeps one instance of its derived component type, found in the loaded scenes
// or made on a persistent object of its own.
#pragma once

#include <mutex>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace SingletonDetail {

// The active components of the type in every loaded scene, the persistent one last, in search order.
std::vector<System::Ref<HalvaneEngine::Component>> FindActive(const System::Type* type);
void WarnQuit(const System::Type* type);
void ErrorMoreThanOne(const System::Type* type);

}  // namespace SingletonDetail

// T derives from Singleton<T>. Main thread only; Instance also holds the type's lock while it looks and makes.
// Once an instance of T is destroyed (or OnDestory is called), the application counts as quitting for T:
// Instance gives null with a warning from then on, so nothing is made again during shutdown.
template <class T>
class Singleton : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS_EX("", "Singleton`1", Singleton, HalvaneEngine::FrameBehaviour, ::System::TypeFlags::Abstract);

public:
  static System::Ref<T> Instance() {
    const System::Type* type = System::TypeOf<T>();
    if (_appIsQuit) {
      SingletonDetail::WarnQuit(type);
      return nullptr;
    }
    // Re-entrant: making the component runs its Awake, which may ask for the instance again.
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (!HalvaneEngine::IsAlive(_instance)) {
      _instance = nullptr;
      std::vector<System::Ref<HalvaneEngine::Component>> found = SingletonDetail::FindActive(type);
      if (!found.empty()) {
        _instance = System::StaticRefCast<T>(found.front());
        if (found.size() > 1) SingletonDetail::ErrorMoreThanOne(type);
      } else {
        auto object = System::MakeRef<HalvaneEngine::SceneObject>(type->FullName());
        _instance = object->template AddComponent<T>();
        HalvaneEngine::EngineObject::DontDestroyOnLoad(object.get());
      }
    }
    return _instance;
  }

  void OnDestory() { _appIsQuit = true; }

protected:
  // Derived components that handle their own destruction call this too.
  void OnDestroy() override { _appIsQuit = true; }

private:
  static inline System::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool _appIsQuit = false;
};
