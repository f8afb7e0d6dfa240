/* The native glue's declarations: the definitions in quick_glue.c are compiled against them, and the host's
 * compile-time check (host/quickjs/NativeLayoutCheck.cpp) compares the host's function table with them. */
#ifndef QUICK_GLUE_H
#define QUICK_GLUE_H

#include <stddef.h>
#include <stdint.h>

#include <quickjs.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUICK_API __attribute__((visibility("default")))

/* Where an engine object keeps its class id (16 bits) and its opaque pointer, for reads in place by the host;
 * quick_glue.c checks both against the engine's object layout. */
#define QUICK_OBJECT_CLASS_ID_OFFSET 6
#define QUICK_OBJECT_OPAQUE_OFFSET (sizeof(void *) == 8 ? 48 : 28)
/* The bytes from the opaque pointer on that an object of a class the host defines leaves to the host (the engine
 * reads only the opaque pointer of such objects): the host keeps its record for the object there. */
#define QUICK_OBJECT_RECORD_SIZE (sizeof(void *) == 8 ? 24 : 12)

typedef JSValue QuickJsFunction(JSContext *ctx, JSValueConst this_val, int argc, JSValueConst *argv);
typedef JSValue QuickJsFunctionMagic(JSContext *ctx, JSValueConst this_val, int argc, JSValueConst *argv,
                                     int magic);
typedef void JsClassFinalizer(JSRuntime *rt, JSValue obj);
/* Receives one key of quick_object_own_keys (not NUL-terminated in general, lent for the call); non-zero stops. */
typedef int QuickKeySink(void *opaque, const char *key, size_t len);


QUICK_API int quick_value_is_number(JSValueConst v);
QUICK_API int quick_value_is_bool(JSValueConst v);
QUICK_API int quick_value_is_null(JSValueConst v);
QUICK_API int quick_value_is_undefined(JSValueConst v);
QUICK_API int quick_value_is_string(JSValueConst v);
QUICK_API int quick_value_is_object(JSValueConst v);
QUICK_API int quick_value_is_exception(JSValueConst v);
QUICK_API int quick_value_is_function(JSContext *ctx, JSValueConst v);
QUICK_API int quick_value_is_constructor(JSContext *ctx, JSValueConst v);
QUICK_API int quick_to_bool(JSContext *ctx, JSValueConst v);
QUICK_API int32_t quick_to_int32(JSContext *ctx, JSValueConst v);
QUICK_API int64_t quick_to_int64(JSContext *ctx, JSValueConst v);
QUICK_API double quick_to_number(JSContext *ctx, JSValueConst v);
QUICK_API const char *quick_to_string(JSContext *ctx, JSValueConst v);
QUICK_API const char *quick_to_lstring(JSContext *ctx, JSValueConst v, size_t *len);
QUICK_API JSValue quick_value_from_args(JSValueConst *argv, int i);
QUICK_API int32_t quick_to_int32_from_args(JSContext *ctx, JSValueConst *argv, int i);
QUICK_API const char *quick_to_string_from_args(JSContext *ctx, JSValueConst *argv, int i);
QUICK_API void quick_free_cstring(JSContext *ctx, const char *s);
QUICK_API JSValue quick_new_uint32(JSContext *ctx, uint32_t v);
QUICK_API JSValue quick_new_array(JSContext *ctx);
QUICK_API JSValue quick_new_string_len(JSContext *ctx, const char *bytes, size_t len);
QUICK_API JSValue quick_call0(JSContext *ctx, JSValueConst f, JSValueConst t);
QUICK_API JSValue quick_call1(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0);
QUICK_API JSValue quick_call2(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1);
QUICK_API JSValue quick_call3(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2);
QUICK_API JSValue quick_call4(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2, JSValueConst a3);
QUICK_API JSValue quick_call5(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2, JSValueConst a3, JSValueConst a4);
QUICK_API JSValue quick_call6(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5);
QUICK_API JSValue quick_call7(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5, JSValueConst a6);
QUICK_API JSValue quick_call8(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
    JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5, JSValueConst a6, JSValueConst a7);
QUICK_API JSValue quick_call_constructor0(JSContext *ctx, JSValueConst f);
QUICK_API JSValue quick_call_constructor1(JSContext *ctx, JSValueConst f, JSValueConst a0);
QUICK_API JSValue quick_call_constructor2(JSContext *ctx, JSValueConst f, JSValueConst a0, JSValueConst a1);
QUICK_API JSValue quick_call_constructor3(JSContext *ctx, JSValueConst f, JSValueConst a0, JSValueConst a1,
    JSValueConst a2);
QUICK_API JSValue quick_new_class(JSContext *ctx, const char *name, JSClassID class_id, JSValue proto,
    JsClassFinalizer *finalizer);
QUICK_API int quick_set_prop_function(JSContext *ctx, JSValueConst obj, const char *name, QuickJsFunction *fn,
    int length);
QUICK_API int quick_set_prop_function_magic(JSContext *ctx, JSValueConst obj, const char *name,
    QuickJsFunctionMagic *fn, int length, int kind, int magic);
QUICK_API int quick_set_prop_get_set(JSContext *ctx, JSValueConst obj, const char *name, QuickJsFunction *getter,
    QuickJsFunction *setter);
/*
 * One method or accessor of a table that quick_set_function_list installs, as the engine's own standard-library
 * tables declare theirs. With a function it is a method of that length; otherwise an accessor of getter and
 * setter (either may be NULL). magic < 0: plain generic functions; otherwise every function of the entry is a
 * magic function called with it (its pointer stored here as a generic one, as the engine's own union stores it).
 */
typedef struct QuickFunctionEntry {
  const char *name;
  QuickJsFunction *function;
  int length;
  int magic;
  QuickJsFunction *getter;
  QuickJsFunction *setter;
} QuickFunctionEntry;
QUICK_API int quick_set_function_list(JSContext *ctx, JSValueConst obj, const QuickFunctionEntry *tab, int len);
QUICK_API JSValue quick_new_cfunction(JSContext *ctx, QuickJsFunction *fn, const char *name, int length);
QUICK_API JSValue quick_get_global_prop_str(JSContext *ctx, const char *name);
QUICK_API int quick_set_global_prop_str(JSContext *ctx, const char *name, JSValue v);
QUICK_API JSValue quick_dup_value(JSContext *ctx, JSValueConst v);
QUICK_API void quick_free_value(JSContext *ctx, JSValue v);
QUICK_API int quick_object_keys_len(JSContext *ctx, JSValueConst obj);
QUICK_API const char *quick_object_key(JSContext *ctx, JSValueConst obj, int i);
QUICK_API int quick_object_own_keys(JSContext *ctx, JSValueConst obj, QuickKeySink *sink, void *opaque);
QUICK_API JSValue quick_throw_internal_error(JSContext *ctx, const char *text);
QUICK_API JSValue quick_get_active_function(JSContext *ctx);
QUICK_API uint32_t quick_get_class_id(JSValueConst v);
QUICK_API int32_t quick_get_int_prop_first_slot(JSContext *ctx, JSValueConst v, JSAtom atom);
QUICK_API void *quick_get_host_record(JSContext *ctx, JSValueConst v, JSAtom atom, const uint64_t *bits,
    uint32_t words, int32_t *class_id, int *present);
/*
 * A new object of class class_id (its prototype the class's) whose first own property is atom = id, a number
 * (writable, enumerable and configurable, as a definition makes it). *kept holds the glue's reference on the shape
 * that new objects of the class start from: NULL at first, made by the first call, replaced when the class's
 * prototype changed; release it with quick_free_shape before the context goes. The exception marker on failure.
 */
QUICK_API JSValue quick_new_object_with_id(JSContext *ctx, JSClassID class_id, JSAtom atom, JSValue id, void **kept);
QUICK_API void quick_free_shape(JSRuntime *rt, void *shape);
/* quick_set_function_list with the methods' and accessors' function objects made on first use. */
QUICK_API int quick_set_function_list_lazy(JSContext *ctx, JSValueConst obj, const QuickFunctionEntry *tab, int len);
/*
 * Classes defined at their first use. The definer defines the class of key in ctx, setting its namespace property;
 * 0, or -1 with the error pending. A record (made once per key, never freed) stands for the class in waiting
 * properties: quick_define_pending_class makes obj's property name wait for it (1; 0 when obj has that property
 * already or cannot hold a waiting one, -1 out of memory), quick_take_pending_class makes a property still waiting
 * for record plain (holding undefined) before the host defines the class itself (1; 0 when none waits there).
 */
typedef int QuickClassDefiner(JSContext *ctx, void *key);
QUICK_API void quick_set_class_definer(QuickClassDefiner *definer);
QUICK_API void *quick_new_pending_class(void *key);
QUICK_API int quick_define_pending_class(JSContext *ctx, JSValueConst obj, const char *name, void *record);
QUICK_API int quick_take_pending_class(JSContext *ctx, JSValueConst obj, const char *name, void *record);
/* Room for this many more atoms (names) at once, ahead of a table of classes. */
QUICK_API int quick_reserve_atoms(JSRuntime *rt, uint32_t more);
/* No collection between the two; the second lets the collector run again as after a collection. */
QUICK_API uint64_t quick_hold_gc(JSRuntime *rt);
QUICK_API void quick_release_gc(JSRuntime *rt, uint64_t held);
/* Whether the collector, or a free running finalizers, is at work. */
QUICK_API int quick_gc_running(JSRuntime *rt);

#ifdef __cplusplus
}
#endif

#endif
