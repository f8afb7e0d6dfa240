// The out-of-line conversions: text, Any and the handle types.
#include "marshal/Marshal.h"

#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "marshal/MarshalObjects.h"
#include "platform/system/Collections.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/Utf16.h"

namespace Quick {

namespace {

// Lists and maps inside lists and maps (decoded JSON) are converted by recursion: nesting past the limit fails
// the conversion instead of exhausting the stack it runs on.
class CollectionDepth {
public:
  // Counts the level before testing it, so a nesting of exactly the limit passes and the next list
  // or map inside it throws. Each guard on the stack stands for one open list or map of the value
  // being converted.
  CollectionDepth() {
    if (++_depth > System::kMaxJsonDepth) {
      // An object whose constructor throws is never destroyed, so the level is taken back here.
      // Without this, every refused value would leave the thread's count one too high and lower
      // the limit for later conversions.
      --_depth;
      throw System::InvalidOperationException("The value is nested deeper than " +
                                              std::to_string(System::kMaxJsonDepth) + " levels of lists and maps");
    }
  }
  ~CollectionDepth() { --_depth; }
  CollectionDepth(const CollectionDepth&) = delete;
  CollectionDepth& operator=(const CollectionDepth&) = delete;

private:
  // Per thread, because the count stands for use of one thread's stack. Lists and maps share it,
  // so nesting that alternates between them is limited as a whole.
  static inline thread_local size_t _depth = 0;
};

}  // namespace

JSValue Marshal<char16_t>::ToJs(ScriptRuntime& rt, char16_t v) {
  std::string text = System::ToUtf8(v);
  return QuickJs::NewText(rt.nativeContext(), text);
}

// An object is not turned into text by its script toString: it must have a host string behind it.
// Functions are objects too, so they are refused before the host value is looked up.
std::optional<std::string> Marshal<std::optional<std::string>>::FromJs(ScriptRuntime& rt, JSValue v) {
  if (QuickJs::quick_is_nil(v)) return std::nullopt;
  JSContext* ctx = rt.nativeContext();
  if (!v.IsObject()) return rt.translator().Get<std::optional<std::string>>(ctx, v);
  if (v.IsFunction(ctx)) throw System::InvalidCastException();
  System::Any host = rt.GetObjectValue(System::TypeOf<std::string>(), v);
  // A null host value is none, which callers can tell from empty text; it must be met before As
  // asks for a string.
  if (host.IsNull()) return std::nullopt;
  return host.As<std::string>();
}

JSValue Marshal<std::optional<std::string>>::ToJs(ScriptRuntime& rt, const std::optional<std::string>& v) {
  if (!v) return JSValue::Null;
  return QuickJs::NewText(rt.nativeContext(), *v);
}

JSValue Marshal<std::string>::ToJs(ScriptRuntime& rt, const std::string& v) {
  return QuickJs::NewText(rt.nativeContext(), v);
}

// The null test has to come first, since building a string_view measures the text by reading
// through the pointer.
JSValue Marshal<const char*>::ToJs(ScriptRuntime& rt, const char* v) {
  if (!v) return JSValue::Null;
  return QuickJs::NewText(rt.nativeContext(), std::string_view(v));
}

// A function also passes IsObject, so it is taken out before the host object lookup. Each read
// makes a new JsFunction, so reading one function twice gives two handles.
System::Any Marshal<System::Any>::FromJs(ScriptRuntime& rt, JSValue v) {
  JSContext* ctx = rt.nativeContext();
  if (QuickJs::quick_is_nil(v)) return System::Any();
  if (!v.IsObject()) return rt.translator().Get<System::Any>(ctx, v);
  if (v.IsFunction(ctx)) return System::Any::ScriptFunction(System::MakeRef<JsFunction>(ctx, v));
  return rt.GetObjectValue(System::TypeOf<System::Object>(), v);
}

JSValue Marshal<System::Any>::ToJs(ScriptRuntime& rt, const System::Any& v) {
  JSContext* ctx = rt.nativeContext();
  using System::AnyKind;
  switch (v.Kind()) {
    case AnyKind::Null: return JSValue::Null;
    case AnyKind::Bool: return v.As<bool>() ? JSValue::True : JSValue::False;
    case AnyKind::Int32: return JSValue::JS_MKVAL(JSTag::Int, v.As<int32_t>());
    case AnyKind::Int64: return QuickJs::JS_NewInt64(ctx, v.As<int64_t>());
    // Widening is exact, so the float's own rounding becomes visible to scripts: 0.1f arrives as
    // 0.10000000149011612.
    case AnyKind::Single: return JSValue::MakeFloat64(static_cast<double>(v.As<float>()));
    case AnyKind::Double: return JSValue::MakeFloat64(v.As<double>());
    case AnyKind::Char: return Marshal<char16_t>::ToJs(rt, v.As<char16_t>());
    case AnyKind::String: return Marshal<std::string>::ToJs(rt, v.AsString());
    case AnyKind::Enum: {
      int64_t e = v.EnumValue();
      // Tested in 64 bits before narrowing: 2147483647 passes, while 2147483648 would otherwise
      // wrap to -2147483648 and reach the script as another enum value.
      if (e < INT32_MIN || e > INT32_MAX) throw System::OverflowException();
      return JSValue::JS_MKVAL(JSTag::Int, static_cast<int32_t>(e));
    }
    case AnyKind::Struct:
      // An Any can hold a raw script value as a struct. It crosses as itself, not as a host
      // struct's object, and is duplicated because the Any keeps its own reference while the
      // caller releases the result.
      if (v.GetType() == System::TypeOf<JSValue>()) return QuickJs::JS_DupValue(ctx, v.As<JSValue>());
      return ObjectMarshal::NewValueObject(rt, v.GetType(), v.StructData());
    // Integers without a script number form: found in the object cache by value before anything is boxed.
    case AnyKind::SByte: return ObjectMarshal::NewValue(rt, v.As<int8_t>());
    case AnyKind::Byte: return ObjectMarshal::NewValue(rt, v.As<uint8_t>());
    case AnyKind::Int16: return ObjectMarshal::NewValue(rt, v.As<int16_t>());
    case AnyKind::UInt16: return ObjectMarshal::NewValue(rt, v.As<uint16_t>());
    case AnyKind::UInt32: return ObjectMarshal::NewValue(rt, v.As<uint32_t>());
    case AnyKind::UInt64: return ObjectMarshal::NewValue(rt, v.As<uint64_t>());
    case AnyKind::ScriptFunction:
    case AnyKind::ScriptValue: {
      // A script value held by the host goes back as itself.
      auto* handle = dynamic_cast<JsBase*>(v.ObjectPtr());
      if (handle) return handle->NewReferenceFor(rt);
      return rt.NewJsObject(v.ToObject());
    }
    default: {
      // Object lists and string maps (decoded JSON among them) cross as plain arrays and objects; a type test
      // by address keeps every other object's road free of casts.
      namespace Generic = System::Collections::Generic;
      // The types are compared for identity, which is what permits the static_casts below; an
      // object of any other type, a derived one included, falls through to the host-object road.
      const System::Type* type = v.GetType();
      if (type == System::TypeOf<Generic::ObjectList>()) {
        // Held while the elements are converted, since a nested list comes back through this
        // function: for [[1]] the outer list counts 1, the inner one 2, and the number adds
        // nothing.
        CollectionDepth level;
        return rt.NewJsArray(static_cast<Generic::ObjectList*>(v.ObjectPtr())->items);
      }
      if (type == System::TypeOf<Generic::StringMap>()) {
        CollectionDepth level;
        JSValue created = QuickJs::JS_NewObject(ctx);
        if (created.IsException()) MarshalDetail::ThrowEngineFailure(ctx);
        // Owns the half-filled object while items are converted, so a nested conversion that
        // throws, at the depth limit for example, still releases it.
        ScopedValue object(ctx, created);
        for (const auto& [key, item] : static_cast<Generic::StringMap*>(v.ObjectPtr())->entries) {
          // Own properties, as JSON.parse makes them: a key "__proto__" from a server is data, not the prototype.
          QuickJs::JS_DefinePropertyValueStr(ctx, object.get(), key.c_str(), ToJs(rt, item), JS_PROP_C_W_E);
        }
        // Gives the reference to the caller; otherwise the scope's end would free the object being
        // returned.
        return object.release();
      }
      // Every other object: the host-object road.
      return rt.NewJsObject(v.ObjectPtr());
    }
  }
}

// A script function is wrapped directly. Any other object is accepted only through a JsFunction
// that is the host value behind it, and gives null when there is no such value.
System::Ref<JsFunction> Marshal<System::Ref<JsFunction>>::FromJs(ScriptRuntime& rt, JSValue v) {
  JSContext* ctx = rt.nativeContext();
  if (QuickJs::quick_is_nil(v)) return nullptr;
  if (!v.IsObject()) MarshalDetail::GetFailed(System::TypeOf<JsFunction>());
  if (v.IsFunction(ctx)) return System::MakeRef<JsFunction>(ctx, v);
  System::Any host = rt.GetObjectValue(System::TypeOf<JsFunction>(), v);
  if (host.IsNull()) return nullptr;
  return host.As<System::Ref<JsFunction>>();
}

JSValue Marshal<System::Ref<JsFunction>>::ToJs(ScriptRuntime& rt, const System::Ref<JsFunction>& v) {
  if (!v) return JSValue::Null;
  return v->NewReferenceFor(rt);
}

// Wraps the script object itself without looking for a host object behind it, so plain objects,
// arrays and host-backed objects all give a handle. Functions have their own handle type and are
// refused.
System::Ref<JsObject> Marshal<System::Ref<JsObject>>::FromJs(ScriptRuntime& rt, JSValue v) {
  JSContext* ctx = rt.nativeContext();
  if (QuickJs::quick_is_nil(v)) return nullptr;
  if (!v.IsObject()) MarshalDetail::GetFailed(System::TypeOf<JsObject>());
  if (v.IsFunction(ctx)) throw System::InvalidCastException();
  return System::MakeRef<JsObject>(ctx, v);
}

JSValue Marshal<System::Ref<JsObject>>::ToJs(ScriptRuntime& rt, const System::Ref<JsObject>& v) {
  if (!v) return JSValue::Null;
  return v->NewReferenceFor(rt);
}

}  // namespace Quick
