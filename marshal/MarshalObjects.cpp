// The object conversions' out-of-line parts: their errors and the byte-array read.
#include "marshal/MarshalObjects.h"

#include "host/util/Log.h"

namespace Quick {

namespace MarshalDetail {

void ThrowCannotStore() { throw System::InvalidCastException("Object cannot be stored in an array of this type."); }

// Also met when a number's type could fit but its value does not: storing the 32-bit integer 300
// into a uint8_t exceeds 255, so TryStoreNumber answers false and StoreNumber ends here.
void ThrowCannotWiden() {
  throw System::ArgumentException(
      "Cannot widen from source type to target type either because the source type is a not a primitive type or "
      "the conversion cannot be accomplished.");
}

void ThrowEngineFailure(JSContext* ctx) {
  JSValue error = QuickJs::JS_GetException(ctx);
  // Taken over before either throw, so the reference from JS_GetException is released during
  // unwinding, after JsException has been built from it.
  ScopedValue owned(ctx, error);
  if (error.IsNull() || error.IsUndefined()) throw System::OutOfMemoryException();
  throw JsException(ctx, error);
}

void GetFailedNamed(std::string_view shortName) {
  Log::Error("Get failed:", shortName);
  throw System::NotImplementedException();
}

void ThrowNoHostObject(JSContext* ctx, JSValue v, int32_t classId) {
  if (v.IsFunction(ctx)) throw System::InvalidCastException();
  HostObjectDetail::ThrowClassZeroPointer(classId);
}

// Unlike ReadMap, a primitive gives none instead of failing, and a function is read like any
// object. A null property keeps its key: {a: "x", b: null} gives two entries, b with none.
std::optional<std::map<std::string, std::optional<std::string>>> GetDictionary(ScriptRuntime& rt, JSValue value) {
  if (!value.IsObject()) return std::nullopt;
  std::map<std::string, std::optional<std::string>> map;
  ForEachProperty(rt.nativeContext(), value, [&rt, &map](std::string key, JSValue v) {
    map[std::move(key)] = rt.GetValue<std::optional<std::string>>(v);
  });
  return map;
}

}  // namespace MarshalDetail

// Does not mirror ToJs, which makes a string: a string is a primitive and fails here, so bytes
// come back only from an array.
std::vector<uint8_t> Marshal<std::vector<uint8_t>>::FromJs(ScriptRuntime& rt, JSValue v) {
  if (QuickJs::quick_is_nil(v)) return {};
  if (!v.IsObject()) MarshalDetail::GetFailed(System::TypeOf<std::vector<uint8_t>>());
  if (v.IsFunction(rt.nativeContext())) throw System::InvalidCastException();
  return rt.GetArray<uint8_t>(v);
}

}  // namespace Quick
