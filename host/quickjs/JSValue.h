// The script value as it crosses the native boundary, and the engine's small value types, flags and constants.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/TypeFwd.h"

// The engine's own objects, only ever handled through pointers.
struct JSContext;
struct JSRuntime;

namespace Quick {

static_assert(sizeof(void*) == 8, "the script host supports 64-bit targets only");

// The engine's tag numbers. Every negative tag is reference-counted.
enum class JSTag : int32_t {
  First = -11,
  BigDecimal = -11,
  BigInt = -10,
  BigFloat = -9,
  Symbol = -8,
  String = -7,
  Module = -3,
  FunctionBytecode = -2,
  Object = -1,
  Int = 0,
  Bool = 1,
  Null = 2,
  Undefined = 3,
  Uninitialized = 4,
  CatchOffset = 5,
  Exception = 6,
  Float64 = 7,
};

// "Object", "Int", ...: the enumeration member's name; "Float64" for any tag the engine reads as a double.
const char* TagName(JSTag tag);

// One engine value: an 8-byte payload and a 32-bit tag, then 4 bytes the host zeroes in values it makes and keeps
// as received in values from the engine. Copying neither adds nor releases a reference.
struct JSValue {
  DRUNE_STRUCT_DECLARE(JSValue);

  uint64_t payload;
  int32_t tag;
  int32_t reserved;

  // The payload views.
  constexpr uint64_t uint64() const { return payload; }
  constexpr int32_t int32() const { return static_cast<int32_t>(static_cast<uint32_t>(payload)); }
  constexpr double float64() const { return std::bit_cast<double>(payload); }
  constexpr int64_t ptr() const { return static_cast<int64_t>(payload); }
  void* pointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(payload)); }

  // Bytes 0-3 hold the value, bytes 4-7 stay zero (no sign extension).
  static constexpr JSValue JS_MKVAL(JSTag tag, int32_t value) {
    return JSValue{static_cast<uint32_t>(value), static_cast<int32_t>(tag), 0};
  }
  static constexpr JSValue MakeFloat64(double d) {
    return JSValue{std::bit_cast<uint64_t>(d), static_cast<int32_t>(JSTag::Float64), 0};
  }

  // Tags outside -11..6 are doubles; one unsigned comparison decides.
  constexpr JSTag Tag() const {
    return static_cast<uint32_t>(tag) + 11u > 17u ? JSTag::Float64 : static_cast<JSTag>(tag);
  }
  // The engine's own test: tags -11 to -1 carry a counted pointer.
  constexpr bool HasRefCount() const { return static_cast<uint32_t>(tag) >= static_cast<uint32_t>(JSTag::First); }
  constexpr bool IsException() const { return tag == static_cast<int32_t>(JSTag::Exception); }
  constexpr bool IsUndefined() const { return tag == static_cast<int32_t>(JSTag::Undefined); }
  constexpr bool IsNull() const { return tag == static_cast<int32_t>(JSTag::Null); }
  // The same answers as the glue's kind tests, without the call.
  constexpr bool IsString() const { return tag == static_cast<int32_t>(JSTag::String); }
  constexpr bool IsObject() const { return tag == static_cast<int32_t>(JSTag::Object); }
  constexpr bool IsNumber() const { return tag == static_cast<int32_t>(JSTag::Int) || Tag() == JSTag::Float64; }
  constexpr bool IsBool() const { return tag == static_cast<int32_t>(JSTag::Bool); }
  bool IsFunction(JSContext* ctx) const;

  // Reads without conversion between kinds; the plain forms raise InvalidCastException.
  int32_t ToInt32() const;
  double ToDouble() const;
  double ToNumber() const;
  bool ToBoolean() const;
  constexpr bool TryGetInt32(int32_t& out) const {
    bool ok = tag == static_cast<int32_t>(JSTag::Int);
    out = ok ? int32() : 0;
    return ok;
  }
  constexpr bool TryGetDouble(double& out) const {
    bool ok = Tag() == JSTag::Float64;
    out = ok ? float64() : 0.0;
    return ok;
  }
  constexpr bool TryGetNumber(double& out) const {
    if (tag == static_cast<int32_t>(JSTag::Int)) {
      out = int32();
      return true;
    }
    return TryGetDouble(out);
  }
  constexpr bool TryGetBoolean(bool& out) const {
    bool ok = tag == static_cast<int32_t>(JSTag::Bool);
    out = ok && int32() != 0;
    return ok;
  }

  friend constexpr bool operator==(const JSValue& a, const JSValue& b) {
    JSTag ta = a.Tag();
    if (ta != b.Tag()) return false;
    if (static_cast<int32_t>(ta) < 0) return a.payload == b.payload;
    if (ta == JSTag::Float64) return a.float64() == b.float64();
    return a.int32() == b.int32();
  }

  // True only for another script value that compares equal.
  bool Equals(const System::Any& other) const;
  constexpr int32_t GetHashCode() const {
    uint64_t mask = static_cast<uint64_t>(static_cast<int64_t>(Tag())) << 17;
    uint64_t h = mask & payload;
    return static_cast<int32_t>(static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32));
  }

  // The engine's text of the value; none when the engine gives none (its error then stays pending).
  std::optional<std::string> ToString(JSContext* ctx) const;
  // A host bool, double (single when that is requested), string or int for a primitive; a function handle for a
  // function; null for null, undefined and (with an error line) anything else.
  System::Any ToPrimitiveObject(JSContext* ctx, const System::Type* requested) const;

  static const JSValue NaN;
  static const JSValue Null;
  static const JSValue Undefined;
  static const JSValue False;
  static const JSValue True;
  static const JSValue Exception;
  static const JSValue Uninitialized;
};

static_assert(sizeof(JSValue) == 16 && alignof(JSValue) == 8, "the engine's value is 16 bytes, 8-aligned");
static_assert(offsetof(JSValue, tag) == 8, "the tag sits right behind the payload");

inline constexpr JSValue JSValue::NaN{0x7FF8000000000000ull, static_cast<int32_t>(JSTag::Float64), 0};
inline constexpr JSValue JSValue::Null = JSValue::JS_MKVAL(JSTag::Null, 0);
inline constexpr JSValue JSValue::Undefined = JSValue::JS_MKVAL(JSTag::Undefined, 0);
inline constexpr JSValue JSValue::False = JSValue::JS_MKVAL(JSTag::Bool, 0);
inline constexpr JSValue JSValue::True = JSValue::JS_MKVAL(JSTag::Bool, 1);
inline constexpr JSValue JSValue::Exception = JSValue::JS_MKVAL(JSTag::Exception, 0);
inline constexpr JSValue JSValue::Uninitialized = JSValue::JS_MKVAL(JSTag::Uninitialized, 0);

// An interned property name.
struct JSAtom {
  DRUNE_STRUCT_DECLARE(JSAtom);

  int32_t _value;

  friend constexpr bool operator==(JSAtom a, JSAtom b) { return a._value == b._value; }
  bool Equals(const System::Any& other) const;
  constexpr int32_t GetHashCode() const { return _value; }
  std::string ToString() const { return std::to_string(_value); }
};
static_assert(sizeof(JSAtom) == 4);

// A module record of the engine. No module loader is installed, so none is made at run time.
struct JSModuleDef {
  void* _value = nullptr;

  constexpr JSModuleDef() = default;
  constexpr explicit JSModuleDef(void* p) : _value(p) {}
  int32_t GetHashCode() const {
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(_value)));
  }
  bool Equals(const JSModuleDef& other) const { return other._value == _value; }
  static const JSModuleDef Null;
};
inline constexpr JSModuleDef JSModuleDef::Null{};

// A byte count for native calls, kept within 0..4294967295 as the scripts' engine counts sizes. 64-bit sources
// outside that range and sizes of 2^31 or more read as a signed 32-bit integer raise OverflowException.
struct SizeT {
  size_t _value = 0;

  constexpr SizeT() = default;
  constexpr SizeT(int v) : _value(static_cast<uint32_t>(v)) {}  // -1 becomes 4294967295, as the bits stand
  constexpr SizeT(unsigned v) : _value(v) {}
  SizeT(long v) : _value(CheckSigned(v)) {}
  SizeT(long long v) : _value(CheckSigned(v)) {}
  SizeT(unsigned long v) : _value(CheckUnsigned(v)) {}
  SizeT(unsigned long long v) : _value(CheckUnsigned(v)) {}

  operator int() const { return ToInt32(); }
  constexpr operator unsigned() const { return static_cast<unsigned>(_value); }
  constexpr operator long() const { return static_cast<long>(_value); }
  constexpr operator long long() const { return static_cast<long long>(_value); }
  constexpr operator unsigned long() const { return _value; }
  constexpr operator unsigned long long() const { return _value; }

  int32_t ToInt32() const {
    if (_value >= 0x80000000u) ThrowOverflow();
    return static_cast<int32_t>(_value);
  }
  constexpr uint32_t ToUInt32() const { return static_cast<uint32_t>(_value); }
  constexpr size_t Value() const { return _value; }

private:
  [[noreturn]] static void ThrowOverflow();
  static size_t CheckSigned(long long v) {
    if (v < 0 || v > 0xFFFFFFFFll) ThrowOverflow();
    return static_cast<size_t>(v);
  }
  static size_t CheckUnsigned(unsigned long long v) {
    if (v > 0xFFFFFFFFull) ThrowOverflow();
    return static_cast<size_t>(v);
  }
};
static_assert(sizeof(SizeT) == sizeof(size_t), "SizeT crosses as a native size");

// What JS_ComputeMemoryUsage fills, in the engine's order. Zero it before the call.
struct JSMemoryUsage {
  int64_t malloc_size = 0, malloc_limit = 0, memory_used_size = 0;
  int64_t malloc_count = 0;
  int64_t memory_used_count = 0;
  int64_t atom_count = 0, atom_size = 0;
  int64_t str_count = 0, str_size = 0;
  int64_t obj_count = 0, obj_size = 0;
  int64_t prop_count = 0, prop_size = 0;
  int64_t shape_count = 0, shape_size = 0;
  int64_t js_func_count = 0, js_func_size = 0, js_func_code_size = 0;
  int64_t js_func_pc2line_count = 0, js_func_pc2line_size = 0;
  int64_t c_func_count = 0, array_count = 0;
  int64_t fast_array_count = 0, fast_array_elements = 0;
  int64_t binary_object_count = 0, binary_object_size = 0;

  // A line feed, then one padded line per counter group.
  std::string ToString() const;
};
static_assert(sizeof(JSMemoryUsage) == 26 * 8);

// The engine's memory accounting and the allocation functions a runtime is made with (JS_NewRuntime2), in the
// engine's order. The functions keep the counts themselves; the limit refuses a block that would pass it.
struct JSMallocState {
  size_t malloc_count;
  size_t malloc_size;
  size_t malloc_limit;
  void* opaque;
};
struct JSMallocFunctions {
  void* (*js_malloc)(JSMallocState* s, size_t size);
  void (*js_free)(JSMallocState* s, void* ptr);
  void* (*js_realloc)(JSMallocState* s, void* ptr, size_t size);
  size_t (*js_malloc_usable_size)(const void* ptr);
};

// Property flags, the engine's numbers; CONST_VALUE and DEFAULT are the host's own combinations.
enum JSPropFlags : int32_t {
  JS_PROP_CONFIGURABLE = 1,
  JS_PROP_WRITABLE = 2,
  JS_PROP_ENUMERABLE = 4,
  JS_PROP_C_W_E = 7,
  JS_PROP_LENGTH = 8,
  JS_PROP_TMASK = 48,
  JS_PROP_NORMAL = 0,
  JS_PROP_GETSET = 16,
  JS_PROP_VARREF = 32,
  JS_PROP_AUTOINIT = 48,
  JS_PROP_HAS_SHIFT = 8,
  JS_PROP_HAS_CONFIGURABLE = 256,
  JS_PROP_HAS_WRITABLE = 512,
  JS_PROP_HAS_ENUMERABLE = 1024,
  JS_PROP_HAS_GET = 2048,
  JS_PROP_HAS_SET = 4096,
  JS_PROP_HAS_VALUE = 8192,
  JS_PROP_THROW = 16384,
  JS_PROP_THROW_STRICT = 32768,
  JS_PROP_NO_ADD = 65536,
  JS_PROP_NO_EXOTIC = 131072,
  CONST_VALUE = 8196,
  DEFAULT = 5,
};

// Kinds of native function.
enum JSCFunctionEnum : int32_t {
  JS_CFUNC_generic = 0,
  JS_CFUNC_generic_magic = 1,
  JS_CFUNC_constructor = 2,
  JS_CFUNC_constructor_magic = 3,
  JS_CFUNC_constructor_or_func = 4,
  JS_CFUNC_constructor_or_func_magic = 5,
  JS_CFUNC_f_f = 6,
  JS_CFUNC_f_f_f = 7,
  JS_CFUNC_getter = 8,
  JS_CFUNC_setter = 9,
  JS_CFUNC_getter_magic = 10,
  JS_CFUNC_setter_magic = 11,
  JS_CFUNC_iterator_next = 12,
};

// Callbacks handed to the engine. Each is a plain function; no host error may leave one.
using QuickJsFunction = JSValue (*)(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
using QuickJsFunctionMagic = JSValue (*)(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv,
                                         int32_t magic);
using JsClassFinalizer = void (*)(JSRuntime* rt, JSValue obj);
using JSHostPromiseRejectionTracker = void (*)(JSContext* ctx, JSValue promise, JSValue reason, int32_t isHandled,
                                               void* opaque);
using JSJobFunc = JSValue (*)(JSContext* ctx, int32_t argc, JSValue* argv);
// Defines the class a waiting namespace property stands for (key: the host's own); 0, or -1 with the error pending.
using QuickClassDefiner = int32_t (*)(JSContext* ctx, void* key);
// Receives one own key (lent, with its byte length); a non-zero result stops the listing.
using QuickKeySink = int32_t (*)(void* opaque, const char* key, size_t length);
// Asked now and then while scripts run; non-zero stops the running script with an uncatchable error.
using JSInterruptHandler = int32_t (*)(JSRuntime* rt, void* opaque);
using JSModuleLoaderFunc = JSModuleDef (*)(JSContext* ctx, const char* moduleName, void* opaque);
using JSModuleNormalizeFunc = char* (*)(JSContext* ctx, const char* baseName, const char* moduleName,
                                        void* opaque);

// One method or accessor of a static table installed in one glue call (QuickJs::quick_set_function_list), as the
// engine's own standard-library tables are: with a function, a method of that length; without, an accessor of
// getter and setter (either may be null). magic < 0: plain functions; otherwise magic functions (stored as plain
// pointers, as the engine stores them) called with that magic. Make entries with the functions below.
struct QuickFunctionEntry {
  const char* name;
  QuickJsFunction function;
  int32_t length;
  int32_t magic;
  QuickJsFunction getter;
  QuickJsFunction setter;
};
static_assert(sizeof(QuickFunctionEntry) == 40, "the glue's QuickFunctionEntry, field for field");

constexpr QuickFunctionEntry QuickFunction(const char* name, QuickJsFunction function, int32_t length) {
  return {name, function, length, -1, nullptr, nullptr};
}
constexpr QuickFunctionEntry QuickAccessor(const char* name, QuickJsFunction getter, QuickJsFunction setter) {
  return {name, nullptr, 0, -1, getter, setter};
}
// The magic forms; the pointers are kept in the plain type the engine's table uses, and called as magic ones.
inline QuickJsFunction AsPlainFunction(QuickJsFunctionMagic f) {
  return reinterpret_cast<QuickJsFunction>(reinterpret_cast<void (*)()>(f));
}
inline QuickFunctionEntry QuickMagicFunction(const char* name, QuickJsFunctionMagic function, int32_t length,
                                             int32_t magic) {
  return {name, AsPlainFunction(function), length, magic, nullptr, nullptr};
}
inline QuickFunctionEntry QuickMagicAccessor(const char* name, QuickJsFunctionMagic getter,
                                             QuickJsFunctionMagic setter, int32_t magic) {
  return {name, nullptr, 0, magic, AsPlainFunction(getter), setter ? AsPlainFunction(setter) : nullptr};
}

}  // namespace Quick
