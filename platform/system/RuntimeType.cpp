// Type objects: the per-descriptor cache, the properties read from descriptors and Type's static members.
#include "platform/system/RuntimeType.h"

#include <mutex>
#include <unordered_map>

#include "platform/system/AsciiText.h"

namespace System {

namespace {

// Wraps type descriptors in shared script-visible objects and answers reflection queries from
// them. RuntimeType::Of is the entry point: it makes the wrapper on first request and hands out
// that same object afterwards, so its map and mutex are process-wide state. Layout and
// serializability are not stored but decoded from the bits Attributes computes on every call.
// GUIDs and hash codes are likewise derived on demand, the former from the full name and so stable
// between runs. Queries that only make sense for generic parameters throw with the text below.
constexpr const char* kNotGenericParameter =
    "Method may only be called on a Type for which Type.IsGenericParameter is true.";

// Two FNV-1a passes with different seeds over the name: 16 stable bytes.
Guid NameGuid(std::string_view name) {
  Guid g;
  // The second seed is the first with its 32-bit halves swapped, so the two passes over one name
  // give different halves.
  uint64_t halves[2] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
  for (uint64_t& h : halves) {
    for (char c : name) {
      // The cast matters where char is signed: a byte of 0x80 or more would otherwise sign-extend
      // into the upper bits and change the result between platforms.
      h ^= static_cast<uint8_t>(c);
      h *= 0x100000001b3ULL;
    }
    // Multiplication carries only upward, so the high bits are folded back down once the name is
    // consumed.
    h ^= h >> 29;
  }
  // Shifting rather than copying memory fixes the byte order, low byte first, whatever the
  // machine's endianness.
  for (int i = 0; i < 8; ++i) {
    g.bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(halves[0] >> (8 * i));
    g.bytes[static_cast<std::size_t>(8 + i)] = static_cast<uint8_t>(halves[1] >> (8 * i));
  }
  // Version 5 style marks, so the text reads as a name-based identifier.
  g.bytes[7] = static_cast<uint8_t>((g.bytes[7] & 0x0f) | 0x50);
  // Byte 7 prints as the start of the third group, which thus begins with 5; this one starts the
  // fourth, which begins with 8, 9, a or b.
  g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3f) | 0x80);
  return g;
}

}  // namespace

int32_t Guid::GetHashCode() const {
  int32_t h = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Bytes are widened to unsigned before shifting, since a promoted int shifted by 24 could
    // reach the sign bit.
    h ^= static_cast<int32_t>(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                              static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return h;
}

std::string Guid::ToString() const {
  // The first three groups are little-endian integers, the last two bytes in order.
  static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text += '-';
    }
    // Bytes 00, 01, 02 up to 0f print as 03020100-0504-0706-0809-0a0b0c0d0e0f.
    uint8_t b = bytes[static_cast<std::size_t>(order[i])];
    text += kHexDigitsLower[b >> 4];
    text += kHexDigitsLower[b & 0xf];
  }
  return text;
}

int32_t RuntimeTypeHandle::GetHashCode() const {
  // Folds the upper half of the address into the lower. The hash follows the descriptor's address,
  // so it must not be persisted.
  uint64_t x = reinterpret_cast<uintptr_t>(type);
  return static_cast<int32_t>(static_cast<uint32_t>(x ^ (x >> 32)));
}

Ref<RuntimeType> RuntimeType::Of(const Type* type) {
  if (type == nullptr) {
    return nullptr;
  }
  // Never destroyed, as the types themselves; each object keeps one reference from here.
  static std::mutex* lock = new std::mutex;
  static auto* objects = new std::unordered_map<const Type*, Ref<RuntimeType>>();
  // Held across lookup and creation, so two threads asking for a new type cannot each make an
  // object.
  std::lock_guard guard(*lock);
  // Indexing inserts an empty reference for an unseen type; if construction throws, the slot stays
  // empty and the next call tries again.
  Ref<RuntimeType>& slot = (*objects)[type];
  if (!slot) {
    slot = Ref<RuntimeType>(new RuntimeType(type));
  }
  return slot;
}

Ref<Reflection::Binder> TypeObject::DefaultBinder() { return Reflection::DefaultBinder::Instance(); }

Ref<Object> TypeObject::Missing() { return Reflection::Missing::Value(); }

void TypeObject::GetTypeFromProgID() { throw NotImplementedException("Unmanaged activation is not supported"); }

void TypeObject::GetTypeFromCLSID() { throw NotImplementedException("Unmanaged activation removed"); }

TypeCode TypeObject::GetTypeCode(const Type* type) {
  using detail::Builtin;
  using detail::BuiltinId;
  if (type == nullptr) {
    return TypeCode::Empty;
  }
  // An enum without a known underlying type skips this and ends as Object, as does any type
  // outside the table.
  if (type->IsEnum() && type->UnderlyingType() != nullptr) {
    type = type->UnderlyingType();
  }
  static const std::pair<BuiltinId, TypeCode> codes[] = {
      {BuiltinId::Boolean, TypeCode::Boolean}, {BuiltinId::Char, TypeCode::Char},
      {BuiltinId::SByte, TypeCode::SByte},     {BuiltinId::Byte, TypeCode::Byte},
      {BuiltinId::Int16, TypeCode::Int16},     {BuiltinId::UInt16, TypeCode::UInt16},
      {BuiltinId::Int32, TypeCode::Int32},     {BuiltinId::UInt32, TypeCode::UInt32},
      {BuiltinId::Int64, TypeCode::Int64},     {BuiltinId::UInt64, TypeCode::UInt64},
      {BuiltinId::Single, TypeCode::Single},   {BuiltinId::Double, TypeCode::Double},
      {BuiltinId::String, TypeCode::String},
  };
  for (const auto& [id, code] : codes) {
    if (type == Builtin(id)) {
      return code;
    }
  }
  return TypeCode::Object;
}

RuntimeTypeHandle TypeObject::GetTypeHandle(const Any& o) {
  if (o.IsNull()) {
    throw ArgumentNullException("Value cannot be null.", "o");
  }
  return RuntimeTypeHandle{o.GetType()};
}

std::vector<const Type*> TypeObject::GetTypeArray(std::span<const Any> args) {
  std::vector<const Type*> types;
  types.reserve(args.size());
  for (const Any& a : args) {
    if (a.IsNull()) {
      throw ArgumentNullException();
    }
    types.push_back(a.GetType());
  }
  return types;
}

const Type* TypeObject::ReflectionOnlyGetType(const std::optional<std::string>& typeName, bool throwIfNotFound,
                                              bool ignoreCase) {
  if (!typeName) {
    throw ArgumentNullException("Value cannot be null.", "typeName");
  }
  std::string_view name = TrimAscii(*typeName, " \t");
  // Cuts at the first comma: "A.B , Drune" looks up "A.B".
  if (std::size_t comma = name.find(','); comma != std::string_view::npos) {
    name = TrimAscii(name.substr(0, comma), " \t");
  }
  const Type* found = Type::Find(name);
  // The exact match has priority; among names differing only in case, the first registered wins.
  if (found == nullptr && ignoreCase) {
    for (const Type* t : Type::Registered()) {
      if (AsciiEqualsIgnoreCase(t->FullName(), name)) {
        found = t;
        break;
      }
    }
  }
  if (found == nullptr && throwIfNotFound) {
    throw TypeLoadException("Could not load type '" + std::string(name) + "' from assembly '" +
                            Reflection::Assembly::Instance()->FullName() + "'.");
  }
  return found;
}

int32_t TypeObject::MetadataToken() const {
  // The TypeDef table; rows by registration order, which is stable within a run.
  std::vector<const Type*> all = Type::Registered();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == type_) {
      // Rows count from 1, so the third registered type gives 0x02000003, and row 0 is left for a
      // type that is not registered.
      return 0x02000000 | static_cast<int32_t>((i + 1) & 0xffffff);
    }
  }
  return 0x02000000;
}

Ref<Reflection::MethodBase> TypeObject::DeclaringMethod() const { throw InvalidOperationException(kNotGenericParameter); }

Ref<Runtime::InteropServices::StructLayoutAttribute> TypeObject::StructLayoutAttribute() const {
  using Runtime::InteropServices::LayoutKind;
  if (type_->IsInterface() || type_->IsArray()) {
    return nullptr;
  }
  LayoutKind kind = IsLayoutSequential() ? LayoutKind::Sequential : LayoutKind::Auto;
  // A new object per call, so callers should compare its Value and not its identity.
  return Ref<Runtime::InteropServices::StructLayoutAttribute>(new Runtime::InteropServices::StructLayoutAttribute(kind));
}

Guid TypeObject::GUID() const { return NameGuid(type_->FullName()); }

std::optional<std::string> TypeObject::Namespace() const {
  if (type_->Namespace().empty()) {
    return std::nullopt;
  }
  return type_->Namespace();
}

std::string TypeObject::AssemblyQualifiedName() const {
  return type_->FullName() + ", " + Reflection::Assembly::Instance()->FullName();
}

int32_t TypeObject::Attributes() const {
  namespace A = Reflection::TypeAttributes;
  // A sealed struct yields 0x1 | 0x100 | 0x8 | 0x100000 = 0x100109. Interfaces take their own
  // branch and never get the sealed, layout or BeforeFieldInit bits.
  int32_t attributes = A::Public;
  if (type_->IsInterface()) {
    attributes |= A::Interface | A::Abstract;
  } else {
    if (type_->IsAbstract()) attributes |= A::Abstract;
    if (type_->IsSealed()) attributes |= A::Sealed;
    if (type_->Kind() == TypeKind::Struct || type_->Kind() == TypeKind::Primitive) {
      attributes |= A::SequentialLayout;
    }
    if (type_->Kind() != TypeKind::Array) attributes |= A::BeforeFieldInit;
  }
  if (type_->Kind() == TypeKind::Primitive || type_->Kind() == TypeKind::String || type_->IsEnum() ||
      type_->IsArray() || type_->IsDelegate()) {
    attributes |= A::Serializable;
  }
  return attributes;
}

bool TypeObject::IsSerializable() const { return (Attributes() & Reflection::TypeAttributes::Serializable) != 0; }

Reflection::GenericParameterAttributes TypeObject::GenericParameterAttributes() const {
  throw InvalidOperationException(kNotGenericParameter);
}

int32_t TypeObject::GenericParameterPosition() const { throw InvalidOperationException(kNotGenericParameter); }

}  // namespace System
