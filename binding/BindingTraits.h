// The shapes of the callables a binding list names: result, parameters, and whether they belong to a class.
#pragma once

#include <cstddef>
#include <type_traits>

namespace Quick::BindingKit {

template <class... T>
struct TypeList {
  static constexpr std::size_t size = sizeof...(T);
};

template <class L>
struct Head;
template <>
struct Head<TypeList<>> {
  using type = void;
  using rest = TypeList<>;
};
template <class H, class... T>
struct Head<TypeList<H, T...>> {
  using type = H;
  using rest = TypeList<T...>;
};

// A free function, a static member function or a function object (lambdas included, generic ones excluded).
template <class R, class... A>
struct FreeShape {
  using Result = R;
  using Params = TypeList<A...>;
  static constexpr bool member = false;
};

// A member function of class C.
template <class C, class R, class... A>
struct MemberShape {
  using Result = R;
  using Params = TypeList<A...>;
  using Class = C;
  static constexpr bool member = true;
};

template <class M>
struct LambdaShape;
template <class L, class R, class... A>
struct LambdaShape<R (L::*)(A...) const> : FreeShape<R, A...> {};
template <class L, class R, class... A>
struct LambdaShape<R (L::*)(A...) const noexcept> : FreeShape<R, A...> {};
template <class L, class R, class... A>
struct LambdaShape<R (L::*)(A...)> : FreeShape<R, A...> {};
template <class L, class R, class... A>
struct LambdaShape<R (L::*)(A...) noexcept> : FreeShape<R, A...> {};

template <class F, class = void>
struct Callable {
  static_assert(sizeof(F) == 0,
                "binding kit: a member needs a function pointer, a member function pointer or a non-generic lambda "
                "(cast an overloaded name with overload<Signature>(&T::Name))");
};
template <class R, class... A>
struct Callable<R (*)(A...)> : FreeShape<R, A...> {};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : FreeShape<R, A...> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...)> : MemberShape<C, R, A...> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const> : MemberShape<const C, R, A...> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) noexcept> : MemberShape<C, R, A...> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const noexcept> : MemberShape<const C, R, A...> {};
template <class F>
struct Callable<F, std::void_t<decltype(&F::operator())>> : LambdaShape<decltype(&F::operator())> {};

// A pointer to a data member: its value type and class.
template <class P>
struct FieldShape {
  static constexpr bool value = false;
};
template <class C, class M>
  requires(!std::is_function_v<M>)
struct FieldShape<M C::*> {
  static constexpr bool value = true;
  using Class = C;
  using Value = M;
};

// A pointer to a variable (a static field): not a function.
template <class P>
inline constexpr bool IsVariablePointer =
    std::is_pointer_v<P> && !std::is_function_v<std::remove_pointer_t<P>>;

}  // namespace Quick::BindingKit
