// Quick.Utils: each function converts its arguments, calls the host utility of the same name and converts back.
#include "bindings/manual/JsBindingManualUtils.h"

#include <string>
#include <utility>

#include "app/Game.h"
#include "app/TimerManager.h"
#include "app/Utils.h"
#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

// The frame-loop component's timers: a script timer needs the running game.
TimerManager& Timers() {
  // The game is looked up on each call and not cached, so a timer call made while none exists
  // raises a null-reference error here and never reaches the manager.
  Game* game = Game::Instance();
  if (game == nullptr) System::detail::ThrowNullReference();
  return *game->timerManager();
}

using StartTimer = int64_t (TimerManager::*)(TimerManager::Handler, float);

// (function, seconds) -> timer id; the function is called with `this` undefined and no arguments, and a script
// error it raises is logged under "Call" and swallowed.
JSValue Start(NativeCall& call, StartTimer start) {
  // Both arguments are converted before Timers() is asked for, so the manager is touched only once
  // the function and the delay are at hand.
  System::Ref<JsFunction> function = call.Arg<System::Ref<JsFunction>>(0);
  float seconds = call.Arg<float>(1);
  // The handler owns a reference to the script function, which keeps it alive after this call
  // returns and for as long as the manager keeps the handler.
  TimerManager::Handler handler = [function = std::move(function)] {
    // A null function still gives a timer with an id: it fires and calls nothing.
    if (function) function->Call();
  };
  // The member pointer picks the kind of timer. With &TimerManager::SetInterval this line is
  // Timers().SetInterval(handler, seconds), and the id it returns goes back to the script.
  return call.Return((Timers().*start)(std::move(handler), seconds));
}

using StopTimer = void (TimerManager::*)(int64_t);

// The counterpart of Start: takes the id that Start gave the script, as the same 64-bit type, and
// hands it to the chosen member of the manager.
JSValue Stop(NativeCall& call, StopTimer stop) {
  int64_t id = call.Arg<int64_t>(0);
  (Timers().*stop)(id);
  return JSValue::Undefined;
}

}  // namespace

void JsBindingManualUtils::Export(JSContext* ctx) {
  // The last number of an entry is the count of arguments its callback reads: 2 for SetTimeout
  // (function and seconds), 1 for ClearTimeout (the id). A callback that starts to read another
  // argument needs its entry changed with it.
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("SetTimeout", &JsUtilsSetTimeout, 2),
      QuickFunction("SetTimeoutUnRealtime", &JsUtilsSetTimeoutUnRealtime, 2),
      QuickFunction("SetInterval", &JsUtilsSetInterval, 2),
      QuickFunction("SetIntervalUnRealtime", &JsUtilsSetIntervalUnRealtime, 2),
      QuickFunction("ClearTimeout", &JsUtilsClearTimeout, 1),
      QuickFunction("ClearInterval", &JsUtilsClearInterval, 1),
      QuickFunction("MD5", &JsUtilsMD5, 2),
      QuickFunction("Base64Encode", &JsUtilsBase64Encode, 1),
      QuickFunction("Base64Decode", &JsUtilsBase64Decode, 1),
      QuickFunction("UnZip", &JsUtilsUnZip, 2),
  };
  NativeCall::DefineObject(ctx, "Quick", "Utils", functions);
}

// The four starting functions differ only in the TimerManager member they give to Start. Argument
// handling belongs in Start, so that they keep behaving alike.
JSValue JsBindingManualUtils::JsUtilsSetTimeout(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Start(call, &TimerManager::SetTimeout); });
}
JSValue JsBindingManualUtils::JsUtilsSetTimeoutUnRealtime(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Start(call, &TimerManager::SetTimeoutUnRealtime); });
}
JSValue JsBindingManualUtils::JsUtilsSetInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Start(call, &TimerManager::SetInterval); });
}
JSValue JsBindingManualUtils::JsUtilsSetIntervalUnRealtime(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                           JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Start(call, &TimerManager::SetIntervalUnRealtime); });
}
// Clearing goes through the member that matches the script name, so ClearTimeout and ClearInterval
// stay separate calls on the manager even though both pass through Stop.
JSValue JsBindingManualUtils::JsUtilsClearTimeout(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Stop(call, &TimerManager::ClearTimeout); });
}
JSValue JsBindingManualUtils::JsUtilsClearInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return Stop(call, &TimerManager::ClearInterval); });
}

JSValue JsBindingManualUtils::JsUtilsMD5(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // A value with no text (null, undefined, a symbol) has no bytes to digest.
    std::optional<std::string> text = call.Arg<std::optional<std::string>>(0);
    // The optional keeps a missing text apart from an empty one: an empty string passes this check
    // and is digested as zero bytes, while null stops here with an error naming the parameter `s`.
    if (!text) throw System::ArgumentNullException("Value cannot be null.", "s");
    bool upperCase = call.Arg<bool>(1);
    // The view only borrows the bytes of `text`, which lives until the lambda returns, so the
    // digest must be finished within this call.
    return call.Return(Utils::MD5(std::string_view(*text), upperCase));
  });
}

// Reads a plain string, not an optional as JsUtilsMD5 does, so this function makes no distinction
// of its own between a missing text and an empty one.
JSValue JsBindingManualUtils::JsUtilsBase64Encode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(Utils::Base64Encode(call.Arg<std::string>(0))); });
}

JSValue JsBindingManualUtils::JsUtilsBase64Decode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(Utils::Base64Decode(call.Arg<std::string>(0))); });
}

JSValue JsBindingManualUtils::JsUtilsUnZip(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Argument 0 is the archive and argument 1 the folder; both are strings, so swapping them
    // would still compile.
    std::string archive = call.Arg<std::string>(0);
    std::string folder = call.Arg<std::string>(1);
    // A damaged archive is already logged and not the script's concern; other failures throw.
    Utils::UnZip(archive, folder);
    // The script gets undefined for a damaged archive as well as for a good one, so it can't learn
    // from the result whether the files were extracted.
    return JSValue::Undefined;
  });
}

}  // namespace Quick
