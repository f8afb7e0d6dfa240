// The engine's packaged resources as the plain script object HalvaneEngine.Resources.
#include "bindings/manual/JsBindingManualResources.h"

#include <optional>
#include <string>

#include "app/Game.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/text/Font.h"
#include "platform/system/Exception.h"
#include "platform/system/RuntimeType.h"

namespace Quick {

namespace {

using HalvaneEngine::EngineObject;
using HalvaneEngine::Resources;

ScriptRuntime& CallingRuntime(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
  return *rt;
}

JSValue Arg(JSValue* argv, int32_t index) { return QuickJs::quick_value_from_args(argv, index); }

template <class T>
JSValue LoadTyped(JSContext* ctx, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string path = rt.GetValue<std::optional<std::string>>(Arg(argv, 0)).value_or(std::string());
    System::Ref<T> asset = Resources::Load<T>(path);
    return rt.NewJsValue(System::Ref<EngineObject>(asset));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

HalvaneEngine::Routine CallNextFrame(System::Ref<JsFunction> callback) {
  co_yield System::Any();
  if (callback) callback->Call();
}

}  // namespace

void JsBindingManualResources::Export(JSContext* ctx) {
  JSValue ns = QuickJsBinding::quick_namespace(ctx, "HalvaneEngine");
  JSValue object = QuickJs::JS_NewObject(ctx);
  QuickJs::quick_set_prop_function(ctx, object, "LoadSprite", &JsLoadSprite, 1);
  QuickJs::quick_set_prop_function(ctx, object, "LoadMaterial", &JsLoadMaterial, 1);
  QuickJs::quick_set_prop_function(ctx, object, "LoadGameObject", &JsLoadGameObject, 1);
  QuickJs::quick_set_prop_function(ctx, object, "LoadTextAsset", &JsLoadTextAsset, 1);
  QuickJs::quick_set_prop_function(ctx, object, "LoadFont", &JsLoadFont, 1);
  QuickJs::quick_set_prop_function(ctx, object, "Load", &JsLoad, 2);
  QuickJs::quick_set_prop_function(ctx, object, "UnloadAsset", &JsUnloadAsset, 1);
  QuickJs::quick_set_prop_function(ctx, object, "UnloadUnusedAssets", &JsUnloadUnusedAssets, -1);
  QuickJs::JS_SetPropertyStr(ctx, ns, "Resources", object);
  QuickJs::JS_FreeValue(ctx, ns);
}

JSValue JsBindingManualResources::JsLoadSprite(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Sprite>(ctx, argv);
}
JSValue JsBindingManualResources::JsLoadMaterial(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Material>(ctx, argv);
}
JSValue JsBindingManualResources::JsLoadGameObject(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return LoadTyped<HalvaneEngine::SceneObject>(ctx, argv);
}
JSValue JsBindingManualResources::JsLoadTextAsset(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return LoadTyped<HalvaneEngine::TextAsset>(ctx, argv);
}
JSValue JsBindingManualResources::JsLoadFont(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return LoadTyped<HalvaneEngine::Font>(ctx, argv);
}

JSValue JsBindingManualResources::JsLoad(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string path = rt.GetValue<std::optional<std::string>>(Arg(argv, 0)).value_or(std::string());
    System::Ref<System::RuntimeType> type = rt.GetValue<System::Ref<System::RuntimeType>>(Arg(argv, 1));
    return rt.NewJsValue(Resources::Load(path, type ? type->type() : nullptr));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualResources::JsUnloadAsset(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    System::Ref<EngineObject> asset = rt.GetValue<System::Ref<EngineObject>>(Arg(argv, 0));
    Resources::UnloadAsset(asset.get());
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualResources::JsUnloadUnusedAssets(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    (void)Resources::UnloadUnusedAssets();
    if (argc == 1) {
      System::Ref<JsFunction> callback = rt.GetValue<System::Ref<JsFunction>>(Arg(argv, 0));
      Game* game = Game::Instance();
      if (game == nullptr) throw System::NullReferenceException();
      game->StartCoroutine(CallNextFrame(callback));
    }
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
