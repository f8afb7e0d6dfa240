// Ray tests against boxes and spheres placed by their transforms, and the list of colliders in making order.
#include "platform/engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

namespace {

// Ray tests share one path: Raycast rejects unusable input, normalises the direction, asks the
// shape's Intersect for entry distance and world normal, and fills the hit. The list behind All is
// kept by the constructor, which appends, and the destructor, which erases, so it stays in
// creation order. CopyFieldsTo runs from base to derived, each level copying its own settings to
// the clone.
std::vector<Collider*>& Colliders() {
  static std::vector<Collider*> colliders;
  return colliders;
}

}  // namespace

RaycastHit::~RaycastHit() = default;

bool RaycastHit::operator==(const RaycastHit& o) const {
  return point == o.point && normal == o.normal && System::FloatEquals(distance, o.distance) &&
         textureCoord == o.textureCoord && collider.get() == o.collider.get();
}

// Texture coordinate and collider are left out, so hits that differ only there share a hash and
// equality tells them apart.
int32_t RaycastHit::GetHashCode() const {
  return System::HashCombine(point.GetHashCode(), normal.GetHashCode(), System::FloatHash(distance));
}

Collider::Collider() { Colliders().push_back(this); }

Collider::~Collider() { std::erase(Colliders(), this); }

std::vector<Collider*> Collider::All() {
  std::vector<Collider*> all;
  for (Collider* c : Colliders())
    if (IsAlive(c)) all.push_back(c);
  return all;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const {
  // The negated comparison also turns away a NaN distance, which a plain less-than test would let
  // through.
  if (transform() == nullptr || !(maxDistance >= 0)) return false;
  const Vector3 direction = ray.direction.normalized();
  if (direction.sqrMagnitude() == 0) return false;
  float distance = 0;
  Vector3 normal;
  // A miss returns before anything is written, so hitInfo keeps what the caller had in it.
  if (!Intersect(ray.origin, direction, distance, normal) || distance > maxDistance) return false;
  hitInfo.point = ray.origin + direction * distance;
  hitInfo.normal = normal;
  hitInfo.distance = distance;
  hitInfo.textureCoord = Vector2();
  hitInfo.collider = System::Ref<Collider>(const_cast<Collider*>(this));
  return true;
}

void Collider::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  auto& copy = static_cast<Collider&>(clone);
  copy._enabled = _enabled;
  copy._isTrigger = _isTrigger;
}

bool BoxCollider::Intersect(const Vector3& origin, const Vector3& direction, float& distance, Vector3& normal) const {
  // In the box's own space the transform's turn and scale are undone; an affine map keeps the ray parameter, so
  // the local entry parameter is the world distance along the unit world direction.
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  const Vector3 o = toLocal.MultiplyPoint3x4(origin);
  const Vector3 d = toLocal.MultiplyVector(direction);
  // Absolute values make a negative size describe the same box: -2 gives a half extent of 1.
  const Vector3 half(std::fabs(_size.x) * 0.5f, std::fabs(_size.y) * 0.5f, std::fabs(_size.z) * 0.5f);
  // The ray is inside the box between its latest entry and its earliest exit over the three axes.
  // From (0, 0, -5) along +Z at an unscaled unit box, x and y are parallel and inside, z gives 4.5
  // and 5.5, so the hit is at 4.5.
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = _center[axis] - half[axis];
    const float hi = _center[axis] + half[axis];
    // A ray parallel to this pair of faces has no crossing to divide for: it stays between them or
    // misses the box.
    if (d[axis] == 0) {
      if (o[axis] < lo || o[axis] > hi) return false;
      continue;
    }
    float t1 = (lo - o[axis]) / d[axis];
    float t2 = (hi - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterAxis = axis;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // A negative entry means the origin is inside the box or past it; an origin on a face, heading
  // in, hits at 0.
  if (enterAxis < 0 || enter < 0 || !std::isfinite(enter)) return false;
  Vector3 local;
  local[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
  // Normals go to world space by the transpose of the inverse placement.
  Vector3 world;
  for (int j = 0; j < 3; ++j) world[j] = toLocal(0, j) * local.x + toLocal(1, j) * local.y + toLocal(2, j) * local.z;
  distance = enter;
  normal = world.normalized();
  return true;
}

void BoxCollider::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Collider::CopyFieldsTo(clone, map);
  auto& copy = static_cast<BoxCollider&>(clone);
  copy._center = _center;
  copy._size = _size;
}

bool SphereCollider::Intersect(const Vector3& origin, const Vector3& direction, float& distance,
                               Vector3& normal) const {
  const Transform* t = transform();
  const Vector3 scale = t->lossyScale();
  const float r = _radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  if (!(r > 0)) return false;
  const Vector3 c = t->TransformPoint(_center);
  const Vector3 oc = origin - c;
  // With a unit direction the hit solves t * t + 2 * b * t + cc = 0. From 5 units away, aimed at
  // the centre with r 0.5: b is -5, cc 24.75, disc 0.25, and the nearer root 4.5.
  const float b = Vector3::Dot(oc, direction);
  const float cc = oc.sqrMagnitude() - r * r;
  if (cc < 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  const float hit = -b - std::sqrt(disc);
  if (hit < 0 || !std::isfinite(hit)) return false;
  distance = hit;
  normal = (origin + direction * hit - c).normalized();
  return true;
}

void SphereCollider::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Collider::CopyFieldsTo(clone, map);
  auto& copy = static_cast<SphereCollider&>(clone);
  copy._center = _center;
  copy._radius = _radius;
}

}  // namespace HalvaneEngine
