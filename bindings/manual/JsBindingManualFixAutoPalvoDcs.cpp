// JsBindingManualFixAutoPalvoDcs: VazizUDI.PalvoDcs.Instance through the client's singleton.
#include "bindings/manual/JsBindingManualFixAutoPalvoDcs.h"

#include "app/vazizudi/PalvoDcs.h"
#include "binding/QuickJsBinding.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

void JsBindingManualFixAutoPalvoDcs::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<VazizUDI::PalvoDcs>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_get_set(ctx, binding->ctorValue(), "Instance", &JsPalvoDcsInstanceGet, nullptr);
}

JSValue JsBindingManualFixAutoPalvoDcs::JsPalvoDcsInstanceGet(JSContext* ctx, JSValue, int32_t, JSValue*) {
  try {
    System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
    if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
    return rt->NewJsValue(VazizUDI::PalvoDcs::Instance());
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
