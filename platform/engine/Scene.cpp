// Scene handle queries, answered from the world's scene records.
#include "platform/engine/Scene.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace HalvaneEngine {

// Zero is turned down before the lookup; another handle is valid only while the world still finds
// a record for it. This does not ask whether the scene is loaded: a record whose loaded flag is
// false passes here and fails isLoaded.
bool Scene::IsValid() const { return handle != 0 && World::Get().FindScene(handle) != nullptr; }

std::string Scene::name() const {
  SceneRecord* record = World::Get().FindScene(handle);
  return record != nullptr ? record->name : std::string();
}

std::string Scene::path() const {
  SceneRecord* record = World::Get().FindScene(handle);
  return record != nullptr ? record->path : std::string();
}

// A handle without a record also gives -1, so -1 alone does not show that the handle is invalid;
// ask IsValid for that.
int32_t Scene::buildIndex() const {
  SceneRecord* record = World::Get().FindScene(handle);
  return record != nullptr ? record->buildIndex : -1;
}

bool Scene::isLoaded() const {
  SceneRecord* record = World::Get().FindScene(handle);
  return record != nullptr && record->loaded;
}

int32_t Scene::rootCount() const {
  SceneRecord* record = World::Get().FindScene(handle);
  return record != nullptr ? static_cast<int32_t>(record->roots.size()) : 0;
}

std::vector<System::Ref<SceneObject>> Scene::GetRootSceneObjects() const {
  std::vector<System::Ref<SceneObject>> roots;
  if (SceneRecord* record = World::Get().FindScene(handle)) {
    for (Transform* root : record->roots) {
      // Roots without a scene object are left out, so the list can be shorter than rootCount,
      // which counts the record's entries as they are.
      if (root->sceneObject() != nullptr) roots.emplace_back(root->sceneObject());
    }
  }
  return roots;
}

}  // namespace HalvaneEngine
