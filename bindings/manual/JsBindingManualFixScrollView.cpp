// ScrollView.prototype.SetUpdateFunc and SetItemCountFunc: script functions as the view's fill and count.
#include "bindings/manual/JsBindingManualFixScrollView.h"

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "resources/ScrollView.h"

namespace Quick {

// Installs the script function that fills one item of the view, replacing the function set before.
// The host closure holds the function's handle, so it lives as long as the view keeps the closure.
JSValue JsBindingManualFixScrollView::JsScrollViewSetUpdateFunc(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                               JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    System::Ref<JsFunction> fn = call.Arg<System::Ref<JsFunction>>(0);
    ScrollView& view = call.Self<ScrollView>();
    // A null handle means the script wants the function removed, so the view gets an empty
    // function and not a closure that would call through null.
    if (!fn) {
      view.SetUpdateFunc(nullptr);
    } else {
      view.SetUpdateFunc([fn](int32_t index, HalvaneEngine::RectTransform* item) {
        // The raw item pointer is wrapped in a counted reference for the script call.
        fn->Call(index, System::Ref<HalvaneEngine::RectTransform>(item));
      });
    }
    return JSValue::Undefined;
  });
}

// Counterpart of SetUpdateFunc for the number of items: the script is asked again on each call the
// view makes, so the count is not cached here.
JSValue JsBindingManualFixScrollView::JsScrollViewSetItemCountFunc(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                  JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    System::Ref<JsFunction> fn = call.Arg<System::Ref<JsFunction>>(0);
    ScrollView& view = call.Self<ScrollView>();
    if (!fn) {
      view.SetItemCountFunc(nullptr);
    } else {
      // A count function that throws is logged and counts as no items.
      view.SetItemCountFunc([fn]() { return fn->CallFunc<int32_t>(); });
    }
    return JSValue::Undefined;
  });
}

void JsBindingManualFixScrollView::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<ScrollView>();
  if (binding == nullptr) return;
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("SetUpdateFunc", &JsScrollViewSetUpdateFunc, 1),
      QuickFunction("SetItemCountFunc", &JsScrollViewSetItemCountFunc, 1),
  };
  // Both functions work on a view instance, so they go on the prototype and the constructor
  // argument is ignored.
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, functions); });
}

}  // namespace Quick
