// JsBindingManualFixAutoSlider: the hand-written SetValueChangeHandler on the Slider prototype.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoSlider {
public:
  JsBindingManualFixAutoSlider() = delete;
  // Nothing when Slider has no binding.
  static void Export(JSContext* ctx);

  static JSValue JsSliderSetValueChangeHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
