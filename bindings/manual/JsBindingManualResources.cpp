// The engine's packaged resources as the plain script object HalvaneEngine.Resources.
#include "bindings/manual/JsBindingManualResources.h"

#include <optional>
#include <string>

#include "app/Game.h"
#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/text/Font.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

using HalvaneEngine::EngineObject;
using HalvaneEngine::Resources;

// Shared body of the five typed loaders. T selects the Resources::Load overload at compile time,
// so script passes only a path; JsLoad is the variant that takes the type at run time.
template <class T>
JSValue LoadTyped(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // An argument that converts to no string becomes the empty path, so the load is still
    // attempted instead of failing here.
    std::string path = call.Arg<std::optional<std::string>>(0).value_or(std::string());
    // The result is widened to EngineObject first, so call.Return sees the same static type for
    // each T.
    return call.Return(System::Ref<EngineObject>(Resources::Load<T>(path)));
  });
}

// The callback is taken by value so that the coroutine frame owns a handle to it. A reference
// would dangle, because the native call that starts the routine returns before the routine
// resumes.
HalvaneEngine::Routine CallNextFrame(System::Ref<JsFunction> callback) {
  co_yield System::Any();
  // A null callback is allowed: the routine still waits, then ends without calling anything.
  if (callback) callback->Call();
}

}  // namespace

void JsBindingManualResources::Export(JSContext* ctx) {
  // Static storage keeps the table valid after Export returns. The last number of an entry is its
  // declared argument count, for example 2 for Load, which reads a path and a type.
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("LoadSprite", &JsLoadSprite, 1),
      QuickFunction("LoadMaterial", &JsLoadMaterial, 1),
      QuickFunction("LoadGameObject", &JsLoadGameObject, 1),
      QuickFunction("LoadTextAsset", &JsLoadTextAsset, 1),
      QuickFunction("LoadFont", &JsLoadFont, 1),
      QuickFunction("Load", &JsLoad, 2),
      QuickFunction("UnloadAsset", &JsUnloadAsset, 1),
      QuickFunction("UnloadUnusedAssets", &JsUnloadUnusedAssets, -1),
  };
  NativeCall::DefineObject(ctx, "HalvaneEngine", "Resources", functions);
}

JSValue JsBindingManualResources::JsLoadSprite(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Sprite>(ctx, thisVal, argc, argv);
}
JSValue JsBindingManualResources::JsLoadMaterial(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Material>(ctx, thisVal, argc, argv);
}
// The script name says GameObject, but the type asked for is SceneObject.
JSValue JsBindingManualResources::JsLoadGameObject(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return LoadTyped<HalvaneEngine::SceneObject>(ctx, thisVal, argc, argv);
}
JSValue JsBindingManualResources::JsLoadTextAsset(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return LoadTyped<HalvaneEngine::TextAsset>(ctx, thisVal, argc, argv);
}
JSValue JsBindingManualResources::JsLoadFont(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Font>(ctx, thisVal, argc, argv);
}

JSValue JsBindingManualResources::JsLoad(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string path = call.Arg<std::optional<std::string>>(0).value_or(std::string());
    // The type is handed to Resources::Load as converted, with no null check here.
    const System::Type* type = call.Arg<const System::Type*>(1);
    return call.Return(Resources::Load(path, type));
  });
}

JSValue JsBindingManualResources::JsUnloadAsset(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The Ref holds the asset for the length of the call, while UnloadAsset gets only the raw
    // pointer, which is null if the argument converted to null.
    System::Ref<EngineObject> asset = call.Arg<System::Ref<EngineObject>>(0);
    Resources::UnloadAsset(asset.get());
    return JSValue::Undefined;
  });
}

// Only a call with exactly one argument waits a frame and calls it; the unload has started either way.
JSValue JsBindingManualResources::JsUnloadUnusedAssets(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    (void)Resources::UnloadUnusedAssets();
    // With no arguments, or with two, this block is skipped and even a function passed first is
    // ignored. With one, that argument is converted and scheduled.
    if (call.argc() == 1) {
      System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(0);
      Game* game = Game::Instance();
      // By now the unload has been requested, so this exception means only that the callback could
      // not be scheduled.
      if (game == nullptr) throw System::NullReferenceException();
      // The routine is not tied to the unload's result, which was discarded above, so the callback
      // tells script that the wait is over and not that unloading has finished.
      game->StartCoroutine(CallNextFrame(callback));
    }
    return JSValue::Undefined;
  });
}

}  // namespace Quick
