// Conversions between host and script values for primitives, text, script values, handles and Any; the object
// marshalling (marshal/MarshalObjects.h, included at the end) adds host objects, structs and collections through
// the same Marshal<T> seam.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "marshal/MarshalFwd.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/ObjectMarshal.h"
#include "marshal/ObjectTranslator.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class JsFunction;
class JsObject;

namespace MarshalDetail {

// A primitive script value for a type without a converter: the line "Get failed:" with the type's short name,
// then NotImplementedException.
[[noreturn]] inline void GetFailed(const System::Type* type) { ObjectTranslator::GetFailed(type); }

// The host value behind a script object must be exactly T (a value type): none is a null reference.
template <class T>
T Unbox(const System::Any& value) {
  if (value.IsNull()) throw System::NullReferenceException();
  return value.As<T>();
}

// The shared reading order: nil gives the default; a primitive goes to the runtime's translator; a function is
// never a plain value; an object gives the host value behind it.
template <class T>
T ReadValue(ScriptRuntime& rt, JSValue v) {
  if (QuickJs::quick_is_nil(v)) return T{};
  if (!v.IsObject()) return rt.translator().Get<T>(rt.nativeContext(), v);
  if (v.IsFunction(rt.nativeContext())) throw System::InvalidCastException();
  return Unbox<T>(rt.GetObjectValue(System::TypeOf<T>(), v));
}

// A host value that has no script number form (8, 16 and unsigned integers, pointer-sized ones) crosses as an
// object of the base object class, found in the object cache by its value before it is boxed.
template <class T>
JSValue BoxedToJs(ScriptRuntime& rt, const T& v) {
  return ObjectMarshal::NewValue(rt, v);
}

}  // namespace MarshalDetail

template <>
struct Marshal<bool> {
  static bool FromJs(ScriptRuntime& rt, JSValue v) {
    // A value of the kind asked for is read in place: what the translator would answer, without the trip there.
    if (v.tag == static_cast<int32_t>(JSTag::Bool)) [[likely]]
      return v.int32() != 0;
    return MarshalDetail::ReadValue<bool>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime&, bool v) { return v ? JSValue::True : JSValue::False; }
};

template <>
struct Marshal<int32_t> {
  static int32_t FromJs(ScriptRuntime& rt, JSValue v) {
    if (v.tag == static_cast<int32_t>(JSTag::Int)) [[likely]]
      return v.int32();
    return MarshalDetail::ReadValue<int32_t>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime&, int32_t v) { return JSValue::JS_MKVAL(JSTag::Int, v); }
};

template <>
struct Marshal<uint32_t> {
  static uint32_t FromJs(ScriptRuntime& rt, JSValue v) {
    return MarshalDetail::ReadValue<uint32_t>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime& rt, uint32_t v) { return MarshalDetail::BoxedToJs(rt, v); }
};

template <>
struct Marshal<int64_t> {
  static int64_t FromJs(ScriptRuntime& rt, JSValue v) {
    return MarshalDetail::ReadValue<int64_t>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime&, int64_t v) { return QuickJs::JS_NewInt64(nullptr, v); }
};

template <>
struct Marshal<float> {
  static float FromJs(ScriptRuntime& rt, JSValue v) {
    double d;
    if (v.TryGetNumber(d)) [[likely]]
      return static_cast<float>(d);
    return MarshalDetail::ReadValue<float>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime&, float v) { return JSValue::MakeFloat64(static_cast<double>(v)); }
};

template <>
struct Marshal<double> {
  static double FromJs(ScriptRuntime& rt, JSValue v) {
    double d;
    if (v.TryGetNumber(d)) [[likely]]
      return d;
    return MarshalDetail::ReadValue<double>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime&, double v) { return JSValue::MakeFloat64(v); }
};

// The integer types without a script number form: no converter towards the host, an object towards scripts.
template <class T>
struct Marshal<T, std::enable_if_t<std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> ||
                                   std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t> ||
                                   std::is_same_v<T, uint64_t>>> {
  static T FromJs(ScriptRuntime& rt, JSValue v) {
    return MarshalDetail::ReadValue<T>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime& rt, T v) { return MarshalDetail::BoxedToJs(rt, v); }
};

// Enumerations cross as their 32-bit value.
template <class E>
struct Marshal<E, std::enable_if_t<std::is_enum_v<E>>> {
  static E FromJs(ScriptRuntime& rt, JSValue v) { return static_cast<E>(Marshal<int32_t>::FromJs(rt, v)); }
  static JSValue ToJs(ScriptRuntime& rt, E v) { return Marshal<int32_t>::ToJs(rt, static_cast<int32_t>(v)); }
};

template <>
struct Marshal<char16_t> {
  static char16_t FromJs(ScriptRuntime& rt, JSValue v) {
    return MarshalDetail::ReadValue<char16_t>(rt, v);
  }
  static JSValue ToJs(ScriptRuntime& rt, char16_t v);
};

// Text that may be none: null and undefined give none, other primitives the engine's text of them.
template <>
struct Marshal<std::optional<std::string>> {
  static std::optional<std::string> FromJs(ScriptRuntime& rt, JSValue v);
  static JSValue ToJs(ScriptRuntime& rt, const std::optional<std::string>& v);
};

// Text where none reads as empty.
template <>
struct Marshal<std::string> {
  static std::string FromJs(ScriptRuntime& rt, JSValue v) {
    std::optional<std::string> text = Marshal<std::optional<std::string>>::FromJs(rt, v);
    return text ? std::move(*text) : std::string();
  }
  static JSValue ToJs(ScriptRuntime& rt, const std::string& v);
};

template <>
struct Marshal<const char*> {
  static JSValue ToJs(ScriptRuntime& rt, const char* v);
};

// A script value read as one: a new reference the caller owns; made from one: a new reference to it.
template <>
struct Marshal<JSValue> {
  static JSValue FromJs(ScriptRuntime& rt, JSValue v) { return QuickJs::JS_DupValue(rt.nativeContext(), v); }
  static JSValue ToJs(ScriptRuntime& rt, JSValue v) { return QuickJs::JS_DupValue(rt.nativeContext(), v); }
};

// The root object type: primitives by their tag, functions as handles, objects as their host object.
template <>
struct Marshal<System::Any> {
  static System::Any FromJs(ScriptRuntime& rt, JSValue v);
  static JSValue ToJs(ScriptRuntime& rt, const System::Any& v);
};

template <>
struct Marshal<System::Ref<JsFunction>> {
  static System::Ref<JsFunction> FromJs(ScriptRuntime& rt, JSValue v);
  static JSValue ToJs(ScriptRuntime& rt, const System::Ref<JsFunction>& v);
};

template <>
struct Marshal<System::Ref<JsObject>> {
  static System::Ref<JsObject> FromJs(ScriptRuntime& rt, JSValue v);
  static JSValue ToJs(ScriptRuntime& rt, const System::Ref<JsObject>& v);
};

}  // namespace Quick

#include "marshal/MarshalObjects.h"
