// The reflection side of a binding list: host values of any kind (Any) to typed arguments and back, for the
// invokers, getters and setters that the list puts into its type's member table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/BindingConvert.h"
#include "binding/BindingTraits.h"
#include "binding/RuntimeType.h"
#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "marshal/MarshalObjects.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

// The base library's reflection errors.
DRUNE_EXCEPTION_MSG(TargetException, System::Exception, "Non-static method requires a target.");
DRUNE_EXCEPTION_MSG(TargetParameterCountException, System::Exception, "Parameter count mismatch.");

namespace BindingKit {

// "Object of type 'X' cannot be converted to type 'Y'." (ArgumentException).
[[noreturn]] void ThrowCannotConvert(const System::Any& value, const System::Type* target);
// A member whose parameter or result type has no form as a host value of any kind.
[[noreturn]] void ThrowNotReflectable(const System::Type* type);

// A number of any width as T, when the base library widens that kind to T without loss of range.
template <class T, class From>
bool TryWiden(const System::Any& a, T& out) {
  if constexpr (MarshalDetail::Widens<T, From>()) {
    out = static_cast<T>(a.As<From>());
    return true;
  } else {
    return false;
  }
}

template <class T>
T WidenNumber(const System::Any& a) {
  using System::AnyKind;
  T out{};
  bool ok = false;
  switch (a.Kind()) {
    case AnyKind::SByte: ok = TryWiden<T, int8_t>(a, out); break;
    case AnyKind::Byte: ok = TryWiden<T, uint8_t>(a, out); break;
    case AnyKind::Int16: ok = TryWiden<T, int16_t>(a, out); break;
    case AnyKind::UInt16: ok = TryWiden<T, uint16_t>(a, out); break;
    case AnyKind::Int32: ok = TryWiden<T, int32_t>(a, out); break;
    case AnyKind::UInt32: ok = TryWiden<T, uint32_t>(a, out); break;
    case AnyKind::Int64: ok = TryWiden<T, int64_t>(a, out); break;
    case AnyKind::UInt64: ok = TryWiden<T, uint64_t>(a, out); break;
    case AnyKind::Single: ok = TryWiden<T, float>(a, out); break;
    case AnyKind::Double: ok = TryWiden<T, double>(a, out); break;
    case AnyKind::Char: ok = TryWiden<T, char16_t>(a, out); break;
    default: break;
  }
  if (!ok) ThrowCannotConvert(a, System::TypeOf<T>());
  return out;
}

// One argument from a host value of any kind: Get reads it (raising the base library's conversion errors), Pass
// hands it to the member.
template <class P, class Enable = void>
struct AnyCast {
  using D = Bare<P>;
  using Stored = D;
  static Stored Get(const System::Any& a) {
    if constexpr (std::is_same_v<D, System::Any>) {
      return a;
    } else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, std::optional<std::string>>) {
      if (!a.Is<D>()) ThrowCannotConvert(a, System::TypeOf<D>());
      return a.As<D>();
    } else if constexpr (std::is_same_v<D, std::string>) {
      if (a.IsNull()) return std::string();
      if (!a.Is<D>()) ThrowCannotConvert(a, System::TypeOf<D>());
      return a.As<D>();
    } else if constexpr (System::detail::HostInteger<D> || std::is_floating_point_v<D> || std::is_same_v<D, char16_t>) {
      return WidenNumber<D>(a);
    } else if constexpr (std::is_enum_v<D>) {
      if (a.Is<D>()) return a.As<D>();
      return static_cast<D>(WidenNumber<std::underlying_type_t<D>>(a));
    } else if constexpr (System::detail::DeclaredStruct<D> && !std::is_same_v<D, JSValue>) {
      if (a.IsNull()) return D{};
      if (!a.Is<D>()) ThrowCannotConvert(a, System::TypeOf<D>());
      return a.As<D>();
    } else if constexpr (System::IsRef<D>) {
      if (a.IsNull()) return nullptr;
      if (!a.Is<D>()) ThrowCannotConvert(a, System::TypeOf<D>());
      return a.As<D>();
    } else {
      ThrowNotReflectable(ReflectedTypeOf<D>());
    }
  }
  static decltype(auto) Pass(Stored& s) { return PassStored<P>(s); }
};

// A host object by pointer: kept alive by the Any for the call.
template <class P>
struct AnyCast<P, std::enable_if_t<std::is_pointer_v<Bare<P>> && !std::is_same_v<Bare<P>, const char*> &&
                                   !IsTypePointer<Bare<P>>>> {
  using E = std::remove_pointer_t<Bare<P>>;
  using Stored = E*;
  static Stored Get(const System::Any& a) {
    if (a.IsNull()) return nullptr;
    auto* p = dynamic_cast<E*>(a.ObjectPtr());
    if (p == nullptr) ThrowCannotConvert(a, System::TypeOf<E>());
    return p;
  }
  static Stored Pass(Stored s) { return s; }
};

template <class P>
struct AnyCast<P, std::enable_if_t<IsTypePointer<Bare<P>>>> {
  using Stored = const System::Type*;
  static Stored Get(const System::Any& a) {
    if (a.IsNull()) return nullptr;
    auto* type = dynamic_cast<RuntimeType*>(a.ObjectPtr());
    if (type == nullptr) ThrowCannotConvert(a, System::TypeOf<RuntimeType>());
    return type->type();
  }
  static Bare<P> Pass(Stored s) { return const_cast<Bare<P>>(s); }
};

template <class P>
struct AnyCast<P, std::enable_if_t<std::is_same_v<Bare<P>, std::string_view>>> {
  using Stored = std::string;
  static Stored Get(const System::Any& a) { return AnyCast<std::string>::Get(a); }
  static std::string_view Pass(const Stored& s) { return s; }
};

template <class P>
struct AnyCast<P, std::enable_if_t<std::is_same_v<Bare<P>, const char*>>> {
  using Stored = std::optional<std::string>;
  static Stored Get(const System::Any& a) { return AnyCast<std::optional<std::string>>::Get(a); }
  static const char* Pass(const Stored& s) { return s ? s->c_str() : nullptr; }
};

// A raw script value: the value a script-value handle holds, or a JSValue held as a struct.
template <class P>
struct AnyCast<P, std::enable_if_t<std::is_same_v<Bare<P>, JSValue>>> {
  using Stored = JSValue;
  static Stored Get(const System::Any& a) {
    if (a.IsNull()) return JSValue::Null;
    if (a.Is<JSValue>()) return a.As<JSValue>();
    if (auto* handle = dynamic_cast<JsBase*>(a.ObjectPtr())) return handle->value();
    ThrowCannotConvert(a, System::TypeOf<JSValue>());
  }
  static Stored Pass(Stored s) { return s; }
};

// A result as a host value of any kind.
template <class R>
System::Any ToAnyValue(R&& value) {
  using D = Bare<R>;
  if constexpr (std::is_same_v<D, System::Any>) {
    return value;
  } else if constexpr (IsTypePointer<D>) {
    return System::Any(RuntimeType::Of(value));
  } else if constexpr (std::is_same_v<D, const char*>) {
    return System::Any(value);
  } else if constexpr (std::is_pointer_v<D>) {
    using E = std::remove_cv_t<std::remove_pointer_t<D>>;
    return System::Any(System::Ref<System::Object>(HostObjectDetail::ObjectOf(const_cast<E*>(value))));
  } else if constexpr (std::is_constructible_v<System::Any, const D&>) {
    return System::Any(value);
  } else {
    ThrowNotReflectable(ReflectedTypeOf<D>());
  }
}

template <class R, class G>
System::Any CallToAny(G&& g) {
  if constexpr (std::is_void_v<R>) {
    g();
    return System::Any();
  } else {
    return ToAnyValue<R>(g());
  }
}

// The arguments of one reflective call, read left to right.
template <class L>
struct AnyArguments;
template <class... P>
struct AnyArguments<TypeList<P...>> {
  std::tuple<typename AnyCast<P>::Stored...> stored;

  template <std::size_t... I>
  AnyArguments([[maybe_unused]] std::span<const System::Any> args, std::index_sequence<I...>)
      : stored{AnyCast<P>::Get(args[I])...} {}
  explicit AnyArguments(std::span<const System::Any> args) : AnyArguments(Checked(args), std::index_sequence_for<P...>{}) {}

  template <class G>
  decltype(auto) Apply(G&& g) {
    return ApplyImpl(std::forward<G>(g), std::index_sequence_for<P...>{});
  }

private:
  static std::span<const System::Any> Checked(std::span<const System::Any> args) {
    if (args.size() != sizeof...(P)) throw TargetParameterCountException();
    return args;
  }
  template <class G, std::size_t... I>
  decltype(auto) ApplyImpl(G&& g, std::index_sequence<I...>) {
    return std::forward<G>(g)(AnyCast<P>::Pass(std::get<I>(stored))...);
  }
};

// The receiver of a reflective call on an instance member: the object, or a copy of the struct value.
template <class T, bool Struct = System::detail::DeclaredStruct<std::remove_cv_t<T>>>
struct AnyReceiver {
  using Held = System::Ref<std::remove_cv_t<T>>;
  static Held Get(const System::Any& self) {
    if (self.IsNull()) throw TargetException();
    if (!self.Is<Held>()) ThrowCannotConvert(self, System::TypeOf<T>());
    return self.As<Held>();
  }
  static T& Deref(const Held& held) { return *held.get(); }
};
template <class T>
struct AnyReceiver<T, true> {
  using Held = std::remove_cv_t<T>;
  static Held Get(const System::Any& self) {
    if (self.IsNull()) throw TargetException();
    if (!self.Is<Held>()) ThrowCannotConvert(self, System::TypeOf<T>());
    return self.As<Held>();
  }
  static Held& Deref(Held& held) { return held; }
};

}  // namespace BindingKit
}  // namespace Quick
