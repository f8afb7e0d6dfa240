// JsBindingManualFixScrollView: the scroll view members that take script functions (fill and count).
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixScrollView {
public:
  JsBindingManualFixScrollView() = delete;
  static void Export(JSContext* ctx);
  static JSValue JsScrollViewSetUpdateFunc(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsScrollViewSetItemCountFunc(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
