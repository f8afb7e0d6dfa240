// The binding kit's direct road: an engine function of its own per method name, constructor list and accessor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "binding/BindingConvert.h"
#include "binding/BindingDispatch.h"
#include "binding/BindingTraits.h"
#include "binding/ClassBuilderThunks.h"
#include "binding/OverloadRule.h"
#include "host/quickjs/JSValue.h"
#include "host/runtime/NativeGuard.h"

namespace Quick::BindingKit {

// Each direct function finds its entry in the flat table by magic, makes the dispatcher's choice itself with the
// tests that the parameters' C++ types decide compiled in, and hands a record that is not the one it was made for
// (a later teardown's table) back to the dispatcher.

// One overload a direct function serves: its parameters and its thunk, called by name so that the compiler
// inlines it and the conversions in it.
template <class P, KeptInvokeFn Invoke>
struct OverloadShape {
  using Params = P;
  [[gnu::always_inline]] static JSValue Run(const Overload& o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal,
                                            JSValue* argv, const ArgRecord* reads) {
    return Invoke(o, rt, ctx, thisVal, argv, reads);
  }
};

template <std::size_t N>
using Index = std::integral_constant<std::size_t, N>;

template <std::size_t I, class L>
struct ParamAt;
template <std::size_t I, class P, class... Rest>
struct ParamAt<I, TypeList<P, Rest...>> : ParamAt<I - 1, TypeList<Rest...>> {};
template <class P, class... Rest>
struct ParamAt<0, TypeList<P, Rest...>> {
  using type = P;
};

// The overloads of a direct function for the overload rule: their counts and tests compiled in, what a
// host-object test reads kept for the conversion. One overload is read from the entry's copy of it, a set from
// the record.
template <class... S>
struct CompiledCandidates {
  const DispatchDetail::DirectEntry& entry;

  template <std::size_t O>
  using ShapeOf = typename ParamAt<O, TypeList<S...>>::type;
  template <std::size_t O>
  using ParamsOf = typename ShapeOf<O>::Params;

  template <class F>
  [[gnu::always_inline]] bool Each(F&& f) const {
    return [&]<std::size_t... O>(std::index_sequence<O...>) DRUNE_INLINE_LAMBDA {
      return (f(Index<O>{}) || ...);
    }(std::index_sequence_for<S...>{});
  }
  template <std::size_t O>
  static constexpr int32_t Arity(Index<O>) {
    return static_cast<int32_t>(ParamsOf<O>::size);
  }
  template <std::size_t O>
  static KeptReads<ParamsOf<O>> Reads(Index<O>) {
    return {};
  }
  template <std::size_t O, class F>
  [[gnu::always_inline]] static bool All(Index<O>, F&& f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) DRUNE_INLINE_LAMBDA {
      return (f(Index<I>{}) && ...);
    }(std::make_index_sequence<ParamsOf<O>::size>{});
  }
  template <std::size_t O, std::size_t I>
  [[gnu::always_inline]] bool Passes(Index<O> o, Index<I>, JSContext* ctx, JSValue* argv,
                                     KeptReads<ParamsOf<O>>& reads) const {
    using P = typename ParamAt<I, ParamsOf<O>>::type;
    return PassesInPlace<P>(ctx, argv, static_cast<int32_t>(I), TestsOf(o)[I], reads.data()[I]);
  }

  template <std::size_t O>
  [[gnu::always_inline]] const Overload& OverloadOf(Index<O>) const {
    if constexpr (sizeof...(S) == 1) {
      return entry.overload;
    } else {
      return entry.overloads[O];
    }
  }
  template <std::size_t O>
  [[gnu::always_inline]] const ParamTest* TestsOf([[maybe_unused]] Index<O> o) const {
    if constexpr (sizeof...(S) == 1) {
      return entry.tests;
    } else {
      return entry.tests + OverloadOf(o).firstTest;
    }
  }
  // The overload's thunk, with what its tests kept.
  template <std::size_t O>
  [[gnu::always_inline]] JSValue Run(Index<O> o, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue* argv,
                                     KeptReads<ParamsOf<O>>& reads) const {
    return ShapeOf<O>::Run(OverloadOf(o), rt, ctx, thisVal, argv, reads.data());
  }
};

// The direct function of one record: a method name's overloads given together (one, or a set), or a class's
// constructors. Fallback serves a record it was not made for: the dispatcher's road of the same kind.
template <DirectFn Fallback, class... S>
struct DirectCall {
  static JSValue Call(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
    const DispatchDetail::DirectEntry* e = Dispatch::FindDirect(magic, &Call);
    if (e == nullptr) [[unlikely]]
      return Fallback(ctx, thisVal, argc, argv, magic);
    // The body inline in the function: a call of its own costs as much as the choice.
    return GuardNative(ctx, [&]() DRUNE_INLINE_LAMBDA -> JSValue {
      const CompiledCandidates<S...> c{*e};
      JSValue result = JSValue::Undefined;
      bool chosen = ChooseOverload(c, ctx, argc, argv, [&](auto o, auto& reads) DRUNE_INLINE_LAMBDA {
        result = c.Run(o, Dispatch::Calling(ctx), ctx, thisVal, argv, reads);
      });
      if (!chosen) [[unlikely]]
        return Dispatch::NotMatched(ctx);
      return result;
    });
  }
};

// The direct function of a method name or static method name, and of a class's constructors.
template <class... S>
using DirectMethod = DirectCall<&Dispatch::CallMethod, S...>;
template <class... S>
using DirectConstructor = DirectCall<&Dispatch::ChooseConstructor, S...>;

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

}  // namespace Quick::BindingKit
