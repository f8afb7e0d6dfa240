// Greys an object out with its images and texts, and restores the colours it had when it woke.
#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Ref.h"

// Texts are gathered once, at creation: ones added later are not greyed, and the restore uses the colours of
// creation time. The grey look of images is the material's shader reading "_ShowGrayState".
class GreyAndReverse : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", GreyAndReverse, HalvaneEngine::FrameBehaviour);

public:
  GreyAndReverse() = default;

  void Awake() override;
  void SetGrey();
  void ReverseColor();
  HalvaneEngine::Material* controlMaterial() const { return ControlMat.get(); }
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  System::Ref<HalvaneEngine::Material> externMat;
  HalvaneEngine::Color greyShadowColor{0, 0, 0, 1};
  HalvaneEngine::Color greyTextColor{114.0f / 255.0f, 114.0f / 255.0f, 114.0f / 255.0f, 1};
  bool isGrey = false;
  bool isMask2 = false;

private:
  System::Ref<HalvaneEngine::Material> ControlMat;
  std::vector<System::Ref<HalvaneEngine::UI::Text>> texts;
  std::vector<HalvaneEngine::Color> oldTextColors;
  // Shadow and outline effects (an outline is a shadow).
  std::vector<System::Ref<HalvaneEngine::UI::Shadow>> shadows;
  std::vector<HalvaneEngine::Color> oldShadowColors;
};
