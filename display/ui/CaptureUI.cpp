// A frozen background: a camera rendered once into a texture that a raw image shows, optionally blurred.
#include "display/ui/CaptureUI.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Exception.h"

using HalvaneEngine::Material;
using HalvaneEngine::Shader;

// Draws a camera's view into a texture on request and shows it through a raw image, while a
// post-process component on the same camera can blur it. CaptureUI's Awake must run first: it
// finds the camera, adds the blur component switched off and creates the texture. Capture then
// borrows the camera for one render, after which it detaches the texture, restores the layer mask
// and turns the blur off again. Show and Hide change only the canvas group's alpha, so a caller
// wanting a current picture runs Capture before Show.
void Blur::Awake() { mat = System::MakeRef<Material>(Shader::Find("PalvO/Blur").get()); }

void Blur::OnRenderImage(HalvaneEngine::RenderTexture* source, HalvaneEngine::RenderTexture* destination) {
  HalvaneEngine::Graphics::Blit(source, destination, mat.get());
}

void CaptureUI::Awake() {
  img = GetComponent<HalvaneEngine::UI::RawImage>();
  if (!img) throw System::NullReferenceException();
  img->set_material(System::MakeRef<Material>(Shader::Find("PalvO/Rtt").get()));
  canvasGroup = GetComponent<HalvaneEngine::CanvasGroup>();
  if (!canvasGroup) throw System::NullReferenceException();
  // Neither Show nor Hide touches this flag, so the picture lets pointer input through whether it
  // is visible or not.
  canvasGroup->set_blocksRaycasts(false);
  auto canvas = sceneObject()->GetComponentInParent<HalvaneEngine::Canvas>();
  if (!canvas) throw System::NullReferenceException();
  renderCamera = System::Ref<HalvaneEngine::Camera>(canvas->worldCamera());
  if (!renderCamera) throw System::NullReferenceException();
  if (useBlur) {
    blur = renderCamera->sceneObject()->AddComponent<Blur>();
    // Left enabled, the blur would also run on the camera's ordinary renders, not just on the
    // captured one.
    blur->set_enabled(false);
  }
  const int32_t screenWidth = HalvaneEngine::Screen::width();
  // Multiplying before dividing keeps the proportion in integer arithmetic: 256 wide on a 1920 by
  // 1080 screen gives 276480 / 1920 = 144, while 1080 / 1920 taken first would be 0. A screen
  // width of 0 gives height 0 instead of a division by zero.
  const int32_t height = screenWidth != 0 ? renderTextureWidth * HalvaneEngine::Screen::height() / screenWidth : 0;
  rt = System::MakeRef<HalvaneEngine::RenderTexture>(renderTextureWidth, height, 24);
  img->set_texture(rt);
  canvasGroup->set_alpha(0);
}

void CaptureUI::Capture() {
  HalvaneEngine::Camera& cam = *renderCamera;
  cam.set_targetTexture(rt.get());
  if (useBlur && blur) blur->set_enabled(true);
  // Read before the override, because the camera is shared with the canvas and must get its own
  // layers back after the render.
  const int32_t mask = cam.cullingMask();
  if (renderMasks.m_Mask != 0) cam.set_cullingMask(renderMasks.m_Mask);
  cam.Render();
  if (useBlur && blur) blur->set_enabled(false);
  cam.set_cullingMask(mask);
  // Detaches the texture, so that later renders of this camera do not overwrite the captured
  // picture.
  cam.set_targetTexture(nullptr);
}

void CaptureUI::Show() { canvasGroup->set_alpha(1); }

void CaptureUI::Hide() { canvasGroup->set_alpha(0); }

void CaptureUI::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  // Only the settings are copied here. The camera, image, texture and blur are found or created by
  // Awake, which each instance runs for itself.
  auto& copy = static_cast<CaptureUI&>(clone);
  copy.useBlur = useBlur;
  copy.renderTextureWidth = renderTextureWidth;
  copy.renderMasks = renderMasks;
}
