// The tween shortcuts on Transform and RectTransform: each script call makes one tween of the object it is made on.
#include <cstdint>
#include <tuple>
#include <utility>

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensionsParts.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/ShortcutExtensions.h"

namespace Quick {

using HalvaneEngine::RectTransform;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Tavork::Tweening::RotateMode;
using Tavork::Tweening::ShortcutExtensions;
using VexotanShortExtensions::Result;
using Self = JsBindingManualVexotanShortExtensions;

namespace {

// A shortcut whose script arguments are, left to right, the host parameters after its target.
template <class Target, auto Fn, class... A>
struct Shortcut {
  // The host function and the argument types are template parameters, so Call needs no captured
  // data and its address is a plain function pointer that fits a constexpr table. For VexoMove
  // with <Vector3, float, bool>, script arguments 0, 1 and 2 become the end value, the duration
  // and the snapping flag, and the host call is VexoMove(target, end, duration, snapping).
  static JSValue Call(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
    return NativeCall::Run(ctx, thisVal, argc, argv,
                           [](NativeCall& call) { return Invoke(call, std::index_sequence_for<A...>{}); });
  }
  // Pairs each type in A with its position: three types give I = 0, 1, 2, so the second type is
  // read from Raw(1).
  template <size_t... I>
  static JSValue Invoke(NativeCall& call, std::index_sequence<I...>) {
    ScriptRuntime& rt = call.runtime();
    // A braced list converts its elements in order.
    std::tuple<A...> args{rt.GetValue<A>(call.Raw(static_cast<int32_t>(I)))...};
    // The target is taken from `this` after the arguments are converted, and it is not one of the
    // script arguments, so the indexes start at 0 with the end value.
    Target* target = &call.Self<Target>();
    // The handle returned by Fn is a temporary that lives to the end of this expression. Result
    // makes its own reference from the raw pointer within that time, so the tween stays held
    // throughout.
    return std::apply([&](auto&... a) { return Result(rt, Fn(target, a...).get()); }, args);
  }
};

// A shortcut taking its end value, the duration and whether to snap to whole numbers.
template <class Target, auto Fn, class End>
constexpr QuickJsFunction kSnapping = &Shortcut<Target, Fn, End, float, bool>::Call;

}  // namespace

JSValue Self::ShortcutExtensions_Transform_VexoLocalJump(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                         JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // The values are read into locals first because C++ leaves the evaluation order of function
    // arguments open; this way they are converted from left to right.
    Vector3 end = rt.GetValue<Vector3>(call.Raw(0));
    float power = rt.GetValue<float>(call.Raw(1));
    int32_t jumps = rt.GetValue<int32_t>(call.Raw(2));
    float duration = rt.GetValue<float>(call.Raw(3));
    bool snapping = rt.GetValue<bool>(call.Raw(4));
    return Result(rt, ShortcutExtensions::VexoLocalJump(&call.Self<Transform>(), end, power, jumps, duration,
                                                        snapping)
                          .get());
  });
}

JSValue Self::ShortcutExtensions_Transform_VexoRotate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Vector3 end = rt.GetValue<Vector3>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    // The script passes the mode as the integer value of the enum, so renumbering RotateMode would
    // change what existing scripts ask for.
    auto mode = static_cast<RotateMode>(rt.GetValue<int32_t>(call.Raw(2)));
    return Result(rt, ShortcutExtensions::VexoRotate(&call.Self<Transform>(), end, duration, mode).get());
  });
}

// The number of tweens it killed, not a tween.
JSValue Self::ShortcutExtensions_Transform_VexoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    bool complete = rt.GetValue<bool>(call.Raw(0));
    // Boxed as an int32_t directly, since Result accepts only a tween.
    return rt.NewJsValue<int32_t>(ShortcutExtensions::VexoKill(&call.Self<Transform>(), complete));
  });
}

// The two classes are looked up separately, so a missing Transform binding doesn't keep the
// RectTransform shortcuts from being installed.
void VexotanShortExtensions::DefineTransformShortcuts(JSContext* ctx) {
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Transform>()) {
    // The table must be static: DefineOnPrototype keeps only a span of it in a callback that may
    // run after this function has returned. The counts follow the arguments read: 2 for VexoScale
    // (end and duration), 3 for the kSnapping entries, 5 for VexoLocalJump.
    static constexpr QuickFunctionEntry transform[] = {
        QuickFunction("VexoScale", &Shortcut<Transform, &ShortcutExtensions::VexoScale, Vector3, float>::Call, 2),
        QuickFunction("VexoMove", kSnapping<Transform, &ShortcutExtensions::VexoMove, Vector3>, 3),
        QuickFunction("VexoLocalMove", kSnapping<Transform, &ShortcutExtensions::VexoLocalMove, Vector3>, 3),
        QuickFunction("VexoLocalJump", &Self::ShortcutExtensions_Transform_VexoLocalJump, 5),
        QuickFunction("VexoRotate", &Self::ShortcutExtensions_Transform_VexoRotate, 3),
        QuickFunction("VexoLocalMoveY", kSnapping<Transform, &ShortcutExtensions::VexoLocalMoveY, float>, 3),
        QuickFunction("VexoLocalMoveX", kSnapping<Transform, &ShortcutExtensions::VexoLocalMoveX, float>, 3),
        QuickFunction("VexoKill", &Self::ShortcutExtensions_Transform_VexoKill, 1),
    };
    DefineOnPrototype(ctx, b, transform);
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<RectTransform>()) {
    // The End type has to match the host parameter: float where a single axis is moved, as in
    // VexoAnchorPosX, and Vector2 where both are.
    static constexpr QuickFunctionEntry rectTransform[] = {
        QuickFunction("VexoAnchorPosX", kSnapping<RectTransform, &ShortcutExtensions::VexoAnchorPosX, float>, 3),
        QuickFunction("VexoAnchorPosY", kSnapping<RectTransform, &ShortcutExtensions::VexoAnchorPosY, float>, 3),
        QuickFunction("VexoAnchorPos", kSnapping<RectTransform, &ShortcutExtensions::VexoAnchorPos, Vector2>, 3),
        QuickFunction("VexoSizeDelta", kSnapping<RectTransform, &ShortcutExtensions::VexoSizeDelta, Vector2>, 3),
    };
    DefineOnPrototype(ctx, b, rectTransform);
  }
}

}  // namespace Quick
