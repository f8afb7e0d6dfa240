// The resource facade: forwards to the asset manager, the pack cache, the download queue and the caches, and
// wraps script functions as callbacks.
#include "resources/GameResource.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "marshal/Marshal.h"
#include "host/util/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/RuntimeType.h"
#include "resources/OnlineFileUtils.h"
#include "resources/TextureFactory.h"

namespace Quick {

using HalvaneEngine::AssetPack;
using HalvaneEngine::EngineObject;
using HalvaneEngine::Material;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Sprite;
using System::Ref;

namespace {

// Gives scripts a single entry to asset loading: most calls go straight to a manager or cache
// singleton, with the script function wrapped in a native callback. Script functions are optional
// and are tested before they are called. Work that spans several loads keeps its state in shared
// objects owned by the pending callbacks. The two path handlers are static, and the installed
// hooks read them at call time, so replacing or clearing a handler takes effect on the next
// lookup.
template <class T>
void Give(const Ref<JsFunction>& callback, const Ref<T>& value) {
  if (callback) callback->Call(value);
}

// Decides which types GetAsset accepts. A null type is refused here, which is why the message
// there has to cope with null.
bool IsSupported(const System::Type* type) {
  if (type == nullptr) return false;
  if (type == System::TypeOf<HalvaneEngine::Texture>() || type == System::TypeOf<Sprite>() ||
      type == System::TypeOf<HalvaneEngine::Sprakel::SpriteAtlas>() || type == System::TypeOf<Material>())
    return true;
  // The animation and skeleton types are matched by name, so this layer needs neither library.
  return type->Name() == "RuntimeAnimatorController" || type->Name() == "SkeletonAsset";
}

}  // namespace

// These accessors wrap the address of an existing singleton, so repeated calls yield the same
// object.
Ref<System::Object> GameResource::WWWManager() { return Ref<System::Object>(&Quick::WWWManager::Instance()); }
Ref<System::Object> GameResource::AssetManager() { return Ref<System::Object>(&Quick::AssetManager::Instance()); }
Ref<System::Object> GameResource::AssetBundleManager() {
  return Ref<System::Object>(&Quick::AssetBundleManager::Instance());
}
Ref<gameObjectFactory::GameObjectFactory> GameResource::GameObjectFactory() {
  return Ref<gameObjectFactory::GameObjectFactory>(&gameObjectFactory::GameObjectFactory::Instance());
}
Ref<gameObjectFactory::MaterialFactory> GameResource::MaterialFactory() {
  return Ref<gameObjectFactory::MaterialFactory>(&gameObjectFactory::MaterialFactory::Instance());
}

// Forgets the script functions but leaves the hooks installed; without a handler they give an
// empty path or report no change.
void GameResource::ClearHandlers() {
  _assetPathHandler = nullptr;
  _fixAssetPathHandler = nullptr;
}

void GameResource::Init(const Ref<JsFunction>& callback) {
  Quick::AssetManager::Instance().Init([callback] {
    if (callback) callback->Call();
  });
}

void GameResource::SetAssetPathHandler(const Ref<JsFunction>& handler) {
  _assetPathHandler = handler;
  Quick::AssetManager::Instance().getAssetPathDelegate = [](const std::string& name, const System::Type* type) {
    // An empty path stands for "no answer", both without a handler and when the script returns
    // none.
    if (!_assetPathHandler) return std::string();
    std::optional<std::string> path =
        _assetPathHandler->CallFunc<std::optional<std::string>>(name, System::RuntimeType::Of(type));
    return path.value_or(std::string());
  };
}

void GameResource::SetFixAssetPathHandler(const Ref<JsFunction>& handler) {
  _fixAssetPathHandler = handler;
  // The hook is installed once; later calls only swap the function that it reads.
  if (_fixHookInstalled) return;
  _fixHookInstalled = true;
  Quick::WWWManager::Instance().SetUrlFixFun([](std::string& path) {
    if (!_fixAssetPathHandler) return false;
    std::optional<std::string> fixed = _fixAssetPathHandler->CallFunc<std::optional<std::string>>(path);
    // The result tells whether path was changed. The same text back gives false; none from the
    // script empties the path and gives true.
    if (fixed && *fixed == path) return false;
    path = fixed.value_or(std::string());
    return true;
  });
}

std::string GameResource::GetAssetPath(const std::string& name, const System::Type* type) {
  return AssetManagerDataFactory::GetAssetPath(name, type);
}

std::string GameResource::GetAssetNameByPath(const std::string& path) {
  return AssetManagerDataFactory::GetAssetNameByPath(path);
}

// An unsupported type throws before anything is requested. The asset can reach the caller both as
// the return value and through the callback.
Ref<EngineObject> GameResource::GetAsset(const std::string& name, const System::Type* type,
                                         const Ref<JsFunction>& callback) {
  if (!IsSupported(type))
    throw System::NotSupportedException("The asset type not supported. " +
                                        (type != nullptr ? type->FullName() : std::string()));
  return Quick::AssetManager::Instance().GetAsset(name, type, [callback](const Ref<EngineObject>& asset) {
    Give(callback, asset);
  });
}

Ref<EngineObject> GameResource::GetAssetSync(const std::string& name, const System::Type* type) {
  return Quick::AssetManager::Instance().GetAssetSync(name, type);
}

void GameResource::SetSprite(HalvaneEngine::UI::Image* image, const std::optional<std::string>& name,
                             const Ref<JsFunction>& callback) {
  // With a dead image or no name the call ends silently, and the callback does not run.
  if (!HalvaneEngine::IsAlive(image) || !name || name->empty()) return;
  // The Ref keeps the object in memory while the load is pending, but the engine may destroy the
  // image meanwhile, hence the second IsAlive test in the callback.
  Ref<HalvaneEngine::UI::Image> target(image);
  TextureFactory::Instance().LoadTexture<Sprite>(*name, [target, callback](const Ref<Sprite>& sprite) {
    if (HalvaneEngine::IsAlive(target)) target->set_sprite(sprite);
    // Runs even when the image is gone, so a script waiting on it still continues.
    if (callback) callback->Call();
  });
}

void GameResource::SetSpriteByUrl(HalvaneEngine::UI::Image* image, const std::optional<std::string>& url,
                                  const std::optional<std::string>& saveFolder, const Ref<JsFunction>& callback) {
  if (!HalvaneEngine::IsAlive(image) || !url || url->empty()) return;
  // Only the scheme test uses the lowered copy: an upper-case scheme passes, and the url is loaded
  // as written.
  std::string lower = System::AsciiToLower(*url);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
    Log::Error("Invalid url:", *url);
    return;
  }
  Ref<HalvaneEngine::UI::Image> target(image);
  OnlineFileUtils::LoadSprite(*url, saveFolder.value_or(std::string()), [target, callback](const Ref<Sprite>& sprite) {
    // A failed load leaves the image as it was and skips the callback, whereas SetSprite calls
    // back whatever it was given.
    if (!sprite) return;
    if (HalvaneEngine::IsAlive(target)) target->set_sprite(sprite);
    if (callback) callback->Call();
  });
}

void GameResource::PreloadSprite(const std::string& name, const Ref<JsFunction>& callback) {
  TextureFactory::Instance().LoadTexture<Sprite>(name, [callback](const Ref<Sprite>& sprite) { Give(callback, sprite); });
}

void GameResource::PreloadSprites(const std::vector<std::string>& names, const Ref<JsFunction>& callback) {
  // Without this exit the first step would read names[0] of an empty list.
  if (names.empty()) {
    if (callback) callback->Call(std::map<std::string, Ref<Sprite>>{});
    return;
  }
  // Outlives the call, as loads may finish later; index is the position of the name being loaded.
  struct State {
    std::vector<std::string> names;
    std::map<std::string, Ref<Sprite>> result;
    size_t index = 0;
    Ref<JsFunction> callback;
  };
  auto state = std::make_shared<State>();
  state->names = names;
  state->callback = callback;
  auto step = std::make_shared<std::function<void()>>();
  // Weak because the function lives inside step; a strong capture would be a cycle that never
  // frees the state.
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [state, weakStep] {
    // Held by the pending callback, this is what keeps the chain alive between one load and the
    // next.
    auto next = weakStep.lock();
    const std::string name = state->names[state->index];
    TextureFactory::Instance().LoadTexture<Sprite>(name, [state, name, next](const Ref<Sprite>& sprite) {
      // Moves on before the test: with two names it is 1 after the first load, which starts the
      // second, then 2, which calls the script.
      ++state->index;
      // Uses the captured name because index already points past it. A repeated name leaves one
      // entry.
      state->result[name] = sprite;
      if (state->index < state->names.size()) {
        if (next) (*next)();
        return;
      }
      if (state->callback) state->callback->Call(state->result);
    });
  };
  (*step)();
}

Ref<Sprite> GameResource::GetLoadedSprite(const std::string& name) {
  return TextureFactory::Instance().GetLoadedTexture<Sprite>(name);
}

void GameResource::DisposeSprite(const std::string& name) { TextureFactory::Instance().DisposeUnit(name); }
void GameResource::DisposeSpriteCache() { TextureFactory::Instance().Dispose(); }

Ref<AssetPack> GameResource::GetLoadedAssetBundle(const std::string& name) {
  return Quick::AssetBundleManager::Instance().GetLoadedAssetBundle(name);
}

void GameResource::LoadAssetBundle(const std::string& name, const Ref<JsFunction>& callback) {
  Quick::AssetBundleManager::Instance().Load(name, [callback](const Ref<AssetPack>& pack) { Give(callback, pack); });
}

void GameResource::LoadAssetBundles(const std::vector<std::string>& names, const Ref<JsFunction>& callback) {
  Quick::AssetBundleManager::Instance().Load(names, [callback](const std::vector<Ref<AssetPack>>& packs) {
    if (callback) callback->Call(packs);
  });
}

void GameResource::UnloadAssetBundle(const std::string& name, bool force, bool unloadAllLoadedObjects) {
  Quick::AssetBundleManager::Instance().Unload(name, force, unloadAllLoadedObjects);
}

std::vector<std::string> GameResource::GetAllLoadedAssetBundle() {
  return Quick::AssetBundleManager::Instance().GetAllLoadedAssetBundle();
}

std::vector<std::string> GameResource::UnloadAllAssetBundles(bool force, bool unloadAllLoadedObjects) {
  // The list is taken before the loop, so unloading cannot disturb it. It names the packs that
  // were asked to unload, whether or not they went.
  std::vector<std::string> names = GetAllLoadedAssetBundle();
  for (const std::string& name : names) UnloadAssetBundle(name, force, unloadAllLoadedObjects);
  return names;
}

// Brings the template into the cache without making an instance or raising its use count, so an
// unforced cleanup may drop it unless it is retained.
void GameResource::PreloadGameObject(const std::string& name, const Ref<JsFunction>& callback) {
  gameObjectFactory::GameObjectFactory::Instance().GetGameObject(
      name, [callback](const Ref<SceneObject>& item) { Give(callback, item); });
}

// The script gets only the signal that the last load has called back; the templates themselves are
// not passed.
void GameResource::PreloadGameObjects(const std::vector<std::string>& names, const Ref<JsFunction>& callback) {
  gameObjectFactory::GameObjectFactory::Instance().GetGameObjects(
      names, [callback](const std::map<std::string, Ref<SceneObject>>&) {
        if (callback) callback->Call();
      });
}

// Lowers the name because InstantiateGameObject loads under the lower-case key. A name not in the
// cache is ignored, so retaining has to follow the load request.
void GameResource::RetainGameObject(const std::string& name) {
  gameObjectFactory::GameObjectFactory::Instance().Hold(System::AsciiToLower(name));
}

// Lowers the name as RetainGameObject does, so that both reach the same entry.
void GameResource::ReleaseGameObject(const std::string& name) {
  gameObjectFactory::GameObjectFactory::Instance().Release(System::AsciiToLower(name));
}

// Uses the loading call with an empty callback, so a name not in the cache gets an entry and a
// request, not just a lookup.
Ref<SceneObject> GameResource::GetLoadedGameObject(const std::string& name) {
  return gameObjectFactory::GameObjectFactory::Instance().GetGameObject(name, [](const Ref<SceneObject>&) {});
}

Ref<SceneObject> GameResource::InstantiateGameObject(const std::string& name, const Ref<JsFunction>& callback) {
  std::string key = System::AsciiToLower(name);
  // Shared by the callback and the code after the request, so whichever runs first makes the
  // instance and the other finds it.
  auto instance = std::make_shared<Ref<SceneObject>>();
  // Three orders are possible. The callback may run inside this call and make the instance. The
  // template may be returned while the callback is still pending; the instance is then made below,
  // and the callback passes on that same one. Or nothing is there yet, and the callback makes the
  // instance later.
  Ref<SceneObject> cached = gameObjectFactory::GameObjectFactory::Instance().GetGameObject(
      key, [key, instance, callback](const Ref<SceneObject>& prefab) {
        if (!prefab) {
          Log::Error("GetGameObject failed.", key);
        } else if (!*instance) {
          *instance = System::StaticRefCast<SceneObject>(EngineObject::Instantiate(prefab.get()));
        }
        // Runs after a failure too; the script then gets null unless an instance was already made.
        Give(callback, *instance);
      });
  // The test on the instance prevents a second copy when the callback has already run.
  if (!*instance && cached) *instance = System::StaticRefCast<SceneObject>(EngineObject::Instantiate(cached.get()));
  // Null while the template is still loading; the instance then reaches the script only through
  // the callback.
  return *instance;
}

// Drops the entry even while it is retained, unlike an unforced DisposeGameObjectCache.
void GameResource::RemovePreloadGameObject(const std::string& name) {
  gameObjectFactory::GameObjectFactory::Instance().RemovePreloadGameObject(name);
}

// Without force only templates with a use count below 1 go; with it the retained ones go too.
void GameResource::DisposeGameObjectCache(bool force) { gameObjectFactory::GameObjectFactory::Instance().Dispose(force); }

Ref<Material> GameResource::LoadMaterial(const std::string& name, const Ref<JsFunction>& callback) {
  return gameObjectFactory::MaterialFactory::Instance().LoadMaterial(
      name, [callback](const Ref<Material>& material) { Give(callback, material); });
}

// A pure lookup: unlike GetLoadedGameObject it adds no entry and starts no load.
Ref<Material> GameResource::GetLoadedMaterial(const std::string& name) {
  return gameObjectFactory::MaterialFactory::Instance().GetLoadedMaterial(name);
}

void GameResource::DisposeMaterial(bool force) { gameObjectFactory::MaterialFactory::Instance().Dispose(force); }

// The cast marks the result as deliberately dropped, so the script has nothing to wait on.
void GameResource::UnloadUnusedAssets() { (void)HalvaneEngine::Resources::UnloadUnusedAssets(); }

void GameResource::UnloadAsset(EngineObject* asset) { HalvaneEngine::Resources::UnloadAsset(asset); }

}  // namespace Quick
