// System::Any: a host value of any kind, keeping its exact kind (int32 5 and double 5 differ).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/system/Box.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace System {

// The order matters: the kinds from String on, except Enum, hold a counted object.
// The integers keep the order of detail::IntegerRank (platform/system/Type.h).
enum class AnyKind : uint8_t {
  Null,
  Bool,
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  Char,
  String,
  Enum,            // Type + value widened to int64 (an unsigned 64-bit value keeps its bits)
  Struct,          // a Box of a DRUNE_STRUCT value
  Object,          // any other Ref<Object>
  ScriptFunction,  // a handle object of the script host (opaque here)
  ScriptValue,     // likewise
};

// Holds what a host API of the root object type receives: 24 bytes, copied without allocation for numbers, bool,
// char and enums (strings, structs and objects share one counted object). Built implicitly from each C++ value
// type; a Ref to a Box is unboxed into its value kind, so Any(MakeBox(5)) is Any(5). Equality and hashing agree
// and follow the value rules (ValueRules.h) within one kind; values of different kinds are never equal.
// Script kinds are main-thread only (see the host layer).
class Any {
public:
  Any() noexcept { scalar_.i = 0; ref_.object = nullptr; }
  Any(std::nullptr_t) noexcept : Any() {}
  Any(bool v) noexcept : Any() { Set(AnyKind::Bool).b = v; }
  template <class I>
    requires detail::HostInteger<I>
  Any(I v) noexcept : Any() {
    SetInteger(static_cast<Canonical<I>>(v));
  }
  Any(char) = delete;  // plain char is neither a number nor a UTF-16 unit: say which
  Any(char16_t v) noexcept : Any() { Set(AnyKind::Char).c = v; }
  Any(float v) noexcept : Any() { Set(AnyKind::Single).f = v; }
  Any(double v) noexcept : Any() { Set(AnyKind::Double).d = v; }
  Any(long double) = delete;
  Any(std::string v);
  Any(std::string_view v) : Any(std::string(v)) {}
  // Null for a null pointer.
  Any(const char* v) : Any(v != nullptr ? Any(std::string(v)) : Any()) {}
  // Null for nullopt.
  Any(const std::optional<std::string>& v) : Any(v ? Any(*v) : Any()) {}
  template <class E>
    requires std::is_enum_v<E>
  Any(E v) : Any() {
    Set(AnyKind::Enum).i = static_cast<int64_t>(v);
    ref_.enumType = TypeOf<E>();
  }
  template <class S>
    requires detail::DeclaredStruct<S>
  Any(const S& v) : Any(Struct(v)) {}
  // Null for a null Ref; boxes become their value kind.
  template <class T>
  Any(const Ref<T>& r) : Any() {
    InitObject(Ref<System::Object>(r));
  }
  template <class T>
  Any(Ref<T>&& r) : Any() {
    InitObject(Ref<System::Object>(std::move(r)));
  }
  template <class T>
    requires std::is_base_of_v<System::Object, T>
  Any(T* p) : Any() {
    InitObject(Ref<System::Object>(p));
  }

  // Throws ArgumentException when type is not an enum type.
  static Any Enum(const Type* type, int64_t value);
  template <class S>
  static Any Struct(const S& v) {
    static_assert(detail::DeclaredStruct<S>, "Any::Struct: the type is not declared with DRUNE_STRUCT");
    Any a;
    a.ref_.object = new Box<S>(v);
    a.ref_.object->AddRef();
    a.Set(AnyKind::Struct).type = TypeOf<S>();
    return a;
  }
  // The same as Any(box): unboxes values, keeps other objects.
  static Any FromBox(Ref<System::Object> box);
  // Handles made by the script host; a null handle gives Null.
  static Any ScriptFunction(Ref<System::Object> handle);
  static Any ScriptValue(Ref<System::Object> handle);

  Any(const Any& other) noexcept : kind_(other.kind_), scalar_(other.scalar_), ref_(other.ref_) {
    if (HoldsObject()) {
      ref_.object->AddRef();
    }
  }
  Any(Any&& other) noexcept : kind_(other.kind_), scalar_(other.scalar_), ref_(other.ref_) {
    other.kind_ = AnyKind::Null;
    other.ref_.object = nullptr;
  }
  Any& operator=(const Any& other) noexcept {
    Any(other).swap(*this);
    return *this;
  }
  Any& operator=(Any&& other) noexcept {
    Any(std::move(other)).swap(*this);
    return *this;
  }
  ~Any() {
    if (HoldsObject()) {
      ref_.object->Release();
    }
  }
  void swap(Any& other) noexcept {
    std::swap(kind_, other.kind_);
    std::swap(scalar_, other.scalar_);
    std::swap(ref_, other.ref_);
  }

  AnyKind Kind() const noexcept { return kind_; }
  bool IsNull() const noexcept { return kind_ == AnyKind::Null; }
  // String, Struct, Object and the script kinds, which hold a counted object.
  bool HoldsObject() const noexcept { return kind_ >= AnyKind::String && kind_ != AnyKind::Enum; }

  // Exact tests. T is bool, char16_t, an integer type (by width and signedness), float, double, std::string,
  // std::string_view, std::optional<std::string> (also true for Null), a declared enum (same type), a
  // DRUNE_STRUCT (same type), Ref<U> (a held object that is a U; false for Null) or Any (always true).
  template <class T>
  bool Is() const noexcept;
  // The value as T under the same rules; Null gives a null Ref<U> and nullopt. Anything else throws
  // InvalidCastException ("Unable to cast object of type 'System.Double' to type 'System.Int32'.").
  // As<std::string_view>() views the Any's own string.
  template <class T>
  T As() const;

  // Borrowed views for callers that already checked Kind().
  const std::string& AsString() const;      // String
  System::Object* ObjectPtr() const noexcept { return HoldsObject() ? ref_.object : nullptr; }
  const void* StructData() const noexcept;  // Struct: the boxed value, typed by GetType()
  int64_t EnumValue() const noexcept { return kind_ == AnyKind::Enum ? scalar_.i : 0; }

  // The held object; numbers, bool, char and enums are boxed; null for Null.
  Ref<System::Object> ToObject() const;

  // Null for Null; the dynamic type of a held object.
  const Type* GetType() const;
  // "" for Null, else as the value's ToString (ValueRules.h, enum names when the type has them).
  std::string ToString() const;
  bool Equals(const Any& other) const;
  int32_t GetHashCode() const;
  friend bool operator==(const Any& a, const Any& b) { return a.Equals(b); }

private:
  union Scalar {
    bool b;
    char16_t c;
    int64_t i;
    uint64_t u;
    float f;
    double d;
    const Type* type;  // Struct: the boxed value's type
  };
  union Pointer {
    const Type* enumType;
    System::Object* object;
  };

  Scalar& Set(AnyKind kind) noexcept {
    kind_ = kind;
    return scalar_;
  }
  template <class C>
  void SetInteger(C v) noexcept {
    if constexpr (std::is_signed_v<C>) {
      scalar_.i = v;
    } else {
      scalar_.u = v;
    }
    kind_ = IntegerKind<C>();
  }
  template <class C>
  static constexpr AnyKind IntegerKind() noexcept {
    return static_cast<AnyKind>(static_cast<int>(AnyKind::SByte) + detail::IntegerRank<C>());
  }
  void InitObject(Ref<System::Object> object);
  [[noreturn]] void ThrowCast(const std::string& target) const;
  template <class T>
  static std::string NameOf();

  AnyKind kind_ = AnyKind::Null;
  Scalar scalar_;
  Pointer ref_;
};

template <class T>
std::string Any::NameOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, std::string_view> || std::is_same_v<U, std::optional<std::string>> ||
                std::is_enum_v<U> || detail::DeclaresOwnType<U> || detail::BuiltinIdOf<U>() != detail::BuiltinId::Count) {
    return TypeOf<U>()->FullName();
  } else {
    return detail::CxxTypeName(typeid(U));
  }
}

template <class T>
bool Any::Is() const noexcept {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  if constexpr (std::is_same_v<U, Any>) {
    return true;
  } else if constexpr (std::is_same_v<U, bool>) {
    return kind_ == AnyKind::Bool;
  } else if constexpr (std::is_same_v<U, char16_t>) {
    return kind_ == AnyKind::Char;
  } else if constexpr (detail::HostInteger<U>) {
    return kind_ == IntegerKind<Canonical<U>>();
  } else if constexpr (std::is_same_v<U, float>) {
    return kind_ == AnyKind::Single;
  } else if constexpr (std::is_same_v<U, double>) {
    return kind_ == AnyKind::Double;
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    return kind_ == AnyKind::String;
  } else if constexpr (std::is_same_v<U, std::optional<std::string>>) {
    return kind_ == AnyKind::String || kind_ == AnyKind::Null;
  } else if constexpr (std::is_enum_v<U>) {
    return kind_ == AnyKind::Enum && ref_.enumType == TypeOf<U>();
  } else if constexpr (detail::DeclaredStruct<U>) {
    return kind_ == AnyKind::Struct && scalar_.type == TypeOf<U>();
  } else if constexpr (IsRef<U>) {
    return HoldsObject() && dynamic_cast<typename U::element_type*>(ref_.object) != nullptr;
  } else if constexpr (std::is_base_of_v<System::Object, U>) {
    static_assert(detail::AlwaysFalse<U>, "Any::Is<T>: objects are held by reference; ask Is<Ref<T>>()");
    return false;
  } else {
    static_assert(detail::AlwaysFalse<U>, "Any::Is<T>: T is not a kind an Any holds");
    return false;
  }
}

template <class T>
T Any::As() const {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  if constexpr (std::is_same_v<U, Any>) {
    return *this;
  } else if constexpr (IsRef<U>) {
    if (kind_ == AnyKind::Null) {
      return nullptr;
    }
    if (HoldsObject()) {
      if (auto* p = dynamic_cast<typename U::element_type*>(ref_.object)) {
        return U(p);
      }
    }
    ThrowCast(NameOf<typename U::element_type>());
  } else if constexpr (std::is_same_v<U, std::optional<std::string>>) {
    if (kind_ == AnyKind::Null) {
      return std::nullopt;
    }
    if (kind_ == AnyKind::String) {
      return AsString();
    }
    ThrowCast(NameOf<U>());
  } else {
    if (!Is<U>()) {
      ThrowCast(NameOf<U>());
    }
    if constexpr (std::is_same_v<U, bool>) {
      return scalar_.b;
    } else if constexpr (std::is_same_v<U, char16_t>) {
      return scalar_.c;
    } else if constexpr (detail::HostInteger<U>) {
      if constexpr (std::is_signed_v<U>) {
        return static_cast<U>(scalar_.i);
      } else {
        return static_cast<U>(scalar_.u);
      }
    } else if constexpr (std::is_same_v<U, float>) {
      return scalar_.f;
    } else if constexpr (std::is_same_v<U, double>) {
      return scalar_.d;
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
      return U(AsString());
    } else if constexpr (std::is_enum_v<U>) {
      return static_cast<U>(scalar_.i);
    } else {
      return *static_cast<const U*>(StructData());
    }
  }
}

}  // namespace System

template <>
struct std::hash<System::Any> {
  std::size_t operator()(const System::Any& a) const { return static_cast<std::size_t>(a.GetHashCode()); }
};
