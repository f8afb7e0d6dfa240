// Size, corner placement and anchor helpers over the engine's UI rectangle transform.
#include "display/ui/RectTransformExtensions.h"

#include "platform/engine/Vector3.h"
#include "platform/system/Exception.h"

using HalvaneEngine::RectTransform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;

namespace {

// Resizes, places and anchors a UI rectangle by working out new offsets, positions or anchors from
// its present rect and pivot. All helpers but AnchorToCorners reach the rectangle through a shared
// check that turns a null pointer into an exception. Setting one dimension goes through SetSize
// with the other filled in from the current rect, and the four corner setters convert a corner
// into the pivot's position and leave the write to Place. No state is kept between calls.
RectTransform& Need(RectTransform* trans) {
  if (trans == nullptr) throw System::NullReferenceException();
  return *trans;
}

void Place(RectTransform* trans, float x, float y) {
  RectTransform& rt = Need(trans);
  // The point placed is the pivot, in the parent's local space. The z is read back so that moving
  // a corner does not change the depth.
  rt.set_localPosition(Vector3(x, y, rt.localPosition().z));
}

}  // namespace

float RectTransformExtensions::GetWidth(RectTransform* trans) { return Need(trans).rect().width; }

float RectTransformExtensions::GetHeight(RectTransform* trans) { return Need(trans).rect().height; }

Vector2 RectTransformExtensions::GetSize(RectTransform* trans) {
  HalvaneEngine::Rect r = Need(trans).rect();
  return Vector2(r.width, r.height);
}

void RectTransformExtensions::SetSize(RectTransform* trans, const Vector2& newSize) {
  RectTransform& rt = Need(trans);
  Vector2 old = GetSize(trans);
  Vector2 d(newSize.x - old.x, newSize.y - old.y);
  Vector2 p = rt.pivot();
  Vector2 min = rt.offsetMin();
  // Going from width 100 to 140 with pivot x 0.5 gives d.x = 40, so the left offset drops by 20
  // and the right one grows by 20. With pivot x 0 only the right edge moves. Working with the
  // change instead of an absolute size also holds for stretched anchors.
  rt.set_offsetMin(Vector2(min.x - d.x * p.x, min.y - d.y * p.y));
  Vector2 max = rt.offsetMax();
  rt.set_offsetMax(Vector2(max.x + d.x * (1.0f - p.x), max.y + d.y * (1.0f - p.y)));
}

void RectTransformExtensions::SetWidth(RectTransform* trans, float newSize) {
  // Passing the current height makes the vertical change 0, so the vertical offsets keep their
  // values.
  SetSize(trans, Vector2(newSize, GetHeight(trans)));
}

void RectTransformExtensions::SetHeight(RectTransform* trans, float newSize) {
  SetSize(trans, Vector2(GetWidth(trans), newSize));
}

void RectTransformExtensions::SetPivotAndAnchors(RectTransform* trans, const Vector2& aVec) {
  RectTransform& rt = Need(trans);
  // Both anchors end on one point, so the rectangle no longer stretches with its parent.
  rt.set_pivot(aVec);
  rt.set_anchorMin(aVec);
  rt.set_anchorMax(aVec);
}

void RectTransformExtensions::SetBottomLeftPosition(RectTransform* trans, const Vector2& newPos) {
  Vector2 p = Need(trans).pivot();
  // The pivot lies p.x widths right of the left edge and p.y heights above the bottom: corner (10,
  // 20), size 100 by 50 and pivot (0.5, 0.5) give (60, 45).
  Place(trans, newPos.x + p.x * GetWidth(trans), newPos.y + p.y * GetHeight(trans));
}

void RectTransformExtensions::SetTopLeftPosition(RectTransform* trans, const Vector2& newPos) {
  Vector2 p = Need(trans).pivot();
  // The top edge is 1 - p.y heights above the pivot, so that part is subtracted: top 20, height 50
  // and pivot y 0.5 give y = -5.
  Place(trans, newPos.x + p.x * GetWidth(trans), newPos.y - (1.0f - p.y) * GetHeight(trans));
}

void RectTransformExtensions::SetBottomRightPosition(RectTransform* trans, const Vector2& newPos) {
  Vector2 p = Need(trans).pivot();
  // Measured back from the right edge: right 110, width 100 and pivot x 0.25 give x = 110 - 75 =
  // 35.
  Place(trans, newPos.x - (1.0f - p.x) * GetWidth(trans), newPos.y + p.y * GetHeight(trans));
}

void RectTransformExtensions::SetRightTopPosition(RectTransform* trans, const Vector2& newPos) {
  Vector2 p = Need(trans).pivot();
  Place(trans, newPos.x - (1.0f - p.x) * GetWidth(trans), newPos.y - (1.0f - p.y) * GetHeight(trans));
}

void RectTransformExtensions::AnchorToCorners(RectTransform* transform) {
  if (transform == nullptr) throw System::ArgumentNullException("Value cannot be null.", "transform");
  HalvaneEngine::Transform* parentTransform = transform->parent();
  if (parentTransform == nullptr) return;
  auto* parent = dynamic_cast<RectTransform*>(parentTransform);
  // A parent that exists but is no UI rectangle is an error, unlike having no parent at all.
  if (parent == nullptr) throw System::NullReferenceException();
  HalvaneEngine::Rect pr = parent->rect();
  const float w = pr.width, h = pr.height;
  if (w == 0.0f || h == 0.0f) return;
  // All four values are read before the first write, so that setting one anchor cannot disturb the
  // figures used for the other.
  Vector2 offMin = transform->offsetMin(), offMax = transform->offsetMax();
  Vector2 aMin = transform->anchorMin(), aMax = transform->anchorMax();
  // Dividing by the parent's size turns an offset into a fraction of it: offset 20 in a parent 200
  // wide adds 0.1, moving an anchor from 0.25 to 0.35.
  transform->set_anchorMin(Vector2(aMin.x + offMin.x / w, aMin.y + offMin.y / h));
  transform->set_anchorMax(Vector2(aMax.x + offMax.x / w, aMax.y + offMax.y / h));
  // The anchors now sit on the rectangle's own corners, so zero offsets leave it where it was.
  transform->set_offsetMax(Vector2::zero);
  transform->set_offsetMin(Vector2::zero);
}

void RectTransformExtensions::SetLeft(RectTransform* trans, float val) {
  RectTransform& rt = Need(trans);
  rt.set_offsetMin(Vector2(val, rt.offsetMin().y));
}

void RectTransformExtensions::SetBottom(RectTransform* trans, float val) {
  RectTransform& rt = Need(trans);
  rt.set_offsetMin(Vector2(rt.offsetMin().x, val));
}

void RectTransformExtensions::SetTop(RectTransform* trans, float val) {
  RectTransform& rt = Need(trans);
  // Negated because val is an inset: 10 puts the top edge 10 units below the upper anchor. SetLeft
  // and SetBottom need no sign change, since offsetMin grows inward.
  rt.set_offsetMax(Vector2(rt.offsetMax().x, -val));
}

void RectTransformExtensions::SetRight(RectTransform* trans, float val) {
  RectTransform& rt = Need(trans);
  rt.set_offsetMax(Vector2(-val, rt.offsetMax().y));
}
