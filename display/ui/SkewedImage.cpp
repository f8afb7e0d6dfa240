// An image whose quad is sheared by two angles.
#include "display/ui/SkewedImage.h"

#include <cmath>
#include <numbers>

namespace UIExtensions {

namespace {

// The fraction clamped to [0, 1]; an empty side gives 0.
float Lerp0(float to, float offset, float size) {
  // A side of zero length would otherwise divide by zero.
  if (size == 0.0f) return 0.0f;
  float t = offset / size;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return to * t;
}

}  // namespace

void SkewedImage::OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) {
  Image::OnPopulateMesh(vh);
  HalvaneEngine::RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  HalvaneEngine::Rect r = rt->rect();
  const float w = r.width, h = r.height;
  constexpr float kRad = std::numbers::pi_v<float> / 180.0f;
  const float tx = std::tan(_skew.x * kRad), ty = std::tan(_skew.y * kRad);
  for (int32_t i = 0; i < vh.currentVertCount(); ++i) {
    HalvaneEngine::UI::UIVertex v = vh.PopulateUIVertex(i);
    // Both old coordinates are read first, so each shift is measured from the unsheared quad and
    // neither angle affects the other's result.
    const float x = v.position.x, y = v.position.y;
    // With a height of 100 and an x angle of 45 degrees, a vertex on the bottom edge stays, one
    // halfway up moves right by 50 and one on the top edge by 100.
    v.position.x = x + Lerp0(h * tx, y - r.y, h);
    v.position.y = y + Lerp0(w * ty, x - r.x, w);
    vh.SetUIVertex(v, i);
  }
}

void SkewedImage::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  Image::CopyFieldsTo(clone, map);
  static_cast<SkewedImage&>(clone)._skew = _skew;
}

}  // namespace UIExtensions
