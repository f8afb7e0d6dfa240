// The engine's audio clip: a named sound asset of a length in seconds (no samples are kept: nothing plays sound).
#pragma once

#include <string>

#include "platform/engine/EngineObject.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class AudioClip final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", AudioClip, EngineObject);

public:
  AudioClip() = default;
  // A negative or non-number length counts as 0.
  AudioClip(std::string name, float length);

  // Seconds of sound at pitch 1.
  float length() const { return _length; }

private:
  float _length = 0;
};

}  // namespace HalvaneEngine
