// GameResource: the scripts' single door to resources: the catalogue and its hooks, asset and pack loads, and
// the caches of sprites, object templates and materials.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/handles/JsFunction.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetManager.h"
#include "resources/GameObjectFactory.h"
#include "resources/WWWManager.h"

namespace Quick {

// Static members only; an object made by the binding's constructor holds nothing. Callbacks that are absent are
// skipped. Missing assets come back as null with error lines, never as exceptions.
class GameResource final : public System::Object {
  DRUNE_CLASS("Quick", GameResource, System::Object);

public:
  GameResource() = default;

  static System::Ref<System::Object> WWWManager();
  static System::Ref<System::Object> AssetManager();
  static System::Ref<System::Object> AssetBundleManager();
  static System::Ref<gameObjectFactory::GameObjectFactory> GameObjectFactory();
  static System::Ref<gameObjectFactory::MaterialFactory> MaterialFactory();
  static System::Ref<HalvaneEngine::Shader> WhiteShader() { return _whiteShader; }
  static System::Ref<HalvaneEngine::Shader> GreyShader() { return _greyShader; }
  static System::Ref<HalvaneEngine::Shader> SkeletonDefaultShader() { return _spineDefaultShader; }
  static void InitDefaultShader() {}

  static void Init(const System::Ref<JsFunction>& callback);
  static void SetAssetPathHandler(const System::Ref<JsFunction>& handler);
  static void SetFixAssetPathHandler(const System::Ref<JsFunction>& handler);
  static std::string GetAssetPath(const std::string& name, const System::Type* type);
  static std::string GetAssetNameByPath(const std::string& path);

  // Texture, Sprite, SpriteAtlas, Material, RuntimeAnimatorController and SkeletonAsset (exactly those types);
  // any other raises NotSupportedException.
  static System::Ref<HalvaneEngine::EngineObject> GetAsset(const std::string& name, const System::Type* type,
                                                           const System::Ref<JsFunction>& callback);
  static System::Ref<HalvaneEngine::EngineObject> GetAssetSync(const std::string& name, const System::Type* type);

  // Nothing for an absent or destroyed image or an empty name; otherwise the sprite of the name goes on the image
  // (null clears it) and then the callback is called.
  static void SetSprite(HalvaneEngine::UI::Image* image, const std::optional<std::string>& name,
                        const System::Ref<JsFunction>& callback);
  // http or https URLs (any case) only; a sprite that arrives goes on the image, then the callback; null: nothing.
  static void SetSpriteByUrl(HalvaneEngine::UI::Image* image, const std::optional<std::string>& url,
                             const std::optional<std::string>& saveFolder, const System::Ref<JsFunction>& callback);
  static void PreloadSprite(const std::string& name, const System::Ref<JsFunction>& callback);
  // One at a time in list order; the callback gets name -> sprite (null for a missing one).
  static void PreloadSprites(const std::vector<std::string>& names, const System::Ref<JsFunction>& callback);
  static System::Ref<HalvaneEngine::Sprite> GetLoadedSprite(const std::string& name);
  static void DisposeSprite(const std::string& name);
  static void DisposeSpriteCache();

  static System::Ref<HalvaneEngine::AssetPack> GetLoadedAssetBundle(const std::string& name);
  static void LoadAssetBundle(const std::string& name, const System::Ref<JsFunction>& callback);
  static void LoadAssetBundles(const std::vector<std::string>& names, const System::Ref<JsFunction>& callback);
  static void UnloadAssetBundle(const std::string& name) { UnloadAssetBundle(name, false, false); }
  static void UnloadAssetBundle(const std::string& name, bool force) { UnloadAssetBundle(name, force, false); }
  static void UnloadAssetBundle(const std::string& name, bool force, bool unloadAllLoadedObjects);
  static std::vector<std::string> GetAllLoadedAssetBundle();
  static std::vector<std::string> UnloadAllAssetBundles(bool force, bool unloadAllLoadedObjects);

  static void PreloadGameObject(const std::string& name, const System::Ref<JsFunction>& callback);
  static void PreloadGameObjects(const std::vector<std::string>& names, const System::Ref<JsFunction>& callback);
  static void RetainGameObject(const std::string& name);
  static void ReleaseGameObject(const std::string& name);
  static System::Ref<HalvaneEngine::SceneObject> GetLoadedGameObject(const std::string& name);
  static System::Ref<HalvaneEngine::SceneObject> InstantiateGameObject(const std::string& name,
                                                                       const System::Ref<JsFunction>& callback);
  static void RemovePreloadGameObject(const std::string& name);
  static void DisposeGameObjectCache(bool force);

  static System::Ref<HalvaneEngine::Material> LoadMaterial(const std::string& name, const System::Ref<JsFunction>& callback);
  static System::Ref<HalvaneEngine::Material> GetLoadedMaterial(const std::string& name);
  static void DisposeMaterial(bool force);

  static void UnloadUnusedAssets();
  static void UnloadAsset(HalvaneEngine::EngineObject* asset);

  // Drops the stored script functions (before their runtime goes).
  static void ClearHandlers();

private:
  static inline System::Ref<JsFunction> _assetPathHandler;
  static inline System::Ref<JsFunction> _fixAssetPathHandler;
  static inline System::Ref<HalvaneEngine::Shader> _whiteShader;
  static inline System::Ref<HalvaneEngine::Shader> _greyShader;
  static inline System::Ref<HalvaneEngine::Shader> _spineDefaultShader;
  static inline bool _fixHookInstalled = false;
};

}  // namespace Quick
