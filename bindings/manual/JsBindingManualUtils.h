// JsBindingManualUtils: the script object Quick.Utils (timers, MD5, base64, zip extraction).
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Puts host utilities within reach of scripts through static callbacks, with no instance and no
// state of its own. Export builds the function table and defines the object; from then on the
// script engine calls the callbacks through the stored pointers. The timer functions come in
// pairs, as the id returned by a Set function is what the matching Clear function takes.
class JsBindingManualUtils {
public:
  JsBindingManualUtils() = delete;

  static void Export(JSContext* ctx);

private:
  // The callbacks can be private because Export, a member itself, is what takes their addresses.
  static JSValue JsUtilsSetTimeout(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsSetTimeoutUnRealtime(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsSetInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsSetIntervalUnRealtime(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsClearTimeout(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsClearInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsMD5(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsBase64Encode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsBase64Decode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUtilsUnZip(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
