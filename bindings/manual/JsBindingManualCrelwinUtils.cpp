// Quick.CrelwinUtils: script arguments converted for the crash-report wrapper; host errors become script errors,
// except in SendJsException, which logs them.
#include "bindings/manual/JsBindingManualCrelwinUtils.h"

#include <exception>
#include <string>

#include "app/CrelwinUtils.h"
#include "binding/NativeCall.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

// Builds a plain script object whose four functions convert their arguments and forward them to
// the native CrelwinUtils. Each function runs its body inside NativeCall::Run, the layer where a
// thrown host exception turns into a script error. SetUserInfo and SendEvent refuse null before
// forwarding, while SendJsException stops errors itself so that reporting one problem cannot raise
// another. All four give the script undefined.
void JsBindingManualCrelwinUtils::Export(JSContext* ctx) {
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("SetEnabled", &JsCrelwinUtilsSetEnabled, 2),
      QuickFunction("SetUserInfo", &JsCrelwinUtilsSetUserInfo, 1),
      QuickFunction("SendJsException", &JsCrelwinUtilsSendJsException, 1),
      QuickFunction("SendEvent", &JsCrelwinUtilsSendEvent, 1),
  };
  NativeCall::DefineObject(ctx, "Quick", "CrelwinUtils", functions);
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSetEnabled(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                              JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Each argument is converted in its own statement, which fixes the order; C++ leaves the
    // evaluation order of arguments within one call open.
    bool enabled = call.Arg<bool>(0);
    bool attachments = call.Arg<bool>(1);
    CrelwinUtils::SetEnabled(enabled, attachments);
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSetUserInfo(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                               JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The optional keeps null apart from an empty string: null throws here, while "" is forwarded
    // as user info.
    std::optional<std::string> text = call.Arg<std::optional<std::string>>(0);
    if (!text) throw System::ArgumentNullException("Value cannot be null.", "json");
    CrelwinUtils::SetUserInfo(*text);
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSendJsException(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                   JSValue* argv) {
  // The try block sits inside the body, so a caught error never gets as far as Run and the script
  // carries on.
  return NativeCall::Run(ctx, thisVal, argc, argv, [ctx](NativeCall& call) {
    // A failure to report is logged, never handed back to the script that reports.
    try {
      // Taken raw, because the reporter needs the script error object itself and not a converted
      // copy.
      JSValue error = call.Raw(0);
      // A thrown string or number, or a call without arguments, is not an object and is dropped
      // without a log entry.
      if (error.IsObject()) CrelwinUtils::SendJsException(ctx, error);
    } catch (const System::Exception& e) {
      Log::Error("SendJsException:", e);
    } catch (const std::exception& e) {
      Log::Error("SendJsException:", e.what());
    }
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSendEvent(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                             JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Same null rule as SetUserInfo, with eventName as the reported parameter; an empty name
    // passes.
    std::optional<std::string> name = call.Arg<std::optional<std::string>>(0);
    if (!name) throw System::ArgumentNullException("Value cannot be null.", "eventName");
    CrelwinUtils::SendEvent(*name);
    return JSValue::Undefined;
  });
}

}  // namespace Quick
