// A camera's full-screen pass through a material whose centre follows the pointer.
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/system/Ref.h"

namespace cameraEffect {

// On a camera. The scene gives `material`; the component works on its own copy, made when it wakes. Without a
// material the rendered image goes to the screen unchanged.
class CameraEffect : public HalvaneEngine::FrameBehaviour, public HalvaneEngine::IRenderImageHandler {
  DRUNE_CLASS("cameraEffect", CameraEffect, HalvaneEngine::FrameBehaviour);

public:
  CameraEffect() = default;

  System::Ref<HalvaneEngine::Material> material;

  void Awake() override;
  // While button 0 is held: "_Center" = the pointer in screen fractions (x, y, 0, 0).
  void Update() override;
  void OnRenderImage(HalvaneEngine::RenderTexture* source, HalvaneEngine::RenderTexture* destination) override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

}  // namespace cameraEffect
