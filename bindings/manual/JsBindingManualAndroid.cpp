// JsBindingManualAndroid: the method name, then each further argument as a null, number, string or boolean.
#include "bindings/manual/JsBindingManualAndroid.h"

#include <optional>
#include <string>
#include <vector>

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
std::vector<Any> ToObjs(JSContext* ctx, int32_t argc, int32_t first, JSValue* argv) {
  std::vector<Any> out;
  for (int32_t i = first; i < argc; ++i) out.push_back(QuickJs::quick_to_cs_value(ctx, argv[i]));
  return out;
}

template <bool Static>
JSValue JniCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  try {
    std::string method = argc > 0 ? QuickJs::quick_to_cs_string(ctx, argv[0]).value_or(std::string()) : "";
    std::vector<Any> args = ToObjs(ctx, argc, 1, argv);
    JniObject* self = QuickJs::quick_class<JniObject>(ctx, thisVal);
    if (self == nullptr) throw System::NullReferenceException();
    if constexpr (Static) {
      self->CallStatic(method, std::move(args));
    } else {
      self->Call(method, std::move(args));
    }
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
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
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "Call", &JsJniObjectCall, 0);
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "CallStatic", &JsJniObjectCallStatic, 0);
}

}  // namespace Quick
