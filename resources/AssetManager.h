// AssetManager: reads the asset catalogue off the main thread and loads assets by name or path from their
// packs (with the packs they depend on), answering every waiting caller in request order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/AssetManagerDataFactory.h"

namespace Quick {

enum class AssetLoadStatus : int32_t { NoLoad = -1, Loading = 0, Loaded = 1 };

// One request of a load unit: while the load runs the callback waits with the others, once it is done the
// callback is answered at once with `item`, and the first request starts the load (`start`). True when the item
// was there already.
template <class Item, class Callback, class Start>
bool RequestLoad(AssetLoadStatus& status, std::vector<Callback>& waiting, const Item& item, Callback callback,
                 Start&& start) {
  switch (status) {
    case AssetLoadStatus::Loading:
      waiting.push_back(std::move(callback));
      return false;
    case AssetLoadStatus::Loaded:
      if (callback) callback(item);
      return true;
    case AssetLoadStatus::NoLoad:
      break;
  }
  status = AssetLoadStatus::Loading;
  waiting.push_back(std::move(callback));
  start();
  return false;
}

class IAssetLoadUnit : public System::Object {
  DRUNE_CLASS("Quick", IAssetLoadUnit, System::Object);

public:
  virtual void Dispose() = 0;
};

using AssetCallback = std::function<void(const System::Ref<HalvaneEngine::EngineObject>& asset)>;
using AssetsCallback = std::function<void(const std::vector<System::Ref<HalvaneEngine::EngineObject>>& assets)>;

// The frame component that runs the asset loads from packs.
class AssetManagerScript final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", AssetManagerScript, HalvaneEngine::FrameBehaviour);

public:
  AssetManagerScript() = default;
  // Loads the asset named by the path from the pack as `type`; the callback gets it, or null when it is
  // missing or of another type. The first step runs at once, the callback in a later frame.
  void Load(const std::string& name, const System::Ref<HalvaneEngine::AssetPack>& pack, const System::Type* type,
            AssetCallback callback);
  // The asset and its sub-assets, each kept only when it is of the type (null in its place otherwise).
  void Load(const std::string& name, const System::Ref<HalvaneEngine::AssetPack>& pack, const System::Type* type,
            AssetsCallback callback);
};

// One path being loaded as one type, in one of the two kinds (single asset or all sub-assets).
class AssetManagerUnit final : public IAssetLoadUnit {
  DRUNE_CLASS("Quick", AssetManagerUnit, IAssetLoadUnit);

public:
  AssetManagerUnit(std::string path, const System::Type* type, bool all) : name(std::move(path)), _type(type), _all(all) {}

  System::Ref<HalvaneEngine::EngineObject> Load(AssetCallback callback);
  void Load(AssetsCallback callback);
  void Dispose() override;

  System::Ref<AssetManagerData> data;
  System::Ref<HalvaneEngine::EngineObject> asset;
  std::vector<System::Ref<HalvaneEngine::EngineObject>> assets;
  AssetLoadStatus _status = AssetLoadStatus::NoLoad;
  std::vector<AssetCallback> callBackList;
  std::vector<AssetsCallback> callBackList2;
  std::string name;

private:
  void StartLoad();
  void CountDown();
  void LoadOver();
  void FinishLoad();
  const System::Type* _type;
  bool _all;
  int32_t _countdown = 0;
  System::Ref<HalvaneEngine::AssetPack> _pack;
};

class AssetManager final : public System::Object {
  DRUNE_CLASS("Quick", AssetManager, System::Object);

public:
  static constexpr const char* dataName = "ab.dat";
  using PathHook = std::function<std::string(const std::string& name, const System::Type* type)>;

  static AssetManager& Instance();

  void Init(std::function<void()> callback) { Init(std::move(callback), dataName); }
  // Reads and parses the catalogue; the callback runs on the main thread once the parse has ended (also when it
  // failed, after one error line with the offset and the reason).
  void Init(std::function<void()> callback, const std::string& catalogueName);
  // Installs a parse's tables (main thread).
  void InitDic(CatalogueParse parse);

  System::Ref<AssetManagerData> GetData(const std::string& name) const;
  std::string fixAssetPath(const std::string& name, const System::Type* type) const;

  System::Ref<HalvaneEngine::EngineObject> GetAsset(const std::string& name, const System::Type* type,
                                                    AssetCallback callback);
  void GetAsset(const std::string& name, const System::Type* type, AssetsCallback callback);
  template <class T>
  System::Ref<T> GetAsset(const std::string& name, std::function<void(const System::Ref<T>&)> callback) {
    return System::StaticRefCast<T>(GetAsset(name, System::TypeOf<T>(), [callback](const System::Ref<HalvaneEngine::EngineObject>& a) {
      if (callback) callback(System::StaticRefCast<T>(a));
    }));
  }
  System::Ref<HalvaneEngine::EngineObject> GetAssetSync(const std::string& name, const System::Type* type) const;

  void RemoveUnit(const std::string& path);
  size_t unitCount() const { return _dic.size(); }

  PathHook getAssetPathDelegate;
  const std::optional<AssetRecordTable>& dataDic() const { return _dataDic; }
  System::Ref<AssetManagerScript> script();

  // Forgets units, catalogue and hook (tests, after the engine was reset).
  void Reset();

private:
  AssetManager();
  System::Ref<AssetManagerUnit> UnitFor(const std::string& path, const System::Type* type, bool all);

  std::map<std::tuple<std::string, const System::Type*, bool>, System::Ref<AssetManagerUnit>> _dic;
  std::optional<AssetRecordTable> _dataDic;
  System::Ref<AssetManagerScript> _script;
};

}  // namespace Quick
