// Fps: the frames-per-second label (its text kept for tests, nothing drawn) and the device capability report.
#pragma once

#include <string>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Type.h"

namespace Quick {

class Fps : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", Fps, HalvaneEngine::FrameBehaviour);

public:
  Fps() = default;

  // Reads no state of the component.
  std::string GetSystemInfo() const;

  // What the label shows: "FPS:" and the last average, two decimals.
  std::string LabelText() const { return "FPS:" + _fpsFormat; }
  static constexpr int32_t kLabelFontSize = 20;

protected:
  void Start() override;
  void Update() override;

private:
  float _updateInterval = 1.0f;
  float _accum = 0.0f;
  int32_t _frames = 0;
  float _timeLeft = 0.0f;
  std::string _fpsFormat;
};

}  // namespace Quick
