// The engine's audio clip in its least form: a named asset with a length (no sound is played headless).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

class AudioClip final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", AudioClip, EngineObject);

public:
  AudioClip(std::string clipName, float lengthSeconds) : _length(lengthSeconds) { set_name(std::move(clipName)); }
  // Seconds.
  float length() const { return _length; }

private:
  float _length;
};

// The engine's animator controller in its least form: a named asset with a list of clip names.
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
