// A pool of scene objects copied from templates, keyed by the template's name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

// Objects are never destroyed by the pool and its lists never shrink; ClearObject only hands everything back.
class GameObjectPool {
public:
  class PoolItem final : public System::Object {
    DRUNE_CLASS("", PoolItem, System::Object);

  public:
    PoolItem(bool _isUse, System::Ref<HalvaneEngine::SceneObject> _obj) : isUse(_isUse), obj(std::move(_obj)) {}
    // Back to the pool: not in use, deactivated.
    void Destory();

    bool isUse;
    System::Ref<HalvaneEngine::SceneObject> obj;
  };

  // The first free copy of the template, activated; or a new copy (left as the copy comes) when none is free.
  static System::Ref<PoolItem> GetObject(HalvaneEngine::SceneObject* _template);
  static System::Ref<HalvaneEngine::SceneObject> GetGameObject(HalvaneEngine::SceneObject* _template);
  static void ClearObject(HalvaneEngine::SceneObject* _template);

  // For tests: an empty pool.
  static void ResetStatics() { pool.clear(); }

  static inline std::map<std::string, std::vector<System::Ref<PoolItem>>> pool;
};
