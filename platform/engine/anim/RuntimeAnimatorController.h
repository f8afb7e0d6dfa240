// The engine's animator controller in its least form: a named asset with a list of clip names.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class RuntimeAnimatorController final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", RuntimeAnimatorController, EngineObject);

public:
  RuntimeAnimatorController(std::string controllerName, std::vector<std::string> clips) : _clips(std::move(clips)) {
    set_name(std::move(controllerName));
  }
  const std::vector<std::string>& animationClips() const { return _clips; }

private:
  std::vector<std::string> _clips;
};

}  // namespace HalvaneEngine
