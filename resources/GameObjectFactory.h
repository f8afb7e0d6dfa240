// The use-counted caches of object templates and materials that the resource facade drives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "resources/CacheUnit.h"

namespace gameObjectFactory {

class GameObjectFactoryUnit final : public Quick::CountedUnit<HalvaneEngine::SceneObject> {
  DRUNE_CLASS("gameObjectFactory", GameObjectFactoryUnit, System::Object);

public:
  using CountedUnit::CountedUnit;
  System::Ref<HalvaneEngine::SceneObject> GetGameObject(Callback callback) { return Request(std::move(callback)); }
};

class MaterialFactoryUnit final : public Quick::CountedUnit<HalvaneEngine::Material> {
  DRUNE_CLASS("gameObjectFactory", MaterialFactoryUnit, System::Object);

public:
  using CountedUnit::CountedUnit;
  System::Ref<HalvaneEngine::Material> GetSkeletonDataAsset(Callback callback) { return Request(std::move(callback)); }
};

// Templates keyed by the name as given; use counts start at 0 and only Hold raises them, so a plain Dispose
// drops every template the scripts have not retained. Releasing forgets the item; the engine unloads nothing.
class GameObjectFactory final : public System::Object {
  DRUNE_CLASS("gameObjectFactory", GameObjectFactory, System::Object);

public:
  using Callback = GameObjectFactoryUnit::Callback;
  static GameObjectFactory& Instance();

  System::Ref<HalvaneEngine::SceneObject> GetGameObject(const std::string& name, Callback callback);
  // One at a time, last to first; the callback gets name -> template (an empty list: at once).
  void GetGameObjects(const std::vector<std::string>& names,
                      std::function<void(const std::map<std::string, System::Ref<HalvaneEngine::SceneObject>>&)> callback);
  bool Hold(const std::string& name);
  bool Release(const std::string& name);
  using System::Object::Release;
  void Dispose(bool force);
  void RemovePreloadGameObject(const std::string& name);
  void DumpCache(const std::string& tag) const;

  System::Ref<GameObjectFactoryUnit> Find(const std::string& name) const;
  size_t size() const { return _cache.size(); }
  void Reset() { _cache.clear(); }

private:
  GameObjectFactory() = default;
  std::map<std::string, System::Ref<GameObjectFactoryUnit>> _cache;
};

class MaterialFactory final : public System::Object {
  DRUNE_CLASS("gameObjectFactory", MaterialFactory, System::Object);

public:
  using Callback = MaterialFactoryUnit::Callback;
  static MaterialFactory& Instance();

  System::Ref<HalvaneEngine::Material> LoadMaterial(const std::string& name, Callback callback);
  // The entry's item or null; starts nothing.
  System::Ref<HalvaneEngine::Material> GetLoadedMaterial(const std::string& name) const;
  bool Hold(const std::string& name);
  bool Release(const std::string& name);
  using System::Object::Release;
  void Dispose(bool force);
  void DumpCache(const std::string& tag) const;

  size_t size() const { return _cache.size(); }
  void Reset() { _cache.clear(); }

private:
  MaterialFactory() = default;
  std::map<std::string, System::Ref<MaterialFactoryUnit>> _cache;
};

}  // namespace gameObjectFactory
