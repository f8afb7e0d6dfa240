// The least physics: box and sphere colliders that rays can hit, and the record of one hit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class Collider;

// One ray hit: where, the surface normal there, how far along the ray, and what was hit. Box and sphere
// colliders have no texture mapping, so their texture coordinate is (0, 0).
struct RaycastHit {
  DRUNE_STRUCT("HalvaneEngine", RaycastHit);

  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Vector2 textureCoord;
  System::Ref<Collider> collider;

  RaycastHit() = default;
  RaycastHit(const RaycastHit&) = default;
  RaycastHit& operator=(const RaycastHit&) = default;
  ~RaycastHit();

  bool operator==(const RaycastHit& o) const;
  int32_t GetHashCode() const;
};

// A shape on a scene object that rays hit. Colliders are kept in the order they were made: the order in which
// Physics::RaycastAll reports their hits. A ray that starts inside a shape does not hit it.
class Collider : public Component {
  DRUNE_CLASS("HalvaneEngine", Collider, Component);

public:
  Collider();
  ~Collider() override;

  bool enabled() const { return _enabled; }
  void set_enabled(bool value) { _enabled = value; }
  // Kept for reading back: no contacts are simulated.
  bool isTrigger() const { return _isTrigger; }
  void set_isTrigger(bool value) { _isTrigger = value; }

  // The first hit of the ray on this shape within maxDistance (its world placement included).
  bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

  // Every collider not yet destroyed, oldest first.
  static std::vector<Collider*> All();

protected:
  // The entry distance of the ray (origin and unit direction in world space) and the world normal there.
  virtual bool Intersect(const Vector3& origin, const Vector3& direction, float& distance, Vector3& normal) const = 0;

private:
  bool _enabled = true;
  bool _isTrigger = false;
};

// A box by its centre and size in the object's local space; it turns and scales with the transform.
class BoxCollider final : public Collider {
  DRUNE_CLASS("HalvaneEngine", BoxCollider, Collider);

public:
  BoxCollider() = default;
  Vector3 center() const { return _center; }
  void set_center(const Vector3& value) { _center = value; }
  Vector3 size() const { return _size; }
  void set_size(const Vector3& value) { _size = value; }
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  bool Intersect(const Vector3& origin, const Vector3& direction, float& distance, Vector3& normal) const override;

private:
  Vector3 _center;
  Vector3 _size{1, 1, 1};
};

// A sphere by its local centre and radius; the radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
  DRUNE_CLASS("HalvaneEngine", SphereCollider, Collider);

public:
  SphereCollider() = default;
  Vector3 center() const { return _center; }
  void set_center(const Vector3& value) { _center = value; }
  float radius() const { return _radius; }
  void set_radius(float value) { _radius = value; }
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  bool Intersect(const Vector3& origin, const Vector3& direction, float& distance, Vector3& normal) const override;

private:
  Vector3 _center;
  float _radius = 0.5f;
};

}  // namespace HalvaneEngine
