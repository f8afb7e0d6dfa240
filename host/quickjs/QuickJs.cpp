// The doorway's host-side functions: text, values, calls, the overload test and the error road.
#include "host/quickjs/QuickJs.h"

#include <algorithm>

#include "host/util/Log.h"
#include "host/quickjs/NativeLibrary.h"
#include "host/quickjs/ScopedValue.h"
#include "host/quickjs/QuickJsUtils.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "platform/system/Utf16.h"

namespace Quick {
namespace {

using HandlerList = std::vector<ErrorEvent>;

// The list behind the pointer is never changed in place. Adding and removing build a new list and
// swap the pointer, so a reader that has loaded it can walk its list without a lock. A null
// pointer means no handlers.
std::atomic<std::shared_ptr<const HandlerList>>& ErrorHandlers() {
  // Never destroyed: a late error at exit may still read it.
  static auto* handlers = new std::atomic<std::shared_ptr<const HandlerList>>();
  return *handlers;
}

// The engine's text of a value the caller keeps. A read that raised leaves nothing pending and reads as
// undefined.
std::string TextOfRead(JSContext* ctx, JSValue v) {
  // The exception value is only a marker; the error itself waits in the context. JS_GetException
  // takes it out and hands over ownership, so it must be freed here.
  if (v.IsException()) {
    QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    return "undefined";
  }
  std::optional<std::string> text = QuickJs::quick_to_cs_string(ctx, v);
  // A conversion can run script and raise too. That error is dropped as well, and the text becomes
  // empty.
  if (!text) QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
  return text ? std::move(*text) : std::string();
}

// Text the engine lent out, released whatever happens to the copy made of it.
struct EngineText {
  JSContext* ctx;
  const char* text;
  ~EngineText() { QuickJs::quick_free_cstring(ctx, text); }
};

}  // namespace

// The text is built at once and the value is not kept, so the exception can outlive both the value
// and the context. The caller still owns error.
JsException::JsException(JSContext* ctx, JSValue error) : System::Exception(QuickJs::quick_error_to_string(ctx, error)) {}

std::optional<std::string> QuickJs::quick_string_from_args(JSContext* ctx, JSValue* args, int32_t index) {
  return to_string(ctx, quick_to_string_from_args(ctx, args, index));
}

// Takes over text lent by the engine: the guard gives it back even when the copy throws. Null
// returns before the guard exists, so there is nothing to release. The copy ends at the first zero
// byte.
std::optional<std::string> QuickJs::to_string(JSContext* ctx, const char* text) {
  if (!text) return std::nullopt;
  EngineText release{ctx, text};
  return std::string(text);
}

// The length is required by the call but not used, so text holding a zero byte is cut there: "a",
// zero, "b" comes back as "a". quick_to_cs_whole_string keeps all three bytes.
std::optional<std::string> QuickJs::quick_to_cs_lstring(JSContext* ctx, JSValue value) {
  SizeT length;
  return to_string(ctx, quick_to_lstring(ctx, value, &length));
}

std::optional<std::string> QuickJs::quick_to_cs_whole_string(JSContext* ctx, JSValue value) {
  SizeT length;
  const char* text = quick_to_lstring(ctx, value, &length);
  if (!text) return std::nullopt;
  EngineText release{ctx, text};
  // Building from pointer and length, not from the pointer alone, is what carries zero bytes
  // across.
  return std::string(text, static_cast<size_t>(length.Value()));
}

// Nil values, and strings whose conversion fails, both become an empty Any, so a caller can't tell
// them apart. Kinds not tested here, such as objects, raise NotSupportedException.
System::Any QuickJs::quick_to_cs_value(JSContext* ctx, JSValue value) {
  if (quick_is_nil(value)) return System::Any();
  if (value.IsNumber()) return System::Any(quick_to_number(ctx, value));
  if (value.IsString()) {
    std::optional<std::string> text = quick_to_cs_string(ctx, value);
    return text ? System::Any(std::move(*text)) : System::Any();
  }
  if (value.IsBool()) return System::Any(quick_to_bool(ctx, value) != 0);
  throw System::NotSupportedException(std::string("JSValue type not supported right now: ") + TagName(value.Tag()));
}

std::string QuickJs::HiddenSymbol(std::string_view name) {
  // The prefix is one character but two bytes in UTF-8, so "x" becomes the three bytes C3 BF 78.
  std::string s = "\xC3\xBF";  // U+00FF
  s += name;
  return s;
}

// Well-formed text goes straight to the engine without a copy. Otherwise the mended copy is passed
// with its own length, since mending can change the byte count; it need only live until the call
// returns, because the engine makes its own string.
JSValue QuickJs::NewText(JSContext* ctx, const char* bytes, SizeT length) {
  std::string_view text(bytes, length.Value());
  if (System::IsWellFormedUtf8(text)) return JS_NewStringLen(ctx, bytes, length);
  const std::string mended = System::ToWellFormedUtf8(text);
  return JS_NewStringLen(ctx, mended.data(), SizeT(mended.size()));
}

namespace {

// Null for none, else a script string of the bytes read as UTF-8, made by newString (the engine's or the glue's).
template <class NewString>
JSValue BytesAsString(JSContext* ctx, const std::vector<uint8_t>* bytes, const NewString& newString) {
  // A null pointer and an empty vector differ: the first gives script null, the second an empty
  // string. The empty case passes a literal because data() of an empty vector may be null.
  if (!bytes) return JSValue::Null;
  if (bytes->empty()) return newString(ctx, "", SizeT(0));
  return newString(ctx, reinterpret_cast<const char*>(bytes->data()), SizeT(bytes->size()));
}

}  // namespace

JSValue QuickJs::JS_NewBytes(JSContext* ctx, const std::vector<uint8_t>* bytes) {
  return BytesAsString(ctx, bytes, [](JSContext* c, const char* b, SizeT n) { return NewText(c, b, n); });
}

// Unlike JS_NewBytes, this passes the bytes to the glue as they are, with no mending of malformed
// UTF-8 on the host side.
JSValue QuickJs::quick_new_bytes(JSContext* ctx, const std::vector<uint8_t>* bytes) {
  return BytesAsString(ctx, bytes, quick_new_string_len);
}

std::optional<std::vector<std::string>> QuickJs::quick_object_keys(JSContext* ctx, JSValue object) {
  struct Sink {
    std::vector<std::string> keys;
    bool failed = false;
    // A static member converts to the plain function pointer the native side takes; opaque carries
    // the sink back in. Returning 0 goes on to the next key, 1 ends the listing.
    static int32_t Add(void* opaque, const char* key, size_t length) {
      auto* self = static_cast<Sink*>(opaque);
      // No host error may cross the engine's frames: a failed append stops the listing and is raised here.
      try {
        self->keys.emplace_back(key, length);
        return 0;
      } catch (...) {
        self->failed = true;
        return 1;
      }
    }
  } sink;
  int32_t n = quick_object_own_keys(ctx, object, &Sink::Add, &sink);
  // The sink's failure is tested before n, so a listing stopped by the host is reported as such
  // whatever count came back. A negative n alone gives nullopt, which is distinct from the empty
  // list of an object without keys.
  if (sink.failed) throw System::OutOfMemoryException();
  if (n < 0) return std::nullopt;
  return std::move(sink.keys);
}

// Reading "length" can run a getter that raises. The error is then taken out of the context,
// logged and sent to the handlers, and the caller sees only -1.
int32_t QuickJs::JS_GetLength(JSContext* ctx, JSValue value) {
  ScopedValue v(ctx, JS_GetPropertyStr(ctx, value, "length"));
  if (v.get().IsException()) {
    quick_dump_exception(ctx, "JS_GetLength");
    return -1;
  }
  return quick_to_int32(ctx, v.get());
}

// The atom is a reference owned here and is released after the call whatever the result. The
// engine consumes value, also on failure, so the caller must not free it afterwards.
int32_t QuickJs::JS_SetProperty(JSContext* ctx, JSValue obj, const std::string& name, JSValue value,
                                int32_t flags) {
  JSAtom atom = JS_NewAtom(ctx, name.c_str());
  int32_t r = JS_SetPropertyInternal(ctx, obj, atom, value, flags);
  JS_FreeAtom(ctx, atom);
  return r;
}

// Each argument count has its own native entry point, so the span is spread out by size. More than
// eight arguments raise before the engine is called.
JSValue QuickJs::quick_call(JSContext* ctx, JSValue f, JSValue t, std::span<const JSValue> a) {
  switch (a.size()) {
    case 0: return quick_call0(ctx, f, t);
    case 1: return quick_call1(ctx, f, t, a[0]);
    case 2: return quick_call2(ctx, f, t, a[0], a[1]);
    case 3: return quick_call3(ctx, f, t, a[0], a[1], a[2]);
    case 4: return quick_call4(ctx, f, t, a[0], a[1], a[2], a[3]);
    case 5: return quick_call5(ctx, f, t, a[0], a[1], a[2], a[3], a[4]);
    case 6: return quick_call6(ctx, f, t, a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7: return quick_call7(ctx, f, t, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8: return quick_call8(ctx, f, t, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    default: throw System::NotImplementedException("The maximum number of argument supported is 8.");
  }
}

JSValue QuickJs::quick_call_constructor(JSContext* ctx, JSValue f, std::span<const JSValue> a) {
  switch (a.size()) {
    case 0: return quick_call_constructor0(ctx, f);
    case 1: return quick_call_constructor1(ctx, f, a[0]);
    case 2: return quick_call_constructor2(ctx, f, a[0], a[1]);
    case 3: return quick_call_constructor3(ctx, f, a[0], a[1], a[2]);
    default: throw System::NotImplementedException("The maximum number of argument supported is 3.");
  }
}

std::optional<std::vector<uint8_t>> QuickJs::quick_write_object(JSContext* ctx, JSValue value, int32_t flags) {
  SizeT size;
  uint8_t* buffer = JS_WriteObject(ctx, &size, value, flags);
  // The engine allocated the buffer, so it must go back through js_free. The guard does this even
  // when copying into the vector throws.
  struct Free {
    JSContext* ctx;
    uint8_t* buffer;
    ~Free() { js_free(ctx, buffer); }
  } free{ctx, buffer};
  if (!buffer) return std::nullopt;
  return std::vector<uint8_t>(buffer, buffer + size.Value());
}

JSValue QuickJs::quick_read_object(JSContext* ctx, const std::vector<uint8_t>* bytes, int32_t flags) {
  // No bytes means undefined, and the engine is not asked to parse an empty buffer.
  if (!bytes || bytes->empty()) return JSValue::Undefined;
  return JS_ReadObject(ctx, bytes->data(), SizeT(bytes->size()), flags);
}

JSValue QuickJs::JS_NewCFunctionMagic(JSContext* ctx, QuickJsFunctionMagic func, const char* name, int32_t length,
                                      JSCFunctionEnum kind, int32_t magic) {
  // The engine keeps every native function in one pointer union and calls it by its kind.
  return JS_NewCFunction2(ctx, AsPlainFunction(func), name, length, kind, magic);
}

void QuickJs::JS_SetModuleLoaderFunc(JSRuntime*, JSModuleNormalizeFunc, JSModuleLoaderFunc, void*) {
  throw MissingMethodException("Method not found: 'QuickJs.JS_SetModuleLoaderFunc'.");
}

// The script error's message holds the host's type name, message and stack trace, with a line
// break before the trace even when the trace is empty.
JSValue QuickJs::quick_throw_exception(JSContext* ctx, const System::Exception& error) {
  std::string text = error.TypeName();
  text += ": ";
  text += error.Message();
  text += '\n';
  text += error.StackTrace();
  return quick_throw_internal_error(ctx, text.c_str());
}

// A standard exception carries no stack trace here, so a fixed prefix and what() stand in: a
// what() of "bad" gives "Exception: bad" and a line break.
JSValue QuickJs::quick_throw_exception(JSContext* ctx, const std::exception& error) {
  std::string text = "Exception: ";
  text += error.what();
  text += '\n';
  return quick_throw_internal_error(ctx, text.c_str());
}

// Call this only inside a catch block: the bare throw below raises the current exception again to
// sort it by type, and with none active it ends the process. Nothing may escape, as the function
// is noexcept.
JSValue QuickJs::quick_throw_current_exception(JSContext* ctx) noexcept {
  try {
    try {
      throw;
    } catch (const System::Exception& e) {
      return quick_throw_exception(ctx, e);
    } catch (const std::exception& e) {
      return quick_throw_exception(ctx, e);
    } catch (...) {
      return quick_throw_internal_error(ctx, "Exception: unknown host error\n");
    }
  } catch (...) {
    // Even the message could not be built (out of memory): the engine still gets an error to throw.
    try {
      return quick_throw_internal_error(ctx, "OutOfMemoryException\n");
    } catch (...) {
      // The last resort allocates nothing: the caller still gets the exception marker to return to
      // the engine.
      return JSValue::Exception;
    }
  }
}

// Gives "name: message", a line break and the stack. Each property read may run script and raise,
// and TextOfRead turns that into "undefined": a TypeError "bad" whose stack getter raises reads
// "TypeError: bad", then "undefined" on the next line. The caller keeps error.
std::string QuickJs::quick_error_to_string(JSContext* ctx, JSValue error) {
  ScopedValue name(ctx, JS_GetPropertyStr(ctx, error, "name"));
  ScopedValue message(ctx, JS_GetPropertyStr(ctx, error, "message"));
  ScopedValue stack(ctx, JS_GetPropertyStr(ctx, error, "stack"));
  std::string text = TextOfRead(ctx, name.get());
  text += ": ";
  text += TextOfRead(ctx, message.get());
  text += '\n';
  text += TextOfRead(ctx, stack.get());
  return text;
}

void QuickJs::quick_dump_error(JSContext* ctx, JSValue error, const std::string& tag) {
  // The text is built only when error logging is on, as it reads properties and may run script.
  // Handlers are called either way.
  if (Log::Enabled(Log::Level::ERROR)) Log::Error("[" + tag + "] JsException: " + quick_error_to_string(ctx, error));
  RaiseErrorEvent(ctx, error);
}

void QuickJs::quick_dump_exception(JSContext* ctx, const std::string& tag) {
  // JS_GetException clears the pending error, so after this call the context can go on; the scoped
  // value owns the error while it is logged and handed to the handlers.
  ScopedValue error(ctx, JS_GetException(ctx));
  quick_dump_error(ctx, error.get(), tag);
}

void QuickJs::AddErrorHandler(ErrorEvent handler) {
  auto& list = ErrorHandlers();
  // If another thread swaps the list first, the exchange fails and loads the newer list into
  // current, and the copy is made again from that. The weak form may also fail for no reason,
  // which the loop absorbs. A handler added twice is kept twice and called twice.
  std::shared_ptr<const HandlerList> current = list.load();
  for (;;) {
    auto next = std::make_shared<HandlerList>(current ? *current : HandlerList());
    next->push_back(handler);
    if (list.compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next)))) return;
  }
}

void QuickJs::RemoveErrorHandler(ErrorEvent handler) {
  auto& list = ErrorHandlers();
  std::shared_ptr<const HandlerList> current = list.load();
  for (;;) {
    if (!current) return;
    // The search runs backwards, and the erase below turns the reverse position into a forward
    // index. In A, B, A, looking for A stops at the first reverse step: 3 - 0 - 1 = 2, the last A.
    // Looking for B gives 3 - 1 - 1 = 1.
    auto it = std::find(current->rbegin(), current->rend(), handler);
    if (it == current->rend()) return;
    auto next = std::make_shared<HandlerList>(*current);
    // The last one added goes first, as a delegate removes its last occurrence.
    next->erase(next->begin() + (current->rend() - it - 1));
    // Removing the last handler stores null instead of an empty list, returning to the starting
    // state.
    std::shared_ptr<const HandlerList> stored;
    if (!next->empty()) stored = std::move(next);
    if (list.compare_exchange_weak(current, std::move(stored))) return;
  }
}

bool QuickJs::HasErrorHandlers() {
  std::shared_ptr<const HandlerList> current = ErrorHandlers().load();
  return current && !current->empty();
}

void QuickJs::RaiseErrorEvent(JSContext* ctx, JSValue error) {
  // The loaded pointer keeps this list alive during the loop, so handlers may add or remove
  // handlers meanwhile. Such changes take effect from the next error: a handler removed during the
  // loop can still be called once.
  std::shared_ptr<const HandlerList> current = ErrorHandlers().load();
  if (!current) return;
  for (ErrorEvent handler : *current) handler(ctx, error);
}

// Tests whether one script argument could be passed for a host parameter of this type, without
// converting it. The caller must ensure that index lies within args.
bool QuickJs::quick_type_match(JSContext* ctx, JSValue* args, int32_t index, const System::Type* type) {
  using System::TypeOf;
  if (type == TypeOf<System::Object>() || type == TypeOf<JSValue>()) return true;
  JSValue arg = args[index];
  // Only the kind is compared, not the value: 3.5 matches int32_t as well as double, so overloads
  // differing only in number type all match.
  if (arg.IsNumber()) {
    return type == TypeOf<float>() || type == TypeOf<double>() || type == TypeOf<int32_t>() ||
           type == TypeOf<uint32_t>() || type == TypeOf<int64_t>() || type->IsEnum();
  }
  if (arg.IsString()) return type == TypeOf<std::string>();
  if (arg.IsBool()) return type == TypeOf<bool>();
  if (arg.IsObject()) {
    // Host objects of this sort are matched by the parameter's kind alone; their exact type is not
    // compared.
    if (quick_is_cs_object(ctx, arg)) return QuickJsUtils::IsClass(type) || QuickJsUtils::IsStruct(type);
    if (QuickJsUtils::IsClass(type) || QuickJsUtils::IsInterface(type)) {
      // For other objects the host type behind the value decides: the same type or one assignable
      // to the parameter matches, and an object with no host type behind it does not.
      System::Ref<System::Object> host = quick_class(ctx, arg);
      if (!host) return false;
      const System::Type* actual = host->GetType();
      return actual == type || type->IsAssignableFrom(actual);
    }
    // An object that reaches this point fits a struct parameter without any look at its
    // properties.
    return QuickJsUtils::IsStruct(type);
  }
  // Nil fits bool as well as classes and structs, so a null or undefined argument does not rule
  // out an overload taking a bool.
  if (quick_is_nil(arg)) {
    return QuickJsUtils::IsClass(type) || QuickJsUtils::IsStruct(type) || type == TypeOf<bool>();
  }
  return false;
}

}  // namespace Quick
