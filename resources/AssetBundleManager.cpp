// The pack cache: one download per pack name, use counts, unloads at zero or by force.
#include "resources/AssetBundleManager.h"

#include <algorithm>
#include <memory>

#include "host/util/Log.h"

namespace Quick {

using HalvaneEngine::AssetPack;

// Takes one use and hands out the pack in a way that depends on type. The first request starts the
// download, a request made while it runs just waits in callBackList, and a finished unit answers
// at once. A failed load also counts as finished, so later requests on this unit get null and no
// new download starts.
System::Ref<AssetPack> AssetBundleManagerUnit::Load(AssetPackCallback callback) {
  ++useTimes;
  if (type == -1) {
    // Set before the request goes out, so a further request made while it is being issued queues
    // up instead of starting a second download.
    type = 0;
    if (callback) callBackList.push_back(std::move(callback));
    // The reference captured by the download callback keeps the unit alive even if it leaves the
    // cache in the meantime.
    System::Ref<AssetBundleManagerUnit> self(this);
    WWWManager::Instance().LoadAssetBundle(std::string(AssetBundleManager::path) + name,
                                           [self](const System::Ref<WWWLoad>& load) { self->OnAssetBundleLoad(load); });
    return nullptr;
  }
  if (type == 0) {
    if (callback) callBackList.push_back(std::move(callback));
    return nullptr;
  }
  if (callback) callback(assetBundle);
  return assetBundle;
}

void AssetBundleManagerUnit::OnAssetBundleLoad(const System::Ref<WWWLoad>& load) {
  type = 1;
  if (load && load->error.empty()) assetBundle = load->assetBundle;
  // The list is emptied before the callbacks run. A callback may ask for this pack again; with
  // type already 1 it is answered directly and cannot change the list being walked.
  std::vector<AssetPackCallback> waiting;
  waiting.swap(callBackList);
  System::Ref<AssetPack> pack = assetBundle;
  for (AssetPackCallback& callback : waiting) callback(pack);
}

// Gives back one use. After two loads the first call lowers useTimes from 2 to 1 and returns; the
// second reaches 0 and unloads. With force set, the remaining uses are ignored.
void AssetBundleManagerUnit::Unload(bool force, bool unloadAllLoadedObjects) {
  --useTimes;
  if (useTimes != 0 && !force) return;
  Log::Debug("unload asset bundle (" + name + ")",
             std::string("because the ") + (force ? "force flag is true" : "use times is zero.") + ".");
  // A unit still loading or whose load failed has no pack to unload.
  if (assetBundle) assetBundle->Unload(unloadAllLoadedObjects);
  AssetBundleManager::Instance().Remove(name);
}

AssetBundleManager& AssetBundleManager::Instance() {
  static System::Ref<AssetBundleManager> instance(new AssetBundleManager());
  return *instance;
}

System::Ref<AssetBundleManagerUnit> AssetBundleManager::Find(const std::string& packName) const {
  auto it = _cache.find(packName);
  return it == _cache.end() ? System::Ref<AssetBundleManagerUnit>() : it->second;
}

System::Ref<AssetPack> AssetBundleManager::Load(const std::string& packName, AssetPackCallback callback) {
  System::Ref<AssetBundleManagerUnit> unit = Find(packName);
  if (!unit) {
    unit = System::MakeRef<AssetBundleManagerUnit>(packName);
    _cache.emplace(packName, unit);
    // The unit is registered before its load starts, so a second request for the same name finds
    // it and shares the download.
    _order.push_back(packName);
  }
  return unit->Load(std::move(callback));
}

void AssetBundleManager::Load(
    const std::vector<std::string>& packNames,
    std::function<void(const std::vector<System::Ref<AssetPack>>& packs)> callback) {
  // Needed as well because the steps below compute n - 1, which would wrap around for an empty
  // list.
  if (packNames.empty()) {
    if (callback) callback({});
    return;
  }
  struct State {
    std::vector<std::string> names;
    std::vector<System::Ref<AssetPack>> packs;
    size_t n;
    std::function<void(const std::vector<System::Ref<AssetPack>>&)> callback;
    std::function<void()> next;
  };
  auto state = std::make_shared<State>();
  state->names = packNames;
  state->packs.resize(packNames.size());
  state->n = packNames.size();
  state->callback = std::move(callback);
  std::weak_ptr<State> weak = state;
  // Loads one pack and, from its callback, the one before it. For three names n runs 3, 2, 1 and
  // the indexes 2, 1, 0. A name listed twice takes two uses. The closure holds the state weakly,
  // since a strong reference stored inside the state itself would form a cycle and keep it alive
  // forever.
  state->next = [this, weak] {
    std::shared_ptr<State> s = weak.lock();
    if (!s) return;
    size_t index = s->n - 1;
    Load(s->names[index], [s, index](const System::Ref<AssetPack>& pack) {
      s->packs[index] = pack;
      if (--s->n == 0) {
        auto done = std::move(s->callback);
        s->next = nullptr;
        if (done) done(s->packs);
      } else {
        s->next();
      }
    });
  };
  // The state lives in the pending pack callback; the first request holds it until then.
  std::function<void()> first = state->next;
  auto keep = state;
  first();
  (void)keep;
}

void AssetBundleManager::Unload(const std::string& packName, bool force, bool unloadAllLoadedObjects) {
  // This local reference must outlast the call below: the unit removes itself from the cache there
  // and passes its own name to Remove, which still reads it after erasing the map entry.
  System::Ref<AssetBundleManagerUnit> unit = Find(packName);
  if (!unit) {
    Log::Warn("check unload asset bundle: not found in cache.");
    return;
  }
  unit->Unload(force, unloadAllLoadedObjects);
}

// Null for an unknown name, a running load and a failed one alike. It takes no use, so it must not
// be paired with Unload.
System::Ref<AssetPack> AssetBundleManager::GetLoadedAssetBundle(const std::string& packName) const {
  System::Ref<AssetBundleManagerUnit> unit = Find(packName);
  return unit ? unit->GetAssetBundle() : System::Ref<AssetPack>();
}

// A copy of the names in order of first request, including packs that are still loading or failed.
std::vector<std::string> AssetBundleManager::GetAllLoadedAssetBundle() const { return _order; }

// Drops the entry without unloading the pack. Both containers must change together, as _order
// mirrors the keys of _cache.
void AssetBundleManager::Remove(const std::string& packName) {
  if (_cache.erase(packName) == 0) return;
  _order.erase(std::remove(_order.begin(), _order.end(), packName), _order.end());
}

}  // namespace Quick
