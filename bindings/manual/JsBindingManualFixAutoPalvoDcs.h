// JsBindingManualFixAutoPalvoDcs: the hand-written static Instance of VazizUDI.PalvoDcs.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoPalvoDcs {
public:
  JsBindingManualFixAutoPalvoDcs() = delete;
  // A read-only static accessor on the class; nothing when PalvoDcs has no binding.
  static void Export(JSContext* ctx);

  // The one client (made on first use), null once it is gone at quit.
  static JSValue JsPalvoDcsInstanceGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
