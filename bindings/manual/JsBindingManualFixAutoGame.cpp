// JsBindingManualFixAutoGame: argument 0 as a function handle, whatever was passed, to the component.
#include "bindings/manual/JsBindingManualFixAutoGame.h"

#include "app/Game.h"
#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

// Puts one hand-written instance method on Game's prototype. The table is handed over through
// WhenDefined, which supplies the prototype to write to, and a script call then passes through
// NativeCall::Run to the native setter.
void JsBindingManualFixAutoGame::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Game>();
  if (binding == nullptr) return;
  // Static storage lets the captureless lambda below use the table, also when it runs after Export
  // has returned.
  static constexpr QuickFunctionEntry methods[] = {
      QuickFunction("SetAndroid2HalvaneMessageHandler", &JsGameSetAndroid2HalvaneMessageHandler, 1),
  };
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, methods); });
}

JSValue JsBindingManualFixAutoGame::JsGameSetAndroid2HalvaneMessageHandler(JSContext* ctx, JSValue thisVal,
                                                                          int32_t argc, JSValue* argv) {
  // The handler is converted before the receiver is resolved, so a failed conversion never reaches
  // the component.
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    System::Ref<JsFunction> handler = call.Arg<System::Ref<JsFunction>>(0);
    call.Self<Game>().SetAndroid2HalvaneMessageHandler(handler);
    return JSValue::Undefined;
  });
}

}  // namespace Quick
