// The texture cache and the engine unload of its items.
#include "resources/TextureFactory.h"

#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

namespace Quick {

using HalvaneEngine::EngineObject;
using System::Ref;

// Caches one unit per name and shares its load among all who ask for it. LoadTexture finds or
// makes the unit, GetTexture starts the load or registers the callback, and OnAssetLoaded stores
// the item before it calls those waiting. Releasing takes the unit out of the cache first and then
// disposes it, so a later request starts a new unit even while the old load is still under way.
void UnloadEngineAsset(EngineObject* asset) {
  if (!HalvaneEngine::IsAlive(asset)) return;
  HalvaneEngine::Resources::UnloadAsset(asset);
  EngineObject::DestroyImmediate(asset);
}

Ref<EngineObject> TextureFactoryUnit::GetTexture(AssetCallback callback) {
  // The load callback holds this reference, so the unit lives until its item arrives even if the
  // cache has dropped it.
  Ref<TextureFactoryUnit> self(this);
  if (RequestLoad(loadStatus, callBackList, data, std::move(callback), [&] {
        AssetManager::Instance().GetAsset(name, _type,
                                          [self](const Ref<EngineObject>& asset) { self->OnAssetLoaded(asset); });
      }))
    return data;
  return nullptr;
}

void TextureFactoryUnit::OnAssetLoaded(const Ref<EngineObject>& asset) {
  if (isDispose) {
    // Released while loading: the waiting callbacks are dropped and the item goes at once, unless a newer entry
    // of the key is loading it too (the pack hands both the same object).
    callBackList.clear();
    if (!TextureFactory::Instance().Contains(name)) UnloadEngineAsset(asset.get());
    return;
  }
  data = asset;
  loadStatus = AssetLoadStatus::Loaded;
  std::vector<AssetCallback> waiting;
  // Moved out first, so a callback that changes callBackList cannot disturb the loop.
  waiting.swap(callBackList);
  for (AssetCallback& callback : waiting)
    if (callback) callback(asset);
}

void TextureFactoryUnit::Dispose() {
  isDispose = true;
  // A unit still loading has nothing to unload yet; OnAssetLoaded deals with its item through
  // isDispose.
  if (loadStatus == AssetLoadStatus::Loaded) {
    UnloadEngineAsset(data.get());
    data = nullptr;
  }
}

TextureFactory& TextureFactory::Instance() {
  static Ref<TextureFactory> instance(new TextureFactory());
  return *instance;
}

Ref<EngineObject> TextureFactory::LoadTexture(const std::string& name, const System::Type* type, AssetCallback callback) {
  auto it = _cache.find(name);
  Ref<TextureFactoryUnit> unit;
  if (it == _cache.end()) {
    unit = System::MakeRef<TextureFactoryUnit>(name, type);
    _cache.emplace(name, unit);
  } else {
    unit = it->second;
  }
  return unit->GetTexture(std::move(callback));
}

Ref<EngineObject> TextureFactory::GetLoadedTexture(const std::string& name) const {
  auto it = _cache.find(name);
  return it == _cache.end() ? Ref<EngineObject>() : it->second->GetData();
}

void TextureFactory::DisposeUnit(const std::string& name) {
  auto it = _cache.find(name);
  if (it == _cache.end()) return;
  // Keeps the unit alive after the erase drops the cache's reference.
  Ref<TextureFactoryUnit> unit = it->second;
  _cache.erase(it);
  unit->Dispose();
}

void TextureFactory::Dispose() {
  std::map<std::string, Ref<TextureFactoryUnit>> all;
  // Emptied before the units are disposed, so Contains no longer finds them.
  all.swap(_cache);
  for (auto& [name, unit] : all) unit->Dispose();
}

}  // namespace Quick
