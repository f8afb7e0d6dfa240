// NativeCall: what a hand-written native function sees of its call, and the one guard every such function runs in.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "binding/BindingConvert.h"
#include "host/quickjs/JSValue.h"
#include "host/runtime/NativeGuard.h"
#include "host/runtime/ScriptRuntime.h"

namespace Quick {

// The calling context's runtime, `this` and the arguments of one call of a hand-written native function, read
// as the binding kit reads a bound member's: a host parameter type converts through the same casts, so a
// hand-written function and a bound member accept and refuse the same values. The recipe:
//
//   JSValue JsThingDo(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
//     return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
//       std::string name = call.Arg<std::string>(0);   // left to right, one statement each
//       float seconds = call.Arg<float>(1);
//       return call.Return(call.Self<Thing>().Do(name, seconds));
//     });
//   }
class NativeCall {
public:
  NativeCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv)
      : _ctx(ctx), _runtime(CallingRuntime(ctx)), _thisVal(thisVal), _argc(argc), _argv(argv) {}

  // Runs body(NativeCall&) -> JSValue inside GuardNative: the calling runtime is looked up first (a context
  // without one is a script error), and any host exception becomes the script error of every wrapper.
  template <class F>
  static JSValue Run(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, F&& body) noexcept {
    return GuardNative(ctx, [&]() -> JSValue {
      NativeCall call(ctx, thisVal, argc, argv);
      return body(call);
    });
  }

  JSContext* ctx() const { return _ctx; }
  ScriptRuntime& runtime() const { return _runtime; }
  int32_t argc() const { return _argc; }
  JSValue thisValue() const { return _thisVal; }

  // Argument i as passed, lent; undefined past the count (the engine pads only up to the declared length).
  JSValue Raw(int32_t i) const { return i >= 0 && i < _argc ? _argv[i] : JSValue::Undefined; }
  // Argument i as a host T, converted as the kit converts a parameter of type T (a text view comes as its
  // string, a host type as its descriptor).
  template <class T>
  typename BindingKit::ArgCast<T>::Stored Arg(int32_t i) const {
    return BindingKit::ArgCast<T>::Get(_runtime, Raw(i));
  }
  // The host object behind `this`; NullReferenceException when it is none of type T.
  template <class T>
  T& Self() const {
    T* self = QuickJs::quick_class<T>(_ctx, _thisVal);
    if (self == nullptr) BindingKit::ThrowNullReceiver();
    return *self;
  }
  // The script value of a host result, a new reference, converted as the kit converts a member's result.
  template <class R>
  JSValue Return(R&& value) const {
    return BindingKit::ToScript(_runtime, std::forward<R>(value));
  }

  // Installs a static table of hand-written functions and accessors on obj (a prototype, a constructor or a
  // namespace object) in one glue call, without evaluating script. The object stays the caller's.
  static void Define(JSContext* ctx, JSValue obj, std::span<const QuickFunctionEntry> entries);
  // A new plain object holding the table, set as name on the namespace object of ns ("Quick" for Quick.Utils).
  static void DefineObject(JSContext* ctx, const char* ns, const char* name, std::span<const QuickFunctionEntry> entries);

private:
  JSContext* _ctx;
  ScriptRuntime& _runtime;
  JSValue _thisVal;
  int32_t _argc;
  JSValue* _argv;
};

}  // namespace Quick
