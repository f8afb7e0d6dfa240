// TextureFactory: the sprite and texture cache; no use count, and releasing an entry unloads its item.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/AssetManager.h"

namespace Quick {

// The engine's unload of one asset: forgotten by the packaged resources and destroyed. Null: nothing.
void UnloadEngineAsset(HalvaneEngine::EngineObject* asset);

class TextureFactoryUnit final : public IAssetLoadUnit {
  DRUNE_CLASS("Quick", TextureFactoryUnit, IAssetLoadUnit);

public:
  TextureFactoryUnit(std::string key, const System::Type* type) : name(std::move(key)), _type(type) {}

  System::Ref<HalvaneEngine::EngineObject> GetTexture(AssetCallback callback);
  void OnAssetLoaded(const System::Ref<HalvaneEngine::EngineObject>& asset);
  // Marks the entry released; a loaded item is unloaded and forgotten, one still loading when it arrives.
  void Dispose() override;
  const System::Ref<HalvaneEngine::EngineObject>& GetData() const { return data; }
  const System::Type* type() const { return _type; }

  std::string name;
  System::Ref<HalvaneEngine::EngineObject> data;
  AssetLoadStatus loadStatus = AssetLoadStatus::NoLoad;
  bool isDispose = false;
  std::vector<AssetCallback> callBackList;

private:
  const System::Type* _type;
};

class TextureFactory final : public System::Object {
  DRUNE_CLASS("Quick", TextureFactory, System::Object);

public:
  static TextureFactory& Instance();

  // The item when delivered already (the callback is called at once), else null. One key is meant for one
  // asset type; a request under another type finds the entry of the first.
  System::Ref<HalvaneEngine::EngineObject> LoadTexture(const std::string& name, const System::Type* type,
                                                       AssetCallback callback);
  template <class T>
  System::Ref<T> LoadTexture(const std::string& name, std::function<void(const System::Ref<T>&)> callback) {
    return System::StaticRefCast<T>(
        LoadTexture(name, System::TypeOf<T>(), [callback](const System::Ref<HalvaneEngine::EngineObject>& a) {
          if (callback) callback(System::StaticRefCast<T>(a));
        }));
  }
  // The entry's item (null while loading), or null.
  System::Ref<HalvaneEngine::EngineObject> GetLoadedTexture(const std::string& name) const;
  template <class T>
  System::Ref<T> GetLoadedTexture(const std::string& name) const {
    return System::StaticRefCast<T>(GetLoadedTexture(name));
  }
  void DisposeUnit(const std::string& name);
  void Dispose();

  bool Contains(const std::string& name) const { return _cache.contains(name); }
  size_t size() const { return _cache.size(); }

private:
  TextureFactory() = default;
  std::map<std::string, System::Ref<TextureFactoryUnit>> _cache;
};

}  // namespace Quick
