// The dispatcher of every generated script function and accessor: overload choice, the guard and the error road.
#include "binding/BindingDispatch.h"

#include "binding/QuickJsBinding.h"
#include "binding/RuntimeType.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/Exception.h"

namespace Quick::BindingKit {

namespace {

struct Tables {
  std::vector<std::unique_ptr<MethodRecord>> methods;
  std::vector<std::unique_ptr<AccessorRecord>> accessors;
  std::vector<const System::Type*> types;
};

Tables& T() {
  // Never destroyed: a late call during exit still finds its record.
  static Tables* tables = new Tables();
  return *tables;
}

// A function whose record went with a full teardown: only reachable through a value that outlived it.
[[noreturn]] void ThrowGone() {
  throw System::InvalidOperationException("The binding of this script function no longer exists.");
}

ScriptRuntime& Runtime() {
  ScriptRuntime* rt = QuickJsBinding::runtime();
  if (rt == nullptr) throw System::InvalidOperationException("No script runtime has bindings.");
  return *rt;
}

const AccessorRecord& Accessor(int32_t magic) {
  Tables& t = T();
  if (magic < 0 || static_cast<size_t>(magic) >= t.accessors.size()) ThrowGone();
  return *t.accessors[static_cast<size_t>(magic)];
}

bool Passes(JSContext* ctx, JSValue* argv, int32_t index, const ParamTest& test) {
  switch (test.test) {
    case ArgTest::Any: return true;
    case ArgTest::Number: return argv[index].IsNumber();
    case ArgTest::Bool: return argv[index].IsBool() || QuickJs::quick_is_nil(argv[index]);
    case ArgTest::Type: break;
  }
  return QuickJs::quick_type_match(ctx, argv, index, test.type);
}

JSValue NotMatched(JSContext* ctx) { return QuickJs::quick_throw_internal_error(ctx, "arguments not match."); }

}  // namespace

void ThrowNullReceiver() { throw System::NullReferenceException(); }

int32_t MethodRecord::Length() const {
  if (overloads.empty()) return 0;
  int32_t n = overloads.front().arity;
  for (const Overload& o : overloads) {
    if (o.arity != n) return 0;
  }
  return n;
}

int32_t Dispatch::AddMethod(std::unique_ptr<MethodRecord> record) {
  Tables& t = T();
  t.methods.push_back(std::move(record));
  return static_cast<int32_t>(t.methods.size() - 1);
}

int32_t Dispatch::AddAccessor(std::unique_ptr<AccessorRecord> record) {
  Tables& t = T();
  t.accessors.push_back(std::move(record));
  return static_cast<int32_t>(t.accessors.size() - 1);
}

int32_t Dispatch::AddType(const System::Type* type) {
  Tables& t = T();
  t.types.push_back(type);
  return static_cast<int32_t>(t.types.size() - 1);
}

MethodRecord& Dispatch::Method(int32_t magic) {
  Tables& t = T();
  if (magic < 0 || static_cast<size_t>(magic) >= t.methods.size()) ThrowGone();
  return *t.methods[static_cast<size_t>(magic)];
}

const Overload* Dispatch::Choose(const MethodRecord& record, JSContext* ctx, int32_t argc, JSValue* argv) {
  for (const Overload& o : record.overloads) {
    if (o.arity != argc) continue;
    const ParamTest* tests = record.tests.data() + o.firstTest;
    int32_t i = 0;
    while (i < argc && Passes(ctx, argv, i, tests[i])) ++i;
    if (i == argc) return &o;
  }
  return nullptr;
}

JSValue Dispatch::CallMethod(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  try {
    const MethodRecord& record = Method(magic);
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) return NotMatched(ctx);
    return chosen->invoke(*chosen, Runtime(), ctx, thisVal, argv);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue Dispatch::CallConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic) {
  try {
    const MethodRecord& record = Method(magic);
    if (!record.failure.empty()) return QuickJs::quick_throw_internal_error(ctx, record.failure.c_str());
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) return NotMatched(ctx);
    return chosen->invoke(*chosen, Runtime(), ctx, newTarget, argv);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue Dispatch::CallGetter(JSContext* ctx, JSValue thisVal, int32_t, JSValue*, int32_t magic) {
  try {
    const AccessorRecord& accessor = Accessor(magic);
    return accessor.get(accessor, Runtime(), ctx, thisVal);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue Dispatch::CallSetter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  try {
    const AccessorRecord& accessor = Accessor(magic);
    if (accessor.set == nullptr) return JSValue::Undefined;
    return accessor.set(accessor, Runtime(), ctx, thisVal, argc > 0 ? argv[0] : JSValue::Undefined);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue Dispatch::CallTypeOf(JSContext* ctx, JSValue, int32_t, JSValue*, int32_t magic) {
  try {
    Tables& t = T();
    if (magic < 0 || static_cast<size_t>(magic) >= t.types.size()) ThrowGone();
    return Runtime().NewJsValue(RuntimeType::Of(t.types[static_cast<size_t>(magic)]));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

int32_t Dispatch::DefineFunction(JSContext* ctx, JSValue obj, const char* name, int32_t magic, int32_t length) {
  return QuickJs::quick_set_prop_function_magic(ctx, obj, name, &Dispatch::CallMethod, length, JS_CFUNC_generic_magic,
                                                magic);
}

int32_t Dispatch::DefineAccessor(JSContext* ctx, JSValue obj, const char* name, int32_t magic, bool hasSetter) {
  // Plain native functions as getter (length 0) and setter (length 1, so the engine pads a missing value).
  auto asFunction = [](QuickJsFunctionMagic f) {
    return reinterpret_cast<QuickJsFunction>(reinterpret_cast<void (*)()>(f));
  };
  JSValue getter = QuickJs::JS_NewCFunction2(ctx, asFunction(&Dispatch::CallGetter), name, 0, JS_CFUNC_generic_magic,
                                             magic);
  if (getter.IsException()) return -1;
  JSValue setter = JSValue::Undefined;
  if (hasSetter) {
    setter = QuickJs::JS_NewCFunction2(ctx, asFunction(&Dispatch::CallSetter), name, 1, JS_CFUNC_generic_magic, magic);
    if (setter.IsException()) {
      QuickJs::JS_FreeValue(ctx, getter);
      return -1;
    }
  }
  // Object.defineProperty(obj, name, {get, set, configurable: true}): configurable and not enumerable, as the
  // glue's own accessors, so a later definition of the name replaces it. Defined before any script runs.
  JSValue global = QuickJs::JS_GetGlobalObject(ctx);
  JSValue objectCtor = QuickJs::JS_GetPropertyStr(ctx, global, "Object");
  JSValue define = QuickJs::JS_GetPropertyStr(ctx, objectCtor, "defineProperty");
  JSValue descriptor = QuickJs::JS_NewObject(ctx);
  JSValue key = QuickJs::JS_NewString(ctx, name);
  int32_t r = -1;
  if (!descriptor.IsException() && !key.IsException() && define.IsFunction(ctx)) {
    QuickJs::JS_SetPropertyStr(ctx, descriptor, "get", getter);
    if (hasSetter) QuickJs::JS_SetPropertyStr(ctx, descriptor, "set", setter);
    QuickJs::JS_SetPropertyStr(ctx, descriptor, "configurable", JSValue::True);
    getter = setter = JSValue::Undefined;
    JSValue args[3] = {obj, key, descriptor};
    JSValue result = QuickJs::JS_Call(ctx, define, objectCtor, 3, args);
    if (result.IsException()) {
      QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    } else {
      r = 1;
    }
    QuickJs::JS_FreeValue(ctx, result);
  }
  QuickJs::JS_FreeValue(ctx, getter);
  QuickJs::JS_FreeValue(ctx, setter);
  QuickJs::JS_FreeValue(ctx, key);
  QuickJs::JS_FreeValue(ctx, descriptor);
  QuickJs::JS_FreeValue(ctx, define);
  QuickJs::JS_FreeValue(ctx, objectCtor);
  QuickJs::JS_FreeValue(ctx, global);
  return r;
}

void Dispatch::Reset() {
  Tables& t = T();
  t.methods.clear();
  t.accessors.clear();
  t.types.clear();
}

}  // namespace Quick::BindingKit
