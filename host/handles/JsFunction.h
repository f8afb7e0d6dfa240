// The host's handle on a script function and every form of calling it: script errors are logged and swallowed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

namespace CallDetail {

// Script values made for one call, released when the call is over (also when a later conversion fails).
template <size_t N>
class ConvertedArgs {
public:
  explicit ConvertedArgs(JSContext* ctx) : _ctx(ctx) {}
  ConvertedArgs(const ConvertedArgs&) = delete;
  ConvertedArgs& operator=(const ConvertedArgs&) = delete;
  ~ConvertedArgs() {
    for (size_t i = 0; i < _count; ++i) QuickJs::JS_FreeValue(_ctx, _values[i]);
  }
  void Add(JSValue v) { _values[_count++] = v; }
  std::span<const JSValue> Span() const { return std::span<const JSValue>(_values.data(), _count); }
  // The engine's argument array (null when there are none); the engine only reads it.
  JSValue* Data() { return N == 0 ? nullptr : _values.data(); }
  int32_t Count() const { return static_cast<int32_t>(_count); }

private:
  JSContext* _ctx;
  std::array<JSValue, N> _values{};
  size_t _count = 0;
};

// How an argument's type is converted: a string literal as text.
template <class A>
using ArgType = std::conditional_t<std::is_array_v<A>, const std::remove_extent_t<A>*, A>;

// Host argument types whose script values are never counted (host/Marshal.h makes them inline): a call with only
// these makes its arguments in place and has nothing to release after.
template <class A>
inline constexpr bool Uncounted = std::is_same_v<A, bool> || std::is_same_v<A, int32_t> ||
                                  std::is_same_v<A, int64_t> || std::is_same_v<A, float> ||
                                  std::is_same_v<A, double>;

// As string views, so a call that succeeds never measures its tag.
inline constexpr std::string_view CallTags[] = {"Call", "Call_T", "Call_T1_T2", "Call_T1_T2_T3"};
inline constexpr std::string_view FuncTags[] = {"CallFunc", "CallFunc_T", "CallFunc_T1_T2", "CallFunc_T1_T2_T3"};

}  // namespace CallDetail

class JsFunction : public JsBase {
  DRUNE_CLASS("Quick", JsFunction, JsBase);

public:
  JsFunction(JSContext* ctx, JSValue value) : JsBase(ctx, value) {}

  // Lent: no new reference.
  JSValue funcVal() const { return value(); }

  // With `this` undefined and 0 to 3 host arguments, each converted by its type (host/Marshal.h). A script error
  // becomes one error line tagged "Call", "Call_T", "Call_T1_T2" or "Call_T1_T2_T3" and the call returns.
  template <class... A>
  void Call(const A&... args) {
    Invoke(JSValue::Undefined, CallDetail::CallTags[sizeof...(A)], args...);
  }
  // The same with a given (lent) `this`.
  template <class... A>
  void CallThis(JSValue thisVal, const A&... args) {
    Invoke(thisVal, CallDetail::CallTags[sizeof...(A)], args...);
  }
  // CallThis for a caller that itself keeps this handle (and so its runtime) alive until the call returns, such
  // as a list that defers dropping its entries while it runs them.
  template <class... A>
  void CallThisHeld(JSValue thisVal, const A&... args) {
    InvokeHeld(thisVal, CallDetail::CallTags[sizeof...(A)], args...);
  }
  // CallThisHeld with no arguments for a caller that has read the handle's value and context, knows them live
  // (through LivenessGeneration) and holds a CallScope around its calls, such as a pass over a list: no check
  // of the handle, a script error logged under "Call" all the same.
  static void CallLiveInScope(ScriptRuntime& runtime, JSContext* c, JSValue function, JSValue thisVal) {
    runtime.AssertMayRunScripts("JsFunction.Call");
    QuickJs::JS_FreeValue(c, CallValue(c, function, thisVal, 0, nullptr, CallDetail::CallTags[0]));
  }
  // With a converted result: CallFunc<int>(), CallFunc<std::string>(text). After a script error (logged with
  // "CallFunc", "CallFunc_T", ...) the result is TResult's default; the exception marker is never converted.
  template <class TResult, class... A>
  TResult CallFunc(const A&... args);

  // Raw calls with script values the caller owns (at most 8): the result, or the exception marker with the error
  // left pending, is the caller's. Nothing is logged.
  JSValue CallArgs(JSValue thisVal, std::span<const JSValue> args);
  // The same, the result released; a script error stays pending in the context.
  void CallArgsNoResult(JSValue thisVal, std::span<const JSValue> args);

  // Handles on the same script function are equal, whoever made them; null equals null.
  static bool AreEqual(const System::Ref<JsFunction>& a, const System::Ref<JsFunction>& b);
  bool Equals(const System::Object* other) const override;
  int32_t GetHashCode() const override { return identity().GetHashCode(); }

private:
  // Inlined into each caller: a call with number or bool arguments is then a few instructions around the engine's.
  template <class... A>
  [[gnu::always_inline]] void Invoke(JSValue thisVal, std::string_view tag, const A&... args);
  template <class... A>
  [[gnu::always_inline]] void InvokeHeld(JSValue thisVal, std::string_view tag, const A&... args);
  // The call itself, straight into the engine; a script error is logged under tag and the exception marker
  // returned. Within a CallScope: a callee that drops or disposes its last handle (a handler replacing itself)
  // leaves the function it still runs in the release queue until the outermost call returns, so the call
  // takes no reference of its own. Reads nothing of the handle after the engine call.
  static JSValue CallValue(JSContext* c, JSValue fn, JSValue thisVal, int32_t argc, JSValue* argv,
                           std::string_view tag) {
    JSValue r = QuickJs::JS_Call(c, fn, thisVal, argc, argv);
    if (r.IsException()) [[unlikely]]
      DumpCallException(c, tag);
    return r;
  }
  // Kept out of line: the error road is cold. CheckedContext asks the runtime itself when the handle has no
  // call context: the context when the handle can still reach the engine, else one error line and null.
  static void DumpCallException(JSContext* ctx, std::string_view tag);
  JSContext* CheckedContext(std::string_view tag) const;
};

template <class... A>
inline void JsFunction::Invoke(JSValue thisVal, std::string_view tag, const A&... args) {
  // The call takes no reference on this handle: its runtime and context stay for the whole call through the
  // scope, whoever lets go of the handle meanwhile.
  InvokeHeld(thisVal, tag, args...);
}

template <class... A>
inline void JsFunction::InvokeHeld(JSValue thisVal, std::string_view tag, const A&... args) {
  static_assert(sizeof...(A) <= 3, "script functions are called with at most 3 host arguments");
  JSContext* c = CallContext();
  if (!c) [[unlikely]] {
    c = CheckedContext(tag);
    if (!c) return;
  }
  // Live: the runtime is there, and stays for the call through the scope.
  ScriptRuntime* rt = runtime().get();
  rt->AssertMayRunScripts("JsFunction.Call");
  JSValue fn = identity();
  CallScope scope;
  if constexpr ((CallDetail::Uncounted<A> && ...)) {
    JSValue argv[sizeof...(A) > 0 ? sizeof...(A) : 1] = {rt->NewJsValue<A>(args)...};
    JSValue* data = sizeof...(A) > 0 ? argv : nullptr;
    QuickJs::JS_FreeValue(c, CallValue(c, fn, thisVal, sizeof...(A), data, tag));
  } else {
    CallDetail::ConvertedArgs<sizeof...(A)> argv(c);
    (argv.Add(rt->NewJsValue<CallDetail::ArgType<A>>(args)), ...);
    QuickJs::JS_FreeValue(c, CallValue(c, fn, thisVal, argv.Count(), argv.Data(), tag));
  }
}

template <class TResult, class... A>
TResult JsFunction::CallFunc(const A&... args) {
  static_assert(sizeof...(A) <= 3, "script functions are called with at most 3 host arguments");
  std::string_view tag = CallDetail::FuncTags[sizeof...(A)];
  JSContext* c = CallContext();
  if (!c) [[unlikely]] {
    c = CheckedContext(tag);
    if (!c) return TResult{};
  }
  ScriptRuntime* rt = runtime().get();
  rt->AssertMayRunScripts("JsFunction.CallFunc");
  JSValue fn = identity();
  // Keeps rt for the conversion of the result, should the callee let go of this handle.
  CallScope scope;
  CallDetail::ConvertedArgs<sizeof...(A)> argv(c);
  (argv.Add(rt->NewJsValue<CallDetail::ArgType<A>>(args)), ...);
  JSValue r = CallValue(c, fn, JSValue::Undefined, argv.Count(), argv.Data(), tag);
  if (r.IsException()) return TResult{};
  ScopedValue result(c, r);
  return rt->GetValue<TResult>(r);
}

}  // namespace Quick
