/* QuickJS compiled once, together with the host's native glue, into libquickjs.so. */
#include <quickjs.c>

/*
 * The glue: plain C functions the host binds by name. Values cross by value; a value a glue function returns is a
 * new reference owned by the caller unless its comment says otherwise; arguments stay the caller's, except for the
 * value handed to quick_set_global_prop_str, whose reference the engine takes over. Text handed out is UTF-8 that
 * the caller releases with quick_free_cstring.
 */
#include "quick_glue.h"

/* Polled by the regular-expression matcher at each backtrack (see host/CMakeLists.txt): on the bytecode loop's
   counter, so a catastrophic pattern stops on an interrupt as a loop does, with the same uncatchable error. */
int lre_check_timeout(void *opaque) {
  JSContext *ctx = opaque;
  if (--ctx->interrupt_counter > 0) return 0;
  return __js_poll_interrupts(ctx) < 0;
}

/*
 * JSON.stringify's cycle test (see host/CMakeLists.txt): the objects it is inside of, by address, in a set of open
 * addressing with linear probing. Each stringify has its own (a nested one, from a toJSON, starts empty), made at
 * its first object and freed with js_free when it ends; entries leave in the order they came, on the way out of
 * each level. The objects are alive meanwhile, held by the levels that write them.
 */
typedef struct QuickJsonSeen {
  uint32_t count;
  uint32_t mask; /* slots - 1, slots a power of two */
  uintptr_t slot[];
} QuickJsonSeen;

static uint32_t quick_json_home(const QuickJsonSeen *s, uintptr_t key) {
  return (uint32_t)(((uint64_t)key >> 4) * 0x9E3779B97F4A7C15ull >> 32) & s->mask;
}

/* The slot holding key, or the empty slot where it would go. */
static uint32_t quick_json_find(const QuickJsonSeen *s, uintptr_t key) {
  uint32_t i = quick_json_home(s, key);
  while (s->slot[i] != 0 && s->slot[i] != key) i = (i + 1) & s->mask;
  return i;
}

static QuickJsonSeen *quick_json_alloc(JSContext *ctx, uint32_t slots) {
  QuickJsonSeen *s = js_mallocz(ctx, sizeof(QuickJsonSeen) + sizeof(uintptr_t) * slots);
  if (s) s->mask = slots - 1;
  return s;
}

/* 0 with the object added; -1 with "circular reference" when it is already being written, or out of memory. */
static int quick_json_enter(JSContext *ctx, QuickJsonSeen **seen, JSValueConst val) {
  uintptr_t key = (uintptr_t)JS_VALUE_GET_OBJ(val);
  QuickJsonSeen *s = *seen;
  if (!s && !(s = *seen = quick_json_alloc(ctx, 64))) return -1;
  uint32_t i = quick_json_find(s, key);
  if (s->slot[i] == key) {
    JS_ThrowTypeError(ctx, "circular reference");
    return -1;
  }
  /* At most half full, so a probe stays short. */
  if ((uint64_t)(s->count + 1) * 2 > (uint64_t)s->mask + 1) {
    if (s->mask >= 0x7FFFFFFFu) {
      JS_ThrowOutOfMemory(ctx);
      return -1;
    }
    QuickJsonSeen *grown = quick_json_alloc(ctx, (s->mask + 1) * 2);
    if (!grown) return -1;
    for (uint32_t j = 0; j <= s->mask; j++) {
      if (s->slot[j] != 0) grown->slot[quick_json_find(grown, s->slot[j])] = s->slot[j];
    }
    grown->count = s->count;
    js_free(ctx, s);
    s = *seen = grown;
    i = quick_json_find(s, key);
  }
  s->slot[i] = key;
  s->count++;
  return 0;
}

/* A line's indentation: the gap written depth times. Each level used to keep its own indentation as a string,
   so a value nested deep with a gap held the square of its depth in memory before a line was written. */
static int quick_json_indent(StringBuffer *b, JSValueConst gap, JSValueConst depth) {
  if (JS_VALUE_GET_STRING(gap)->len == 0) return 0;
  for (int32_t n = JS_VALUE_GET_INT(depth); n > 0; n--) {
    if (string_buffer_concat_value(b, gap)) return -1;
  }
  return 0;
}

static void quick_json_leave(QuickJsonSeen *s, JSValueConst val) {
  uintptr_t key = (uintptr_t)JS_VALUE_GET_OBJ(val);
  if (!s) return;
  uint32_t i = quick_json_find(s, key);
  if (s->slot[i] != key) return;
  /* Entries after the hole that could not sit at their home for it move up into it, so no probe stops early. */
  for (uint32_t j = (i + 1) & s->mask; s->slot[j] != 0; j = (j + 1) & s->mask) {
    uint32_t home = quick_json_home(s, s->slot[j]);
    /* The entry stays when its home lies cyclically in (i, j]. */
    if (i <= j ? (home > i && home <= j) : (home > i || home <= j)) continue;
    s->slot[i] = s->slot[j];
    s->slot[j] = 0;
    i = j;
  }
  s->slot[i] = 0;
  s->count--;
}


/* Kind tests. */
QUICK_API int quick_value_is_number(JSValueConst v) { return JS_IsNumber(v); }
QUICK_API int quick_value_is_bool(JSValueConst v) { return JS_IsBool(v); }
QUICK_API int quick_value_is_null(JSValueConst v) { return JS_IsNull(v); }
QUICK_API int quick_value_is_undefined(JSValueConst v) { return JS_IsUndefined(v); }
QUICK_API int quick_value_is_string(JSValueConst v) { return JS_IsString(v); }
QUICK_API int quick_value_is_object(JSValueConst v) { return JS_IsObject(v); }
QUICK_API int quick_value_is_exception(JSValueConst v) { return JS_IsException(v); }
QUICK_API int quick_value_is_function(JSContext *ctx, JSValueConst v) { return JS_IsFunction(ctx, v); }
QUICK_API int quick_value_is_constructor(JSContext *ctx, JSValueConst v) { return JS_IsConstructor(ctx, v); }

/* The engine's conversions. A conversion that raises leaves its error pending and gives 0 (or NULL). */
QUICK_API int quick_to_bool(JSContext *ctx, JSValueConst v) { return JS_ToBool(ctx, v) > 0; }

QUICK_API int32_t quick_to_int32(JSContext *ctx, JSValueConst v) {
  int32_t r = 0;
  if (JS_ToInt32(ctx, &r, v) < 0) return 0;
  return r;
}

QUICK_API int64_t quick_to_int64(JSContext *ctx, JSValueConst v) {
  int64_t r = 0;
  if (JS_ToInt64(ctx, &r, v) < 0) return 0;
  return r;
}

QUICK_API double quick_to_number(JSContext *ctx, JSValueConst v) {
  double r = 0;
  if (JS_ToFloat64(ctx, &r, v) < 0) return NAN;
  return r;
}

QUICK_API const char *quick_to_string(JSContext *ctx, JSValueConst v) { return JS_ToCString(ctx, v); }

QUICK_API const char *quick_to_lstring(JSContext *ctx, JSValueConst v, size_t *len) {
  size_t n = 0;
  const char *s = JS_ToCStringLen(ctx, &n, v);
  if (len) *len = s ? n : 0;
  return s;
}

QUICK_API JSValue quick_value_from_args(JSValueConst *argv, int i) { return argv[i]; }
QUICK_API int32_t quick_to_int32_from_args(JSContext *ctx, JSValueConst *argv, int i) {
  return quick_to_int32(ctx, argv[i]);
}
QUICK_API const char *quick_to_string_from_args(JSContext *ctx, JSValueConst *argv, int i) {
  return JS_ToCString(ctx, argv[i]);
}

QUICK_API void quick_free_cstring(JSContext *ctx, const char *s) {
  if (s) JS_FreeCString(ctx, s);
}

/* Builders. */
QUICK_API JSValue quick_new_uint32(JSContext *ctx, uint32_t v) { return JS_NewUint32(ctx, v); }
QUICK_API JSValue quick_new_array(JSContext *ctx) { return JS_NewArray(ctx); }
QUICK_API JSValue quick_new_string_len(JSContext *ctx, const char *bytes, size_t len) {
  return JS_NewStringLen(ctx, bytes ? bytes : "", bytes ? len : 0);
}

/* Fixed-arity calls: the host passes its values by value and never builds a native argument array. */
QUICK_API JSValue quick_call0(JSContext *ctx, JSValueConst f, JSValueConst t) { return JS_Call(ctx, f, t, 0, NULL); }
QUICK_API JSValue quick_call1(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0) {
  JSValueConst a[1] = {a0};
  return JS_Call(ctx, f, t, 1, a);
}
QUICK_API JSValue quick_call2(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1) {
  JSValueConst a[2] = {a0, a1};
  return JS_Call(ctx, f, t, 2, a);
}
QUICK_API JSValue quick_call3(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2) {
  JSValueConst a[3] = {a0, a1, a2};
  return JS_Call(ctx, f, t, 3, a);
}
QUICK_API JSValue quick_call4(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2, JSValueConst a3) {
  JSValueConst a[4] = {a0, a1, a2, a3};
  return JS_Call(ctx, f, t, 4, a);
}
QUICK_API JSValue quick_call5(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2, JSValueConst a3, JSValueConst a4) {
  JSValueConst a[5] = {a0, a1, a2, a3, a4};
  return JS_Call(ctx, f, t, 5, a);
}
QUICK_API JSValue quick_call6(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5) {
  JSValueConst a[6] = {a0, a1, a2, a3, a4, a5};
  return JS_Call(ctx, f, t, 6, a);
}
QUICK_API JSValue quick_call7(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5, JSValueConst a6) {
  JSValueConst a[7] = {a0, a1, a2, a3, a4, a5, a6};
  return JS_Call(ctx, f, t, 7, a);
}
QUICK_API JSValue quick_call8(JSContext *ctx, JSValueConst f, JSValueConst t, JSValueConst a0, JSValueConst a1,
                              JSValueConst a2, JSValueConst a3, JSValueConst a4, JSValueConst a5, JSValueConst a6,
                              JSValueConst a7) {
  JSValueConst a[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
  return JS_Call(ctx, f, t, 8, a);
}

QUICK_API JSValue quick_call_constructor0(JSContext *ctx, JSValueConst f) {
  return JS_CallConstructor(ctx, f, 0, NULL);
}
QUICK_API JSValue quick_call_constructor1(JSContext *ctx, JSValueConst f, JSValueConst a0) {
  JSValueConst a[1] = {a0};
  return JS_CallConstructor(ctx, f, 1, a);
}
QUICK_API JSValue quick_call_constructor2(JSContext *ctx, JSValueConst f, JSValueConst a0, JSValueConst a1) {
  JSValueConst a[2] = {a0, a1};
  return JS_CallConstructor(ctx, f, 2, a);
}
QUICK_API JSValue quick_call_constructor3(JSContext *ctx, JSValueConst f, JSValueConst a0, JSValueConst a1,
                                          JSValueConst a2) {
  JSValueConst a[3] = {a0, a1, a2};
  return JS_CallConstructor(ctx, f, 3, a);
}

/*
 * Registers class_id on the context's runtime (once per runtime) and makes proto its prototype. The object's
 * reference passes to the class; a proto that is not an object gets a fresh plain object instead. Returns a new
 * reference to the prototype, or the exception marker.
 */
QUICK_API JSValue quick_new_class(JSContext *ctx, const char *name, JSClassID class_id, JSValue proto,
                                  JsClassFinalizer *finalizer) {
  JSRuntime *rt = JS_GetRuntime(ctx);
  if (!JS_IsRegisteredClass(rt, class_id)) {
    JSClassDef def;
    memset(&def, 0, sizeof def);
    def.class_name = name;
    def.finalizer = finalizer;
    if (JS_NewClass(rt, class_id, &def) < 0) {
      JS_FreeValue(ctx, proto);
      return JS_ThrowInternalError(ctx, "cannot register class %s", name ? name : "");
    }
  }
  if (!JS_IsObject(proto)) {
    JS_FreeValue(ctx, proto);
    proto = JS_NewObject(ctx);
    if (JS_IsException(proto)) return proto;
  }
  JS_SetClassProto(ctx, class_id, proto);
  return JS_GetClassProto(ctx, class_id);
}

static JSValue quick_entry_function(JSContext *ctx, const QuickFunctionEntry *e, QuickJsFunction *fn, int length) {
  if (e->magic < 0) return JS_NewCFunction2(ctx, fn, e->name, length, JS_CFUNC_generic, 0);
  return JS_NewCFunction2(ctx, fn, e->name, length, JS_CFUNC_generic_magic, e->magic);
}

/* Defines a configurable, non-enumerable accessor from its getter and setter (either undefined), taking both. */
static int quick_define_accessor_pair(JSContext *ctx, JSValueConst obj, JSAtom atom, JSValue getter, JSValue setter) {
  int r = JS_DefineProperty(ctx, obj, atom, JS_UNDEFINED, getter, setter,
                            JS_PROP_HAS_GET | JS_PROP_HAS_SET | JS_PROP_HAS_CONFIGURABLE | JS_PROP_CONFIGURABLE |
                                JS_PROP_HAS_ENUMERABLE);
  JS_FreeValue(ctx, getter);
  JS_FreeValue(ctx, setter);
  return r;
}

/*
 * Methods are writable and configurable, not enumerable, as the engine's own built-in methods; accessors are
 * configurable and not enumerable (getter length 0, setter length 1), so a later definition of the same name
 * replaces them. Nothing is evaluated. The object is not consumed. Returns the last definition's result, or -1 at
 * the first failure (with the engine's error pending), leaving the entries before it defined.
 */
QUICK_API int quick_set_function_list(JSContext *ctx, JSValueConst obj, const QuickFunctionEntry *tab, int len) {
  int i, r = 0;
  for (i = 0; i < len; i++) {
    const QuickFunctionEntry *e = &tab[i];
    if (e->function) {
      JSValue f = quick_entry_function(ctx, e, e->function, e->length);
      if (JS_IsException(f)) return -1;
      r = JS_DefinePropertyValueStr(ctx, obj, e->name, f, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
    } else {
      JSValue g = JS_UNDEFINED, s = JS_UNDEFINED;
      JSAtom atom;
      if (e->getter) {
        g = quick_entry_function(ctx, e, e->getter, 0);
        if (JS_IsException(g)) return -1;
      }
      if (e->setter) {
        s = quick_entry_function(ctx, e, e->setter, 1);
        if (JS_IsException(s)) {
          JS_FreeValue(ctx, g);
          return -1;
        }
      }
      atom = JS_NewAtom(ctx, e->name);
      if (atom == JS_ATOM_NULL) {
        JS_FreeValue(ctx, g);
        JS_FreeValue(ctx, s);
        return -1;
      }
      r = quick_define_accessor_pair(ctx, obj, atom, g, s);
      JS_FreeAtom(ctx, atom);
    }
    if (r < 0) return -1;
  }
  return r;
}

/* The one-entry forms of quick_set_function_list. */
QUICK_API int quick_set_prop_function(JSContext *ctx, JSValueConst obj, const char *name, QuickJsFunction *fn,
                                      int length) {
  QuickFunctionEntry e = {name, fn, length, -1, NULL, NULL};
  return quick_set_function_list(ctx, obj, &e, 1);
}

QUICK_API int quick_set_prop_function_magic(JSContext *ctx, JSValueConst obj, const char *name,
                                            QuickJsFunctionMagic *fn, int length, int kind, int magic) {
  JSValue f = JS_NewCFunction2(ctx, (JSCFunction *)(void (*)(void))fn, name, length, (JSCFunctionEnum)kind, magic);
  if (JS_IsException(f)) return -1;
  return JS_DefinePropertyValueStr(ctx, obj, name, f, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
}

QUICK_API int quick_set_prop_get_set(JSContext *ctx, JSValueConst obj, const char *name, QuickJsFunction *getter,
                                     QuickJsFunction *setter) {
  QuickFunctionEntry e = {name, NULL, 0, -1, getter, setter};
  return quick_set_function_list(ctx, obj, &e, 1);
}

QUICK_API JSValue quick_new_cfunction(JSContext *ctx, QuickJsFunction *fn, const char *name, int length) {
  return JS_NewCFunction2(ctx, fn, name, length, JS_CFUNC_generic, 0);
}

/* Globals. */
QUICK_API JSValue quick_get_global_prop_str(JSContext *ctx, const char *name) {
  JSValue global = JS_GetGlobalObject(ctx);
  JSValue v = JS_GetPropertyStr(ctx, global, name);
  JS_FreeValue(ctx, global);
  return v;
}

QUICK_API int quick_set_global_prop_str(JSContext *ctx, const char *name, JSValue v) {
  JSValue global = JS_GetGlobalObject(ctx);
  int r = JS_SetPropertyStr(ctx, global, name, v);
  JS_FreeValue(ctx, global);
  return r;
}

/* References. */
QUICK_API JSValue quick_dup_value(JSContext *ctx, JSValueConst v) { return JS_DupValue(ctx, v); }
QUICK_API void quick_free_value(JSContext *ctx, JSValue v) { JS_FreeValue(ctx, v); }

/* Own enumerable string keys, in the engine's order (integer keys ascending, then insertion order). */
static int quick_object_keys(JSContext *ctx, JSValueConst obj, JSPropertyEnum **tab, uint32_t *len) {
  if (!JS_IsObject(obj)) {
    JS_ThrowTypeError(ctx, "not an object");
    return -1;
  }
  return JS_GetOwnPropertyNames(ctx, tab, len, obj, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY);
}

static void quick_free_keys(JSContext *ctx, JSPropertyEnum *tab, uint32_t len) {
  uint32_t i;
  for (i = 0; i < len; i++) JS_FreeAtom(ctx, tab[i].atom);
  js_free(ctx, tab);
}

/* The number of keys, or -1 with the engine's error pending. */
QUICK_API int quick_object_keys_len(JSContext *ctx, JSValueConst obj) {
  JSPropertyEnum *tab = NULL;
  uint32_t len = 0;
  if (quick_object_keys(ctx, obj, &tab, &len) < 0) return -1;
  quick_free_keys(ctx, tab, len);
  return len > INT32_MAX ? -1 : (int)len;
}

/* Key i as text, or NULL when there is no such key. */
QUICK_API const char *quick_object_key(JSContext *ctx, JSValueConst obj, int i) {
  JSPropertyEnum *tab = NULL;
  uint32_t len = 0;
  const char *s = NULL;
  if (quick_object_keys(ctx, obj, &tab, &len) < 0) return NULL;
  if (i >= 0 && (uint32_t)i < len) s = JS_AtomToCString(ctx, tab[i].atom);
  quick_free_keys(ctx, tab, len);
  return s;
}

/* Every key at once, each handed to sink with its byte length; the count, -1 with the engine's error pending, or -2
 * when the sink stopped the listing. */
QUICK_API int quick_object_own_keys(JSContext *ctx, JSValueConst obj, QuickKeySink *sink, void *opaque) {
  JSPropertyEnum *tab = NULL;
  uint32_t len = 0;
  uint32_t i;
  int result;
  if (quick_object_keys(ctx, obj, &tab, &len) < 0) return -1;
  result = len > INT32_MAX ? -1 : (int)len;
  if (result < 0) JS_ThrowRangeError(ctx, "too many keys");
  for (i = 0; result >= 0 && i < len; i++) {
    size_t n = 0;
    JSValue name = JS_AtomToString(ctx, tab[i].atom);
    const char *s = JS_IsException(name) ? NULL : JS_ToCStringLen(ctx, &n, name);
    JS_FreeValue(ctx, name);
    if (!s) {
      result = -1;
      break;
    }
    if (sink(opaque, s, n) != 0) result = -2;
    JS_FreeCString(ctx, s);
  }
  quick_free_keys(ctx, tab, len);
  return result;
}

/*
 * Sets a pending InternalError whose message is the whole text. The engine's own thrower formats into a
 * 256-byte buffer, which would cut host messages with stack traces (and could split a UTF-8 sequence).
 */
QUICK_API JSValue quick_throw_internal_error(JSContext *ctx, const char *text) {
  JSRuntime *rt = ctx->rt;
  JSStackFrame *sf = rt->current_stack_frame;
  BOOL add_backtrace = !rt->in_out_of_memory && (!sf || JS_GetFunctionBytecode(sf->cur_func) == NULL);
  JSValue obj = JS_NewObjectProtoClass(ctx, ctx->native_error_proto[JS_INTERNAL_ERROR], JS_CLASS_ERROR);
  if (JS_IsException(obj)) {
    obj = JS_NULL;
  } else {
    JSValue msg = JS_NewString(ctx, text ? text : "");
    if (JS_IsException(msg)) {
      JS_FreeValue(ctx, obj);
      return JS_EXCEPTION;
    }
    JS_DefinePropertyValue(ctx, obj, JS_ATOM_message, msg, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
  }
  if (add_backtrace) build_backtrace(ctx, obj, NULL, 0, 0);
  return JS_Throw(ctx, obj);
}

/* What the public header hides. */

/* The function object of the innermost running call (the native function itself inside a callback), as a new
 * reference; undefined outside any call. */
QUICK_API JSValue quick_get_active_function(JSContext *ctx) {
  if (!ctx->rt->current_stack_frame) return JS_UNDEFINED;
  return JS_DupValue(ctx, JS_GetActiveFunction(ctx));
}

/* The engine class id of an object; 0 for anything that is not an object. */
/* The host reads an object's class id and opaque pointer in place, at the offsets quick_glue.h names. */
_Static_assert(offsetof(JSObject, class_id) == QUICK_OBJECT_CLASS_ID_OFFSET, "class id offset");
_Static_assert(sizeof(((JSObject *)0)->class_id) == 2, "class id width");
_Static_assert(offsetof(JSObject, u.opaque) == QUICK_OBJECT_OPAQUE_OFFSET, "opaque pointer offset");
_Static_assert(offsetof(JSObject, u) == QUICK_OBJECT_OPAQUE_OFFSET &&
                   sizeof(JSObject) - offsetof(JSObject, u) >= QUICK_OBJECT_RECORD_SIZE,
               "room for the host's record");

QUICK_API uint32_t quick_get_class_id(JSValueConst v) {
  if (!JS_IsObject(v)) return 0;
  return JS_VALUE_GET_OBJ(v)->class_id;
}

/*
 * The value in p's first property slot when that slot holds atom as a plain data property (borrowed), else NULL:
 * host-backed objects define their hidden class-id property first, so this finds it without a lookup.
 */
static JSValueConst *quick_first_slot(JSObject *p, JSAtom atom) {
  if (p->shape->prop_count > 0) {
    JSShapeProperty *prs = get_shape_prop(p->shape);
    if (prs->atom == atom && (prs->flags & JS_PROP_TMASK) == JS_PROP_NORMAL) return &p->prop[0].u.value;
  }
  return NULL;
}

/*
 * The Int value of the own property atom, read from the object's first property slot when that slot still holds
 * atom as a plain data property (host-backed objects set it first), else by an ordinary property read. Objects
 * without the property, non-objects and non-Int values give 0; nothing is left pending.
 */
QUICK_API int32_t quick_get_int_prop_first_slot(JSContext *ctx, JSValueConst v, JSAtom atom) {
  JSValueConst *slot;
  JSValue r;
  int32_t n = 0;
  if (!JS_IsObject(v)) return 0;
  slot = quick_first_slot(JS_VALUE_GET_OBJ(v), atom);
  if (slot) return JS_VALUE_GET_TAG(*slot) == JS_TAG_INT ? JS_VALUE_GET_INT(*slot) : 0;
  r = JS_GetProperty(ctx, v, atom);
  if (JS_IsException(r)) {
    JS_FreeValue(ctx, JS_GetException(ctx));
    return 0;
  }
  if (JS_VALUE_GET_TAG(r) == JS_TAG_INT) n = JS_VALUE_GET_INT(r);
  JS_FreeValue(ctx, r);
  return n;
}

/*
 * The host-data record of a host-backed object, read in one call. *class_id gets the hidden class-id property
 * (the own or inherited property atom) converted by ToInt32, 0 when it is missing or when its read or conversion
 * raised (nothing is left pending); the property comes from the object's first property slot when that slot still
 * holds atom as a plain data property (host-backed objects define it first), else from an ordinary read.
 * *present tells whether the read gave anything but undefined. The engine's own class id of the object comes
 * first: when that class is in the set bits[0 .. words) (bit i of word i / 64) and the object holds an opaque
 * pointer, the result is the record (the room of QUICK_OBJECT_RECORD_SIZE bytes that starts at that pointer,
 * inside the object), *class_id is that class and *present is 1, whatever the property now says (a script that
 * overwrites or deletes it cannot retype the object). Otherwise the result is the record when v is an object of
 * exactly the property's class, that class is in the set and the object holds a pointer, else NULL: an id a script
 * wrote into an ordinary object, or one of an engine class, never yields a pointer. Non-objects carry no
 * property: 0, not present, NULL.
 */
QUICK_API void *quick_get_host_record(JSContext *ctx, JSValueConst v, JSAtom atom, const uint64_t *bits,
                                      uint32_t words, int32_t *class_id, int *present) {
  JSObject *p;
  JSValueConst *slot;
  JSValue r;
  int32_t id = 0;
  int has = 0;
  uint32_t cid;
  if (JS_VALUE_GET_TAG(v) != JS_TAG_OBJECT) {
    *class_id = 0;
    *present = 0;
    return NULL;
  }
  p = JS_VALUE_GET_OBJ(v);
  cid = p->class_id;
  if (cid / 64 < words && ((bits[cid / 64] >> (cid % 64)) & 1) && p->u.opaque) {
    *class_id = (int32_t)cid;
    *present = 1;
    return &p->u;
  }
  slot = quick_first_slot(p, atom);
  if (slot && JS_VALUE_GET_TAG(*slot) == JS_TAG_INT) {
    id = JS_VALUE_GET_INT(*slot);
    has = 1;
    goto found;
  }
  r = slot ? JS_DupValue(ctx, *slot) : JS_GetProperty(ctx, v, atom);
  if (JS_IsException(r)) {
    JS_FreeValue(ctx, JS_GetException(ctx));
    has = 1;
  } else {
    has = !JS_IsUndefined(r);
    if (JS_ToInt32Free(ctx, &id, r) < 0) {
      JS_FreeValue(ctx, JS_GetException(ctx));
      id = 0;
    }
  }
found:
  *class_id = id;
  *present = has;
  cid = (uint32_t)id;
  if (p->class_id != cid || cid / 64 >= words || !((bits[cid / 64] >> (cid % 64)) & 1) || !p->u.opaque) return NULL;
  return &p->u;
}

/*
 * Host-backed objects from a kept shape. An object made by the engine starts from the bare shape of its prototype
 * and gets the hidden class-id property added after: when no other object of the class is alive, that is a new
 * shape built and dropped again for every object. The host keeps, per class, a reference on the shape of the
 * prototype with that one property (the engine's hashed shape, which objects share and copy before changing), and
 * each new object starts from it with the property's value set in place.
 */
static int quick_is_id_shape(JSShape *sh, JSAtom atom) {
  JSShapeProperty *pr;
  if (!sh->is_hashed || sh->prop_count != 1 || sh->deleted_prop_count != 0) return 0;
  pr = get_shape_prop(sh);
  return pr->atom == atom && (pr->flags & (JS_PROP_C_W_E | JS_PROP_TMASK)) == JS_PROP_C_W_E;
}

/*
 * The object is made as the engine's JS_NewObjectFromShape makes one of a class without special fields, but with
 * its property array in the same block, right behind it: one allocation and one free an object instead of two.
 * The engine's places that resize an object's array move one that still lives there to a block of its own
 * (quick_realloc_props), and its free of an object leaves such an array alone. An array behind the object is
 * told by its address: a separately allocated array never starts right at the object's end, as every allocator
 * the engine runs over (its own pools, the C library's, the sanitizer's) keeps a header or a red zone between
 * two blocks.
 */
static JSValue quick_new_object_from_kept_shape(JSContext *ctx, JSShape *sh, JSClassID class_id, JSValue id) {
  JSObject *p;
  js_trigger_gc(ctx->rt, sizeof(JSObject));
  p = js_malloc(ctx, sizeof(JSObject) + sizeof(JSProperty) * sh->prop_size);
  if (unlikely(!p)) return JS_EXCEPTION;
  p->class_id = class_id;
  p->extensible = TRUE;
  p->free_mark = 0;
  p->is_exotic = ctx->rt->class_array[class_id].exotic != NULL;
  p->fast_array = 0;
  p->is_constructor = 0;
  p->is_uncatchable_error = 0;
  p->tmp_mark = 0;
  p->is_HTMLDDA = 0;
  p->first_weak_ref = NULL;
  p->u.opaque = NULL;
  p->shape = js_dup_shape(sh);
  p->prop = (JSProperty *)(p + 1);
  p->prop[0].u.value = id;
  p->header.ref_count = 1;
  add_gc_object(ctx->rt, &p->header, JS_GC_OBJ_TYPE_JS_OBJECT);
  return JS_MKPTR(JS_TAG_OBJECT, p);
}

static JSProperty *quick_realloc_props(JSContext *ctx, JSObject *p, uint32_t count, uint32_t new_count) {
  JSProperty *props;
  if (p->prop != (JSProperty *)(p + 1)) return js_realloc(ctx, p->prop, sizeof(JSProperty) * new_count);
  /* The array behind the object keeps its room: a smaller one stays where it is. */
  if (new_count <= count) return p->prop;
  props = js_malloc(ctx, sizeof(JSProperty) * new_count);
  if (props) memcpy(props, p->prop, sizeof(JSProperty) * count);
  return props;
}

QUICK_API JSValue quick_new_object_with_id(JSContext *ctx, JSClassID class_id, JSAtom atom, JSValue id,
                                           void **kept) {
  JSShape *sh = *kept;
  JSValueConst proto;
  JSObject *p;
  JSValue obj;
  if (class_id >= (JSClassID)ctx->rt->class_count || JS_VALUE_HAS_REF_COUNT(id)) {
    JS_FreeValue(ctx, id);
    return JS_ThrowInternalError(ctx, "invalid class id");
  }
  proto = ctx->class_proto[class_id];
  if (likely(sh != NULL && JS_VALUE_GET_TAG(proto) == JS_TAG_OBJECT && sh->proto == JS_VALUE_GET_OBJ(proto))) {
    return quick_new_object_from_kept_shape(ctx, sh, class_id, id);
  }
  obj = JS_NewObjectProtoClass(ctx, proto, class_id);
  if (JS_IsException(obj)) return obj;
  /* A definition, not an assignment: a setter that a script put on a prototype cannot keep it off the object. */
  if (JS_DefinePropertyValue(ctx, obj, atom, id, JS_PROP_C_W_E) < 0) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  p = JS_VALUE_GET_OBJ(obj);
  if (quick_is_id_shape(p->shape, atom)) {
    if (sh) js_free_shape(ctx->rt, sh);
    *kept = js_dup_shape(p->shape);
  }
  return obj;
}

QUICK_API void quick_free_shape(JSRuntime *rt, void *shape) {
  if (shape) js_free_shape(rt, shape);
}

/*
 * Members made on first use. The engine makes its own built-in methods' function objects when a property is first
 * read, from an entry it keeps a pointer to for as long as the object lives; the glue does the same for accessors
 * (the engine's fourth kind of such property, JS_AUTOINIT_ID_ACCESSOR: both functions made at the first read,
 * write or description). The glue keeps one copy of each distinct entry for the whole process: the same classes
 * give the same entries in every runtime, so the copies stay few, and an entry is never freed under an object that
 * still points at it.
 */
typedef struct QuickLazyEntry {
  struct QuickLazyEntry *next;
  uint32_t hash;
  JSCFunctionListEntry def;
  char name[];
} QuickLazyEntry;

static pthread_mutex_t quick_lazy_lock = PTHREAD_MUTEX_INITIALIZER;
static QuickLazyEntry **quick_lazy_buckets;
static uint32_t quick_lazy_bucket_count;
static uint32_t quick_lazy_entry_count;

static uint64_t quick_lazy_mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

static uint32_t quick_lazy_hash(const QuickFunctionEntry *e) {
  uint64_t h = 1469598103934665603ull;
  const unsigned char *s;
  for (s = (const unsigned char *)e->name; *s; s++) h = quick_lazy_mix(h, *s);
  h = quick_lazy_mix(h, (uint64_t)(uintptr_t)e->function);
  h = quick_lazy_mix(h, (uint64_t)(uintptr_t)e->getter);
  h = quick_lazy_mix(h, (uint64_t)(uintptr_t)e->setter);
  h = quick_lazy_mix(h, (uint64_t)(uint32_t)e->length);
  h = quick_lazy_mix(h, (uint64_t)(uint32_t)e->magic);
  return (uint32_t)(h ^ (h >> 32));
}

static int quick_lazy_grow(void) {
  /* ---- first start-up: room at once for the registration table's entries (about 3,600), instead of rehashing. */
  uint32_t count = quick_lazy_bucket_count ? quick_lazy_bucket_count * 2 : 4096, i;
  /* The engine's file forbids the plain allocator by macro; these live outside every runtime. */
  QuickLazyEntry **buckets = (calloc)(count, sizeof *buckets);
  if (!buckets) return -1;
  for (i = 0; i < quick_lazy_bucket_count; i++) {
    QuickLazyEntry *l = quick_lazy_buckets[i];
    while (l) {
      QuickLazyEntry *next = l->next;
      l->next = buckets[l->hash & (count - 1)];
      buckets[l->hash & (count - 1)] = l;
      l = next;
    }
  }
  (free)(quick_lazy_buckets);
  quick_lazy_buckets = buckets;
  quick_lazy_bucket_count = count;
  return 0;
}

/* The engine's entry for a method or accessor entry of the host's list (its magic fits the engine's 16 bits). */
static void quick_lazy_fill(JSCFunctionListEntry *def, const QuickFunctionEntry *e, const char *name) {
  int magic = e->magic < 0 ? 0 : e->magic;
  memset(def, 0, sizeof *def);
  def->name = name;
  def->magic = (int16_t)magic;
  if (e->function) {
    def->prop_flags = JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE;
    def->def_type = JS_DEF_CFUNC;
    def->u.func.length = (uint8_t)e->length;
    def->u.func.cproto = e->magic < 0 ? JS_CFUNC_generic : JS_CFUNC_generic_magic;
    def->u.func.cfunc.generic = e->function;
  } else {
    def->prop_flags = JS_PROP_CONFIGURABLE;
    def->def_type = e->magic < 0 ? JS_DEF_CGETSET : JS_DEF_CGETSET_MAGIC;
    def->u.getset.get.generic = e->getter;
    def->u.getset.set.generic = e->setter;
  }
}

static int quick_lazy_same(const JSCFunctionListEntry *a, const JSCFunctionListEntry *b) {
  if (a->def_type != b->def_type || a->magic != b->magic) return 0;
  if (a->def_type == JS_DEF_CFUNC)
    return a->u.func.cfunc.generic == b->u.func.cfunc.generic && a->u.func.length == b->u.func.length &&
           a->u.func.cproto == b->u.func.cproto;
  return a->u.getset.get.generic == b->u.getset.get.generic && a->u.getset.set.generic == b->u.getset.set.generic;
}

/* ---- first start-up: the kept entries are carved from blocks, as they are never freed, instead of one
 * allocation each (a start-up makes thousands). Called with the lock held. */
static void *quick_lazy_carve(size_t size) {
  enum { QUICK_LAZY_BLOCK = 64 * 1024 };
  static char *block;
  static size_t left;
  void *at;
  size = (size + 15) & ~(size_t)15;
  if (size > QUICK_LAZY_BLOCK / 4) return (malloc)(size);
  if (size > left) {
    block = (malloc)(QUICK_LAZY_BLOCK);
    if (!block) {
      left = 0;
      return NULL;
    }
    left = QUICK_LAZY_BLOCK;
  }
  at = block;
  block += size;
  left -= size;
  return at;
}
/* ---- end of first start-up */

/* The kept entry for a list entry, made at its first use; NULL when out of memory. Called with the lock held. */
static const JSCFunctionListEntry *quick_lazy_def(const QuickFunctionEntry *e) {
  uint32_t hash = quick_lazy_hash(e);
  JSCFunctionListEntry want;
  QuickLazyEntry *l;
  size_t len;
  quick_lazy_fill(&want, e, e->name);
  if (quick_lazy_bucket_count) {
    for (l = quick_lazy_buckets[hash & (quick_lazy_bucket_count - 1)]; l; l = l->next) {
      if (l->hash == hash && quick_lazy_same(&l->def, &want) && strcmp(l->name, e->name) == 0) return &l->def;
    }
  }
  if (quick_lazy_entry_count >= quick_lazy_bucket_count && quick_lazy_grow() < 0) return NULL;
  len = strlen(e->name);
  l = quick_lazy_carve(sizeof *l + len + 1);
  if (!l) return NULL;
  memcpy(l->name, e->name, len + 1);
  quick_lazy_fill(&l->def, e, l->name);
  l->hash = hash;
  l->next = quick_lazy_buckets[hash & (quick_lazy_bucket_count - 1)];
  quick_lazy_buckets[hash & (quick_lazy_bucket_count - 1)] = l;
  quick_lazy_entry_count++;
  return &l->def;
}

/*
 * JS_NewCFunction2 with the name as an atom the caller already has. The engine gives every such function the same
 * shared shape (its length, then its name); once *model holds that shape (with a reference of its own), the next
 * functions take it at once and fill its two slots instead of adding both properties again. model may be NULL.
 */
static JSValue quick_new_cfunction_atom(JSContext *ctx, QuickJsFunction *fn, JSAtom name, int length, int magic,
                                        JSShape **model) {
  JSValue f;
  JSObject *p;
  if (model && *model) {
    f = JS_NewObjectFromShape(ctx, js_dup_shape(*model), JS_CLASS_C_FUNCTION);
    if (JS_IsException(f)) return f;
    p = JS_VALUE_GET_OBJ(f);
    p->prop[0].u.value = JS_NewInt32(ctx, length);
    p->prop[1].u.value = JS_AtomToString(ctx, name);
  } else {
    f = JS_NewObjectProtoClass(ctx, ctx->function_proto, JS_CLASS_C_FUNCTION);
    if (JS_IsException(f)) return f;
    p = JS_VALUE_GET_OBJ(f);
  }
  p->u.cfunc.realm = JS_DupContext(ctx);
  p->u.cfunc.c_function.generic = fn;
  p->u.cfunc.length = length;
  p->u.cfunc.cproto = magic < 0 ? JS_CFUNC_generic : JS_CFUNC_generic_magic;
  p->u.cfunc.magic = magic < 0 ? 0 : magic;
  p->is_constructor = FALSE;
  if (!model || !*model) {
    JSShape *sh;
    JSShapeProperty *prs;
    js_function_set_properties(ctx, f, name, length);
    sh = p->shape;
    prs = get_shape_prop(sh);
    if (model && sh->is_hashed && sh->proto == JS_VALUE_GET_OBJ(ctx->function_proto) && sh->prop_count == 2 &&
        sh->deleted_prop_count == 0 && prs[0].atom == JS_ATOM_length && prs[0].flags == JS_PROP_CONFIGURABLE &&
        prs[1].atom == JS_ATOM_name && prs[1].flags == JS_PROP_CONFIGURABLE)
      *model = js_dup_shape(sh);
  }
  return f;
}

/* An accessor's getter and setter (either may be absent, then undefined); 0, or -1 with the error pending. */
static int quick_accessor_functions(JSContext *ctx, QuickJsFunction *getter, QuickJsFunction *setter, int magic,
                                    JSAtom atom, JSShape **model, JSValue *g, JSValue *s) {
  *g = JS_UNDEFINED;
  *s = JS_UNDEFINED;
  if (getter) {
    *g = quick_new_cfunction_atom(ctx, getter, atom, 0, magic, model);
    if (JS_IsException(*g)) return -1;
  }
  if (setter) {
    *s = quick_new_cfunction_atom(ctx, setter, atom, 1, magic, model);
    if (JS_IsException(*s)) {
      JS_FreeValue(ctx, *g);
      return -1;
    }
  }
  return 0;
}

/*
 * Classes defined at their first use. A namespace's property for a bound class waits as a first-use property of the
 * accessor kind whose entry is a QuickPendingClass (its own def_type tells it from an accessor's). Its first read,
 * write, description or redefinition makes it a plain property holding undefined and asks the host's definer to
 * define the class, which sets the property as an export does; a definition that fails leaves it waiting again,
 * with the definer's error pending. The host may define a waiting class itself: quick_take_pending_class makes the
 * property plain first. Records are never freed: a runtime's properties may point at them until it goes.
 */
enum { QUICK_DEF_CLASS = 0xC1 };

typedef struct QuickPendingClass {
  JSCFunctionListEntry def;
  void *key;
} QuickPendingClass;

static QuickClassDefiner *quick_class_definer;

static void *quick_lazy_carve(size_t size);
static JSAtom quick_new_atom(JSContext *ctx, const char *str, size_t len);

QUICK_API void quick_set_class_definer(QuickClassDefiner *definer) { quick_class_definer = definer; }

QUICK_API void *quick_new_pending_class(void *key) {
  QuickPendingClass *c;
  pthread_mutex_lock(&quick_lazy_lock);
  c = quick_lazy_carve(sizeof *c);
  pthread_mutex_unlock(&quick_lazy_lock);
  if (!c) return NULL;
  memset(c, 0, sizeof *c);
  c->def.def_type = QUICK_DEF_CLASS;
  c->key = key;
  return c;
}

/* The waiting class property atom of p when it is record's, else NULL. */
static JSShapeProperty *quick_find_pending(JSObject *p, JSAtom atom, const void *record, JSProperty **pr) {
  JSShapeProperty *prs = find_own_property(pr, p, atom);
  if (!prs || (prs->flags & JS_PROP_TMASK) != JS_PROP_AUTOINIT ||
      js_autoinit_get_id(*pr) != JS_AUTOINIT_ID_ACCESSOR || (*pr)->u.init.opaque != record)
    return NULL;
  return prs;
}

/* A waiting property made plain, holding undefined (prs already the object's own to change). */
static void quick_pending_to_plain(JSRuntime *rt, JSProperty *pr, JSShapeProperty *prs) {
  js_autoinit_free(rt, pr);
  prs->flags &= ~JS_PROP_TMASK;
  pr->u.value = JS_UNDEFINED;
}

QUICK_API int quick_define_pending_class(JSContext *ctx, JSValueConst obj, const char *name, void *record) {
  JSObject *p = JS_VALUE_GET_TAG(obj) == JS_TAG_OBJECT ? JS_VALUE_GET_OBJ(obj) : NULL;
  JSProperty *pr;
  JSAtom atom;
  int r;
  if (!p || !record || !p->extensible || p->is_exotic) return 0;
  atom = quick_new_atom(ctx, name, strlen(name));
  if (atom == JS_ATOM_NULL) return -1;
  r = find_own_property(&pr, p, atom)
          ? 0
          : JS_DefineAutoInitProperty(ctx, obj, atom, JS_AUTOINIT_ID_ACCESSOR, record, JS_PROP_C_W_E) < 0 ? -1 : 1;
  JS_FreeAtom(ctx, atom);
  return r;
}

QUICK_API int quick_take_pending_class(JSContext *ctx, JSValueConst obj, const char *name, void *record) {
  JSObject *p = JS_VALUE_GET_TAG(obj) == JS_TAG_OBJECT ? JS_VALUE_GET_OBJ(obj) : NULL;
  JSShapeProperty *prs;
  JSProperty *pr;
  JSAtom atom;
  int r = 0;
  if (!p || !record) return 0;
  atom = JS_NewAtom(ctx, name);
  if (atom == JS_ATOM_NULL) return -1;
  prs = quick_find_pending(p, atom, record, &pr);
  if (prs) {
    if (js_shape_prepare_update(ctx, p, &prs) < 0) {
      r = -1;
    } else {
      quick_pending_to_plain(ctx->rt, pr, prs);
      r = 1;
    }
  }
  JS_FreeAtom(ctx, atom);
  return r;
}

/* The hook's side of a waiting class (prs already the object's own to change); 0, or -1 with the error pending. */
static int quick_autoinit_class(JSContext *ctx, JSObject *p, JSProperty *pr, JSShapeProperty *prs, JSAtom prop) {
  QuickPendingClass *c = pr->u.init.opaque;
  JSContext *realm = JS_DupContext(js_autoinit_get_realm(pr));
  JSValue obj = JS_DupValue(ctx, JS_MKPTR(JS_TAG_OBJECT, p));
  int r;
  quick_pending_to_plain(ctx->rt, pr, prs);
  /* pr and prs may move from here on: the definer changes the object. */
  r = quick_class_definer ? quick_class_definer(realm, c->key) : 0;
  if (r < 0) {
    prs = find_own_property(&pr, p, prop);
    if (prs && (prs->flags & JS_PROP_TMASK) == 0 && JS_IsUndefined(pr->u.value) && !js_shape_prepare_update(ctx, p, &prs)) {
      pr->u.init.realm_and_id = (uintptr_t)JS_DupContext(realm) | JS_AUTOINIT_ID_ACCESSOR;
      pr->u.init.opaque = c;
      prs->flags |= JS_PROP_AUTOINIT;
    }
  }
  JS_FreeValue(ctx, obj);
  JS_FreeContext(realm);
  return r < 0 ? -1 : 0;
}

/*
 * The engine's hook for an accessor made on first use (prs already the object's own to change): both functions
 * made in the realm that defined it, the property then an ordinary accessor with the flags it was defined with.
 * When a function cannot be made the property stays as it was, to be made at the next use.
 */
static int quick_autoinit_class(JSContext *ctx, JSObject *p, JSProperty *pr, JSShapeProperty *prs, JSAtom prop);

static int quick_autoinit_accessor(JSContext *ctx, JSObject *p, JSProperty *pr, JSShapeProperty *prs, JSAtom prop) {
  JSContext *realm = js_autoinit_get_realm(pr);
  const JSCFunctionListEntry *def = pr->u.init.opaque;
  int magic = def->def_type == JS_DEF_CGETSET_MAGIC ? def->magic : -1;
  JSValue g, s;
  if (def->def_type == QUICK_DEF_CLASS) return quick_autoinit_class(ctx, p, pr, prs, prop);
  if (quick_accessor_functions(realm, (QuickJsFunction *)def->u.getset.get.generic,
                               (QuickJsFunction *)def->u.getset.set.generic, magic, prop, NULL, &g, &s) < 0)
    return -1;
  js_autoinit_free(ctx->rt, pr);
  prs->flags = (prs->flags & ~JS_PROP_TMASK) | JS_PROP_GETSET;
  pr->u.getset.getter = JS_IsUndefined(g) ? NULL : JS_VALUE_GET_OBJ(g);
  pr->u.getset.setter = JS_IsUndefined(s) ? NULL : JS_VALUE_GET_OBJ(s);
  return 0;
}

/*
 * Room for more properties in an object, in one step instead of one growth after another as they are added. The
 * object's shape becomes its own and leaves the engine's shape table, as the engine does before it changes a
 * shape in place: an object given a list of members (a class's prototype or constructor) shares its shape with
 * no other, so the table would only be searched and relinked at every property. 0, or -1 with the error pending.
 */
static int quick_reserve_props(JSContext *ctx, JSObject *p, uint32_t more) {
  if ((uint64_t)p->shape->prop_count + more <= (uint64_t)p->shape->prop_size) return 0;
  if (js_shape_prepare_update(ctx, p, NULL) < 0) return -1;
  return resize_properties(ctx, &p->shape, p, p->shape->prop_count + more);
}

/*
 * JS_NewAtomLen for a name of 7-bit characters, searching the atom table once: a name that is no atom yet becomes
 * one without the engine's second search (JS_NewAtomLen searches, makes a string, and __JS_NewAtom searches again).
 * What it makes is what the engine would: an 8-bit string atom. Other names, names that may be numbers, and a full
 * atom array take the engine's own road.
 */
static JSAtom quick_new_atom(JSContext *ctx, const char *str, size_t len) {
  JSRuntime *rt = ctx->rt;
  uint32_t h, h1, i;
  JSAtomStruct *p;
  size_t k;
  if (len == 0 || len > JS_STRING_LEN_MAX || is_digit((unsigned char)*str) || rt->atom_free_index == 0)
    return JS_NewAtomLen(ctx, str, len);
  for (k = 0; k < len; k++) {
    if ((unsigned char)str[k] >= 0x80) return JS_NewAtomLen(ctx, str, len);
  }
  h = hash_string8((const uint8_t *)str, len, JS_ATOM_TYPE_STRING) & JS_ATOM_HASH_MASK;
  h1 = h & (rt->atom_hash_size - 1);
  for (i = rt->atom_hash[h1]; i != 0; i = p->hash_next) {
    p = rt->atom_array[i];
    if (p->hash == h && p->atom_type == JS_ATOM_TYPE_STRING && p->len == len && !p->is_wide_char &&
        memcmp(p->u.str8, str, len) == 0) {
      if (!__JS_AtomIsConst(i)) p->header.ref_count++;
      return i;
    }
  }
  p = js_alloc_string_rt(rt, (int)len, 0);
  if (!p) {
    JS_ThrowOutOfMemory(ctx);
    return JS_ATOM_NULL;
  }
  memcpy(p->u.str8, str, len);
  p->u.str8[len] = '\0';
  /* As __JS_NewAtom enters a new string atom. */
  i = rt->atom_free_index;
  rt->atom_free_index = atom_get_free(rt->atom_array[i]);
  rt->atom_array[i] = p;
  p->hash = h;
  p->atom_type = JS_ATOM_TYPE_STRING;
  rt->atom_count++;
  p->hash_next = rt->atom_hash[h1];
  rt->atom_hash[h1] = i;
  if (rt->atom_count >= rt->atom_count_resize) JS_ResizeAtomHash(rt, rt->atom_hash_size * 2);
  return i;
}

/*
 * Room for this many more atoms: the atom array grown and the atom hash sized once, instead of the engine's
 * growth by half and doubling as they come (each a copy of the array or a pass over every atom). 0, or -1 when
 * out of memory (nothing changed then but what was grown).
 */
QUICK_API int quick_reserve_atoms(JSRuntime *rt, uint32_t more) {
  uint64_t want = (uint64_t)rt->atom_count + more;
  uint32_t old_size = (uint32_t)rt->atom_size, hash_size = (uint32_t)rt->atom_hash_size, i;
  if (want > JS_ATOM_MAX) want = JS_ATOM_MAX;
  if (old_size > 0 && want > old_size) {
    JSAtomStruct **array = js_realloc_rt(rt, rt->atom_array, sizeof(*array) * want);
    if (!array) return -1;
    /* The new slots go in front of the free list. */
    for (i = old_size; i < want; i++) array[i] = atom_set_free(i + 1 < want ? i + 1 : (uint32_t)rt->atom_free_index);
    rt->atom_array = array;
    rt->atom_size = (int)want;
    rt->atom_free_index = old_size;
  }
  /* At most one atom a bucket once they are all in (the engine lets it reach two before it doubles the hash):
     a name not yet an atom is looked for along a whole chain, two reads a link. */
  while (hash_size > 0 && hash_size < want) hash_size *= 2;
  if (hash_size != (uint32_t)rt->atom_hash_size && JS_ResizeAtomHash(rt, (int)hash_size) < 0) return -1;
  return 0;
}

/*
 * As quick_set_function_list, with each method's and accessor's functions made when the property is first used
 * (read, written, described, listed with its value): the property is there at once, with the same flags, and the
 * functions, when made, have the same names, lengths and magic. A name the object already has, a magic or length
 * the engine's entries cannot hold, and an object that is not plain and extensible take the eager road. Each
 * entry's name becomes an atom once, for the property and its functions alike.
 */
QUICK_API int quick_set_function_list_lazy(JSContext *ctx, JSValueConst obj, const QuickFunctionEntry *tab, int len) {
  JSObject *p = JS_VALUE_GET_TAG(obj) == JS_TAG_OBJECT ? JS_VALUE_GET_OBJ(obj) : NULL;
  int lazy_object = p && p->extensible && !p->is_exotic;
  JSShape *model = NULL;
  int i, r = 0;
  if (lazy_object && len > 0 && quick_reserve_props(ctx, p, (uint32_t)len) < 0) return -1;
  for (i = 0; i < len; i++) {
    const QuickFunctionEntry *e = &tab[i];
    JSAtom atom = quick_new_atom(ctx, e->name, strlen(e->name));
    if (atom == JS_ATOM_NULL) {
      r = -1;
      break;
    }
    if (lazy_object && (e->function ? e->length >= 0 && e->length <= 255 : 1) && e->magic <= INT16_MAX &&
        !find_own_property1(p, atom)) {
      const JSCFunctionListEntry *def;
      pthread_mutex_lock(&quick_lazy_lock);
      def = quick_lazy_def(e);
      pthread_mutex_unlock(&quick_lazy_lock);
      if (!def) {
        JS_FreeAtom(ctx, atom);
        JS_ThrowOutOfMemory(ctx);
        r = -1;
        break;
      }
      r = JS_DefineAutoInitProperty(ctx, obj, atom, e->function ? JS_AUTOINIT_ID_PROP : JS_AUTOINIT_ID_ACCESSOR,
                                    (void *)def, def->prop_flags);
    } else if (e->function) {
      JSValue f = quick_new_cfunction_atom(ctx, e->function, atom, e->length, e->magic, &model);
      if (JS_IsException(f)) {
        JS_FreeAtom(ctx, atom);
        r = -1;
        break;
      }
      r = JS_DefinePropertyValue(ctx, obj, atom, f, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
    } else {
      JSValue g, s;
      if (quick_accessor_functions(ctx, e->getter, e->setter, e->magic, atom, &model, &g, &s) < 0) {
        JS_FreeAtom(ctx, atom);
        r = -1;
        break;
      }
      r = quick_define_accessor_pair(ctx, obj, atom, g, s);
    }
    JS_FreeAtom(ctx, atom);
    if (r < 0) break;
  }
  if (model) js_free_shape(ctx->rt, model);
  return r < 0 ? -1 : r;
}

/*
 * Holds the collector off while the host makes only what stays reachable (a table of classes): no allocation
 * reaches the threshold. Gives the threshold it had, for quick_release_gc.
 */
QUICK_API uint64_t quick_hold_gc(JSRuntime *rt) {
  uint64_t held = rt->malloc_gc_threshold;
  rt->malloc_gc_threshold = SIZE_MAX;
  return held;
}

/* Whether the collector (or a free that runs finalizers) is at work in rt: nothing may be defined then. */
QUICK_API int quick_gc_running(JSRuntime *rt) { return rt->gc_phase != JS_GC_PHASE_NONE; }

/* Lets the collector run again, as just after a collection: once the heap grows by half, or at the held threshold
 * when that is later. */
QUICK_API void quick_release_gc(JSRuntime *rt, uint64_t held) {
  size_t size = rt->malloc_state.malloc_size;
  size_t next = size + (size >> 1);
  rt->malloc_gc_threshold = held > next ? (size_t)held : next;
}
