// Forward declarations of the type system, for headers that only name its classes or declare a struct's type.
#pragma once

namespace System {

class Any;
class Object;
class Type;
template <class T>
class Ref;
// Defined in platform/system/Type.h, which a file that calls it includes.
template <class T>
const Type* TypeOf();

}  // namespace System

// DRUNE_STRUCT without its definition, for a header that must stay free of the type system: the struct's source
// file defines its descriptor with DRUNE_STRUCT_DEFINE (platform/system/Type.h). Same meaning as DRUNE_STRUCT.
#define DRUNE_STRUCT_DECLARE(Name)             \
public:                                        \
  using DruneSelf = Name;                      \
  using DruneStructTag = Name;                 \
  static const ::System::Type* StaticType();   \
  static_assert(true, "")
