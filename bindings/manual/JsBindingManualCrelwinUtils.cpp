// Quick.CrelwinUtils: script arguments converted for the crash-report wrapper; host errors become script errors,
// except in SendJsException, which logs them.
#include "bindings/manual/JsBindingManualCrelwinUtils.h"

#include <exception>
#include <string>

#include "app/CrelwinUtils.h"
#include "binding/QuickJsBinding.h"
#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

ScriptRuntime& CallingRuntime(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
  return *rt;
}

JSValue Arg(JSValue* argv, int32_t index) { return QuickJs::quick_value_from_args(argv, index); }

}  // namespace

void JsBindingManualCrelwinUtils::Export(JSContext* ctx) {
  JSValue ns = QuickJsBinding::quick_namespace(ctx, "Quick");
  JSValue object = QuickJs::JS_NewObject(ctx);
  QuickJs::quick_set_prop_function(ctx, object, "SetEnabled", &JsCrelwinUtilsSetEnabled, 2);
  QuickJs::quick_set_prop_function(ctx, object, "SetUserInfo", &JsCrelwinUtilsSetUserInfo, 1);
  QuickJs::quick_set_prop_function(ctx, object, "SendJsException", &JsCrelwinUtilsSendJsException, 1);
  QuickJs::quick_set_prop_function(ctx, object, "SendEvent", &JsCrelwinUtilsSendEvent, 1);
  QuickJs::JS_SetPropertyStr(ctx, ns, "CrelwinUtils", object);
  QuickJs::JS_FreeValue(ctx, ns);
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSetEnabled(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    bool enabled = rt.GetValue<bool>(Arg(argv, 0));
    bool attachments = rt.GetValue<bool>(Arg(argv, 1));
    CrelwinUtils::SetEnabled(enabled, attachments);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSetUserInfo(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::optional<std::string> text = rt.GetValue<std::optional<std::string>>(Arg(argv, 0));
    if (!text) throw System::ArgumentNullException("Value cannot be null.", "json");
    CrelwinUtils::SetUserInfo(*text);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSendJsException(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    JSValue error = Arg(argv, 0);
    if (error.IsObject()) CrelwinUtils::SendJsException(ctx, error);
  } catch (const System::Exception& e) {
    Log::Error("SendJsException:", e);
  } catch (const std::exception& e) {
    Log::Error("SendJsException:", e.what());
  }
  return JSValue::Undefined;
}

JSValue JsBindingManualCrelwinUtils::JsCrelwinUtilsSendEvent(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::optional<std::string> name = rt.GetValue<std::optional<std::string>>(Arg(argv, 0));
    if (!name) throw System::ArgumentNullException("Value cannot be null.", "eventName");
    CrelwinUtils::SendEvent(*name);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
