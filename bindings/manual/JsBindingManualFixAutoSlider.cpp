// JsBindingManualFixAutoSlider: one script handler of a slider's value changes, in place of every run-time one.
#include "bindings/manual/JsBindingManualFixAutoSlider.h"

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::UI::Slider;

void JsBindingManualFixAutoSlider::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Slider>();
  if (binding == nullptr) return;
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    QuickJs::quick_set_prop_function(c, proto, "SetValueChangeHandler", &JsSliderSetValueChangeHandler, 1);
  });
}

JSValue JsBindingManualFixAutoSlider::JsSliderSetValueChangeHandler(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                   JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    System::Ref<JsFunction> handler = call.Arg<System::Ref<JsFunction>>(0);
    Slider& slider = call.Self<Slider>();
    // Every run-time listener goes, also those other code added: the handler is the slider's one script listener.
    const auto& event = slider.onValueChanged();
    if (!event) System::detail::ThrowNullReference();
    event->RemoveAllListeners();
    if (handler) event->AddListener([handler](float value) { handler->Call(value); });
    return JSValue::Undefined;
  });
}

}  // namespace Quick
