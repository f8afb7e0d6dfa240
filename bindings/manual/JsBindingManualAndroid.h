// JsBindingManualAndroid: Java calls with their arguments given one by one, on Java objects and classes.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualAndroid {
public:
  JsBindingManualAndroid() = delete;
  // Puts Call and CallStatic on the JniObject prototype (JniClass objects reach them too); nothing when JniObject
  // has no binding.
  static void Export(JSContext* ctx);
  static JSValue JsJniObjectCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsJniObjectCallStatic(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
