// The binding kit's call thunks: arguments converted, the receiver read, the call made and the result converted.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "binding/BindingConvert.h"
#include "binding/BindingDispatch.h"
#include "binding/BindingTraits.h"
#include "host/quickjs/JSValue.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick::BindingKit {

// What a method's callable takes besides the receiver.
template <class F, bool Member = Callable<F>::member>
struct MethodParamsOf {
  using type = typename Callable<F>::Params;
};
// A free callable declares its receiver as the first parameter, so that one is removed: (T&, int,
// bool) becomes (int, bool). A member function's Params has no receiver in it and is used whole by
// the primary template.
template <class F>
struct MethodParamsOf<F, false> {
  using type = typename Head<typename Callable<F>::Params>::rest;
};
template <class F>
using MethodParams = typename MethodParamsOf<F>::type;

// Works at compile time only: instantiating it rejects a callable whose receiver does not fit T,
// and calling it does nothing at run time.
template <class T, class F>
constexpr void CheckReceiver() {
  if constexpr (!Callable<F>::member) {
    static_assert(Callable<F>::Params::size > 0, "binding kit: an instance member's free callable takes the receiver first");
    using P0 = Bare<typename Head<typename Callable<F>::Params>::type>;
    using R = std::remove_cv_t<std::conditional_t<std::is_pointer_v<P0>, std::remove_pointer_t<P0>, P0>>;
    // A receiver taken as a Ref is judged by its element type, which may be T or a base of T.
    if constexpr (System::IsRef<R>) {
      static_assert(std::is_base_of_v<typename R::element_type, T>, "binding kit: the receiver parameter is not a T");
    } else {
      // is_base_of is false for a type that is not a class, even against itself, so is_same covers
      // those. Pointer and const were stripped above, so const T* is compared as T.
      static_assert(std::is_same_v<R, T> || std::is_base_of_v<R, T>, "binding kit: the receiver parameter is not a T");
    }
  } else {
    // A member function inherited from a base names that base as its Class, so bases are accepted
    // as well as T.
    static_assert(std::is_base_of_v<std::remove_cv_t<typename Callable<F>::Class>, T>,
                  "binding kit: the member function is not a member of T or of a base of T");
  }
}

// ---- Call thunks: arguments left to right, then the receiver, the call and the result.

// Each thunk also comes in a form that takes what the overload test kept of each argument (reads, or null), the
// one the direct functions call.
using KeptInvokeFn = JSValue (*)(const Overload& overload, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal,
                                 JSValue* argv, const ArgRecord* reads);

// The context and this value are unnamed because a static call uses neither. With reads null, the
// arguments have nothing kept from an overload test to draw on.
template <class F>
[[gnu::always_inline]] inline JSValue InvokeStaticKept(const Overload& o, ScriptRuntime& rt, JSContext*, JSValue, JSValue* argv,
                         const ArgRecord* reads) {
  using S = Callable<F>;
  // F must be the exact type the slot was filled with. The reference points into the overload
  // record, so nothing is copied per call.
  const F& f = o.fn.Get<F>();
  Arguments<typename S::Params> args(rt, argv, reads);
  // args outlives the conversion of the result, so a callable may return a reference to one of its
  // converted arguments.
  return CallAndConvert<typename S::Result>(rt, [&]() -> decltype(auto) { return args.Apply(f); });
}
template <class F>
JSValue InvokeStatic(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv) {
  // This form has the signature without reads; passing null lets both forms share one body.
  return InvokeStaticKept<F>(o, rt, ctx, thisVal, argv, nullptr);
}

// Calls f on self with the given arguments: a member function, or a free callable of the receiver first.
template <class F, class Self, class... A>
decltype(auto) CallOn(const F& f, Self& self, A&&... a) {
  if constexpr (Callable<F>::member) {
    // gcc 12 analyses the virtual-member branch of a member-pointer call on small structs and reports a vtable
    // read outside the object; that branch never runs for these non-virtual members.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    return (self.*f)(std::forward<A>(a)...);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  } else {
    using P0 = typename Head<typename Callable<F>::Params>::type;
    // ReceiverAs adapts self to the way the first parameter is declared, so one thunk serves
    // callables taking the receiver in different forms. The remaining arguments follow it in
    // order.
    return f(ReceiverAs<P0>(self), std::forward<A>(a)...);
  }
}

// Does the work of InvokeStaticKept with a receiver added; F may be a member function or a free
// callable, as CallOn allows.
template <class T, class F>
[[gnu::always_inline]] inline JSValue InvokeInstanceKept(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv,
                           const ArgRecord* reads) {
  const F& f = o.fn.Get<F>();
  Arguments<MethodParams<F>> args(rt, argv, reads);
  // The receiver is read after the arguments are set up, and held must live until the result is
  // converted, because self refers through it.
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  return CallAndConvert<typename Callable<F>::Result>(rt, [&]() -> decltype(auto) {
    return args.Apply([&](auto&&... a) -> decltype(auto) { return CallOn(f, self, std::forward<decltype(a)>(a)...); });
  });
}
template <class T, class F>
JSValue InvokeInstance(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv) {
  return InvokeInstanceKept<T, F>(o, rt, ctx, thisVal, argv, nullptr);
}

// The return type depends on T: a declared struct comes back by value, anything else as a Ref to a
// new heap object. Callers pass the result straight to a conversion that accepts both.
template <class T, class... A>
auto Construct(A&&... a) {
  if constexpr (System::detail::DeclaredStruct<T>) {
    // Parentheses come first because braces would refuse narrowing, such as a double for a float
    // parameter, and would prefer an initializer_list constructor. Braces remain for an aggregate
    // that does not count as constructible from these arguments.
    if constexpr (std::is_constructible_v<T, A&&...>) {
      return T(std::forward<A>(a)...);
    } else {
      return T{std::forward<A>(a)...};
    }
  } else {
    // The raw pointer goes into a Ref at once, so it never leaves this expression unowned.
    return System::Ref<T>(new T(std::forward<A>(a)...));
  }
}

// Neither the overload record nor the new target is read: T and C fix the constructor, and the
// script value made from the new object is the result.
template <class T, class C>
[[gnu::always_inline]] inline JSValue InvokeCtorKept(const Overload&, ScriptRuntime& rt, JSContext*, JSValue,
                                                     JSValue* argv, const ArgRecord* reads) {
  Arguments<typename C::Params> args(rt, argv, reads);
  return args.Apply([&](auto&&... a) { return ToScript(rt, Construct<T>(std::forward<decltype(a)>(a)...)); });
}
template <class T, class C>
JSValue InvokeCtor(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue newTarget, JSValue* argv) {
  return InvokeCtorKept<T, C>(o, rt, ctx, newTarget, argv, nullptr);
}

// The callable's own result becomes the constructed value; the incoming thisVal is passed along
// but InvokeStatic does not use it.
template <class F>
JSValue InvokeFactory(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv) {
  return InvokeStatic<F>(o, rt, ctx, thisVal, argv);
}

// ---- Accessor thunks.

template <class T, class M>
JSValue FieldGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal) {
  // The getter slot holds the pointer to member itself, not a function.
  M member = a.getter.Get<M>();
  auto held = Receiver<T>::Get(ctx, thisVal);
  return ToScript(rt, Receiver<T>::Deref(held).*member);
}

template <class T, class M>
JSValue FieldSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue v) {
  using V = typename FieldShape<M>::Value;
  // Writing reads the getter slot as well, since one pointer to member serves both directions; the
  // setter slot is not consulted.
  M member = a.getter.Get<M>();
  // The address of the by-value parameter v acts as an argument array of length one, so the type
  // list must name exactly one parameter.
  Arguments<TypeList<V>> value(rt, &v);
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  // Forwarding lets a converted temporary be moved into the field instead of copied.
  value.Apply([&](auto&& x) { self.*member = std::forward<decltype(x)>(x); });
  return JSValue::Undefined;
}

template <class T, class G>
JSValue PropertyGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal) {
  const G& g = a.getter.Get<G>();
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  // Conversion happens while held is in scope, so a getter returning a reference into the object
  // is fine.
  return CallAndConvert<typename Callable<G>::Result>(rt, [&]() -> decltype(auto) { return CallOn(g, self); });
}

template <class T, class S>
JSValue PropertySet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue v) {
  const S& s = a.setter.Get<S>();
  // The receiver is left out of the list, so a free setter taking (T&, float) converts v as its
  // float.
  Arguments<MethodParams<S>> value(rt, &v);
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  // The setter's own result is discarded and script receives undefined.
  value.Apply([&](auto&&... x) { CallOn(s, self, std::forward<decltype(x)>(x)...); });
  return JSValue::Undefined;
}

template <class P>
JSValue VariableGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  // The slot stores a pointer, followed on each read, so script sees the variable's current value.
  return ToScript(rt, *a.getter.Get<P>());
}

template <class P>
JSValue VariableSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue, JSValue v) {
  using V = std::remove_pointer_t<P>;
  // The same stored pointer serves writing. V keeps any const, and assigning through a pointer to
  // const does not compile, so this can be instantiated only for writable variables.
  P variable = a.getter.Get<P>();
  Arguments<TypeList<V>> value(rt, &v);
  value.Apply([&](auto&& x) { *variable = std::forward<decltype(x)>(x); });
  return JSValue::Undefined;
}

template <class G>
JSValue StaticGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  const G& g = a.getter.Get<G>();
  // g takes no arguments, so there is nothing to convert before the call and no receiver to hold.
  return CallAndConvert<typename Callable<G>::Result>(rt, [&]() -> decltype(auto) { return g(); });
}

template <class S>
JSValue StaticSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue, JSValue v) {
  const S& s = a.setter.Get<S>();
  // Params is used whole because a static setter has no receiver; it must hold one type, matching
  // the single value v.
  Arguments<typename Callable<S>::Params> value(rt, &v);
  value.Apply(s);
  return JSValue::Undefined;
}

template <class V>
JSValue ConstantGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  // The slot holds the constant itself rather than a pointer to it, unlike VariableGet, and it is
  // converted anew on each read.
  return ToScript(rt, a.getter.Get<V>());
}

}  // namespace Quick::BindingKit
