// JsBindingManualFixAutoRectTransform: SetWidth and SetHeight on rectangle transforms.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoRectTransform {
public:
  JsBindingManualFixAutoRectTransform() = delete;
  // Adds SetWidth and SetHeight to the RectTransform prototype; nothing when RectTransform has no binding.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
