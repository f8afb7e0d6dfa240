// The repainting filter: painting mode on its target, a blit material of its shader, and the repaint step.
#include "display/ui/TowD2ThreeD.h"

#include "platform/engine/EngineObject.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Exception.h"

namespace Lumerel {

using System::Ref;

// The registered paint step holds a reference to the filter, so the filter cannot be destroyed
// while attached; Dispose has to break that tie first.
TowD2ThreeD::~TowD2ThreeD() = default;

void TowD2ThreeD::RegisterShader() {
  if (HalvaneEngine::Shader::Find(ShaderName) != nullptr) return;
  HalvaneEngine::ShaderDescription d;
  d.name = ShaderName;
  d.properties.push_back({"_MainTex", HalvaneEngine::ShaderPropertyType::Texture, {}, "white"});
  HalvaneEngine::Shader::Register(std::move(d));
}

// Does nothing without a target, so it may be called repeatedly. The base setter is named
// explicitly, as the override would lead back here.
void TowD2ThreeD::LetGo() {
  DisplayObject* old = target();
  if (old == nullptr) return;
  old->LeavePaintingMode(PaintingRequestor);
  if (_paintStep != 0) old->RemovePaintStep(_paintStep);
  _paintStep = 0;
  IFilter::set_target(nullptr);
}

void TowD2ThreeD::set_target(DisplayObject* t) {
  if (t == target()) return;
  LetGo();
  if (t == nullptr) return;
  IFilter::set_target(t);
  t->EnterPaintingMode(PaintingRequestor, std::nullopt, 1);
  // The step holds the filter, so it lives while its target may still paint; Dispose takes the step away.
  Ref<TowD2ThreeD> self(this);
  _paintStep = t->AddPaintStep([self] { self->Repaint(); });
  RegisterShader();
  // The material is kept when the target changes and made again after Dispose. The shader must be
  // registered before this lookup.
  if (_blitMaterial == nullptr)
    _blitMaterial = System::MakeRef<HalvaneEngine::Material>(HalvaneEngine::Shader::Find(ShaderName).get());
}

void TowD2ThreeD::Repaint() {
  DisplayObject* t = target();
  if (t == nullptr) return;
  auto* painted = dynamic_cast<HalvaneEngine::RenderTexture*>(t->paintingTexture());
  if (painted == nullptr) throw System::InvalidCastException("The painting texture is not a render texture.");
  // A detour through a second texture, because a blit should not read and write the same one.
  HalvaneEngine::RenderTexture* temporary =
      HalvaneEngine::RenderTexture::GetTemporary(painted->width(), painted->height(), 0);
  HalvaneEngine::Graphics::Blit(painted, temporary, _blitMaterial.get());
  HalvaneEngine::Graphics::Blit(temporary, painted);
  HalvaneEngine::RenderTexture::ReleaseTemporary(temporary);
}

void TowD2ThreeD::Dispose() {
  // Removing the paint step may drop the last other reference to this filter, so one is held until
  // the end.
  Ref<TowD2ThreeD> keep(this);
  LetGo();
  // Moving the reference out empties the member, so a second Dispose destroys nothing.
  if (Ref<HalvaneEngine::Material> m = std::move(_blitMaterial); m != nullptr)
    HalvaneEngine::EngineObject::Destroy(m.get());
}

}  // namespace Lumerel
