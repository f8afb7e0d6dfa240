// JsBindingManualLumerel's transition and tweener members: play with a completion callback, label hooks, and the
// tweener's step and completion callbacks.
//
// Each callback holds its function (and `this`) as handles; the toolkit drops the callback as the play ends, the
// hook is replaced or cleared, or the tween ends, and the handles go with it.
#include <string>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using Lumerel::Transition;
using Lumerel::WidgetTween;
using Lumerel::WidgetTweener;
using System::Ref;
using Self = JsBindingManualLumerel;

namespace {

// A callback of no arguments that calls the function with the kept `this`.
std::function<void()> CallWithThis(NativeCall& call, Ref<JsFunction> fn, JSValue self) {
  Ref<JsObject> held(new JsObject(call.ctx(), self));
  return [fn = std::move(fn), held = std::move(held)] { fn->CallThis(held->value()); };
}

// onUpdate and onComplete: the function gets the tweener's script object, `this` undefined.
template <WidgetTweener* (WidgetTweener::*Set)(Lumerel::TweenCallback1)>
JSValue SetTweenerCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Ref<JsFunction> fn = call.Arg<Ref<JsFunction>>(0);
    WidgetTweener& t = call.Self<WidgetTweener>();
    if (fn != nullptr) (t.*Set)([fn](WidgetTweener* tweener) { fn->Call(Ref<WidgetTweener>(tweener)); });
    return call.Return(&t);
  });
}

}  // namespace

JSValue Self::JsTransitionPlay(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Ref<JsFunction> fn = call.argc() > 0 ? call.Arg<Ref<JsFunction>>(0) : Ref<JsFunction>();
    Transition& t = call.Self<Transition>();
    if (fn == nullptr)
      t.Play();
    else
      t.Play(CallWithThis(call, std::move(fn), call.Raw(1)));
    return JSValue::Undefined;
  });
}

JSValue Self::JsTransitionSetHook(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string label = call.Arg<std::string>(0);
    Ref<JsFunction> fn = call.Arg<Ref<JsFunction>>(1);
    Transition& t = call.Self<Transition>();
    // No function leaves the label without a hook.
    t.SetHook(label, fn == nullptr ? Lumerel::TransitionHook() : CallWithThis(call, std::move(fn), call.Raw(2)));
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetTweenerOnUpdate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return SetTweenerCallback<&WidgetTweener::OnUpdate>(ctx, thisVal, argc, argv);
}

JSValue Self::JsWidgetTweenerOnComplete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return SetTweenerCallback<&WidgetTweener::OnComplete>(ctx, thisVal, argc, argv);
}

void Self::ExportTweens(JSContext* ctx) {
  // Running tweens hold script callbacks: they end before the runtimes go.
  JsEngine::AddTeardownHook([] { WidgetTween::Clean(); });
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Transition>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("play", &JsTransitionPlay, 2),
        QuickFunction("setHook", &JsTransitionSetHook, 3),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<WidgetTweener>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("onUpdate", &JsWidgetTweenerOnUpdate, 1),
        QuickFunction("onComplete", &JsWidgetTweenerOnComplete, 1),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
}

}  // namespace Quick
