// JsBindingManualFixAutoPalvoIos: argument 0 as a function handle, whatever was passed, to the bridge.
#include "bindings/manual/JsBindingManualFixAutoPalvoIos.h"

#include "app/PalvoIos.h"
#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "marshal/Marshal.h"

namespace Quick {

// Puts one static function on the PalvoIos constructor, through which a script hands its message
// handler to native code. The definition waits in WhenDefined for the constructor, and each later
// call runs inside NativeCall::Run.
void JsBindingManualFixAutoPalvoIos::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<PalvoIos>();
  if (binding == nullptr) return;
  // Static, so the lambda can use it without a capture and after Export has ended.
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("SetiOS2HalvaneMessageHandler", &JsSetiOS2HalvaneMessageHandler, 1),
  };
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, functions); });
}

JSValue JsBindingManualFixAutoPalvoIos::JsSetiOS2HalvaneMessageHandler(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                      JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // No receiver is resolved: the native setter is static, and thisVal plays no part in choosing
    // the target.
    System::Ref<JsFunction> handler = call.Arg<System::Ref<JsFunction>>(0);
    PalvoIos::SetiOS2HalvaneMessageHandler(handler);
    return JSValue::Undefined;
  });
}

}  // namespace Quick
