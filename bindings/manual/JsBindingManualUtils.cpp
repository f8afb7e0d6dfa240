// Quick.Utils: each function converts its arguments, calls the host utility of the same name and converts back.
#include "bindings/manual/JsBindingManualUtils.h"

#include <string>
#include <utility>

#include "app/Game.h"
#include "app/TimerManager.h"
#include "app/Utils.h"
#include "binding/QuickJsBinding.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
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

// The frame-loop component's timers: a script timer needs the running game.
TimerManager& Timers() {
  Game* game = Game::Instance();
  if (game == nullptr) System::detail::ThrowNullReference();
  return *game->timerManager();
}

using StartTimer = int64_t (TimerManager::*)(TimerManager::Handler, float);

// (function, seconds) -> timer id; the function is called with `this` undefined and no arguments, and a script
// error it raises is logged under "Call" and swallowed.
JSValue Start(JSContext* ctx, JSValue* argv, StartTimer start) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    System::Ref<JsFunction> function = rt.GetValue<System::Ref<JsFunction>>(argv[0]);
    float seconds = rt.GetValue<float>(argv[1]);
    TimerManager::Handler handler = [function = std::move(function)] {
      if (function) function->Call();
    };
    int64_t id = (Timers().*start)(std::move(handler), seconds);
    return rt.NewJsValue(id);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

using StopTimer = void (TimerManager::*)(int64_t);

JSValue Stop(JSContext* ctx, JSValue* argv, StopTimer stop) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    int64_t id = rt.GetValue<int64_t>(argv[0]);
    (Timers().*stop)(id);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace

void JsBindingManualUtils::Export(JSContext* ctx) {
  JSValue ns = QuickJsBinding::quick_namespace(ctx, "Quick");
  JSValue object = QuickJs::JS_NewObject(ctx);
  QuickJs::quick_set_prop_function(ctx, object, "SetTimeout", &JsUtilsSetTimeout, 2);
  QuickJs::quick_set_prop_function(ctx, object, "SetTimeoutUnRealtime", &JsUtilsSetTimeoutUnRealtime, 2);
  QuickJs::quick_set_prop_function(ctx, object, "SetInterval", &JsUtilsSetInterval, 2);
  QuickJs::quick_set_prop_function(ctx, object, "SetIntervalUnRealtime", &JsUtilsSetIntervalUnRealtime, 2);
  QuickJs::quick_set_prop_function(ctx, object, "ClearTimeout", &JsUtilsClearTimeout, 1);
  QuickJs::quick_set_prop_function(ctx, object, "ClearInterval", &JsUtilsClearInterval, 1);
  QuickJs::quick_set_prop_function(ctx, object, "MD5", &JsUtilsMD5, 2);
  QuickJs::quick_set_prop_function(ctx, object, "Base64Encode", &JsUtilsBase64Encode, 1);
  QuickJs::quick_set_prop_function(ctx, object, "Base64Decode", &JsUtilsBase64Decode, 1);
  QuickJs::quick_set_prop_function(ctx, object, "UnZip", &JsUtilsUnZip, 2);
  QuickJs::JS_SetPropertyStr(ctx, ns, "Utils", object);
  QuickJs::JS_FreeValue(ctx, ns);
}

JSValue JsBindingManualUtils::JsUtilsSetTimeout(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Start(ctx, argv, &TimerManager::SetTimeout);
}
JSValue JsBindingManualUtils::JsUtilsSetTimeoutUnRealtime(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Start(ctx, argv, &TimerManager::SetTimeoutUnRealtime);
}
JSValue JsBindingManualUtils::JsUtilsSetInterval(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Start(ctx, argv, &TimerManager::SetInterval);
}
JSValue JsBindingManualUtils::JsUtilsSetIntervalUnRealtime(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Start(ctx, argv, &TimerManager::SetIntervalUnRealtime);
}
JSValue JsBindingManualUtils::JsUtilsClearTimeout(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Stop(ctx, argv, &TimerManager::ClearTimeout);
}
JSValue JsBindingManualUtils::JsUtilsClearInterval(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Stop(ctx, argv, &TimerManager::ClearInterval);
}

JSValue JsBindingManualUtils::JsUtilsMD5(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string text = rt.GetValue<std::string>(argv[0]);
    bool upperCase = rt.GetValue<bool>(argv[1]);
    return rt.NewJsValue(Utils::MD5(std::string_view(text), upperCase));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualUtils::JsUtilsBase64Encode(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    return rt.NewJsValue(Utils::Base64Encode(rt.GetValue<std::string>(argv[0])));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualUtils::JsUtilsBase64Decode(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    return rt.NewJsValue(Utils::Base64Decode(rt.GetValue<std::string>(argv[0])));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualUtils::JsUtilsUnZip(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string archive = rt.GetValue<std::string>(argv[0]);
    std::string folder = rt.GetValue<std::string>(argv[1]);
    // A damaged archive is already logged and not the script's concern; other failures throw.
    Utils::UnZip(archive, folder);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
