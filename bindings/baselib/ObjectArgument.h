// ObjectArgument: an `object` argument read as the base-library root classes need it, struct copies included.
#pragma once

#include "host/quickjs/JSValue.h"
#include "platform/system/Any.h"

namespace Quick::Baselib {

// The host value behind a script value, as the general conversion to the root type gives it, except that a
// struct copy held by an object of the root class reads as a boxed copy of its struct (the general conversion
// gives nothing for it). Converts through the shared binding runtime.
System::Any ObjectArgument(JSValue value);

}  // namespace Quick::Baselib
