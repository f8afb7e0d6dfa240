// Ray queries over the colliders of the scene.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/RenderTypes.h"

namespace HalvaneEngine {

class Physics {
public:
  Physics() = delete;

  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  // Every layer but "Ignore Raycast".
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int32_t AllLayers = -1;

  // Every hit of the ray within maxDistance on an enabled collider of an active object whose layer is in the
  // mask, in collider order (not by distance); one hit per collider.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                            int32_t layerMask = DefaultRaycastLayers);
};

}  // namespace HalvaneEngine
