// JsBindingManualAndroid: the method name, then each further argument as a null, number, string or boolean.
#include "bindings/manual/JsBindingManualAndroid.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/quickjs/QuickJs.h"
#include "platform/engine/JniObject.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::JniObject;
using System::Any;

namespace {

// Arguments from `first` on; numbers always cross as 64-bit floats, whatever the engine's tag.
std::vector<Any> ToObjs(const NativeCall& call, int32_t first) {
  std::vector<Any> out;
  // Order is kept and positions shift down by `first`: with first = 1, call argument 1 becomes
  // out[0]. When the call has no more than `first` arguments, the result is empty.
  for (int32_t i = first; i < call.argc(); ++i) out.push_back(QuickJs::quick_to_cs_value(call.ctx(), call.Raw(i)));
  return out;
}

// One body serves both entry points; the flag is fixed at compile time, so each instantiation
// contains just its own kind of call.
template <bool Static>
JSValue JniCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // A missing name, or one that converts to no string, becomes the empty string and is still
    // passed on.
    std::string method =
        call.argc() > 0 ? QuickJs::quick_to_cs_string(call.ctx(), call.Raw(0)).value_or(std::string()) : "";
    std::vector<Any> args = ToObjs(call, 1);
    JniObject& self = call.Self<JniObject>();
    if constexpr (Static) {
      self.CallStatic(method, std::move(args));
    } else {
      self.Call(method, std::move(args));
    }
    // Scripts get undefined from both kinds of call, so no Java result comes back this way.
    return JSValue::Undefined;
  });
}

}  // namespace

JSValue JsBindingManualAndroid::JsJniObjectCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return JniCall<false>(ctx, thisVal, argc, argv);
}

JSValue JsBindingManualAndroid::JsJniObjectCallStatic(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                      JSValue* argv) {
  return JniCall<true>(ctx, thisVal, argc, argv);
}

void JsBindingManualAndroid::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<JniObject>();
  if (binding == nullptr) return;
  // Static, so the table outlives Export and the callback below can use it without a capture.
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("Call", &JsJniObjectCall, 0),
      QuickFunction("CallStatic", &JsJniObjectCallStatic, 0),
  };
  // The methods go on the prototype once the class is defined, which makes them callable on
  // instances.
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, functions); });
}

}  // namespace Quick
