// System::Type: the immortal run-time descriptor of each host type, the declaration macros and TypeOf<T>().
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/TypeFwd.h"
#include "platform/system/Utf16.h"
#include "platform/system/ValueRules.h"

namespace System {

class Any;
class Type;

enum class TypeKind : uint8_t { Class, Struct, Interface, Enum, Primitive, String, Array, Delegate };

// What a declaration adds to what the C++ type already tells (std::is_abstract, std::is_final, an Equals or
// GetHashCode declared in the class itself).
enum class TypeFlags : uint32_t {
  None = 0,
  Abstract = 1u << 0,
  Sealed = 1u << 1,
  // Instances compare by an overridden Equals/GetHashCode rather than by identity.
  ValueEquality = 1u << 2,
};
constexpr TypeFlags operator|(TypeFlags a, TypeFlags b) noexcept {
  return static_cast<TypeFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(TypeFlags set, TypeFlags flag) noexcept {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// Type-erased operations on one value of a value type (struct, primitive or enum), so layers that hold only a
// Type and a void* can copy, compare, hash, box and print it. Equality and hash follow ValueRules.h.
struct ValueOps {
  std::size_t size;
  std::size_t align;
  // Copy-constructs into uninitialised storage of `size` bytes aligned to `align`.
  void (*copy)(void* dst, const void* src);
  // Runs the destructor; the storage stays the caller's.
  void (*destroy)(void* value);
  bool (*equals)(const void* a, const void* b);
  int32_t (*hash)(const void* value);
  // A new Box<T> holding a copy.
  Ref<Object> (*box)(const void* value);
  std::string (*toString)(const void* value);
  // Copy-assigns over a live value.
  void (*assign)(void* dst, const void* src);
  // Value-initialises into uninitialised storage; null when the type has no default constructor.
  void (*construct)(void* dst);
};

enum class MemberKind : uint8_t { Constructor, Method, Property, Field, Event };

// One reflection entry, filled by the binding kit when it exports a type (on the main thread, before scripts
// reflect). Named so that it does not clash with a bound System.Reflection.MemberInfo.
struct MemberEntry {
  std::string name;
  MemberKind kind = MemberKind::Method;
  bool isStatic = false;
  // Parameters of a constructor or method, in order; a property's or field's index parameters (usually none).
  std::vector<const Type*> parameterTypes;
  // A method's result (System.Void when it returns nothing), a property's or field's value type, an event's
  // handler type; null when not known.
  const Type* resultType = nullptr;
  // Constructors and methods. `self` is Null for statics and constructors.
  std::function<Any(const Any& self, std::span<const Any> args)> invoke;
  // Properties and fields; either may be empty (read-only, write-only).
  std::function<Any(const Any& self)> get;
  std::function<void(const Any& self, const Any& value)> set;
};

// A binding's member entries, entered without being built: the table builds them, in the order they were
// entered, the first time it is read (reflection is rare; a start-up enters thousands of members).
class DeferredMembers {
public:
  virtual ~DeferredMembers() = default;
  // Appends the entries. Called once, with no lock of the type held.
  virtual void Build(std::vector<MemberEntry>& out) const = 0;
  // The name and kind of each entry Build makes, in its order.
  virtual void Names(std::vector<std::pair<std::string, MemberKind>>& out) const = 0;
};

// Everything Type::Register needs. Names are copied.
struct TypeDecl {
  std::string_view ns;  // "" for none
  std::string_view name;
  TypeKind kind = TypeKind::Class;
  // Null means the kind's root: System.Object for classes and strings, System.ValueType for structs and
  // primitives, System.Enum for enums, System.Array for arrays, System.MulticastDelegate for delegates; none for
  // interfaces (and for System.Object itself).
  const Type* base = nullptr;
  // Interfaces this type implements (or, for an interface, extends) directly.
  std::vector<const Type*> interfaces;
  TypeFlags flags = TypeFlags::None;
  const ValueOps* value = nullptr;  // value types
  const Type* element = nullptr;    // arrays
  const Type* underlying = nullptr; // enums
};

// One immortal descriptor per host type, compared by address: two Type pointers are the same type exactly when
// they are equal. All accessors are cheap reads of fields fixed at registration; IsAssignableFrom is a few loads
// for class chains. The member and enum tables are the only mutable parts (guarded by a lock).
class Type {
public:
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  const std::string& Name() const noexcept { return name_; }
  const std::string& Namespace() const noexcept { return namespace_; }
  // Namespace + "." + name, or the name alone when there is no namespace.
  const std::string& FullName() const noexcept { return fullName_; }
  TypeKind Kind() const noexcept { return kind_; }
  // Null for System.Object and interfaces.
  const Type* BaseType() const noexcept { return base_; }
  // The interfaces declared directly on this type.
  std::span<const Type* const> Interfaces() const noexcept { return interfaces_; }
  // Every interface this type implements: declared, inherited from base types and extended by interfaces.
  std::span<const Type* const> AllInterfaces() const noexcept { return allInterfaces_; }

  bool IsValueType() const noexcept { return valueType_; }
  bool IsAbstract() const noexcept { return abstract_; }
  bool IsSealed() const noexcept { return sealed_; }
  bool IsClass() const noexcept { return kind_ == TypeKind::Class; }
  bool IsInterface() const noexcept { return kind_ == TypeKind::Interface; }
  bool IsEnum() const noexcept { return kind_ == TypeKind::Enum; }
  bool IsPrimitive() const noexcept { return kind_ == TypeKind::Primitive; }
  bool IsArray() const noexcept { return kind_ == TypeKind::Array; }
  bool IsDelegate() const noexcept { return kind_ == TypeKind::Delegate; }
  // A reference type (class, array) whose instances compare by identity: caches may key them by pointer.
  bool UsesIdentityEquality() const noexcept { return identityEquality_; }

  // Arrays: the element type. Null otherwise.
  const Type* ElementType() const noexcept { return element_; }
  // Enums: the underlying integer type. Null otherwise.
  const Type* UnderlyingType() const noexcept { return underlying_; }
  // Structs, primitives and enums; null for every other kind and for System.Void.
  const ValueOps* Value() const noexcept { return value_; }

  // Whether a value of type `from` can be stored where this type is expected: the same type, a type derived
  // from it, a type implementing it (as interface, inherited ones included), an array whose reference element
  // types are so assignable (covariance), and any type at all for System.Object.
  bool IsAssignableFrom(const Type* from) const noexcept;
  // Strictly derived through the base chain (interfaces do not count).
  bool IsSubclassOf(const Type* other) const noexcept;
  bool IsInstanceOfType(const Object* object) const;

  // The array type with this element type (made once).
  const Type* MakeArrayType() const;
  static const Type* ArrayOf(const Type* element);

  // Registers a new type and returns it. Thread-safe. The first type registered under a full name is the one
  // Find returns; a later one with the same full name is still a distinct type.
  static const Type* Register(const TypeDecl& decl);
  // A type by full name ("System.Int32", "HalvaneEngine.Vector3", "Quick.Cat[]"), or null. Built-in types are
  // always there; a declared type is registered when its descriptor is first built (first TypeOf<T>(), GetType()
  // or StaticType() call). Thread-safe.
  static const Type* Find(std::string_view fullName);
  // Every registered type, in registration order (built-in types first). Thread-safe.
  static std::vector<const Type*> Registered();

  // A type whose script class, and with it the member table, is defined when first needed: the first read of the
  // table (and a lookup by name that misses, and the list of every type) calls the definition hook for it first,
  // once. The binding layer sets the hook; it runs on the thread that reads, with no lock of the type held.
  void AwaitDefinition() const;
  static void SetDefinitionHook(void (*hook)(const Type* type));

  // Reflection tables, filled by the binding kit. Entries never move once added.
  void AddMember(MemberEntry member) const;
  // Entries built at the table's first read, in their place among those added before and after.
  void AddDeferredMembers(std::unique_ptr<const DeferredMembers> members) const;
  std::vector<const MemberEntry*> Members() const;
  std::vector<const MemberEntry*> FindMembers(std::string_view name) const;
  // The name and kind of every entry the table holds or will build, in order, building none.
  std::vector<std::pair<std::string, MemberKind>> MemberNames() const;

  // Enums: names of values, for ToString and reflection. The first name added for a value is its name.
  void AddEnumValue(std::string name, int64_t value) const;
  std::vector<std::pair<std::string, int64_t>> EnumValues() const;
  std::optional<std::string> EnumName(int64_t value) const;

private:
  explicit Type(const TypeDecl& decl);
  // Types are never destroyed; declared where the tables are complete.
  ~Type();

  std::string name_;
  std::string namespace_;
  std::string fullName_;
  TypeKind kind_;
  bool valueType_ = false;
  bool abstract_ = false;
  bool sealed_ = false;
  bool identityEquality_ = false;
  const Type* base_ = nullptr;
  const Type* element_ = nullptr;
  const Type* underlying_ = nullptr;
  const ValueOps* value_ = nullptr;
  std::vector<const Type*> interfaces_;
  std::vector<const Type*> allInterfaces_;  // sorted by address
  // chain_[0] is the root, chain_.back() is this type.
  std::vector<const Type*> chain_;

  // The member and enum tables, made at their first entry: most types never get one.
  struct Tables;
  // Runs the definition hook when the type awaits its definition, then builds the deferred entries waiting.
  void BuildDeferred() const;
  void DefineAwaited() const;
  static bool BuildAllDeferred();
  Tables& WriteTables() const;

  mutable std::mutex tablesLock_;
  mutable std::unique_ptr<Tables> tables_;
  // Set while deferred entries wait to be built.
  mutable std::atomic<bool> deferred_ = false;
  // Set while the type's class awaits its definition.
  mutable std::atomic<bool> awaiting_ = false;
  mutable const Type* arrayType_ = nullptr;
};

namespace detail {

// The integers keep the order of IntegerRank.
enum class BuiltinId : uint8_t {
  Object,
  ValueType,
  Enum,
  Array,
  Delegate,
  MulticastDelegate,
  Void,
  Boolean,
  Char,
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
  String,
  Count,
};

// The built-in types, all made on first use of any of them.
const Type* Builtin(BuiltinId id) noexcept;

// The demangled C++ name, for messages about classes without a declared type.
std::string CxxTypeName(const std::type_info& type);

// The place of a canonical integer type in the order SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64,
// which every table of integer kinds (BuiltinId, AnyKind) keeps.
template <class C>
constexpr int IntegerRank() {
  return (sizeof(C) == 1 ? 0 : sizeof(C) == 2 ? 2 : sizeof(C) == 4 ? 4 : 6) + (std::is_unsigned_v<C> ? 1 : 0);
}

template <class T>
constexpr BuiltinId BuiltinIdOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return BuiltinId::Boolean;
  } else if constexpr (std::is_same_v<T, char16_t>) {
    return BuiltinId::Char;
  } else if constexpr (HostInteger<T>) {
    return static_cast<BuiltinId>(static_cast<int>(BuiltinId::SByte) + IntegerRank<Canonical<T>>());
  } else if constexpr (std::is_same_v<T, float>) {
    return BuiltinId::Single;
  } else if constexpr (std::is_same_v<T, double>) {
    return BuiltinId::Double;
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                       std::is_same_v<T, std::optional<std::string>>) {
    return BuiltinId::String;
  } else {
    return BuiltinId::Count;
  }
}
static_assert(BuiltinIdOf<int8_t>() == BuiltinId::SByte && BuiltinIdOf<uint16_t>() == BuiltinId::UInt16 &&
              BuiltinIdOf<int32_t>() == BuiltinId::Int32 && BuiltinIdOf<uint64_t>() == BuiltinId::UInt64);

template <class T>
inline constexpr bool AlwaysFalse = false;

template <class T>
struct VectorElement {
  using type = void;
  static constexpr bool value = false;
};
template <class E, class A>
struct VectorElement<std::vector<E, A>> {
  using type = E;
  static constexpr bool value = true;
};

// A class, struct or interface whose own body carries a declaration macro (not one inherited from a base).
template <class T>
concept DeclaresOwnType = requires {
  typename T::DruneSelf;
  { T::StaticType() } -> std::same_as<const Type*>;
} && std::is_same_v<typename T::DruneSelf, T>;

// An interface declared with DRUNE_INTERFACE in its own body.
template <class T>
concept DeclaredInterface = DeclaresOwnType<T> && requires { typename T::DruneInterfaceTag; } &&
                            std::is_same_v<typename T::DruneInterfaceTag, T>;

// A struct declared with DRUNE_STRUCT in its own body.
template <class T>
concept DeclaredStruct = DeclaresOwnType<T> && requires { typename T::DruneStructTag; } &&
                         std::is_same_v<typename T::DruneStructTag, T>;

template <class T>
concept HasEnumDeclaration = std::is_enum_v<T> && requires(T* p) {
  { DruneEnumType(p) } -> std::same_as<const Type*>;
};

template <class T>
concept DeclaresOwnHash = requires {
  { &T::GetHashCode } -> std::same_as<int32_t (T::*)() const>;
};
template <class T>
concept DeclaresOwnEquals = requires {
  { &T::Equals } -> std::same_as<bool (T::*)(const Object*) const>;
};

}  // namespace detail

// The descriptor of a host type, for any type the system knows:
//   bool, char16_t, every integer type (by width and signedness: int32_t and `int` are System.Int32), float,
//   double, std::string (and std::string_view, std::optional<std::string>) as System.String, void as
//   System.Void, std::vector<E> as the array type "E[]", Object, classes/structs/interfaces carrying a
//   declaration macro, enums with DRUNE_ENUM. Ref<T>, T* and cv/reference qualifiers give TypeOf<T>().
// Anything else fails to compile with a message saying how to declare it.
template <class T>
const Type* TypeOf() {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  if constexpr (std::is_void_v<U>) {
    return detail::Builtin(detail::BuiltinId::Void);
  } else if constexpr (detail::BuiltinIdOf<U>() != detail::BuiltinId::Count) {
    return detail::Builtin(detail::BuiltinIdOf<U>());
  } else if constexpr (IsRef<U>) {
    return TypeOf<typename U::element_type>();
  } else if constexpr (std::is_pointer_v<U>) {
    return TypeOf<std::remove_pointer_t<U>>();
  } else if constexpr (detail::VectorElement<U>::value) {
    static const Type* const type = Type::ArrayOf(TypeOf<typename detail::VectorElement<U>::type>());
    return type;
  } else if constexpr (detail::HasEnumDeclaration<U>) {
    return DruneEnumType(static_cast<U*>(nullptr));
  } else if constexpr (std::is_enum_v<U>) {
    static_assert(detail::AlwaysFalse<U>,
                  "System::TypeOf<T>: this enum has no System::Type; add DRUNE_ENUM(\"Namespace\", Name); "
                  "after it, in the enum's own namespace");
    return nullptr;
  } else if constexpr (detail::DeclaresOwnType<U>) {
    return U::StaticType();
  } else {
    static_assert(detail::AlwaysFalse<U>,
                  "System::TypeOf<T>: T has no System::Type; put DRUNE_CLASS / DRUNE_ABSTRACT_CLASS / "
                  "DRUNE_INTERFACE / DRUNE_DELEGATE / DRUNE_STRUCT in the body of T itself (a base class's "
                  "declaration does not count), or DRUNE_ENUM after an enum");
    return nullptr;
  }
}

template <class T>
std::string ValueToString(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return FormatBool(v);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    return ToUtf8(v);
  } else if constexpr (std::is_same_v<T, float>) {
    return FormatSingle(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return FormatDouble(v);
  } else if constexpr (detail::HostInteger<T>) {
    if constexpr (std::is_signed_v<T>) {
      return FormatInt64(v);
    } else {
      return FormatUInt64(v);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_enum_v<T>) {
    return detail::EnumToString(TypeOf<T>(), static_cast<int64_t>(v));
  } else if constexpr (requires {
                         { v.ToString() } -> std::convertible_to<std::string>;
                       }) {
    return v.ToString();
  } else {
    return TypeOf<T>()->FullName();
  }
}

template <class T>
class Box;

namespace detail {

template <class T>
constexpr void (*ConstructOp())(void*) {
  if constexpr (std::is_default_constructible_v<T>) {
    return [](void* dst) { ::new (dst) T(); };
  } else {
    return nullptr;
  }
}

template <class T>
const ValueOps* ValueOpsOf() {
  static const ValueOps ops{
      sizeof(T),
      alignof(T),
      [](void* dst, const void* src) { ::new (dst) T(*static_cast<const T*>(src)); },
      [](void* value) { static_cast<T*>(value)->~T(); },
      [](const void* a, const void* b) { return ValueEquals(*static_cast<const T*>(a), *static_cast<const T*>(b)); },
      [](const void* value) { return ValueHash(*static_cast<const T*>(value)); },
      [](const void* value) { return Ref<Object>(new Box<T>(*static_cast<const T*>(value))); },
      [](const void* value) { return ValueToString(*static_cast<const T*>(value)); },
      [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); },
      ConstructOp<T>(),
  };
  return &ops;
}

template <class Self, class Base, class... Interfaces>
const Type* DeclareClass(TypeKind kind, std::string_view ns, std::string_view name, TypeFlags flags) {
  static_assert(std::is_base_of_v<Object, Self>, "DRUNE_CLASS: the class must derive from System::Object");
  static_assert(std::is_base_of_v<Base, Self> && !std::is_same_v<Base, Self>,
                "DRUNE_CLASS: Base must be a base class of the declared class");
  static_assert((DeclaredInterface<Interfaces> && ...),
                "DRUNE_CLASS: each listed interface must be declared with DRUNE_INTERFACE");
  static_assert((std::is_base_of_v<Interfaces, Self> && ...),
                "DRUNE_CLASS: each listed interface must be a base class of the declared class");
  TypeDecl decl;
  decl.ns = ns;
  decl.name = name;
  decl.kind = kind;
  decl.base = kind == TypeKind::Delegate ? nullptr : TypeOf<Base>();
  decl.interfaces = {TypeOf<Interfaces>()...};
  decl.flags = flags;
  if constexpr (std::is_abstract_v<Self>) {
    decl.flags = decl.flags | TypeFlags::Abstract;
  }
  if constexpr (std::is_final_v<Self>) {
    decl.flags = decl.flags | TypeFlags::Sealed;
  }
  if constexpr (DeclaresOwnHash<Self> || DeclaresOwnEquals<Self>) {
    decl.flags = decl.flags | TypeFlags::ValueEquality;
  }
  return Type::Register(decl);
}

template <class Self, class... Bases>
const Type* DeclareInterface(std::string_view ns, std::string_view name) {
  static_assert((DeclaredInterface<Bases> && ...),
                "DRUNE_INTERFACE: each extended interface must be declared with DRUNE_INTERFACE");
  static_assert((std::is_base_of_v<Bases, Self> && ...),
                "DRUNE_INTERFACE: each extended interface must be a base class of the declared interface");
  static_assert(!std::is_base_of_v<Object, Self>,
                "DRUNE_INTERFACE: an interface must not derive from System::Object (the classes implementing it "
                "do); reach the object with dynamic_cast<System::Object*>");
  static_assert(std::is_polymorphic_v<Self>,
                "DRUNE_INTERFACE: an interface needs a virtual destructor so that dynamic_cast can reach the object");
  TypeDecl decl;
  decl.ns = ns;
  decl.name = name;
  decl.kind = TypeKind::Interface;
  decl.interfaces = {TypeOf<Bases>()...};
  return Type::Register(decl);
}

template <class Self>
const Type* DeclareStruct(std::string_view ns, std::string_view name) {
  static_assert(std::is_copy_constructible_v<Self> && std::is_copy_assignable_v<Self>,
                "DRUNE_STRUCT: the struct must be copyable");
  static_assert(requires(const Self& a, const Self& b) {
    { a == b } -> std::convertible_to<bool>;
  }, "DRUNE_STRUCT: the struct needs `bool operator==(const Self&) const`");
  static_assert(requires(const Self& a) {
    { a.GetHashCode() } -> std::same_as<int32_t>;
  }, "DRUNE_STRUCT: the struct needs `int32_t GetHashCode() const` agreeing with operator==");
  TypeDecl decl;
  decl.ns = ns;
  decl.name = name;
  decl.kind = TypeKind::Struct;
  decl.flags = TypeFlags::Sealed;
  decl.value = ValueOpsOf<Self>();
  return Type::Register(decl);
}

template <class E>
const Type* DeclareEnum(std::string_view ns, std::string_view name) {
  static_assert(std::is_enum_v<E>, "DRUNE_ENUM: the named type is not an enum");
  TypeDecl decl;
  decl.ns = ns;
  decl.name = name;
  decl.kind = TypeKind::Enum;
  decl.flags = TypeFlags::Sealed;
  decl.value = ValueOpsOf<E>();
  decl.underlying = TypeOf<std::underlying_type_t<E>>();
  return Type::Register(decl);
}

}  // namespace detail
}  // namespace System

// ---- Declaration macros ----------------------------------------------------------------------------------------
//
// Reference classes: first thing in the class body, with a trailing semicolon. `ns` is a string literal ("" for
// no namespace), Name the class's own name (also its simple type name), Base its direct System::Object-derived
// base class, then the interfaces it implements directly, if any:
//
//   class Cat : public Animal, public IPet {
//     DRUNE_CLASS("Quick", Cat, Animal, IPet);
//   public:
//     ...
//   };
//
// Each declares `using DruneSelf`, `static const System::Type* StaticType()` and overrides GetType(), and leaves
// the access at `private:` (the default of a class body). Abstract and sealed come from std::is_abstract and
// std::is_final as well as from the flags; a class that declares its own Equals(const Object*) or
// GetHashCode() is marked as not using identity equality (so is every class derived from it). A class
// that overloads Equals gets no detection of it and should say TypeFlags::ValueEquality.
//
//   DRUNE_CLASS(ns, Name, Base, Interfaces...)
//   DRUNE_ABSTRACT_CLASS(ns, Name, Base, Interfaces...)     abstract in script terms even if C++ can construct it
//   DRUNE_CLASS_EX(ns, "ScriptName", Self, Base, flags, Interfaces...)
//                                                           any name (e.g. "List`1"), any TypeFlags
//   DRUNE_DELEGATE(ns, Name, Base)                          kind Delegate, sealed, not identity-equal, base
//                                                           type System.MulticastDelegate; Base is the C++
//                                                           base class
//
// Interfaces: classes with pure virtual members and a virtual destructor that do not derive from System::Object
// (the class implementing them does, once). Bases are the interfaces this one extends.
//
//   class IPet { DRUNE_INTERFACE("Quick", IPet); public: virtual ~IPet() = default; virtual void Pat() = 0; };
//   DRUNE_INTERFACE(ns, Name, BaseInterfaces...)
//
// Structs: plain value types (no System::Object base, no virtuals needed), copyable, with
// `bool operator==(const Name&) const` and `int32_t GetHashCode() const` that agree (use FloatEquals/FloatHash
// and HashCombine for float fields), and optionally `std::string ToString() const` (else the full type name).
// The macro leaves the access at `public:`, so aggregate initialisation still works:
//
//   struct Vector3 { DRUNE_STRUCT("HalvaneEngine", Vector3); float x, y, z; ... };
//
// Enums: at namespace scope after the enum, in the enum's own namespace (found by argument-dependent lookup);
// records the underlying type. Names for ToString come from Type::AddEnumValue.
//
//   namespace HalvaneEngine { enum class KeyCode : int32_t { ... }; DRUNE_ENUM("HalvaneEngine", KeyCode); }

#define DRUNE_DECLARE_CLASS_(kind, ns, nameString, Self, Base, flags, ...)                                   \
public:                                                                                                      \
  using DruneSelf = Self;                                                                                    \
  static const ::System::Type* StaticType() {                                                                \
    static const ::System::Type* const drune_type_ =                                                         \
        ::System::detail::DeclareClass<Self, Base __VA_OPT__(, ) __VA_ARGS__>(kind, ns, nameString, flags); \
    return drune_type_;                                                                                      \
  }                                                                                                          \
  const ::System::Type* GetType() const override { return StaticType(); }                                    \
                                                                                                             \
private:                                                                                                     \
  static_assert(true, "")

#define DRUNE_CLASS_EX(ns, nameString, Self, Base, flags, ...) \
  DRUNE_DECLARE_CLASS_(::System::TypeKind::Class, ns, nameString, Self, Base, flags __VA_OPT__(, ) __VA_ARGS__)
#define DRUNE_CLASS(ns, Name, Base, ...) \
  DRUNE_CLASS_EX(ns, #Name, Name, Base, ::System::TypeFlags::None __VA_OPT__(, ) __VA_ARGS__)
#define DRUNE_ABSTRACT_CLASS(ns, Name, Base, ...) \
  DRUNE_CLASS_EX(ns, #Name, Name, Base, ::System::TypeFlags::Abstract __VA_OPT__(, ) __VA_ARGS__)
#define DRUNE_DELEGATE(ns, Name, Base) \
  DRUNE_DECLARE_CLASS_(::System::TypeKind::Delegate, ns, #Name, Name, Base,                     \
                       ::System::TypeFlags::ValueEquality | ::System::TypeFlags::Sealed)

#define DRUNE_INTERFACE(ns, Name, ...)                                                                        \
public:                                                                                                       \
  using DruneSelf = Name;                                                                                     \
  using DruneInterfaceTag = Name;                                                                             \
  static const ::System::Type* StaticType() {                                                                 \
    static const ::System::Type* const drune_type_ =                                                          \
        ::System::detail::DeclareInterface<Name __VA_OPT__(, ) __VA_ARGS__>(ns, #Name);                       \
    return drune_type_;                                                                                       \
  }                                                                                                           \
                                                                                                              \
private:                                                                                                      \
  static_assert(true, "")

#define DRUNE_STRUCT(ns, Name)                                                                      \
public:                                                                                             \
  using DruneSelf = Name;                                                                           \
  using DruneStructTag = Name;                                                                      \
  static const ::System::Type* StaticType() {                                                       \
    static const ::System::Type* const drune_type_ = ::System::detail::DeclareStruct<Name>(ns, #Name); \
    return drune_type_;                                                                             \
  }                                                                                                 \
  static_assert(true, "")

// The definition that goes with DRUNE_STRUCT_DECLARE (platform/system/TypeFwd.h), in the struct's source file.
#define DRUNE_STRUCT_DEFINE(ns, Name)                                                                 \
  const ::System::Type* Name::StaticType() {                                                          \
    static const ::System::Type* const drune_type_ = ::System::detail::DeclareStruct<Name>(ns, #Name); \
    return drune_type_;                                                                               \
  }                                                                                                   \
  static_assert(true, "")

#define DRUNE_ENUM(ns, Name)                                                                       \
  inline const ::System::Type* DruneEnumType(Name*) {                                              \
    static const ::System::Type* const drune_type_ = ::System::detail::DeclareEnum<Name>(ns, #Name); \
    return drune_type_;                                                                            \
  }                                                                                                \
  static_assert(true, "")

// Box<T> completes what ValueOpsOf needs; it includes this header first, so either order of inclusion works.
#include "platform/system/Box.h"
