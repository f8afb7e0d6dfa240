// JsBindingManualFixAutoRectTransform: one size of the rectangle set, the other kept, with the anchors as they are.
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"

#include "binding/QuickJsBinding.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/RectTransform.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::RectTransform;
using HalvaneEngine::RectTransformAxis;

namespace {

template <RectTransformAxis Axis>
JSValue SetSize(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  try {
    System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
    if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
    float size = rt->GetValue<float>(argc > 0 ? argv[0] : JSValue::Undefined);
    RectTransform* self = QuickJs::quick_class<RectTransform>(ctx, thisVal);
    if (self == nullptr) throw System::NullReferenceException();
    self->SetSizeWithCurrentAnchors(Axis, size);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace

void JsBindingManualFixAutoRectTransform::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<RectTransform>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "SetWidth", &SetSize<RectTransformAxis::Horizontal>, 1);
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "SetHeight", &SetSize<RectTransformAxis::Vertical>, 1);
}

}  // namespace Quick
