// Member lookup and reflective invocation over the member tables the bindings fill, the derived types
// (pointer, by-reference, arrays of any rank), enumeration helpers and the relation tests of System.Type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/IFormatProvider.h"
#include "platform/system/Object.h"
#include "platform/system/ReflectionMemberInfo.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace System {

DRUNE_EXCEPTION_MSG(MemberAccessException, SystemException, "Cannot access member.");
DRUNE_EXCEPTION_MSG(MissingMemberException, MemberAccessException, "Attempted to access a missing member.");
DRUNE_EXCEPTION_MSG(MissingMethodException, MissingMemberException, "Attempted to access a missing method.");
DRUNE_EXCEPTION_MSG(MissingFieldException, MissingMemberException, "Attempted to access a non-existing field.");
DRUNE_EXCEPTION_MSG(FieldAccessException, MemberAccessException, "Attempted an invalid access to a field.");

namespace Globalization {

// A culture as reflection parameters take it. The host has only the invariant culture and hands out no culture
// object, so scripts pass null.
class CultureInfo final : public Object, public IFormatProvider {
  DRUNE_CLASS("System.Globalization", CultureInfo, Object, IFormatProvider);
};

}  // namespace Globalization

namespace Reflection {

DRUNE_EXCEPTION_MSG(AmbiguousMatchException, SystemException, "Ambiguous match found.");

enum class BindingFlags : int32_t {
  Default = 0,
  IgnoreCase = 1,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  FlattenHierarchy = 64,
  InvokeMethod = 256,
  CreateInstance = 512,
  GetField = 1024,
  SetField = 2048,
  GetProperty = 4096,
  SetProperty = 8192,
  PutDispProperty = 16384,
  PutRefDispProperty = 32768,
  ExactBinding = 65536,
  SuppressChangeType = 131072,
  OptionalParamBinding = 262144,
  IgnoreReturn = 16777216,
};
DRUNE_ENUM("System.Reflection", BindingFlags);

enum class CallingConventions : int32_t { Standard = 1, VarArgs = 2, Any = 3, HasThis = 32, ExplicitThis = 64 };
DRUNE_ENUM("System.Reflection", CallingConventions);

// The by-reference markers of parameters; host members have none.
struct ParameterModifier {
  DRUNE_STRUCT("System.Reflection", ParameterModifier);
  int32_t count = 0;
  bool operator==(const ParameterModifier&) const = default;
  int32_t GetHashCode() const { return count; }
};

// What the flag-less lookups take.
inline constexpr int32_t DefaultLookup = 16 | 4 | 8;  // Public | Instance | Static

using Members = std::vector<Ref<MemberInfo>>;
using Types = std::vector<const Type*>;

// ---- Derived types: one per element (and rank), made on first request.
const Type* MakePointerType(const Type* type);
const Type* MakeByRefType(const Type* type);
// Rank 1 gives the multi-dimensional form "T[*]", not T[]; IndexOutOfRangeException below 1, TypeLoadException
// above 32.
const Type* MakeArrayType(const Type* type, int32_t rank);
bool IsPointerType(const Type* type);
bool IsByRefType(const Type* type);
// ArgumentException for a type that is no array.
int32_t GetArrayRank(const Type* type);
const Type* GetElementType(const Type* type);

// ---- Lookups. Only members the bindings expose exist, all public: a lookup without Public finds nothing.
Members GetConstructors(const Type* type, int32_t flags);
Ref<MemberInfo> GetConstructor(const Type* type, int32_t flags, std::span<const Type* const> types);
Members GetMethods(const Type* type, int32_t flags);
Ref<MemberInfo> GetField(const Type* type, std::string_view name, int32_t flags);
Members GetFields(const Type* type, int32_t flags);
Ref<MemberInfo> GetEvent(const Type* type, std::string_view name, int32_t flags);
Members GetEvents(const Type* type, int32_t flags);
// returnType and types narrow the match when given; AmbiguousMatchException when several remain.
Ref<MemberInfo> GetProperty(const Type* type, std::string_view name, int32_t flags, const Type* returnType,
                            const std::optional<std::vector<const Type*>>& types);
Members GetProperties(const Type* type, int32_t flags);
Members GetMember(const Type* type, std::string_view name, int32_t memberTypes, int32_t flags);
Members GetMembers(const Type* type, int32_t flags);
// By simple or full name; AmbiguousMatchException when two interfaces share the name.
const Type* GetInterface(const Type* type, std::string_view name, bool ignoreCase);

// ---- Reflective invocation with the default binder: argument count, exact types, then widening.
Any InvokeMember(const Type* type, std::string_view name, int32_t flags, const Any& target, std::span<const Any> args,
                 std::span<const std::string> namedParameters);

// ---- Enumerations: ArgumentException for a type that is no enumeration.
std::vector<std::string> GetEnumNames(const Type* type);
std::vector<int64_t> GetEnumValues(const Type* type);
const Type* GetEnumUnderlyingType(const Type* type);
bool IsEnumDefined(const Type* type, const Any& value);
std::optional<std::string> GetEnumName(const Type* type, const Any& value);

}  // namespace Reflection
}  // namespace System
