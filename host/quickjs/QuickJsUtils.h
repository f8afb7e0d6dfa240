// The type classes of all marshalling: which host types cross as references, which as struct copies.
#pragma once

#include "platform/system/Type.h"

namespace Quick {

class QuickJsUtils {
public:
  QuickJsUtils() = delete;

  // A reference type that is not an interface: classes, the string type, arrays, delegates.
  static bool IsClass(const System::Type* type) {
    switch (type->Kind()) {
      case System::TypeKind::Class:
      case System::TypeKind::String:
      case System::TypeKind::Array:
      case System::TypeKind::Delegate: return true;
      default: return false;
    }
  }
  static bool IsInterface(const System::Type* type) { return type->Kind() == System::TypeKind::Interface; }
  // A value type that is neither primitive nor enumeration.
  static bool IsStruct(const System::Type* type) { return type->Kind() == System::TypeKind::Struct; }
};

}  // namespace Quick
