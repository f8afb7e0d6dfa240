// Host types as objects: System.Type (TypeObject) and its one concrete class RuntimeType, one object per Type
// descriptor, with the identity, name, flag and static members of the base library's Type.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/ReflectionMemberInfo.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/TypeMembers.h"

namespace System {

DRUNE_EXCEPTION_MSG(TypeLoadException, SystemException, "Failure has occurred while loading a type.");

enum class TypeCode : int32_t {
  Empty = 0,
  Object = 1,
  DBNull = 2,
  Boolean = 3,
  Char = 4,
  SByte = 5,
  Byte = 6,
  Int16 = 7,
  UInt16 = 8,
  Int32 = 9,
  UInt32 = 10,
  Int64 = 11,
  UInt64 = 12,
  Single = 13,
  Double = 14,
  Decimal = 15,
  DateTime = 16,
  String = 18,
};
DRUNE_ENUM("System", TypeCode);

// A 128-bit identifier; a type's is derived from its full name, so it is the same in every run.
struct Guid {
  DRUNE_STRUCT("System", Guid);
  std::array<uint8_t, 16> bytes{};
  bool operator==(const Guid& o) const { return bytes == o.bytes; }
  int32_t GetHashCode() const;
  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", the base library's layout of the bytes.
  std::string ToString() const;
};

// The handle of a host type: what TypeHandle gives and GetTypeFromHandle takes back.
struct RuntimeTypeHandle {
  DRUNE_STRUCT("System", RuntimeTypeHandle);
  const Type* type = nullptr;
  bool operator==(const RuntimeTypeHandle& o) const { return type == o.type; }
  int32_t GetHashCode() const;
};

namespace Reflection {

// TypeAttributes bits the host types use.
namespace TypeAttributes {
inline constexpr int32_t Public = 0x1;
inline constexpr int32_t SequentialLayout = 0x8;
inline constexpr int32_t LayoutMask = 0x18;
inline constexpr int32_t Interface = 0x20;
inline constexpr int32_t Abstract = 0x80;
inline constexpr int32_t Sealed = 0x100;
inline constexpr int32_t Serializable = 0x2000;
inline constexpr int32_t BeforeFieldInit = 0x100000;
}  // namespace TypeAttributes

enum class GenericParameterAttributes : int32_t {
  None = 0,
  Covariant = 1,
  Contravariant = 2,
  VarianceMask = 3,
  ReferenceTypeConstraint = 4,
  NotNullableValueTypeConstraint = 8,
  DefaultConstructorConstraint = 16,
  SpecialConstraintMask = 28,
};
DRUNE_ENUM("System.Reflection", GenericParameterAttributes);

}  // namespace Reflection

namespace Runtime::InteropServices {

enum class LayoutKind : int32_t { Sequential = 0, Explicit = 2, Auto = 3 };
DRUNE_ENUM("System.Runtime.InteropServices", LayoutKind);

class StructLayoutAttribute final : public Object {
  DRUNE_CLASS("System.Runtime.InteropServices", StructLayoutAttribute, Object);

public:
  explicit StructLayoutAttribute(LayoutKind kind) : _kind(kind) {}
  LayoutKind Value() const { return _kind; }

private:
  LayoutKind _kind;
};

}  // namespace Runtime::InteropServices

// The base library's System.Type: a host type seen as a member description. Every property reads the Type
// descriptor; the host has no nested or generic types, so those tests answer false.
class TypeObject : public Reflection::MemberInfo {
  DRUNE_CLASS_EX("System", "Type", TypeObject, Reflection::MemberInfo, TypeFlags::Abstract);

public:
  // The descriptor this object stands for (never null).
  const Type* type() const noexcept { return type_; }

  // ---- Static members.
  static Ref<Reflection::Binder> DefaultBinder();
  static Ref<Object> Missing();
  static char16_t Delimiter() { return u'.'; }
  static std::vector<const Type*> EmptyTypes() { return {}; }
  // Unmanaged activation: NotImplementedException whatever the arguments.
  [[noreturn]] static void GetTypeFromProgID();
  [[noreturn]] static void GetTypeFromCLSID();
  // Empty for null; an enum answers for its underlying type.
  static TypeCode GetTypeCode(const Type* type);
  // ArgumentNullException for null.
  static RuntimeTypeHandle GetTypeHandle(const Any& o);
  // The type of each element; ArgumentNullException for a null element.
  static std::vector<const Type*> GetTypeArray(std::span<const Any> args);
  // A registered type by full name (an assembly part after a comma is ignored); ignoreCase compares ASCII
  // letters without case. Null when none, or TypeLoadException when throwIfNotFound.
  static const Type* ReflectionOnlyGetType(const std::optional<std::string>& typeName, bool throwIfNotFound,
                                           bool ignoreCase);
  // Null for the empty handle.
  static const Type* GetTypeFromHandle(const RuntimeTypeHandle& handle) { return handle.type; }

  // ---- MemberInfo.
  Reflection::MemberTypes MemberType() const override { return Reflection::MemberTypes::TypeInfo; }
  std::string Name() const override { return type_->Name(); }
  const Type* DeclaringType() const override { return nullptr; }
  const Type* ReflectedType() const override { return nullptr; }
  int32_t MetadataToken() const override;

  // ---- Properties, in the order the class defines them.
  // Not a generic parameter: InvalidOperationException.
  Ref<Reflection::MethodBase> DeclaringMethod() const;
  Ref<Runtime::InteropServices::StructLayoutAttribute> StructLayoutAttribute() const;
  Guid GUID() const;
  Ref<Reflection::Assembly> Assembly() const { return Reflection::Assembly::Instance(); }
  RuntimeTypeHandle TypeHandle() const { return RuntimeTypeHandle{type_}; }
  std::string FullName() const { return type_->FullName(); }
  // Null for a type without a namespace.
  std::optional<std::string> Namespace() const;
  std::string AssemblyQualifiedName() const;
  const Type* BaseType() const { return type_->BaseType(); }
  Ref<Reflection::ConstructorInfo> TypeInitializer() const { return nullptr; }
  bool IsNested() const { return false; }
  int32_t Attributes() const;
  // Not a generic parameter: InvalidOperationException.
  Reflection::GenericParameterAttributes GenericParameterAttributes() const;
  int32_t GenericParameterPosition() const;
  bool IsVisible() const { return true; }
  bool IsNotPublic() const { return false; }
  bool IsPublic() const { return true; }
  bool IsNestedPublic() const { return false; }
  bool IsNestedPrivate() const { return false; }
  bool IsNestedFamily() const { return false; }
  bool IsNestedAssembly() const { return false; }
  bool IsNestedFamANDAssem() const { return false; }
  bool IsNestedFamORAssem() const { return false; }
  bool IsAutoLayout() const { return (Attributes() & Reflection::TypeAttributes::LayoutMask) == 0; }
  bool IsLayoutSequential() const {
    return (Attributes() & Reflection::TypeAttributes::LayoutMask) == Reflection::TypeAttributes::SequentialLayout;
  }
  bool IsExplicitLayout() const { return (Attributes() & Reflection::TypeAttributes::LayoutMask) == 0x10; }
  // As the base library counts: neither an interface nor a value type (arrays, strings and delegates are classes).
  bool IsClass() const { return !type_->IsInterface() && !type_->IsValueType(); }
  bool IsInterface() const { return type_->IsInterface(); }
  bool IsValueType() const { return type_->IsValueType(); }
  bool IsAbstract() const { return type_->IsAbstract(); }
  bool IsSealed() const { return type_->IsSealed(); }
  bool IsEnum() const { return type_->IsEnum(); }
  bool IsSpecialName() const { return false; }
  bool IsImport() const { return false; }
  bool IsSerializable() const;
  bool IsAnsiClass() const { return true; }
  bool IsUnicodeClass() const { return false; }
  bool IsAutoClass() const { return false; }
  bool IsArray() const { return type_->IsArray(); }
  bool IsGenericType() const { return false; }
  bool IsGenericTypeDefinition() const { return false; }
  bool IsConstructedGenericType() const { return false; }
  bool IsGenericParameter() const { return false; }
  bool ContainsGenericParameters() const { return false; }
  bool IsByRef() const { return Reflection::IsByRefType(type_); }
  bool IsPointer() const { return Reflection::IsPointerType(type_); }
  bool IsPrimitive() const { return type_->IsPrimitive(); }
  bool IsCOMObject() const { return false; }
  bool HasElementType() const { return type_->ElementType() != nullptr; }
  bool IsContextful() const { return false; }
  bool IsMarshalByRef() const { return false; }
  std::vector<const Type*> GenericTypeArguments() const { return {}; }
  bool IsSecurityCritical() const { return true; }
  bool IsSecuritySafeCritical() const { return false; }
  bool IsSecurityTransparent() const { return false; }
  const Type* UnderlyingSystemType() const { return type_; }

  // The full name, as the base library prints a type.
  std::string ToString() const override { return type_->FullName(); }
  // Identity: one object per type.

protected:
  explicit TypeObject(const Type* type) : type_(type) {}

  const Type* type_;
};

// The concrete class of every type object. Type descriptors are immortal plain records; scripts and reflection
// see a type through this object, one per descriptor for the whole process, so that identity of type objects
// agrees with identity of types.
class RuntimeType final : public TypeObject {
  DRUNE_CLASS("System", RuntimeType, TypeObject);

public:
  // The one object of a type (null for none). Thread-safe.
  static Ref<RuntimeType> Of(const Type* type);

private:
  explicit RuntimeType(const Type* type) : TypeObject(type) {}
};

}  // namespace System
