// ClassBuilder<T>: a binding class's Export written as a declarative list of its members.
//
//   void HalvaneEngine_Vector3JsBinding::Export() {
//     ClassBuilder<Vector3> c(*this, "HalvaneEngine");
//     c.constructors<Ctor<float, float, float>, Ctor<float, float>>();
//     c.static_property("zero", &Vector3::zero);
//     c.static_method("Lerp", &Vector3::Lerp);
//     c.property("x", &Vector3::x);
//     c.method("Equals", overload<bool (Vector3::*)(const Any&) const>(&Vector3::Equals),
//                        overload<bool (Vector3::*)(const Vector3&) const>(&Vector3::Equals));
//   }
//
// The builder defines the namespace, the class and TypeOf at once, collects the members, and when it goes out of
// scope (or at finish()) defines them in the fixed order: static properties, static methods, instance properties,
// instance methods, each group in the order of the list. A name given again in the same group adds overloads to
// it. Every member is also entered into the type's member table for reflection.
//
// Members are member pointers, function pointers or non-generic lambdas that capture at most a few plain values:
// - method: a member function, or a free callable whose first parameter is the receiver (T&, const T&, T, T*,
//   Ref<T>); static_method: a free callable. Overloads are tried in the order given.
// - property: a data member (a field, assignable unless const or wrapped in readonly()), or a getter (a member
//   function without parameters, or a free callable of the receiver) with an optional setter (a member function
//   of one parameter, or a free callable of the receiver and the value).
// - static_property: a pointer to a static variable (assignable unless const or readonly()), or a getter without
//   parameters with an optional setter of one; constant: a literal returned as it is.
// - constructors<Ctor<A...>...>(): new T(A...) for a class, T(A...) for a struct; constructors(f...): factories
//   returning T, Ref<T> or T*; not_instantiable(): "T cannot be instantiated."; no_constructor(): "T no
//   constructor available." (also the default of a list that names none, or "cannot be instantiated." for an
//   abstract type).
// Methods of the namespaces "Lumerel" and "Ossivars" reach scripts with a lower-case first letter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/BindingConvert.h"
#include "binding/BindingDispatch.h"
#include "binding/BindingReflection.h"
#include "binding/BindingTraits.h"
#include "binding/QuickJsBinding.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

// One constructor overload by its parameter list.
template <class... A>
struct Ctor {
  using Params = BindingKit::TypeList<A...>;
};

// One overload of an overloaded host member, picked by its exact signature:
// overload<bool (Vector3::*)(const Vector3&) const>(&Vector3::Equals).
template <class Sig>
constexpr Sig overload(std::type_identity_t<Sig> f) {
  return f;
}

// A field that scripts read but cannot assign.
template <class M>
struct ReadOnly {
  M member;
};
template <class M>
constexpr ReadOnly<M> readonly(M member) {
  return ReadOnly<M>{member};
}

// A lambda that the compiler must inline where it is called.
#define DRUNE_INLINE_LAMBDA __attribute__((always_inline))

namespace BindingKit {

enum class Group : uint8_t { StaticProperty, StaticMethod, Property, Method };

// A member's registration as data. Each member form of each bound type has one constant descriptor (the bound
// type and the callable's type decide it, so members of one signature share it); a `c.method(...)` then compiles
// to storing its callable and one call of the shared recording code, instead of a copy of that code per member.

// Appends the overload tests of one parameter list: one function per list, shared by every member that takes it.
using AppendTestsFn = void (*)(ParamTests& out);
// The member-table entry of an overload, from its stored callable, built at the first read of the type's table.
using ReflectOverloadFn = System::MemberEntry (*)(std::string_view name, const CallableSlot& fn);
// The member-table entry of a property or field, from its stored getter and setter.
using ReflectAccessorFn = System::MemberEntry (*)(std::string_view name, const CallableSlot& getter,
                                                 const CallableSlot& setter);

// One overload of a method, static method or constructor.
struct OverloadSpec {
  InvokeFn invoke;
  // The function that serves the overload when it is its name's only one (none for constructors).
  DirectFn direct;
  AppendTestsFn tests;
  int32_t arity;
  ReflectOverloadFn reflect;
};

// One property, field, static variable or constant: its thunks, their direct functions (no setter: read-only),
// and what reflection calls it.
struct AccessorSpec {
  GetFn get;
  DirectFn directGet;
  SetFn set;
  DirectFn directSet;
  System::MemberKind kind;
  ReflectAccessorFn reflect;
};

// The half of every ClassBuilder that does not depend on the bound type (ClassBuilder.cpp). The descriptors it is
// handed are the kit's constants: the type's member table keeps them to build its entries on first use.
class BuilderBase {
public:
  BuilderBase(const BuilderBase&) = delete;
  BuilderBase& operator=(const BuilderBase&) = delete;

  // Defines the collected members and ends the Export (finish of the binding). Once; the destructor calls it.
  void finish();

protected:
  // Takes the namespace, defines the class with the dispatched constructor and the host-object finalizer, and
  // defines TypeOf. The binding must bind exactly type.
  BuilderBase(QuickJsBinding& binding, std::string_view ns, const System::Type* type);
  ~BuilderBase();

  // The overloads of a method name given together, in trial order. A name given again in its group adds them to
  // the name's record; wholeSet serves the record when these are all of it (null: none, or one overload).
  void AddOverloads(Group group, std::string_view name, const OverloadSpec* const* specs, const CallableSlot* fns,
                    size_t count, DirectFn wholeSet);
  void AddConstructor(const OverloadSpec& spec, const CallableSlot& fn);
  // setter is read only when the descriptor has a setter.
  void AddAccessor(Group group, std::string_view name, const AccessorSpec& spec, const CallableSlot& getter,
                   const CallableSlot& setter);
  // For a builder that adds a member form of its own: a record made by hand and its member-table entry.
  void AddAccessor(Group group, std::string_view name, const AccessorRecord& record);
  void AddReflection(System::MemberEntry entry);
  // The constructor always fails with the class name followed by suffix.
  void SetConstructorFailure(std::string_view suffix);
  const System::Type* type() const { return _type; }

private:
  // One member to define at the end, its names kept in _names (each followed by a zero byte).
  struct Pending {
    Group group;
    bool hasSetter;
    int32_t magic;
    uint32_t hostName;
    uint32_t hostLength;
    uint32_t scriptName;
    // Of the host name, so a method name given again is found without comparing every other name.
    uint32_t hash;
  };
  uint32_t KeepName(std::string_view name);
  // The record of a method name in its group, made at the name's first use.
  MethodRecord& MethodFor(Group group, std::string_view hostName);
  MethodRecord& Constructors();
  void AddOverload(MethodRecord& record, const OverloadSpec& spec, const CallableSlot& fn);
  // False when the type's member table held an entry of this name and kind before this list: one that would not
  // be added again, so it is not built.
  bool Reflects(std::string_view name, System::MemberKind kind) const;

  // The lists a builder fills, kept by the thread from one builder to the next so a table of classes
  // allocates them once (builders may nest: each takes its own).
  struct Scratch;
  struct GiveBack {
    void operator()(Scratch* scratch) const;
  };
  static Scratch* TakeScratch();

  QuickJsBinding& _binding;
  const System::Type* _type;
  bool _lowerMethods;
  bool _finished = false;
  // Exceptions in flight when the list began: more at its end means the list failed part way.
  int _uncaught;
  int32_t _ctorMagic = 0;
  std::unique_ptr<Scratch, GiveBack> _scratch;
  std::vector<Pending>& _pending;
  std::string& _names;
  // The list's member-table entries, built when the type's table is first read (ClassBuilder.cpp).
  class ListMembers;
  std::unique_ptr<ListMembers> _reflection;
  ListMembers& Reflection();
  // Names and kinds of the entries the type's member table held or awaited before this list: not added again.
  std::vector<std::pair<std::string, System::MemberKind>> _existing;
  // Where Reflects looks first: just after the entry it found last.
  mutable size_t _nextExisting = 0;
};

template <class L>
struct TestsOf;
template <class... P>
struct TestsOf<TypeList<P...>> {
  static void Append(ParamTests& out) {
    out.reserve(out.size() + sizeof...(P));
    (out.push_back(TestOf<P>()), ...);
  }
  // Null for a list without parameters: nothing to append.
  static constexpr AppendTestsFn fn = sizeof...(P) == 0 ? nullptr : &Append;
};

template <class... P>
std::vector<const System::Type*> ReflectedTypes(TypeList<P...>) {
  return {ReflectedTypeOf<P>()...};
}

// A callable in the slot a record keeps it in.
template <class F>
CallableSlot SlotOf(const F& f) {
  CallableSlot slot;
  slot.Store(f);
  return slot;
}

// The member-table entries, built out of line from the descriptors (ClassBuilder.cpp).
System::MemberEntry MethodEntry(std::string_view name, System::MemberKind kind, bool isStatic,
                                std::vector<const System::Type*> params, const System::Type* result,
                                std::function<System::Any(const System::Any&, std::span<const System::Any>)> invoke);
System::MemberEntry ValueEntry(std::string_view name, System::MemberKind kind, bool isStatic, const System::Type* type,
                               std::function<System::Any(const System::Any&)> get,
                               std::function<void(const System::Any&, const System::Any&)> set);

// What a method's callable takes besides the receiver.
template <class F, bool Member = Callable<F>::member>
struct MethodParamsOf {
  using type = typename Callable<F>::Params;
};
template <class F>
struct MethodParamsOf<F, false> {
  using type = typename Head<typename Callable<F>::Params>::rest;
};
template <class F>
using MethodParams = typename MethodParamsOf<F>::type;

template <class T, class F>
constexpr void CheckReceiver() {
  if constexpr (!Callable<F>::member) {
    static_assert(Callable<F>::Params::size > 0, "binding kit: an instance member's free callable takes the receiver first");
    using P0 = Bare<typename Head<typename Callable<F>::Params>::type>;
    using R = std::remove_cv_t<std::conditional_t<std::is_pointer_v<P0>, std::remove_pointer_t<P0>, P0>>;
    if constexpr (System::IsRef<R>) {
      static_assert(std::is_base_of_v<typename R::element_type, T>, "binding kit: the receiver parameter is not a T");
    } else {
      static_assert(std::is_same_v<R, T> || std::is_base_of_v<R, T>, "binding kit: the receiver parameter is not a T");
    }
  } else {
    static_assert(std::is_base_of_v<std::remove_cv_t<typename Callable<F>::Class>, T>,
                  "binding kit: the member function is not a member of T or of a base of T");
  }
}

// ---- Call thunks: arguments left to right, then the receiver, the call and the result.

// Each thunk also comes in a form that takes what the overload test kept of each argument (reads, or null).
template <class F>
[[gnu::always_inline]] inline JSValue InvokeStaticKept(const Overload& o, ScriptRuntime& rt, JSContext*, JSValue, JSValue* argv,
                         const ArgRecord* reads) {
  using S = Callable<F>;
  const F& f = o.fn.Get<F>();
  Arguments<typename S::Params> args(rt, argv, reads);
  return CallAndConvert<typename S::Result>(rt, [&]() -> decltype(auto) { return args.Apply(f); });
}
template <class F>
JSValue InvokeStatic(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv) {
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
    return f(ReceiverAs<P0>(self), std::forward<A>(a)...);
  }
}

template <class T, class F>
[[gnu::always_inline]] inline JSValue InvokeInstanceKept(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv,
                           const ArgRecord* reads) {
  const F& f = o.fn.Get<F>();
  Arguments<MethodParams<F>> args(rt, argv, reads);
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

template <class T, class... A>
auto Construct(A&&... a) {
  if constexpr (System::detail::DeclaredStruct<T>) {
    if constexpr (std::is_constructible_v<T, A&&...>) {
      return T(std::forward<A>(a)...);
    } else {
      return T{std::forward<A>(a)...};
    }
  } else {
    return System::Ref<T>(new T(std::forward<A>(a)...));
  }
}

template <class T, class C>
JSValue InvokeCtor(const Overload&, ScriptRuntime& rt, JSContext*, JSValue, JSValue* argv) {
  Arguments<typename C::Params> args(rt, argv);
  return args.Apply([&](auto&&... a) { return ToScript(rt, Construct<T>(std::forward<decltype(a)>(a)...)); });
}

template <class F>
JSValue InvokeFactory(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv) {
  return InvokeStatic<F>(o, rt, ctx, thisVal, argv);
}

// ---- Direct functions: one engine function per thunk, for a name with one overload and for each accessor. Each
// makes the dispatcher's choice itself, with the tests that the parameter's C++ type decides compiled in, and
// hands a record that is not the one it was made for (a later teardown's table) back to the dispatcher.

// A thunk's form that takes the kept reads.
using KeptInvokeFn = JSValue (*)(const Overload& overload, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal,
                                 JSValue* argv, const ArgRecord* reads);

template <class Params, KeptInvokeFn Invoke>
struct DirectMethod;
template <class... P, KeptInvokeFn Invoke>
struct DirectMethod<TypeList<P...>, Invoke> {
  static JSValue Call(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
    const DispatchDetail::DirectEntry* e = Dispatch::FindDirect(magic, &Call);
    if (e == nullptr) [[unlikely]]
      return Dispatch::CallMethod(ctx, thisVal, argc, argv, magic);
    // The body inline in the function: a call of its own costs as much as the choice.
    return GuardNative(ctx, [&]() DRUNE_INLINE_LAMBDA -> JSValue {
      KeptReads<TypeList<P...>> reads;
      if (argc != static_cast<int32_t>(sizeof...(P)) ||
          !PassAll<TypeList<P...>>::Run(ctx, argv, e->tests, reads.data())) [[unlikely]]
        return Dispatch::NotMatched(ctx);
      return Invoke(e->overload, Dispatch::Calling(ctx), ctx, thisVal, argv, reads.data());
    });
  }
};

// One overload of a set that a direct function serves: its parameters and its thunk.
template <class Params, KeptInvokeFn Invoke>
struct OverloadShape {};

// The direct function of a name whose overloads were given together: the dispatcher's choice made in place, each
// overload tried in trial order with its count and its tests compiled in, then its thunk called.
template <class... S>
struct DirectOverloads;
template <class... Params, KeptInvokeFn... Invoke>
struct DirectOverloads<OverloadShape<Params, Invoke>...> {
  static JSValue Call(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
    const DispatchDetail::DirectEntry* e = Dispatch::FindDirect(magic, &Call);
    if (e == nullptr) [[unlikely]]
      return Dispatch::CallMethod(ctx, thisVal, argc, argv, magic);
    return GuardNative(ctx, [&]() DRUNE_INLINE_LAMBDA -> JSValue {
      JSValue result = JSValue::Undefined;
      if (!TryAll(ctx, thisVal, argc, argv, *e, result, std::index_sequence_for<Params...>{})) [[unlikely]]
        return Dispatch::NotMatched(ctx);
      return result;
    });
  }

private:
  template <std::size_t... I>
  [[gnu::always_inline]] static bool TryAll(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv,
                                            const DispatchDetail::DirectEntry& e, JSValue& result,
                                            std::index_sequence<I...>) {
    return (Try<I, Params, Invoke>(ctx, thisVal, argc, argv, e, result) || ...);
  }

  template <std::size_t I, class L, KeptInvokeFn Call>
  [[gnu::always_inline]] static bool Try(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv,
                                         const DispatchDetail::DirectEntry& e, JSValue& result) {
    if (argc != static_cast<int32_t>(L::size)) return false;
    const Overload& o = e.overloads[I];
    KeptReads<L> reads;
    if (!PassAll<L>::Run(ctx, argv, e.tests + o.firstTest, reads.data())) return false;
    result = Call(o, Dispatch::Calling(ctx), ctx, thisVal, argv, reads.data());
    return true;
  }
};

template <GetFn Get>
JSValue DirectGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  const AccessorRecord* a = Dispatch::FindDirectAccessor(magic);
  if (a == nullptr || a->get != Get) [[unlikely]]
    return Dispatch::CallGetter(ctx, thisVal, argc, argv, magic);
  return GuardNative(ctx, [&]() -> JSValue { return Get(*a, Dispatch::Calling(ctx), ctx, thisVal); });
}

template <SetFn Set>
JSValue DirectSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  const AccessorRecord* a = Dispatch::FindDirectAccessor(magic);
  if (a == nullptr || a->set != Set) [[unlikely]]
    return Dispatch::CallSetter(ctx, thisVal, argc, argv, magic);
  return GuardNative(ctx, [&]() -> JSValue {
    return Set(*a, Dispatch::Calling(ctx), ctx, thisVal, argc > 0 ? argv[0] : JSValue::Undefined);
  });
}

// ---- Accessor thunks.

template <class T, class M>
JSValue FieldGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal) {
  M member = a.getter.Get<M>();
  auto held = Receiver<T>::Get(ctx, thisVal);
  return ToScript(rt, Receiver<T>::Deref(held).*member);
}

template <class T, class M>
JSValue FieldSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue v) {
  using V = typename FieldShape<M>::Value;
  M member = a.getter.Get<M>();
  Arguments<TypeList<V>> value(rt, &v);
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  value.Apply([&](auto&& x) { self.*member = std::forward<decltype(x)>(x); });
  return JSValue::Undefined;
}

template <class T, class G>
JSValue PropertyGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal) {
  const G& g = a.getter.Get<G>();
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  return CallAndConvert<typename Callable<G>::Result>(rt, [&]() -> decltype(auto) { return CallOn(g, self); });
}

template <class T, class S>
JSValue PropertySet(const AccessorRecord& a, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue v) {
  const S& s = a.setter.Get<S>();
  Arguments<MethodParams<S>> value(rt, &v);
  auto held = Receiver<T>::Get(ctx, thisVal);
  auto& self = Receiver<T>::Deref(held);
  value.Apply([&](auto&&... x) { CallOn(s, self, std::forward<decltype(x)>(x)...); });
  return JSValue::Undefined;
}

template <class P>
JSValue VariableGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  return ToScript(rt, *a.getter.Get<P>());
}

template <class P>
JSValue VariableSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue, JSValue v) {
  using V = std::remove_pointer_t<P>;
  P variable = a.getter.Get<P>();
  Arguments<TypeList<V>> value(rt, &v);
  value.Apply([&](auto&& x) { *variable = std::forward<decltype(x)>(x); });
  return JSValue::Undefined;
}

template <class G>
JSValue StaticGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  const G& g = a.getter.Get<G>();
  return CallAndConvert<typename Callable<G>::Result>(rt, [&]() -> decltype(auto) { return g(); });
}

template <class S>
JSValue StaticSet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue, JSValue v) {
  const S& s = a.setter.Get<S>();
  Arguments<typename Callable<S>::Params> value(rt, &v);
  value.Apply(s);
  return JSValue::Undefined;
}

template <class V>
JSValue ConstantGet(const AccessorRecord& a, ScriptRuntime& rt, JSContext*, JSValue) {
  return ToScript(rt, a.getter.Get<V>());
}

// ---- Reflection: the same members over host values of any kind.

using Invoker = std::function<System::Any(const System::Any& self, std::span<const System::Any> args)>;
using Getter = std::function<System::Any(const System::Any& self)>;
using Setter = std::function<void(const System::Any& self, const System::Any& value)>;

template <class F>
Invoker StaticInvoker(F f) {
  return [f](const System::Any&, std::span<const System::Any> args) -> System::Any {
    AnyArguments<typename Callable<F>::Params> a(args);
    return CallToAny<typename Callable<F>::Result>([&]() -> decltype(auto) { return a.Apply(f); });
  };
}

template <class T, class F>
Invoker InstanceInvoker(F f) {
  return [f](const System::Any& selfAny, std::span<const System::Any> args) -> System::Any {
    AnyArguments<MethodParams<F>> a(args);
    auto held = AnyReceiver<T>::Get(selfAny);
    auto& self = AnyReceiver<T>::Deref(held);
    return CallToAny<typename Callable<F>::Result>([&]() -> decltype(auto) {
      return a.Apply([&](auto&&... x) -> decltype(auto) { return CallOn(f, self, std::forward<decltype(x)>(x)...); });
    });
  };
}

template <class T, class C>
Invoker CtorInvoker() {
  return [](const System::Any&, std::span<const System::Any> args) -> System::Any {
    AnyArguments<typename C::Params> a(args);
    return a.Apply([](auto&&... x) { return ToAnyValue(Construct<T>(std::forward<decltype(x)>(x)...)); });
  };
}

// ---- The descriptors of each member form, and the member-table entries they build.

template <class F>
System::MemberEntry ReflectStaticMethod(std::string_view name, const CallableSlot& fn) {
  return MethodEntry(name, System::MemberKind::Method, true, ReflectedTypes(typename Callable<F>::Params{}),
                     ReflectedTypeOf<typename Callable<F>::Result>(), StaticInvoker(fn.Get<F>()));
}
template <class T, class F>
System::MemberEntry ReflectInstanceMethod(std::string_view name, const CallableSlot& fn) {
  return MethodEntry(name, System::MemberKind::Method, false, ReflectedTypes(MethodParams<F>{}),
                     ReflectedTypeOf<typename Callable<F>::Result>(), InstanceInvoker<T, F>(fn.Get<F>()));
}
template <class T, class C>
System::MemberEntry ReflectCtor(std::string_view name, const CallableSlot&) {
  return MethodEntry(name, System::MemberKind::Constructor, false, ReflectedTypes(typename C::Params{}),
                     System::TypeOf<void>(), CtorInvoker<T, C>());
}
template <class F>
System::MemberEntry ReflectFactory(std::string_view name, const CallableSlot& fn) {
  return MethodEntry(name, System::MemberKind::Constructor, false, ReflectedTypes(typename Callable<F>::Params{}),
                     System::TypeOf<void>(), StaticInvoker(fn.Get<F>()));
}

template <class F>
inline constexpr OverloadSpec kStaticOverload{
    &InvokeStatic<F>, &DirectMethod<typename Callable<F>::Params, &InvokeStaticKept<F>>::Call,
    TestsOf<typename Callable<F>::Params>::fn, static_cast<int32_t>(Callable<F>::Params::size),
    &ReflectStaticMethod<F>};
template <class T, class F>
inline constexpr OverloadSpec kInstanceOverload{
    &InvokeInstance<T, F>, &DirectMethod<MethodParams<F>, &InvokeInstanceKept<T, F>>::Call,
    TestsOf<MethodParams<F>>::fn, static_cast<int32_t>(MethodParams<F>::size), &ReflectInstanceMethod<T, F>};
template <class T, class C>
inline constexpr OverloadSpec kCtorOverload{&InvokeCtor<T, C>, nullptr, TestsOf<typename C::Params>::fn,
                                            static_cast<int32_t>(C::Params::size), &ReflectCtor<T, C>};
template <class F>
inline constexpr OverloadSpec kFactoryOverload{&InvokeFactory<F>, nullptr, TestsOf<typename Callable<F>::Params>::fn,
                                               static_cast<int32_t>(Callable<F>::Params::size),
                                               &ReflectFactory<F>};

// An accessor's descriptor with its getter and, unless Set is null, its setter.
template <GetFn Get, SetFn Set>
constexpr AccessorSpec AccessorOf(System::MemberKind kind, ReflectAccessorFn reflect) {
  if constexpr (Set == nullptr) {
    return AccessorSpec{Get, &DirectGet<Get>, nullptr, nullptr, kind, reflect};
  } else {
    return AccessorSpec{Get, &DirectGet<Get>, Set, &DirectSet<Set>, kind, reflect};
  }
}

template <class V>
System::MemberEntry ReflectConstant(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  V value = getter.Get<V>();
  return ValueEntry(name, System::MemberKind::Field, true, ReflectedTypeOf<V>(),
                    [value](const System::Any&) { return ToAnyValue(value); }, nullptr);
}
template <class V>
inline constexpr AccessorSpec kConstant =
    AccessorOf<&ConstantGet<V>, nullptr>(System::MemberKind::Field, &ReflectConstant<V>);

template <class P, bool Writable>
System::MemberEntry ReflectVariable(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  using V = std::remove_cv_t<std::remove_pointer_t<P>>;
  P variable = getter.Get<P>();
  Setter set;
  if constexpr (Writable) {
    set = [variable](const System::Any&, const System::Any& value) { *variable = AnyCast<V>::Get(value); };
  }
  return ValueEntry(name, System::MemberKind::Field, true, ReflectedTypeOf<V>(),
                    [variable](const System::Any&) { return ToAnyValue(*variable); }, std::move(set));
}
template <class P, bool Writable>
constexpr AccessorSpec VariableSpec() {
  if constexpr (Writable) {
    return AccessorOf<&VariableGet<P>, &VariableSet<P>>(System::MemberKind::Field, &ReflectVariable<P, true>);
  } else {
    return AccessorOf<&VariableGet<P>, nullptr>(System::MemberKind::Field, &ReflectVariable<P, false>);
  }
}
template <class P, bool Writable>
inline constexpr AccessorSpec kVariable = VariableSpec<P, Writable>();

template <class G, class S>
System::MemberEntry ReflectStaticAccessor(std::string_view name, const CallableSlot& getterSlot,
                                          const CallableSlot& setterSlot) {
  G getter = getterSlot.Get<G>();
  Setter set;
  if constexpr (!std::is_void_v<S>) {
    S s = setterSlot.Get<S>();
    set = [s](const System::Any&, const System::Any& value) {
      using V = typename Head<typename Callable<S>::Params>::type;
      AnyArguments<TypeList<V>> a(std::span<const System::Any>(&value, 1));
      a.Apply(s);
    };
  } else {
    (void)setterSlot;
  }
  return ValueEntry(name, System::MemberKind::Property, true, ReflectedTypeOf<typename Callable<G>::Result>(),
                    [getter](const System::Any&) {
                      return CallToAny<typename Callable<G>::Result>([&]() -> decltype(auto) { return getter(); });
                    },
                    std::move(set));
}
template <class G, class S>
constexpr AccessorSpec StaticAccessorSpec() {
  if constexpr (std::is_void_v<S>) {
    return AccessorOf<&StaticGet<G>, nullptr>(System::MemberKind::Property, &ReflectStaticAccessor<G, S>);
  } else {
    return AccessorOf<&StaticGet<G>, &StaticSet<S>>(System::MemberKind::Property, &ReflectStaticAccessor<G, S>);
  }
}
template <class G, class S>
inline constexpr AccessorSpec kStaticAccessor = StaticAccessorSpec<G, S>();

template <class T, class M, bool Writable>
System::MemberEntry ReflectField(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  using V = typename FieldShape<M>::Value;
  M member = getter.Get<M>();
  Setter set;
  if constexpr (Writable) {
    set = [member](const System::Any& selfAny, const System::Any& value) {
      auto converted = AnyCast<V>::Get(value);
      auto held = AnyReceiver<T>::Get(selfAny);
      AnyReceiver<T>::Deref(held).*member = std::move(converted);
    };
  }
  return ValueEntry(name, System::MemberKind::Field, false, ReflectedTypeOf<V>(),
                    [member](const System::Any& selfAny) {
                      auto held = AnyReceiver<T>::Get(selfAny);
                      return ToAnyValue(AnyReceiver<T>::Deref(held).*member);
                    },
                    std::move(set));
}
template <class T, class M, bool Writable>
constexpr AccessorSpec FieldSpec() {
  if constexpr (Writable) {
    return AccessorOf<&FieldGet<T, M>, &FieldSet<T, M>>(System::MemberKind::Field, &ReflectField<T, M, true>);
  } else {
    return AccessorOf<&FieldGet<T, M>, nullptr>(System::MemberKind::Field, &ReflectField<T, M, false>);
  }
}
template <class T, class M, bool Writable>
inline constexpr AccessorSpec kField = FieldSpec<T, M, Writable>();

template <class T, class G, class S>
System::MemberEntry ReflectInstanceAccessor(std::string_view name, const CallableSlot& getterSlot,
                                            const CallableSlot& setterSlot) {
  G getter = getterSlot.Get<G>();
  Setter set;
  if constexpr (!std::is_void_v<S>) {
    S s = setterSlot.Get<S>();
    set = [s](const System::Any& selfAny, const System::Any& value) {
      AnyArguments<MethodParams<S>> a(std::span<const System::Any>(&value, 1));
      auto held = AnyReceiver<T>::Get(selfAny);
      auto& self = AnyReceiver<T>::Deref(held);
      a.Apply([&](auto&&... x) { CallOn(s, self, std::forward<decltype(x)>(x)...); });
    };
  } else {
    (void)setterSlot;
  }
  return ValueEntry(name, System::MemberKind::Property, false, ReflectedTypeOf<typename Callable<G>::Result>(),
                    [getter](const System::Any& selfAny) {
                      auto held = AnyReceiver<T>::Get(selfAny);
                      auto& self = AnyReceiver<T>::Deref(held);
                      return CallToAny<typename Callable<G>::Result>(
                          [&]() -> decltype(auto) { return CallOn(getter, self); });
                    },
                    std::move(set));
}
template <class T, class G, class S>
constexpr AccessorSpec InstanceAccessorSpec() {
  if constexpr (std::is_void_v<S>) {
    return AccessorOf<&PropertyGet<T, G>, nullptr>(System::MemberKind::Property, &ReflectInstanceAccessor<T, G, S>);
  } else {
    return AccessorOf<&PropertyGet<T, G>, &PropertySet<T, S>>(System::MemberKind::Property,
                                                              &ReflectInstanceAccessor<T, G, S>);
  }
}
template <class T, class G, class S>
inline constexpr AccessorSpec kInstanceAccessor = InstanceAccessorSpec<T, G, S>();

}  // namespace BindingKit

template <class T>
class ClassBuilder : public BindingKit::BuilderBase {
public:
  ClassBuilder(QuickJsBinding& binding, std::string_view ns) : BuilderBase(binding, ns, System::TypeOf<T>()) {}

  // ---- Constructors.

  template <class... C>
    requires(sizeof...(C) > 0)
  ClassBuilder& constructors() {
    (AddConstructor(BindingKit::kCtorOverload<T, C>, BindingKit::CallableSlot{}), ...);
    return *this;
  }
  template <class... F>
    requires(sizeof...(F) > 0)
  ClassBuilder& constructors(F... factories) {
    (AddConstructor(BindingKit::kFactoryOverload<F>, BindingKit::SlotOf(factories)), ...);
    return *this;
  }
  ClassBuilder& not_instantiable() {
    SetConstructorFailure(" cannot be instantiated.");
    return *this;
  }
  ClassBuilder& no_constructor() {
    SetConstructorFailure(" no constructor available.");
    return *this;
  }

  // ---- Static members.

  template <class G>
  ClassBuilder& static_property(std::string_view name, G getter) {
    using namespace BindingKit;
    if constexpr (IsReadOnly<G>::value) {
      static_assert(IsVariablePointer<decltype(getter.member)>, "readonly() of a static property takes a variable");
      AddVariable<decltype(getter.member), false>(name, getter.member);
    } else if constexpr (IsVariablePointer<G>) {
      AddVariable<G, !std::is_const_v<std::remove_pointer_t<G>>>(name, getter);
    } else {
      static_assert(Callable<G>::Params::size == 0, "a static getter takes no parameters");
      AddAccessor(Group::StaticProperty, name, kStaticAccessor<G, void>, SlotOf(getter), CallableSlot{});
    }
    return *this;
  }
  template <class G, class S>
  ClassBuilder& static_property(std::string_view name, G getter, S setter) {
    using namespace BindingKit;
    static_assert(Callable<G>::Params::size == 0, "a static getter takes no parameters");
    static_assert(Callable<S>::Params::size == 1, "a static setter takes the value");
    AddAccessor(Group::StaticProperty, name, kStaticAccessor<G, S>, SlotOf(getter), SlotOf(setter));
    return *this;
  }
  // A constant: its getter returns the value itself, without touching any host object.
  template <class V>
  ClassBuilder& constant(std::string_view name, V value) {
    using namespace BindingKit;
    AddAccessor(Group::StaticProperty, name, kConstant<V>, SlotOf(value), CallableSlot{});
    return *this;
  }
  template <class... F>
  ClassBuilder& static_method(std::string_view name, F... overloads) {
    static_assert(sizeof...(F) > 0, "a method needs at least one overload");
    using namespace BindingKit;
    static constexpr const OverloadSpec* specs[] = {&kStaticOverload<F>...};
    const CallableSlot fns[] = {SlotOf(overloads)...};
    DirectFn wholeSet = nullptr;
    if constexpr (sizeof...(F) > 1) {
      wholeSet = &DirectOverloads<OverloadShape<typename Callable<F>::Params, &InvokeStaticKept<F>>...>::Call;
    }
    AddOverloads(Group::StaticMethod, name, specs, fns, sizeof...(F), wholeSet);
    return *this;
  }

  // ---- Instance members.

  template <class G>
  ClassBuilder& property(std::string_view name, G getter) {
    using namespace BindingKit;
    if constexpr (IsReadOnly<G>::value) {
      static_assert(FieldShape<decltype(getter.member)>::value, "readonly() of a property takes a data member");
      AddField<decltype(getter.member), false>(name, getter.member);
    } else if constexpr (FieldShape<G>::value) {
      AddField<G, !std::is_const_v<typename FieldShape<G>::Value>>(name, getter);
    } else {
      AddInstanceAccessor<G, void>(name, getter, nullptr);
    }
    return *this;
  }
  template <class G, class S>
  ClassBuilder& property(std::string_view name, G getter, S setter) {
    AddInstanceAccessor<G, S>(name, getter, &setter);
    return *this;
  }
  template <class... F>
  ClassBuilder& method(std::string_view name, F... overloads) {
    static_assert(sizeof...(F) > 0, "a method needs at least one overload");
    using namespace BindingKit;
    (CheckReceiver<T, F>(), ...);
    static constexpr const OverloadSpec* specs[] = {&kInstanceOverload<T, F>...};
    const CallableSlot fns[] = {SlotOf(overloads)...};
    DirectFn wholeSet = nullptr;
    if constexpr (sizeof...(F) > 1) {
      wholeSet = &DirectOverloads<OverloadShape<MethodParams<F>, &InvokeInstanceKept<T, F>>...>::Call;
    }
    AddOverloads(Group::Method, name, specs, fns, sizeof...(F), wholeSet);
    return *this;
  }

private:
  template <class X>
  struct IsReadOnly : std::false_type {};
  template <class M>
  struct IsReadOnly<ReadOnly<M>> : std::true_type {};

  template <class P, bool Writable>
  void AddVariable(std::string_view name, P variable) {
    using namespace BindingKit;
    AddAccessor(Group::StaticProperty, name, kVariable<P, Writable>, SlotOf(variable), CallableSlot{});
  }

  template <class M, bool Writable>
  void AddField(std::string_view name, M member) {
    using namespace BindingKit;
    static_assert(std::is_base_of_v<typename FieldShape<M>::Class, T>, "the field is not a member of T or of a base of T");
    AddAccessor(Group::Property, name, kField<T, M, Writable>, SlotOf(member), CallableSlot{});
  }

  template <class G, class S>
  void AddInstanceAccessor(std::string_view name, const G& getter, const S* setter) {
    using namespace BindingKit;
    CheckReceiver<T, G>();
    static_assert(MethodParams<G>::size == 0, "a getter takes nothing but the receiver");
    CallableSlot set;
    if constexpr (!std::is_void_v<S>) {
      CheckReceiver<T, S>();
      static_assert(MethodParams<S>::size == 1, "a setter takes the receiver and the value");
      set.Store(*setter);
    } else {
      (void)setter;
    }
    AddAccessor(Group::Property, name, kInstanceAccessor<T, G, S>, SlotOf(getter), set);
  }
};

}  // namespace Quick
