// Declares the host type of an enumeration nested in a UI class ("Image+Type", as nested types are named).
#pragma once

#include "platform/system/Type.h"

#define DRUNE_NESTED_ENUM(ns, Outer, Name)                                                              \
  inline const ::System::Type* DruneEnumType(Outer::Name*) {                                            \
    static const ::System::Type* const drune_type_ =                                                    \
        ::System::detail::DeclareEnum<Outer::Name>(ns, #Outer "+" #Name);                               \
    return drune_type_;                                                                                 \
  }                                                                                                     \
  static_assert(true, "")
