// Transform: world values through the parent chain, re-parenting, sibling order and the engine's moves.
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/IEnumerator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Walks the children by index, so it sees the list as it is at each step.
class ChildEnumerator final : public System::Object, public System::Collections::IEnumerator {
  DRUNE_CLASS("HalvaneEngine", ChildEnumerator, System::Object, System::Collections::IEnumerator);

public:
  explicit ChildEnumerator(Transform* outer) : _outer(outer) {}
  // The index starts at -1, so the first call lands on child 0. If the current child leaves the
  // list during the walk, the later ones move down and the next call skips one: with A, B, C,
  // removing A at index 0 leads on to C.
  bool MoveNext() override { return ++_index < _outer->childCount(); }
  System::Any Current() const override {
    // Before the first MoveNext and past the end this gives an empty value, where GetChild would
    // throw.
    if (_index < 0 || _index >= _outer->childCount()) return {};
    return System::Any(System::Ref<Transform>(_outer->GetChild(_index)));
  }
  void Reset() override { _index = -1; }

private:
  // Held as a reference so that the transform stays alive as long as its enumerator.
  System::Ref<Transform> _outer;
  int32_t _index = -1;
};

int32_t CountSubtree(const Transform* t) {
  int32_t count = 1;
  for (const Transform* child : t->children()) count += CountSubtree(child);
  return count;
}

float SafeDivide(float value, float by, float fallback) { return by != 0.0f ? value / by : fallback; }

}  // namespace

Transform::Transform() = default;

Transform::~Transform() {
  // Transforms made on their own may still be linked when the last reference goes.
  if (_parent != nullptr) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // The child list does not own its entries: children are only cut loose and keep their local
  // values, which then read as world values.
  for (Transform* child : _children) child->_parent = nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // Recursion puts the parent's matrix on the left, so the local one applies first. A child at x 1
  // under an unrotated root at x 10 with scale 2 lands at x 12.
  Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  return _parent != nullptr ? _parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  // A transform's own rotation and scale do not move its origin, so only the parent's matrix is
  // needed.
  return _parent != nullptr ? _parent->localToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Transform::set_position(const Vector3& value) {
  set_localPosition(_parent != nullptr ? _parent->InverseTransformPoint(value) : value);
}

void Transform::set_localPosition(const Vector3& value) {
  // Stored before the hook runs, so an override reads the new position.
  StoreLocalPosition(value);
  OnLocalPositionChanged();
}

void Transform::StoreLocalPosition(const Vector3& value) {
  _localPosition = value;
  MarkChanged();
}

Quaternion Transform::rotation() const {
  return _parent != nullptr ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::set_rotation(const Quaternion& value) {
  // Solves parent rotation * local = value for local, the reverse of what rotation() computes.
  set_localRotation(_parent != nullptr ? Quaternion::Inverse(_parent->rotation()) * value : value);
}

void Transform::set_localRotation(const Quaternion& value) {
  // Normalized on every store, so rounding errors from repeated turns do not build up in the
  // length.
  _localRotation = Quaternion::Normalize(value);
  MarkChanged();
}

void Transform::set_localScale(const Vector3& value) {
  _localScale = value;
  MarkChanged();
}

Vector3 Transform::lossyScale() const {
  if (_parent == nullptr) return _localScale;
  // Taking the world rotation out of the matrix leaves the scale on its diagonal. Any skew sits
  // off the diagonal and is dropped.
  Matrix4x4 unrotated = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  return Vector3(unrotated.m00, unrotated.m11, unrotated.m22);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent != nullptr) t = t->_parent;
  return const_cast<Transform*>(t);
}

void Transform::MarkChanged() {
  _hasChanged = true;
  // Descendants compute their world values through this transform, so they count as changed too.
  // The cost of a change grows with the size of the subtree.
  for (Transform* child : _children) child->MarkChanged();
}

int32_t Transform::hierarchyCount() const { return CountSubtree(root()); }

// A stored capacity that the tree has outgrown is not reported: with 8 stored and 10 transforms,
// this returns 10.
int32_t Transform::hierarchyCapacity() const { return std::max(root()->_hierarchyCapacity, hierarchyCount()); }

void Transform::set_hierarchyCapacity(int32_t value) {
  if (value < hierarchyCount()) {
    Debug::LogError("hierarchyCapacity cannot be less than hierarchyCount.");
    return;
  }
  // Kept on the root, so every transform in the hierarchy reads the same value. After
  // re-parenting, the new root's value counts.
  root()->_hierarchyCapacity = value;
}

std::vector<Transform*>* Transform::SiblingList() const {
  if (_parent != nullptr) return &_parent->_children;
  SceneObject* object = sceneObject();
  if (object == nullptr) return nullptr;
  // A root has no parent to ask, so its list is found through the scene its object belongs to.
  SceneRecord* scene = World::Get().FindScene(object->_scene);
  return scene != nullptr ? &scene->roots : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Setting the current parent again stops here, so it does not move the transform to the end of
  // its siblings.
  if (parent == _parent || IsDestroyed() || (parent != nullptr && parent->IsDestroyed())) return;
  // IsChildOf is true for the transform itself as well, so this one test covers self-parenting and
  // longer cycles, which would make the parent walks endless.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Debug::LogError("Cannot make '" + name() + "' a child of itself or of one of its descendants.");
    return;
  }
  if (parent != nullptr && (parent->sceneObject() == nullptr) != (sceneObject() == nullptr)) {
    Debug::LogError("Cannot make '" + name() +
                    "' a child of a transform that is not on a scene object, or the other way round.");
    return;
  }
  // Read before relinking, because once _parent changes these getters go through the new chain.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();

  World& world = World::Get();
  // Done while _parent still names the old parent, which determines the list this transform sits
  // in.
  world.RemoveFromSiblings(this);
  _parent = parent;
  SceneObject* object = sceneObject();
  if (parent != nullptr) {
    parent->_children.push_back(this);
    parent->OnChildrenChanged();
    // The parent's scene object cannot be null here, since mixed pairs were turned away above.
    if (object != nullptr) world.SetSubtreeScene(this, parent->sceneObject()->_scene);
  } else if (object != nullptr) {
    if (SceneRecord* scene = world.FindScene(object->_scene)) scene->roots.push_back(this);
  }

  if (worldPositionStays) {
    if (parent != nullptr) {
      // Fields are written directly, not through the setters, so OnLocalPositionChanged stays
      // silent; MarkChanged and OnParentChanged then run once for the whole move.
      _localPosition = parent->InverseTransformPoint(worldPosition);
      _localRotation = Quaternion::Normalize(Quaternion::Inverse(parent->rotation()) * worldRotation);
      Vector3 parentScale = parent->lossyScale();
      // Works per axis: world scale 6 under parent scale 2 gives local 3. Under a parent scale of
      // 0 no local value could restore the world scale, so the old local one stays.
      _localScale = Vector3(SafeDivide(worldScale.x, parentScale.x, _localScale.x),
                            SafeDivide(worldScale.y, parentScale.y, _localScale.y),
                            SafeDivide(worldScale.z, parentScale.z, _localScale.z));
    } else {
      _localPosition = worldPosition;
      _localRotation = worldRotation;
      _localScale = worldScale;
    }
  }
  MarkChanged();
  OnParentChanged(worldPositionStays);
  if (object != nullptr) world.RefreshSubtree(*object);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  set_position(position);
  set_rotation(rotation);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (relativeTo == Space::World) {
    set_position(position() + translation);
  } else {
    set_position(position() + TransformDirection(translation));
  }
}

void Transform::Translate(const Vector3& translation, Transform* relativeTo) {
  if (relativeTo != nullptr) {
    set_position(position() + relativeTo->TransformDirection(translation));
  } else {
    set_position(position() + translation);
  }
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  Quaternion turn = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, as in the other
    // branch, about the world axes.
    set_localRotation(_localRotation * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  Quaternion turn = Quaternion::AngleAxis(angle, axis);
  if (relativeTo == Space::Self) {
    set_localRotation(_localRotation * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion turn = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the point, then adds the point back: 180 degrees about the up axis
  // through the origin takes (1, 0, 0) to (-1, 0, 0).
  set_position(point + turn * (position() - point));
  set_rotation(turn * rotation());
}

void Transform::LookAt(Transform* target, const Vector3& worldUp) {
  if (target == nullptr) return;
  LookAt(target->position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  // The limit below is on the squared length, so it means a distance under 0.000001.
  Vector3 direction = worldPosition - position();
  // Looking at one's own position has no direction: the rotation stays.
  if (direction.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(direction, worldUp));
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return Quaternion::Inverse(rotation()) * direction;
}

void Transform::DetachChildren() {
  // Loops over a copy, because each SetParent call takes the child out of _children.
  std::vector<Transform*> children = _children;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

void Transform::SetAsLastSibling() {
  // The size is one past the last place, and SetSiblingIndex clamps it after taking this transform
  // out: in a list of 3 it passes 3, which becomes 2.
  if (auto* list = SiblingList()) SetSiblingIndex(static_cast<int32_t>(list->size()));
}

void Transform::SetSiblingIndex(int32_t index) {
  std::vector<Transform*>* list = SiblingList();
  if (list == nullptr) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  // Removed before the index is applied, so the index is the final place: in A, B, C, moving A to
  // 1 gives B, A, C.
  list->erase(it);
  int32_t clamped = std::clamp(index, 0, static_cast<int32_t>(list->size()));
  list->insert(list->begin() + clamped, this);
  if (_parent != nullptr) _parent->OnChildrenChanged();
}

int32_t Transform::GetSiblingIndex() const {
  std::vector<Transform*>* list = SiblingList();
  // 0 is also the answer for a transform in no list, so it does not prove that there are siblings.
  if (list == nullptr) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int32_t>(it - list->begin());
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  size_t start = 0;
  while (start <= path.size() && !path.empty()) {
    size_t end = path.find('/', start);
    std::string_view step = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const Transform* next = nullptr;
    // The first child with the name is taken, with no going back: if two children are called a and
    // only the second has a child b, "a/b" gives null.
    for (const Transform* child : current->_children) {
      if (child->name() == step) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (end == std::string_view::npos) break;
    // After a trailing slash start equals the path's size, so one more step runs and looks for a
    // child with an empty name.
    start = end + 1;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* parent) const {
  if (parent == nullptr) return false;
  for (const Transform* t = this; t != nullptr; t = t->_parent) {
    if (t == parent) return true;
  }
  return false;
}

System::Ref<System::Object> Transform::GetEnumerator() { return System::Ref<System::Object>(new ChildEnumerator(this)); }

Transform* Transform::GetChild(int32_t index) const {
  // Checked while still signed, since a negative index would turn into a huge size_t.
  if (index < 0 || index >= childCount())
    throw System::ArgumentOutOfRangeException("Transform child out of bounds", "index");
  return _children[static_cast<size_t>(index)];
}

void Transform::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  // The cast relies on the clone being a Transform too. Only values are copied: parent and
  // children links are left as the clone has them, so it does not appear in the source's hierarchy
  // through this call.
  auto& copy = static_cast<Transform&>(clone);
  copy._localPosition = _localPosition;
  copy._localRotation = _localRotation;
  copy._localScale = _localScale;
  copy._hierarchyCapacity = _hierarchyCapacity;
}

}  // namespace HalvaneEngine
