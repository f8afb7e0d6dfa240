// A toolkit filter that repaints its target through one shader, each time the target is painted.
#pragma once

#include <cstdint>

#include "platform/engine/render/Material.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

class TowD2ThreeD : public IFilter {
  DRUNE_CLASS("Lumerel", TowD2ThreeD, IFilter);

public:
  static constexpr const char* ShaderName = "PalvoGames/TowD2ThreeD";
  // The requester id the filter holds painting mode under.
  static constexpr int32_t PaintingRequestor = 1;

  TowD2ThreeD() = default;
  ~TowD2ThreeD() override;

  // Setting a target puts it into painting mode with the repaint step and makes the blit material; a previous
  // target is let go first.
  void set_target(DisplayObject* t) override;
  void Update() override {}
  // Leaves painting mode, drops the repaint step and the target, and destroys the blit material.
  void Dispose() override;
  HalvaneEngine::Material* blitMaterial() const { return _blitMaterial.get(); }

  // Makes the shader findable by its name (the look is whoever provides it; here it only reads back).
  static void RegisterShader();

private:
  void LetGo();
  // Copies the painting texture through the blit material into a temporary texture and back.
  void Repaint();
  System::Ref<HalvaneEngine::Material> _blitMaterial;
  int32_t _paintStep = 0;
};

}  // namespace Lumerel
