// System::IntPtr: a pointer-sized integer handle that scripts may hold and hand back but never make.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace System {

// Declared by hand rather than with DRUNE_STRUCT: its kind is primitive, so no script value passes a parameter
// of this type (numbers pass only the numeric parameters), while a result still crosses as an object of the
// base object class holding the value.
struct IntPtr {
  using DruneSelf = IntPtr;
  using DruneStructTag = IntPtr;
  static const Type* StaticType() {
    static const Type* const type = [] {
      TypeDecl decl;
      decl.ns = "System";
      decl.name = "IntPtr";
      decl.kind = TypeKind::Primitive;
      decl.flags = TypeFlags::Sealed;
      decl.value = detail::ValueOpsOf<IntPtr>();
      return Type::Register(decl);
    }();
    return type;
  }

  int64_t value = 0;

  constexpr IntPtr() = default;
  constexpr explicit IntPtr(int64_t v) : value(v) {}
  static const IntPtr Zero;

  bool operator==(const IntPtr& o) const { return value == o.value; }
  int32_t GetHashCode() const { return IntegerHash(value); }
  // The decimal value.
  std::string ToString() const { return std::to_string(value); }
};

inline constexpr IntPtr IntPtr::Zero{};

}  // namespace System
