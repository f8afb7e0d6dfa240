// The dispatcher of every generated script function and accessor: overload choice, the guard and the error road.
#include "binding/BindingDispatch.h"

#include "binding/QuickJsBinding.h"
#include "binding/RuntimeType.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/NativeGuard.h"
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
  return GuardNative(ctx, [&]() -> JSValue {
    const MethodRecord& record = Method(magic);
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) return NotMatched(ctx);
    return chosen->invoke(*chosen, CallingRuntime(ctx), ctx, thisVal, argv);
  });
}

JSValue Dispatch::CallConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const MethodRecord& record = Method(magic);
    if (!record.failure.empty()) return QuickJs::quick_throw_internal_error(ctx, record.failure.c_str());
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) return NotMatched(ctx);
    return chosen->invoke(*chosen, CallingRuntime(ctx), ctx, newTarget, argv);
  });
}

JSValue Dispatch::CallGetter(JSContext* ctx, JSValue thisVal, int32_t, JSValue*, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const AccessorRecord& accessor = Accessor(magic);
    return accessor.get(accessor, CallingRuntime(ctx), ctx, thisVal);
  });
}

JSValue Dispatch::CallSetter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const AccessorRecord& accessor = Accessor(magic);
    if (accessor.set == nullptr) return JSValue::Undefined;
    return accessor.set(accessor, CallingRuntime(ctx), ctx, thisVal, argc > 0 ? argv[0] : JSValue::Undefined);
  });
}

JSValue Dispatch::CallTypeOf(JSContext* ctx, JSValue, int32_t, JSValue*, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    Tables& t = T();
    if (magic < 0 || static_cast<size_t>(magic) >= t.types.size()) ThrowGone();
    return CallingRuntime(ctx).NewJsValue(RuntimeType::Of(t.types[static_cast<size_t>(magic)]));
  });
}

int32_t Dispatch::DefineFunction(JSContext* ctx, JSValue obj, const char* name, int32_t magic, int32_t length) {
  const QuickFunctionEntry entry[] = {QuickMagicFunction(name, &Dispatch::CallMethod, length, magic)};
  return QuickJs::quick_define_functions(ctx, obj, entry);
}

int32_t Dispatch::DefineAccessor(JSContext* ctx, JSValue obj, const char* name, int32_t magic, bool hasSetter) {
  // Configurable and not enumerable, so a later definition of the name replaces it; the setter's length of 1
  // makes the engine pad a missing value.
  const QuickFunctionEntry entry[] = {
      QuickMagicAccessor(name, &Dispatch::CallGetter, hasSetter ? &Dispatch::CallSetter : nullptr, magic)};
  return QuickJs::quick_define_functions(ctx, obj, entry);
}

void Dispatch::Reset() {
  Tables& t = T();
  t.methods.clear();
  t.accessors.clear();
  t.types.clear();
}

}  // namespace Quick::BindingKit
