// The dispatcher of every bound script function and accessor: overload choice, the guard and the error road.
#include "binding/BindingDispatch.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "binding/BindingConvert.h"
#include "binding/OverloadRule.h"
#include "binding/QuickJsBinding.h"
#include "binding/RuntimeType.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/NativeGuard.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "marshal/QuickJsHostObjects.h"
#include "platform/system/Exception.h"

namespace Quick::BindingKit {

namespace {

using DispatchDetail::Tables;

Tables& T() {
  if (DispatchDetail::tables == nullptr) DispatchDetail::tables = new Tables();
  return *DispatchDetail::tables;
}

// A function whose record went with a full teardown: only reachable through a value that outlived it.
[[noreturn]] void ThrowGone() {
  throw System::InvalidOperationException("The binding of this script function no longer exists.");
}

const AccessorRecord& Accessor(int32_t magic) {
  const AccessorRecord* a = Dispatch::FindAccessor(magic);
  if (a == nullptr) [[unlikely]]
    ThrowGone();
  return *a;
}

const MethodRecord& MethodAt(int32_t magic) {
  const MethodRecord* m = Dispatch::FindMethod(magic);
  if (m == nullptr) [[unlikely]]
    ThrowGone();
  return *m;
}

inline JSValue NotMatched(JSContext* ctx) { return QuickJs::quick_throw_internal_error(ctx, "arguments not match."); }

}  // namespace

namespace DispatchDetail {
Tables* tables = nullptr;
constinit DirectView view{};
}  // namespace DispatchDetail

namespace {

// The storage the two direct tables outgrew, kept until the tables are reset: a call in flight holds a pointer
// into it, and a test, a conversion or a script it runs may define a class, whose members add entries.
struct Outgrown {
  std::vector<std::vector<DispatchDetail::DirectEntry>> direct;
  std::vector<std::vector<AccessorRecord>> accessors;
};
Outgrown& Left() {
  static Outgrown* left = new Outgrown();  // never destroyed, as the tables are not
  return *left;
}

// Room for the entry of magic number `needed - 1`, at least doubling; the storage left behind stays alive.
template <class E>
void GrowKeeping(std::vector<E>& table, std::vector<std::vector<E>>& outgrown, size_t needed) {
  if (needed <= table.size()) return;
  std::vector<E> grown(std::max(needed, table.size() * 2));
  std::copy(table.begin(), table.end(), grown.begin());
  outgrown.push_back(std::move(table));
  table = std::move(grown);
}

// After any change of the direct tables' sizes or storage.
void SyncView(const Tables& t) {
  DispatchDetail::view = DispatchDetail::DirectView{t.direct.data(), static_cast<uint32_t>(t.direct.size()),
                                                    static_cast<uint32_t>(t.directAccessors.size()),
                                                    t.directAccessors.data()};
}

}  // namespace

bool Dispatch::Passes(JSContext* ctx, JSValue* argv, int32_t index, const ParamTest& test) {
  ArgRecord unused;
  return PassesTest(ctx, argv, index, test, unused);
}

JSValue Dispatch::NotMatched(JSContext* ctx) { return BindingKit::NotMatched(ctx); }

void ThrowNullReceiver() { throw System::NullReferenceException(); }

ParamTest ClassifyParam(const System::Type* type) {
  if (type == System::TypeOf<System::Object>() || type == System::TypeOf<JSValue>()) return {ArgTest::Any, type};
  switch (type->Kind()) {
    case System::TypeKind::Class:
    case System::TypeKind::Interface: return {ArgTest::HostClass, type};
    case System::TypeKind::Struct: return {ArgTest::Struct, type};
    case System::TypeKind::String: return {ArgTest::String, type};
    default: return {ArgTest::Type, type};
  }
}

int32_t MethodRecord::Length() const {
  if (overloads.empty()) return 0;
  int32_t n = overloads.front().arity;
  for (const Overload& o : overloads) {
    if (o.arity != n) return 0;
  }
  return n;
}

namespace {

// The engine keeps a function's magic number in 16 bits: a record past them would be reached by the calls of an
// earlier one. The tables only grow until a full teardown, so only exports repeated without one get there.
void CheckRoom(std::size_t count, const char* what) {
  if (count > static_cast<std::size_t>(INT16_MAX)) {
    throw System::InvalidOperationException(std::string("The bindings hold more ") + what +
                                            " than a script function can number (32,768); bindings exported again "
                                            "need a full teardown first.");
  }
}

}  // namespace

int32_t Dispatch::AddMethod() {
  Tables& t = T();
  CheckRoom(t.methods.size(), "methods");
  t.methods.emplace_back();
  return static_cast<int32_t>(t.methods.size() - 1);
}

int32_t Dispatch::AddAccessor(const AccessorRecord& record) {
  Tables& t = T();
  CheckRoom(t.accessors.size(), "properties");
  t.accessors.push_back(record);
  return static_cast<int32_t>(t.accessors.size() - 1);
}

int32_t Dispatch::AddType(const System::Type* type) {
  Tables& t = T();
  CheckRoom(t.types.size(), "types");
  t.types.push_back(type);
  return static_cast<int32_t>(t.types.size() - 1);
}

MethodRecord& Dispatch::Method(int32_t magic) {
  MethodRecord& record = const_cast<MethodRecord&>(MethodAt(magic));
  // The record may change: its direct function leaves it to the dispatcher until it is defined again.
  Tables& t = T();
  if (static_cast<size_t>(magic) < t.direct.size()) t.direct[static_cast<size_t>(magic)] = DispatchDetail::DirectEntry{};
  return record;
}

const Overload* Dispatch::Choose(const MethodRecord& record, JSContext* ctx, int32_t argc, JSValue* argv) {
  const Overload* chosen = nullptr;
  ChooseOverload(RecordCandidates{record}, ctx, argc, argv,
                 [&](size_t o, RecordCandidates::NoReads&) { chosen = &record.overloads[o]; });
  return chosen;
}

JSValue Dispatch::CallMethod(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const MethodRecord& record = MethodAt(magic);
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) [[unlikely]]
      return NotMatched(ctx);
    return chosen->invoke(*chosen, Calling(ctx), ctx, thisVal, argv);
  });
}

JSValue Dispatch::CallConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic) {
  // Constructors whose record has a direct function go there: the class's engine function is made before its
  // constructors are known, so it cannot be that function itself.
  const DispatchDetail::DirectView& v = DispatchDetail::view;
  if (static_cast<uint32_t>(magic) < v.entryCount) [[likely]] {
    if (DirectFn direct = v.entries[static_cast<uint32_t>(magic)].fn) [[likely]]
      return direct(ctx, newTarget, argc, argv, magic);
  }
  return ChooseConstructor(ctx, newTarget, argc, argv, magic);
}

JSValue Dispatch::ChooseConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const MethodRecord& record = MethodAt(magic);
    if (!record.failure.empty()) return QuickJs::quick_throw_internal_error(ctx, record.failure.c_str());
    const Overload* chosen = Choose(record, ctx, argc, argv);
    if (chosen == nullptr) return NotMatched(ctx);
    return chosen->invoke(*chosen, Calling(ctx), ctx, newTarget, argv);
  });
}

JSValue Dispatch::CallGetter(JSContext* ctx, JSValue thisVal, int32_t, JSValue*, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const AccessorRecord& accessor = Accessor(magic);
    return accessor.get(accessor, Calling(ctx), ctx, thisVal);
  });
}

JSValue Dispatch::CallSetter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  return GuardNative(ctx, [&]() -> JSValue {
    const AccessorRecord& accessor = Accessor(magic);
    if (accessor.set == nullptr) return JSValue::Undefined;
    return accessor.set(accessor, Calling(ctx), ctx, thisVal, argc > 0 ? argv[0] : JSValue::Undefined);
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
  const QuickFunctionEntry entry[] = {FunctionEntry(name, magic, length)};
  return QuickJs::quick_define_functions(ctx, obj, entry);
}

int32_t Dispatch::DefineAccessor(JSContext* ctx, JSValue obj, const char* name, int32_t magic, bool hasSetter) {
  const QuickFunctionEntry entry[] = {AccessorEntry(name, magic, hasSetter)};
  return QuickJs::quick_define_functions(ctx, obj, entry);
}

namespace {

// Lets the direct function of a record serve its magic number from now on, if it has one: a name of one overload
// gets that overload's own function, a set given together its own. The function, or null.
DirectFn EnterDirect(int32_t magic, const MethodRecord& record) {
  if (record.overloads.empty()) return nullptr;
  DispatchDetail::DirectEntry entry;
  if (record.overloads.size() == 1) {
    const Overload& o = record.overloads.front();
    entry = DispatchDetail::DirectEntry{o.direct, record.tests.data() + o.firstTest, o, nullptr};
  } else {
    entry = DispatchDetail::DirectEntry{record.direct, record.tests.data(), Overload{}, record.overloads.data()};
  }
  if (entry.fn == nullptr) return nullptr;
  Tables& t = T();
  if (t.direct.size() < t.methods.size()) {
    GrowKeeping(t.direct, Left().direct, t.methods.size());
    SyncView(t);
  }
  t.direct[static_cast<size_t>(magic)] = entry;
  return entry.fn;
}

}  // namespace

QuickFunctionEntry Dispatch::FunctionEntry(const char* name, int32_t magic, int32_t length) {
  QuickJsFunctionMagic fn = &Dispatch::CallMethod;
  if (const MethodRecord* record = FindMethod(magic)) {
    if (DirectFn direct = EnterDirect(magic, *record)) fn = direct;
  }
  return QuickMagicFunction(name, fn, length, magic);
}

void Dispatch::EnterConstructors(int32_t magic) {
  const MethodRecord* record = FindMethod(magic);
  // A record that always fails keeps the dispatcher, which gives its message.
  if (record != nullptr && record->failure.empty()) EnterDirect(magic, *record);
}

QuickFunctionEntry Dispatch::AccessorEntry(const char* name, int32_t magic, bool hasSetter) {
  // Configurable and not enumerable, so a later definition of the name replaces it; the setter's length of 1
  // makes the engine pad a missing value.
  QuickJsFunctionMagic getter = &Dispatch::CallGetter;
  QuickJsFunctionMagic setter = &Dispatch::CallSetter;
  if (const AccessorRecord* record = FindAccessor(magic)) {
    if (record->directGet != nullptr) getter = record->directGet;
    if (record->directSet != nullptr) setter = record->directSet;
    Tables& t = T();
    if (t.directAccessors.size() < t.accessors.size()) {
      GrowKeeping(t.directAccessors, Left().accessors, t.accessors.size());
      SyncView(t);
    }
    t.directAccessors[static_cast<size_t>(magic)] = *record;
  }
  return QuickMagicAccessor(name, getter, hasSetter ? setter : nullptr, magic);
}

void Dispatch::Reset() {
  Tables& t = T();
  t.methods.clear();
  t.accessors.clear();
  t.types.clear();
  t.direct.clear();
  t.directAccessors.clear();
  Left().direct.clear();
  Left().accessors.clear();
  SyncView(t);
}

}  // namespace Quick::BindingKit
