// The singleton base's search of the loaded scenes and its two log lines.
#include "resources/Singleton.h"

#include "host/util/Log.h"
#include "platform/engine/World.h"

namespace SingletonDetail {

std::vector<System::Ref<HalvaneEngine::Component>> FindActive(const System::Type* type) {
  std::vector<System::Ref<HalvaneEngine::Component>> found;
  for (HalvaneEngine::SceneRecord* scene : HalvaneEngine::World::Get().SearchOrder()) {
    for (HalvaneEngine::Transform* root : scene->roots) {
      // A root destroyed during a teardown stays listed, without its scene object, until the teardown ends.
      HalvaneEngine::SceneObject* object = root->sceneObject();
      if (object == nullptr) continue;
      for (auto& component : object->GetComponentsInChildren(type, false)) found.push_back(component);
    }
  }
  return found;
}

void WarnQuit(const System::Type* type) {
  Quick::Log::Warn("Singleton instance[" + type->FullName() +
                   "] is destoryed on application quit,won't create again,return null");
}

void ErrorMoreThanOne(const System::Type* type) {
  Quick::Log::Error("the Sigleton [" + type->FullName() + "] numbers is more than one");
}

}  // namespace SingletonDetail
