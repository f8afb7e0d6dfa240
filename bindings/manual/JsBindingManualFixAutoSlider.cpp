// JsBindingManualFixAutoSlider: one script handler of a slider's value changes, in place of every run-time one.
#include "bindings/manual/JsBindingManualFixAutoSlider.h"

#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::UI::Slider;

void JsBindingManualFixAutoSlider::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Slider>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "SetValueChangeHandler", &JsSliderSetValueChangeHandler,
                                   1);
}

JSValue JsBindingManualFixAutoSlider::JsSliderSetValueChangeHandler(JSContext* ctx, JSValue thisVal, int32_t,
                                                                   JSValue* argv) {
  try {
    System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
    if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
    System::Ref<JsFunction> handler = rt->GetValue<System::Ref<JsFunction>>(QuickJs::quick_value_from_args(argv, 0));
    Slider* slider = QuickJs::quick_class<Slider>(ctx, thisVal);
    if (slider == nullptr) System::detail::ThrowNullReference();
    // Every run-time listener goes, also those other code added: the handler is the slider's one script listener.
    const auto& event = slider->onValueChanged();
    if (!event) System::detail::ThrowNullReference();
    event->RemoveAllListeners();
    if (handler) event->AddListener([handler](float value) { handler->Call(value); });
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
