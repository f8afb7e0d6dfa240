// HalvaneEngine.RectTransform: the rectangle, anchors, pivot, size and offsets, and the layout operations.
#include "bindings/JsBindingClass.h"

#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/RectTransform.h"

namespace Quick {

using HalvaneEngine::RectTransform;
using HalvaneEngine::Vector3;

namespace {

// The host array the engine writes into is the call's own converted copy; null and undefined arrive as an empty
// array, which the engine refuses as too short. The corners are not copied back into the script's array.
void LocalCorners(const RectTransform& self, std::vector<Vector3> corners) { self.GetLocalCorners(&corners); }
void WorldCorners(const RectTransform& self, std::vector<Vector3> corners) { self.GetWorldCorners(&corners); }

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_RectTransformJsBinding, RectTransform);

void HalvaneEngine_RectTransformJsBinding::Export() {
  ClassBuilder<RectTransform> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("rect", &RectTransform::rect);
  c.property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin);
  c.property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax);
  c.property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
  c.property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta);
  c.property("pivot", &RectTransform::pivot, &RectTransform::set_pivot);
  c.property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D);
  c.property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin);
  c.property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax);
  c.method("ForceUpdateRectTransforms", &RectTransform::ForceUpdateRectTransforms);
  c.method("GetLocalCorners", &LocalCorners);
  c.method("GetWorldCorners", &WorldCorners);
  c.method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge);
  c.method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);
}

}  // namespace Quick
