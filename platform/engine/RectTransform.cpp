// RectTransform: the rectangle of a UI element and the anchored layout that keeps it in its parent's rectangle.
#include "platform/engine/RectTransform.h"

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Keeps a UI element's local position in step with its anchors, pivot and size. The local x and y
// equal AnchorReference plus the anchored position: Layout derives the first from the second and
// recurses into the children, while OnLocalPositionChanged goes the other way. Sizes are not
// stored but worked out by rect() from the parent's rectangle. Setters that can change the size
// take rect() before writing, so that SizeChanged can compare and notify the stretched
// descendants.
int AxisIndex(RectTransformAxis axis) {
  switch (axis) {
    case RectTransformAxis::Horizontal: return 0;
    case RectTransformAxis::Vertical: return 1;
  }
  throw System::ArgumentOutOfRangeException("The axis is not a rectangle axis.", "axis");
}

}  // namespace

RectTransform::RectTransform() = default;

// Without a RectTransform parent the zero rectangle makes the anchors contribute nothing, leaving
// the size equal to _sizeDelta. As rect() calls this in turn, each call walks up the chain of
// RectTransform parents.
Rect RectTransform::ParentRect() const {
  auto* parentRect = dynamic_cast<const RectTransform*>(parent());
  return parentRect != nullptr ? parentRect->rect() : Rect::zero;
}

// The point in the parent's space from which the anchored position is measured: the pivot's
// fraction of the way between the anchors. In a parent from -50 to 50, anchors 0 and 1 with pivot
// 0.25 give -25.
Vector2 RectTransform::AnchorReference() const {
  Rect p = ParentRect();
  return Vector2(p.x + p.width * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
                 p.y + p.height * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y));
}

Rect RectTransform::rect() const {
  Rect p = ParentRect();
  float width = _sizeDelta.x + (_anchorMax.x - _anchorMin.x) * p.width;
  float height = _sizeDelta.y + (_anchorMax.y - _anchorMin.y) * p.height;
  // The origin is the pivot, so the lower corner is negative for a pivot inside. With a parent 200
  // wide, anchors 0 and 1, _sizeDelta -20 and pivot 0.5, the width is 180 and x is -90.
  return Rect(-_pivot.x * width, -_pivot.y * height, width, height);
}

void RectTransform::Layout() {
  Vector2 reference = AnchorReference();
  StoreLocalPosition(Vector3(reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, localPosition().z));
  LayoutChildren();
}

void RectTransform::LayoutChildren() {
  for (Transform* child : children()) {
    // A child that is not a RectTransform is skipped along with everything below it.
    if (auto* rectChild = dynamic_cast<RectTransform*>(child)) rectChild->Layout();
  }
}

void RectTransform::OnLocalPositionChanged() {
  Vector2 reference = AnchorReference();
  _anchoredPosition = Vector2(localPosition().x - reference.x, localPosition().y - reference.y);
}

// When the world position stays, the anchored position is recomputed to fit it; otherwise the
// anchored position is kept and the element moves. Children are laid out either way, as the new
// parent may change this rectangle.
void RectTransform::OnParentChanged(bool worldPositionStays) {
  if (worldPositionStays) {
    OnLocalPositionChanged();
    LayoutChildren();
  } else {
    Layout();
  }
  NotifyLayoutInput();
  NotifySizeDown();
}

void RectTransform::SizeChanged(const Rect& before) {
  // The null test comes first to spare the walk up the parents. The comparison covers x and y too,
  // so a pivot change on an element with a size counts.
  if (layoutInputChanged == nullptr || rect() == before) return;
  NotifySizeDown();
}

void RectTransform::NotifySizeDown() {
  if (layoutInputChanged == nullptr) return;
  NotifyLayoutInput();
  for (Transform* child : children()) {
    auto* rectChild = dynamic_cast<RectTransform*>(child);
    // Only a child whose anchors differ on some axis takes size from its parent; the others keep
    // theirs, so their branches need no notice.
    if (rectChild != nullptr && (rectChild->_anchorMin.x != rectChild->_anchorMax.x ||
                                 rectChild->_anchorMin.y != rectChild->_anchorMax.y))
      rectChild->NotifySizeDown();
  }
}

void RectTransform::set_anchorMin(const Vector2& value) {
  // An unchanged anchor still lays out again, but sends no notifications.
  if (_anchorMin == value) return Layout();
  Rect before = rect();
  _anchorMin = value;
  Layout();
  NotifyLayoutInput();
  SizeChanged(before);
}

void RectTransform::set_anchorMax(const Vector2& value) {
  if (_anchorMax == value) return Layout();
  Rect before = rect();
  _anchorMax = value;
  Layout();
  NotifyLayoutInput();
  SizeChanged(before);
}

// The rectangle itself is unchanged, so the children, placed relative to it, need no layout.
void RectTransform::set_anchoredPosition(const Vector2& value) {
  _anchoredPosition = value;
  Vector2 reference = AnchorReference();
  StoreLocalPosition(Vector3(reference.x + value.x, reference.y + value.y, localPosition().z));
}

Vector3 RectTransform::anchoredPosition3D() const {
  return Vector3(_anchoredPosition.x, _anchoredPosition.y, localPosition().z);
}

void RectTransform::set_anchoredPosition3D(const Vector3& value) {
  _anchoredPosition = Vector2(value.x, value.y);
  Vector2 reference = AnchorReference();
  StoreLocalPosition(Vector3(reference.x + value.x, reference.y + value.y, value.z));
}

void RectTransform::set_sizeDelta(const Vector2& value) {
  Rect before = rect();
  _sizeDelta = value;
  // The element's own local position does not depend on its size, so only the children are laid
  // out.
  MarkChanged();
  LayoutChildren();
  SizeChanged(before);
}

void RectTransform::set_pivot(const Vector2& value) {
  Rect before = rect();
  _pivot = value;
  // The anchored position is kept, so the rectangle shifts around the pivot; with separate anchors
  // the reference point moves as well.
  Layout();
  SizeChanged(before);
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

void RectTransform::set_offsetMin(const Vector2& value) {
  // Must be read before the fields change. With _sizeDelta 100, pivot 0.5 and position 0, setting
  // -30 gives an offset of 20, then size 80 and position 10, so offsetMax stays 50.
  Vector2 offset = value - offsetMin();
  Rect before = rect();
  _sizeDelta -= offset;
  _anchoredPosition += Vector2::Scale(offset, Vector2::one - _pivot);
  Layout();
  SizeChanged(before);
}

Vector2 RectTransform::offsetMax() const {
  return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot);
}

void RectTransform::set_offsetMax(const Vector2& value) {
  Vector2 offset = value - offsetMax();
  Rect before = rect();
  _sizeDelta += offset;
  // Moving the position by the pivot's share of the growth holds offsetMin still.
  _anchoredPosition += Vector2::Scale(offset, _pivot);
  Layout();
  SizeChanged(before);
}

// The order is lower left, upper left, upper right, lower right, and WorldCorners keeps it.
std::array<Vector3, 4> RectTransform::LocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
          Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  std::array<Vector3, 4> corners = LocalCorners();
  Matrix4x4 toWorld = localToWorldMatrix();
  for (Vector3& corner : corners) corner = toWorld.MultiplyPoint3x4(corner);
  return corners;
}

void RectTransform::GetLocalCorners(std::vector<Vector3>* fourCornersArray) const {
  if (fourCornersArray == nullptr || fourCornersArray->size() < 4) {
    Debug::LogError("Calling GetLocalCorners with an array that is null or has less than 4 elements.");
    return;
  }
  std::array<Vector3, 4> corners = LocalCorners();
  // Only the first four elements are written; a longer vector keeps the rest.
  std::copy(corners.begin(), corners.end(), fourCornersArray->begin());
}

void RectTransform::GetWorldCorners(std::vector<Vector3>* fourCornersArray) const {
  if (fourCornersArray == nullptr || fourCornersArray->size() < 4) {
    Debug::LogError("Calling GetWorldCorners with an array that is null or has less than 4 elements.");
    return;
  }
  std::array<Vector3, 4> corners = WorldCorners();
  std::copy(corners.begin(), corners.end(), fourCornersArray->begin());
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis;
  bool fromEnd;
  switch (edge) {
    case Edge::Left: axis = 0; fromEnd = false; break;
    case Edge::Right: axis = 0; fromEnd = true; break;
    case Edge::Top: axis = 1; fromEnd = true; break;
    case Edge::Bottom: axis = 1; fromEnd = false; break;
    // Thrown before a field is written, so a bad edge leaves the layout as it was.
    default: throw System::ArgumentOutOfRangeException("The edge is not a rectangle edge.", "edge");
  }
  float anchor = fromEnd ? 1.0f : 0.0f;
  Rect before = rect();
  bool anchorsMove = _anchorMin[axis] != anchor || _anchorMax[axis] != anchor;
  _anchorMin[axis] = anchor;
  _anchorMax[axis] = anchor;
  _sizeDelta[axis] = size;
  // With both anchors on one edge, the size is exactly `size`. For Right with inset 10, size 100
  // and pivot 0.5 the position is -60, putting the right edge 10 inside the parent's.
  _anchoredPosition[axis] = fromEnd ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
  Layout();
  if (anchorsMove) NotifyLayoutInput();
  SizeChanged(before);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = AxisIndex(axis);
  Rect p = ParentRect();
  float parentSize = i == 0 ? p.width : p.height;
  Rect before = rect();
  // Solves rect()'s width formula for _sizeDelta: size 150 in a parent of 200 with anchors 0 and 1
  // gives -50.
  _sizeDelta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
  MarkChanged();
  LayoutChildren();
  SizeChanged(before);
}

void RectTransform::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Transform::CopyFieldsTo(clone, map);
  if (auto* copy = dynamic_cast<RectTransform*>(&clone)) {
    // The fields are copied directly rather than through the setters, which would run a layout and
    // notify for each one.
    copy->_anchorMin = _anchorMin;
    copy->_anchorMax = _anchorMax;
    copy->_anchoredPosition = _anchoredPosition;
    copy->_sizeDelta = _sizeDelta;
    copy->_pivot = _pivot;
  }
}

}  // namespace HalvaneEngine
