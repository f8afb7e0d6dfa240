// How a binding wrapper turns one argument, the receiver and the result into host and script values.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/BindingDispatch.h"
#include "binding/BindingTraits.h"
#include "binding/RuntimeType.h"
#include "host/quickjs/JSValue.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/MarshalObjects.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick::BindingKit {

template <class P>
using Bare = std::remove_cv_t<std::remove_reference_t<P>>;

// TypeOf<T>() kept in a plain word for the exact-type tests of the call path, which compare a record's type with
// it: null until the first test that misses has kept it, and no record's type is null, so a test before then
// takes the full road.
template <class T>
struct KnownType {
  static inline std::atomic<const System::Type*> kept{nullptr};
  [[gnu::always_inline]] static const System::Type* Get() { return kept.load(std::memory_order_relaxed); }
  [[gnu::noinline]] static void Keep() { kept.store(System::TypeOf<T>(), std::memory_order_relaxed); }
};

// The host object of a record when it is exactly a T (a handle on an object whose run-time type is T), else null:
// the record's type decides it, so the cast needs no further test.
template <class T>
[[gnu::always_inline]] inline T* ExactObject(const HostData* record) {
  static_assert(std::is_base_of_v<System::Object, T> && System::detail::DeclaresOwnType<T>);
  if (!record->IsHandle() || record->type() != KnownType<T>::Get()) return nullptr;
  return static_cast<T*>(record->object());
}

// Host types cross as their RuntimeType objects.
template <class D>
inline constexpr bool IsTypePointer = std::is_same_v<D, const System::Type*> || std::is_same_v<D, System::Type*>;

// The host type of a parameter or result: the root object type for Any, arrays element by element, the string
// type for text views, RuntimeType for host types.
template <class P>
const System::Type* HostTypeOf() {
  using D = Bare<P>;
  if constexpr (std::is_void_v<D>) {
    return System::TypeOf<void>();
  } else if constexpr (std::is_same_v<D, System::Any>) {
    return System::TypeOf<System::Object>();
  } else if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*>) {
    return System::TypeOf<std::string>();
  } else if constexpr (IsTypePointer<D>) {
    return System::TypeOf<RuntimeType>();
  } else if constexpr (MarshalDetail::IsVector<D>::value) {
    static const System::Type* const type = System::Type::ArrayOf(HostTypeOf<typename D::value_type>());
    return type;
  } else if constexpr (MarshalDetail::IsNullableVector<D>::value) {
    return HostTypeOf<typename D::value_type>();
  } else if constexpr (MarshalDetail::IsStringMap<D>::value) {
    // A dictionary by name crosses as a plain script object.
    return System::TypeOf<System::Object>();
  } else {
    return System::TypeOf<D>();
  }
}

// The test that a parameter's C++ type decides alone: any value, a bool, a number; Type when its host type
// decides (ClassifyParam).
template <class P>
constexpr ArgTest TagTestOf() {
  using D = Bare<P>;
  if constexpr (std::is_same_v<D, System::Any> || std::is_same_v<D, JSValue> ||
                std::is_same_v<D, System::Ref<System::Object>> || std::is_same_v<D, System::Object*> ||
                std::is_same_v<D, const System::Object*>) {
    return ArgTest::Any;
  } else if constexpr (std::is_same_v<D, bool>) {
    return ArgTest::Bool;
  } else if constexpr (std::is_enum_v<D> || std::is_same_v<D, float> || std::is_same_v<D, double> ||
                       std::is_same_v<System::Canonical<D>, int32_t> || std::is_same_v<System::Canonical<D>, uint32_t> ||
                       std::is_same_v<System::Canonical<D>, int64_t>) {
    return ArgTest::Number;
  } else {
    return ArgTest::Type;
  }
}

// The host type a parameter is tested against, and how.
template <class P>
ParamTest TestOf() {
  using D = Bare<P>;
  if constexpr (TagTestOf<P>() == ArgTest::Any) {
    return {ArgTest::Any, System::TypeOf<System::Object>()};
  } else if constexpr (TagTestOf<P>() == ArgTest::Bool) {
    return {ArgTest::Bool, System::TypeOf<bool>()};
  } else if constexpr (TagTestOf<P>() == ArgTest::Number) {
    return {ArgTest::Number, System::TypeOf<D>()};
  } else {
    return ClassifyParam(HostTypeOf<D>());
  }
}

// The host type a parameter or result shows to reflection.
template <class P>
const System::Type* ReflectedTypeOf() {
  return HostTypeOf<P>();
}

// How a converted argument reaches the member: moved for an rvalue-reference parameter and for a by-value one that
// is costly to copy, else lent.
template <class P, class S>
decltype(auto) PassStored(S& s) {
  if constexpr (std::is_rvalue_reference_v<P> ||
                (!std::is_reference_v<P> && !std::is_trivially_copyable_v<Bare<P>>)) {
    return std::move(s);
  } else {
    return (s);
  }
}

// The frozen value behind an object of exactly S's class holding a copy of exactly an S, else null.
template <class S>
[[gnu::always_inline]] inline const S* ExactStruct(JSValue v) {
  auto* record = static_cast<const HostData*>(NativeRecordOfClass(v, BoundClass<S>::Id()));
  if (record == nullptr || !record->IsStructCopy() || record->type() != KnownType<S>::Get()) return nullptr;
  return static_cast<const S*>(record->copy());
}

// A struct argument that is not read in place: what Marshal reads.
template <class S>
[[gnu::noinline]] S ReadStructArg(ScriptRuntime& rt, JSValue v) {
  KnownType<S>::Keep();
  return Marshal<S>::FromJs(rt, v);
}

// One argument: Get converts it from the argument array (borrowed), Pass hands the stored value to the member.
// A struct is copied in place from an object of exactly its class.
template <class P, class Enable = void>
struct ArgCast {
  using D = Bare<P>;
  using Stored = D;
  static Stored Get(ScriptRuntime& rt, JSValue v) {
    if constexpr (System::detail::DeclaredStruct<D> && !std::is_same_v<D, JSValue>) {
      if (const D* copy = ExactStruct<D>(v)) [[likely]]
        return *copy;
      return ReadStructArg<D>(rt, v);
    } else {
      return Marshal<D>::FromJs(rt, v);
    }
  }
  static decltype(auto) Pass(Stored& s) { return PassStored<P>(s); }
};

// A raw script value: the argument itself, without a new reference.
template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, JSValue>>> {
  using Stored = JSValue;
  static Stored Get(ScriptRuntime&, JSValue v) { return v; }
  static Stored Pass(Stored s) { return s; }
};

// A script string's text, read straight into the host string: what Marshal<std::string> reads for a string
// value, without the optional text and the copy between them, and from the engine's own conversion rather than
// the glue's wrapper of it (a call less). None (the engine ran out of memory) reads as empty, the engine's error
// left pending, as there.
[[gnu::always_inline]] inline std::string TextOfString(JSContext* ctx, JSValue v) {
  SizeT length;
  const char* text = QuickJs::JS_ToCStringLen2(ctx, &length, v, 0);
  if (text == nullptr) [[unlikely]]
    return std::string();
  struct Release {
    JSContext* ctx;
    const char* text;
    ~Release() { QuickJs::JS_FreeCString(ctx, text); }
  } release{ctx, text};
  return std::string(text, static_cast<size_t>(length.Value()));
}

// Text where none reads as empty; a string value is read in place, every other value as Marshal reads it.
[[gnu::always_inline]] inline std::string TextArg(ScriptRuntime& rt, JSValue v) {
  if (v.IsString()) [[likely]]
    return TextOfString(rt.nativeContext(), v);
  return Marshal<std::string>::FromJs(rt, v);
}

template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, std::string>>> {
  using Stored = std::string;
  [[gnu::always_inline]] static Stored Get(ScriptRuntime& rt, JSValue v) { return TextArg(rt, v); }
  static decltype(auto) Pass(Stored& s) { return PassStored<P>(s); }
};

// Text views and C strings: the converted text, kept for the call.
template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, std::string_view>>> {
  using Stored = std::string;
  static Stored Get(ScriptRuntime& rt, JSValue v) { return TextArg(rt, v); }
  static std::string_view Pass(const Stored& s) { return s; }
};
template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, const char*>>> {
  using Stored = std::optional<std::string>;
  static Stored Get(ScriptRuntime& rt, JSValue v) { return Marshal<std::optional<std::string>>::FromJs(rt, v); }
  static const char* Pass(const Stored& s) { return s ? s->c_str() : nullptr; }
};

// A host type: the type behind a RuntimeType object.
template <class P>
struct ArgCast<P, std::enable_if_t<IsTypePointer<Bare<P>>>> {
  using Stored = const System::Type*;
  static Stored Get(ScriptRuntime& rt, JSValue v) {
    RuntimeType* type = Marshal<RuntimeType*>::FromJs(rt, v);
    return type ? type->type() : nullptr;
  }
  static Bare<P> Pass(Stored s) { return const_cast<Bare<P>>(s); }
};

// ---- Host-object arguments whose record the overload test has read already.

// What the test of one bound-class or interface argument read, for its conversion to take instead of reading it
// again: the record (null when the object has none) and the hidden class id. Kept only for objects.
// Left unset where no conversion reads it (KeptReads).
struct ArgRecord {
  HostData* record;
  int32_t classId;
  bool kept;
  // The record is a handle on an object of exactly the parameter's own type.
  bool exact;
};

// A parameter that takes the host object behind its argument, borrowed or held, as Marshal<T*> and
// Marshal<Ref<T>> convert it.
template <class D>
struct HostObjectParam : std::false_type {};
template <class T>
struct HostObjectParam<T*>
    : std::bool_constant<(std::is_base_of_v<System::Object, T> || System::detail::DeclaredInterface<std::remove_cv_t<T>>) &&
                         !std::is_base_of_v<JsBase, T> && !std::is_same_v<std::remove_cv_t<T>, System::Object>> {
  using Object = std::remove_cv_t<T>;
};
template <class T>
struct HostObjectParam<System::Ref<T>>
    : std::bool_constant<std::is_base_of_v<System::Object, T> && !std::is_base_of_v<JsBase, T> &&
                         !std::is_same_v<std::remove_cv_t<T>, System::Object>> {
  using Object = std::remove_cv_t<T>;
};

// What the tests of one overload's arguments keep for their conversions: cleared only when a parameter takes a
// kept record, as no other conversion reads one.
template <class L>
struct KeptReads;
template <class... P>
struct KeptReads<TypeList<P...>> {
  std::array<ArgRecord, sizeof...(P)> records;
  KeptReads() {
    if constexpr ((HostObjectParam<Bare<P>>::value || ...)) records = {};
  }
  ArgRecord* data() { return records.data(); }
};

// Whether converting an argument that passed P's test can run script code: a kept record stays what the object
// holds only while nothing between the test and the conversion can touch the object.
template <class P>
constexpr bool ConvertsWithoutScript() {
  using D = Bare<P>;
  return TagTestOf<P>() == ArgTest::Bool || TagTestOf<P>() == ArgTest::Number || std::is_same_v<D, JSValue> ||
         HostObjectParam<D>::value;
}

// The bound-class test of Dispatch::Passes (ArgTest::HostClass), keeping what it read in out: a host-backed object
// passes when its host object is of the type. For a class, a script object without the hidden property and nil
// pass as well (the conversion decides); for an interface they do not. The record is read once and borrowed.
[[gnu::always_inline]] inline bool PassesHostClass(JSContext* ctx, JSValue* argv, int32_t index,
                                                   const System::Type* type, ArgRecord& out) {
  JSValue arg = argv[index];
  bool isClass = type->Kind() == System::TypeKind::Class;
  if (!arg.IsObject()) return isClass && QuickJs::quick_is_nil(arg);
  HostObjects* objects = HostObjects::Of(ctx);
  if (objects == nullptr) return QuickJs::quick_type_match(ctx, argv, index, type);
  int32_t present = 0;
  HostData* record = objects->ReadObjectRecord(ctx, arg, out.classId, present);
  out.record = record;
  out.kept = true;
  if (present == 0) return isClass;
  if (record == nullptr) HostObjectDetail::ThrowClassZeroPointer(out.classId);
  if (!record->IsHandle()) return false;
  const System::Type* actual = record->type();
  return actual == type || type->IsAssignableFrom(actual);
}

// The bound-class test of an object that is not exactly of the parameter's own type, out of line.
template <class E>
[[gnu::noinline]] bool PassesOtherHostClass(JSContext* ctx, JSValue* argv, int32_t index, const System::Type* type,
                                            ArgRecord& out) {
  if constexpr (std::is_base_of_v<System::Object, E> && System::detail::DeclaresOwnType<E>) KnownType<E>::Keep();
  return PassesHostClass(ctx, argv, index, type, out);
}

// One argument against one parameter test, as the overload choice asks it, inline: the tests a value's tag decides
// cost no call, and a bound-class test keeps what it read in read.
[[gnu::always_inline]] inline bool PassesTest(JSContext* ctx, JSValue* argv, int32_t index, const ParamTest& test,
                                              ArgRecord& read) {
  JSValue arg = argv[index];
  switch (test.test) {
    case ArgTest::Any: return true;
    case ArgTest::Number: return arg.IsNumber();
    case ArgTest::Bool: return arg.IsBool() || QuickJs::quick_is_nil(arg);
    case ArgTest::HostClass: return PassesHostClass(ctx, argv, index, test.type, read);
    case ArgTest::Struct: return arg.IsObject() || QuickJs::quick_is_nil(arg);
    case ArgTest::String:
      if (arg.IsString() || QuickJs::quick_is_nil(arg)) return true;
      if (!arg.IsObject()) return false;
      break;
    case ArgTest::Type: break;
  }
  return QuickJs::quick_type_match(ctx, argv, index, test.type);
}

// The test ClassifyParam gives a parameter of type P, where P's C++ type tells it: text, a struct, a bound class
// or interface by pointer or Ref. Type where it does not; the recorded test decides in every case.
template <class P>
constexpr ArgTest ExpectedTestOf() {
  using D = Bare<P>;
  if constexpr (TagTestOf<P>() != ArgTest::Type) {
    return TagTestOf<P>();
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, std::optional<std::string>>) {
    return ArgTest::String;
  } else if constexpr (System::detail::DeclaredStruct<D>) {
    return ArgTest::Struct;
  } else if constexpr (HostObjectParam<D>::value) {
    return ArgTest::HostClass;
  } else {
    return ArgTest::Type;
  }
}

// What PassesTest answers for a parameter of type P: the tests a value's tag decides compiled in, and the test
// that P's type leads one to expect taken without the switch when the recorded test is that one.
template <class P>
[[gnu::always_inline]] inline bool PassesInPlace(JSContext* ctx, JSValue* argv, int32_t index, const ParamTest& test,
                                                 [[maybe_unused]] ArgRecord& read) {
  constexpr ArgTest kind = TagTestOf<P>();
  using D = Bare<P>;
  constexpr ArgTest expected = ExpectedTestOf<P>();
  JSValue v = argv[index];
  if constexpr (kind == ArgTest::Any) {
    return true;
  } else if constexpr (kind == ArgTest::Bool) {
    return v.IsBool() || QuickJs::quick_is_nil(v);
  } else if constexpr (kind == ArgTest::Number) {
    return v.IsNumber();
  } else if constexpr (expected == ArgTest::String) {
    if (test.test == ArgTest::String) [[likely]] {
      if (v.IsString()) [[likely]]
        return true;
      if (!v.IsObject()) return QuickJs::quick_is_nil(v);
      return QuickJs::quick_type_match(ctx, argv, index, test.type);
    }
  } else if constexpr (expected == ArgTest::Struct) {
    if (test.test == ArgTest::Struct) [[likely]]
      return v.IsObject() || QuickJs::quick_is_nil(v);
  } else if constexpr (expected == ArgTest::HostClass) {
    // An object of exactly the class of the parameter's own type is recognised by the engine's class id in place,
    // and passes when its host object is of exactly that type.
    using E = typename HostObjectParam<D>::Object;
    if constexpr (std::is_base_of_v<System::Object, E> && System::detail::DeclaresOwnType<E>) {
      uint32_t id = BoundClass<E>::Id();
      if (auto* record = static_cast<HostData*>(NativeRecordOfClass(v, id))) [[likely]] {
        if (ExactObject<E>(record) != nullptr) [[likely]] {
          read = ArgRecord{record, static_cast<int32_t>(id), true, true};
          return true;
        }
      }
    }
    if (test.test == ArgTest::HostClass) [[likely]] {
      // Nil passes a class; any other value that is no object passes nothing.
      if (!v.IsObject()) return QuickJs::quick_is_nil(v) && test.type->Kind() == System::TypeKind::Class;
      return PassesOtherHostClass<E>(ctx, argv, index, test.type, read);
    }
  }
  return PassesTest(ctx, argv, index, test, read);
}

// Every argument of a parameter list against its tests, left to right, as the overload choice asks them; what
// the bound-class tests read is kept in reads.
template <class L>
struct PassAll;
template <class... P>
struct PassAll<TypeList<P...>> {
  [[gnu::always_inline]] static bool Run(JSContext* ctx, JSValue* argv, const ParamTest* tests, ArgRecord* reads) {
    return Run(ctx, argv, tests, reads, std::index_sequence_for<P...>{});
  }

private:
  template <std::size_t... I>
  [[gnu::always_inline]] static bool Run([[maybe_unused]] JSContext* ctx, [[maybe_unused]] JSValue* argv,
                                         [[maybe_unused]] const ParamTest* tests, [[maybe_unused]] ArgRecord* reads,
                                         std::index_sequence<I...>) {
    return (PassesInPlace<P>(ctx, argv, static_cast<int32_t>(I), tests[I], reads[I]) && ...);
  }
};

// One argument converted, from the record its test kept when there is one. Inline in the thunk, as the text
// conversion and Arguments' constructors are: gcc decides inlining per translation unit and left them calls in
// the large binding units, whose copy of a direct function the linker may keep.
template <class P>
[[gnu::always_inline]] inline typename ArgCast<P>::Stored GetArg(ScriptRuntime& rt, JSValue v, const ArgRecord* read) {
  if constexpr (HostObjectParam<Bare<P>>::value) {
    if (read != nullptr && read->kept) {
      using D = Bare<P>;
      using E = typename HostObjectParam<D>::Object;
      if constexpr (std::is_base_of_v<System::Object, E> && System::detail::DeclaresOwnType<E>) {
        if (read->exact) [[likely]]
          return D(static_cast<E*>(read->record->object()));
      }
      return D(MarshalDetail::ObjectOfRecord<E>(rt.nativeContext(), v, read->record, read->classId));
    }
  }
  return ArgCast<P>::Get(rt, v);
}

// The script value of a member's result (a new reference).
template <class R>
JSValue ToScript(ScriptRuntime& rt, R&& value) {
  using D = Bare<R>;
  if constexpr (IsTypePointer<D>) {
    return Marshal<System::Ref<RuntimeType>>::ToJs(rt, RuntimeType::Of(value));
  } else if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*>) {
    using E = std::remove_cv_t<std::remove_pointer_t<D>>;
    return Marshal<E*>::ToJs(rt, const_cast<E*>(value));
  } else {
    return Marshal<D>::ToJs(rt, value);
  }
}

// Calls g and converts what it returns; undefined for none.
template <class R, class G>
JSValue CallAndConvert(ScriptRuntime& rt, G&& g) {
  if constexpr (std::is_void_v<R>) {
    g();
    return JSValue::Undefined;
  } else {
    return ToScript<R>(rt, g());
  }
}

// The receiver of an instance member: for a class, the host object behind `this` (borrowed, never null); for a
// struct, a copy of the value behind it, so whatever a member changes stays in the copy.
template <class T, bool Struct = System::detail::DeclaredStruct<std::remove_cv_t<T>>>
struct Receiver {
  using Held = T*;
  using U = std::remove_cv_t<T>;
  // An object of exactly T's class holding a handle on exactly a T is read in place; everything else (derived
  // and relabelled objects, other classes, none) takes the full read.
  [[gnu::always_inline]] static Held Get(JSContext* ctx, JSValue thisVal) {
    if constexpr (std::is_base_of_v<System::Object, U> && System::detail::DeclaresOwnType<U>) {
      if (auto* record = static_cast<const HostData*>(NativeRecordOfClass(thisVal, BoundClass<U>::Id()))) [[likely]] {
        if (T* self = ExactObject<U>(record)) [[likely]]
          return self;
      }
    }
    return Read(ctx, thisVal);
  }
  static T& Deref(Held held) { return *held; }

private:
  [[gnu::noinline]] static Held Read(JSContext* ctx, JSValue thisVal) {
    if constexpr (std::is_base_of_v<System::Object, U> && System::detail::DeclaresOwnType<U>) KnownType<U>::Keep();
    T* self = QuickJs::quick_class<U>(ctx, thisVal);
    if (self == nullptr) ThrowNullReceiver();
    return self;
  }
};
template <class T>
struct Receiver<T, true> {
  using Held = std::remove_cv_t<T>;
  static Held Get(JSContext* ctx, JSValue thisVal) { return QuickJs::quick_struct<std::remove_cv_t<T>>(ctx, thisVal); }
  static Held& Deref(Held& held) { return held; }
};

// The root object type's members serve every host-backed object: a struct copy is boxed for the call.
template <class T>
  requires std::is_same_v<std::remove_cv_t<T>, System::Object>
struct Receiver<T, false> {
  using Held = System::Ref<System::Object>;
  static Held Get(JSContext* ctx, JSValue thisVal) {
    int32_t classId = 0;
    HostData* record = HostObjects::ReadRecord(ctx, thisVal, classId);
    if (record == nullptr) HostObjectDetail::ThrowClassZeroPointer(classId);
    if (record->IsHandle()) return Held(record->object());
    return record->BoxedCopy();
  }
  static T& Deref(const Held& held) { return *held.get(); }
};

// The receiver as a free callable's first parameter asks for it: a reference, a copy, a pointer or a Ref.
template <class P, class T>
decltype(auto) ReceiverAs(T& self) {
  using D = Bare<P>;
  if constexpr (std::is_pointer_v<D>) {
    return &self;
  } else if constexpr (System::IsRef<D>) {
    return D(&self);
  } else {
    return (self);
  }
}

// One converted argument in its place; built from the conversion's result itself, with no move between.
template <std::size_t I, class S>
struct ArgSlot {
  S value;
};
template <class Seq, class... S>
struct ArgSlots;
template <std::size_t... I, class... S>
struct ArgSlots<std::index_sequence<I...>, S...> : ArgSlot<I, S>... {};

// The arguments of one call, converted left to right into their storage (a braced list runs in order).
template <class L>
struct Arguments;
template <class... P>
struct Arguments<TypeList<P...>> {
  ArgSlots<std::index_sequence_for<P...>, typename ArgCast<P>::Stored...> stored;

  // A kept record is read only where its argument's test wrote it (KeptReads); gcc, where it does not inline a
  // conversion or one of these constructors, takes the address of a record left unset for a read of it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  template <std::size_t... I>
  [[gnu::always_inline]] Arguments([[maybe_unused]] ScriptRuntime& rt, [[maybe_unused]] JSValue* argv,
            [[maybe_unused]] const ArgRecord* reads, std::index_sequence<I...>)
      : stored{{GetArg<P>(rt, argv[I], reads != nullptr && kMayTake[I] ? &reads[I] : nullptr)}...} {}
  // reads: what the overload test kept per argument, or null.
  [[gnu::always_inline]] Arguments(ScriptRuntime& rt, JSValue* argv, const ArgRecord* reads = nullptr)
      : Arguments(rt, argv, reads, std::index_sequence_for<P...>{}) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  template <class G>
  decltype(auto) Apply(G&& g) {
    return ApplyImpl(std::forward<G>(g), std::index_sequence_for<P...>{});
  }

private:
  // An argument may take its kept record when no conversion before it can run script code.
  static constexpr std::array<bool, sizeof...(P) + 1> kMayTake = [] {
    std::array<bool, sizeof...(P) + 1> may{};
    constexpr bool pure[] = {ConvertsWithoutScript<P>()..., true};
    bool all = true;
    for (std::size_t i = 0; i <= sizeof...(P); ++i) {
      may[i] = all;
      all = all && pure[i];
    }
    return may;
  }();

  template <class G, std::size_t... I>
  decltype(auto) ApplyImpl(G&& g, std::index_sequence<I...>) {
    return std::forward<G>(g)(ArgCast<P>::Pass(static_cast<ArgSlot<I, typename ArgCast<P>::Stored>&>(stored).value)...);
  }
};

}  // namespace Quick::BindingKit
