// An image whose quad is sheared by two angles.
#pragma once

#include "platform/engine/Vector2.h"
#include "platform/engine/ui/Image.h"

namespace UIExtensions {

// A positive x angle shifts the top edge right by height x tan(angle); a positive y angle shifts the right edge
// up by width x tan(angle).
class SkewedImage : public HalvaneEngine::UI::Image {
  DRUNE_CLASS("UIExtensions", SkewedImage, HalvaneEngine::UI::Image);

public:
  SkewedImage() = default;
  // Degrees along x and y.
  const HalvaneEngine::Vector2& SkewVector() const { return _skew; }
  void set_SkewVector(const HalvaneEngine::Vector2& value) {
    _skew = value;
    SetVerticesDirty();
  }
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

protected:
  void OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) override;

private:
  HalvaneEngine::Vector2 _skew;
};

}  // namespace UIExtensions
