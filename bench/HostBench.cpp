// The host's costs beside raw QuickJS: each Host/X benchmark has a Raw/X twin doing the same work in this binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchScripts.h"
#include "bench/BenchTypes.h"
#include "bench/RawQuickJs.h"
#include "binding/BindingExporter.h"
#include "host/modules/DefaultFileSystem.h"
#include "host/modules/FileResolver.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/modules/QuickJsRequire.h"
#include "host/runtime/ScriptRuntime.h"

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

bool rawOpen = false;
void Raw() {
  if (!rawOpen) RawBench::Open();
  rawOpen = true;
}

// ---- 1. Script to host: one loop of kLoopCalls calls per iteration; the counter is the time per call.

void PerCall(benchmark::State& state) {
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(Bench::kLoopCalls),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void HostLoop(benchmark::State& state, const char* name) {
  HostRunLoop(name, 10);  // warm: the engine's inline caches and the host object cache
  for (auto _ : state) HostRunLoop(name, Bench::kLoopCalls);
  PerCall(state);
}

void RawLoop(benchmark::State& state, const char* name) {
  Raw();
  RawBench::RunLoop(name, 10);
  for (auto _ : state) RawBench::RunLoop(name, Bench::kLoopCalls);
  PerCall(state);
}

#define DRUNE_LOOP_PAIR(label, fn)                                                      \
  BENCHMARK_CAPTURE(HostLoop, label, fn)->Name("Host/" #label)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(RawLoop, label, fn)->Name("Raw/" #label)->Unit(benchmark::kMicrosecond);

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

// Heap allocations per call on the host side (the raw side makes none by construction).
void HostAllocs(benchmark::State& state, const char* name) {
  HostRunLoop(name, 10);
  Bench::AllocCount before = Bench::Allocations();
  uint64_t loops = 0;
  for (auto _ : state) {
    HostRunLoop(name, Bench::kLoopCalls);
    ++loops;
  }
  Bench::AllocCount after = Bench::Allocations();
  double calls = static_cast<double>(loops) * Bench::kLoopCalls;
  state.counters["allocs_per_call"] = static_cast<double>(after.calls - before.calls) / calls;
  state.counters["bytes_per_call"] = static_cast<double>(after.bytes - before.bytes) / calls;
}
BENCHMARK_CAPTURE(HostAllocs, Static1, "s1")->Name("Allocs/Static1");
BENCHMARK_CAPTURE(HostAllocs, Static3, "s3")->Name("Allocs/Static3");
BENCHMARK_CAPTURE(HostAllocs, StaticBool, "bo")->Name("Allocs/StaticBool");
BENCHMARK_CAPTURE(HostAllocs, Instance1, "inst")->Name("Allocs/Instance1");
BENCHMARK_CAPTURE(HostAllocs, InstanceHostArg, "take")->Name("Allocs/InstanceHostArg");
BENCHMARK_CAPTURE(HostAllocs, Overloads3, "pick")->Name("Allocs/Overloads3");
BENCHMARK_CAPTURE(HostAllocs, ReturnHostObject, "other")->Name("Allocs/ReturnHostObject");

// ---- 2. Host to script: JsFunction against JS_Call on a cached function.

void Host_Call0(benchmark::State& state) {
  const System::Ref<Quick::JsFunction>& f = HostFunction("f0");
  for (auto _ : state) f->Call();
}
void Raw_Call0(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::CallF0();
}
void Host_Call2(benchmark::State& state) {
  const System::Ref<Quick::JsFunction>& f = HostFunction("f2");
  for (auto _ : state) f->Call(1.0, 2.0);
}
void Raw_Call2(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::CallF2();
}
BENCHMARK(Host_Call0)->Name("Host/Call0");
BENCHMARK(Raw_Call0)->Name("Raw/Call0");
BENCHMARK(Host_Call2)->Name("Host/Call2");
BENCHMARK(Raw_Call2)->Name("Raw/Call2");

void Host_CallAllocs(benchmark::State& state) {
  const System::Ref<Quick::JsFunction>& f = HostFunction("f2");
  Bench::AllocCount before = Bench::Allocations();
  uint64_t n = 0;
  for (auto _ : state) {
    f->Call(1.0, 2.0);
    ++n;
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(Bench::Allocations().calls - before.calls) / static_cast<double>(n);
}
BENCHMARK(Host_CallAllocs)->Name("Allocs/Call2");

// ---- 3. A frame of N scheduled script updates: a vector of JsFunction handles called in order (the model of
// the game's per-frame update list), against JS_Call over cached closures.

void Host_Frame(benchmark::State& state) {
  HostEnv& e = Host();
  const System::Ref<Quick::JsFunction>& make = HostFunction("makeUpdate");
  e.scheduled.clear();
  for (int64_t i = 0; i < state.range(0); ++i)
    e.scheduled.push_back(make->CallFunc<System::Ref<Quick::JsFunction>>());
  for (auto _ : state)
    for (const System::Ref<Quick::JsFunction>& f : e.scheduled) f->Call();
  e.scheduled.clear();
}
void Raw_Frame(benchmark::State& state) {
  Raw();
  RawBench::Schedule(static_cast<int>(state.range(0)));
  for (auto _ : state) RawBench::RunFrame();
  RawBench::Schedule(0);
}
BENCHMARK(Host_Frame)->Name("Host/Frame")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Frame)->Name("Raw/Frame")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame with nothing scheduled: the host's per-frame pump of every runtime, against the raw job pump.
void Host_EmptyFrame(benchmark::State& state) {
  Host();
  for (auto _ : state) Quick::JsEngine::OnScriptRuntimeUpdate();
}
void Raw_EmptyFrame(benchmark::State& state) {
  Raw();
  for (auto _ : state) RawBench::RunEmptyFrame();
}
BENCHMARK(Host_EmptyFrame)->Name("Host/EmptyFrame");
BENCHMARK(Raw_EmptyFrame)->Name("Raw/EmptyFrame");

// ---- 4. Memory per script object over 100,000 objects kept alive, from QuickJS's own count.

constexpr int kObjects = 100000;

void HostMemory(benchmark::State& state, const char* maker) {
  HostEnv& e = Host();
  JSRuntime* nrt = Quick::JsEngine::defaultNativeRuntime();
  double engineBytes = 0.0;
  double heapBytes = 0.0;
  for (auto _ : state) {
    size_t before = RawBench::MemoryUsed(nrt);
    Bench::AllocCount heapBefore = Bench::Allocations();
    JSValue fn = QuickJs::JS_GetPropertyStr(e.ctx, e.global, maker);
    JSValue arg = QuickJs::JS_NewInt32(e.ctx, kObjects);
    JSValue kept = QuickJs::JS_Call(e.ctx, fn, JSValue::Undefined, 1, &arg);
    QuickJs::JS_FreeValue(e.ctx, fn);
    if (kept.IsException()) HostFail(maker);
    QuickJs::JS_SetPropertyStr(e.ctx, e.global, "kept", kept);
    size_t after = RawBench::MemoryUsed(nrt);
    Bench::AllocCount heapAfter = Bench::Allocations();
    engineBytes = static_cast<double>(after - before) / kObjects;
    heapBytes = static_cast<double>(heapAfter.bytes - heapBefore.bytes) / kObjects;
    QuickJs::JS_SetPropertyStr(e.ctx, e.global, "kept", JSValue::Undefined);
    QuickJs::JS_RunGC(nrt);
  }
  state.counters["bytes_per_object"] = engineBytes;
  state.counters["host_heap_bytes_per_object"] = heapBytes;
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
    heapBytes = static_cast<double>(heapAfter.bytes - heapBefore.bytes) / kObjects;
    RawBench::DropObjects();
  }
  state.counters["bytes_per_object"] = engineBytes;
  state.counters["host_heap_bytes_per_object"] = heapBytes;
}
BENCHMARK_CAPTURE(HostMemory, HostObject, "makeHosts")->Name("Host/MemoryHostObject")->Iterations(1);
BENCHMARK_CAPTURE(RawMemory, HostObject, "makeHosts")->Name("Raw/MemoryHostObject")->Iterations(1);
BENCHMARK_CAPTURE(HostMemory, StructObject, "makeVecs")->Name("Host/MemoryStructObject")->Iterations(1);
BENCHMARK_CAPTURE(RawMemory, StructObject, "makeVecs")->Name("Raw/MemoryStructObject")->Iterations(1);

// ---- 5. Start-up: the default runtime with every binding exported, against a bare runtime and context.

void Host_Startup(benchmark::State& state) {
  StopHost();
  for (auto _ : state) {
    StartHost(true);
    state.PauseTiming();
    StopHost();
    state.ResumeTiming();
  }
}
BENCHMARK(Host_Startup)->Name("Host/StartupBenchBindings")->Unit(benchmark::kMillisecond);

void Host_StartupBare(benchmark::State& state) {
  StopHost();
  for (auto _ : state) {
    StartHost(false);
    state.PauseTiming();
    StopHost();
    state.ResumeTiming();
  }
}
BENCHMARK(Host_StartupBare)->Name("Host/StartupNoBindings")->Unit(benchmark::kMillisecond);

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
}
BENCHMARK(Host_StartupAll)->Name("Host/StartupAllBindings")->Unit(benchmark::kMillisecond);
#endif

void Raw_Startup(benchmark::State& state) {
  for (auto _ : state) {
    RawBench::NewBare();
    state.PauseTiming();
    RawBench::FreeBare();
    state.ResumeTiming();
  }
}
BENCHMARK(Raw_Startup)->Name("Raw/Startup")->Unit(benchmark::kMillisecond);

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
BENCHMARK(Host_Require)->Name("Host/Require100K")->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Require)->Name("Raw/Require100K")->Unit(benchmark::kMicrosecond);

// ---- The ratio table after the usual output.

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Over repetitions the fastest run stands: on a busy machine it is the one least disturbed.
      bool first = _entries.find(run.benchmark_name()) == _entries.end();
      Entry& entry = _entries[run.benchmark_name()];
      entry.cpu = first ? run.GetAdjustedCPUTime() : std::min(entry.cpu, run.GetAdjustedCPUTime());
      entry.unit = run.time_unit;
      for (const auto& [name, counter] : run.counters) {
        auto it = entry.counters.find(name);
        entry.counters[name] = it == entry.counters.end() ? counter.value : std::min(it->second, counter.value);
      }
      if (std::find(_order.begin(), _order.end(), run.benchmark_name()) == _order.end())
        _order.push_back(run.benchmark_name());
    }
  }

  void PrintRatios() const {
    std::printf("\n%-34s %14s %14s %8s\n", "figure", "host", "raw", "ratio");
    for (const std::string& name : _order) {
      if (name.rfind("Host/", 0) == 0) {
        const Entry& host = _entries.at(name);
        std::string figure = name.substr(5);
        if (size_t at = figure.find("/iterations:"); at != std::string::npos) figure.erase(at);
        // Every start-up variant is set against the bare runtime and context.
        std::string rawName = figure.rfind("Startup", 0) == 0 ? std::string("Raw/Startup") : "Raw/" + figure;
        auto raw = std::find_if(_entries.begin(), _entries.end(), [&](const auto& kv) {
          return kv.first == rawName || kv.first.rfind(rawName + "/iterations:", 0) == 0;
        });
        std::string key = Metric(host);
        double h = Value(host, key);
        if (raw == _entries.end()) {
          std::printf("%-34s %14.3f %14s %8s  (%s)\n", figure.c_str(), h, "-", "-", key.c_str());
          continue;
        }
        double r = Value(raw->second, key);
        std::printf("%-34s %14.3f %14.3f %7.2fx  (%s)\n", figure.c_str(), h, r, r > 0 ? h / r : 0.0, key.c_str());
        if (host.counters.count("host_heap_bytes_per_object") && raw->second.counters.count("host_heap_bytes_per_object")) {
          double hh = host.counters.at("host_heap_bytes_per_object");
          double rh = raw->second.counters.at("host_heap_bytes_per_object");
          std::printf("%-34s %14.3f %14.3f %7.2fx  (C++ heap bytes_per_object)\n", (figure + " heap").c_str(), hh, rh,
                      rh > 0 ? hh / rh : 0.0);
          std::printf("%-34s %14.3f %14.3f %7.2fx  (engine + heap bytes_per_object)\n", (figure + " total").c_str(),
                      h + hh, r + rh, r + rh > 0 ? (h + hh) / (r + rh) : 0.0);
        }
      } else if (name.rfind("Allocs/", 0) == 0) {
        const Entry& e = _entries.at(name);
        std::printf("%-34s %14.3f %14s %8s  (host heap allocations per call)\n", name.c_str(),
                    e.counters.count("allocs_per_call") ? e.counters.at("allocs_per_call") : 0.0, "0", "-");
      }
    }
  }

private:
  struct Entry {
    double cpu = 0.0;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
    std::map<std::string, double> counters;
  };
  static std::string Metric(const Entry& e) {
    for (const char* key : {"bytes_per_object", "ns_per_call"})
      if (e.counters.count(key)) return key;
    return "ns";
  }
  static double Value(const Entry& e, const std::string& key) {
    if (key == "ns_per_call") return e.counters.at(key) * 1e9;
    if (key != "ns") return e.counters.at(key);
    double scale = e.unit == benchmark::kMillisecond ? 1e6 : e.unit == benchmark::kMicrosecond ? 1e3 : 1.0;
    return e.cpu * scale;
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
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  StopHost();
  if (rawOpen) RawBench::Close();
  std::error_code ec;
  std::filesystem::remove_all(ModuleDir(), ec);
  benchmark::Shutdown();
  return 0;
}
