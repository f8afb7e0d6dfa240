// JsBindingManualFixAutoPalvoDcs: VazizUDI.PalvoDcs.Instance through the client's singleton.
#include "bindings/manual/JsBindingManualFixAutoPalvoDcs.h"

#include "app/vazizudi/PalvoDcs.h"
#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/quickjs/QuickJs.h"
#include "marshal/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

// Exposes the native singleton as a property of the class itself. The accessor is defined on the
// constructor, so a script reads it without having an object first.
void JsBindingManualFixAutoPalvoDcs::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<VazizUDI::PalvoDcs>();
  if (binding == nullptr) return;
  // The null setter leaves the property with a getter only.
  static constexpr QuickFunctionEntry statics[] = {QuickAccessor("Instance", &JsPalvoDcsInstanceGet, nullptr)};
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, statics); });
}

JSValue JsBindingManualFixAutoPalvoDcs::JsPalvoDcsInstanceGet(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                              JSValue* argv) {
  // Instance() is asked again on each read and nothing is kept here, so a script sees the
  // singleton's state at that moment.
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(VazizUDI::PalvoDcs::Instance()); });
}

}  // namespace Quick
