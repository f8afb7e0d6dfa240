// The raw QuickJS baselines: what a careful hand-written binding does, straight against quickjs.h.
#include "bench/RawQuickJs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchScripts.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Ref.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"
#include "quickjs.h"

namespace RawBench {

namespace {

// Open sets this pair and Close clears it. The functions that call script use it without a null
// check, so they must run between the two.
JSRuntime* rrt = nullptr;
JSContext* rctx = nullptr;
// JS_NewClassID assigns an id only while the variable is zero, so hostClass and vecClass keep
// their ids across a Close and a second Open.
JSClassID hostClass = 0;
JSClassID vecClass = 0;
// Open stores the global object itself here, so RunLoop can reach every function that a script
// leaves as a global property, including those the frame script adds later.
JSValue loopFunctions = JS_UNDEFINED;  // an object of the loop functions by name
JSValue f0 = JS_UNDEFINED;
JSValue f2 = JS_UNDEFINED;
// Each entry is an owned reference. Schedule and Close free them before clearing the vector,
// because clearing alone releases nothing in the engine.
std::vector<JSValue> updates;
// Both members are owned references. MakeComponents looks fn up once, so RunComponents pays only
// for the call, with self as its this value.
struct Component {
  JSValue fn;
  JSValue self;
};
std::vector<Component> components;
JSAtom classIdAtom = JS_ATOM_NULL;
JSRuntime* bareRt = nullptr;
JSContext* bareCtx = nullptr;
// Accumulates what the static functions receive, so that reading the arguments has a visible
// effect.
double sink = 0.0;

struct RawHost {
  double total = 0.0;
  float pos[3] = {1.0f, 2.0f, 3.0f};
  // An owned reference, undefined until SetOther stores a value. HostFinalizer gives it back.
  JSValue other = JS_UNDEFINED;
};

// Ends the process, so neither the exception value nor the C string is released. Callers need no
// path for continuing after it.
[[noreturn]] void Fail(JSContext* ctx, const char* what) {
  JSValue e = JS_GetException(ctx);
  const char* text = JS_ToCString(ctx, e);
  std::fprintf(stderr, "raw baseline: %s: %s\n", what, text ? text : "?");
  std::abort();
}

// One script object per equal struct value while it lives, as the host's object cache keeps: an open-addressing
// table by the value's hash (NaN equals NaN, -0 equals +0), holding no reference; the finalizer takes the entry out.
class VecCache {
public:
  // Equal values under Same must hash alike, or Find would start at the wrong slot. Hence both
  // zeros become +0 and every NaN bit pattern becomes one NaN before the bits are mixed. The final
  // shift folds high bits into the low ones, the only bits the mask keeps.
  static uint32_t Hash(const float* v) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 3; ++i) {
      float f = v[i] == 0.0f ? 0.0f : (std::isnan(v[i]) ? NAN : v[i]);
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      h = (h ^ bits) * 16777619u;
    }
    return h ^ (h >> 15);
  }
  // Must agree with the folding in Hash: == already joins -0 and +0, and the isnan pair joins
  // NaNs, which == would keep apart.
  static bool Same(const float* a, const float* b) {
    for (int i = 0; i < 3; ++i) {
      if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    }
    return true;
  }
  // The live object of that value (no new reference), or null.
  JSObject* Find(const float* v) const {
    // With no slots the mask would wrap round to the largest size_t and the probe would index
    // outside the vector.
    if (_slots.empty()) return nullptr;
    size_t mask = _slots.size() - 1;
    // Linear probing with wrap-around. The loop has no other bound, but it ends because Add keeps
    // at least half of the slots empty.
    for (size_t i = Hash(v) & mask;; i = (i + 1) & mask) {
      const Slot& s = _slots[i];
      if (!s.obj) return nullptr;
      if (Same(s.value, v)) return s.obj;
    }
  }
  // Does not look for an equal value, so the caller must have had null from Find first. The
  // pointer is stored, not the floats: the payload has to stay unchanged and allocated until
  // Remove.
  void Add(const float* value, JSObject* obj) {
    // Keeps the table at most half full. With 16 slots the eighth entry gives 16 > 16 and stays,
    // while the ninth gives 18 > 16 and doubles the table to 32. An empty table gives 2 > 0, which
    // makes the first 16 slots.
    if ((_count + 1) * 2 > _slots.size()) Grow();
    Place(Slot{obj, value});
    ++_count;
  }
  // The value only tells where the probe starts; the match is on the object. An object that was
  // never added, as when NewVec fails after attaching the payload, ends at an empty slot and
  // changes nothing.
  void Remove(const float* value, JSObject* obj) {
    if (_slots.empty()) return;
    size_t mask = _slots.size() - 1;
    size_t i = Hash(value) & mask;
    for (; _slots[i].obj != obj; i = (i + 1) & mask) {
      if (!_slots[i].obj) return;
    }
    // Backward-shift deletion keeps every probe run unbroken.
    for (size_t j = (i + 1) & mask; _slots[j].obj; j = (j + 1) & mask) {
      size_t home = Hash(_slots[j].value) & mask;
      // The entry at j may fill the hole at i only if its probe passed over i, that is, if its
      // home is no later than i. With i = 3 and j = 5, home 2 gives 3 >= 2 and moves, while home 4
      // gives 1 >= 2 and stays, since a search starting at 4 would never see slot 3. Masking the
      // differences makes this hold across the end of the table.
      if (((j - home) & mask) >= ((j - i) & mask)) {
        _slots[i] = _slots[j];
        i = j;
      }
    }
    // After the shifts i is the last hole, and the entry that was there has been copied forward.
    // Clearing it ends the run.
    _slots[i] = Slot{};
    --_count;
  }

private:
  struct Slot {
    JSObject* obj = nullptr;
    const float* value = nullptr;  // the object's own payload
  };
  // Needs a free slot and leaves _count alone, so Grow can use it to reinsert entries that are
  // already counted.
  void Place(Slot slot) {
    size_t mask = _slots.size() - 1;
    size_t i = Hash(slot.value) & mask;
    while (_slots[i].obj) i = (i + 1) & mask;
    _slots[i] = slot;
  }
  void Grow() {
    // Sizes stay powers of two, which the masks rely on. After the swap old holds the former
    // entries and _slots the larger empty table. Each entry is placed afresh because a wider mask
    // can change its home.
    std::vector<Slot> old(_slots.empty() ? 16 : _slots.size() * 2);
    old.swap(_slots);
    for (const Slot& slot : old) {
      if (slot.obj) Place(slot);
    }
  }
  std::vector<Slot> _slots;
  size_t _count = 0;
};
VecCache vecCache;

// The hidden class-id property, first on every new object of a raw class, as the host defines it.
bool MarkClass(JSContext* ctx, JSValue obj, JSClassID id) {
  // A negative result means a pending exception. Callers then free the object and pass the
  // exception on.
  return JS_DefinePropertyValue(ctx, obj, classIdAtom, JS_NewInt32(ctx, static_cast<int32_t>(id)),
                                JS_PROP_C_W_E) >= 0;
}

void HostFinalizer(JSRuntime* rt, JSValue obj) {
  auto* h = static_cast<RawHost*>(JS_GetOpaque(obj, hostClass));
  // The opaque pointer is null when an object is freed before its payload was attached.
  if (!h) return;
  // A finalizer gets only the runtime, so the reference is released with the runtime form of the
  // call.
  JS_FreeValueRT(rt, h->other);
  delete h;
}
void VecFinalizer(JSRuntime* rt, JSValue obj) {
  auto* p = static_cast<float*>(JS_GetOpaque(obj, vecClass));
  if (!p) return;
  // Must come before the free, because Remove hashes the floats that p points to, and later probes
  // would otherwise read a freed payload.
  vecCache.Remove(p, static_cast<JSObject*>(JS_VALUE_GET_PTR(obj)));
  js_free_rt(rt, p);
}

// JS_GetOpaque2 throws a TypeError when the value is not of hostClass, so on null the callers only
// return JS_EXCEPTION.
RawHost* Self(JSContext* ctx, JSValueConst v) { return static_cast<RawHost*>(JS_GetOpaque2(ctx, v, hostClass)); }

// Always makes a new object. VecResult is the way in, as it first checks that no equal value is
// live, which VecCache::Add depends on.
JSValue NewVec(JSContext* ctx, float x, float y, float z) {
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(vecClass));
  if (JS_IsException(obj)) return obj;
  auto* p = static_cast<float*>(js_malloc(ctx, 3 * sizeof(float)));
  if (!p) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  p[0] = x;
  p[1] = y;
  p[2] = z;
  // From here the object owns p. The failure path below therefore frees only the object, and
  // VecFinalizer frees the floats; freeing p there as well would free it twice.
  JS_SetOpaque(obj, p);
  if (!MarkClass(ctx, obj, vecClass)) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  // Added last, so the cache never hands out an object whose set-up failed.
  vecCache.Add(p, static_cast<JSObject*>(JS_VALUE_GET_PTR(obj)));
  return obj;
}

// A struct result: the live object of an equal value when there is one, else a new one.
JSValue VecResult(JSContext* ctx, float x, float y, float z) {
  const float v[3] = {x, y, z};
  // The cache holds no reference, so the caller gets one of its own here. Sharing one object works
  // because x has no setter and script cannot change the payload. A request for (-0, 0, 0) can
  // return the live object of (0, 0, 0).
  if (JSObject* live = vecCache.Find(v)) return JS_DupValue(ctx, JS_MKPTR(JS_TAG_OBJECT, live));
  return NewVec(ctx, x, y, z);
}

// Returns the exception value with the TypeError already pending, so callers can return its result
// directly.
JSValue ArgCount(JSContext* ctx) { return JS_ThrowTypeError(ctx, "arguments not match."); }

// Numbers and booleans are read by their tag in place, as the host's conversions read them; other values take
// the engine's conversion. Nonzero on a script error, as JS_ToFloat64.
inline int ReadNumber(JSContext* ctx, double* out, JSValueConst v) {
  int32_t tag = JS_VALUE_GET_TAG(v);
  if (tag == JS_TAG_INT) [[likely]] {
    *out = JS_VALUE_GET_INT(v);
    return 0;
  }
  // The macro is needed because in NaN-boxed builds of QuickJS a double can carry many tag values,
  // so one equality test would not do.
  if (JS_TAG_IS_FLOAT64(tag)) {
    *out = JS_VALUE_GET_FLOAT64(v);
    return 0;
  }
  // For an object this can run script, such as valueOf, and can therefore throw. Callers convert
  // before they change any state.
  return JS_ToFloat64(ctx, out, v);
}
inline bool ReadBool(JSContext* ctx, JSValueConst v) {
  if (JS_VALUE_GET_TAG(v) == JS_TAG_BOOL) [[likely]]
    return JS_VALUE_GET_BOOL(v) != 0;
  // JS_ToBool can return -1 as well as 0 and 1; comparing with zero makes -1 read as false.
  return JS_ToBool(ctx, v) > 0;
}

JSValue HostCtor(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(hostClass));
  if (JS_IsException(obj)) return obj;
  // The new RawHost belongs to the object at once. If MarkClass fails, freeing the object runs
  // HostFinalizer, which deletes it.
  JS_SetOpaque(obj, new RawHost());
  if (!MarkClass(ctx, obj, hostClass)) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  return obj;
}
JSValue S0(JSContext* ctx, JSValueConst, int argc, JSValueConst*) {
  // QuickJS pads argv with undefined up to the declared length but leaves argc as the caller's
  // real count, so this test sees missing arguments as well as extra ones.
  if (argc != 0) return ArgCount(ctx);
  sink += 1.0;
  return JS_UNDEFINED;
}
JSValue S1(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double a;
  if (argc != 1) return ArgCount(ctx);
  if (ReadNumber(ctx, &a, argv[0])) return JS_EXCEPTION;
  sink += a;
  return JS_UNDEFINED;
}
JSValue S3(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double a, b, c;
  if (argc != 3) return ArgCount(ctx);
  // Conversion runs left to right and stops at the first failure, so sink is changed only when all
  // three arguments are good.
  if (ReadNumber(ctx, &a, argv[0]) || ReadNumber(ctx, &b, argv[1]) || ReadNumber(ctx, &c, argv[2]))
    return JS_EXCEPTION;
  sink += a + b + c;
  return JS_UNDEFINED;
}
JSValue B(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  sink += ReadBool(ctx, argv[0]) ? 1.0 : 0.0;
  return JS_UNDEFINED;
}
JSValue Str(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  size_t len;
  if (argc != 1) return ArgCount(ctx);
  // The length is in UTF-8 bytes, not characters: "é" adds 2. Values other than strings are
  // converted first, which can throw. The buffer belongs to the engine and must go back through
  // JS_FreeCString.
  const char* s = JS_ToCStringLen(ctx, &len, argv[0]);
  if (!s) return JS_EXCEPTION;
  sink += static_cast<double>(len);
  JS_FreeCString(ctx, s);
  return JS_UNDEFINED;
}
JSValue MakeVec(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double x;
  if (argc != 1) return ArgCount(ctx);
  if (ReadNumber(ctx, &x, argv[0])) return JS_EXCEPTION;
  // The lookup uses the value after narrowing to float. An argument of 0.1 is stored as the
  // nearest float and reads back through x as 0.10000000149011612.
  return VecResult(ctx, static_cast<float>(x), 0.0f, 0.0f);
}
std::string NameText() { return "hello, world"; }
// Builds a fresh vector on every call, so Arr pays for a host container as well as for the script
// array.
std::vector<int32_t> ArrValues() { return {1, 2, 3, 4}; }
JSValue Name(JSContext* ctx, JSValueConst, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  std::string text = NameText();
  return JS_NewStringLen(ctx, text.data(), text.size());
}
JSValue Arr(JSContext* ctx, JSValueConst, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  std::vector<int32_t> values = ArrValues();
  JSValue a = JS_NewArray(ctx);
  if (JS_IsException(a)) return a;
  for (size_t i = 0; i < values.size(); ++i) {
    // The setter takes over the element value even when it fails, so only the array is left to
    // free.
    if (JS_SetPropertyUint32(ctx, a, static_cast<uint32_t>(i), JS_NewInt32(ctx, values[i])) < 0) {
      JS_FreeValue(ctx, a);
      return JS_EXCEPTION;
    }
  }
  return a;
}
JSValue Add(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  double a;
  if (argc != 1) return ArgCount(ctx);
  // The receiver is checked before the argument is converted, so a call on a wrong object throws
  // without running the argument's valueOf.
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  if (ReadNumber(ctx, &a, argv[0])) return JS_EXCEPTION;
  h->total += a;
  return JS_UNDEFINED;
}
JSValue Take(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // JS_GetOpaque returns null without throwing, unlike JS_GetOpaque2 in Self. An argument of
  // another type is therefore accepted and adds 0.
  h->total += JS_GetOpaque(argv[0], hostClass) ? 1.0 : 0.0;
  return JS_UNDEFINED;
}
// Overloads of one count tried in order: string, host object, number.
JSValue Pick(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // Each test looks at the type without converting. Pick("abc") adds 3, a host object adds 2, and
  // Pick(5) adds 5. A boolean matches none of them and ends in the TypeError, although ReadNumber
  // could have converted it.
  if (JS_IsString(argv[0])) {
    size_t len;
    const char* s = JS_ToCStringLen(ctx, &len, argv[0]);
    if (!s) return JS_EXCEPTION;
    h->total += static_cast<double>(len);
    JS_FreeCString(ctx, s);
  } else if (JS_GetOpaque(argv[0], hostClass)) {
    h->total += 2.0;
  } else if (JS_IsNumber(argv[0])) {
    double a;
    if (ReadNumber(ctx, &a, argv[0])) return JS_EXCEPTION;
    h->total += a;
  } else {
    return ArgCount(ctx);
  }
  return JS_UNDEFINED;
}
JSValue Other(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // The host keeps its own reference, so the result needs another one for the caller.
  return JS_DupValue(ctx, h->other);
}
JSValue Pos(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // While script still holds an earlier result with the same three floats, this returns that very
  // object. If each result is dropped at once, every call allocates again.
  return VecResult(ctx, h->pos[0], h->pos[1], h->pos[2]);
}
JSValue Move(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // A value of another class throws here, before total changes.
  auto* v = static_cast<float*>(JS_GetOpaque2(ctx, argv[0], vecClass));
  if (!v) return JS_EXCEPTION;
  // The struct crosses as a copy.
  float copy[3] = {v[0], v[1], v[2]};
  // The sum is made in float and only then widened, so it carries float rounding into total.
  h->total += static_cast<double>(copy[0] + copy[1] + copy[2]);
  return JS_UNDEFINED;
}
JSValue GetValue(JSContext* ctx, JSValueConst thisVal) {
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  return JS_NewFloat64(ctx, h->total);
}
JSValue SetValue(JSContext* ctx, JSValueConst thisVal, JSValueConst v) {
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  double d;
  // Converted into a local first, so a conversion that throws leaves total as it was.
  if (ReadNumber(ctx, &d, v)) return JS_EXCEPTION;
  h->total = d;
  return JS_UNDEFINED;
}
JSValue GetX(JSContext* ctx, JSValueConst thisVal) {
  auto* v = static_cast<float*>(JS_GetOpaque2(ctx, thisVal, vecClass));
  if (!v) return JS_EXCEPTION;
  return JS_NewFloat64(ctx, static_cast<double>(v[0]));
}

JSCFunctionListEntry GetSet(const char* name, JSValue (*get)(JSContext*, JSValueConst),
                            JSValue (*set)(JSContext*, JSValueConst, JSValueConst)) {
  JSCFunctionListEntry e;
  // Clears the fields not set below, such as the magic number, which the engine would otherwise
  // read uninitialised.
  std::memset(&e, 0, sizeof e);
  e.name = name;
  e.prop_flags = JS_PROP_CONFIGURABLE;
  e.def_type = JS_DEF_CGETSET;
  e.u.getset.get.getter = get;
  // A null setter makes the property read-only.
  e.u.getset.set.setter = set;
  return e;
}
JSCFunctionListEntry Func(const char* name, JSCFunction* fn, uint8_t length) {
  JSCFunctionListEntry e;
  std::memset(&e, 0, sizeof e);
  e.name = name;
  e.prop_flags = JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE;
  e.def_type = JS_DEF_CFUNC;
  e.u.func.length = length;
  e.u.func.cproto = JS_CFUNC_generic;
  e.u.func.cfunc.generic = fn;
  return e;
}
JSValue SetOther(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  // Freeing the old value first is fine even when argv[0] is the same object: the caller's
  // reference keeps it alive until it is duplicated on the next line.
  JS_FreeValue(ctx, h->other);
  h->other = JS_DupValue(ctx, argv[0]);
  return JS_UNDEFINED;
}

struct Fn {
  const char* name;
  // Becomes the function's length property in script. The argument count is enforced inside each
  // function, not by this number.
  int length;
  JSCFunction* fn;
};
const Fn staticFunctions[] = {{"S0", 0, S0},   {"S1", 1, S1},   {"S3", 3, S3},           {"B", 1, B},
                              {"Str", 1, Str}, {"MakeVec", 1, MakeVec}, {"Name", 0, Name}, {"Arr", 0, Arr}};
const Fn methods[] = {{"Add", 1, Add},     {"Take", 1, Take}, {"Pick", 1, Pick},         {"Other", 0, Other},
                      {"Pos", 0, Pos},     {"Move", 1, Move}, {"SetOther", 1, SetOther}};

template <size_t N>
void Define(JSContext* ctx, JSValue obj, const Fn (&list)[N]) {
  // JS_SetPropertyStr takes over the new function value, so nothing is freed here. The array size
  // comes from the template argument, so adding a row to a table is enough.
  for (const Fn& f : list) JS_SetPropertyStr(ctx, obj, f.name, JS_NewCFunction(ctx, f.fn, f.name, f.length));
}

// Consumes v. A caller must not use or free it afterwards.
void Check(JSContext* ctx, JSValue v, const char* what) {
  if (JS_IsException(v)) Fail(ctx, what);
  JS_FreeValue(ctx, v);
}

// Returns an owned reference that the caller must free. A name that is not defined gives
// undefined, which fails later, when it is called.
JSValue Global(const char* name) {
  JSValue global = JS_GetGlobalObject(rctx);
  JSValue v = JS_GetPropertyStr(rctx, global, name);
  JS_FreeValue(rctx, global);
  return v;
}

}  // namespace

// Order matters: ids before classes, class prototypes before any instance is made, and the Bench
// namespace before the loop script is evaluated. Pair each call with Close.
void Open(const char* classIdProperty) {
  rrt = JS_NewRuntime();
  rctx = JS_NewContext(rrt);
  classIdAtom = JS_NewAtom(rctx, classIdProperty);
  JS_NewClassID(&hostClass);
  JS_NewClassID(&vecClass);
  JSClassDef hostDef{"Host", &HostFinalizer, nullptr, nullptr, nullptr};
  JSClassDef vecDef{"Vec3", &VecFinalizer, nullptr, nullptr, nullptr};
  // Ids belong to the process but classes to a runtime, so both must be registered again for each
  // new runtime.
  JS_NewClass(rrt, hostClass, &hostDef);
  JS_NewClass(rrt, vecClass, &vecDef);

  JSValue hostProto = JS_NewObject(rctx);
  Define(rctx, hostProto, methods);
  // A local array is enough because it holds only accessors, which are created while the list is
  // read. Method entries are the kind the engine keeps pointing to, as DefineFrame explains.
  const JSCFunctionListEntry hostAccessors[] = {GetSet("value", &GetValue, &SetValue)};
  JS_SetPropertyFunctionList(rctx, hostProto, hostAccessors, 1);
  JSValue ctor = JS_NewCFunction2(rctx, &HostCtor, "Host", 0, JS_CFUNC_constructor, 0);
  Define(rctx, ctor, staticFunctions);
  JS_SetConstructor(rctx, ctor, hostProto);
  // Takes over the hostProto reference, so it must be the last use and no free follows.
  // JS_SetConstructor above took references of its own.
  JS_SetClassProto(rctx, hostClass, hostProto);
  JSValue vecProto = JS_NewObject(rctx);
  const JSCFunctionListEntry vecAccessors[] = {GetSet("x", &GetX, nullptr)};
  JS_SetPropertyFunctionList(rctx, vecProto, vecAccessors, 1);
  // No constructor is made for this class, so script gets its instances only as results of MakeVec
  // and Pos.
  JS_SetClassProto(rctx, vecClass, vecProto);

  JSValue ns = JS_NewObject(rctx);
  JS_SetPropertyStr(rctx, ns, "Host", ctor);
  JSValue global = JS_GetGlobalObject(rctx);
  JS_SetPropertyStr(rctx, global, "Bench", ns);
  JS_FreeValue(rctx, global);

  const char* script = Bench::kLoopScript;
  Check(rctx, JS_Eval(rctx, script, std::char_traits<char>::length(script), "<raw>", JS_EVAL_TYPE_GLOBAL), "loops");
  loopFunctions = JS_GetGlobalObject(rctx);
  // Looked up once, so that CallF0 and CallF2 cost only the call.
  f0 = Global("f0");
  f2 = Global("f2");
}

// All held values go first, then the context, then the runtime. A reference left over would keep
// objects alive into JS_FreeRuntime, which asserts in debug builds that none remain. Finalizers
// can still run during these last steps and use the caches.
void Close() {
  for (JSValue v : updates) JS_FreeValue(rctx, v);
  updates.clear();
  MakeComponents(0);
  JS_FreeAtom(rctx, classIdAtom);
  classIdAtom = JS_ATOM_NULL;
  JS_FreeValue(rctx, loopFunctions);
  JS_FreeValue(rctx, f0);
  JS_FreeValue(rctx, f2);
  loopFunctions = f0 = f2 = JS_UNDEFINED;
  JS_FreeContext(rctx);
  JS_FreeRuntime(rrt);
  rctx = nullptr;
  rrt = nullptr;
}

void RunLoop(const char* name, int n) {
  // The lookup by name is once per loop of many calls, on both sides.
  JSValue fn = JS_GetPropertyStr(rctx, loopFunctions, name);
  JSValue arg = JS_NewInt32(rctx, n);
  // The argument is an integer value without a reference count, so it is never freed. An unknown
  // name makes this a call on undefined, which throws, and Check then aborts.
  JSValue r = JS_Call(rctx, fn, JS_UNDEFINED, 1, &arg);
  JS_FreeValue(rctx, fn);
  Check(rctx, r, name);
}

void CallF0() {
  JSValue r = JS_Call(rctx, f0, JS_UNDEFINED, 0, nullptr);
  if (JS_IsException(r)) Fail(rctx, "f0");
  JS_FreeValue(rctx, r);
}

void CallF2() {
  // Float64 tags, as the host makes for double arguments (JS_NewFloat64 would give integers for these).
  JSValue args[2] = {__JS_NewFloat64(rctx, 1.0), __JS_NewFloat64(rctx, 2.0)};
  JSValue r = JS_Call(rctx, f2, JS_UNDEFINED, 2, args);
  if (JS_IsException(r)) Fail(rctx, "f2");
  JS_FreeValue(rctx, r);
}

// Replaces the earlier set instead of adding to it, so RunFrame afterwards calls exactly n
// functions. Each comes from its own makeUpdate call.
void Schedule(int n) {
  for (JSValue v : updates) JS_FreeValue(rctx, v);
  updates.clear();
  JSValue make = Global("makeUpdate");
  for (int i = 0; i < n; ++i) {
    JSValue f = JS_Call(rctx, make, JS_UNDEFINED, 0, nullptr);
    if (JS_IsException(f)) Fail(rctx, "makeUpdate");
    updates.push_back(f);
  }
  JS_FreeValue(rctx, make);
}

void RunFrame() {
  for (JSValue f : updates) {
    JSValue r = JS_Call(rctx, f, JS_UNDEFINED, 0, nullptr);
    if (JS_IsException(r)) Fail(rctx, "update");
    JS_FreeValue(rctx, r);
  }
}

void RunEmptyFrame() {
  JSContext* jobCtx;
  // Runs jobs, including those that jobs queue themselves, until none is left or one throws.
  while (JS_ExecutePendingJob(rrt, &jobCtx) > 0) {
  }
}

// Jobs come before updates, so a promise reaction queued by an update runs at the start of the
// next frame.
void RunGameFrame() {
  RunEmptyFrame();
  RunFrame();
}

void MakeComponents(int n) {
  for (Component& c : components) {
    JS_FreeValue(rctx, c.fn);
    JS_FreeValue(rctx, c.self);
  }
  components.clear();
  // Zero only releases the current components, which is how Close uses it.
  if (n == 0) return;
  JSValue make = Global("makeComps");
  JSValue arg = JS_NewInt32(rctx, n);
  JSValue list = JS_Call(rctx, make, JS_UNDEFINED, 1, &arg);
  JS_FreeValue(rctx, make);
  if (JS_IsException(list)) Fail(rctx, "makeComps");
  for (int i = 0; i < n; ++i) {
    JSValue self = JS_GetPropertyUint32(rctx, list, static_cast<uint32_t>(i));
    // The reference from JS_GetPropertyUint32 moves into the component, so self is not freed here.
    // The components outlive the list freed below.
    components.push_back(Component{JS_GetPropertyStr(rctx, self, "update"), self});
  }
  JS_FreeValue(rctx, list);
}

void RunComponents() {
  RunEmptyFrame();
  for (const Component& c : components) {
    JSValue r = JS_Call(rctx, c.fn, c.self, 0, nullptr);
    if (JS_IsException(r)) Fail(rctx, "component");
    JS_FreeValue(rctx, r);
  }
}

size_t MemoryUsed(JSRuntime* rt) {
  // Collects first, so that garbage cycles waiting for the collector are not counted as memory in
  // use.
  JS_RunGC(rt);
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(rt, &usage);
  return static_cast<size_t>(usage.malloc_size);
}

JSRuntime* Runtime() { return rrt; }

void MakeObjects(const char* maker, int n) {
  JSValue fn = Global(maker);
  JSValue arg = JS_NewInt32(rctx, n);
  JSValue r = JS_Call(rctx, fn, JS_UNDEFINED, 1, &arg);
  JS_FreeValue(rctx, fn);
  if (JS_IsException(r)) Fail(rctx, maker);
  JSValue global = JS_GetGlobalObject(rctx);
  // Takes over r, so the result stays alive after this function until DropObjects or the next call
  // overwrites the property.
  JS_SetPropertyStr(rctx, global, "kept", r);
  JS_FreeValue(rctx, global);
}

void DropObjects() {
  JSValue global = JS_GetGlobalObject(rctx);
  JS_SetPropertyStr(rctx, global, "kept", JS_UNDEFINED);
  JS_FreeValue(rctx, global);
  // Overwriting the property frees what reference counting can reach; the collection also frees
  // objects that refer to each other in cycles.
  JS_RunGC(rrt);
}

// A second runtime apart from rrt. DefineStartupClasses needs it, and FreeBare must end it before
// the next call overwrites the pointers.
void NewBare() {
  bareRt = JS_NewRuntime();
  bareCtx = JS_NewContext(bareRt);
}

namespace {

// The start-up classes' members do nothing: only their definitions are measured.
JSValue StartupFunction(JSContext*, JSValueConst, int, JSValueConst*) { return JS_UNDEFINED; }
JSValue StartupGet(JSContext*, JSValueConst) { return JS_UNDEFINED; }
JSValue StartupSet(JSContext*, JSValueConst, JSValueConst) { return JS_UNDEFINED; }
void StartupFinalizer(JSRuntime*, JSValue) {}

// Shared by all start-up classes and kept for the process. The engine may hold pointers to the
// method entries, so the two entry vectors must not change after their first filling.
struct StartupShape {
  std::vector<JSCFunctionListEntry> proto;
  std::vector<JSCFunctionListEntry> statics;
  std::vector<std::string> names;
  std::vector<JSClassID> ids;
};

// Names and ids are made once: class ids are the engine's for the whole process.
StartupShape& Shape(int classes) {
  static StartupShape shape;
  shape.names.reserve(static_cast<size_t>(classes));
  if (shape.proto.empty()) {
    // The registration table's average class: 7 methods, 4 read-only and 5 read-write properties; 4 static
    // methods (TypeOf's place included) and 2 static properties.
    static const char* const methodNames[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6"};
    static const char* const readOnly[] = {"r0", "r1", "r2", "r3"};
    static const char* const readWrite[] = {"w0", "w1", "w2", "w3", "w4"};
    static const char* const staticMethods[] = {"TypeOf", "S0", "S1", "S2"};
    static const char* const staticProperties[] = {"P0", "P1"};
    for (const char* n : readOnly) shape.proto.push_back(GetSet(n, &StartupGet, nullptr));
    for (const char* n : readWrite) shape.proto.push_back(GetSet(n, &StartupGet, &StartupSet));
    // The prototype list ends with 4 + 5 + 7 = 16 entries, and the static list with 2 + 4 = 6.
    for (const char* n : methodNames) shape.proto.push_back(Func(n, &StartupFunction, 1));
    for (const char* n : staticProperties) shape.statics.push_back(GetSet(n, &StartupGet, nullptr));
    for (const char* n : staticMethods) shape.statics.push_back(Func(n, &StartupFunction, 0));
  }
  // Grows but never shrinks. After a call for 10, a call for 15 adds C10 to C14, and a call for 4
  // adds nothing, so callers must loop to their own count rather than to the vector's size.
  while (static_cast<int>(shape.ids.size()) < classes) {
    // Has to start at zero, because JS_NewClassID leaves a non-zero id as it is.
    JSClassID id = 0;
    JS_NewClassID(&id);
    shape.ids.push_back(id);
    shape.names.push_back("C" + std::to_string(shape.names.size()));
  }
  return shape;
}

}  // namespace

void DefineStartupClasses(int classes) {
  StartupShape& shape = Shape(classes);
  JSValue global = JS_GetGlobalObject(bareCtx);
  JSValue ns = JS_NewObject(bareCtx);
  // Duplicated because the property takes over one reference while ns is still needed for the
  // constructors.
  JS_SetPropertyStr(bareCtx, global, "BenchStartup", JS_DupValue(bareCtx, ns));
  // One plain object serves as parent of all the prototypes. Each prototype holds its own
  // reference, so it can be freed after the loop.
  JSValue root = JS_NewObject(bareCtx);
  for (int i = 0; i < classes; ++i) {
    const char* name = shape.names[static_cast<size_t>(i)].c_str();
    JSClassDef def{name, &StartupFinalizer, nullptr, nullptr, nullptr};
    // Registers the same process-wide ids again in each bare runtime.
    JS_NewClass(bareRt, shape.ids[static_cast<size_t>(i)], &def);
    JSValue proto = JS_NewObjectProto(bareCtx, root);
    JS_SetPropertyFunctionList(bareCtx, proto, shape.proto.data(), static_cast<int>(shape.proto.size()));
    JSValue ctor = JS_NewCFunction2(bareCtx, &StartupFunction, name, 0, JS_CFUNC_constructor, 0);
    JS_SetPropertyFunctionList(bareCtx, ctor, shape.statics.data(), static_cast<int>(shape.statics.size()));
    JS_SetConstructor(bareCtx, ctor, proto);
    // Takes over proto, so this follows its other uses.
    JS_SetClassProto(bareCtx, shape.ids[static_cast<size_t>(i)], proto);
    JS_SetPropertyStr(bareCtx, ns, name, ctor);
  }
  JS_FreeValue(bareCtx, root);
  JS_FreeValue(bareCtx, ns);
  JS_FreeValue(bareCtx, global);
}

void FreeBare() {
  JS_FreeContext(bareCtx);
  JS_FreeRuntime(bareRt);
  bareCtx = nullptr;
  bareRt = nullptr;
}

namespace {

// ---- The common frame's classes: what a careful hand-writer binds for a frame that moves scene objects through
// their transforms. Host objects keep one script object each while it lives (a table by address, holding no
// reference, as VecCache does for values); the script object holds a reference on its host object.

class WrapperTable {
public:
  // Works like VecCache::Find but with the address as key. A null host marks an empty slot, so
  // null can never be a key; Wrap turns it away beforehand. An address stays unique while listed,
  // because the script object's reference keeps the host object alive.
  JSObject* Find(const void* host) const {
    if (_slots.empty()) return nullptr;
    size_t mask = _slots.size() - 1;
    for (size_t i = Hash(host) & mask;; i = (i + 1) & mask) {
      const Slot& s = _slots[i];
      if (!s.host) return nullptr;
      if (s.host == host) return s.obj;
    }
  }
  void Add(const void* host, JSObject* obj) {
    // With 64 slots the 33rd entry gives 66 > 64 and doubles the table to 128.
    if ((_count + 1) * 2 > _slots.size()) Grow();
    Place(Slot{host, obj});
    ++_count;
  }
  void Remove(const void* host) {
    if (_slots.empty()) return;
    size_t mask = _slots.size() - 1;
    size_t i = Hash(host) & mask;
    for (; _slots[i].host != host; i = (i + 1) & mask) {
      if (!_slots[i].host) return;
    }
    for (size_t j = (i + 1) & mask; _slots[j].host; j = (j + 1) & mask) {
      size_t home = Hash(_slots[j].host) & mask;
      // The same rule as in VecCache, here across the end of the table: with mask 63, hole i = 63,
      // j = 1 and home 62, the distances are 3 and 2, so the entry moves back into slot 63.
      if (((j - home) & mask) >= ((j - i) & mask)) {
        _slots[i] = _slots[j];
        i = j;
      }
    }
    _slots[i] = Slot{};
    --_count;
  }

private:
  struct Slot {
    const void* host = nullptr;
    JSObject* obj = nullptr;
  };
  // Aligned addresses have zero low bits, and the mask keeps only low bits, so unmixed addresses
  // would crowd into a few slots. The multiplication carries bits upward and the last shift brings
  // them down again.
  static size_t Hash(const void* p) {
    uint64_t x = reinterpret_cast<uintptr_t>(p);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    return static_cast<size_t>(x ^ (x >> 33));
  }
  void Place(Slot slot) {
    size_t mask = _slots.size() - 1;
    size_t i = Hash(slot.host) & mask;
    while (_slots[i].host) i = (i + 1) & mask;
    _slots[i] = slot;
  }
  void Grow() {
    std::vector<Slot> old(_slots.empty() ? 64 : _slots.size() * 2);
    old.swap(_slots);
    for (const Slot& slot : old) {
      if (slot.host) Place(slot);
    }
  }
  std::vector<Slot> _slots;
  size_t _count = 0;
};

WrapperTable wrappers;
// Kept apart from vecCache, because the two classes can hold equal floats and a lookup must not
// return an object of the other class.
VecCache vector3Cache;
JSClassID sceneClass = 0;
JSClassID transformClass = 0;
JSClassID vector3Class = 0;
JSClassID widgetClass = 0;
JSClassID widgetRootClass = 0;
bool frameDefined = false;

// The finalizer of each host-object class of the frame: the entry goes, then the reference.
template <JSClassID* Id>
void WrapperFinalizer(JSRuntime*, JSValue obj) {
  auto* host = static_cast<System::Object*>(JS_GetOpaque(obj, *Id));
  if (!host) return;
  // Removed while the reference still holds the address. After Release the host object may be gone
  // and its address used for another one.
  wrappers.Remove(host);
  host->Release();
}
void Vector3Finalizer(JSRuntime* rt, JSValue obj) {
  auto* p = static_cast<float*>(JS_GetOpaque(obj, vector3Class));
  if (!p) return;
  vector3Cache.Remove(p, static_cast<JSObject*>(JS_VALUE_GET_PTR(obj)));
  js_free_rt(rt, p);
}

// The live script object of a host object, or a new one of class id.
JSValue Wrap(JSContext* ctx, JSClassID id, System::Object* host) {
  if (!host) return JS_NULL;
  // A host object that already has a script object keeps it, and id then plays no part. It counts
  // only when a new object is made.
  if (JSObject* live = wrappers.Find(host)) return JS_DupValue(ctx, JS_MKPTR(JS_TAG_OBJECT, live));
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(id));
  if (JS_IsException(obj)) return obj;
  // Taken before the pointer is attached, so that the Release in WrapperFinalizer is balanced even
  // when MarkClass fails and the object is freed at once.
  host->AddRef();
  JS_SetOpaque(obj, host);
  if (!MarkClass(ctx, obj, id)) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  wrappers.Add(host, static_cast<JSObject*>(JS_VALUE_GET_PTR(obj)));
  return obj;
}

template <class T>
T* HostOf(JSContext* ctx, JSValueConst v, JSClassID id) {
  // Goes through System::Object because Wrap stored that pointer type. Casting the void pointer
  // straight to T would skip any base-class offset.
  return static_cast<T*>(static_cast<System::Object*>(JS_GetOpaque2(ctx, v, id)));
}

JSValue Vector3Result(JSContext* ctx, const HalvaneEngine::Vector3& v) {
  const float value[3] = {v.x, v.y, v.z};
  // Returns a snapshot by value: an object obtained from position does not change when the
  // transform moves later.
  if (JSObject* live = vector3Cache.Find(value)) return JS_DupValue(ctx, JS_MKPTR(JS_TAG_OBJECT, live));
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(vector3Class));
  if (JS_IsException(obj)) return obj;
  auto* p = static_cast<float*>(js_malloc(ctx, 3 * sizeof(float)));
  if (!p) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  std::memcpy(p, value, sizeof value);
  JS_SetOpaque(obj, p);
  if (!MarkClass(ctx, obj, vector3Class)) {
    JS_FreeValue(ctx, obj);
    return JS_EXCEPTION;
  }
  vector3Cache.Add(p, static_cast<JSObject*>(JS_VALUE_GET_PTR(obj)));
  return obj;
}

JSValue SceneObjectCtor(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  std::string name = "New Scene Object";
  if (argc == 1) {
    size_t len;
    const char* s = JS_ToCStringLen(ctx, &len, argv[0]);
    if (!s) return JS_EXCEPTION;
    // Copies by length, so zero characters inside the name survive, and it must happen before the
    // buffer is freed.
    name.assign(s, len);
    JS_FreeCString(ctx, s);
  } else if (argc != 0) {
    return ArgCount(ctx);
  }
  System::Ref<HalvaneEngine::SceneObject> made = System::MakeRef<HalvaneEngine::SceneObject>(std::move(name));
  // Wrap adds the script object's own reference while made is still in scope.
  return Wrap(ctx, sceneClass, made.get());
}
JSValue GetTransform(JSContext* ctx, JSValueConst thisVal) {
  auto* so = HostOf<HalvaneEngine::SceneObject>(ctx, thisVal, sceneClass);
  if (!so) return JS_EXCEPTION;
  return Wrap(ctx, transformClass, so->transform());
}
JSValue GetActiveSelf(JSContext* ctx, JSValueConst thisVal) {
  auto* so = HostOf<HalvaneEngine::SceneObject>(ctx, thisVal, sceneClass);
  if (!so) return JS_EXCEPTION;
  return JS_NewBool(ctx, so->activeSelf());
}
JSValue GetPosition(JSContext* ctx, JSValueConst thisVal) {
  auto* t = HostOf<HalvaneEngine::Transform>(ctx, thisVal, transformClass);
  if (!t) return JS_EXCEPTION;
  return Vector3Result(ctx, t->position());
}
JSValue SetPosition(JSContext* ctx, JSValueConst thisVal, JSValueConst v) {
  auto* t = HostOf<HalvaneEngine::Transform>(ctx, thisVal, transformClass);
  if (!t) return JS_EXCEPTION;
  auto* p = static_cast<float*>(JS_GetOpaque2(ctx, v, vector3Class));
  if (!p) return JS_EXCEPTION;
  t->set_position(HalvaneEngine::Vector3(p[0], p[1], p[2]));
  return JS_UNDEFINED;
}
JSValue Vector3Ctor(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double c[3] = {0.0, 0.0, 0.0};
  if (argc != 2 && argc != 3) return ArgCount(ctx);
  for (int i = 0; i < argc; ++i) {
    // Stricter than ReadNumber alone: a numeric string such as "1" is refused instead of
    // converted. With two arguments z keeps its 0.
    if (!JS_IsNumber(argv[i])) return ArgCount(ctx);
    if (ReadNumber(ctx, &c[i], argv[i])) return JS_EXCEPTION;
  }
  // Goes through the cache, so constructing (1, 2) while an equal vector (1, 2, 0) is live gives
  // that same object, not a second one.
  return Vector3Result(ctx, HalvaneEngine::Vector3(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                                   static_cast<float>(c[2])));
}
template <int I>
JSValue GetComponent(JSContext* ctx, JSValueConst thisVal) {
  auto* p = static_cast<float*>(JS_GetOpaque2(ctx, thisVal, vector3Class));
  if (!p) return JS_EXCEPTION;
  return JS_NewFloat64(ctx, static_cast<double>(p[I]));
}
JSValue WidgetCtor(JSContext* ctx, JSValueConst, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  System::Ref<Lumerel::Widget> made(new Lumerel::Widget());
  return Wrap(ctx, widgetClass, made.get());
}
JSValue GetWidgetX(JSContext* ctx, JSValueConst thisVal) {
  auto* w = HostOf<Lumerel::Widget>(ctx, thisVal, widgetClass);
  if (!w) return JS_EXCEPTION;
  return JS_NewFloat64(ctx, static_cast<double>(w->x()));
}
JSValue SetWidgetX(JSContext* ctx, JSValueConst thisVal, JSValueConst v) {
  auto* w = HostOf<Lumerel::Widget>(ctx, thisVal, widgetClass);
  if (!w) return JS_EXCEPTION;
  double x;
  if (ReadNumber(ctx, &x, v)) return JS_EXCEPTION;
  w->set_x(static_cast<float>(x));
  return JS_UNDEFINED;
}
// The this value is ignored, since the accessor sits on the constructor. A null instance reaches
// script as null.
JSValue GetRoot(JSContext* ctx, JSValueConst) { return Wrap(ctx, widgetRootClass, Lumerel::WidgetRoot::inst()); }
JSValue AddChild(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  auto* root = HostOf<Lumerel::WidgetRoot>(ctx, thisVal, widgetRootClass);
  if (!root) return JS_EXCEPTION;
  auto* child = HostOf<Lumerel::Widget>(ctx, argv[0], widgetClass);
  if (!child) return JS_EXCEPTION;
  // Wraps whatever the host call returns. If that is the child passed in, script gets its existing
  // object back.
  return Wrap(ctx, widgetClass, root->AddChild(child));
}

// A class of the frame: its prototype with these accessors and methods, and its constructor (or none) on ns.
JSValue DefineFrameClass(JSValue ns, JSClassID& id, const char* name, JSClassFinalizer* finalizer,
                         const JSCFunctionListEntry* members, int count, JSCFunction* ctor) {
  // Writes through the reference into the file-level id, which the finalizers and HostOf read
  // later.
  JS_NewClassID(&id);
  JSClassDef def{name, finalizer, nullptr, nullptr, nullptr};
  JS_NewClass(rrt, id, &def);
  JSValue proto = JS_NewObject(rctx);
  JS_SetPropertyFunctionList(rctx, proto, members, count);
  // The class takes over one reference; the duplicate leaves proto usable for the constructor
  // below.
  JS_SetClassProto(rctx, id, JS_DupValue(rctx, proto));
  if (!ctor) {
    JS_FreeValue(rctx, proto);
    return JS_UNDEFINED;
  }
  JSValue c = JS_NewCFunction2(rctx, ctor, name, 0, JS_CFUNC_constructor, 0);
  JS_SetConstructor(rctx, c, proto);
  JS_FreeValue(rctx, proto);
  JS_SetPropertyStr(rctx, ns, name, JS_DupValue(rctx, c));
  // The caller owns this reference in addition to the one on ns. Without a constructor the result
  // is undefined, which is harmless to free.
  return c;
}

void DefineFrame() {
  JSValue global = JS_GetGlobalObject(rctx);
  JSValue engine = JS_NewObject(rctx);
  JSValue toolkit = JS_NewObject(rctx);
  // The engine keeps a pointer to a method's entry until its first use: the tables live for the process.
  static const JSCFunctionListEntry sceneMembers[] = {GetSet("transform", &GetTransform, nullptr),
                                                      GetSet("activeSelf", &GetActiveSelf, nullptr)};
  static const JSCFunctionListEntry transformMembers[] = {GetSet("position", &GetPosition, &SetPosition)};
  static const JSCFunctionListEntry vectorMembers[] = {GetSet("x", &GetComponent<0>, nullptr),
                                                       GetSet("y", &GetComponent<1>, nullptr),
                                                       GetSet("z", &GetComponent<2>, nullptr)};
  static const JSCFunctionListEntry widgetMembers[] = {GetSet("x", &GetWidgetX, &SetWidgetX)};
  static const JSCFunctionListEntry rootMembers[] = {Func("addChild", &AddChild, 1)};
  static const JSCFunctionListEntry rootStatics[] = {GetSet("inst", &GetRoot, nullptr)};
  JS_FreeValue(rctx, DefineFrameClass(engine, sceneClass, "SceneObject", &WrapperFinalizer<&sceneClass>, sceneMembers, 2,
                                      &SceneObjectCtor));
  JS_FreeValue(rctx, DefineFrameClass(engine, transformClass, "Transform", &WrapperFinalizer<&transformClass>, transformMembers, 1,
                                      nullptr));
  JS_FreeValue(rctx, DefineFrameClass(engine, vector3Class, "Vector3", &Vector3Finalizer, vectorMembers, 3,
                                      &Vector3Ctor));
  JS_FreeValue(rctx, DefineFrameClass(toolkit, widgetClass, "Widget", &WrapperFinalizer<&widgetClass>, widgetMembers, 1,
                                      &WidgetCtor));
  // This constructor always throws. It exists so that script has a WidgetRoot object to carry the
  // static inst accessor, which is why the returned value is kept until that list is set.
  JSValue root = DefineFrameClass(toolkit, widgetRootClass, "WidgetRoot", &WrapperFinalizer<&widgetRootClass>, rootMembers, 1,
                                  [](JSContext* ctx, JSValueConst, int, JSValueConst*) { return ArgCount(ctx); });
  JS_SetPropertyFunctionList(rctx, root, rootStatics, 1);
  JS_FreeValue(rctx, root);
  JS_SetPropertyStr(rctx, global, "HalvaneEngine", engine);
  JS_SetPropertyStr(rctx, global, "Lumerel", toolkit);
  JS_FreeValue(rctx, global);
  const char* script = Bench::kFrameScript;
  // Evaluated last, once both namespaces are on the global object, so its top-level code can
  // already use them.
  Check(rctx, JS_Eval(rctx, script, std::char_traits<char>::length(script), "<raw frame>", JS_EVAL_TYPE_GLOBAL),
        "frame script");
}

}  // namespace

// Needs Open first. RunLoop aborts if building the scene or the widgets throws.
void OpenFrame(int objects, int widgets) {
  if (!frameDefined) DefineFrame();
  frameDefined = true;
  RunLoop("makeScene", objects);
  RunLoop("makeWidgets", widgets);
}

void CloseFrame() {
  RunLoop("clearFrame", 0);
  // Frees what only cycles still hold, so the finalizers of those wrappers release their host
  // objects now.
  JS_RunGC(rrt);
}

void EvalModule(const std::string& wrapped) {
  // The source must evaluate to a function, since the result is called below.
  JSValue fn = JS_Eval(rctx, wrapped.c_str(), wrapped.size(), "bench100k.js", JS_EVAL_TYPE_GLOBAL);
  if (JS_IsException(fn)) Fail(rctx, "module");
  JSValue module = JS_NewObject(rctx);
  JSValue exports = JS_NewObject(rctx);
  JS_SetPropertyStr(rctx, module, "exports", JS_DupValue(rctx, exports));
  // The order is that of a CommonJS wrapper: exports, require, module, file name, directory name.
  // With undefined in place of require, a body that calls it throws, which ends in Fail.
  JSValue args[5] = {exports, JS_UNDEFINED, module, JS_NewString(rctx, "bench100k.js"), JS_NewString(rctx, "")};
  JSValue r = JS_Call(rctx, fn, JS_UNDEFINED, 5, args);
  if (JS_IsException(r)) Fail(rctx, "module body");
  JS_FreeValue(rctx, r);
  // The array owns its values, and module holds its own duplicate of exports from above, so each
  // entry is freed exactly once here.
  for (JSValue& a : args) JS_FreeValue(rctx, a);
  JS_FreeValue(rctx, fn);
}

}  // namespace RawBench
