// The records behind every bound script function and accessor, and the one dispatcher that serves them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "host/quickjs/JSValue.h"
#include "host/runtime/NativeGuard.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Type.h"

namespace Quick::BindingKit {

// What the overload test asks of one argument, classified once when the binding is built. The numeric and
// boolean parameters are decided by the value's tag alone (a number passes only numeric and enumeration
// parameters, a boolean, null and undefined only bool ones); a bound class or interface reads the argument's
// record once, without a reference; a struct takes any object or nil; text takes a string or nil at once. Each
// answers exactly what QuickJs::quick_type_match answers, which the remaining parameter types ask.
enum class ArgTest : uint8_t { Any, Number, Bool, Type, HostClass, Struct, String };

struct ParamTest {
  ArgTest test;
  const System::Type* type;
};

// The test of a parameter of that host type that is not decided by the parameter's C++ type alone.
ParamTest ClassifyParam(const System::Type* type);

// Room for the member that a thunk calls: a member pointer, a function pointer or a small trivially copyable
// function object, stored in place so that a call reads it without another indirection.
class CallableSlot {
public:
  static constexpr std::size_t Size = 16;

  template <class F>
  static constexpr bool Fits = sizeof(F) <= Size && alignof(F) <= alignof(std::max_align_t) &&
                               std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;

  template <class F>
  void Store(const F& f) {
    static_assert(Fits<F>, "binding kit: a bound callable must be trivially copyable and at most 16 bytes "
                           "(capture nothing, or a few plain values)");
    ::new (static_cast<void*>(_bytes)) F(f);
  }
  template <class F>
  const F& Get() const {
    return *std::launder(reinterpret_cast<const F*>(_bytes));
  }

private:
  alignas(std::max_align_t) unsigned char _bytes[Size] = {};
};

// An engine function of its own for a member whose record is fixed when it is defined: the magic still indexes
// the record, but the overload choice and the thunk are compiled into it.
using DirectFn = JSValue (*)(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);

struct Overload;
// Converts the arguments left to right, then reads the receiver, calls and converts the result. Raises host
// exceptions; the dispatcher turns them into script errors.
using InvokeFn = JSValue (*)(const Overload& overload, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal,
                             JSValue* argv);

struct Overload {
  InvokeFn invoke = nullptr;
  int32_t arity = 0;
  // The first of this overload's arity tests in its record.
  uint32_t firstTest = 0;
  CallableSlot fn;
  // The function that serves this overload alone, when it is its record's only one; else the dispatcher does.
  DirectFn direct = nullptr;
};

// Most names have one overload of at most three parameters: those live inside their record, which is made in
// place and never moves, so a start-up allocates nothing more for them.
using Overloads = boost::container::small_vector<Overload, 1>;
using ParamTests = boost::container::small_vector<ParamTest, 3>;

// One script function: a method name with its overloads in trial order, or a class's constructors.
struct MethodRecord {
  Overloads overloads;
  ParamTests tests;
  // The function that serves the whole set, when its overloads were given together; else the dispatcher does
  // (a name of one overload has that overload's own).
  DirectFn direct = nullptr;
  // A constructor that always fails ("X cannot be instantiated.", "X no constructor available."): its message.
  std::string failure;

  // The parameter count shared by every overload, else 0.
  int32_t Length() const;
};

struct AccessorRecord;
using GetFn = JSValue (*)(const AccessorRecord& accessor, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal);
using SetFn = JSValue (*)(const AccessorRecord& accessor, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal,
                          JSValue value);

// One property or field: its getter and, unless read-only, its setter.
struct AccessorRecord {
  GetFn get = nullptr;
  SetFn set = nullptr;
  CallableSlot getter;
  CallableSlot setter;
  // Functions that serve this record's getter and setter alone; else the dispatcher does.
  DirectFn directGet = nullptr;
  DirectFn directSet = nullptr;
};

namespace DispatchDetail {
// What a direct function reads for its magic number, in one flat table so a call reaches it in one step: the
// function the entry is for, a copy of the overload and its tests; for a set of overloads, the record's overloads
// and all their tests.
struct DirectEntry {
  DirectFn fn = nullptr;
  const ParamTest* tests = nullptr;
  Overload overload;
  const Overload* overloads = nullptr;
};
struct Tables {
  // Records are made in place, a block at a time, and keep their addresses as more are added.
  std::deque<MethodRecord> methods;
  std::deque<AccessorRecord> accessors;
  std::vector<const System::Type*> types;
  // By magic number; an entry without a function for a record the dispatcher serves or one still being built.
  std::vector<DirectEntry> direct;
  // Copies of the accessor records by magic number, for their direct functions; empty until defined.
  std::vector<AccessorRecord> directAccessors;
};
// Never destroyed: a late call during exit still finds its record. Constant-initialised, so a call reads it
// without a guard.
extern Tables* tables;
// Where the direct functions read their entries: the two direct tables' storage and sizes, kept in step with
// them by every change, so that a call finds its entry with one bounds test and no read through the tables.
struct DirectView {
  const DirectEntry* entries = nullptr;
  uint32_t entryCount = 0;
  uint32_t accessorCount = 0;
  const AccessorRecord* accessors = nullptr;
};
extern constinit DirectView view;
}  // namespace DispatchDetail

// The process-wide tables that the magic number of each script function indexes, and the callbacks the engine
// calls. Every callback catches whatever the host raises and hands the engine a pending error instead.
class Dispatch {
public:
  Dispatch() = delete;

  // A new empty method record (filled through Method), or a copy of an accessor record; the magic number.
  static int32_t AddMethod();
  static int32_t AddAccessor(const AccessorRecord& record);
  static int32_t AddType(const System::Type* type);
  static MethodRecord& Method(int32_t magic);

  // Methods and static methods: the overload of exactly argc parameters, first in trial order, whose arguments
  // all pass the test; none gives "arguments not match.".
  static JSValue CallMethod(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);
  // The same over the constructors, or the record's fixed failure. new.target is not looked at. The record's
  // direct function makes the choice when it has one (EnterConstructors); ChooseConstructor otherwise.
  static JSValue CallConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic);
  static JSValue ChooseConstructor(JSContext* ctx, JSValue newTarget, int32_t argc, JSValue* argv, int32_t magic);
  static JSValue CallGetter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);
  // The assigned value is argument 0 (undefined when there is none); the count is not checked.
  static JSValue CallSetter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);
  // The bound host type as a script object; arguments are ignored.
  static JSValue CallTypeOf(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);

  // The overload a call would take, or null (no conversion, never raises for a registered test): the overload
  // rule (binding/OverloadRule.h) over the record's tests.
  static const Overload* Choose(const MethodRecord& record, JSContext* ctx, int32_t argc, JSValue* argv);

  // Defines a dispatched function or accessor on obj; the engine's result (negative on failure).
  static int32_t DefineFunction(JSContext* ctx, JSValue obj, const char* name, int32_t magic, int32_t length);
  static int32_t DefineAccessor(JSContext* ctx, JSValue obj, const char* name, int32_t magic, bool hasSetter);
  // The table entries those two define, for many definitions in one engine call (the name is not copied).
  static QuickFunctionEntry FunctionEntry(const char* name, int32_t magic, int32_t length);
  static QuickFunctionEntry AccessorEntry(const char* name, int32_t magic, bool hasSetter);
  // Lets a class's constructors, complete, be served by their direct function, unless they always fail.
  static void EnterConstructors(int32_t magic);

  // The record of a magic number, or null when a full teardown took it.
  static const MethodRecord* FindMethod(int32_t magic) {
    DispatchDetail::Tables* t = DispatchDetail::tables;
    if (t == nullptr || magic < 0 || static_cast<size_t>(magic) >= t->methods.size()) [[unlikely]]
      return nullptr;
    return &t->methods[static_cast<size_t>(magic)];
  }
  static const AccessorRecord* FindAccessor(int32_t magic) {
    DispatchDetail::Tables* t = DispatchDetail::tables;
    if (t == nullptr || magic < 0 || static_cast<size_t>(magic) >= t->accessors.size()) [[unlikely]]
      return nullptr;
    return &t->accessors[static_cast<size_t>(magic)];
  }
  // The entry of a direct function's magic number, when its record has one that fn may serve; else null.
  [[gnu::always_inline]] static const DispatchDetail::DirectEntry* FindDirect(int32_t magic, DirectFn fn) {
    const DispatchDetail::DirectView& v = DispatchDetail::view;
    // A negative magic number wraps past every count.
    if (static_cast<uint32_t>(magic) >= v.entryCount) [[unlikely]]
      return nullptr;
    const DispatchDetail::DirectEntry& e = v.entries[static_cast<uint32_t>(magic)];
    return e.fn == fn ? &e : nullptr;
  }
  // The record copy a direct getter or setter reads, once its accessor is defined; else null.
  [[gnu::always_inline]] static const AccessorRecord* FindDirectAccessor(int32_t magic) {
    const DispatchDetail::DirectView& v = DispatchDetail::view;
    if (static_cast<uint32_t>(magic) >= v.accessorCount) [[unlikely]]
      return nullptr;
    return &v.accessors[static_cast<uint32_t>(magic)];
  }
  // One argument against one parameter test, as the overload choice asks it.
  static bool Passes(JSContext* ctx, JSValue* argv, int32_t index, const ParamTest& test);
  // The pending "arguments not match." error.
  static JSValue NotMatched(JSContext* ctx);
  // CallingRuntime with the default runtime's comparison inline: the one every call makes.
  [[gnu::always_inline]] static ScriptRuntime& Calling(JSContext* ctx) {
    ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
    if (d != nullptr && d->nativeContext() == ctx) [[likely]]
      return *d;
    return CallingRuntime(ctx);
  }

  // Forgets every record: at a full teardown, when no function that uses them can run again.
  static void Reset();
};

// Raised for `this` that is no host object of the bound class.
[[noreturn]] void ThrowNullReceiver();

}  // namespace Quick::BindingKit
