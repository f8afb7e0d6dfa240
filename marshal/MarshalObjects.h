// The object marshalling's conversions through the Marshal<T> seam: structs, bound classes (held or borrowed),
// the root object as a reference, byte arrays, host arrays and lists, string maps, and the other integer
// spellings; with the runtime's array and map operations behind them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "marshal/ObjectMarshal.h"
#include "marshal/QuickJsHostObjects.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

namespace MarshalDetail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// An array that may be null: none stands for a null array, which differs from an empty one.
template <class T>
struct IsNullableVector : std::false_type {};
template <class E, class A>
struct IsNullableVector<std::optional<std::vector<E, A>>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

// The host type descriptor of a conversion's C++ type: the root object type for Any, arrays of those for vectors.
template <class T>
const System::Type* HostType() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, System::Any> || IsStringMap<U>::value) {
    return System::TypeOf<System::Object>();
  } else if constexpr (IsVector<U>::value) {
    static const System::Type* const type = System::Type::ArrayOf(HostType<typename U::value_type>());
    return type;
  } else if constexpr (IsNullableVector<U>::value) {
    return HostType<typename U::value_type>();
  } else {
    return System::TypeOf<U>();
  }
}

// What an array element that is not the element type raises, as the base library's array store does.
[[noreturn]] void ThrowCannotStore();
[[noreturn]] void ThrowCannotWiden();
// An engine call failed: its pending error as a JsException (cleared), or OutOfMemoryException when none is
// pending.
[[noreturn]] void ThrowEngineFailure(JSContext* ctx);
// "Get failed:" with a short name that no host type descriptor carries, then NotImplementedException.
[[noreturn]] void GetFailedNamed(std::string_view shortName);

// A map read from a script object, each value converted as V and handed to sink(key, value).
template <class V, class Sink>
void ReadMap(ScriptRuntime& rt, JSValue value, Sink&& sink);

// A script object with no record where a host object is expected: the zero-pointer error, or invalid-cast for a
// function (which is never host-backed).
[[noreturn]] void ThrowNoHostObject(JSContext* ctx, JSValue v, int32_t classId);

// The host object behind a script object (borrowed) as a T: none for a struct copy; invalid-cast when it is not
// a T; the zero-pointer error of quick_class when the object has no record. ObjectOfRecord takes the record and
// class id already read from v.
template <class T>
T* ObjectOfRecord(JSContext* ctx, JSValue v, HostData* record, int32_t classId) {
  if (record == nullptr) ThrowNoHostObject(ctx, v, classId);
  if (!record->IsHandle()) return nullptr;
  T* p = HostObjectDetail::Cast<T>(record->object(), record->type());
  if (p == nullptr) HostObjectDetail::ThrowInvalidCast(record->type(), System::TypeOf<T>());
  return p;
}
template <class T>
T* ReadObject(JSContext* ctx, JSValue v) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecordOf<T>(ctx, v, classId);
  return ObjectOfRecord<T>(ctx, v, record, classId);
}

// A copy of exactly the struct S behind a script object.
template <class S>
S ReadStruct(JSContext* ctx, JSValue v) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecordOf<S>(ctx, v, classId);
  if (record == nullptr) {
    if (v.IsFunction(ctx)) throw System::InvalidCastException();
    HostObjectDetail::ThrowStructZeroPointer(System::TypeOf<S>());
  }
  if (const S* copy = record->StructPtr<S>()) return *copy;
  HostObjectDetail::ThrowInvalidCast(record->type(), System::TypeOf<S>());
}

// A host object's script object (a new reference), as ObjectMarshal::NewObject gives it, with the cache's hit by
// pointer inline: most results are objects scripts already hold.
[[gnu::always_inline]] inline JSValue HostObjectToJs(ScriptRuntime& rt, System::Object* object) {
  if (object != nullptr) {
    if (HostObjects* objects = rt.hostObjects(); objects != nullptr) [[likely]] {
      JSValue cached;
      if (objects->cache().TryGetByPointer(object, cached)) return QuickJs::JS_DupValue(objects->nativeContext(), cached);
    }
  }
  return ObjectMarshal::NewObject(rt, object);
}

// The property name of a map key: its text form.
template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_same_v<K, std::string_view> || std::is_same_v<K, const char*>) {
    return std::string(key);
  } else if constexpr (System::IsRef<K>) {
    return key ? key->ToString() : std::string();
  } else if constexpr (std::is_same_v<K, System::Any>) {
    return key.ToString();
  } else {
    return System::ValueToString(static_cast<System::Canonical<K>>(key));
  }
}

// Integer and floating types that an array store widens between, as the base library's primitive widening.
template <class T>
inline constexpr bool IsStoreNumber = System::detail::HostInteger<T> || std::is_floating_point_v<T> ||
                                      std::is_same_v<T, char16_t>;

template <class To, class From>
constexpr bool Widens() {
  using F = System::Canonical<From>;
  using T = System::Canonical<To>;
  if constexpr (std::is_same_v<F, T>) {
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Every integer widens to both floats; a float widens to a double.
    return !std::is_floating_point_v<F> || (std::is_same_v<F, float> && std::is_same_v<T, double>);
  } else if constexpr (std::is_floating_point_v<F> || std::is_same_v<T, char16_t>) {
    // Only an unsigned byte widens to a character.
    return std::is_same_v<T, char16_t> && std::is_same_v<F, uint8_t>;
  } else if constexpr (std::is_same_v<F, char16_t>) {
    return sizeof(T) > 2 || std::is_same_v<T, uint16_t>;
  } else if constexpr (std::is_signed_v<F>) {
    return std::is_signed_v<T> && sizeof(T) > sizeof(F);
  } else {
    return sizeof(T) > sizeof(F);
  }
}

// One numeric Any stored into an element of type E: the same type, a widening, or (for integer elements narrower
// than 32 bits or unsigned, which a script number never is) a 32-bit integer whose value fits E.
template <class E, class From>
bool TryStoreNumber(From v, E& out) {
  if constexpr (Widens<E, From>()) {
    out = static_cast<E>(v);
    return true;
  } else if constexpr (std::is_same_v<From, int32_t> && System::detail::HostInteger<E>) {
    using L = std::numeric_limits<E>;
    if (static_cast<int64_t>(v) >= static_cast<int64_t>(L::min()) &&
        (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max()))) {
      out = static_cast<E>(v);
      return true;
    }
    return false;
  } else {
    return false;
  }
}

template <class E>
E StoreNumber(const System::Any& a) {
  using System::AnyKind;
  E out{};
  bool ok = false;
  switch (a.Kind()) {
    case AnyKind::SByte: ok = TryStoreNumber(a.As<int8_t>(), out); break;
    case AnyKind::Byte: ok = TryStoreNumber(a.As<uint8_t>(), out); break;
    case AnyKind::Int16: ok = TryStoreNumber(a.As<int16_t>(), out); break;
    case AnyKind::UInt16: ok = TryStoreNumber(a.As<uint16_t>(), out); break;
    case AnyKind::Int32: ok = TryStoreNumber(a.As<int32_t>(), out); break;
    case AnyKind::UInt32: ok = TryStoreNumber(a.As<uint32_t>(), out); break;
    case AnyKind::Int64: ok = TryStoreNumber(a.As<int64_t>(), out); break;
    case AnyKind::UInt64: ok = TryStoreNumber(a.As<uint64_t>(), out); break;
    case AnyKind::Single: ok = TryStoreNumber(a.As<float>(), out); break;
    case AnyKind::Double: ok = TryStoreNumber(a.As<double>(), out); break;
    case AnyKind::Char: ok = TryStoreNumber(a.As<char16_t>(), out); break;
    case AnyKind::Bool: ThrowCannotWiden();
    default: ThrowCannotStore();
  }
  if (!ok) ThrowCannotWiden();
  return out;
}

// A converted element stored into an element of type E, as the base library stores into a typed array: null
// leaves E's default; a value of E as it is; a number by widening; anything else fails.
template <class E>
E StoreAs(const System::Any& a) {
  using U = std::remove_cv_t<E>;
  if (a.IsNull()) return U{};
  if constexpr (std::is_same_v<U, System::Any>) {
    return a;
  } else if constexpr (std::is_same_v<U, bool>) {
    if (a.Kind() == System::AnyKind::Bool) return a.As<bool>();
    if (a.Kind() >= System::AnyKind::SByte && a.Kind() <= System::AnyKind::Char) ThrowCannotWiden();
    ThrowCannotStore();
  } else if constexpr (IsStoreNumber<U>) {
    return StoreNumber<U>(a);
  } else if constexpr (std::is_enum_v<U>) {
    if (a.Is<U>()) return a.As<U>();
    return static_cast<U>(StoreNumber<std::underlying_type_t<U>>(a));
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::optional<std::string>>) {
    if (a.Kind() == System::AnyKind::String) return U(a.AsString());
    ThrowCannotStore();
  } else if constexpr (System::detail::DeclaredStruct<U>) {
    if (a.Is<U>()) return a.As<U>();
    ThrowCannotStore();
  } else if constexpr (System::IsRef<U>) {
    if (a.Is<U>()) return a.As<U>();
    ThrowCannotStore();
  } else if constexpr (std::is_pointer_v<U>) {
    if (auto* p = dynamic_cast<U>(a.ObjectPtr())) return p;
    ThrowCannotStore();
  } else {
    ThrowCannotStore();
  }
}

}  // namespace MarshalDetail

// ---- Structs: a copy of exactly the struct behind a script object; an object of the struct's class holding a
// frozen copy, one per distinct value.
template <class S>
struct Marshal<S, std::enable_if_t<System::detail::DeclaredStruct<S> && !std::is_same_v<S, JSValue>>> {
  static S FromJs(ScriptRuntime& rt, JSValue v) {
    if (QuickJs::quick_is_nil(v)) return S{};
    JSContext* ctx = rt.nativeContext();
    if (!v.IsObject()) MarshalDetail::GetFailed(System::TypeOf<S>());
    return MarshalDetail::ReadStruct<S>(ctx, v);
  }
  static JSValue ToJs(ScriptRuntime& rt, const S& v) { return ObjectMarshal::NewValue(rt, v); }
};

// ---- Bound classes and interfaces, borrowed: the host object behind an argument stays alive for the call
// through its script object, so no reference is taken. None for nil and for a struct copy. A borrowed
// System::Object* takes host-backed objects only (a boxed primitive would have no owner).
template <class T>
struct Marshal<T*, std::enable_if_t<(std::is_base_of_v<System::Object, T> || System::detail::DeclaredInterface<
                                                                                  std::remove_cv_t<T>>) &&
                                    !std::is_base_of_v<JsBase, T>>> {
  static T* FromJs(ScriptRuntime& rt, JSValue v) {
    if (QuickJs::quick_is_nil(v)) return nullptr;
    if (!v.IsObject()) MarshalDetail::GetFailed(System::TypeOf<T>());
    return MarshalDetail::ReadObject<T>(rt.nativeContext(), v);
  }
  static JSValue ToJs(ScriptRuntime& rt, T* v) {
    return MarshalDetail::HostObjectToJs(rt, v ? HostObjectDetail::ObjectOf(v) : nullptr);
  }
};

// ---- Bound classes, held.
template <class T>
struct Marshal<System::Ref<T>,
               std::enable_if_t<std::is_base_of_v<System::Object, T> && !std::is_base_of_v<JsBase, T> &&
                                !std::is_same_v<std::remove_cv_t<T>, System::Object>>> {
  static System::Ref<T> FromJs(ScriptRuntime& rt, JSValue v) {
    return System::Ref<T>(Marshal<T*>::FromJs(rt, v));
  }
  static JSValue ToJs(ScriptRuntime& rt, const System::Ref<T>& v) {
    return MarshalDetail::HostObjectToJs(rt, v ? HostObjectDetail::ObjectOf(v.get()) : nullptr);
  }
};

// ---- The root object type as a reference: what the root object type reads (a primitive boxed, a function as
// a handle, an object as its host object), and the value of its run-time type towards scripts.
template <>
struct Marshal<System::Ref<System::Object>> {
  static System::Ref<System::Object> FromJs(ScriptRuntime& rt, JSValue v) {
    return Marshal<System::Any>::FromJs(rt, v).ToObject();
  }
  static JSValue ToJs(ScriptRuntime& rt, const System::Ref<System::Object>& v) {
    // A handle goes back as the script value it holds, as it does held as a root-object-typed value.
    if (dynamic_cast<JsBase*>(v.get()) != nullptr) return Marshal<System::Any>::ToJs(rt, System::Any::ScriptValue(v));
    return Marshal<System::Any>::ToJs(rt, System::Any::FromBox(v));
  }
};

// ---- Byte arrays: a script string of the bytes read as UTF-8 towards scripts; read back from a script array.
template <>
struct Marshal<std::vector<uint8_t>> {
  static std::vector<uint8_t> FromJs(ScriptRuntime& rt, JSValue v);
  static JSValue ToJs(ScriptRuntime& rt, const std::vector<uint8_t>& v) {
    return QuickJs::JS_NewBytes(rt.nativeContext(), &v);
  }
};

// ---- Host arrays: script arrays, element by element.
template <class E, class A>
struct Marshal<std::vector<E, A>, std::enable_if_t<!std::is_same_v<E, uint8_t>>> {
  static std::vector<E, A> FromJs(ScriptRuntime& rt, JSValue v) {
    if (QuickJs::quick_is_nil(v)) return {};
    if (!v.IsObject()) MarshalDetail::GetFailed(MarshalDetail::HostType<std::vector<E>>());
    if (v.IsFunction(rt.nativeContext())) throw System::InvalidCastException();
    std::vector<E> items = rt.GetArray<E>(v);
    if constexpr (std::is_same_v<A, std::allocator<E>>) {
      return items;
    } else {
      return std::vector<E, A>(items.begin(), items.end());
    }
  }
  static JSValue ToJs(ScriptRuntime& rt, const std::vector<E, A>& v) { return rt.NewJsArray(v); }
};

// ---- Arrays that may be null: null and undefined are none, and none goes back as null.
template <class E, class A>
struct Marshal<std::optional<std::vector<E, A>>> {
  static std::optional<std::vector<E, A>> FromJs(ScriptRuntime& rt, JSValue v) {
    if (QuickJs::quick_is_nil(v)) return std::nullopt;
    return Marshal<std::vector<E, A>>::FromJs(rt, v);
  }
  static JSValue ToJs(ScriptRuntime& rt, const std::optional<std::vector<E, A>>& v) {
    if (!v) return JSValue::Null;
    return Marshal<std::vector<E, A>>::ToJs(rt, *v);
  }
};

// ---- Queues and lists: script arrays from front to back.
template <class E, class A>
struct Marshal<std::deque<E, A>> {
  static JSValue ToJs(ScriptRuntime& rt, const std::deque<E, A>& v) { return rt.NewJsArray(v); }
};
template <class E, class A>
struct Marshal<std::list<E, A>> {
  static JSValue ToJs(ScriptRuntime& rt, const std::list<E, A>& v) { return rt.NewJsArray(v); }
};

// ---- Dictionaries: plain script objects, one property per entry under the key's text. Read back (text keys
// only) from a script object's own enumerable keys, each value converted as V.
template <class K, class V, class C, class A>
struct Marshal<std::map<K, V, C, A>> {
  static std::map<K, V, C, A> FromJs(ScriptRuntime& rt, JSValue v)
    requires std::is_same_v<K, std::string>
  {
    std::map<K, V, C, A> map;
    MarshalDetail::ReadMap<V>(rt, v, [&map](std::string key, V value) { map[std::move(key)] = std::move(value); });
    return map;
  }
  static JSValue ToJs(ScriptRuntime& rt, const std::map<K, V, C, A>& v) { return rt.NewJsMap(v); }
};
template <class K, class V, class H, class E, class A>
struct Marshal<std::unordered_map<K, V, H, E, A>> {
  static std::unordered_map<K, V, H, E, A> FromJs(ScriptRuntime& rt, JSValue v)
    requires std::is_same_v<K, std::string>
  {
    std::unordered_map<K, V, H, E, A> map;
    MarshalDetail::ReadMap<V>(rt, v, [&map](std::string key, V value) { map[std::move(key)] = std::move(value); });
    return map;
  }
  static JSValue ToJs(ScriptRuntime& rt, const std::unordered_map<K, V, H, E, A>& v) { return rt.NewJsMap(v); }
};

// ---- Text literals towards scripts.
template <std::size_t N>
struct Marshal<char[N]> {
  static JSValue ToJs(ScriptRuntime& rt, const char (&v)[N]) { return QuickJs::JS_NewString(rt.nativeContext(), v); }
};

// ---- Text views towards scripts.
template <>
struct Marshal<std::string_view> {
  static JSValue ToJs(ScriptRuntime& rt, std::string_view v) {
    return QuickJs::NewText(rt.nativeContext(), v);
  }
};

// ---- Other spellings of the integer types (long long for int64_t, ...): as their canonical type.
template <class T>
struct Marshal<T, std::enable_if_t<System::detail::HostInteger<T> && !std::is_same_v<T, System::Canonical<T>>>>
    : Marshal<System::Canonical<T>> {};

// ---- The runtime's array and map operations.

namespace MarshalDetail {

// One element of a script array (borrowed) as an E: a primitive by its tag, an object by E's kind.
template <class E>
E GetArrayElement(ScriptRuntime& rt, JSValue element) {
  JSContext* ctx = rt.nativeContext();
  if (!element.IsObject()) return StoreAs<E>(element.ToPrimitiveObject(ctx, HostType<E>()));
  if constexpr (IsVector<E>::value || IsStringMap<E>::value) {
    return Marshal<E>::FromJs(rt, element);
  } else if constexpr (System::detail::DeclaredStruct<E>) {
    // A function among the elements has no record: the zero-pointer error, as for any object.
    return QuickJs::quick_struct<E>(ctx, element);
  } else if constexpr (std::is_same_v<E, System::Ref<JsObject>>) {
    return System::MakeRef<JsObject>(ctx, element);
  } else {
    // The host object behind the element (functions have none), which must then be storable as E.
    return StoreAs<E>(System::Any(QuickJs::quick_class(ctx, element)));
  }
}

// Calls f(key, value) for each own enumerable string key of an object, in the engine's order, with the value
// read for that key (borrowed for the call, released afterwards, also when f raises). A key listing or a read
// that raises becomes that error as a JsException.
template <class F>
void ForEachProperty(JSContext* ctx, JSValue object, F&& f) {
  // The keys are listed once: a getter that adds or removes keys changes only what the reads see.
  std::optional<std::vector<std::string>> keys = QuickJs::quick_object_keys(ctx, object);
  if (!keys) ThrowEngineFailure(ctx);
  for (std::string& key : *keys) {
    ScopedValue value(ctx, QuickJs::JS_GetPropertyStr(ctx, object, key.c_str()));
    // A getter that raised: the conversion fails with the script's error.
    if (value.get().IsException()) ThrowEngineFailure(ctx);
    f(std::move(key), value.get());
  }
}

// A map read from a script object: nil gives none, other primitives and functions fail as for any class.
template <class V, class Sink>
void ReadMap(ScriptRuntime& rt, JSValue value, Sink&& sink) {
  if (QuickJs::quick_is_nil(value)) return;
  JSContext* ctx = rt.nativeContext();
  if (!value.IsObject()) GetFailedNamed("Dictionary`2");
  if (value.IsFunction(ctx)) throw System::InvalidCastException();
  ForEachProperty(ctx, value, [&rt, &sink](std::string key, JSValue v) { sink(std::move(key), rt.GetValue<V>(v)); });
}

template <class E>
std::vector<E> GetArray(ScriptRuntime& rt, JSValue value) {
  JSContext* ctx = rt.nativeContext();
  int32_t length = QuickJs::JS_GetLength(ctx, value);
  if (length < 0) throw System::ArgumentOutOfRangeException("Non-negative number required.", "length");
  ScriptRuntime::CheckArrayLength(static_cast<uint32_t>(length));
  std::vector<E> items;
  // Grown as the elements are read: an array-like object may claim any length.
  items.reserve(static_cast<size_t>(std::min(length, 1 << 12)));
  if constexpr (std::is_same_v<E, JSValue>) {
    // Each raw element keeps the reference its read gave; the receiver releases them.
    try {
      for (int32_t i = 0; i < length; ++i) {
        ScopedValue element(ctx, QuickJs::JS_GetPropertyUint32(ctx, value, static_cast<uint32_t>(i)));
        items.push_back(element.get());
        element.release();
      }
    } catch (...) {
      for (JSValue v : items) QuickJs::JS_FreeValue(ctx, v);
      throw;
    }
  } else {
    for (int32_t i = 0; i < length; ++i) {
      ScopedValue element(ctx, QuickJs::JS_GetPropertyUint32(ctx, value, static_cast<uint32_t>(i)));
      // A read that raised is met as the exception marker, which keeps the element's default after one error
      // line; its error is not left pending for whatever the engine does next.
      if (element.get().IsException()) QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
      items.push_back(GetArrayElement<E>(rt, element.get()));
    }
  }
  return items;
}

template <class Range>
JSValue NewJsArray(ScriptRuntime& rt, const Range& items) {
  using E = std::remove_cvref_t<typename Range::value_type>;
  JSContext* ctx = rt.nativeContext();
  JSValue created = QuickJs::quick_new_array(ctx);
  if (created.IsException()) ThrowEngineFailure(ctx);
  ScopedValue array(ctx, created);
  uint32_t index = 0;
  for (const auto& item : items) {
    QuickJs::JS_SetPropertyUint32(ctx, array.get(), index++, Marshal<E>::ToJs(rt, item));
  }
  return array.release();
}

template <class Map>
JSValue NewJsMap(ScriptRuntime& rt, const Map& map) {
  using V = std::remove_cvref_t<typename Map::mapped_type>;
  JSContext* ctx = rt.nativeContext();
  JSValue created = QuickJs::JS_NewObject(ctx);
  if (created.IsException()) ThrowEngineFailure(ctx);
  ScopedValue object(ctx, created);
  for (const auto& [key, value] : map) {
    std::string name = KeyText(key);
    // Own properties: a key "__proto__" is an entry like any other, never the object's prototype.
    QuickJs::JS_DefinePropertyValueStr(ctx, object.get(), name.c_str(), Marshal<V>::ToJs(rt, value), JS_PROP_C_W_E);
  }
  return object.release();
}

// Each own enumerable key to its value's text (none for null and undefined); none for a value that is not an
// object.
std::optional<std::map<std::string, std::optional<std::string>>> GetDictionary(ScriptRuntime& rt, JSValue value);

}  // namespace MarshalDetail

}  // namespace Quick
