// The scaling family: frames of virtual time with N objects of one kind, the cost per object and its growth.
#include "bench/ScaleBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>

// Under callgrind (bash tools/bench.sh --callgrind 'Scale/...') only the measured parts are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DRUNE_SCALE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define DRUNE_SCALE_COLLECT() ((void)0)
#endif

#include "app/TimerManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"
#include "platform/skeleton/Factory.h"
#include "platform/tween/TweenSystem.h"
#include "platform/uikit/ListWidget.h"
#include "platform/uikit/ScrollPane.h"
#include "platform/uikit/WidgetRoot.h"

namespace Bench::Scale {
namespace {

using HalvaneEngine::PlayerLoop;
using HalvaneEngine::SceneObject;
using System::MakeRef;
using System::Ref;

// The counts: DRUNE_SCALE_N="100,1000,10000" by default; the smoke run asks for small ones.
std::vector<int64_t> Counts() {
  const char* env = std::getenv("DRUNE_SCALE_N");
  std::string text = env != nullptr && *env != '\0' ? env : "100,1000,10000";
  std::vector<int64_t> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (long long n = std::atoll(item.c_str()); n > 0) out.push_back(n);
  return out;
}

// Frames timed per benchmark iteration; the setup of each count is outside the timing.
constexpr int kFrames = 10;

struct Sample {
  std::vector<double> nsPerFrame;  // one per repetition
};
std::map<std::string, std::map<int64_t, Sample>>& Table() {
  static std::map<std::string, std::map<int64_t, Sample>> table;
  return table;
}
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

void Record(const std::string& kind, int64_t n, double nsPerFrame) {
  if (std::find(Order().begin(), Order().end(), kind) == Order().end()) Order().push_back(kind);
  Table()[kind][n].nsPerFrame.push_back(nsPerFrame);
}

// The thread's processor time: the machine is often shared, and waiting for a processor is not the frame's cost.
struct Clock {
  using duration = std::chrono::nanoseconds;
  static std::chrono::time_point<Clock, duration> now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::time_point<Clock, duration>(duration(static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec));
  }
};

// The processor time of `work`, which callgrind counts (and nothing around it).
template <class F>
double Measure(F&& work) {
  DRUNE_SCALE_COLLECT();
  auto start = Clock::now();
  work();
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  DRUNE_SCALE_COLLECT();
  return ns;
}

// What a run measured: its cost per unit (a frame, or one whole one-shot run) and the units, which the callgrind
// table divides the counted instructions by.
void Finish(benchmark::State& state, const char* kind, double total, int64_t units, const char* counter) {
  const int64_t n = state.range(0);
  double perUnit = units > 0 ? total / static_cast<double>(units) : 0;
  state.counters[counter] = perUnit / static_cast<double>(n);
  state.counters["scale_units"] = static_cast<double>(units);
  Record(kind, n, perUnit);
}

// Runs `frame` kFrames times per iteration and records the cost of one frame per object.
template <class F>
void TimeFrames(benchmark::State& state, const char* kind, F&& frame) {
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    total += Measure([&] {
      for (int i = 0; i < kFrames; ++i) frame();
    });
    frames += kFrames;
  }
  Finish(state, kind, total, frames, "ns_per_object_frame");
}

// Runs `setup` outside the timing and `run` inside it once per iteration: the cost of one whole run per item.
template <class Setup, class Run>
void TimeRuns(benchmark::State& state, const char* kind, const char* counter, Setup&& setup, Run&& run) {
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto made = setup();
    state.ResumeTiming();
    total += Measure([&] { run(made); });
    ++runs;
  }
  Finish(state, kind, total, runs, counter);
}

void Tick() { PlayerLoop::Tick(); }

// ---- Scene objects with an update of their own.

class Spinner : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Bench", Spinner, HalvaneEngine::FrameBehaviour);

public:
  Spinner() = default;
  void Update() override {
    angle += 1.0f;
    transform()->set_localPosition(HalvaneEngine::Vector3(angle, 0, 0));
  }
  float angle = 0;
};

void SceneUpdates(benchmark::State& state) {
  PlayerLoop::Reset();
  std::vector<Ref<SceneObject>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) {
    objects.push_back(MakeRef<SceneObject>("Spinner"));
    objects.back()->AddComponent<Spinner>();
  }
  Tick();
  TimeFrames(state, "SceneUpdate", Tick);
  for (auto& o : objects) HalvaneEngine::EngineObject::DestroyImmediate(o.get());
  PlayerLoop::Reset();
}

// ---- Engine UI: a canvas with a vertical layout of N children, half texts, half images.

struct EngineCanvas {
  Ref<SceneObject> canvas;
  Ref<SceneObject> content;
  std::vector<Ref<HalvaneEngine::UI::Text>> texts;
  explicit EngineCanvas(int64_t n) {
    using namespace HalvaneEngine;
    PlayerLoop::Reset();
    Screen::SetSize(800, 600);
    canvas = MakeRef<SceneObject>("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    content = MakeRef<SceneObject>("Content");
    auto* rt = content->AddComponent<RectTransform>().get();
    rt->SetParent(canvas->transform(), false);
    rt->set_sizeDelta(Vector2(400, 600));
    content->AddComponent<UI::VerticalLayoutGroup>();
    auto fitter = content->AddComponent<UI::ContentSizeFitter>();
    fitter->set_verticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    for (int64_t i = 0; i < n; ++i) {
      auto child = MakeRef<SceneObject>("Item");
      child->AddComponent<RectTransform>()->SetParent(content->transform(), false);
      if (i % 2 == 0) {
        auto text = child->AddComponent<UI::Text>();
        text->set_text("Item number " + std::to_string(i) + " of the list");
        texts.push_back(text);
      } else {
        child->AddComponent<UI::Image>();
      }
    }
    PlayerLoop::Tick();
  }
  ~EngineCanvas() {
    HalvaneEngine::EngineObject::DestroyImmediate(canvas.get());
    PlayerLoop::Reset();
  }
};

void EngineUiStatic(benchmark::State& state) {
  EngineCanvas c(state.range(0));
  TimeFrames(state, "EngineUiStatic", Tick);
}

// One text changes each frame: one layout pass over the whole column.
void EngineUiChanged(benchmark::State& state) {
  EngineCanvas c(state.range(0));
  int64_t i = 0;
  TimeFrames(state, "EngineUiChanged", [&] {
    c.texts[static_cast<size_t>(i % static_cast<int64_t>(c.texts.size()))]->set_text("Changed " + std::to_string(i));
    ++i;
    Tick();
  });
}

// ---- The toolkit: plain widgets on the root, and a non-virtual list scrolled each frame.

struct Toolkit {
  Toolkit() {
    PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    Lumerel::WidgetRoot::inst();
  }
  ~Toolkit() {
    Lumerel::ResetToolkitForTests();
    PlayerLoop::Reset();
  }
};

Ref<Lumerel::Widget> MakeWidget(float x, float y, float w, float h) {
  Ref<Lumerel::Widget> r(new Lumerel::Widget());
  r->SetXY(x, y);
  r->SetSize(w, h);
  return r;
}

void ToolkitWidgets(benchmark::State& state) {
  Toolkit t;
  for (int64_t i = 0; i < state.range(0); ++i)
    Lumerel::WidgetRoot::inst()->AddChild(MakeWidget(static_cast<float>(i % 900), 10, 20, 20).get());
  Tick();
  TimeFrames(state, "ToolkitWidget", Tick);
}

Ref<Lumerel::ListWidget> MakeList(int64_t n) {
  Ref<Lumerel::ListWidget> list(new Lumerel::ListWidget());
  list->SetSize(300, 500);
  Lumerel::WidgetRoot::inst()->AddChild(list.get());
  new Lumerel::ScrollPane(list.get());
  for (int64_t i = 0; i < n; ++i) list->AddChild(MakeWidget(0, 0, 300, 40).get());
  return list;
}

void ListScrolled(benchmark::State& state) {
  Toolkit t;
  auto list = MakeList(state.range(0));
  Tick();
  float y = 0;
  TimeFrames(state, "ListScrolled", [&] {
    y = y > 2000 ? 0 : y + 37;
    list->scrollPane()->SetPosY(y, false);
    Tick();
  });
  list->Dispose();
}

// Disposing a list of N items: the cost per item of the whole teardown.
void ListTeardown(benchmark::State& state) {
  Toolkit t;
  TimeRuns(
      state, "ListTeardown", "ns_per_item", [&] { return MakeList(state.range(0)); },
      [](Ref<Lumerel::ListWidget>& list) { list->Dispose(); });
}

// Filling a non-virtual list one item from its pool at a time: the cost per add.
void ListFill(benchmark::State& state) {
  Toolkit t;
  auto creator = Lumerel::WidgetPool::creator;
  Lumerel::WidgetPool::creator = [](const std::string&) { return MakeWidget(0, 0, 300, 40); };
  const int64_t n = state.range(0);
  TimeRuns(
      state, "ListFill", "ns_per_add", [&] { return MakeList(0); },
      [n](Ref<Lumerel::ListWidget>& list) {
        for (int64_t i = 0; i < n; ++i) list->AddItemFromPool();
        // What a script reads back after its adds: the last item's place.
        benchmark::DoNotOptimize(list->GetChildAt(static_cast<int32_t>(n - 1))->y());
      });
  Lumerel::WidgetPool::creator = creator;
}

// Adding N listeners of distinct keys to one event: the cost per add.
void Listeners(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<int> keys(static_cast<size_t>(n));
  TimeRuns(
      state, "ListenerAdd", "ns_per_add", [] { return Ref<Lumerel::WidgetEventDispatcher>(new Lumerel::WidgetEventDispatcher()); },
      [&](Ref<Lumerel::WidgetEventDispatcher>& d) {
        for (int64_t i = 0; i < n; ++i) d->AddEventListener("onClick", &keys[static_cast<size_t>(i)], [] {});
      });
}

// ---- Tweens and timers on the frame clock.

void Tweens(benchmark::State& state) {
  PlayerLoop::Reset();
  Tavork::Tweening::TweenSystem::Clear(true);
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    Tavork::Tweening::TweenSystem::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 2.0f)
        ->SetLoops(-1, Tavork::Tweening::LoopType::Yoyo);
  }
  Tick();
  TimeFrames(state, "Tween", Tick);
  Tavork::Tweening::TweenSystem::Clear(true);
  PlayerLoop::Reset();
}

class TimerHost : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Bench", TimerHost, HalvaneEngine::FrameBehaviour);

public:
  TimerHost() = default;
};

void Timers(benchmark::State& state) {
  PlayerLoop::Reset();
  auto object = MakeRef<SceneObject>("Timers");
  auto host = object->AddComponent<TimerHost>();
  auto timers = MakeRef<Quick::TimerManager>(host.get());
  int64_t fired = 0;
  for (int64_t i = 0; i < state.range(0); ++i)
    timers->SetInterval([&fired] { ++fired; }, 0.1f + static_cast<float>(i % 10) * 0.05f);
  Tick();
  TimeFrames(state, "Timer", Tick);
  benchmark::DoNotOptimize(fired);
  timers->ClearAllTimer();
  HalvaneEngine::EngineObject::DestroyImmediate(object.get());
  PlayerLoop::Reset();
}

// N tweens on one target killed by the target: the cost per tween.
void TweenKill(benchmark::State& state) {
  using Tavork::Tweening::TweenSystem;
  PlayerLoop::Reset();
  TweenSystem::Clear(true);
  const int64_t n = state.range(0);
  auto value = std::make_shared<float>(0.0f);
  Ref<System::Object> target(new System::Object());
  int64_t killed = 0;
  TimeRuns(
      state, "TweenKill", "ns_per_tween",
      [&] {
        for (int64_t i = 0; i < n; ++i)
          TweenSystem::To<float>([value] { return *value; }, [value](float x) { *value = x; }, 100.0f, 2.0f)
              ->SetTarget(System::Any(target))
              ->OnKill([&killed] { ++killed; });
        return 0;
      },
      [&](int) { TweenSystem::Kill(System::Any(target)); });
  benchmark::DoNotOptimize(killed);
  TweenSystem::Clear(true);
  PlayerLoop::Reset();
}

// Quitting with N root scene objects, a tenth of them with a child and an update of their own: the cost per
// object of destroying the whole world.
void WorldTeardown(benchmark::State& state) {
  const int64_t n = state.range(0);
  TimeRuns(
      state, "WorldTeardown", "ns_per_object",
      [n] {
        PlayerLoop::Reset();
        for (int64_t i = 0; i < n; ++i) {
          auto o = MakeRef<SceneObject>("Object");
          if (i % 10 == 0) {
            o->AddComponent<Spinner>();
            MakeRef<SceneObject>("Child")->transform()->SetParent(o->transform(), false);
          }
        }
        Tick();
        return 0;
      },
      [](int) { HalvaneEngine::World::Get().DestroyAllObjects(); });
  PlayerLoop::Reset();
}

// ---- Armatures playing an animation on the shared clock.

// The example hero's data, loaded into the shared factory, for the life of one benchmark.
struct Heroes {
  Heroes() {
    using namespace Ossivars;
    PlayerLoop::Reset();
    HalvaneEngine::Application::SetDataPath(DRUNE_BENCH_SKELETON_PACKAGE);
    HalvaneEngine::Resources::Refresh();
    BaseFactory::ResetShared();
    ArmatureFactory& factory = *ArmatureFactory::factory();
    factory.LoadOssivarsData(std::optional<std::string>("skeleton/hero_ske"), std::optional<std::string>("hero"), 1.0f);
    factory.LoadTextureAtlasData(std::optional<std::string>("skeleton/hero_atlas"), std::optional<std::string>("hero"),
                                 1.0f, false);
  }
  ~Heroes() {
    for (auto& o : objects)
      if (HalvaneEngine::IsAlive(o)) HalvaneEngine::EngineObject::DestroyImmediate(o.get());
    objects.clear();
    Ossivars::BaseFactory::ResetShared();
    PlayerLoop::Reset();
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
  }
  // A hero walking, on a scene object of its own.
  Ref<SceneObject> Make() {
    auto object = MakeRef<SceneObject>("Hero");
    auto component = Ossivars::ArmatureFactory::factory()->BuildArmatureComponent("hero", "hero", std::nullopt,
                                                                                  std::nullopt, object.get(), false);
    if (component && component->animation() != nullptr) component->animation()->Play(std::string("walk"), -1);
    return object;
  }
  std::vector<Ref<SceneObject>> objects;
};

void Armatures(benchmark::State& state) {
  Heroes heroes;
  for (int64_t i = 0; i < state.range(0); ++i) heroes.objects.push_back(heroes.Make());
  Tick();
  TimeFrames(state, "Armature", Tick);
}

// N heroes walking, and each frame ten new ones built and the ten oldest destroyed: the cost of a frame per hero.
void ArmatureChurn(benchmark::State& state) {
  Heroes heroes;
  for (int64_t i = 0; i < state.range(0); ++i) heroes.objects.push_back(heroes.Make());
  Tick();
  size_t oldest = 0;
  TimeFrames(state, "ArmatureChurn", [&] {
    for (int k = 0; k < 10; ++k) {
      HalvaneEngine::EngineObject::DestroyImmediate(heroes.objects[oldest].get());
      heroes.objects[oldest] = heroes.Make();
      oldest = (oldest + 1) % heroes.objects.size();
    }
    Tick();
  });
}

void Register() {
  const std::vector<int64_t> counts = Counts();
  auto add = [&](const char* name, void (*fn)(benchmark::State&), bool once = false) {
    auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    for (int64_t n : counts) b->Arg(n);
    // The costly set-ups run once per count; their frames are averaged inside.
    b->Iterations(once ? 1 : 3);
  };
  add("Scale/SceneUpdate", SceneUpdates);
  add("Scale/ToolkitWidget", ToolkitWidgets);
  add("Scale/Tween", Tweens);
  add("Scale/Timer", Timers);
  add("Scale/EngineUiStatic", EngineUiStatic);
  add("Scale/EngineUiChanged", EngineUiChanged);
  add("Scale/ListScrolled", ListScrolled);
  add("Scale/ListTeardown", ListTeardown, true);
  add("Scale/ListFill", ListFill, true);
  add("Scale/ListenerAdd", Listeners);
  add("Scale/TweenKill", TweenKill, true);
  add("Scale/WorldTeardown", WorldTeardown, true);
  add("Scale/Armature", Armatures);
  add("Scale/ArmatureChurn", ArmatureChurn);
}

const bool registered = (Register(), true);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void PrintTable() {
  if (Order().empty()) return;
  std::printf("\nScaling: median cost per object (a frame's, or per item/add for the one-shot kinds), in microseconds,"
              "\nand the growth exponent of the whole cost from the previous count (1 = linear).\n");
  std::printf("%-18s %10s %14s %10s\n", "kind", "N", "us/object", "exponent");
  for (const std::string& kind : Order()) {
    double prevN = 0, prevTotal = 0;
    for (const auto& [n, sample] : Table()[kind]) {
      double total = Median(sample.nsPerFrame);
      double perObject = total / static_cast<double>(n) / 1000.0;
      if (prevN > 0 && prevTotal > 0 && total > 0) {
        double exponent = std::log(total / prevTotal) / std::log(static_cast<double>(n) / prevN);
        std::printf("%-18s %10lld %14.4f %10.2f\n", kind.c_str(), static_cast<long long>(n), perObject, exponent);
      } else {
        std::printf("%-18s %10lld %14.4f %10s\n", kind.c_str(), static_cast<long long>(n), perObject, "-");
      }
      prevN = static_cast<double>(n);
      prevTotal = total;
    }
  }
  (void)registered;
}

}  // namespace Bench::Scale
