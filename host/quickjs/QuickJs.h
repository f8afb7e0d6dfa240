// The host's single doorway to the script engine: native functions by name, inline value helpers, argument
// reads, the overload test, calls, and the error road in both directions.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJsNative.h"
#include "platform/system/Exception.h"
#include "platform/system/TypeFwd.h"

namespace Quick {

// A script error seen by the host as a host exception; its message is the error's name, message and stack.
class JsException : public System::Exception {
public:
  // Reads the error; the caller keeps its reference.
  JsException(JSContext* ctx, JSValue error);
  const char* TypeName() const noexcept override { return "JsException"; }
  std::shared_ptr<const System::Exception> Clone() const override { return std::make_shared<JsException>(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
};

// Told about script errors that quick_dump_error writes. The error is lent for the call: a handler that keeps it
// takes its own reference. A handler must not raise.
using ErrorEvent = void (*)(JSContext* ctx, JSValue error);

// Complete only where marshal/QuickJsHostObjects.h, which defines QuickJs's host-object templates, is included: a
// call of quick_class<T>, quick_struct<T> or quick_new_cs_object<T> without it fails to compile, not to link.
template <class T>
struct HostObjectTemplates;

class QuickJs {
public:
  QuickJs() = delete;

  // The native library's name.
  static constexpr const char* JSDll = "quickjs";

  // The engine's tag numbers as integers, from the one table of them (JSTag).
  static constexpr int32_t JS_TAG_FIRST = static_cast<int32_t>(JSTag::First);
  static constexpr int32_t JS_TAG_BIG_DECIMAL = static_cast<int32_t>(JSTag::BigDecimal);
  static constexpr int32_t JS_TAG_BIG_INT = static_cast<int32_t>(JSTag::BigInt);
  static constexpr int32_t JS_TAG_BIG_FLOAT = static_cast<int32_t>(JSTag::BigFloat);
  static constexpr int32_t JS_TAG_SYMBOL = static_cast<int32_t>(JSTag::Symbol);
  static constexpr int32_t JS_TAG_STRING = static_cast<int32_t>(JSTag::String);
  static constexpr int32_t JS_TAG_MODULE = static_cast<int32_t>(JSTag::Module);
  static constexpr int32_t JS_TAG_FUNCTION_BYTECODE = static_cast<int32_t>(JSTag::FunctionBytecode);
  static constexpr int32_t JS_TAG_OBJECT = static_cast<int32_t>(JSTag::Object);
  static constexpr int32_t JS_TAG_INT = static_cast<int32_t>(JSTag::Int);
  static constexpr int32_t JS_TAG_BOOL = static_cast<int32_t>(JSTag::Bool);
  static constexpr int32_t JS_TAG_NULL = static_cast<int32_t>(JSTag::Null);
  static constexpr int32_t JS_TAG_UNDEFINED = static_cast<int32_t>(JSTag::Undefined);
  static constexpr int32_t JS_TAG_UNINITIALIZED = static_cast<int32_t>(JSTag::Uninitialized);
  static constexpr int32_t JS_TAG_CATCH_OFFSET = static_cast<int32_t>(JSTag::CatchOffset);
  static constexpr int32_t JS_TAG_EXCEPTION = static_cast<int32_t>(JSTag::Exception);
  static constexpr int32_t JS_TAG_FLOAT64 = static_cast<int32_t>(JSTag::Float64);

  static constexpr int32_t JS_EVAL_TYPE_GLOBAL = 0;
  static constexpr int32_t JS_EVAL_TYPE_MODULE = 1;
  static constexpr int32_t JS_EVAL_TYPE_DIRECT = 2;
  static constexpr int32_t JS_EVAL_TYPE_INDIRECT = 3;
  static constexpr int32_t JS_EVAL_TYPE_MASK = 3;
  static constexpr int32_t JS_EVAL_FLAG_STRICT = 8;
  static constexpr int32_t JS_EVAL_FLAG_STRIP = 16;

  static constexpr int32_t JS_WRITE_OBJ_BYTECODE = 1;
  static constexpr int32_t JS_WRITE_OBJ_BSWAP = 2;
  static constexpr int32_t JS_WRITE_OBJ_SAB = 4;
  static constexpr int32_t JS_WRITE_OBJ_REFERENCE = 8;
  static constexpr int32_t JS_READ_OBJ_BYTECODE = 1;
  static constexpr int32_t JS_READ_OBJ_ROM_DATA = 2;
  static constexpr int32_t JS_READ_OBJ_SAB = 4;
  static constexpr int32_t JS_READ_OBJ_REFERENCE = 8;

  // The native functions, called by their names: QuickJs::JS_NewRuntime(), QuickJs::quick_call2(...). Each is
  // one slot of the table: bound on the first call, one indirect call after that.
#define QUICK_NATIVE_ALIAS(member, sig) static constexpr auto& member = QuickJsNativeTable.member;
#define QUICK_NATIVE_ALIAS_S(member, symbol, sig) static constexpr auto& member = QuickJsNativeTable.member;
  QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_ALIAS, QUICK_NATIVE_ALIAS_S)
#undef QUICK_NATIVE_ALIAS
#undef QUICK_NATIVE_ALIAS_S

  // quickjs.h's reference helpers, inline: a counted value's count is the first int of what it points to.
  static JSValue JS_DupValue(JSContext*, JSValue v) {
    if (v.HasRefCount()) ++*static_cast<int*>(v.pointer());
    return v;
  }
  static void JS_FreeValue(JSContext* ctx, JSValue v) {
    if (v.HasRefCount() && --*static_cast<int*>(v.pointer()) <= 0) JS_FreeValueSlow(ctx, v);
  }
  static void JS_FreeValueRT(JSRuntime* rt, JSValue v) {
    if (v.HasRefCount() && --*static_cast<int*>(v.pointer()) <= 0) JS_FreeValueRTSlow(rt, v);
  }

  // Callback arguments, read without a new reference; index is below the argument count (the caller checks).
  static bool quick_bool_from_args(JSValue* args, int32_t index) { return args[index].ToBoolean(); }
  static int32_t quick_int_from_args(JSValue* args, int32_t index) { return args[index].ToInt32(); }
  static double quick_double_from_args(JSValue* args, int32_t index) { return args[index].ToDouble(); }
  static double quick_number_from_args(JSValue* args, int32_t index) { return args[index].ToNumber(); }
  static std::optional<std::string> quick_string_from_args(JSContext* ctx, JSValue* args, int32_t index);
  static std::optional<std::string> quick_to_cs_string_from_args(JSContext* ctx, JSValue* args, int32_t index) {
    return quick_string_from_args(ctx, args, index);
  }
  // Whether argument index fits a parameter of the given host type: the overload test of every wrapper.
  static bool quick_type_match(JSContext* ctx, JSValue* args, int32_t index, const System::Type* type);

  // Text. to_string decodes and then releases the native text in every case; a null pointer gives none.
  static std::optional<std::string> to_string(JSContext* ctx, const char* text);
  static std::optional<std::string> quick_to_cs_string(JSContext* ctx, JSValue value) {
    return to_string(ctx, quick_to_string(ctx, value));
  }
  static std::optional<std::string> quick_to_cs_lstring(JSContext* ctx, JSValue value);
  // The text with every character, zero characters included (the forms above end at the first one).
  static std::optional<std::string> quick_to_cs_whole_string(JSContext* ctx, JSValue value);
  static bool quick_is_nil(JSValue value) { return value.IsNull() || value.IsUndefined(); }
  // A host double, string or bool for a primitive, null for null or undefined; NotSupportedException otherwise.
  static System::Any quick_to_cs_value(JSContext* ctx, JSValue value);
  // U+00FF followed by the name.
  static std::string HiddenSymbol(std::string_view name);

  // Values that need no release.
  static constexpr JSValue JS_NewBool(JSContext*, bool v) { return v ? JSValue::True : JSValue::False; }
  static constexpr JSValue JS_NewInt32(JSContext*, int32_t v) { return JSValue::JS_MKVAL(JSTag::Int, v); }
  // Always a double, also for values that fit 32 bits.
  static constexpr JSValue JS_NewInt64(JSContext*, int64_t v) {
    return JSValue::MakeFloat64(static_cast<double>(v));
  }
  static constexpr JSValue JS_NewFloat64(JSContext*, double v) { return JSValue::MakeFloat64(v); }
  // A script string of UTF-8 text, each ill-formed sequence read as one U+FFFD. Host text reaches scripts
  // through this, never through JS_NewStringLen alone: the engine's reader drops the byte after a stray
  // continuation byte, so text that is not well formed is mended before the engine sees it.
  static JSValue NewText(JSContext* ctx, const char* bytes, SizeT length);
  static JSValue NewText(JSContext* ctx, std::string_view text) { return NewText(ctx, text.data(), SizeT(text.size())); }
  // A script string of the bytes read as UTF-8; null gives Null. The bytes are lent for the call.
  static JSValue JS_NewBytes(JSContext* ctx, const std::vector<uint8_t>* bytes);
  static JSValue quick_new_bytes(JSContext* ctx, const std::vector<uint8_t>* bytes);
  // Every own enumerable string key of an object, in the engine's order, in one pass; none with the engine's
  // error pending (not an object, a key that cannot become text, a proxy that raised).
  static std::optional<std::vector<std::string>> quick_object_keys(JSContext* ctx, JSValue object);
  // The "length" property as an integer; -1 (and one error line) when reading it raised.
  static int32_t JS_GetLength(JSContext* ctx, JSValue value);

  // Properties by name. The value's reference passes to the engine.
  static int32_t JS_SetProperty(JSContext* ctx, JSValue obj, const std::string& name, JSValue value,
                                int32_t flags);
  static int32_t JS_SetProperty(JSContext* ctx, JSValue obj, const std::string& name, JSValue value) {
    return JS_SetPropertyStr(ctx, obj, name.c_str(), value);
  }
  static JSValue JS_GetProperty(JSContext* ctx, JSValue obj, const std::string& name) {
    return JS_GetPropertyStr(ctx, obj, name.c_str());
  }

  // Calls with 0 to 8 (constructors 0 to 3) arguments; everything passed stays the caller's, the result is the
  // caller's. More arguments raise NotImplementedException before the engine is reached.
  static JSValue quick_call(JSContext* ctx, JSValue func, JSValue thisVal, std::span<const JSValue> args);
  static JSValue quick_call_constructor(JSContext* ctx, JSValue func, std::span<const JSValue> args);

  // A value copied as bytes and back (between runtimes). The writer gives none when the engine cannot write the
  // value (its error stays pending); the reader gives Undefined for none or no bytes.
  static std::optional<std::vector<uint8_t>> quick_write_object(JSContext* ctx, JSValue value, int32_t flags);
  static JSValue quick_read_object(JSContext* ctx, const std::vector<uint8_t>* bytes, int32_t flags);

  // Native functions as script functions.
  static JSValue JS_NewCFunction(JSContext* ctx, QuickJsFunction func, const char* name, int32_t length) {
    return JS_NewCFunction2(ctx, func, name, length, JS_CFUNC_generic, 0);
  }
  static JSValue JS_NewCFunctionMagic(JSContext* ctx, QuickJsFunctionMagic func, const char* name, int32_t length,
                                      JSCFunctionEnum kind, int32_t magic);
  // A static table of methods and accessors defined on obj in one glue call, without evaluating script; the
  // glue's result (negative at the first failure, the engine's error pending).
  static int32_t quick_define_functions(JSContext* ctx, JSValue obj, std::span<const QuickFunctionEntry> entries) {
    return quick_set_function_list(ctx, obj, entries.data(), static_cast<int32_t>(entries.size()));
  }
  // Declared only: the system installs no module loader.
  [[noreturn]] static void JS_SetModuleLoaderFunc(JSRuntime* rt, JSModuleNormalizeFunc normalize,
                                                  JSModuleLoaderFunc loader, void* opaque);

  // Host failure to script error: "<simple type name>: <message>\n<stack>" as a pending InternalError; returns the
  // exception marker for the callback to return.
  static JSValue quick_throw_exception(JSContext* ctx, const System::Exception& error);
  static JSValue quick_throw_exception(JSContext* ctx, const std::exception& error);
  // The same for the exception being handled, whatever it is: for `catch (...)` in every native callback.
  static JSValue quick_throw_current_exception(JSContext* ctx) noexcept;

  // Script error to host: "name: message\nstack" (the error stays the caller's).
  static std::string quick_error_to_string(JSContext* ctx, JSValue error);
  // One error line "[tag] JsException: ..." and the error event.
  static void quick_dump_error(JSContext* ctx, JSValue error, const std::string& tag);
  // Takes the context's pending error, dumps it and releases it.
  static void quick_dump_exception(JSContext* ctx, const std::string& tag);

  // OnErrorEvent: adding and removing swap the whole handler list atomically; a raise calls the list it read.
  static void AddErrorHandler(ErrorEvent handler);
  static void RemoveErrorHandler(ErrorEvent handler);
  static bool HasErrorHandlers();

  // Host-backed script objects; the templates are defined in marshal/QuickJsHostObjects.h, which their callers
  // include. A record is read only from an object whose class
  // the bindings registered in its runtime and whose class is the id in its hidden property; anything else has no
  // record.
  // quick_new_cs_object: a new object of class classId (a new reference) holding a handle on the host object, or
  // for a struct (also a boxed one) a frozen copy, with the hidden class-id property defined first. T is a struct,
  // a Ref or pointer to a host object, an Any, or a primitive (held boxed). Nothing is cached here.
  template <class T>
    requires HostObjectTemplates<T>::defined
  static JSValue quick_new_cs_object(JSContext* ctx, const T& value, uint32_t classId);
  // True when the value carries no hidden class-id property, so: not host-backed. The overload test relies on it.
  static bool quick_is_cs_object(JSContext* ctx, JSValue value);
  // The host object behind a host-backed object (borrowed: its script object keeps it alive), none for a struct
  // copy; "[quick_class] Zero pointer exception. (classId: N)" for an object without a record.
  static System::Object* quick_class(JSContext* ctx, JSValue value);
  // The same as a T: none also when the host object is not a T (no error).
  template <class T>
    requires HostObjectTemplates<T>::defined
  static T* quick_class(JSContext* ctx, JSValue value);
  // A copy of the struct behind the object, boxed; only a copy of exactly structType is read (InvalidCastException
  // for any other record); "[quick_struct] Zero pointer exception. (Type: <full name>)" without a record.
  static System::Ref<System::Object> quick_struct(JSContext* ctx, JSValue value, const System::Type* structType);
  template <class T>
    requires HostObjectTemplates<T>::defined
  static T quick_struct(JSContext* ctx, JSValue value);
  // The Int value of the hidden property, else 0.
  static uint32_t quick_native_class_id(JSContext* ctx, JSValue value);

  // The hidden own property that holds a host-backed object's class id: U+00FF then "classId" (8 UTF-16
  // units). Its data() is NUL-terminated.
  static constexpr std::string_view NativeClassIdProp = "\xC3\xBF" "classId";

private:
  static void RaiseErrorEvent(JSContext* ctx, JSValue error);
};

}  // namespace Quick
