// The pointer-centred camera pass.
#include "display/scene/CameraEffect.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Shader.h"

namespace cameraEffect {

namespace {
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<CameraEffect>(), true);
}  // namespace

void CameraEffect::Awake() {
  // The scene's material may be shared by other cameras; the pointer centre must stay this camera's.
  if (material) material = System::MakeRef<HalvaneEngine::Material>(material.get());
}

void CameraEffect::Update() {
  using HalvaneEngine::Input;
  using HalvaneEngine::Screen;
  if (!material || !Input::GetMouseButton(0)) return;
  const HalvaneEngine::Vector3 p = Input::mousePosition();
  static const int32_t centre = HalvaneEngine::Shader::PropertyToID(std::string("_Center"));
  material->SetVector(centre, HalvaneEngine::Vector4(p.x / static_cast<float>(Screen::width()),
                                                     p.y / static_cast<float>(Screen::height()), 0, 0));
}

void CameraEffect::OnRenderImage(HalvaneEngine::RenderTexture* source, HalvaneEngine::RenderTexture*) {
  // Straight to the screen: the offered target stays as it is.
  HalvaneEngine::Graphics::Blit(source, nullptr, material.get());
}

void CameraEffect::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  static_cast<CameraEffect&>(clone).material = material;
}

}  // namespace cameraEffect
