// TweenSystem.To with script getter and setter, and the Sequence and Tween functions that take script values.
#include <array>
#include <utility>

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensionsParts.h"
#include "host/handles/JsFunction.h"
#include "platform/system/Exception.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

using System::Any;
using System::Ref;
using Tavork::Tweening::Ease;
using Tavork::Tweening::LoopType;
using Tavork::Tweening::Sequence;
using Tavork::Tweening::Tween;
using Tavork::Tweening::TweenSystem;
using VexotanShortExtensions::Result;
using Self = JsBindingManualVexotanShortExtensions;

namespace {

// A script function as a tween callback; none for null or undefined.
Tavork::Tweening::TweenCallback CallbackOf(ScriptRuntime& rt, JSValue v) {
  // Null or undefined comes back as an empty reference, which the next line turns into an empty
  // callback. Callers choose what that means: the sequence functions replace it, while OnUpdate
  // and OnComplete pass it on.
  Ref<JsFunction> f = rt.GetValue<Ref<JsFunction>>(v);
  if (!f) return nullptr;
  // The lambda holds its own reference, so the script function lives as long as the tween keeps
  // the callback. It is called without arguments and its result is dropped.
  return [f] { f->Call(); };
}

}  // namespace

JSValue Self::JsTweenSystemTo(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // All four arguments are converted before either function is checked, in the order getter,
    // setter, end value, duration.
    Ref<JsFunction> getter = rt.GetValue<Ref<JsFunction>>(call.Raw(0));
    Ref<JsFunction> setter = rt.GetValue<Ref<JsFunction>>(call.Raw(1));
    double end = rt.GetValue<double>(call.Raw(2));
    float duration = rt.GetValue<float>(call.Raw(3));
    // Without both functions the tween would call a missing one on every update.
    if (!getter) throw System::ArgumentNullException("TweenSystem.To needs a getter function.", "getter");
    // Checked second, so a call that lacks both functions reports the getter.
    if (!setter) throw System::ArgumentNullException("TweenSystem.To needs a setter function.", "setter");
    // The tween works on a double, the type of a script number, so values pass between getter,
    // setter and tween without narrowing to float. Both lambdas hold references to their
    // functions, which therefore live as long as the tween keeps them; that is why Export clears
    // the tweens at teardown.
    auto tween = TweenSystem::To<double>([getter] { return getter->CallFunc<double>(); },
                                         [setter](double v) { setter->Call(v); }, end, duration);
    return Result(rt, tween.get());
  });
}

// ---- Sequence ------------------------------------------------------------------------------------------------

JSValue Self::JsSequenceInsert(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // The position comes first and the tween second, the same order as in the host call.
    float at = rt.GetValue<float>(call.Raw(0));
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(1));
    // Whatever tween pointer the host call returns is wrapped for the script, so the next chaining
    // call can be made on it. The other functions that end in Result work the same way.
    return Result(rt, call.Self<Sequence>().Insert(at, tween));
  });
}

JSValue Self::JsSequenceInsertCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float at = rt.GetValue<float>(call.Raw(0));
    // An empty callback can't go straight to InsertCallback here: the check below swaps in a
    // lambda that does nothing, so InsertCallback(2, null) still adds an entry at position 2.
    auto callback = CallbackOf(rt, call.Raw(1));
    // A callback for a missing function calls nothing: it still holds its place.
    if (!callback) callback = [] {};
    return Result(rt, call.Self<Sequence>().InsertCallback(at, std::move(callback)));
  });
}

JSValue Self::JsSequenceAppendInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float interval = rt.GetValue<float>(call.Raw(0));
    // Only a length is passed on; no tween or callback is created on the script side for the gap.
    return Result(rt, call.Self<Sequence>().AppendInterval(interval));
  });
}

JSValue Self::JsSequenceAppend(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // The local reference holds the tween while the sequence takes it in.
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().Append(tween));
  });
}

JSValue Self::JsSequenceJoin(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(0));
    // Differs from JsSequenceAppend only in the host function called, so a change in how the tween
    // argument is read belongs in both.
    return Result(rt, call.Self<Sequence>().Join(tween));
  });
}

JSValue Self::JsSequenceAppendCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    // The same replacement as in JsSequenceInsertCallback: a null function still appends an entry,
    // which does nothing when reached.
    if (!callback) callback = [] {};
    return Result(rt, call.Self<Sequence>().AppendCallback(std::move(callback)));
  });
}

JSValue Self::JsSequenceSetId(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // Converted to Any, so this binding doesn't tie the id to a single type such as string or
    // number.
    Any id = rt.GetValue<Any>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().SetId(id));
  });
}

// ---- Tween ---------------------------------------------------------------------------------------------------

JSValue Self::JsTweenSetEase(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // The ease arrives as the integer value of the enum, so script constants must use the same
    // numbers as Ease.
    auto ease = static_cast<Ease>(rt.GetValue<int32_t>(call.Raw(0)));
    return Result(rt, call.Self<Tween>().SetEase(ease));
  });
}

JSValue Self::JsTweenSetLoops(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    int32_t loops = rt.GetValue<int32_t>(call.Raw(0));
    // The second argument is the integer value of a LoopType and is read on every call, along with
    // the loop count in argument 0.
    auto loopType = static_cast<LoopType>(rt.GetValue<int32_t>(call.Raw(1)));
    return Result(rt, call.Self<Tween>().SetLoops(loops, loopType));
  });
}

JSValue Self::JsTweenSetDelay(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // Read as a float, like the durations and sequence positions in the other functions.
    float delay = rt.GetValue<float>(call.Raw(0));
    return Result(rt, call.Self<Tween>().SetDelay(delay));
  });
}

JSValue Self::JsTweenSetAutoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // Takes no value from the script: the host call is given true each time, which is why the
    // table declares this function with 0 arguments.
    return Result(rt, call.Self<Tween>().SetAutoKill(true));
  });
}

JSValue Self::JsTweenOnUpdate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    // Unlike in the sequence functions, an empty callback is passed on as it is. There is no place
    // to hold in a sequence here, so no empty lambda is put in.
    return Result(rt, call.Self<Tween>().OnUpdate(std::move(callback)));
  });
}

JSValue Self::JsTweenOnComplete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    // Handles a null function as JsTweenOnUpdate does: the host receives an empty callback.
    return Result(rt, call.Self<Tween>().OnComplete(std::move(callback)));
  });
}

JSValue Self::JsTweenKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // The flag goes to the host call unchanged; it is the only argument read.
    bool complete = rt.GetValue<bool>(call.Raw(0));
    call.Self<Tween>().Kill(complete);
    // No tween is handed back after the kill, so a script can't chain another call on the result.
    return JSValue::Undefined;
  });
}

void VexotanShortExtensions::DefineTweenChaining(JSContext* ctx) {
  // To is a static function, so it is defined on the constructor, the second callback parameter,
  // whereas DefineOnPrototype uses the third.
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<TweenSystem>())
    b->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) {
      // This table is built inside the callback itself, so it doesn't have to outlive the
      // surrounding function as the static tables below do.
      NativeCall::Define(c, ctor, std::array{QuickFunction("To", &Self::JsTweenSystemTo, 4)});
    });
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Sequence>()) {
    // Static because DefineOnPrototype stores just a span of it. The counts match the arguments
    // each callback reads: Insert takes a position and a tween, Append only a tween.
    static constexpr QuickFunctionEntry sequence[] = {
        QuickFunction("Insert", &Self::JsSequenceInsert, 2),
        QuickFunction("InsertCallback", &Self::JsSequenceInsertCallback, 2),
        QuickFunction("AppendInterval", &Self::JsSequenceAppendInterval, 1),
        QuickFunction("Append", &Self::JsSequenceAppend, 1),
        QuickFunction("Join", &Self::JsSequenceJoin, 1),
        QuickFunction("AppendCallback", &Self::JsSequenceAppendCallback, 1),
        QuickFunction("SetId", &Self::JsSequenceSetId, 1),
    };
    DefineOnPrototype(ctx, b, sequence);
  }
  // Looked up apart from Sequence, so either class can be bound without the other.
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Tween>()) {
    static constexpr QuickFunctionEntry tween[] = {
        QuickFunction("SetEase", &Self::JsTweenSetEase, 1),
        QuickFunction("SetLoops", &Self::JsTweenSetLoops, 2),
        QuickFunction("SetDelay", &Self::JsTweenSetDelay, 1),
        QuickFunction("SetAutoKill", &Self::JsTweenSetAutoKill, 0),
        QuickFunction("OnUpdate", &Self::JsTweenOnUpdate, 1),
        QuickFunction("OnComplete", &Self::JsTweenOnComplete, 1),
        QuickFunction("Kill", &Self::JsTweenKill, 1),
    };
    DefineOnPrototype(ctx, b, tween);
  }
}

}  // namespace Quick
