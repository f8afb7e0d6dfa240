// The asset manager: the catalogue's load and hand-back, load units, and the asset step on its component.
#include "resources/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "host/util/Log.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "resources/AssetBundleManager.h"
#include "resources/HiddenService.h"
#include "resources/ThreadScript.h"
#include "resources/WWWManager.h"

namespace Quick {

using HalvaneEngine::AssetPack;
using HalvaneEngine::EngineObject;
using System::Ref;

namespace {

// A null asset fails the test; a null type accepts whatever asset there is.
bool IsOfType(const Ref<EngineObject>& asset, const System::Type* type) {
  return asset && (type == nullptr || type->IsAssignableFrom(asset->GetType()));
}

// The arguments are taken by value because the coroutine goes on using them after the caller's own
// variables are gone. A dead pack or an exception while requesting ends in done with null and an
// empty list, so the waiting unit still gets its answer.
HalvaneEngine::Routine LoadRoutine(Ref<AssetPack> pack, std::string name, const System::Type* type, bool all,
                                   std::function<void(Ref<EngineObject>, std::vector<Ref<EngineObject>>)> done) {
  Ref<HalvaneEngine::AssetPackRequest> request;
  try {
    if (HalvaneEngine::IsAlive(pack))
      request = all ? pack->LoadAssetWithSubAssetsAsync(name, type) : pack->LoadAssetAsync(name, type);
  } catch (const System::Exception&) {
    request = nullptr;
  }
  // The results are read after this yield. Without a request there is nothing to wait for, and
  // done runs in the same step.
  if (request) co_yield System::Any(Ref<System::Object>(request));
  Ref<EngineObject> asset = request ? request->asset() : nullptr;
  std::vector<Ref<EngineObject>> assets;
  // An entry of the wrong type becomes null rather than being skipped, so the positions match
  // those in the request.
  if (request)
    for (const Ref<EngineObject>& a : request->allAssets()) assets.push_back(IsOfType(a, type) ? a : nullptr);
  done(IsOfType(asset, type) ? asset : nullptr, std::move(assets));
}

}  // namespace

// --- AssetManagerScript ---

void AssetManagerScript::Load(const std::string& name, const Ref<AssetPack>& pack, const System::Type* type,
                              AssetCallback callback) {
  // The single form passes false for all and ignores the list handed to done; the other overload
  // does the reverse.
  StartCoroutine(LoadRoutine(pack, name, type, false,
                             [callback](Ref<EngineObject> asset, std::vector<Ref<EngineObject>>) {
                               if (callback) callback(asset);
                             }));
}

void AssetManagerScript::Load(const std::string& name, const Ref<AssetPack>& pack, const System::Type* type,
                              AssetsCallback callback) {
  StartCoroutine(LoadRoutine(pack, name, type, true,
                             [callback](Ref<EngineObject>, std::vector<Ref<EngineObject>> assets) {
                               if (callback) callback(assets);
                             }));
}

// --- AssetManagerUnit ---

Ref<EngineObject> AssetManagerUnit::Load(AssetCallback callback) {
  // The asset is returned here just when the unit had already finished. The request that starts
  // the load gets null and its answer through the callback, even if the load ends before this call
  // returns.
  if (RequestLoad(_status, callBackList, asset, std::move(callback), [this] { StartLoad(); })) return asset;
  return nullptr;
}

void AssetManagerUnit::Load(AssetsCallback callback) {
  RequestLoad(_status, callBackList2, assets, std::move(callback), [this] { StartLoad(); });
}

// Looks up the record, then requests the asset's own pack and its dependencies, taking one use of
// each. RequestLoad has already queued the first callback, so the early exit below can answer it
// too.
void AssetManagerUnit::StartLoad() {
  data = AssetManager::Instance().GetData(name);
  if (!data) {
    // The unit stays, so a later request looks the catalogue up again.
    _status = AssetLoadStatus::NoLoad;
    asset = nullptr;
    assets.clear();
    // The status is back at NoLoad by now, so a request made from one of these callbacks starts a
    // new lookup instead of joining a load that has ended.
    FinishLoad();
    return;
  }
  Ref<AssetManagerUnit> self(this);
  // One count stands for the asset's own pack and one for this method itself, given back at its
  // end. Packs already in the cache answer immediately, and without the extra count the first of
  // them could finish the unit before the dependencies were requested. With two dependencies the
  // count totals 4: three pack answers and the closing CountDown.
  _countdown = 2;
  _pack = nullptr;
  AssetBundleManager::Instance().Load(data->assetBundle, [self](const Ref<AssetPack>& pack) {
    self->_pack = pack;
    self->CountDown();
  });
  if (data->assetBundleDep) {
    for (const std::string& dep : *data->assetBundleDep) {
      ++_countdown;
      // The dependency's pack is not looked at, so one that failed to load still counts down and
      // does not stop the asset.
      AssetBundleManager::Instance().Load(dep, [self](const Ref<AssetPack>&) { self->CountDown(); });
    }
  }
  CountDown();
}

// Does nothing until the last outstanding answer arrives, then starts the asset load from the pack
// stored by the callback.
void AssetManagerUnit::CountDown() {
  if (--_countdown != 0) return;
  if (!_pack) {
    // The asset's own pack did not come: the unit finishes with null.
    asset = nullptr;
    assets.clear();
    LoadOver();
    return;
  }
  Ref<AssetManagerUnit> self(this);
  Ref<AssetManagerScript> script = AssetManager::Instance().script();
  // The kind picks the overload and the field that is filled: assets for the whole list, asset for
  // a single one. The captured self holds the unit until the script answers.
  if (_all) {
    script->Load(name, _pack, _type, AssetsCallback([self](const std::vector<Ref<EngineObject>>& loaded) {
                   self->assets = loaded;
                   self->LoadOver();
                 }));
  } else {
    script->Load(name, _pack, _type, AssetCallback([self](const Ref<EngineObject>& loaded) {
                   self->asset = loaded;
                   self->LoadOver();
                 }));
  }
}

// Loaded is set first, for two reasons: a callback that asks for the same unit again is answered
// at once, and RemoveUnit erases only units in that state. Once removed, a later request builds a
// new unit and asks for the packs again.
void AssetManagerUnit::LoadOver() {
  _status = AssetLoadStatus::Loaded;
  // RemoveUnit may drop the manager's reference while it is still comparing against this unit's
  // name, so a local one is held.
  Ref<AssetManagerUnit> self(this);
  FinishLoad();
  AssetManager::Instance().RemoveUnit(name);
}

// Answers the waiting callbacks in request order. Lists and results are taken into locals first,
// because a callback may queue new requests on this unit or clear its fields.
void AssetManagerUnit::FinishLoad() {
  std::vector<AssetCallback> waiting;
  waiting.swap(callBackList);
  std::vector<AssetsCallback> waiting2;
  waiting2.swap(callBackList2);
  Ref<EngineObject> delivered = asset;
  std::vector<Ref<EngineObject>> deliveredAll = assets;
  for (AssetCallback& callback : waiting)
    if (callback) callback(delivered);
  for (AssetsCallback& callback : waiting2)
    if (callback) callback(deliveredAll);
}

// Releases the results only; the status, the waiting callbacks and the pack uses stay as they are.
void AssetManagerUnit::Dispose() {
  asset = nullptr;
  assets.clear();
}

// --- AssetManager ---

AssetManager::AssetManager() {
  getAssetPathDelegate = [](const std::string& name, const System::Type* type) {
    return AssetManagerDataFactory::GetAssetPath(name, type);
  };
}

AssetManager& AssetManager::Instance() {
  static System::Ref<AssetManager> instance(new AssetManager());
  // Runs on each access, not just the first, so the component is requested before the manager is
  // used.
  instance->script();
  return *instance;
}

Ref<AssetManagerScript> AssetManager::script() { return HiddenComponent(_script, "AssetManagerGameObject"); }

// The name and path tables are statics of the data factory, not members, so they have to be
// cleared separately. The default hook is put back as the constructor sets it.
void AssetManager::Reset() {
  _dic.clear();
  _dataDic.reset();
  AssetManagerDataFactory::assetsByName().clear();
  AssetManagerDataFactory::assetsByPath().clear();
  getAssetPathDelegate = [](const std::string& name, const System::Type* type) {
    return AssetManagerDataFactory::GetAssetPath(name, type);
  };
}

void AssetManager::Init(std::function<void()> callback, const std::string& catalogueName) {
  WWWManager::Instance().Load(catalogueName, [callback](const Ref<WWWLoad>& load) {
    // Whatever bytes arrived are parsed; none fails the parse like an empty file.
    auto bytes = std::make_shared<std::vector<uint8_t>>(load ? load->bytes : std::vector<uint8_t>{});
    // Shared by the two closures below: the first fills it, the second moves it into the manager.
    auto parse = std::make_shared<CatalogueParse>();
    // Parse writes to nothing but its own result, which is what allows it to run here; the shared
    // tables are replaced later, in InitDic.
    ThreadScript::Instance()->Add([bytes, parse] { *parse = AssetManagerDataFactory::Parse(*bytes); },
                                  [parse, callback] {
                                    if (parse->error)
                                      Log::Error("[ab.dat] The asset catalogue cannot be read: at byte",
                                                 parse->errorOffset, *parse->error);
                                    AssetManager::Instance().InitDic(std::move(*parse));
                                    if (callback) callback();
                                  });
  });
}

// After a failed parse the name and path tables hold the entries read before the fault, while the
// record table from an earlier catalogue stays in place.
void AssetManager::InitDic(CatalogueParse parse) {
  AssetManagerDataFactory::assetsByName() = std::move(parse.byName);
  AssetManagerDataFactory::assetsByPath() = std::move(parse.byPath);
  if (parse.records) _dataDic = std::move(parse.records);
}

// The name is lowered before the search but Parse stores paths as written, so catalogue paths must
// be lower case to be found. "UI/Main.prefab" is looked up as "ui/main.prefab". Before a catalogue
// is installed the result is null as well.
Ref<AssetManagerData> AssetManager::GetData(const std::string& name) const {
  Ref<AssetManagerData> record = _dataDic ? _dataDic->Find(System::AsciiToLower(name)) : nullptr;
  if (!record) Log::Error("[ab.dat] AssetBundle中没有找到Asset:", name);
  return record;
}

// An empty answer from the hook means no match, and the name is then used as the path itself. This
// lets callers pass a full path in place of an asset name.
std::string AssetManager::fixAssetPath(const std::string& name, const System::Type* type) const {
  if (!getAssetPathDelegate) return name;
  std::string path = getAssetPathDelegate(name, type);
  return path.empty() ? name : path;
}

// Requests share a unit only if path, type and kind all agree; the same path asked for as another
// type runs its own load.
Ref<AssetManagerUnit> AssetManager::UnitFor(const std::string& path, const System::Type* type, bool all) {
  auto key = std::make_tuple(path, type, all);
  auto it = _dic.find(key);
  if (it != _dic.end()) return it->second;
  auto unit = System::MakeRef<AssetManagerUnit>(path, type, all);
  _dic.emplace(key, unit);
  return unit;
}

Ref<EngineObject> AssetManager::GetAsset(const std::string& name, const System::Type* type, AssetCallback callback) {
  std::string path = fixAssetPath(name, type);
  return UnitFor(path, type, false)->Load(std::move(callback));
}

void AssetManager::GetAsset(const std::string& name, const System::Type* type, AssetsCallback callback) {
  std::string path = fixAssetPath(name, type);
  UnitFor(path, type, true)->Load(std::move(callback));
}

// Starts no load and takes no use: the asset's pack must already have been loaded through
// AssetBundleManager. Dependencies are not checked.
Ref<EngineObject> AssetManager::GetAssetSync(const std::string& name, const System::Type* type) const {
  std::string path = fixAssetPath(name, type);
  Ref<AssetManagerData> record = GetData(path);
  Ref<AssetPack> pack = record ? AssetBundleManager::Instance().GetLoadedAssetBundle(record->assetBundle) : nullptr;
  if (!HalvaneEngine::IsAlive(pack)) {
    Log::Error("load asset failed.", name, type != nullptr ? type->FullName() : std::string("<NULL>"));
    Log::Error("The AssetBundle not found or not loaded! (" + (record ? record->assetBundle : std::string()) + ")");
    return nullptr;
  }
  return pack->LoadAsset(path, type);
}

// The whole map is walked because one path can have several units, differing in type or kind.
// Those still loading are kept, since their callbacks are waiting.
void AssetManager::RemoveUnit(const std::string& path) {
  for (auto it = _dic.begin(); it != _dic.end();) {
    if (std::get<0>(it->first) == path && it->second->_status == AssetLoadStatus::Loaded)
      it = _dic.erase(it);
    else
      ++it;
  }
}

}  // namespace Quick
