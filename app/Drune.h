// Drune: the start-up component of "APIGame": adds the frame loop and starts the scripts; ends them at quit.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Type.h"

namespace Quick {

class Drune : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", Drune, HalvaneEngine::FrameBehaviour);

public:
  static inline const std::string MainJsFileName = "drune_ts.js";
  static inline const std::string MainModuleName = "drune_ts";
  static inline const std::vector<std::string> JsModules = {"lodash.js", "drune_ts.js"};

  Drune() = default;

  // Nothing calls it. Logs the screen's size and lets every canvas scaler of the loaded scenes match the width
  // (0) on a screen no wider than 16:9 (the aspect ratio less 16/9 below 0.01), else the height (1). The ratio
  // is worked out in floating point.
  static void SetScreenSize();

protected:
  void Awake() override;
  void OnApplicationQuit() override;
};

}  // namespace Quick
