// JsBindingManualFixAutoHalvaneWebView: a script function set here becomes a host delegate that calls it; reading
// gives that delegate (null when none is set), not the function.
#include "bindings/manual/JsBindingManualFixAutoHalvaneWebView.h"

#include "app/HalvaneWebView.h"
#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "marshal/Marshal.h"
#include "platform/system/Delegate.h"

namespace Quick {
namespace {

using Slot = System::Ref<System::Delegate>& (*)();

// The slot is a function that returns a reference to the stored delegate, fixed at compile time,
// so each property gets its own getter and setter from the same two templates.
template <Slot slot>
JSValue Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    System::Ref<System::Delegate> callback = slot();
    // An unset slot reads as null, not undefined.
    if (!callback) return JSValue::Null;
    return call.Return(callback);
  });
}

// takesText: called with the event's text; else (OnClose) with none.
template <Slot slot, bool takesText>
JSValue Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    System::Ref<JsFunction> fn = call.Arg<System::Ref<JsFunction>>(0);
    // A null function clears the slot, so native code then finds no delegate there.
    if (!fn) {
      slot() = nullptr;
      return JSValue::Undefined;
    }
    // The delegate captures the function handle by value and so keeps it alive for as long as the
    // delegate exists. Setting a property again replaces the earlier delegate; handlers do not add
    // up.
    slot() = System::Delegate::FromCallback([fn](std::span<const System::Any> args) {
      if constexpr (takesText) {
        // No argument and a null first argument both reach the script as "", so a handler can
        // treat its parameter as text. Further arguments are ignored.
        fn->Call(args.empty() || args[0].IsNull() ? std::string() : args[0].As<std::string>());
      } else {
        fn->Call();
      }
      return System::Any();
    });
    return JSValue::Undefined;
  });
}

}  // namespace

void JsBindingManualFixAutoHalvaneWebView::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<HalvaneWebView>();
  if (binding == nullptr) return;
  using W = HalvaneWebView;
  // The flag must match the event: the five true entries pass text on, OnClose calls its function
  // with nothing.
  static constexpr QuickFunctionEntry accessors[] = {
      QuickAccessor("OnError", &Get<&W::OnError>, &Set<&W::OnError, true>),
      QuickAccessor("OnHttpError", &Get<&W::OnHttpError>, &Set<&W::OnHttpError, true>),
      QuickAccessor("OnJsCall", &Get<&W::OnJsCall>, &Set<&W::OnJsCall, true>),
      QuickAccessor("OnStarted", &Get<&W::OnStarted>, &Set<&W::OnStarted, true>),
      QuickAccessor("OnPageLoaded", &Get<&W::OnPageLoaded>, &Set<&W::OnPageLoaded, true>),
      QuickAccessor("OnClose", &Get<&W::OnClose>, &Set<&W::OnClose, false>),
  };
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, accessors); });
}

}  // namespace Quick
