// CModel: the record base that sets its properties by name through its type's member table.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"
#include "resources/IModel.h"
#include "resources/Model.h"

namespace CModelDetail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
concept MapLike = requires {
  typename T::key_type;
  typename T::mapped_type;
};

// Whether System::TypeOf<T>() compiles (it rejects unknown types with a static_assert, not by substitution).
template <class T>
constexpr bool HostTypeKnown() {
  if constexpr (System::detail::BuiltinIdOf<T>() != System::detail::BuiltinId::Count) {
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    return System::detail::HasEnumDeclaration<T>;
  } else if constexpr (System::detail::DeclaresOwnType<T>) {
    return true;
  } else if constexpr (IsVector<T>::value) {
    return HostTypeKnown<typename T::value_type>();
  } else {
    return false;
  }
}
template <class T>
concept HasHostType = HostTypeKnown<T>();

// The base library's name of a property type, for the conversion error.
template <class T>
std::string TypeName() {
  if constexpr (IsVector<T>::value) {
    return "System.Collections.Generic.List`1[" + TypeName<typename T::value_type>() + "]";
  } else if constexpr (MapLike<T>) {
    return "System.Collections.Generic.Dictionary`2[" + TypeName<typename T::key_type>() + "," +
           TypeName<typename T::mapped_type>() + "]";
  } else if constexpr (System::IsRef<T>) {
    return System::TypeOf<typename T::element_type>()->FullName();
  } else if constexpr (std::is_same_v<T, System::Any>) {
    return "System.Object";
  } else if constexpr (HasHostType<T>) {
    return System::TypeOf<T>()->FullName();
  } else {
    return typeid(T).name();
  }
}

template <class T>
const System::Type* HostTypeOrNull() {
  if constexpr (System::IsRef<T>) {
    return System::TypeOf<typename T::element_type>();
  } else if constexpr (HasHostType<T>) {
    return System::TypeOf<T>();
  } else {
    return nullptr;
  }
}

// Whether every value of an integer kind fits the integer type To (the base library's widening).
template <class To>
bool IntegerKindWidensTo(System::AnyKind kind) {
  using System::AnyKind;
  auto fits = [](int64_t min, uint64_t max) {
    return min >= static_cast<int64_t>(std::numeric_limits<To>::min()) &&
           max <= static_cast<uint64_t>(std::numeric_limits<To>::max());
  };
  switch (kind) {
    case AnyKind::SByte: return std::is_signed_v<To> && fits(INT8_MIN, INT8_MAX);
    case AnyKind::Byte: return fits(0, UINT8_MAX);
    case AnyKind::Int16: return std::is_signed_v<To> && fits(INT16_MIN, INT16_MAX);
    case AnyKind::UInt16: return fits(0, UINT16_MAX);
    case AnyKind::Char: return !std::is_same_v<To, int16_t> && fits(0, UINT16_MAX);
    case AnyKind::Int32: return std::is_signed_v<To> && fits(INT32_MIN, INT32_MAX);
    case AnyKind::UInt32: return fits(0, UINT32_MAX);
    case AnyKind::Int64: return std::is_signed_v<To> && fits(INT64_MIN, INT64_MAX);
    case AnyKind::UInt64: return fits(0, UINT64_MAX);
    default: return false;
  }
}

inline int64_t SignedValue(const System::Any& v) {
  using System::AnyKind;
  switch (v.Kind()) {
    case AnyKind::SByte: return v.As<int8_t>();
    case AnyKind::Byte: return v.As<uint8_t>();
    case AnyKind::Int16: return v.As<int16_t>();
    case AnyKind::UInt16: return v.As<uint16_t>();
    case AnyKind::Char: return v.As<char16_t>();
    case AnyKind::Int32: return v.As<int32_t>();
    case AnyKind::UInt32: return v.As<uint32_t>();
    case AnyKind::Int64: return v.As<int64_t>();
    case AnyKind::UInt64: return static_cast<int64_t>(v.As<uint64_t>());
    default: return 0;
  }
}

inline bool IsIntegerKind(System::AnyKind kind) {
  using System::AnyKind;
  return kind == AnyKind::SByte || kind == AnyKind::Byte || kind == AnyKind::Int16 || kind == AnyKind::UInt16 ||
         kind == AnyKind::Char || kind == AnyKind::Int32 || kind == AnyKind::UInt32 || kind == AnyKind::Int64 ||
         kind == AnyKind::UInt64;
}

[[noreturn]] void ThrowConversion(const System::Any& value, const std::string& target);

// A value for a property of type T as reflection would store it: the exact type, a widening number conversion,
// an integer of the enum's underlying width for an enum, none for a nullable type; nothing converts from text.
template <class T>
T ConvertForProperty(const System::Any& value) {
  using System::AnyKind;
  if constexpr (std::is_same_v<T, System::Any>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (value.Kind() == AnyKind::Null || value.Kind() == AnyKind::String) {
      return value.As<std::optional<std::string>>();
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.Kind() == AnyKind::String) {
      return value.AsString();
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value.Kind() == AnyKind::Bool) {
      return value.As<bool>();
    }
  } else if constexpr (std::is_same_v<T, char16_t>) {
    if (value.Kind() == AnyKind::Char) {
      return value.As<char16_t>();
    }
  } else if constexpr (System::detail::HostInteger<T>) {
    if (IntegerKindWidensTo<T>(value.Kind())) {
      if (value.Kind() == AnyKind::UInt64) {
        return static_cast<T>(value.As<uint64_t>());
      }
      return static_cast<T>(SignedValue(value));
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (value.Kind() == AnyKind::Single) {
      return static_cast<T>(value.As<float>());
    }
    if (value.Kind() == AnyKind::Double && std::is_same_v<T, double>) {
      return static_cast<T>(value.As<double>());
    }
    if (IsIntegerKind(value.Kind())) {
      return value.Kind() == AnyKind::UInt64 ? static_cast<T>(value.As<uint64_t>())
                                             : static_cast<T>(SignedValue(value));
    }
  } else if constexpr (std::is_enum_v<T>) {
    if (value.template Is<T>()) {
      return value.template As<T>();
    }
    if (IntegerKindWidensTo<std::underlying_type_t<T>>(value.Kind())) {
      return static_cast<T>(SignedValue(value));
    }
  } else if constexpr (System::IsRef<T>) {
    if (value.Kind() == AnyKind::Null || value.template Is<T>()) {
      return value.template As<T>();
    }
  } else if constexpr (System::detail::DeclaredStruct<T>) {
    if (value.template Is<T>()) {
      return value.template As<T>();
    }
  } else if constexpr (std::is_default_constructible_v<T>) {
    // Collections have no host object form yet: they take only none, which empties them.
    if (value.Kind() == AnyKind::Null) {
      return T{};
    }
  }
  ThrowConversion(value, TypeName<T>());
}

}  // namespace CModelDetail

class CModel : public Framework::engine::model::Model, public IModel {
  DRUNE_ABSTRACT_CLASS("", CModel, Framework::engine::model::Model, IModel);

public:
  // Sets the public instance property named `key` (exactly) of the runtime type, found in the member tables
  // of that type and its bases; an unknown key is ignored. A value the property cannot take is logged as
  // "CModel(<type>) SetValueForKey(<key> = <value>) got exception: <error>" and the property keeps its value.
  // The object must be owned by a Ref (the table loader makes its records with MakeRef), since the property
  // setters receive it as a host value.
  void SetValueForKey(const std::string& key, const System::Any& value) override;

  // The member-table entry of an instance property backed by a data member, for a record type to declare its
  // properties with (Type::AddMember). The setter converts as reflection does (ConvertForProperty).
  template <class Record, class Value>
  static System::MemberEntry Property(std::string name, Value Record::*field) {
    System::MemberEntry entry;
    entry.name = std::move(name);
    entry.kind = System::MemberKind::Property;
    entry.resultType = CModelDetail::HostTypeOrNull<Value>();
    if constexpr (std::is_constructible_v<System::Any, const Value&>) {
      entry.get = [field](const System::Any& self) { return System::Any(Self<Record>(self).*field); };
    }
    entry.set = [field](const System::Any& self, const System::Any& value) {
      Self<Record>(self).*field = CModelDetail::ConvertForProperty<Value>(value);
    };
    return entry;
  }

  // Adds the entries to the type's member table unless an entry of that name is there already, so that
  // repeated declarations (or the binding kit's own) never duplicate a property.
  static void DeclareProperties(const System::Type* type, std::vector<System::MemberEntry> properties);

protected:
  CModel() = default;

private:
  template <class Record>
  static Record& Self(const System::Any& self) {
    auto* record = dynamic_cast<Record*>(self.ObjectPtr());
    if (record == nullptr) {
      throw System::ArgumentException("Object does not match target type.");
    }
    return *record;
  }
};
