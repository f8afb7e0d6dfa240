// JsBindingManualSpriteAtlasUtils: Quick.SpriteAtlasUtils, which hands the engine's atlas requests to a script.
#pragma once

#include <cstdint>
#include <string>

#include "host/quickjs/JSValue.h"
#include "platform/engine/render/SpriteAtlasManager.h"

namespace Quick {

class JsBindingManualSpriteAtlasUtils {
public:
  JsBindingManualSpriteAtlasUtils() = delete;
  static void Export(JSContext* ctx);
  static JSValue JsSpriteAtlasManagerSetAtlasRequestHandler(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                            JSValue* argv);
  // Attached to the engine's atlas-request event while a script handler is set.
  static void SpriteAtlasRequestHandler(const std::string& tag,
                                        HalvaneEngine::Sprakel::SpriteAtlasManager::AtlasCallback callback);
  static bool attached();
};

}  // namespace Quick
