// AssetBundleManager: the pack cache; each pack loads once, is handed to every requester and is unloaded when
// its last use is given back or a caller forces it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "resources/WWWManager.h"

namespace Quick {

using AssetPackCallback = std::function<void(const System::Ref<HalvaneEngine::AssetPack>& pack)>;

class AssetBundleManagerUnit final : public System::Object {
  DRUNE_CLASS("Quick", AssetBundleManagerUnit, System::Object);

public:
  explicit AssetBundleManagerUnit(std::string packName) : name(std::move(packName)) {}

  System::Ref<HalvaneEngine::AssetPack> Load(AssetPackCallback callback);
  void OnAssetBundleLoad(const System::Ref<WWWLoad>& load);
  void Unload(bool force, bool unloadAllLoadedObjects);
  const System::Ref<HalvaneEngine::AssetPack>& GetAssetBundle() const { return assetBundle; }

  System::Ref<HalvaneEngine::AssetPack> assetBundle;
  std::string name;
  // -1 not loaded, 0 loading, 1 finished (loaded or failed)
  int32_t type = -1;
  std::vector<AssetPackCallback> callBackList;
  int32_t useTimes = 0;
};

class AssetBundleManager final : public System::Object {
  DRUNE_CLASS("Quick", AssetBundleManager, System::Object);

public:
  static constexpr const char* path = "AssetBundles/";

  static AssetBundleManager& Instance();

  // One use more every time; the pack when it has finished loading (null after a failed load), else null.
  System::Ref<HalvaneEngine::AssetPack> Load(const std::string& packName, AssetPackCallback callback);
  // The packs one after another, last to first; the callback gets them in list order (an empty list: at once).
  void Load(const std::vector<std::string>& packNames,
            std::function<void(const std::vector<System::Ref<HalvaneEngine::AssetPack>>& packs)> callback);
  void Unload(const std::string& packName, bool force, bool unloadAllLoadedObjects);
  System::Ref<HalvaneEngine::AssetPack> GetLoadedAssetBundle(const std::string& packName) const;
  std::vector<std::string> GetAllLoadedAssetBundle() const;
  void Remove(const std::string& packName);
  System::Ref<AssetBundleManagerUnit> Find(const std::string& packName) const;

  // Forgets every unit without unloading (tests, after the engine was reset).
  void Reset() { _cache.clear(); _order.clear(); }

private:
  AssetBundleManager() = default;
  std::map<std::string, System::Ref<AssetBundleManagerUnit>> _cache;
  std::vector<std::string> _order;
};

}  // namespace Quick
