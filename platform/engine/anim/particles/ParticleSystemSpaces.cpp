// The particle system's simulation space, scaling mode and texture-sheet animation, kept beside the system.
#include "platform/engine/anim/particles/ParticleSystemSpaces.h"

#include <unordered_map>

#include "platform/engine/anim/particles/ParticleSystem.h"

namespace HalvaneEngine {

ParticleSystemSpaces& SpacesOf(const ParticleSystem& system) {
  // Kept past the end of main, as components freed at exit may still ask.
  static auto* table = new std::unordered_map<int32_t, ParticleSystemSpaces>();
  return (*table)[system.GetInstanceID()];
}

}  // namespace HalvaneEngine
