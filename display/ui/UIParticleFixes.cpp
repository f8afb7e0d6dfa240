// The renderer-side particle fixes and the narrow-screen scaler: material values that UI-canvas shaders read.
#include "display/ui/UIParticle.h"

#include <algorithm>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Exception.h"

using HalvaneEngine::Camera;
using HalvaneEngine::Canvas;
using HalvaneEngine::Material;
using HalvaneEngine::Matrix4x4;
using HalvaneEngine::ParticleSystemRenderer;
using HalvaneEngine::ParticleSystemRenderMode;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;
using HalvaneEngine::Vector4;

namespace {

int32_t Id(const char* name) { return HalvaneEngine::Shader::PropertyToID(std::string(name)); }

bool Billboard(const ParticleSystemRenderer& r) { return r.renderMode() == ParticleSystemRenderMode::Billboard; }

// "_Center" and the camera matrices, which billboard shaders made for canvases read.
void FaceCamera(Material& mat, const ParticleSystemRenderer& r, Camera* camera) {
  // The centre goes out before the camera check, so with no camera "_Center" still follows the
  // renderer while both matrices keep whatever the material last held.
  Vector3 c = r.transform()->position();
  mat.SetVector(Id("_Center"), Vector4(c.x, c.y, c.z, 0));
  if (camera == nullptr) return;
  Matrix4x4 view = camera->worldToCameraMatrix();
  mat.SetMatrix(Id("_Camera"), view);
  mat.SetMatrix(Id("_CameraInv"), view.inverse());
}

// Only the x scale counts, and the result is capped at 1: a lossy scale of 0.01 gives 0.64, and
// anything from 1/64 (0.015625) up gives 1.
float UiScaling(const Transform* t) { return std::min(t->lossyScale().x * 64.0f, 1.0f); }

}  // namespace

// ---- The renderer-side fixes -------------------------------------------------------------------------------------

void UIParticleFix::Start() {
  particleRenderer = GetComponent<ParticleSystemRenderer>();
  // The camera is looked up once, and only if the renderer is in billboard mode by now; a later
  // switch to billboard would send "_Center" without the matrices.
  if (particleRenderer && Billboard(*particleRenderer)) {
    auto canvas = sceneObject()->GetComponentInParent<Canvas>();
    uiCamera = System::Ref<Camera>(canvas ? canvas->worldCamera() : nullptr);
  }
}

void UIParticleFix::Update() {
  if (!particleRenderer) throw System::NullReferenceException();
  System::Ref<Material> mat = particleRenderer->material();
  mat->SetFloat(Id("_Scaling"), UiScaling(transform()));
  if (Billboard(*particleRenderer)) FaceCamera(*mat, *particleRenderer, uiCamera.get());
}

void UIParticleContainerFix::Start() {
  // The canvas must sit on this same object, unlike in UIParticleFix, which searches the parents
  // too.
  auto canvas = GetComponent<Canvas>();
  uiCamera = System::Ref<Camera>(canvas ? canvas->worldCamera() : nullptr);
}

void UIParticleContainerFix::Update() {
  const float scaling = UiScaling(transform());
  // Searching again on each update picks up renderers added or activated since the last one.
  for (const auto& r : sceneObject()->GetComponentsInChildren<ParticleSystemRenderer>(false)) {
    System::Ref<Material> mat = r->material();
    mat->SetFloat(Id("_Scaling"), scaling);
    if (Billboard(*r)) FaceCamera(*mat, *r, uiCamera.get());
  }
}

void ParticleFix::Start() { particleRenderer = GetComponent<ParticleSystemRenderer>(); }

void ParticleFix::Update() {
  if (!particleRenderer) throw System::NullReferenceException();
  System::Ref<Material> mat = particleRenderer->material();
  const Vector3 l = transform()->lossyScale();
  // A vector with all three axes and no cap, where the two UI fixes set a single float under the
  // same name.
  mat->SetVector(Id("_Scaling"), Vector4(l.x, l.y, l.z, 0));
  const ParticleSystemRenderMode mode = particleRenderer->renderMode();
  if (mode == ParticleSystemRenderMode::Billboard || mode == ParticleSystemRenderMode::Stretch) {
    FaceCamera(*mat, *particleRenderer, renderCamera.get());
  }
}

// ---- UIParticleScale ------------------------------------------------------------------------------------------------

namespace ST {

void UIParticleScale::Awake() {
  // Passing true takes in inactive systems as well, so effects switched on later have already been
  // scaled.
  for (const auto& system : sceneObject()->GetComponentsInChildren<HalvaneEngine::ParticleSystem>(true)) {
    scaleDatas.push_back(ScaleData{System::Ref<Transform>(system->transform()), system->transform()->localScale()});
  }
}

void UIParticleScale::Start() {
  const int32_t height = HalvaneEngine::Screen::height();
  // Guards the division below.
  if (height == 0) return;
  const float a = static_cast<float>(HalvaneEngine::Screen::width()) / static_cast<float>(height);
  constexpr float kWide = 1.7777778f;
  // Screens at 16:9 or wider keep their scales. At 4:3 the factor is 1.3333 / 1.7778, about 0.75,
  // so a scale of 2 becomes 1.5.
  if (!(a < kWide)) return;
  for (const ScaleData& d : scaleDatas) {
    // A transform may have been destroyed since Awake recorded it.
    if (!HalvaneEngine::IsAlive(d.transform)) continue;
    // Computed from the scale recorded in Awake, not the current one, so a scale changed in
    // between is overwritten.
    d.transform->set_localScale(d.beginScale * (a / kWide));
  }
}

}  // namespace ST
