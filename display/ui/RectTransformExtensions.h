// Size, corner placement and anchor helpers over the engine's UI rectangle transform.
#pragma once

#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector2.h"

// Sizes are those of the rectangle's rect; a missing rectangle is the engine's null-reference error, except in
// AnchorToCorners, which names its argument.
class RectTransformExtensions {
public:
  RectTransformExtensions() = delete;
  using RectTransform = HalvaneEngine::RectTransform;
  using Vector2 = HalvaneEngine::Vector2;

  static float GetWidth(RectTransform* trans);
  static float GetHeight(RectTransform* trans);
  static Vector2 GetSize(RectTransform* trans);
  // Grows or shrinks around the pivot: the offsets move by the change weighted by the pivot.
  static void SetSize(RectTransform* trans, const Vector2& newSize);
  static void SetWidth(RectTransform* trans, float newSize);
  static void SetHeight(RectTransform* trans, float newSize);
  static void SetPivotAndAnchors(RectTransform* trans, const Vector2& aVec);
  static void SetBottomLeftPosition(RectTransform* trans, const Vector2& newPos);
  static void SetTopLeftPosition(RectTransform* trans, const Vector2& newPos);
  static void SetBottomRightPosition(RectTransform* trans, const Vector2& newPos);
  static void SetRightTopPosition(RectTransform* trans, const Vector2& newPos);
  // Turns the offsets into anchors so the rectangle stretches with its parent. Nothing without a parent, and
  // nothing under a parent of zero width or height (the anchors would be infinite).
  static void AnchorToCorners(RectTransform* transform);
  // Each writes one coordinate of one offset and keeps the other.
  static void SetLeft(RectTransform* trans, float val);
  static void SetBottom(RectTransform* trans, float val);
  static void SetTop(RectTransform* trans, float val);
  static void SetRight(RectTransform* trans, float val);
};
