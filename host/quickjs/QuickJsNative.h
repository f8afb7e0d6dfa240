// The one table of libquickjs.so's functions, all bound together when the first engine runtime is made.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Every function of the native library the host calls: member, symbol, signature. The engine's own functions
// keep their names; the glue's carry the quick_ prefix.
#define QUICK_NATIVE_FUNCTIONS(X, XS)                                                                      \
  X(JS_NewRuntime, JSRuntime*())                                                                           \
  X(JS_NewRuntime2, JSRuntime*(const JSMallocFunctions*, void*))                                           \
  X(JS_FreeRuntime, void(JSRuntime*))                                                                      \
  X(JS_SetMemoryLimit, void(JSRuntime*, SizeT))                                                            \
  X(JS_SetGCThreshold, void(JSRuntime*, SizeT))                                                            \
  X(JS_SetMaxStackSize, void(JSRuntime*, SizeT))                                                           \
  X(JS_UpdateStackTop, void(JSRuntime*))                                                                   \
  X(JS_SetInterruptHandler, void(JSRuntime*, JSInterruptHandler, void*))                                   \
  X(JS_RunGC, void(JSRuntime*))                                                                            \
  X(JS_ComputeMemoryUsage, void(JSRuntime*, JSMemoryUsage*))                                               \
  X(JS_SetHostPromiseRejectionTracker, void(JSRuntime*, JSHostPromiseRejectionTracker, void*))             \
  X(JS_ExecutePendingJob, int32_t(JSRuntime*, JSContext**))                                                \
  X(JS_IsJobPending, int32_t(JSRuntime*))                                                                  \
  X(JS_EnqueueJob, int32_t(JSContext*, JSJobFunc, int32_t, JSValue*))                                      \
  X(JS_NewContext, JSContext*(JSRuntime*))                                                                 \
  X(JS_FreeContext, void(JSContext*))                                                                      \
  X(JS_GetRuntime, JSRuntime*(JSContext*))                                                                 \
  X(JS_Eval, JSValue(JSContext*, const char*, SizeT, const char*, int32_t))                                \
  X(JS_GetException, JSValue(JSContext*))                                                                  \
  X(JS_Throw, JSValue(JSContext*, JSValue))                                                                \
  X(JS_IsError, int32_t(JSContext*, JSValue))                                                              \
  X(JS_GetGlobalObject, JSValue(JSContext*))                                                               \
  X(JS_NewAtom, JSAtom(JSContext*, const char*))                                                           \
  X(JS_FreeAtom, void(JSContext*, JSAtom))                                                                 \
  X(JS_NewObject, JSValue(JSContext*))                                                                     \
  X(JS_NewObjectClass, JSValue(JSContext*, int32_t))                                                       \
  X(JS_NewObjectProtoClass, JSValue(JSContext*, JSValue, uint32_t))                                        \
  X(JS_NewArray, JSValue(JSContext*))                                                                      \
  X(JS_NewStringLen, JSValue(JSContext*, const char*, SizeT))                                              \
  X(JS_NewString, JSValue(JSContext*, const char*))                                                        \
  X(JS_FreeCString, void(JSContext*, const char*))                                                         \
  X(JS_ToCStringLen2, const char*(JSContext*, SizeT*, JSValue, int32_t))                                   \
  X(JS_GetPropertyStr, JSValue(JSContext*, JSValue, const char*))                                          \
  X(JS_GetPropertyUint32, JSValue(JSContext*, JSValue, uint32_t))                                          \
  X(JS_GetPropertyInternal, JSValue(JSContext*, JSValue, JSAtom, JSValue, int32_t))                        \
  X(JS_SetPropertyStr, int32_t(JSContext*, JSValue, const char*, JSValue))                                 \
  X(JS_SetPropertyUint32, int32_t(JSContext*, JSValue, uint32_t, JSValue))                                 \
  X(JS_SetPropertyInternal, int32_t(JSContext*, JSValue, JSAtom, JSValue, int32_t))                        \
  X(JS_DefinePropertyValueStr, int32_t(JSContext*, JSValue, const char*, JSValue, int32_t))                \
  X(JS_DefinePropertyValue, int32_t(JSContext*, JSValue, JSAtom, JSValue, int32_t))                        \
  X(JS_SetPrototype, int32_t(JSContext*, JSValue, JSValue))                                                \
  X(JS_GetPrototype, JSValue(JSContext*, JSValue))                                                         \
  X(JS_NewClassID, uint32_t(uint32_t*))                                                                    \
  X(JS_IsRegisteredClass, int32_t(JSRuntime*, uint32_t))                                                   \
  X(JS_SetClassProto, void(JSContext*, uint32_t, JSValue))                                                 \
  X(JS_GetClassProto, JSValue(JSContext*, uint32_t))                                                       \
  X(JS_SetContextOpaque, void(JSContext*, void*))                                                          \
  X(JS_GetContextOpaque, void*(JSContext*))                                                                \
  X(JS_SetRuntimeOpaque, void(JSRuntime*, void*))                                                          \
  X(JS_GetRuntimeOpaque, void*(JSRuntime*))                                                                \
  X(JS_SetOpaque, void(JSValue, void*))                                                                    \
  X(JS_GetOpaque, void*(JSValue, uint32_t))                                                                \
  X(JS_NewCFunction2, JSValue(JSContext*, QuickJsFunction, const char*, int32_t, int32_t, int32_t))        \
  X(JS_SetConstructor, void(JSContext*, JSValue, JSValue))                                                 \
  X(JS_CallConstructor, JSValue(JSContext*, JSValue, int32_t, JSValue*))                                   \
  X(JS_Call, JSValue(JSContext*, JSValue, JSValue, int32_t, JSValue*))                                     \
  X(JS_WriteObject, uint8_t*(JSContext*, SizeT*, JSValue, int32_t))                                        \
  X(JS_ReadObject, JSValue(JSContext*, const uint8_t*, SizeT, int32_t))                                    \
  X(JS_WriteObject2, uint8_t*(JSContext*, SizeT*, JSValue, int32_t, uint8_t***, SizeT*))                   \
  X(JS_SetSharedArrayBufferFunctions, void(JSRuntime*, const void*))                                     \
  X(js_free, void(JSContext*, void*))                                                                      \
  XS(JS_FreeValueSlow, "__JS_FreeValue", void(JSContext*, JSValue))                                        \
  XS(JS_FreeValueRTSlow, "__JS_FreeValueRT", void(JSRuntime*, JSValue))                                    \
  X(quick_value_is_number, int32_t(JSValue))                                                               \
  X(quick_value_is_bool, int32_t(JSValue))                                                                 \
  X(quick_value_is_null, int32_t(JSValue))                                                                 \
  X(quick_value_is_undefined, int32_t(JSValue))                                                            \
  X(quick_value_is_string, int32_t(JSValue))                                                               \
  X(quick_value_is_object, int32_t(JSValue))                                                               \
  X(quick_value_is_exception, int32_t(JSValue))                                                            \
  X(quick_value_is_function, int32_t(JSContext*, JSValue))                                                 \
  X(quick_value_is_constructor, int32_t(JSContext*, JSValue))                                              \
  X(quick_to_bool, int32_t(JSContext*, JSValue))                                                           \
  X(quick_to_int32, int32_t(JSContext*, JSValue))                                                          \
  X(quick_to_int64, int64_t(JSContext*, JSValue))                                                          \
  X(quick_to_number, double(JSContext*, JSValue))                                                          \
  X(quick_to_string, const char*(JSContext*, JSValue))                                                     \
  X(quick_to_lstring, const char*(JSContext*, JSValue, SizeT*))                                            \
  X(quick_value_from_args, JSValue(JSValue*, int32_t))                                                     \
  X(quick_to_int32_from_args, int32_t(JSContext*, JSValue*, int32_t))                                      \
  X(quick_to_string_from_args, const char*(JSContext*, JSValue*, int32_t))                                 \
  X(quick_free_cstring, void(JSContext*, const char*))                                                     \
  X(quick_new_uint32, JSValue(JSContext*, uint32_t))                                                       \
  X(quick_new_array, JSValue(JSContext*))                                                                  \
  X(quick_new_string_len, JSValue(JSContext*, const char*, SizeT))                                         \
  X(quick_call0, JSValue(JSContext*, JSValue, JSValue))                                                    \
  X(quick_call1, JSValue(JSContext*, JSValue, JSValue, JSValue))                                           \
  X(quick_call2, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue))                                  \
  X(quick_call3, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue))                         \
  X(quick_call4, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue))                \
  X(quick_call5, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue))       \
  X(quick_call6,                                                                                           \
    JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue))           \
  X(quick_call7,                                                                                           \
    JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue))  \
  X(quick_call8, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue, JSValue,        \
                         JSValue, JSValue, JSValue))                                                       \
  X(quick_call_constructor0, JSValue(JSContext*, JSValue))                                                 \
  X(quick_call_constructor1, JSValue(JSContext*, JSValue, JSValue))                                        \
  X(quick_call_constructor2, JSValue(JSContext*, JSValue, JSValue, JSValue))                               \
  X(quick_call_constructor3, JSValue(JSContext*, JSValue, JSValue, JSValue, JSValue))                      \
  X(quick_new_class, JSValue(JSContext*, const char*, uint32_t, JSValue, JsClassFinalizer))                \
  X(quick_set_prop_function, int32_t(JSContext*, JSValue, const char*, QuickJsFunction, int32_t))          \
  X(quick_set_prop_function_magic,                                                                         \
    int32_t(JSContext*, JSValue, const char*, QuickJsFunctionMagic, int32_t, int32_t, int32_t))            \
  X(quick_set_prop_get_set, int32_t(JSContext*, JSValue, const char*, QuickJsFunction, QuickJsFunction))   \
  X(quick_set_function_list, int32_t(JSContext*, JSValue, const QuickFunctionEntry*, int32_t))             \
  X(quick_set_function_list_lazy, int32_t(JSContext*, JSValue, const QuickFunctionEntry*, int32_t))        \
  X(quick_reserve_atoms, int32_t(JSRuntime*, uint32_t))                                                    \
  X(quick_hold_gc, uint64_t(JSRuntime*))                                                                   \
  X(quick_set_class_definer, void(QuickClassDefiner))                                                      \
  X(quick_new_pending_class, void*(void*))                                                                 \
  X(quick_define_pending_class, int32_t(JSContext*, JSValue, const char*, void*))                          \
  X(quick_take_pending_class, int32_t(JSContext*, JSValue, const char*, void*))                            \
  X(quick_release_gc, void(JSRuntime*, uint64_t))                                                          \
  X(quick_gc_running, int32_t(JSRuntime*))                                                                 \
  X(quick_new_cfunction, JSValue(JSContext*, QuickJsFunction, const char*, int32_t))                       \
  X(quick_get_global_prop_str, JSValue(JSContext*, const char*))                                           \
  X(quick_set_global_prop_str, int32_t(JSContext*, const char*, JSValue))                                  \
  X(quick_dup_value, JSValue(JSContext*, JSValue))                                                         \
  X(quick_free_value, void(JSContext*, JSValue))                                                           \
  X(quick_object_keys_len, int32_t(JSContext*, JSValue))                                                   \
  X(quick_object_key, const char*(JSContext*, JSValue, int32_t))                                           \
  X(quick_object_own_keys, int32_t(JSContext*, JSValue, QuickKeySink, void*))                              \
  X(quick_throw_internal_error, JSValue(JSContext*, const char*))                                          \
  X(quick_get_active_function, JSValue(JSContext*))                                                        \
  X(quick_get_class_id, uint32_t(JSValue))                                                                 \
  X(quick_get_int_prop_first_slot, int32_t(JSContext*, JSValue, JSAtom))                                  \
  X(quick_get_host_record,                                                                                 \
    void*(JSContext*, JSValue, JSAtom, const uint64_t*, uint32_t, int32_t*, int32_t*))                    \
  X(quick_new_object_with_id, JSValue(JSContext*, uint32_t, JSAtom, JSValue, void**))                     \
  X(quick_free_shape, void(JSRuntime*, void*))

namespace NativeDetail {

// One slot: the current entry point, at first a resolver for its own name.
template <class Sig>
struct Slot;

// Splits a function type such as int32_t(JSRuntime*) into its result R = int32_t and its
// parameters A = JSRuntime*, so that both the stored pointer and the call operator can be spelled
// from the one signature in the list. The primary template is only declared, so an entry whose
// signature is not a function type fails to compile. With no constructors the slot stays an
// aggregate, which the table's brace initialiser relies on.
template <class R, class... A>
struct Slot<R(A...)> {
  using Pointer = R (*)(A...);
  // Holds a callable pointer from the start: the initialiser in QuickJsNative.cpp puts Resolver's
  // Call here, and ResolveAll replaces it through Patch's Store. That is why the call operator
  // needs no null test. It is atomic because one thread may be calling through the slot while
  // another is binding the table. An atomic cannot be copied, so code that wants another name for
  // a slot binds a reference to it, as QuickJs does.
  std::atomic<Pointer> entry;

  // The acquire load pairs with the release store in Patch. Before binding, the loaded pointer is
  // the resolver, which runs ResolveAll, loads the slot again and forwards the same arguments. A
  // thread that read the old pointer just before the patch still ends up in the right function,
  // because ResolveAll then returns at once or waits on its mutex. If binding raises, the
  // exception leaves through this call and the slot keeps its resolver, so the next call tries
  // again.
  R operator()(A... args) const { return entry.load(std::memory_order_acquire)(args...); }
};

}  // namespace NativeDetail

// The table itself; its one instance is QuickJsNativeTable, constant-initialised, so it works from the first
// call of any thread and at any point of start-up.
struct QuickJsNative {
// Members take the order of the list. The index enum, the Stores array, Symbols and the table's
// initialiser expand the same list, so position i means the same function in all of them:
// JS_NewRuntime is 0, JS_NewRuntime2 is 1. A function is therefore added or removed in the list
// alone.
#define QUICK_NATIVE_SLOT(member, sig) NativeDetail::Slot<sig> member;
// The symbol is dropped here and matters just for Symbols. This form serves functions whose
// exported name differs from the member: JS_FreeValueSlow is looked up as "__JS_FreeValue", since
// names with a double underscore are reserved in C++. The inline JS_FreeValue in QuickJs calls
// that member once the count has dropped to zero.
#define QUICK_NATIVE_SLOT_S(member, symbol, sig) NativeDetail::Slot<sig> member;
  // The table is initialised by position, so a data member placed before or among the slots would
  // shift the initialisers. The library is searched by name alone, and Patch copies the address
  // found into a pointer of the listed type. Nothing in that path compares signatures, so a listed
  // signature has to agree with the C function in parameter widths, order and result.
  QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_SLOT, QUICK_NATIVE_SLOT_S)
#undef QUICK_NATIVE_SLOT
#undef QUICK_NATIVE_SLOT_S

  // The symbol names in slot order, and the slot count.
  static const char* const Symbols[];
  // Symbols is declared above without a bound, so a user of this header can't take its size and
  // needs this number; valid indexes run from 0 to Count - 1. The value comes from the index enum
  // in QuickJsNative.cpp, so it can't serve as a constant expression here, for example as an array
  // bound.
  static const size_t Count;

  // Binds every slot to the library's functions, loading it first; once done, later calls return at once. Run
  // at start-up (the first engine runtime), so that no call ever resolves late (inside a finalizer, before a
  // guard). Raises DllNotFoundException, or EntryPointNotFoundException naming the first missing function, and
  // then leaves every slot as it was.
  static void ResolveAll();
};

// Not const, because binding writes into the slots. The definition is constinit, so the compiler
// rejects an initialiser that would have to run at start-up; a static constructor in another file
// can thus call through the table whatever the initialisation order. The aliases in QuickJs are
// references to these members, so they see the bound entry points without being updated
// themselves.
extern QuickJsNative QuickJsNativeTable;

// Where an engine object keeps its 16-bit class id and its opaque pointer; the glue checks both against the
// engine's object layout and NativeLayoutCheck.cpp checks these against the glue's.
inline constexpr std::size_t kNativeObjectClassIdOffset = 6;
// The offset depends on the pointer width: 48 on a 64-bit build, 28 on a 32-bit one. Both are
// multiples of the pointer size, so the room that starts here is aligned for pointers. Together
// with the record size below, it covers bytes 48 to 71 of the object, or 28 to 39 on 32 bits,
// which is three pointers either way.
inline constexpr std::size_t kNativeObjectOpaqueOffset = sizeof(void*) == 8 ? 48 : 28;
// The bytes from the opaque pointer on that an object of a class the host defines leaves to its owner: the
// engine uses only the first word (its opaque pointer) of that room for such objects.
inline constexpr std::size_t kNativeObjectRecordSize = sizeof(void*) == 8 ? 24 : 12;

// The opaque pointer of v when v is an object of exactly class classId, else null: the engine's JS_GetOpaque,
// read in place. Class id 0 belongs to no object.
[[gnu::always_inline]] inline void* NativeOpaqueOfClass(JSValue v, uint32_t classId) {
  // This test has to come first. The payload of an Int or Bool is the value itself, not an
  // address, and a string's pointer leads to something without the object layout, so the reads
  // below make sense for objects alone.
  if (!v.IsObject()) return nullptr;
  // A byte pointer, so that the offsets below count bytes. No reference is taken here: the caller
  // must keep v alive during the call.
  const auto* object = static_cast<const unsigned char*>(v.pointer());
  // As wide as the engine's field. The comparison below widens it to 32 bits instead of cutting
  // classId down, so an id of 65537 does not match an object of class 1.
  uint16_t objectClass;
  // Copies bytes 6 and 7 of the object. The engine's object type is not declared here, and reading
  // through a cast pointer would break the aliasing rules; a fixed-size copy like this normally
  // becomes a single load.
  __builtin_memcpy(&objectClass, object + kNativeObjectClassIdOffset, sizeof objectClass);
  // An exact match is needed because the word read next is an opaque pointer just for classes that
  // use it so; in objects of other classes the same bytes may hold something else. A classId of 0,
  // which quick_native_class_id gives when the hidden property is missing, ends here with null.
  if (objectClass != classId) return nullptr;
  void* opaque;
  // Reads one pointer, 8 or 4 bytes, at the offset for this build. It is read afresh on each call,
  // so a change made through JS_SetOpaque is seen by the next one.
  __builtin_memcpy(&opaque, object + kNativeObjectOpaqueOffset, sizeof opaque);
  // May still be null for an object of the right class whose opaque pointer is unset or was
  // cleared. A null result therefore doesn't tell the caller whether v was no object, had another
  // class or had no opaque pointer.
  return opaque;
}

// Where an engine object keeps its opaque pointer, as the start of the room behind it (see above).
[[gnu::always_inline]] inline void* NativeRecordOf(JSValue object) {
  // Gives the address of the opaque word, not the pointer stored in it: for an object at 0x1000
  // the result is 0x1030 on 64 bits and 0x101C on 32 bits. Nothing is checked, so the argument
  // must already be known to be an object of a class the host defines. The address lies inside the
  // object and is valid no longer than the object lives.
  return static_cast<unsigned char*>(object.pointer()) + kNativeObjectOpaqueOffset;
}

// That room of v when v is an object of exactly class classId with an opaque pointer set, else null.
[[gnu::always_inline]] inline void* NativeRecordOfClass(JSValue v, uint32_t classId) {
  // The opaque pointer serves here just as a sign that the room is filled. With the object at
  // 0x1000 and an opaque pointer of 0x5000, the 64-bit result is 0x1030, not 0x5000; with a null
  // opaque pointer it is null. Whoever fills the room must therefore keep its first word non-null
  // for as long as the record should be found, and clearing that word hides the rest. The same
  // call also rules out non-objects, which NativeRecordOf does not do itself.
  return NativeOpaqueOfClass(v, classId) != nullptr ? NativeRecordOf(v) : nullptr;
}

}  // namespace Quick
