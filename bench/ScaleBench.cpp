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

#include "app/TimerManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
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

// Runs `frame` kFrames times per iteration and records the cost of one frame per object.
template <class F>
void TimeFrames(benchmark::State& state, const char* kind, F&& frame) {
  const int64_t n = state.range(0);
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    frames += kFrames;
  }
  double perFrame = frames > 0 ? total / static_cast<double>(frames) : 0;
  state.counters["ns_per_object_frame"] = perFrame / static_cast<double>(n);
  Record(kind, n, perFrame);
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
  const int64_t n = state.range(0);
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = MakeList(n);
    state.ResumeTiming();
    auto start = Clock::now();
    list->Dispose();
    total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++runs;
  }
  double perRun = runs > 0 ? total / static_cast<double>(runs) : 0;
  state.counters["ns_per_item"] = perRun / static_cast<double>(n);
  Record("ListTeardown", n, perRun);
}

// Adding N listeners of distinct keys to one event: the cost per add.
void Listeners(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<int> keys(static_cast<size_t>(n));
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    Ref<Lumerel::WidgetEventDispatcher> d(new Lumerel::WidgetEventDispatcher());
    auto start = Clock::now();
    for (int64_t i = 0; i < n; ++i) d->AddEventListener("onClick", &keys[static_cast<size_t>(i)], [] {});
    total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++runs;
    state.PauseTiming();
    d = nullptr;
    state.ResumeTiming();
  }
  double perRun = runs > 0 ? total / static_cast<double>(runs) : 0;
  state.counters["ns_per_add"] = perRun / static_cast<double>(n);
  Record("ListenerAdd", n, perRun);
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

// ---- Armatures playing an animation on the shared clock.

void Armatures(benchmark::State& state) {
  using namespace Ossivars;
  PlayerLoop::Reset();
  HalvaneEngine::Application::SetDataPath(DRUNE_BENCH_SKELETON_PACKAGE);
  HalvaneEngine::Resources::Refresh();
  BaseFactory::ResetShared();
  ArmatureFactory& factory = *ArmatureFactory::factory();
  factory.LoadOssivarsData(std::optional<std::string>("skeleton/hero_ske"), std::optional<std::string>("hero"), 1.0f);
  factory.LoadTextureAtlasData(std::optional<std::string>("skeleton/hero_atlas"), std::optional<std::string>("hero"),
                               1.0f, false);
  std::vector<Ref<SceneObject>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) {
    objects.push_back(MakeRef<SceneObject>("Hero"));
    auto component =
        factory.BuildArmatureComponent("hero", "hero", std::nullopt, std::nullopt, objects.back().get(), false);
    if (component && component->animation() != nullptr) component->animation()->Play(std::string("walk"), -1);
  }
  Tick();
  TimeFrames(state, "Armature", Tick);
  for (auto& o : objects) HalvaneEngine::EngineObject::DestroyImmediate(o.get());
  BaseFactory::ResetShared();
  PlayerLoop::Reset();
  HalvaneEngine::Application::Reset();
  HalvaneEngine::Resources::Refresh();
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
  add("Scale/ListenerAdd", Listeners);
  add("Scale/Armature", Armatures);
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
