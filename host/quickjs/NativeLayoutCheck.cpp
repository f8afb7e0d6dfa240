// Compile-time proof that the host's copy of the engine's interface matches the engine's header and the glue's:
// value layout, tags, flags, the copied structures and every signature of the native function table.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/QuickJsNative.h"

// The engine's header turns these names into macros: the host's values are taken before it is included.
#define DRUNE_PROP_FLAGS(X)                                                                                \
  X(JS_PROP_CONFIGURABLE) X(JS_PROP_WRITABLE) X(JS_PROP_ENUMERABLE) X(JS_PROP_C_W_E) X(JS_PROP_LENGTH)   \
  X(JS_PROP_TMASK) X(JS_PROP_NORMAL) X(JS_PROP_GETSET) X(JS_PROP_VARREF) X(JS_PROP_AUTOINIT)             \
  X(JS_PROP_HAS_SHIFT) X(JS_PROP_HAS_CONFIGURABLE) X(JS_PROP_HAS_WRITABLE) X(JS_PROP_HAS_ENUMERABLE)    \
  X(JS_PROP_HAS_GET) X(JS_PROP_HAS_SET) X(JS_PROP_HAS_VALUE) X(JS_PROP_THROW) X(JS_PROP_THROW_STRICT)    \
  X(JS_PROP_NO_ADD) X(JS_PROP_NO_EXOTIC)
#define DRUNE_ENGINE_FLAGS(X)                                                                              \
  X(JS_EVAL_TYPE_GLOBAL) X(JS_EVAL_TYPE_MODULE) X(JS_EVAL_TYPE_DIRECT) X(JS_EVAL_TYPE_INDIRECT)          \
  X(JS_EVAL_TYPE_MASK) X(JS_EVAL_FLAG_STRICT) X(JS_EVAL_FLAG_STRIP) X(JS_WRITE_OBJ_BYTECODE)             \
  X(JS_WRITE_OBJ_BSWAP) X(JS_WRITE_OBJ_SAB) X(JS_WRITE_OBJ_REFERENCE) X(JS_READ_OBJ_BYTECODE)           \
  X(JS_READ_OBJ_ROM_DATA) X(JS_READ_OBJ_SAB) X(JS_READ_OBJ_REFERENCE)

namespace HostSide {
#define DRUNE_TAKE_PROP(name) constexpr int64_t name##_host = Quick::name;
#define DRUNE_TAKE_ENGINE(name) constexpr int64_t name##_host = Quick::QuickJs::name;
DRUNE_PROP_FLAGS(DRUNE_TAKE_PROP)
DRUNE_ENGINE_FLAGS(DRUNE_TAKE_ENGINE)
#undef DRUNE_TAKE_PROP
#undef DRUNE_TAKE_ENGINE
}  // namespace HostSide

#include <quickjs.h>

#include "host/quickjs/glue/quick_glue.h"

namespace {

#define DRUNE_SAME_FLAG(name) static_assert(HostSide::name##_host == (name), #name);
DRUNE_PROP_FLAGS(DRUNE_SAME_FLAG)
DRUNE_ENGINE_FLAGS(DRUNE_SAME_FLAG)
#undef DRUNE_SAME_FLAG

// ---- The value: 16 bytes, the payload first, the tag's low half at byte 8 (little-endian), as the engine's.
static_assert(sizeof(Quick::JSValue) == sizeof(::JSValue));
static_assert(alignof(Quick::JSValue) == alignof(::JSValue));
static_assert(offsetof(Quick::JSValue, payload) == offsetof(::JSValue, u));
static_assert(offsetof(Quick::JSValue, tag) == offsetof(::JSValue, tag));
static_assert(sizeof(::JSValue::tag) == 8 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
static_assert(sizeof(Quick::JSAtom) == sizeof(::JSAtom));
static_assert(sizeof(Quick::SizeT) == sizeof(size_t));
// ---- The object fields the host reads in place.
static_assert(Quick::kNativeObjectClassIdOffset == QUICK_OBJECT_CLASS_ID_OFFSET);
static_assert(Quick::kNativeObjectOpaqueOffset == QUICK_OBJECT_OPAQUE_OFFSET);
static_assert(Quick::kNativeObjectRecordSize == QUICK_OBJECT_RECORD_SIZE);

// ---- Tags.
#define DRUNE_SAME_TAG(host, engine)                                                                        \
  static_assert(static_cast<int32_t>(Quick::JSTag::host) == (engine), #engine);                          \
  static_assert(Quick::QuickJs::engine == (engine), #engine);
DRUNE_SAME_TAG(First, JS_TAG_FIRST)
DRUNE_SAME_TAG(BigDecimal, JS_TAG_BIG_DECIMAL)
DRUNE_SAME_TAG(BigInt, JS_TAG_BIG_INT)
DRUNE_SAME_TAG(BigFloat, JS_TAG_BIG_FLOAT)
DRUNE_SAME_TAG(Symbol, JS_TAG_SYMBOL)
DRUNE_SAME_TAG(String, JS_TAG_STRING)
DRUNE_SAME_TAG(Module, JS_TAG_MODULE)
DRUNE_SAME_TAG(FunctionBytecode, JS_TAG_FUNCTION_BYTECODE)
DRUNE_SAME_TAG(Object, JS_TAG_OBJECT)
DRUNE_SAME_TAG(Int, JS_TAG_INT)
DRUNE_SAME_TAG(Bool, JS_TAG_BOOL)
DRUNE_SAME_TAG(Null, JS_TAG_NULL)
DRUNE_SAME_TAG(Undefined, JS_TAG_UNDEFINED)
DRUNE_SAME_TAG(Uninitialized, JS_TAG_UNINITIALIZED)
DRUNE_SAME_TAG(CatchOffset, JS_TAG_CATCH_OFFSET)
DRUNE_SAME_TAG(Exception, JS_TAG_EXCEPTION)
DRUNE_SAME_TAG(Float64, JS_TAG_FLOAT64)
#undef DRUNE_SAME_TAG

// ---- Kinds of native function.
#define DRUNE_SAME_KIND(name) static_assert(static_cast<int32_t>(Quick::name) == static_cast<int32_t>(::name), #name);
DRUNE_SAME_KIND(JS_CFUNC_generic)
DRUNE_SAME_KIND(JS_CFUNC_generic_magic)
DRUNE_SAME_KIND(JS_CFUNC_constructor)
DRUNE_SAME_KIND(JS_CFUNC_constructor_magic)
DRUNE_SAME_KIND(JS_CFUNC_constructor_or_func)
DRUNE_SAME_KIND(JS_CFUNC_constructor_or_func_magic)
DRUNE_SAME_KIND(JS_CFUNC_f_f)
DRUNE_SAME_KIND(JS_CFUNC_f_f_f)
DRUNE_SAME_KIND(JS_CFUNC_getter)
DRUNE_SAME_KIND(JS_CFUNC_setter)
DRUNE_SAME_KIND(JS_CFUNC_getter_magic)
DRUNE_SAME_KIND(JS_CFUNC_setter_magic)
DRUNE_SAME_KIND(JS_CFUNC_iterator_next)
#undef DRUNE_SAME_KIND

// ---- The memory report, copied field by field.
static_assert(sizeof(Quick::JSMemoryUsage) == sizeof(::JSMemoryUsage));
#define DRUNE_SAME_FIELD(f)                                                                                 \
  static_assert(offsetof(Quick::JSMemoryUsage, f) == offsetof(::JSMemoryUsage, f), #f);                  \
  static_assert(sizeof(Quick::JSMemoryUsage::f) == sizeof(::JSMemoryUsage::f), #f);
DRUNE_SAME_FIELD(malloc_size)
DRUNE_SAME_FIELD(malloc_limit)
DRUNE_SAME_FIELD(memory_used_size)
DRUNE_SAME_FIELD(malloc_count)
DRUNE_SAME_FIELD(memory_used_count)
DRUNE_SAME_FIELD(atom_count)
DRUNE_SAME_FIELD(atom_size)
DRUNE_SAME_FIELD(str_count)
DRUNE_SAME_FIELD(str_size)
DRUNE_SAME_FIELD(obj_count)
DRUNE_SAME_FIELD(obj_size)
DRUNE_SAME_FIELD(prop_count)
DRUNE_SAME_FIELD(prop_size)
DRUNE_SAME_FIELD(shape_count)
DRUNE_SAME_FIELD(shape_size)
DRUNE_SAME_FIELD(js_func_count)
DRUNE_SAME_FIELD(js_func_size)
DRUNE_SAME_FIELD(js_func_code_size)
DRUNE_SAME_FIELD(js_func_pc2line_count)
DRUNE_SAME_FIELD(js_func_pc2line_size)
DRUNE_SAME_FIELD(c_func_count)
DRUNE_SAME_FIELD(array_count)
DRUNE_SAME_FIELD(fast_array_count)
DRUNE_SAME_FIELD(fast_array_elements)
DRUNE_SAME_FIELD(binary_object_count)
DRUNE_SAME_FIELD(binary_object_size)
#undef DRUNE_SAME_FIELD

// ---- The memory accounting and the allocation functions, field by field.
static_assert(sizeof(Quick::JSMallocState) == sizeof(::JSMallocState));
static_assert(sizeof(Quick::JSMallocFunctions) == sizeof(::JSMallocFunctions));
#define DRUNE_SAME_FIELD(type, f)                                                                           \
  static_assert(offsetof(Quick::type, f) == offsetof(::type, f), #f);                                      \
  static_assert(sizeof(Quick::type::f) == sizeof(::type::f), #f);
DRUNE_SAME_FIELD(JSMallocState, malloc_count)
DRUNE_SAME_FIELD(JSMallocState, malloc_size)
DRUNE_SAME_FIELD(JSMallocState, malloc_limit)
DRUNE_SAME_FIELD(JSMallocState, opaque)
DRUNE_SAME_FIELD(JSMallocFunctions, js_malloc)
DRUNE_SAME_FIELD(JSMallocFunctions, js_free)
DRUNE_SAME_FIELD(JSMallocFunctions, js_realloc)
DRUNE_SAME_FIELD(JSMallocFunctions, js_malloc_usable_size)
#undef DRUNE_SAME_FIELD

// ---- The function-table entry, copied field by field.
static_assert(sizeof(Quick::QuickFunctionEntry) == sizeof(::QuickFunctionEntry));
#define DRUNE_SAME_FIELD(f)                                                                                 \
  static_assert(offsetof(Quick::QuickFunctionEntry, f) == offsetof(::QuickFunctionEntry, f), #f);          \
  static_assert(sizeof(Quick::QuickFunctionEntry::f) == sizeof(::QuickFunctionEntry::f), #f);
DRUNE_SAME_FIELD(name)
DRUNE_SAME_FIELD(function)
DRUNE_SAME_FIELD(length)
DRUNE_SAME_FIELD(magic)
DRUNE_SAME_FIELD(getter)
DRUNE_SAME_FIELD(setter)
#undef DRUNE_SAME_FIELD

// ---- Signatures. A host type and the engine's agree when the native call passes them alike: the same
// integer width and signedness (an enumeration by its width), the value and atom records, the byte count as size_t, pointers to agreeing
// types (or to void where the host keeps a pointer opaque), functions whose results and parameters agree.
template <class H, class E>
struct Agree : std::bool_constant<std::is_same_v<std::remove_cv_t<H>, std::remove_cv_t<E>>> {};

template <class H, class E>
  requires(std::is_integral_v<H> && std::is_integral_v<E> && !std::is_same_v<H, E>)
struct Agree<H, E> : std::bool_constant<sizeof(H) == sizeof(E) && std::is_signed_v<H> == std::is_signed_v<E>> {};

// An engine enumeration crosses as an integer of its width (C leaves its signedness to the compiler).
template <class H, class E>
  requires(std::is_integral_v<H> && std::is_enum_v<E>)
struct Agree<H, E> : std::bool_constant<sizeof(H) == sizeof(E)> {};

template <>
struct Agree<Quick::JSValue, ::JSValue> : std::true_type {};
template <>
struct Agree<Quick::JSAtom, ::JSAtom> : std::true_type {};
template <>
struct Agree<Quick::SizeT, size_t> : std::true_type {};
template <>
struct Agree<Quick::JSMemoryUsage, ::JSMemoryUsage> : std::true_type {};
template <>
struct Agree<Quick::QuickFunctionEntry, ::QuickFunctionEntry> : std::true_type {};
template <>
struct Agree<Quick::JSMallocState, ::JSMallocState> : std::true_type {};
template <>
struct Agree<Quick::JSMallocFunctions, ::JSMallocFunctions> : std::true_type {};

template <class H, class E>
  requires(!std::is_same_v<H, E>)
struct Agree<H*, E*>
    : std::bool_constant<Agree<std::remove_cv_t<H>, std::remove_cv_t<E>>::value ||
                         (std::is_void_v<H> && std::is_const_v<H> == std::is_const_v<E>)> {};

template <class HR, class... HA, class ER, class... EA>
struct Agree<HR(HA...), ER(EA...)> {
  static constexpr bool value = [] {
    if constexpr (sizeof...(HA) != sizeof...(EA)) {
      return false;
    } else {
      return Agree<HR, ER>::value && (Agree<HA, EA>::value && ...);
    }
  }();
};

}  // namespace

namespace Quick {
namespace {
#define DRUNE_SAME_SIGNATURE(member, sig) static_assert(Agree<sig, decltype(::member)>::value, #member);
#define DRUNE_SAME_SIGNATURE_S(member, symbol, sig)
QUICK_NATIVE_FUNCTIONS(DRUNE_SAME_SIGNATURE, DRUNE_SAME_SIGNATURE_S)
#undef DRUNE_SAME_SIGNATURE
#undef DRUNE_SAME_SIGNATURE_S

// The allocation functions' slots.
static_assert(Agree<std::remove_pointer_t<decltype(JSMallocFunctions::js_malloc)>,
                    std::remove_pointer_t<decltype(::JSMallocFunctions::js_malloc)>>::value);
static_assert(Agree<std::remove_pointer_t<decltype(JSMallocFunctions::js_free)>,
                    std::remove_pointer_t<decltype(::JSMallocFunctions::js_free)>>::value);
static_assert(Agree<std::remove_pointer_t<decltype(JSMallocFunctions::js_realloc)>,
                    std::remove_pointer_t<decltype(::JSMallocFunctions::js_realloc)>>::value);
static_assert(Agree<std::remove_pointer_t<decltype(JSMallocFunctions::js_malloc_usable_size)>,
                    std::remove_pointer_t<decltype(::JSMallocFunctions::js_malloc_usable_size)>>::value);

// The two slots bound under the engine's internal names.
static_assert(Agree<void(JSContext*, JSValue), decltype(::__JS_FreeValue)>::value);
static_assert(Agree<void(JSRuntime*, JSValue), decltype(::__JS_FreeValueRT)>::value);
}  // namespace
}  // namespace Quick
