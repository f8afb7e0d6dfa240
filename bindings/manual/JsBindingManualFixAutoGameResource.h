// JsBindingManualFixAutoGameResource: LoadAssetBundles, PreloadGameObjects and PreloadSprites on Quick.GameResource.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoGameResource {
public:
  JsBindingManualFixAutoGameResource() = delete;
  // Nothing when GameResource has no binding.
  static void Export(JSContext* ctx);

  static JSValue JsLoadAssetBundles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPreloadGameObjects(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPreloadSprites(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
