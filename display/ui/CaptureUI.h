// A frozen background: a camera rendered once into a texture that a raw image shows, optionally blurred.
#pragma once

#include <cstdint>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Ref.h"

// A camera post-process: after each render while enabled, the picture goes to the target through the blur
// material.
class Blur : public HalvaneEngine::FrameBehaviour, public HalvaneEngine::IRenderImageHandler {
  DRUNE_CLASS("", Blur, HalvaneEngine::FrameBehaviour);

public:
  Blur() = default;
  void Awake() override;
  void OnRenderImage(HalvaneEngine::RenderTexture* source, HalvaneEngine::RenderTexture* destination) override;
  HalvaneEngine::Material* material() const { return mat.get(); }

private:
  System::Ref<HalvaneEngine::Material> mat;
};

// Its object carries a RawImage and a CanvasGroup. The camera is the world camera of the nearest canvas above;
// the texture is `renderTextureWidth` wide, as tall as the screen's proportion gives (integer division).
class CaptureUI : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", CaptureUI, HalvaneEngine::FrameBehaviour);

public:
  CaptureUI() = default;

  void Awake() override;
  // Renders the camera into the texture once; a mask of 0 keeps the camera's own layers.
  void Capture();
  void Show();
  void Hide();

  HalvaneEngine::RenderTexture* texture() const { return rt.get(); }
  HalvaneEngine::Camera* camera() const { return renderCamera.get(); }
  Blur* blurEffect() const { return blur.get(); }
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  bool useBlur = true;
  int32_t renderTextureWidth = 256;
  HalvaneEngine::LayerMask renderMasks;

private:
  System::Ref<HalvaneEngine::Camera> renderCamera;
  System::Ref<HalvaneEngine::UI::RawImage> img;
  System::Ref<HalvaneEngine::RenderTexture> rt;
  System::Ref<HalvaneEngine::CanvasGroup> canvasGroup;
  System::Ref<Blur> blur;
};
