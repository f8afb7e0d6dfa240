// JsBindingManualFixAutoRectTransform: one size of the rectangle set around its pivot, the other kept.
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"

#include "binding/NativeCall.h"
#include "display/ui/RectTransformExtensions.h"
#include "binding/QuickJsBinding.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/RectTransform.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::RectTransform;
using HalvaneEngine::RectTransformAxis;

namespace {

// Turns a script call into a resize along one axis, chosen at compile time by the template
// argument. Export registers the two instantiations under separate names on the prototype, so the
// script picks the axis by the method it calls. SetWidth(200) on a 100 by 50 rectangle gives 200
// by 50.
template <RectTransformAxis Axis>
JSValue SetSize(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The size is passed on as converted, with no range check here, and before the receiver is
    // resolved.
    float size = call.Arg<float>(0);
    RectTransform* rect = &call.Self<RectTransform>();
    // The branch is settled at compile time, so each instantiation holds only its own setter.
    if constexpr (Axis == RectTransformAxis::Horizontal) {
      RectTransformExtensions::SetWidth(rect, size);
    } else {
      RectTransformExtensions::SetHeight(rect, size);
    }
    return JSValue::Undefined;
  });
}

}  // namespace

void JsBindingManualFixAutoRectTransform::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<RectTransform>();
  if (binding == nullptr) return;
  static constexpr QuickFunctionEntry methods[] = {
      QuickFunction("SetWidth", &SetSize<RectTransformAxis::Horizontal>, 1),
      QuickFunction("SetHeight", &SetSize<RectTransformAxis::Vertical>, 1),
  };
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, methods); });
}

}  // namespace Quick
