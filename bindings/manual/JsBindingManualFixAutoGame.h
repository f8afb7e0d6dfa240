// JsBindingManualFixAutoGame: the hand-written SetAndroid2HalvaneMessageHandler on the Game prototype.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoGame {
public:
  JsBindingManualFixAutoGame() = delete;
  // Replaces the bound function of that name; nothing when Game has no binding.
  static void Export(JSContext* ctx);

  static JSValue JsGameSetAndroid2HalvaneMessageHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
