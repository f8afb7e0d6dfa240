// System::Object's identity defaults.
#include "platform/system/Object.h"

#include "platform/system/Type.h"

namespace System {

Object::~Object() = default;

const Type* Object::StaticType() noexcept { return detail::Builtin(detail::BuiltinId::Object); }

const Type* Object::GetType() const { return StaticType(); }

bool Object::Equals(const Object* other) const { return other == this; }

int32_t Object::GetHashCode() const {
  // Heap addresses share their low bits; mix so hash tables keyed by identity spread well.
  uint64_t x = reinterpret_cast<uintptr_t>(this);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<int32_t>(static_cast<uint32_t>(x));
}

std::string Object::ToString() const { return GetType()->FullName(); }

}  // namespace System
