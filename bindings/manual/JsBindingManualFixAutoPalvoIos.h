// JsBindingManualFixAutoPalvoIos: the hand-written SetiOS2HalvaneMessageHandler on the PalvoIos class.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoPalvoIos {
public:
  JsBindingManualFixAutoPalvoIos() = delete;
  // Replaces the bound function of that name; nothing when PalvoIos has no binding.
  static void Export(JSContext* ctx);

  static JSValue JsSetiOS2HalvaneMessageHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
