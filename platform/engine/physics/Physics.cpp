// The ray query over every collider, in collider order.
#include "platform/engine/physics/Physics.h"

#include "platform/engine/SceneObject.h"

namespace HalvaneEngine {

// Filters a snapshot of the colliders by enabled state, owner and layer, then lets each remaining
// one test the ray itself.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask) {
  std::vector<RaycastHit> hits;
  if (!(maxDistance >= 0)) return hits;
  for (Collider* c : Collider::All()) {
    SceneObject* owner = c->sceneObject();
    if (!c->enabled() || owner == nullptr || !owner->activeInHierarchy()) continue;
    // Masking with 31 keeps the shift within 32 bits; layer 2 tests the bit of value 4.
    if ((static_cast<uint32_t>(layerMask) & (1u << (owner->layer() & 31))) == 0) continue;
    RaycastHit hit;
    if (c->Raycast(ray, hit, maxDistance)) hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace HalvaneEngine
