// JsBindingManualResources: the plain script object HalvaneEngine.Resources over the engine's packaged resources.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualResources {
public:
  JsBindingManualResources() = delete;
  // Always installs: LoadSprite, LoadMaterial, LoadGameObject, LoadTextAsset, LoadFont, Load, UnloadAsset,
  // UnloadUnusedAssets.
  static void Export(JSContext* ctx);

  static JSValue JsLoadSprite(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsLoadMaterial(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsLoadGameObject(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsLoadTextAsset(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsLoadFont(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsLoad(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUnloadAsset(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUnloadUnusedAssets(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
