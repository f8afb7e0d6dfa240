// The overlay's refresh: frames counted over real time, the running average, the memory lines.
#include "display/bridges/StatsMan.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"
#include "platform/system/ValueRules.h"

namespace {

// Builds a text of frame time, frame rates and memory sizes. Start sets the time base and empties
// the text; Update counts each frame and, once more than updateInterval seconds have passed,
// rewrites the text and opens a new interval. The text is one static string shared by all
// instances, so the last one to refresh decides what stats() returns.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<StatsMan>(), true);

std::string& Text() {
  static std::string text;
  return text;
}

}  // namespace

const std::string& StatsMan::stats() { return Text(); }

void StatsMan::ResetStatics() { Text().clear(); }

void StatsMan::Start() {
  lastInterval = HalvaneEngine::Time::realtimeSinceStartup();
  frames = 0;
  framesav = 0;
  Text().clear();
  Text().reserve(200);
  HalvaneEngine::Screen::set_sleepTimeout(HalvaneEngine::SleepTimeout::NeverSleep);
}

void StatsMan::Update() {
  frames += 1;
  const float now = HalvaneEngine::Time::realtimeSinceStartup();
  // With an interval of 0 or more, passing this test also means that the elapsed time divided by
  // below is above 0.
  if (!(now > lastInterval + updateInterval)) return;
  // 30 frames in 1.2 seconds give 25 frames per second, and 1000 / 25 = 40 ms below.
  const float fps = frames / (now - lastInterval);
  const float ms = 1000.0f / std::max(fps, 0.00001f);
  framesavtick += 1;
  framesav += fps;
  // Averages the interval rates, not the frames, so a long interval weighs no more than a short
  // one: rates of 20 and 40 in the first two refreshes give 30.
  const float average = framesav / framesavtick;
  using System::FormatSingle;
  const int64_t allocated = 0, reserved = 0, unusedReserved = 0;
  Text() = "Time : " + FormatSingle(ms) + " ms     Current FPS: " + FormatSingle(fps) +
           "     AvgFPS: " + FormatSingle(average) + "\nGPU memory : " +
           std::to_string(HalvaneEngine::SystemInfo::graphicsMemorySize()) +
           "    Sys Memory : " + std::to_string(HalvaneEngine::SystemInfo::systemMemorySize()) +
           "\nTotalAllocatedMemory : " + std::to_string(allocated / 1048576) + "mb\nTotalReservedMemory : " +
           std::to_string(reserved / 1048576) + "mb\nTotalUnusedReservedMemory : " +
           std::to_string(unusedReserved / 1048576) + "mb";
  frames = 0;
  // Uses the time read above, so the time spent building the text counts towards the next
  // interval.
  lastInterval = now;
}
