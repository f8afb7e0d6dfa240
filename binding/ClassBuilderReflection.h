// The binding kit's reflection builders: the member-table entries of a list's members, over host values of any kind.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/BindingConvert.h"
#include "binding/BindingDispatch.h"
#include "binding/BindingReflection.h"
#include "binding/BindingTraits.h"
#include "binding/ClassBuilderThunks.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"

namespace Quick::BindingKit {

// The host types a parameter list shows to reflection.
template <class... P>
std::vector<const System::Type*> ReflectedTypes(TypeList<P...>) {
  // The pack expands left to right inside the braces, so element i is the type of parameter i, and
  // an empty list gives an empty vector.
  return {ReflectedTypeOf<P>()...};
}

// The member-table entries, built out of line from the descriptors (ClassBuilder.cpp).
System::MemberEntry MethodEntry(std::string_view name, System::MemberKind kind, bool isStatic,
                                std::vector<const System::Type*> params, const System::Type* result,
                                std::function<System::Any(const System::Any&, std::span<const System::Any>)> invoke);
// An empty set marks a member that cannot be written; the builders below pass nullptr or a Setter
// they never assigned.
System::MemberEntry ValueEntry(std::string_view name, System::MemberKind kind, bool isStatic, const System::Type* type,
                               std::function<System::Any(const System::Any&)> get,
                               std::function<void(const System::Any&, const System::Any&)> set);

// Invokers, getters and setters over host values of any kind.
using Invoker = std::function<System::Any(const System::Any& self, std::span<const System::Any> args)>;
using Getter = std::function<System::Any(const System::Any& self)>;
using Setter = std::function<void(const System::Any& self, const System::Any& value)>;

// Serves callables without a receiver: self is ignored and args[0] is the callable's first
// parameter. f is captured by value, so the invoker does not depend on the slot it was read from.
template <class F>
Invoker StaticInvoker(F f) {
  return [f](const System::Any&, std::span<const System::Any> args) -> System::Any {
    // The converted arguments live in this local, so they stay valid through the call and the
    // conversion of its result on the next line.
    AnyArguments<typename Callable<F>::Params> a(args);
    // decltype(auto) keeps a reference result a reference until CallToAny converts it; plain auto
    // would copy it first.
    return CallToAny<typename Callable<F>::Result>([&]() -> decltype(auto) { return a.Apply(f); });
  };
}

// The counterpart for members with a receiver. MethodParams leaves the receiver out, so for a free
// callable taking (T&, int, bool) args holds two values, while self arrives separately as selfAny.
template <class T, class F>
Invoker InstanceInvoker(F f) {
  return [f](const System::Any& selfAny, std::span<const System::Any> args) -> System::Any {
    AnyArguments<MethodParams<F>> a(args);
    // self is a reference obtained through held, so held has to stay in scope until the result has
    // been converted. Don't fold these two lines into one expression.
    auto held = AnyReceiver<T>::Get(selfAny);
    auto& self = AnyReceiver<T>::Deref(held);
    return CallToAny<typename Callable<F>::Result>([&]() -> decltype(auto) {
      return a.Apply([&](auto&&... x) -> decltype(auto) { return CallOn(f, self, std::forward<decltype(x)>(x)...); });
    });
  };
}

// Captures nothing: T and the parameter list in C settle the whole construction. Construct yields
// a value for a struct and a Ref otherwise, and ToAnyValue wraps either one.
template <class T, class C>
Invoker CtorInvoker() {
  return [](const System::Any&, std::span<const System::Any> args) -> System::Any {
    AnyArguments<typename C::Params> a(args);
    return a.Apply([](auto&&... x) { return ToAnyValue(Construct<T>(std::forward<decltype(x)>(x)...)); });
  };
}

// The member-table entry of each member form, from what its record stores.

template <class F>
System::MemberEntry ReflectStaticMethod(std::string_view name, const CallableSlot& fn) {
  // The types shown to reflection and the invoker both come from F, so F must be the exact type
  // stored in the slot.
  return MethodEntry(name, System::MemberKind::Method, true, ReflectedTypes(typename Callable<F>::Params{}),
                     ReflectedTypeOf<typename Callable<F>::Result>(), StaticInvoker(fn.Get<F>()));
}

template <class T, class F>
System::MemberEntry ReflectInstanceMethod(std::string_view name, const CallableSlot& fn) {
  // The listed parameters omit the receiver, matching what InstanceInvoker expects in args.
  return MethodEntry(name, System::MemberKind::Method, false, ReflectedTypes(MethodParams<F>{}),
                     ReflectedTypeOf<typename Callable<F>::Result>(), InstanceInvoker<T, F>(fn.Get<F>()));
}

template <class T, class C>
System::MemberEntry ReflectCtor(std::string_view name, const CallableSlot&) {
  // The entry reports void as its result although the invoker returns the new object. The slot
  // goes unread, since the constructor is known from T and C alone.
  return MethodEntry(name, System::MemberKind::Constructor, false, ReflectedTypes(typename C::Params{}),
                     System::TypeOf<void>(), CtorInvoker<T, C>());
}

template <class F>
System::MemberEntry ReflectFactory(std::string_view name, const CallableSlot& fn) {
  // A factory is an ordinary callable listed as a constructor: it runs through StaticInvoker and
  // its own return type is hidden behind void, as for ReflectCtor.
  return MethodEntry(name, System::MemberKind::Constructor, false, ReflectedTypes(typename Callable<F>::Params{}),
                     System::TypeOf<void>(), StaticInvoker(fn.Get<F>()));
}

template <class V>
System::MemberEntry ReflectConstant(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  // The constant is copied out while the entry is built, and each read converts that captured
  // copy. The second slot is unused because there is no setter.
  V value = getter.Get<V>();
  return ValueEntry(name, System::MemberKind::Field, true, ReflectedTypeOf<V>(),
                    [value](const System::Any&) { return ToAnyValue(value); }, nullptr);
}

// P is a pointer to the variable. V drops the pointer and then const, so const int* is reflected
// as int.
template <class P, bool Writable>
System::MemberEntry ReflectVariable(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  using V = std::remove_cv_t<std::remove_pointer_t<P>>;
  // The pointer is captured, not the value, so reads see later changes and the variable must
  // outlive the entry.
  P variable = getter.Get<P>();
  Setter set;
  // With Writable false the assignment is not compiled at all, which lets P point to const, and
  // set stays empty.
  if constexpr (Writable) {
    set = [variable](const System::Any&, const System::Any& value) { *variable = AnyCast<V>::Get(value); };
  }
  return ValueEntry(name, System::MemberKind::Field, true, ReflectedTypeOf<V>(),
                    [variable](const System::Any&) { return ToAnyValue(*variable); }, std::move(set));
}

template <class G, class S>
System::MemberEntry ReflectStaticAccessor(std::string_view name, const CallableSlot& getterSlot,
                                          const CallableSlot& setterSlot) {
  G getter = getterSlot.Get<G>();
  Setter set;
  // S is void for a read-only property; then no setter type exists to read from the slot and set
  // stays empty.
  if constexpr (!std::is_void_v<S>) {
    S s = setterSlot.Get<S>();
    set = [s](const System::Any&, const System::Any& value) {
      using V = typename Head<typename Callable<S>::Params>::type;
      // The single value is viewed as a span of length one, so a setter shares the argument
      // conversion used by calls. The span borrows value, which lives until the setter returns.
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

template <class T, class M, bool Writable>
System::MemberEntry ReflectField(std::string_view name, const CallableSlot& getter, const CallableSlot&) {
  using V = typename FieldShape<M>::Value;
  // A pointer to member holds no object, so one captured copy serves all receivers, for reading
  // and writing alike.
  M member = getter.Get<M>();
  Setter set;
  if constexpr (Writable) {
    set = [member](const System::Any& selfAny, const System::Any& value) {
      // The value is converted before the receiver is fetched, the order FieldSet follows too, so
      // the field is touched only once a converted value is ready to be moved in.
      auto converted = AnyCast<V>::Get(value);
      auto held = AnyReceiver<T>::Get(selfAny);
      AnyReceiver<T>::Deref(held).*member = std::move(converted);
    };
  }
  return ValueEntry(name, System::MemberKind::Field, false, ReflectedTypeOf<V>(),
                    [member](const System::Any& selfAny) {
                      // held keeps the receiver reachable while the field is read and converted.
                      auto held = AnyReceiver<T>::Get(selfAny);
                      return ToAnyValue(AnyReceiver<T>::Deref(held).*member);
                    },
                    std::move(set));
}

// G and S may each be a member function or a free callable taking the receiver first; CallOn
// settles the form separately for each.
template <class T, class G, class S>
System::MemberEntry ReflectInstanceAccessor(std::string_view name, const CallableSlot& getterSlot,
                                            const CallableSlot& setterSlot) {
  G getter = getterSlot.Get<G>();
  Setter set;
  if constexpr (!std::is_void_v<S>) {
    S s = setterSlot.Get<S>();
    set = [s](const System::Any& selfAny, const System::Any& value) {
      // For a free setter taking (T&, int) MethodParams leaves just int, which matches the span of
      // one value.
      AnyArguments<MethodParams<S>> a(std::span<const System::Any>(&value, 1));
      auto held = AnyReceiver<T>::Get(selfAny);
      auto& self = AnyReceiver<T>::Deref(held);
      // The lambda returns nothing, so whatever the setter returns is dropped.
      a.Apply([&](auto&&... x) { CallOn(s, self, std::forward<decltype(x)>(x)...); });
    };
  } else {
    (void)setterSlot;
  }
  return ValueEntry(name, System::MemberKind::Property, false, ReflectedTypeOf<typename Callable<G>::Result>(),
                    [getter](const System::Any& selfAny) {
                      auto held = AnyReceiver<T>::Get(selfAny);
                      auto& self = AnyReceiver<T>::Deref(held);
                      // The result is converted inside this call, while held is still in scope, so
                      // a getter may return a reference into the object.
                      return CallToAny<typename Callable<G>::Result>(
                          [&]() -> decltype(auto) { return CallOn(getter, self); });
                    },
                    std::move(set));
}

}  // namespace Quick::BindingKit
