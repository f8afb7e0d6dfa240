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
//
// What a list compiles to has headers of its own: the call thunks (ClassBuilderThunks.h), the direct road
// (ClassBuilderDirect.h, over the one overload rule of OverloadRule.h) and the reflection builders
// (ClassBuilderReflection.h).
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
#include "binding/ClassBuilderDirect.h"
#include "binding/ClassBuilderReflection.h"
#include "binding/ClassBuilderThunks.h"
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
  // The function that serves the overload when it is its record's only one.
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
  // The same for the class's constructors.
  void AddConstructors(const OverloadSpec* const* specs, const CallableSlot* fns, size_t count, DirectFn wholeSet);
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
  void AddSet(MethodRecord& record, std::string_view name, System::MemberKind kind, const OverloadSpec* const* specs,
              const CallableSlot* fns, size_t count, DirectFn wholeSet);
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

// A callable in the slot a record keeps it in.
template <class F>
CallableSlot SlotOf(const F& f) {
  CallableSlot slot;
  slot.Store(f);
  return slot;
}

// ---- The descriptors of each member form.

// What the direct road serves of each overload form: its parameters and its thunk.
template <class F>
using StaticShape = OverloadShape<typename Callable<F>::Params, &InvokeStaticKept<F>>;
template <class T, class F>
using InstanceShape = OverloadShape<MethodParams<F>, &InvokeInstanceKept<T, F>>;
template <class T, class C>
using CtorShape = OverloadShape<typename C::Params, &InvokeCtorKept<T, C>>;

template <class F>
inline constexpr OverloadSpec kStaticOverload{&InvokeStatic<F>, &DirectMethod<StaticShape<F>>::Call,
                                              TestsOf<typename Callable<F>::Params>::fn,
                                              static_cast<int32_t>(Callable<F>::Params::size), &ReflectStaticMethod<F>};
template <class T, class F>
inline constexpr OverloadSpec kInstanceOverload{&InvokeInstance<T, F>, &DirectMethod<InstanceShape<T, F>>::Call,
                                                TestsOf<MethodParams<F>>::fn,
                                                static_cast<int32_t>(MethodParams<F>::size),
                                                &ReflectInstanceMethod<T, F>};
template <class T, class C>
inline constexpr OverloadSpec kCtorOverload{&InvokeCtor<T, C>, &DirectConstructor<CtorShape<T, C>>::Call,
                                            TestsOf<typename C::Params>::fn, static_cast<int32_t>(C::Params::size),
                                            &ReflectCtor<T, C>};
template <class F>
inline constexpr OverloadSpec kFactoryOverload{&InvokeFactory<F>, &DirectConstructor<StaticShape<F>>::Call,
                                               TestsOf<typename Callable<F>::Params>::fn,
                                               static_cast<int32_t>(Callable<F>::Params::size), &ReflectFactory<F>};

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
inline constexpr AccessorSpec kConstant =
    AccessorOf<&ConstantGet<V>, nullptr>(System::MemberKind::Field, &ReflectConstant<V>);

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
    using namespace BindingKit;
    static constexpr const OverloadSpec* specs[] = {&kCtorOverload<T, C>...};
    const CallableSlot fns[sizeof...(C)] = {};
    DirectFn wholeSet = nullptr;
    if constexpr (sizeof...(C) > 1) wholeSet = &DirectConstructor<CtorShape<T, C>...>::Call;
    AddConstructors(specs, fns, sizeof...(C), wholeSet);
    return *this;
  }
  template <class... F>
    requires(sizeof...(F) > 0)
  ClassBuilder& constructors(F... factories) {
    using namespace BindingKit;
    static constexpr const OverloadSpec* specs[] = {&kFactoryOverload<F>...};
    const CallableSlot fns[] = {SlotOf(factories)...};
    DirectFn wholeSet = nullptr;
    if constexpr (sizeof...(F) > 1) wholeSet = &DirectConstructor<StaticShape<F>...>::Call;
    AddConstructors(specs, fns, sizeof...(F), wholeSet);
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
    if constexpr (sizeof...(F) > 1) wholeSet = &DirectMethod<StaticShape<F>...>::Call;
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
    if constexpr (sizeof...(F) > 1) wholeSet = &DirectMethod<InstanceShape<T, F>...>::Call;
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
