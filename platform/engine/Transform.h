// The engine's transform: local and world position, rotation and scale, and the scene hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class Space : int32_t { World = 0, Self = 1 };
DRUNE_ENUM("HalvaneEngine", Space);

// Every scene object has exactly one transform, its first component. World values are computed through the
// parent chain on each read (translation, then rotation, then scale, as the engine composes them); setting a
// world value stores the local value that produces it. Euler angles are degrees applied Z, then X, then Y.
//
// The hierarchy: a root transform sits in its scene's list of roots, a child in its parent's list of children;
// sibling indices are places in those lists. A transform made on its own (`new RectTransform()`) has no scene
// object and takes part in no scene, but its values and hierarchy calls still work.
class Transform : public Component {
  DRUNE_CLASS("HalvaneEngine", Transform, Component);

public:
  Transform();
  ~Transform() override;

  Vector3 position() const;
  void set_position(const Vector3& value);
  const Vector3& localPosition() const { return _localPosition; }
  void set_localPosition(const Vector3& value);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& value) { set_rotation(Quaternion::Euler(value)); }
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void set_localEulerAngles(const Vector3& value) { set_localRotation(Quaternion::Euler(value)); }
  // The local axes in world space.
  Vector3 right() const { return rotation() * Vector3::right; }
  void set_right(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::right, value)); }
  Vector3 up() const { return rotation() * Vector3::up; }
  void set_up(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::up, value)); }
  Vector3 forward() const { return rotation() * Vector3::forward; }
  void set_forward(const Vector3& value) { set_rotation(Quaternion::LookRotation(value)); }
  Quaternion rotation() const;
  void set_rotation(const Quaternion& value);
  const Quaternion& localRotation() const { return _localRotation; }
  void set_localRotation(const Quaternion& value);
  const Vector3& localScale() const { return _localScale; }
  void set_localScale(const Vector3& value);
  // The world scale as far as a vector can hold it: exact unless a rotated child under a non-uniform scale
  // makes the world matrix skewed.
  Vector3 lossyScale() const;

  Transform* parent() const { return _parent; }
  // As SetParent(value, true).
  void set_parent(Transform* value) { SetParent(value, true); }
  Transform* root() const;
  int32_t childCount() const { return static_cast<int32_t>(_children.size()); }
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return Matrix4x4::Inverse(localToWorldMatrix()); }

  // Set by every change of this transform's or an ancestor's values or parent; only code clears it.
  bool hasChanged() const { return _hasChanged; }
  void set_hasChanged(bool value) { _hasChanged = value; }
  // The number of transforms under this transform's root, the root included.
  int32_t hierarchyCount() const;
  int32_t hierarchyCapacity() const;
  // A capacity below the hierarchy's count logs an error and changes nothing.
  void set_hierarchyCapacity(int32_t value);

  // Moves this transform under `parent` (null: to the roots of its scene), last among its new siblings. With
  // worldPositionStays the world position, rotation and scale are kept and the local values change; without it
  // the local values are kept. A parent in another scene moves the subtree to that scene. Making a transform its
  // own ancestor, or re-parenting a transform with no scene object under one that has one (or the other way
  // round), logs an error and changes nothing.
  void SetParent(Transform* parent) { SetParent(parent, true); }
  void SetParent(Transform* parent, bool worldPositionStays);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  void Translate(const Vector3& translation) { Translate(translation, Space::Self); }
  void Translate(const Vector3& translation, Space relativeTo);
  // Along the axes of `relativeTo`; null means world axes.
  void Translate(const Vector3& translation, Transform* relativeTo);
  void Translate(float x, float y, float z) { Translate(Vector3(x, y, z), Space::Self); }
  void Translate(float x, float y, float z, Space relativeTo) { Translate(Vector3(x, y, z), relativeTo); }
  void Translate(float x, float y, float z, Transform* relativeTo) { Translate(Vector3(x, y, z), relativeTo); }

  void Rotate(const Vector3& eulers) { Rotate(eulers, Space::Self); }
  void Rotate(const Vector3& eulers, Space relativeTo);
  void Rotate(const Vector3& axis, float angle) { Rotate(axis, angle, Space::Self); }
  void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self); }
  void Rotate(const Vector3& axis, float angle, Space relativeTo);
  void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) {
    Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
  }
  // About a world axis through a world point: both position and rotation change.
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);

  // Points the forward axis at the target (a null target does nothing), the up axis as near `worldUp` as it goes.
  void LookAt(Transform* target) { LookAt(target, Vector3::up); }
  void LookAt(const Vector3& worldPosition) { LookAt(worldPosition, Vector3::up); }
  void LookAt(Transform* target, const Vector3& worldUp);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp);

  // Directions: rotation only. Vectors: rotation and scale. Points: position, rotation and scale.
  Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
  Vector3 TransformDirection(float x, float y, float z) const { return TransformDirection(Vector3(x, y, z)); }
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformDirection(float x, float y, float z) const {
    return InverseTransformDirection(Vector3(x, y, z));
  }
  Vector3 TransformVector(const Vector3& vector) const { return localToWorldMatrix().MultiplyVector(vector); }
  Vector3 TransformVector(float x, float y, float z) const { return TransformVector(Vector3(x, y, z)); }
  Vector3 InverseTransformVector(const Vector3& vector) const { return worldToLocalMatrix().MultiplyVector(vector); }
  Vector3 InverseTransformVector(float x, float y, float z) const { return InverseTransformVector(Vector3(x, y, z)); }
  Vector3 TransformPoint(const Vector3& position) const { return localToWorldMatrix().MultiplyPoint3x4(position); }
  Vector3 TransformPoint(float x, float y, float z) const { return TransformPoint(Vector3(x, y, z)); }
  Vector3 InverseTransformPoint(const Vector3& position) const {
    return worldToLocalMatrix().MultiplyPoint3x4(position);
  }
  Vector3 InverseTransformPoint(float x, float y, float z) const { return InverseTransformPoint(Vector3(x, y, z)); }

  // Every child becomes a root of the scene, keeping its world values.
  void DetachChildren();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Clamped to the list: below 0 is first, past the end is last.
  void SetSiblingIndex(int32_t index);
  int32_t GetSiblingIndex() const;
  // A descendant by path: names separated by '/', each step among the direct children (inactive ones too);
  // the empty path is this transform. Null when some step has no child of that name.
  Transform* Find(std::string_view path) const;
  // This transform is `parent` or lies under it.
  bool IsChildOf(const Transform* parent) const;
  // An enumerator (System::Collections::IEnumerator) of the children, each a Transform; it reads the list as it
  // is at each step.
  System::Ref<System::Object> GetEnumerator();
  // ArgumentOutOfRangeException "Transform child out of bounds" outside [0, childCount).
  Transform* GetChild(int32_t index) const;
  const std::vector<Transform*>& children() const { return _children; }

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  // For RectTransform, which keeps its anchored position in step with the local position.
  virtual void OnLocalPositionChanged() {}
  virtual void OnParentChanged(bool worldPositionStays) { (void)worldPositionStays; }
  // A child joined, left or moved among the children.
  virtual void OnChildrenChanged() {}
  // Sets the local position without the notification (RectTransform laying itself out).
  void StoreLocalPosition(const Vector3& value);
  void MarkChanged();

private:
  friend class World;
  friend class SceneObject;
  // The list this transform sits in: its parent's children or its scene's roots (null when it has neither).
  std::vector<Transform*>* SiblingList() const;

  Vector3 _localPosition;
  Quaternion _localRotation = Quaternion::identity;
  Vector3 _localScale = Vector3::one;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  int32_t _hierarchyCapacity = 0;
  bool _hasChanged = true;
};

}  // namespace HalvaneEngine
