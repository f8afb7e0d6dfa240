// Tells an image's material the inverse of the image's scale each frame and pins it to the canvas position.
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Ref.h"

// The material's vector "unScale" is what an image shader reads; the shader is an asset of the game.
class ImageIgnoreScale : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", ImageIgnoreScale, HalvaneEngine::FrameBehaviour);

public:
  ImageIgnoreScale() = default;
  void Start() override;
  void Update() override;

private:
  System::Ref<HalvaneEngine::Material> mat;
  System::Ref<HalvaneEngine::Canvas> canvas;
};
