// The audio clip's length rule.
#include "platform/engine/anim/AudioClip.h"

#include <utility>

namespace HalvaneEngine {

AudioClip::AudioClip(std::string name, float length) : EngineObject(std::move(name)), _length(length > 0 ? length : 0) {}

}  // namespace HalvaneEngine
