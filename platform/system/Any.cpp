// System::Any's object kinds: unboxing on the way in, boxing on the way out, text, equality and hashing.
#include "platform/system/Any.h"

#include <bit>
#include <cstring>

#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace System {

namespace {

using detail::Builtin;
using detail::BuiltinId;

// Moves values between a compact tagged form and boxed heap objects, and gives both the same type,
// text, equality and hash. InitObject picks a kind from the object's runtime type: primitives and
// enums are copied out of their box, while strings, structs and other objects stay on the heap in
// ref_.object. ToObject goes the other way. kind_ decides how the shared storage is read: an enum
// keeps its type in ref_ and its number in scalar_, whereas a struct keeps its box in ref_ and its
// type in scalar_.
const Type* PrimitiveType(AnyKind kind) {
  switch (kind) {
    case AnyKind::Bool: return Builtin(BuiltinId::Boolean);
    case AnyKind::SByte: return Builtin(BuiltinId::SByte);
    case AnyKind::Byte: return Builtin(BuiltinId::Byte);
    case AnyKind::Int16: return Builtin(BuiltinId::Int16);
    case AnyKind::UInt16: return Builtin(BuiltinId::UInt16);
    case AnyKind::Int32: return Builtin(BuiltinId::Int32);
    case AnyKind::UInt32: return Builtin(BuiltinId::UInt32);
    case AnyKind::Int64: return Builtin(BuiltinId::Int64);
    case AnyKind::UInt64: return Builtin(BuiltinId::UInt64);
    case AnyKind::Single: return Builtin(BuiltinId::Single);
    case AnyKind::Double: return Builtin(BuiltinId::Double);
    case AnyKind::Char: return Builtin(BuiltinId::Char);
    case AnyKind::String: return Builtin(BuiltinId::String);
    default: return nullptr;
  }
}

// Reads an enum's stored value of its underlying type, widened as the enum's own cast to int64 would.
int64_t ReadEnumValue(const Type* type, const void* data) {
  const Type* u = type->UnderlyingType();
  // Reading through the exact underlying type decides how the value widens: the byte 0xFF gives -1
  // for SByte but 255 for Byte.
  if (u == Builtin(BuiltinId::SByte)) { int8_t v; std::memcpy(&v, data, 1); return v; }
  if (u == Builtin(BuiltinId::Byte)) { uint8_t v; std::memcpy(&v, data, 1); return v; }
  if (u == Builtin(BuiltinId::Int16)) { int16_t v; std::memcpy(&v, data, 2); return v; }
  if (u == Builtin(BuiltinId::UInt16)) { uint16_t v; std::memcpy(&v, data, 2); return v; }
  if (u == Builtin(BuiltinId::Int32)) { int32_t v; std::memcpy(&v, data, 4); return v; }
  if (u == Builtin(BuiltinId::UInt32)) { uint32_t v; std::memcpy(&v, data, 4); return v; }
  if (u == Builtin(BuiltinId::Boolean) || u == Builtin(BuiltinId::Char)) {
    // Starts at zero because a one-byte Boolean fills just part of it.
    char16_t v = 0;
    std::memcpy(&v, data, type->Value()->size);
    return v;
  }
  // What remains is read as eight bytes; a UInt64 value above the int64 maximum keeps its bits and
  // appears negative.
  int64_t v;
  std::memcpy(&v, data, 8);
  return v;
}

// A live enum value rebuilt from its widened form, for the type's own value operations: the enum object is
// made first, then its bytes are set to the low-order bytes of the value (it is trivially copyable).
struct EnumStorage {
  alignas(8) unsigned char data[8];
  EnumStorage(const Type* type, int64_t value) {
    const ValueOps* ops = type->Value();
    ops->construct(data);
    unsigned char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    // The low-order bytes come first on a little-endian machine and last on a big-endian one,
    // where a two-byte enum starts at offset 8 - 2 = 6.
    const std::size_t offset = std::endian::native == std::endian::little ? 0 : sizeof bytes - ops->size;
    std::memcpy(data, bytes + offset, ops->size);
  }
};

}  // namespace

// ref_ holds a raw pointer, so the reference this value owns is counted by hand here; the other
// entry points take over the one released by detach.
Any::Any(std::string v) : Any() {
  ref_.object = new Box<std::string>(std::move(v));
  ref_.object->AddRef();
  kind_ = AnyKind::String;
}

// The number is stored as given, with no check that the enum names it or that it fits the
// underlying type. A null or non-enum type throws.
Any Any::Enum(const Type* type, int64_t value) {
  if (type == nullptr || !type->IsEnum()) {
    throw ArgumentException("Type provided must be an Enum.", "type");
  }
  Any a;
  a.Set(AnyKind::Enum).i = value;
  a.ref_.enumType = type;
  return a;
}

Any Any::FromBox(Ref<System::Object> box) {
  Any a;
  a.InitObject(std::move(box));
  return a;
}

// An empty handle gives a default value instead of this kind, so the methods that dereference
// ref_.object for script kinds need no null check.
Any Any::ScriptFunction(Ref<System::Object> handle) {
  Any a;
  if (handle) {
    a.ref_.object = handle.detach();
    a.kind_ = AnyKind::ScriptFunction;
  }
  return a;
}

Any Any::ScriptValue(Ref<System::Object> handle) {
  Any a;
  if (handle) {
    a.ref_.object = handle.detach();
    a.kind_ = AnyKind::ScriptValue;
  }
  return a;
}

// Meant for a value that holds nothing yet, as it overwrites ref_.object without releasing what
// was there. A null object leaves the value untouched.
void Any::InitObject(Ref<System::Object> object) {
  if (!object) {
    return;
  }
  const Type* type = object->GetType();
  // Strings are let in beside value types because they also travel in a box. Testing the type
  // first spares ordinary objects the dynamic_cast.
  if (type != nullptr && (type->IsValueType() || type->Kind() == TypeKind::String)) {
    if (const auto* box = dynamic_cast<const BoxBase*>(object.get())) {
      const void* data = box->ValuePtr();
      switch (type->Kind()) {
        case TypeKind::Primitive:
          if (type == Builtin(BuiltinId::Boolean)) {
            Set(AnyKind::Bool).b = *static_cast<const bool*>(data);
          } else if (type == Builtin(BuiltinId::Char)) {
            Set(AnyKind::Char).c = *static_cast<const char16_t*>(data);
          } else if (type == Builtin(BuiltinId::SByte)) {
            // The pointer cast does double duty: it reads the right number of bytes, and its C++
            // type tells SetInteger which integer is being stored.
            SetInteger(*static_cast<const int8_t*>(data));
          } else if (type == Builtin(BuiltinId::Byte)) {
            SetInteger(*static_cast<const uint8_t*>(data));
          } else if (type == Builtin(BuiltinId::Int16)) {
            SetInteger(*static_cast<const int16_t*>(data));
          } else if (type == Builtin(BuiltinId::UInt16)) {
            SetInteger(*static_cast<const uint16_t*>(data));
          } else if (type == Builtin(BuiltinId::Int32)) {
            SetInteger(*static_cast<const int32_t*>(data));
          } else if (type == Builtin(BuiltinId::UInt32)) {
            SetInteger(*static_cast<const uint32_t*>(data));
          } else if (type == Builtin(BuiltinId::Int64)) {
            SetInteger(*static_cast<const int64_t*>(data));
          } else if (type == Builtin(BuiltinId::UInt64)) {
            SetInteger(*static_cast<const uint64_t*>(data));
          } else if (type == Builtin(BuiltinId::Single)) {
            Set(AnyKind::Single).f = *static_cast<const float*>(data);
          } else if (type == Builtin(BuiltinId::Double)) {
            Set(AnyKind::Double).d = *static_cast<const double*>(data);
          } else {
            // Leaves just the inner switch, so a primitive with no kind of its own is kept whole
            // as an Object below.
            break;
          }
          return;
        case TypeKind::Enum:
          // The number is copied out, so the box is not kept; its reference goes when the
          // parameter does.
          Set(AnyKind::Enum).i = ReadEnumValue(type, data);
          ref_.enumType = type;
          return;
        case TypeKind::String:
          ref_.object = object.detach();
          kind_ = AnyKind::String;
          return;
        case TypeKind::Struct:
          // Equals and GetHashCode call a struct's value operations without a check, so a struct
          // lacking them must be stored as a plain Object.
          if (type->Value() == nullptr) {
            break;
          }
          ref_.object = object.detach();
          Set(AnyKind::Struct).type = type;
          return;
        default:
          break;
      }
    }
  }
  // Reached by reference objects and by boxes that no case above could unpack.
  ref_.object = object.detach();
  kind_ = AnyKind::Object;
}

// Both paths throw, so a caller such as AsString never goes on to read storage of the wrong kind.
// The null test comes first because a null value has no type name to print.
void Any::ThrowCast(const std::string& target) const {
  const Type* type = GetType();
  if (type == nullptr) {
    throw InvalidCastException("Unable to cast null to type '" + target + "'.");
  }
  throw InvalidCastException("Unable to cast object of type '" + type->FullName() + "' to type '" + target + "'.");
}

// Returns a reference into the box rather than a copy, so it is valid just as long as the box
// lives.
const std::string& Any::AsString() const {
  if (kind_ != AnyKind::String) {
    ThrowCast("System.String");
  }
  return static_cast<const Box<std::string>*>(ref_.object)->Value();
}

const void* Any::StructData() const noexcept {
  return kind_ == AnyKind::Struct ? static_cast<const BoxBase*>(ref_.object)->ValuePtr() : nullptr;
}

// Scalars get a new box on each call, so two calls give distinct objects with equal contents. The
// casts bring the widened storage back to the width named by the kind, so a Byte comes back as a
// Byte and not as a UInt64.
Ref<System::Object> Any::ToObject() const {
  switch (kind_) {
    case AnyKind::Null: return nullptr;
    case AnyKind::Bool: return MakeBox(scalar_.b);
    case AnyKind::SByte: return MakeBox(static_cast<int8_t>(scalar_.i));
    case AnyKind::Byte: return MakeBox(static_cast<uint8_t>(scalar_.u));
    case AnyKind::Int16: return MakeBox(static_cast<int16_t>(scalar_.i));
    case AnyKind::UInt16: return MakeBox(static_cast<uint16_t>(scalar_.u));
    case AnyKind::Int32: return MakeBox(static_cast<int32_t>(scalar_.i));
    case AnyKind::UInt32: return MakeBox(static_cast<uint32_t>(scalar_.u));
    case AnyKind::Int64: return MakeBox(scalar_.i);
    case AnyKind::UInt64: return MakeBox(scalar_.u);
    case AnyKind::Single: return MakeBox(scalar_.f);
    case AnyKind::Double: return MakeBox(scalar_.d);
    case AnyKind::Char: return MakeBox(scalar_.c);
    case AnyKind::Enum: {
      const ValueOps* ops = ref_.enumType->Value();
      // Without value operations the enum cannot be rebuilt, so its number is boxed as Int64 and
      // the enum type is lost.
      if (ops == nullptr) {
        return MakeBox(scalar_.i);
      }
      EnumStorage storage(ref_.enumType, scalar_.i);
      return ops->box(storage.data);
    }
    // Strings, structs, objects and script handles hand out the stored object itself, not a copy.
    default: return Ref<System::Object>(ref_.object);
  }
}

const Type* Any::GetType() const {
  switch (kind_) {
    case AnyKind::Null: return nullptr;
    case AnyKind::Enum: return ref_.enumType;
    case AnyKind::Struct: return scalar_.type;
    case AnyKind::Object:
    case AnyKind::ScriptFunction:
    case AnyKind::ScriptValue: return ref_.object->GetType();
    // Strings come through here too: their type follows from the kind, with no need to ask the
    // box.
    default: return PrimitiveType(kind_);
  }
}

// Null gives empty text rather than throwing. Signed kinds read scalar_.i and unsigned ones
// scalar_.u, so a large UInt64 does not print as negative.
std::string Any::ToString() const {
  switch (kind_) {
    case AnyKind::Null: return {};
    case AnyKind::Bool: return FormatBool(scalar_.b);
    case AnyKind::SByte:
    case AnyKind::Int16:
    case AnyKind::Int32:
    case AnyKind::Int64: return FormatInt64(scalar_.i);
    case AnyKind::Byte:
    case AnyKind::UInt16:
    case AnyKind::UInt32:
    case AnyKind::UInt64: return FormatUInt64(scalar_.u);
    case AnyKind::Single: return FormatSingle(scalar_.f);
    case AnyKind::Double: return FormatDouble(scalar_.d);
    case AnyKind::Char: return ToUtf8(scalar_.c);
    case AnyKind::String: return AsString();
    case AnyKind::Enum: return detail::EnumToString(ref_.enumType, scalar_.i);
    default: return ref_.object->ToString();
  }
}

bool Any::Equals(const Any& other) const {
  // Kinds must match before contents are compared, so an Int32 5 does not equal an Int64 5.
  if (kind_ != other.kind_) {
    return false;
  }
  switch (kind_) {
    case AnyKind::Null: return true;
    case AnyKind::Bool: return scalar_.b == other.scalar_.b;
    case AnyKind::Char: return scalar_.c == other.scalar_.c;
    case AnyKind::Single: return FloatEquals(scalar_.f, other.scalar_.f);
    case AnyKind::Double: return FloatEquals(scalar_.d, other.scalar_.d);
    case AnyKind::SByte:
    case AnyKind::Int16:
    case AnyKind::Int32:
    case AnyKind::Int64: return scalar_.i == other.scalar_.i;
    case AnyKind::Byte:
    case AnyKind::UInt16:
    case AnyKind::UInt32:
    case AnyKind::UInt64: return scalar_.u == other.scalar_.u;
    // The pointer test is a shortcut that skips the text comparison when both share a box.
    case AnyKind::String: return ref_.object == other.ref_.object || AsString() == other.AsString();
    case AnyKind::Enum: return ref_.enumType == other.ref_.enumType && scalar_.i == other.scalar_.i;
    case AnyKind::Struct:
      // The types are compared first because one type's equals operation is then run on both
      // sides' raw data.
      return scalar_.type == other.scalar_.type &&
             (ref_.object == other.ref_.object || scalar_.type->Value()->equals(StructData(), other.StructData()));
    default: return ref_.object == other.ref_.object || ref_.object->Equals(other.ref_.object);
  }
}

// Must stay in step with Equals: values that compare equal have to hash alike. The casts hash each
// small integer at its own width instead of as the 64-bit storage, and the kind itself is not
// mixed in, so different kinds may share a hash.
int32_t Any::GetHashCode() const {
  switch (kind_) {
    case AnyKind::Null: return 0;
    case AnyKind::Bool: return IntegerHash(scalar_.b);
    case AnyKind::Char: return IntegerHash(scalar_.c);
    case AnyKind::SByte: return IntegerHash(static_cast<int8_t>(scalar_.i));
    case AnyKind::Byte: return IntegerHash(static_cast<uint8_t>(scalar_.u));
    case AnyKind::Int16: return IntegerHash(static_cast<int16_t>(scalar_.i));
    case AnyKind::UInt16: return IntegerHash(static_cast<uint16_t>(scalar_.u));
    case AnyKind::Int32: return IntegerHash(static_cast<int32_t>(scalar_.i));
    case AnyKind::UInt32: return IntegerHash(static_cast<uint32_t>(scalar_.u));
    case AnyKind::Int64: return IntegerHash(scalar_.i);
    case AnyKind::UInt64: return IntegerHash(scalar_.u);
    case AnyKind::Single: return FloatHash(scalar_.f);
    case AnyKind::Double: return FloatHash(scalar_.d);
    case AnyKind::String: return StringHash(AsString());
    case AnyKind::Enum: {
      // As the boxed enum hashes: its underlying value's hash.
      const ValueOps* ops = ref_.enumType->Value();
      // Matches ToObject, which boxes such an enum as Int64.
      if (ops == nullptr) {
        return IntegerHash(scalar_.i);
      }
      EnumStorage storage(ref_.enumType, scalar_.i);
      return ops->hash(storage.data);
    }
    // Needs the value operations that InitObject checks for before it chooses the Struct kind.
    case AnyKind::Struct: return scalar_.type->Value()->hash(StructData());
    default: return ref_.object->GetHashCode();
  }
}

}  // namespace System
