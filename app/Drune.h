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

protected:
  void Awake() override;
  void OnApplicationQuit() override;
};

}  // namespace Quick
