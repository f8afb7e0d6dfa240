// CJK line breaking of 4 KB texts: short lines, and lines full of rich-text tags.
#include <benchmark/benchmark.h>

#include <string>

#include "display/text/UIText.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"

namespace {

using namespace HalvaneEngine;

// A styled text 300 wide under a canvas; the objects live as long as the benchmark.
struct FixScene {
  System::Ref<SceneObject> canvas, label;
  System::Ref<UIText> text;
  FixScene() {
    PlayerLoop::Reset();
    Screen::SetSize(800, 600);
    canvas = System::MakeRef<SceneObject>("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    label = System::MakeRef<SceneObject>("Label");
    auto rt = label->AddComponent<RectTransform>();
    rt->SetParent(canvas->transform(), false);
    rt->set_sizeDelta(Vector2(300, 2000));
    text = label->AddComponent<UIText>();
    text->set_fontSize(20);
  }
  // The body runs before the members are destroyed, so the loop is reset while the three
  // references still hold their objects.
  ~FixScene() { PlayerLoop::Reset(); }
};

// Appends whole pieces until the size is reached, so a multi-byte character or tag is never cut
// and the result may run over by less than one piece. An empty piece with a non-zero size would
// loop forever.
std::string Repeat(const std::string& piece, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

void Fix(benchmark::State& state, const std::string& input) {
  FixScene scene;
  // The scene is built once outside the loop, so only the call to Fix is timed.
  for (auto _ : state) benchmark::DoNotOptimize(scene.text->Fix(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void Fix4KShortLines(benchmark::State& state) { Fix(state, Repeat("第12行：一二三四五，六七abc\n", 4096)); }
// Each piece is 10 bytes in UTF-8, 7 of them markup, so 410 pieces give 4100 bytes with no
// newline.
void Fix4KBoldTags(benchmark::State& state) { Fix(state, Repeat("<b>一</b>", 4096)); }

}  // namespace

BENCHMARK(Fix4KShortLines)->Name("Text/Fix4KShortLines")->Unit(benchmark::kMillisecond);
BENCHMARK(Fix4KBoldTags)->Name("Text/Fix4KBoldTags")->Unit(benchmark::kMillisecond);
