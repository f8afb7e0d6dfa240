// The raw QuickJS baselines: what a careful hand-written binding does, straight against quickjs.h.
#include "bench/RawQuickJs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchScripts.h"
#include "quickjs.h"

namespace RawBench {

namespace {

JSRuntime* rrt = nullptr;
JSContext* rctx = nullptr;
JSClassID hostClass = 0;
JSClassID vecClass = 0;
JSValue loopFunctions = JS_UNDEFINED;  // an object of the loop functions by name
JSValue f0 = JS_UNDEFINED;
JSValue f2 = JS_UNDEFINED;
std::vector<JSValue> updates;
JSRuntime* bareRt = nullptr;
JSContext* bareCtx = nullptr;
double sink = 0.0;

struct RawHost {
  double total = 0.0;
  float pos[3] = {1.0f, 2.0f, 3.0f};
  JSValue other = JS_UNDEFINED;
};

[[noreturn]] void Fail(JSContext* ctx, const char* what) {
  JSValue e = JS_GetException(ctx);
  const char* text = JS_ToCString(ctx, e);
  std::fprintf(stderr, "raw baseline: %s: %s\n", what, text ? text : "?");
  std::abort();
}

void HostFinalizer(JSRuntime* rt, JSValue obj) {
  auto* h = static_cast<RawHost*>(JS_GetOpaque(obj, hostClass));
  if (!h) return;
  JS_FreeValueRT(rt, h->other);
  delete h;
}
void VecFinalizer(JSRuntime* rt, JSValue obj) { js_free_rt(rt, JS_GetOpaque(obj, vecClass)); }

RawHost* Self(JSContext* ctx, JSValueConst v) { return static_cast<RawHost*>(JS_GetOpaque2(ctx, v, hostClass)); }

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
  JS_SetOpaque(obj, p);
  return obj;
}

JSValue ArgCount(JSContext* ctx) { return JS_ThrowTypeError(ctx, "arguments not match."); }

JSValue HostCtor(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(hostClass));
  if (JS_IsException(obj)) return obj;
  JS_SetOpaque(obj, new RawHost());
  return obj;
}
JSValue S0(JSContext* ctx, JSValueConst, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  sink += 1.0;
  return JS_UNDEFINED;
}
JSValue S1(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double a;
  if (argc != 1) return ArgCount(ctx);
  if (JS_ToFloat64(ctx, &a, argv[0])) return JS_EXCEPTION;
  sink += a;
  return JS_UNDEFINED;
}
JSValue S3(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double a, b, c;
  if (argc != 3) return ArgCount(ctx);
  if (JS_ToFloat64(ctx, &a, argv[0]) || JS_ToFloat64(ctx, &b, argv[1]) || JS_ToFloat64(ctx, &c, argv[2]))
    return JS_EXCEPTION;
  sink += a + b + c;
  return JS_UNDEFINED;
}
JSValue B(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  sink += JS_ToBool(ctx, argv[0]) ? 1.0 : 0.0;
  return JS_UNDEFINED;
}
JSValue Str(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  size_t len;
  if (argc != 1) return ArgCount(ctx);
  const char* s = JS_ToCStringLen(ctx, &len, argv[0]);
  if (!s) return JS_EXCEPTION;
  sink += static_cast<double>(len);
  JS_FreeCString(ctx, s);
  return JS_UNDEFINED;
}
JSValue MakeVec(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double x;
  if (argc != 1) return ArgCount(ctx);
  if (JS_ToFloat64(ctx, &x, argv[0])) return JS_EXCEPTION;
  return NewVec(ctx, static_cast<float>(x), 0.0f, 0.0f);
}
JSValue Add(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  double a;
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  if (JS_ToFloat64(ctx, &a, argv[0])) return JS_EXCEPTION;
  h->total += a;
  return JS_UNDEFINED;
}
JSValue Take(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  h->total += JS_GetOpaque(argv[0], hostClass) ? 1.0 : 0.0;
  return JS_UNDEFINED;
}
// Overloads of one count tried in order: string, host object, number.
JSValue Pick(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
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
    if (JS_ToFloat64(ctx, &a, argv[0])) return JS_EXCEPTION;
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
  return JS_DupValue(ctx, h->other);
}
JSValue Pos(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst*) {
  if (argc != 0) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  return NewVec(ctx, h->pos[0], h->pos[1], h->pos[2]);
}
JSValue SetOther(JSContext* ctx, JSValueConst thisVal, int argc, JSValueConst* argv) {
  if (argc != 1) return ArgCount(ctx);
  RawHost* h = Self(ctx, thisVal);
  if (!h) return JS_EXCEPTION;
  JS_FreeValue(ctx, h->other);
  h->other = JS_DupValue(ctx, argv[0]);
  return JS_UNDEFINED;
}

struct Fn {
  const char* name;
  int length;
  JSCFunction* fn;
};
const Fn staticFunctions[] = {{"S0", 0, S0}, {"S1", 1, S1},   {"S3", 3, S3},
                              {"B", 1, B},   {"Str", 1, Str}, {"MakeVec", 1, MakeVec}};
const Fn methods[] = {{"Add", 1, Add},     {"Take", 1, Take}, {"Pick", 1, Pick},
                      {"Other", 0, Other}, {"Pos", 0, Pos},   {"SetOther", 1, SetOther}};

template <size_t N>
void Define(JSContext* ctx, JSValue obj, const Fn (&list)[N]) {
  for (const Fn& f : list) JS_SetPropertyStr(ctx, obj, f.name, JS_NewCFunction(ctx, f.fn, f.name, f.length));
}

void Check(JSContext* ctx, JSValue v, const char* what) {
  if (JS_IsException(v)) Fail(ctx, what);
  JS_FreeValue(ctx, v);
}

JSValue Global(const char* name) {
  JSValue global = JS_GetGlobalObject(rctx);
  JSValue v = JS_GetPropertyStr(rctx, global, name);
  JS_FreeValue(rctx, global);
  return v;
}

}  // namespace

void Open() {
  rrt = JS_NewRuntime();
  rctx = JS_NewContext(rrt);
  JS_NewClassID(&hostClass);
  JS_NewClassID(&vecClass);
  JSClassDef hostDef{"Host", &HostFinalizer, nullptr, nullptr, nullptr};
  JSClassDef vecDef{"Vec3", &VecFinalizer, nullptr, nullptr, nullptr};
  JS_NewClass(rrt, hostClass, &hostDef);
  JS_NewClass(rrt, vecClass, &vecDef);

  JSValue hostProto = JS_NewObject(rctx);
  Define(rctx, hostProto, methods);
  JSValue ctor = JS_NewCFunction2(rctx, &HostCtor, "Host", 0, JS_CFUNC_constructor, 0);
  Define(rctx, ctor, staticFunctions);
  JS_SetConstructor(rctx, ctor, hostProto);
  JS_SetClassProto(rctx, hostClass, hostProto);
  JS_SetClassProto(rctx, vecClass, JS_NewObject(rctx));

  JSValue ns = JS_NewObject(rctx);
  JS_SetPropertyStr(rctx, ns, "Host", ctor);
  JSValue global = JS_GetGlobalObject(rctx);
  JS_SetPropertyStr(rctx, global, "Bench", ns);
  JS_FreeValue(rctx, global);

  const char* script = Bench::kLoopScript;
  Check(rctx, JS_Eval(rctx, script, std::char_traits<char>::length(script), "<raw>", JS_EVAL_TYPE_GLOBAL), "loops");
  loopFunctions = JS_GetGlobalObject(rctx);
  f0 = Global("f0");
  f2 = Global("f2");
}

void Close() {
  for (JSValue v : updates) JS_FreeValue(rctx, v);
  updates.clear();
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
  JSValue args[2] = {JS_NewFloat64(rctx, 1.0), JS_NewFloat64(rctx, 2.0)};
  JSValue r = JS_Call(rctx, f2, JS_UNDEFINED, 2, args);
  if (JS_IsException(r)) Fail(rctx, "f2");
  JS_FreeValue(rctx, r);
}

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
  while (JS_ExecutePendingJob(rrt, &jobCtx) > 0) {
  }
}

size_t MemoryUsed(JSRuntime* rt) {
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
  JS_SetPropertyStr(rctx, global, "kept", r);
  JS_FreeValue(rctx, global);
}

void DropObjects() {
  JSValue global = JS_GetGlobalObject(rctx);
  JS_SetPropertyStr(rctx, global, "kept", JS_UNDEFINED);
  JS_FreeValue(rctx, global);
  JS_RunGC(rrt);
}

void NewBare() {
  bareRt = JS_NewRuntime();
  bareCtx = JS_NewContext(bareRt);
}

void FreeBare() {
  JS_FreeContext(bareCtx);
  JS_FreeRuntime(bareRt);
  bareCtx = nullptr;
  bareRt = nullptr;
}

void EvalModule(const std::string& wrapped) {
  JSValue fn = JS_Eval(rctx, wrapped.c_str(), wrapped.size(), "bench100k.js", JS_EVAL_TYPE_GLOBAL);
  if (JS_IsException(fn)) Fail(rctx, "module");
  JSValue module = JS_NewObject(rctx);
  JSValue exports = JS_NewObject(rctx);
  JS_SetPropertyStr(rctx, module, "exports", JS_DupValue(rctx, exports));
  JSValue args[5] = {exports, JS_UNDEFINED, module, JS_NewString(rctx, "bench100k.js"), JS_NewString(rctx, "")};
  JSValue r = JS_Call(rctx, fn, JS_UNDEFINED, 5, args);
  if (JS_IsException(r)) Fail(rctx, "module body");
  JS_FreeValue(rctx, r);
  for (JSValue& a : args) JS_FreeValue(rctx, a);
  JS_FreeValue(rctx, fn);
}

}  // namespace RawBench
