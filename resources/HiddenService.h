// The hidden scene object a resource service keeps its frame component on, made again when it has gone.
#pragma once

#include <string>

#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Ref.h"

namespace Quick {

// The component of type T on a new scene object of that name that survives scene loads; `current` is reused
// while it is alive.
template <class T>
System::Ref<T> HiddenComponent(System::Ref<T>& current, const std::string& objectName) {
  if (HalvaneEngine::IsAlive(current) && HalvaneEngine::IsAlive(current->sceneObject())) return current;
  auto go = System::MakeRef<HalvaneEngine::SceneObject>(objectName);
  HalvaneEngine::EngineObject::DontDestroyOnLoad(go.get());
  current = go->template AddComponent<T>();
  return current;
}

}  // namespace Quick
