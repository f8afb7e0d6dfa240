// The host's handle on a script array, read element by element as host values.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"

namespace Quick {

// Any array-like value works: its "length" and numbered properties are read as they are.
template <class T>
class JsArray : public JsBase {
  DRUNE_CLASS_EX("Quick", "JsArray`1", JsArray, JsBase, ::System::TypeFlags::None);

public:
  JsArray(JSContext* ctx, JSValue value) : JsBase(ctx, value) {}

  // "length" as the engine's 32-bit integer, its bits taken as unsigned.
  uint32_t Length() {
    if (!LiveRuntime("JsArray.Length")) return 0;
    ScopedValue v(ctx(), QuickJs::JS_GetPropertyStr(ctx(), value(), "length"));
    return static_cast<uint32_t>(QuickJs::quick_to_int32(ctx(), v.get()));
  }

  T Get(int32_t index) {
    ScriptRuntime* rt = LiveRuntime("JsArray.Get");
    if (!rt) return T{};
    ScopedValue v(ctx(), QuickJs::JS_GetPropertyUint32(ctx(), value(), static_cast<uint32_t>(index)));
    return rt->template GetValue<T>(v.get());
  }

  // A length above the largest signed 32-bit integer (a negative "length"), or above the host's limit
  // (ScriptRuntime::MaxArrayLength), raises ArgumentOutOfRangeException.
  std::vector<T> ToList() {
    uint32_t n = Length();
    if (n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
      throw System::ArgumentOutOfRangeException("Non-negative number required.", "capacity");
    }
    ScriptRuntime::CheckArrayLength(n);
    std::vector<T> list;
    list.reserve(n);
    for (uint32_t i = 0; i < n; ++i) list.push_back(Get(static_cast<int32_t>(i)));
    return list;
  }
};

}  // namespace Quick
