// The engine's rectangle transform: a UI element's rectangle laid out by anchors, pivot, size and offsets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace HalvaneEngine {

enum class RectTransformEdge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
DRUNE_ENUM("HalvaneEngine", RectTransformEdge);
enum class RectTransformAxis : int32_t { Horizontal = 0, Vertical = 1 };
DRUNE_ENUM("HalvaneEngine", RectTransformAxis);

// The rectangle is placed in the parent's rectangle (a parent that is not a rectangle transform, or none,
// counts as a rectangle of size zero at the origin). Anchors are fractions of the parent's rectangle; the
// anchored position is the offset of the pivot from the point the anchors give (the anchors' lerp by the
// pivot); the size delta is what the rectangle adds to the distance between the anchors. The local position's
// x and y follow from these, and stay in step when the parent's rectangle changes; setting the local (or world)
// position moves the anchored position instead. z is the local position's z (anchoredPosition3D).
class RectTransform : public Transform {
  DRUNE_CLASS("HalvaneEngine", RectTransform, Transform);

public:
  using Edge = RectTransformEdge;
  using Axis = RectTransformAxis;

  RectTransform();

  // In local space, relative to the pivot: (-pivot * size, size).
  Rect rect() const;
  const Vector2& anchorMin() const { return _anchorMin; }
  void set_anchorMin(const Vector2& value);
  const Vector2& anchorMax() const { return _anchorMax; }
  void set_anchorMax(const Vector2& value);
  const Vector2& anchoredPosition() const { return _anchoredPosition; }
  void set_anchoredPosition(const Vector2& value);
  Vector3 anchoredPosition3D() const;
  void set_anchoredPosition3D(const Vector3& value);
  const Vector2& sizeDelta() const { return _sizeDelta; }
  void set_sizeDelta(const Vector2& value);
  // Setting the pivot keeps the anchored position, so the rectangle moves around the pivot.
  const Vector2& pivot() const { return _pivot; }
  void set_pivot(const Vector2& value);
  // The lower-left corner's offset from the lower-left anchor, and the upper-right corner's from the upper-right
  // anchor; setting one keeps the opposite corner in place.
  Vector2 offsetMin() const;
  void set_offsetMin(const Vector2& value);
  Vector2 offsetMax() const;
  void set_offsetMax(const Vector2& value);

  // Layout is kept up to date as values change; nothing is left to force.
  void ForceUpdateRectTransforms() {}
  // The corners in order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> LocalCorners() const;
  std::array<Vector3, 4> WorldCorners() const;
  // Into the first four elements of the array; a null array or one shorter than four logs an error and
  // writes nothing.
  void GetLocalCorners(std::vector<Vector3>* fourCornersArray) const;
  void GetWorldCorners(std::vector<Vector3>* fourCornersArray) const;
  // The edge or axis values outside the enumerations raise ArgumentOutOfRangeException.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

  // Told of each change that an automatic layout may depend on: this rectangle's size, anchors or pivot (and so
  // the sizes of children stretched by their anchors), its parent, its list of children, its object's
  // activation. The UI layer listens, so that it rebuilds only the layouts that changed. Main thread only.
  static inline void (*layoutInputChanged)(RectTransform& rect) = nullptr;
  void NotifyLayoutInput() {
    if (layoutInputChanged != nullptr) layoutInputChanged(*this);
  }

protected:
  void OnLocalPositionChanged() override;
  void OnParentChanged(bool worldPositionStays) override;
  void OnChildrenChanged() override { NotifyLayoutInput(); }

private:
  // The parent's rectangle in its local space; zero when the parent is not a rectangle transform.
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  // Recomputes the local position from the anchored position, then lays out the children.
  void Layout();
  void LayoutChildren();
  // After a change of this rectangle's size or shape: this one and every child that its anchors stretch.
  void SizeChanged(const Rect& before);
  void NotifySizeDown();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _anchoredPosition;
  Vector2 _sizeDelta{100.0f, 100.0f};
  Vector2 _pivot{0.5f, 0.5f};
};

}  // namespace HalvaneEngine
