// The statistics overlay: frame time, frame rates and memory figures, refreshed once per interval.
#pragma once

#include <string>

#include "platform/engine/FrameBehaviour.h"

// Nothing is drawn on this platform; the overlay's text is readable instead. The headless engine keeps no
// allocator statistics, so the three allocator lines read 0.
class StatsMan : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", StatsMan, HalvaneEngine::FrameBehaviour);

public:
  StatsMan() = default;

  // The overlay text; empty until the first refresh.
  static const std::string& stats();

  float updateInterval = 1;

  void Start() override;
  void Update() override;

  // For tests: empties the text.
  static void ResetStatics();

private:
  float lastInterval = 0;
  float frames = 0;
  float framesavtick = 0;
  float framesav = 0;
};
