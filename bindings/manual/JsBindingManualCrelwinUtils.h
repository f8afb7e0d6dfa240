// JsBindingManualCrelwinUtils: the plain script object Quick.CrelwinUtils over the crash-report wrapper.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualCrelwinUtils {
public:
  JsBindingManualCrelwinUtils() = delete;
  // Always installs: SetEnabled, SetUserInfo, SendJsException, SendEvent.
  static void Export(JSContext* ctx);

  static JSValue JsCrelwinUtilsSetEnabled(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsCrelwinUtilsSetUserInfo(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsCrelwinUtilsSendJsException(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsCrelwinUtilsSendEvent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
