// The host's costs beside raw QuickJS: each Host/X benchmark has a Raw/X twin doing the same work in this binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "bench/AllocCounter.h"
#include "bench/BenchScripts.h"
#include "bench/BenchStartup.h"
#include "bench/BenchTypes.h"
#include "bench/RawQuickJs.h"
#include "bench/ScaleBench.h"
#include "binding/BindingExporter.h"
#include "host/modules/DefaultFileSystem.h"
#include "host/modules/FileResolver.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/services/QuickJsRequire.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/HostObjects.h"
#include "marshal/ObjectCache.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/tween/TweenSystem.h"
#include "platform/uikit/WidgetRoot.h"

#ifdef DRUNE_BENCH_ALL_BINDINGS
#include "bindings/JsBindingExport.h"
#endif

namespace {

using Quick::JSValue;
using Quick::QuickJs;

// ---- The host side: the default runtime with the bench bindings, the loop script and its functions.

std::string ModuleDir() {
  static const std::string dir = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("drune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    std::ofstream(p / "bench100k.js", std::ios::binary) << Bench::ModuleSource();
    return p.string();
  }();
  return dir;
}

struct HostEnv {
  System::Ref<Quick::ScriptRuntime> rt;
  JSContext* ctx = nullptr;
  JSValue global = JSValue::Undefined;
  std::map<std::string, System::Ref<Quick::JsFunction>> functions;
  std::vector<System::Ref<Quick::JsFunction>> scheduled;
  // "APIGame" with its Game, made at the first game frame.
  System::Ref<HalvaneEngine::SceneObject> gameObject;
};

HostEnv* env = nullptr;

[[noreturn]] void HostFail(const char* what) {
  std::fprintf(stderr, "host benchmark: %s failed (see the log above)\n", what);
  std::abort();
}

void StartHost(bool exportBindings) {
  auto resolver = System::MakeRef<Quick::FileResolver>();
  resolver->AddSearchPath(ModuleDir());
  Quick::JsEngine::Initialize(System::MakeRef<Quick::DefaultFileSystem>(), resolver);
  if (exportBindings) Quick::BindingExporter::Export(Quick::JsEngine::defaultNativeContext(), Bench::Table, {});
}

void StopHost() {
  if (env) {
    env->functions.clear();
    env->scheduled.clear();
    // The game's scheduled calls let go of their handles while the runtime still lives.
    if (env->gameObject) HalvaneEngine::PlayerLoop::Reset();
    env->gameObject = nullptr;
    QuickJs::JS_FreeValue(env->ctx, env->global);
    delete env;
    env = nullptr;
  }
  if (Quick::JsEngine::defaultRuntime()) Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
}

HostEnv& Host() {
  if (env) return *env;
  StartHost(true);
  env = new HostEnv();
  env->rt = Quick::JsEngine::defaultRuntime();
  env->ctx = env->rt->nativeContext();
  JSValue r = env->rt->EvalString(Bench::kLoopScript);
  if (r.IsException()) HostFail("the loop script");
  QuickJs::JS_FreeValue(env->ctx, r);
  env->global = QuickJs::JS_GetGlobalObject(env->ctx);
  return *env;
}

const System::Ref<Quick::JsFunction>& HostFunction(const std::string& name) {
  HostEnv& e = Host();
  auto it = e.functions.find(name);
  if (it != e.functions.end()) return it->second;
  JSValue v = QuickJs::JS_GetPropertyStr(e.ctx, e.global, name.c_str());
  auto f = e.rt->GetValue<System::Ref<Quick::JsFunction>>(v);
  QuickJs::JS_FreeValue(e.ctx, v);
  if (!f) HostFail(name.c_str());
  return e.functions.emplace(name, f).first->second;
}

void HostRunLoop(const char* name, int n) {
  HostEnv& e = Host();
  // The lookup by name is once per loop of many calls, on both sides.
  JSValue fn = QuickJs::JS_GetPropertyStr(e.ctx, e.global, name);
  JSValue arg = QuickJs::JS_NewInt32(e.ctx, n);
  JSValue r = QuickJs::JS_Call(e.ctx, fn, JSValue::Undefined, 1, &arg);
  QuickJs::JS_FreeValue(e.ctx, fn);
  if (r.IsException()) {
    QuickJs::quick_dump_exception(e.ctx, name);
    HostFail(name);
  }
  QuickJs::JS_FreeValue(e.ctx, r);
}

// Every figure of this file, so that a run with a fixed iteration count (DRUNE_BENCH_ITERATIONS, the callgrind
// mode of tools/bench.sh) can set it on each.
std::vector<benchmark::internal::Benchmark*>& Figures() {
  static std::vector<benchmark::internal::Benchmark*> figures;
  return figures;
}
void Track(benchmark::internal::Benchmark* b) { Figures().push_back(b); }

// The fixed iteration count asked for, or 0 for the library's own choice.
int64_t FixedIterations() {
  static const int64_t n = [] {
    const char* text = std::getenv("DRUNE_BENCH_ITERATIONS");
    return text ? std::max<int64_t>(0, std::strtoll(text, nullptr, 10)) : int64_t{0};
  }();
  return n;
}

// How many units (calls, updates, start-ups) one iteration holds, for the per-call instruction counts of a
// fixed-iteration run; left out of ordinary runs, whose tables it would only widen.
void Units(benchmark::State& state, double perIteration) {
  if (FixedIterations() > 0) state.counters["units_per_iteration"] = perIteration;
}

bool rawOpen = false;
void Raw() {
  if (!rawOpen) RawBench::Open(QuickJs::NativeClassIdProp.data());
  rawOpen = true;
}

// Heap allocations per unit of work over a benchmark's timed loop, on either side (the raw side's own C++ work
// counts too: a member that builds a vector allocates on both).
class AllocMeter {
public:
  AllocMeter() : _before(Bench::Allocations()) {}
  void Report(benchmark::State& state, double unitsPerIteration) const {
    Bench::AllocCount after = Bench::Allocations();
    double units = static_cast<double>(state.iterations()) * unitsPerIteration;
    if (units <= 0) return;
    state.counters["allocs_per_call"] = static_cast<double>(after.calls - _before.calls) / units;
    state.counters["bytes_per_call"] = static_cast<double>(after.bytes - _before.bytes) / units;
  }

private:
  Bench::AllocCount _before;
};

// ---- 1. Script to host: one loop of kLoopCalls calls per iteration; the counter is the time per call.

void PerCall(benchmark::State& state, int calls = Bench::kLoopCalls) {
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(calls),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void HostLoop(benchmark::State& state, const char* name) {
  HostRunLoop(name, 10);  // warm: the engine's inline caches and the host object cache
  AllocMeter allocs;
  for (auto _ : state) HostRunLoop(name, Bench::kLoopCalls);
  allocs.Report(state, Bench::kLoopCalls);
  PerCall(state);
  Units(state, Bench::kLoopCalls);
}

void RawLoop(benchmark::State& state, const char* name) {
  Raw();
  RawBench::RunLoop(name, 10);
  AllocMeter allocs;
  for (auto _ : state) RawBench::RunLoop(name, Bench::kLoopCalls);
  allocs.Report(state, Bench::kLoopCalls);
  PerCall(state);
  Units(state, Bench::kLoopCalls);
}

#define DRUNE_LOOP_PAIR(label, fn)                                                      \
  BENCHMARK_CAPTURE(HostLoop, label, fn)->Apply(&Track)->Name("Host/" #label)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(RawLoop, label, fn)->Apply(&Track)->Name("Raw/" #label)->Unit(benchmark::kMicrosecond);

DRUNE_LOOP_PAIR(LoopOnly, "empty")
DRUNE_LOOP_PAIR(Static0, "s0")
DRUNE_LOOP_PAIR(Static1, "s1")
DRUNE_LOOP_PAIR(Static3, "s3")
DRUNE_LOOP_PAIR(StaticBool, "bo")
DRUNE_LOOP_PAIR(StaticString, "str")
DRUNE_LOOP_PAIR(Instance1, "inst")
DRUNE_LOOP_PAIR(InstanceHostArg, "take")
DRUNE_LOOP_PAIR(Overloads3, "pick")
DRUNE_LOOP_PAIR(ReturnHostObject, "other")
DRUNE_LOOP_PAIR(ReturnStructSame, "pos")
DRUNE_LOOP_PAIR(ReturnStructNew, "vec")
DRUNE_LOOP_PAIR(InstanceVector3Arg, "move")
DRUNE_LOOP_PAIR(PropertySet, "pset")
DRUNE_LOOP_PAIR(PropertyGet, "pget")
DRUNE_LOOP_PAIR(StructFieldRead, "field")
DRUNE_LOOP_PAIR(ReturnString, "sres")
DRUNE_LOOP_PAIR(ReturnArray, "ares")

// ---- 2. Host to script: JsFunction against JS_Call on a cached function.

// The handle is taken out of its Ref once, as the raw side's function value sits in a global: the figure is the
// call, not the holder's null check.
void Host_Call0(benchmark::State& state) {
  Quick::JsFunction& f = *HostFunction("f0");
  for (auto _ : state) f.Call();
  Units(state, 1);
}
void Raw_Call0(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::CallF0();
  Units(state, 1);
}
void Host_Call2(benchmark::State& state) {
  Quick::JsFunction& f = *HostFunction("f2");
  AllocMeter allocs;
  for (auto _ : state) f.Call(1.0, 2.0);
  allocs.Report(state, 1);
  Units(state, 1);
}
void Raw_Call2(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::CallF2();
  Units(state, 1);
}
BENCHMARK(Host_Call0)->Apply(&Track)->Name("Host/Call0");
BENCHMARK(Raw_Call0)->Apply(&Track)->Name("Raw/Call0");
BENCHMARK(Host_Call2)->Apply(&Track)->Name("Host/Call2");
BENCHMARK(Raw_Call2)->Apply(&Track)->Name("Raw/Call2");

// ---- 3. Frames of scheduled script updates through the Game's own per-frame step (its queue, every runtime's
// pump, the scheduled list, the next-frame calls), against the job pump and JS_Call over cached closures.

Quick::Game& BenchGame() {
  HostEnv& e = Host();
  // A scale figure run in between (repetitions run in random order) resets the world, which ends the game.
  Quick::Game* game = e.gameObject ? e.gameObject->GetComponent<Quick::Game>().get() : nullptr;
  if (!game) {
    e.gameObject = System::MakeRef<HalvaneEngine::SceneObject>("APIGame");
    Quick::Game::Init(e.gameObject.get());
    game = e.gameObject->GetComponent<Quick::Game>().get();
  }
  return *game;
}

void GameStep(Quick::Game& game) { static_cast<HalvaneEngine::FrameBehaviour&>(game).Update(); }

// Unschedules what a benchmark scheduled, in order (each removal finds its entry first).
void Unschedule(Quick::Game& game, const std::vector<System::Ref<Quick::JsFunction>>& functions) {
  for (const System::Ref<Quick::JsFunction>& f : functions) game.UnScheduleUpdate(f);
}

void Host_GameFrame(benchmark::State& state) {
  Quick::Game& game = BenchGame();
  const System::Ref<Quick::JsFunction>& make = HostFunction("makeUpdate");
  std::vector<System::Ref<Quick::JsFunction>> functions;
  for (int64_t i = 0; i < state.range(0); ++i) {
    functions.push_back(make->CallFunc<System::Ref<Quick::JsFunction>>());
    game.ScheduleUpdate(functions.back(), JSValue::Undefined);
  }
  GameStep(game);
  AllocMeter allocs;
  for (auto _ : state) GameStep(game);
  allocs.Report(state, static_cast<double>(state.range(0)));
  Units(state, static_cast<double>(state.range(0)));
  Unschedule(game, functions);
}
void Raw_GameFrame(benchmark::State& state) {
  Raw();
  RawBench::Schedule(static_cast<int>(state.range(0)));
  RawBench::RunGameFrame();
  AllocMeter allocs;
  for (auto _ : state) RawBench::RunGameFrame();
  allocs.Report(state, static_cast<double>(state.range(0)));
  Units(state, static_cast<double>(state.range(0)));
  RawBench::Schedule(0);
}
BENCHMARK(Host_GameFrame)->Apply(&Track)->Name("Host/GameFrame")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_GameFrame)->Apply(&Track)->Name("Raw/GameFrame")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Script components: objects of a script class, each scheduled with its update and itself as `this`.
void Host_Components(benchmark::State& state) {
  HostEnv& e = Host();
  Quick::Game& game = BenchGame();
  const System::Ref<Quick::JsFunction>& make = HostFunction("makeComps");
  auto list = make->CallFunc<System::Ref<Quick::JsObject>>(static_cast<int32_t>(state.range(0)));
  if (!list) HostFail("makeComps");
  std::vector<System::Ref<Quick::JsFunction>> functions;
  for (int64_t i = 0; i < state.range(0); ++i) {
    JSValue self = QuickJs::JS_GetPropertyUint32(e.ctx, list->value(), static_cast<uint32_t>(i));
    JSValue update = QuickJs::JS_GetPropertyStr(e.ctx, self, "update");
    // One handle per component, as each component schedules its own.
    functions.push_back(System::MakeRef<Quick::JsFunction>(e.ctx, update));
    game.ScheduleUpdate(functions.back(), self);
    QuickJs::JS_FreeValue(e.ctx, update);
    QuickJs::JS_FreeValue(e.ctx, self);
  }
  GameStep(game);
  AllocMeter allocs;
  for (auto _ : state) GameStep(game);
  allocs.Report(state, static_cast<double>(state.range(0)));
  Units(state, static_cast<double>(state.range(0)));
  Unschedule(game, functions);
}
void Raw_Components(benchmark::State& state) {
  Raw();
  RawBench::MakeComponents(static_cast<int>(state.range(0)));
  RawBench::RunComponents();
  AllocMeter allocs;
  for (auto _ : state) RawBench::RunComponents();
  allocs.Report(state, static_cast<double>(state.range(0)));
  Units(state, static_cast<double>(state.range(0)));
  RawBench::MakeComponents(0);
}
BENCHMARK(Host_Components)->Apply(&Track)->Name("Host/Components")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Components)->Apply(&Track)->Name("Raw/Components")->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame with nothing scheduled: the host's per-frame pump of every runtime, against the raw job pump.
void Host_EmptyFrame(benchmark::State& state) {
  Host();
  for (auto _ : state) Quick::JsEngine::OnScriptRuntimeUpdate();
  Units(state, 1);
}
void Raw_EmptyFrame(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::RunEmptyFrame();
  Units(state, 1);
}
BENCHMARK(Host_EmptyFrame)->Apply(&Track)->Name("Host/EmptyFrame");
BENCHMARK(Raw_EmptyFrame)->Apply(&Track)->Name("Raw/EmptyFrame");

// ---- 4. Memory per script object over 100,000 objects kept alive: QuickJS's own count of the engine's bytes, and
// the growth of the live C++ heap (usable sizes, so the allocator's rounding counts). The object cache's table
// grows in doublings and never shrinks, so its growth during one repetition depends on what ran before: the heap
// figure counts instead the table's share at the end, its bytes over its live entries, which is between 43 and
// 85 bytes for 32-byte slots kept at most three quarters full.

constexpr int kObjects = 100000;

void HostMemory(benchmark::State& state, const char* maker) {
  HostEnv& e = Host();
  JSRuntime* nrt = Quick::JsEngine::defaultNativeRuntime();
  double engineBytes = 0.0;
  double heapBytes = 0.0;
  const Quick::ObjectCache& cache = e.rt->hostObjects()->cache();
  double tableShare = 0.0;
  for (auto _ : state) {
    // What earlier figures left for the collector, and the records it handed over, go first.
    QuickJs::JS_RunGC(nrt);
    Quick::JsEngine::OnScriptRuntimeUpdate();
    size_t before = RawBench::MemoryUsed(nrt);
    Bench::AllocCount heapBefore = Bench::Allocations();
    size_t tableBefore = cache.TableBytes();
    JSValue fn = QuickJs::JS_GetPropertyStr(e.ctx, e.global, maker);
    JSValue arg = QuickJs::JS_NewInt32(e.ctx, kObjects);
    JSValue kept = QuickJs::JS_Call(e.ctx, fn, JSValue::Undefined, 1, &arg);
    QuickJs::JS_FreeValue(e.ctx, fn);
    if (kept.IsException()) HostFail(maker);
    QuickJs::JS_SetPropertyStr(e.ctx, e.global, "kept", kept);
    size_t after = RawBench::MemoryUsed(nrt);
    Bench::AllocCount heapAfter = Bench::Allocations();
    size_t tableAfter = cache.TableBytes();
    engineBytes = static_cast<double>(after - before) / kObjects;
    tableShare = cache.Count() > 0 ? static_cast<double>(tableAfter) / static_cast<double>(cache.Count()) : 0.0;
    double grown = static_cast<double>(heapAfter.live - heapBefore.live) -
                   (static_cast<double>(tableAfter) - static_cast<double>(tableBefore));
    heapBytes = grown / kObjects + tableShare;
    QuickJs::JS_SetPropertyStr(e.ctx, e.global, "kept", JSValue::Undefined);
    QuickJs::JS_RunGC(nrt);
  }
  state.counters["bytes_per_object"] = engineBytes;
  state.counters["host_heap_bytes_per_object"] = heapBytes;
  state.counters["cache_table_bytes_per_object"] = tableShare;
}
void RawMemory(benchmark::State& state, const char* maker) {
  Raw();
  double engineBytes = 0.0;
  double heapBytes = 0.0;
  for (auto _ : state) {
    size_t before = RawBench::MemoryUsed(RawBench::Runtime());
    Bench::AllocCount heapBefore = Bench::Allocations();
    RawBench::MakeObjects(maker, kObjects);
    size_t after = RawBench::MemoryUsed(RawBench::Runtime());
    Bench::AllocCount heapAfter = Bench::Allocations();
    engineBytes = static_cast<double>(after - before) / kObjects;
    heapBytes = static_cast<double>(heapAfter.live - heapBefore.live) / kObjects;
    RawBench::DropObjects();
  }
  state.counters["bytes_per_object"] = engineBytes;
  state.counters["host_heap_bytes_per_object"] = heapBytes;
}
BENCHMARK_CAPTURE(HostMemory, HostObject, "makeHosts")->Apply(&Track)->Name("Host/MemoryHostObject")->Iterations(1);
BENCHMARK_CAPTURE(RawMemory, HostObject, "makeHosts")->Apply(&Track)->Name("Raw/MemoryHostObject")->Iterations(1);
BENCHMARK_CAPTURE(HostMemory, StructObject, "makeVecs")->Apply(&Track)->Name("Host/MemoryStructObject")->Iterations(1);
BENCHMARK_CAPTURE(RawMemory, StructObject, "makeVecs")->Apply(&Track)->Name("Raw/MemoryStructObject")->Iterations(1);

// ---- 5. Start-up: the default runtime with every binding exported, against a bare runtime and context. The real
// registration table and the synthetic classes also give their time per class, set side by side in the table.

void PerClass(benchmark::State& state, double classes) {
  if (classes <= 0) return;
  state.counters["ns_per_class"] =
      benchmark::Counter(classes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Host_Startup(benchmark::State& state) {
  StopHost();
  for (auto _ : state) {
    StartHost(true);
    state.PauseTiming();
    StopHost();
    state.ResumeTiming();
  }
}
BENCHMARK(Host_Startup)->Apply(&Track)->Name("Host/StartupBenchBindings")->Unit(benchmark::kMillisecond);

void Host_StartupBare(benchmark::State& state) {
  StopHost();
  for (auto _ : state) {
    StartHost(false);
    state.PauseTiming();
    StopHost();
    state.ResumeTiming();
  }
}
BENCHMARK(Host_StartupBare)->Apply(&Track)->Name("Host/StartupNoBindings")->Unit(benchmark::kMillisecond);

#ifdef DRUNE_BENCH_ALL_BINDINGS
void Host_StartupAll(benchmark::State& state) {
  StopHost();
  size_t bindings = 0;
  for (auto _ : state) {
    StartHost(false);
    Quick::JsBindingExport::Export(Quick::JsEngine::defaultNativeContext());
    state.PauseTiming();
    bindings = Quick::JsBindingExport::bindingTypeList().size();
    StopHost();
    state.ResumeTiming();
  }
  state.counters["bindings"] = static_cast<double>(bindings);
  PerClass(state, static_cast<double>(bindings));
  Units(state, 1);
}
BENCHMARK(Host_StartupAll)->Apply(&Track)->Name("Host/StartupAllBindings")->Unit(benchmark::kMillisecond);
#endif

// The registration table's average class, 180 times (bench/BenchStartup.h), against the same classes defined by
// hand with the engine's function lists.
void Host_Startup180(benchmark::State& state) {
  StopHost();
  const auto& table = Bench::Startup::Table();
  for (auto _ : state) {
    StartHost(false);
    Quick::BindingExporter::Export(Quick::JsEngine::defaultNativeContext(), table, {});
    state.PauseTiming();
    StopHost();
    state.ResumeTiming();
  }
  state.counters["classes"] = Bench::Startup::kClasses;
  PerClass(state, Bench::Startup::kClasses);
  Units(state, 1);
}
BENCHMARK(Host_Startup180)->Apply(&Track)->Name("Host/Startup180Classes")->Unit(benchmark::kMillisecond);
void Raw_Startup180(benchmark::State& state) {
  for (auto _ : state) {
    RawBench::NewBare();
    RawBench::DefineStartupClasses(Bench::Startup::kClasses);
    state.PauseTiming();
    RawBench::FreeBare();
    state.ResumeTiming();
  }
  state.counters["classes"] = Bench::Startup::kClasses;
  PerClass(state, Bench::Startup::kClasses);
  Units(state, 1);
}
BENCHMARK(Raw_Startup180)->Apply(&Track)->Name("Raw/Startup180Classes")->Unit(benchmark::kMillisecond);

void Raw_Startup(benchmark::State& state) {
  for (auto _ : state) {
    RawBench::NewBare();
    state.PauseTiming();
    RawBench::FreeBare();
    state.ResumeTiming();
  }
}
BENCHMARK(Raw_Startup)->Apply(&Track)->Name("Raw/Startup")->Unit(benchmark::kMillisecond);

// ---- 6. Module load: require of 100 KB of CommonJS text (cache emptied each time) against JS_Eval of it.

void Host_Require(benchmark::State& state) {
  HostEnv& e = Host();
  JSValue require = QuickJs::JS_GetPropertyStr(e.ctx, e.global, "require");
  for (auto _ : state) {
    Quick::QuickJsRequire::Reset(e.ctx);
    JSValue id = QuickJs::JS_NewString(e.ctx, "bench100k");
    JSValue r = QuickJs::JS_Call(e.ctx, require, JSValue::Undefined, 1, &id);
    QuickJs::JS_FreeValue(e.ctx, id);
    if (r.IsException()) {
      QuickJs::quick_dump_exception(e.ctx, "require");
      HostFail("require");
    }
    QuickJs::JS_FreeValue(e.ctx, r);
  }
  QuickJs::JS_FreeValue(e.ctx, require);
  Quick::QuickJsRequire::Reset(e.ctx);
}
void Raw_Require(benchmark::State& state) {
  Raw();
  const std::string wrapped = Bench::WrappedModule(Bench::ModuleSource());
  for (auto _ : state) RawBench::EvalModule(wrapped);
}
BENCHMARK(Host_Require)->Apply(&Track)->Name("Host/Require100K")->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Require)->Apply(&Track)->Name("Raw/Require100K")->Unit(benchmark::kMicrosecond);

// ---- 7. The common frame, on the real registration table: kFrameObjects scene objects moved through their
// transforms and Vector3 positions, kFrameWidgets toolkit widgets moved and kFrameTweens tweens on the frame clock,
// with the runtime's per-frame pump and the engine's frame; the figure is per moved object. And a transform read
// without being kept (each read makes its wrapper, the next read frees it; the pump that ends the records
// counted), against the same reads of kept wrappers.

#ifdef DRUNE_BENCH_ALL_BINDINGS

constexpr int kFrameObjects = 2000;
constexpr int kFrameWidgets = 200;
constexpr int kFrameTweens = 100;
constexpr int kTransformReads = 1000;

// The engine's side of the frame, the same for both sides: a fresh world and toolkit, and the tweens.
class FrameWorld {
public:
  FrameWorld() {
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    Tavork::Tweening::TweenSystem::Clear(true);
    HalvaneEngine::Screen::SetSize(1000, 600);
    Lumerel::WidgetRoot::inst();
    _values.resize(kFrameTweens);
    for (float& value : _values) {
      float* v = &value;
      Tavork::Tweening::TweenSystem::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 2.0f)
          ->SetLoops(-1, Tavork::Tweening::LoopType::Yoyo);
    }
  }
  ~FrameWorld() {
    Tavork::Tweening::TweenSystem::Clear(true);
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::PlayerLoop::Reset();
  }
  FrameWorld(const FrameWorld&) = delete;
  FrameWorld& operator=(const FrameWorld&) = delete;

private:
  std::vector<float> _values;
};

// The default runtime with every binding of the table and the frame script, its scene and widgets made.
HostEnv& FrameHost() {
  StopHost();
  StartHost(false);
  Quick::JsBindingExport::Export(Quick::JsEngine::defaultNativeContext());
  env = new HostEnv();
  env->rt = Quick::JsEngine::defaultRuntime();
  env->ctx = env->rt->nativeContext();
  JSValue r = env->rt->EvalString(Bench::kFrameScript);
  if (r.IsException()) HostFail("the frame script");
  QuickJs::JS_FreeValue(env->ctx, r);
  env->global = QuickJs::JS_GetGlobalObject(env->ctx);
  HostRunLoop("makeScene", kFrameObjects);
  HostRunLoop("makeWidgets", kFrameWidgets);
  return *env;
}

void HostFrameStep() {
  HostRunLoop("frame", 0);
  Quick::JsEngine::OnScriptRuntimeUpdate();
  HalvaneEngine::PlayerLoop::Tick();
}

void Host_Frame(benchmark::State& state) {
  FrameWorld world;
  FrameHost();
  HostFrameStep();
  AllocMeter allocs;
  for (auto _ : state) HostFrameStep();
  allocs.Report(state, kFrameObjects);
  Units(state, kFrameObjects);
  StopHost();
}
void Raw_Frame(benchmark::State& state) {
  FrameWorld world;
  Raw();
  RawBench::OpenFrame(kFrameObjects, kFrameWidgets);
  auto step = [] {
    RawBench::RunLoop("frame", 0);
    RawBench::RunEmptyFrame();
    HalvaneEngine::PlayerLoop::Tick();
  };
  step();
  AllocMeter allocs;
  for (auto _ : state) step();
  allocs.Report(state, kFrameObjects);
  Units(state, kFrameObjects);
  RawBench::CloseFrame();
}
BENCHMARK(Host_Frame)->Apply(&Track)->Name("Host/Frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Frame)->Apply(&Track)->Name("Raw/Frame")->Unit(benchmark::kMicrosecond);

// kTransformReads reads, then the runtime's pump, which ends what the reads left; or the same loop reading a
// primitive property, the crossing without a wrapper.
enum class Reads { Unkept, Kept, Flag };
const char* ReadLoop(Reads reads) { return reads == Reads::Flag ? "readFlags" : "readTransforms"; }

void Host_TransformRead(benchmark::State& state, Reads reads) {
  FrameWorld world;
  FrameHost();
  if (reads == Reads::Kept) HostRunLoop("keepTransforms", kTransformReads);
  auto step = [reads] {
    HostRunLoop(ReadLoop(reads), kTransformReads);
    Quick::JsEngine::OnScriptRuntimeUpdate();
  };
  step();
  AllocMeter allocs;
  for (auto _ : state) step();
  allocs.Report(state, kTransformReads);
  PerCall(state, kTransformReads);
  Units(state, kTransformReads);
  StopHost();
}
void Raw_TransformRead(benchmark::State& state, Reads reads) {
  FrameWorld world;
  Raw();
  RawBench::OpenFrame(kFrameObjects, 0);
  if (reads == Reads::Kept) RawBench::RunLoop("keepTransforms", kTransformReads);
  auto step = [reads] {
    RawBench::RunLoop(ReadLoop(reads), kTransformReads);
    RawBench::RunEmptyFrame();
  };
  step();
  AllocMeter allocs;
  for (auto _ : state) step();
  allocs.Report(state, kTransformReads);
  PerCall(state, kTransformReads);
  Units(state, kTransformReads);
  RawBench::CloseFrame();
}
#define DRUNE_READ_PAIR(label, reads)                                                                              \
  BENCHMARK_CAPTURE(Host_TransformRead, label, reads)->Apply(&Track)->Name("Host/" #label)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(Raw_TransformRead, label, reads)->Apply(&Track)->Name("Raw/" #label)->Unit(benchmark::kMicrosecond);
DRUNE_READ_PAIR(TransformRead, Reads::Unkept)
DRUNE_READ_PAIR(TransformReadKept, Reads::Kept)
DRUNE_READ_PAIR(FlagRead, Reads::Flag)

#endif

// ---- The ratio table after the usual output: medians over the repetitions, and how far each side's repetitions
// spread ((max - min) / median), so a run on a busy machine shows itself.

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      if (size_t at = name.find("/iterations:"); at != std::string::npos) name.erase(at);
      if (size_t at = name.find("/repeats:"); at != std::string::npos) name.erase(at);
      Entry& entry = _entries[name];
      entry.unit = run.time_unit;
      entry.cpu.push_back(run.GetAdjustedCPUTime());
      for (const auto& [key, counter] : run.counters) entry.counters[key].push_back(counter.value);
      if (std::find(_order.begin(), _order.end(), name) == _order.end()) _order.push_back(name);
    }
  }

  void PrintRatios() const {
    std::printf("\nMedians of each side's repetitions; spread = (max - min) / median of host / raw.\n");
    std::printf("%-28s %13s %13s %8s %13s %8s  %s\n", "figure", "host", "raw", "ratio", "spread", "allocs", "unit");
    for (const std::string& name : _order) {
      if (name.rfind("Host/", 0) != 0) continue;
      const Entry& host = _entries.at(name);
      std::string figure = name.substr(5);
      const Entry* raw = Find("Raw/" + figure);
      // A start-up variant without a raw twin of its own is set against the bare runtime and context.
      if (!raw && figure.rfind("Startup", 0) == 0) raw = Find("Raw/Startup");
      std::string key = Metric(host);
      Stat h = Value(host, key);
      std::string allocs = host.counters.count("allocs_per_call")
                               ? Format(Stat::Of(host.counters.at("allocs_per_call")).median, "%.2f")
                               : std::string("-");
      if (!raw) {
        std::printf("%-28s %13.3f %13s %8s %12.0f%% %8s  %s\n", figure.c_str(), h.median, "-", "-", h.spread * 100,
                    allocs.c_str(), key.c_str());
        continue;
      }
      Stat r = Value(*raw, key);
      std::string spread = Format(h.spread * 100, "%.0f%%") + "/" + Format(r.spread * 100, "%.0f%%");
      std::printf("%-28s %13.3f %13.3f %7.2fx %13s %8s  %s\n", figure.c_str(), h.median, r.median,
                  r.median > 0 ? h.median / r.median : 0.0, spread.c_str(), allocs.c_str(), key.c_str());
      if (host.counters.count("host_heap_bytes_per_object") && raw->counters.count("host_heap_bytes_per_object")) {
        double hh = Stat::Of(host.counters.at("host_heap_bytes_per_object")).median;
        double rh = Stat::Of(raw->counters.at("host_heap_bytes_per_object")).median;
        std::printf("%-28s %13.3f %13.3f %7.2fx %13s %8s  %s\n", (figure + " heap").c_str(), hh, rh,
                    rh > 0 ? hh / rh : 0.0, "", "", "C++ heap bytes_per_object");
        if (host.counters.count("cache_table_bytes_per_object")) {
          std::printf("%-28s %13.3f %13s %8s %13s %8s  %s\n", (figure + " of it cache").c_str(),
                      Stat::Of(host.counters.at("cache_table_bytes_per_object")).median, "-", "", "", "",
                      "object cache table bytes_per_object");
        }
        std::printf("%-28s %13.3f %13.3f %7.2fx %13s %8s  %s\n", (figure + " total").c_str(), h.median + hh,
                    r.median + rh, r.median + rh > 0 ? (h.median + hh) / (r.median + rh) : 0.0, "", "",
                    "engine + heap bytes_per_object");
      }
    }
  }

  // Start-up per class: the real registration table and the synthetic classes against the synthetic classes
  // defined by hand.
  void PrintPerClass() const {
    const Entry* raw = Find("Raw/Startup180Classes");
    for (const std::string& name : _order) {
      if (name.rfind("Host/", 0) != 0) continue;
      const Entry& host = _entries.at(name);
      if (!host.counters.count("ns_per_class")) continue;
      Stat h = Value(host, "ns_per_class");
      if (raw && raw->counters.count("ns_per_class")) {
        Stat r = Value(*raw, "ns_per_class");
        std::printf("%-28s %13.3f %13.3f %7.2fx %13s %8s  %s\n", (name.substr(5) + " per class").c_str(), h.median,
                    r.median, r.median > 0 ? h.median / r.median : 0.0, "", "-", "ns_per_class");
      } else {
        std::printf("%-28s %13.3f %13s %8s %13s %8s  %s\n", (name.substr(5) + " per class").c_str(), h.median, "-",
                    "-", "", "-", "ns_per_class");
      }
    }
  }

private:
  struct Entry {
    std::vector<double> cpu;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
    std::map<std::string, std::vector<double>> counters;
  };
  struct Stat {
    double median = 0.0;
    double spread = 0.0;
    static Stat Of(std::vector<double> v) {
      Stat s;
      if (v.empty()) return s;
      std::sort(v.begin(), v.end());
      size_t n = v.size();
      s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
      s.spread = s.median != 0.0 ? (v.back() - v.front()) / std::fabs(s.median) : 0.0;
      return s;
    }
  };
  static std::string Format(double v, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
  }
  const Entry* Find(const std::string& name) const {
    auto it = _entries.find(name);
    return it == _entries.end() ? nullptr : &it->second;
  }
  static std::string Metric(const Entry& e) {
    for (const char* key : {"bytes_per_object", "ns_per_call"})
      if (e.counters.count(key)) return key;
    return "ns";
  }
  static Stat Value(const Entry& e, const std::string& key) {
    if (key == "ns_per_call" || key == "ns_per_class") {
      std::vector<double> v = e.counters.at(key);
      for (double& x : v) x *= 1e9;
      return Stat::Of(v);
    }
    if (key != "ns") return Stat::Of(e.counters.at(key));
    double scale = e.unit == benchmark::kMillisecond ? 1e6 : e.unit == benchmark::kMicrosecond ? 1e3 : 1.0;
    std::vector<double> v = e.cpu;
    for (double& x : v) x *= scale;
    return Stat::Of(v);
  }
  std::map<std::string, Entry> _entries;
  std::vector<std::string> _order;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The host's debug lines (runtime start and stop, module loads) would bury the figures; errors still show.
  Quick::Log::SetLevel(Quick::Log::Level::WARN);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (int64_t n = FixedIterations(); n > 0) {
    for (benchmark::internal::Benchmark* b : Figures()) b->Iterations(n);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  reporter.PrintPerClass();
  Bench::Scale::PrintTable();
  StopHost();
  if (rawOpen) RawBench::Close();
  std::error_code ec;
  std::filesystem::remove_all(ModuleDir(), ec);
  benchmark::Shutdown();
  return 0;
}
