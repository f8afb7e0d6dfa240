// Quick.GameResource: the resource facade as scripts see it; every member is static.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "host/handles/JsFunction.h"
#include "resources/GameResource.h"

namespace Quick {

// Gives scripts one static entry point to shaders, managers, factories and the load, lookup and
// release calls for sprites, bundles, game objects and materials. The binding adds no caching or
// checks; each call goes directly to GameResource, so whatever state the calls share lives there.
// UnloadAssetBundle is the one name here offered in several forms.
DRUNE_JS_BINDING(Quick_GameResourceJsBinding, GameResource);

void Quick_GameResourceJsBinding::Export() {
  using R = GameResource;
  ClassBuilder<GameResource> c(*this, "Quick");
  // An instance can be made, but it gives a script nothing more, as the entries below belong to
  // the class.
  c.constructors<Ctor<>>();
  // This and the properties after it have a getter only, so scripts can use the shared objects but
  // not replace them here.
  c.static_property("GreyShader", &R::GreyShader);
  c.static_property("SkeletonDefaultShader", &R::SkeletonDefaultShader);
  c.static_property("WhiteShader", &R::WhiteShader);
  c.static_property("WWWManager", &R::WWWManager);
  c.static_property("AssetManager", &R::AssetManager);
  c.static_property("AssetBundleManager", &R::AssetBundleManager);
  c.static_property("GameObjectFactory", &R::GameObjectFactory);
  c.static_property("MaterialFactory", &R::MaterialFactory);
  c.static_method("Init", &R::Init);
  c.static_method("SetAssetPathHandler", &R::SetAssetPathHandler);
  c.static_method("SetFixAssetPathHandler", &R::SetFixAssetPathHandler);
  // A bare address like this works only while C++ has one function of that name. Adding an
  // overload makes it ambiguous, and the line stops compiling until overload<> picks a form.
  c.static_method("GetAssetPath", &R::GetAssetPath);
  c.static_method("GetAssetNameByPath", &R::GetAssetNameByPath);
  c.static_method("GetAsset", &R::GetAsset);
  c.static_method("GetAssetSync", &R::GetAssetSync);
  c.static_method("SetSprite", &R::SetSprite);
  c.static_method("SetSpriteByUrl", &R::SetSpriteByUrl);
  c.static_method("PreloadSprite", &R::PreloadSprite);
  c.static_method("GetLoadedSprite", &R::GetLoadedSprite);
  c.static_method("DisposeSprite", &R::DisposeSprite);
  c.static_method("DisposeSpriteCache", &R::DisposeSpriteCache);
  c.static_method("GetLoadedAssetBundle", &R::GetLoadedAssetBundle);
  c.static_method("LoadAssetBundle", &R::LoadAssetBundle);
  // The count alone decides: a name, a name and one flag, or a name and two flags. Each form is
  // its own C++ function, so what a left-out flag means is settled there, not here.
  c.static_method("UnloadAssetBundle", overload<void (*)(const std::string&)>(&R::UnloadAssetBundle),
                  overload<void (*)(const std::string&, bool)>(&R::UnloadAssetBundle),
                  overload<void (*)(const std::string&, bool, bool)>(&R::UnloadAssetBundle));
  c.static_method("GetAllLoadedAssetBundle", &R::GetAllLoadedAssetBundle);
  c.static_method("UnloadAllAssetBundles", &R::UnloadAllAssetBundles);
  c.static_method("PreloadGameObject", &R::PreloadGameObject);
  c.static_method("RetainGameObject", &R::RetainGameObject);
  c.static_method("ReleaseGameObject", &R::ReleaseGameObject);
  c.static_method("GetLoadedGameObject", &R::GetLoadedGameObject);
  c.static_method("InstantiateGameObject", &R::InstantiateGameObject);
  c.static_method("RemovePreloadGameObject", &R::RemovePreloadGameObject);
  c.static_method("DisposeGameObjectCache", &R::DisposeGameObjectCache);
  c.static_method("LoadMaterial", &R::LoadMaterial);
  c.static_method("GetLoadedMaterial", &R::GetLoadedMaterial);
  c.static_method("DisposeMaterial", &R::DisposeMaterial);
  // Container binds the same name as an instance method; this one is static and needs no
  // container.
  c.static_method("UnloadUnusedAssets", &R::UnloadUnusedAssets);
  c.static_method("UnloadAsset", &R::UnloadAsset);
}

}  // namespace Quick
