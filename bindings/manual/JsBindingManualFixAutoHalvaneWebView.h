// JsBindingManualFixAutoHalvaneWebView: the six callback properties of the HalvaneWebView class.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoHalvaneWebView {
public:
  JsBindingManualFixAutoHalvaneWebView() = delete;
  // Nothing when HalvaneWebView has no binding.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
