// ObjectArgument: an `object` argument read as the base-library root classes need it, struct copies included.
#pragma once

#include <optional>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "marshal/MarshalFwd.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"

namespace Quick::Baselib {

// The host value behind a script value, as the general conversion to the root type gives it, except that a
// struct copy held by an object of the root class reads as a boxed copy of its struct (the general conversion
// gives nothing for it). Converts through the shared binding runtime.
System::Any ObjectArgument(JSValue value);

// An `object[]` parameter whose elements read as ObjectArgument reads them: struct copies boxed, everything else
// as the general conversion of an array of the root type gives it. Tested as that array type; nil is none.
struct ObjectArguments {
  using DruneSelf = ObjectArguments;
  static const System::Type* StaticType() {
    static const System::Type* const type = System::Type::ArrayOf(System::TypeOf<System::Object>());
    return type;
  }
  std::optional<std::vector<System::Any>> values;
};

}  // namespace Quick::Baselib

namespace Quick {

template <>
struct Marshal<Baselib::ObjectArguments> {
  static Baselib::ObjectArguments FromJs(ScriptRuntime& rt, JSValue v);
};

}  // namespace Quick
