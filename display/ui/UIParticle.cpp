// Particle effects inside engine-UI screens: particles as UI geometry, and the renderer-side fixes and scalers.
#include "display/ui/UIParticle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Exception.h"

using HalvaneEngine::Camera;
using HalvaneEngine::Canvas;
using HalvaneEngine::Color;
using HalvaneEngine::Material;
using HalvaneEngine::Matrix4x4;
using HalvaneEngine::Particle;
using HalvaneEngine::ParticleSystemRenderer;
using HalvaneEngine::ParticleSystemRenderMode;
using HalvaneEngine::Quaternion;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using HalvaneEngine::Vector4;

namespace {

int32_t Id(const char* name) { return HalvaneEngine::Shader::PropertyToID(std::string(name)); }

int32_t Trunc(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool Billboard(const ParticleSystemRenderer& r) { return r.renderMode() == ParticleSystemRenderMode::Billboard; }

// "_Center" and the camera matrices, which billboard shaders made for canvases read.
void FaceCamera(Material& mat, const ParticleSystemRenderer& r, Camera* camera) {
  Vector3 c = r.transform()->position();
  mat.SetVector(Id("_Center"), Vector4(c.x, c.y, c.z, 0));
  if (camera == nullptr) return;
  Matrix4x4 view = camera->worldToCameraMatrix();
  mat.SetMatrix(Id("_Camera"), view);
  mat.SetMatrix(Id("_CameraInv"), view.inverse());
}

float UiScaling(const Transform* t) { return std::min(t->lossyScale().x * 64.0f, 1.0f); }

}  // namespace

// ---- UIParticle ----------------------------------------------------------------------------------------------------

std::array<Particle, UIParticle::kBufferSize>& UIParticle::p() {
  static auto* buffer = new std::array<Particle, kBufferSize>();
  return *buffer;
}

Vector3 UIParticle::WorldPositionToCanvasPosition(Camera* camera, const Vector2& canvasSize, const Vector3& worldPosition) {
  if (camera == nullptr) throw System::NullReferenceException();
  Vector3 v = camera->WorldToViewportPoint(worldPosition);
  return Vector3(v.x * canvasSize.x - canvasSize.x * 0.5f, v.y * canvasSize.y - canvasSize.y * 0.5f, v.z);
}

System::Ref<Material> UIParticle::material() const {
  if (HalvaneEngine::Application::isPlaying() && psr) return psr->sharedMaterial();
  return MaskableGraphic::material();
}

System::Ref<HalvaneEngine::Texture> UIParticle::mainTexture() const {
  System::Ref<Material> m = material();
  return m ? m->mainTexture() : System::Ref<HalvaneEngine::Texture>();
}

void UIParticle::Awake() {
  MaskableGraphic::Awake();
  ps = GetComponent<HalvaneEngine::ParticleSystem>();
  if (!ps) ps = sceneObject()->AddComponent<HalvaneEngine::ParticleSystem>();
  psr = GetComponent<ParticleSystemRenderer>();
  if (!psr) psr = sceneObject()->AddComponent<ParticleSystemRenderer>();
  set_raycastTarget(false);
  if (psr->renderMode() == ParticleSystemRenderMode::Mesh) {
    System::Ref<HalvaneEngine::Mesh> mesh = psr->mesh();
    if (!mesh) {
      Destroy(this);
      return;
    }
    vertices = mesh->vertices();
    uv = mesh->uv();
    uv.resize(vertices.size());
    triangles = mesh->triangles();
    vertexCount = static_cast<int32_t>(vertices.size());
  } else {
    vertices = {Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(0.5f, -0.5f, 0)};
    uv = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    triangles = {0, 1, 2, 0, 2, 3};
    vertexCount = 4;
  }
  if (psr->renderMode() == ParticleSystemRenderMode::Stretch) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>("UIParticleStretch");
    go->transform()->SetParent(transform(), false);
    tmpTrans = System::Ref<Transform>(go->transform());
  }
  psr->set_enabled(false);
}

void UIParticle::Start() {
  MaskableGraphic::Start();
  Canvas* c = canvas();
  if (c == nullptr) throw System::NullReferenceException();
  m_camera = System::Ref<Camera>(c->worldCamera());
  Canvas* root = c->rootCanvas();
  auto* rootRect = root != nullptr ? dynamic_cast<HalvaneEngine::RectTransform*>(root->transform()) : nullptr;
  if (rootRect == nullptr) throw System::NullReferenceException();
  canvasRectSizeDelta = rootRect->sizeDelta();
  fix = std::abs(WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, Vector3(0, 0, 0)).x -
                 WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, Vector3(1, 0, 0)).x);
  if (Billboard(*psr)) {
    const float w = m_camera->ScreenToWorldPoint(Vector3(static_cast<float>(HalvaneEngine::Screen::width()),
                                                         static_cast<float>(HalvaneEngine::Screen::height()), 0))
                        .x -
                    m_camera->ScreenToWorldPoint(Vector3(0, 0, 0)).x;
    minSize = w * psr->minParticleSize();
    maxSize = w * psr->maxParticleSize();
  }
}

void UIParticle::Update() {
  MaskableGraphic::Update();
  if (HalvaneEngine::Application::isPlaying()) SetVerticesDirty();
}

void UIParticle::OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) {
  if (!m_camera) {
    Quick::Log::Debug("UIParticle m_camerais null");
    Canvas* c = canvas();
    m_camera = System::Ref<Camera>(c != nullptr ? c->worldCamera() : nullptr);
    if (!m_camera) return;
  }
  if (!ps || !psr) return;
  Transform* own = transform();
  const Matrix4x4 R = Matrix4x4::Rotate(own->rotation());
  const Matrix4x4 Rinv = R.inverse();
  vh.Clear();

  auto& buffer = p();
  const std::vector<Particle>& live = ps->particles();
  const int32_t n = static_cast<int32_t>(std::min<size_t>(live.size(), kBufferSize));
  std::copy(live.begin(), live.begin() + n, buffer.begin());
  const HalvaneEngine::ParticleSystemSpaces& settings = HalvaneEngine::SpacesOf(*ps);
  const bool world = settings.simulationSpace == HalvaneEngine::ParticleSystemSimulationSpace::World;
  const bool hierarchy = settings.scalingMode == HalvaneEngine::ParticleSystemScalingMode::Hierarchy;
  const ParticleSystemRenderMode mode = psr->renderMode();
  const Vector3 lossy = own->lossyScale(), local = own->localScale();
  Vector3 rootScale(1, 1, 1);
  float canvasZ = 1;
  if (!hierarchy) {
    Canvas* c = canvas();
    if (c == nullptr) throw System::NullReferenceException();
    Canvas* root = c->rootCanvas();
    rootScale = root->transform()->localScale();
    canvasZ = c->transform()->localScale().z;
  }
  const auto& sheet = settings.textureSheet;

  for (int32_t i = 0; i < n; ++i) {
    const Particle& particle = buffer[static_cast<size_t>(i)];
    // The stand-in's particles have one size for all three axes and keep their start colour.
    Vector3 size(particle.startSize, particle.startSize, particle.startSize);
    if (mode == ParticleSystemRenderMode::Billboard) {
      size.x = std::clamp(size.x, minSize, std::max(minSize, maxSize));
      size.y = std::clamp(size.y, minSize, std::max(minSize, maxSize));
      size.z = std::clamp(size.z, minSize, std::max(minSize, maxSize));
    }
    const Color colour = particle.startColor;

    auto canvasSize = [&](Vector3 s) {
      s = s * fix;
      return Vector3(s.x * rootScale.x / lossy.x * local.x, s.y * rootScale.y / lossy.y * local.y,
                     s.z * canvasZ / lossy.z * local.z);
    };
    Vector3 pos;
    if (world) {
      const Vector3 d = particle.position - own->position();
      if (hierarchy) {
        pos = Vector3(d.x / lossy.x, d.y / lossy.y, d.z / lossy.z);
      } else {
        size = canvasSize(size);
        Vector3 c = WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, d);
        pos = Vector3(c.x * rootScale.x / lossy.x, c.y * rootScale.y / lossy.y, 0);
      }
    } else if (hierarchy) {
      pos = R.MultiplyPoint3x4(particle.position);
    } else {
      size = canvasSize(size);
      Vector3 c = WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, R.MultiplyPoint3x4(particle.position));
      pos = Vector3(c.x * rootScale.x / lossy.x * local.x, c.y * rootScale.y / lossy.y * local.y, 0);
    }

    float uOff = 0, vOff = 0, w = 1, h = 1;
    if (sheet.enabled) {
      const int32_t X = std::max(1, sheet.numTilesX), Y = std::max(1, sheet.numTilesY);
      const bool wholeSheet = sheet.animation == HalvaneEngine::ParticleSystemAnimationType::WholeSheet;
      const int32_t frames = wholeSheet ? X * Y : X;
      float f = 0;
      switch (sheet.frameOverTime.mode) {
        case HalvaneEngine::ParticleSystemCurveMode::Constant:
          f = sheet.frameOverTime.constant;
          break;
        case HalvaneEngine::ParticleSystemCurveMode::Curve: {
          const float t = (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime;
          f = sheet.frameOverTime.curve ? sheet.frameOverTime.curve->Evaluate(t) : 0.0f;
          break;
        }
        case HalvaneEngine::ParticleSystemCurveMode::TwoConstants:
          HalvaneEngine::Random::InitState(static_cast<int32_t>(particle.randomSeed));
          f = HalvaneEngine::Random::Range(sheet.frameOverTime.constantMin, sheet.frameOverTime.constantMax);
          break;
        default:
          throw System::Exception("unknown ps.textureSheetAnimation.frameOverTime.mode");
      }
      const int32_t frame = Trunc(f * static_cast<float>(frames));
      w = 1.0f / static_cast<float>(X);
      h = 1.0f / static_cast<float>(Y);
      int32_t column, row;
      if (wholeSheet) {
        column = frame % X;
        row = frame / X;
      } else {
        column = frame;
        row = sheet.rowIndex;
      }
      uOff = w * static_cast<float>(column);
      vOff = h * static_cast<float>(Y - 1 - row);
    }

    Quaternion q = Quaternion::identity;
    Vector3 s(1, 1, 1);
    switch (mode) {
      case ParticleSystemRenderMode::Billboard:
        q = Quaternion::AngleAxis(particle.rotation, Vector3(0, 0, -1));
        break;
      case ParticleSystemRenderMode::Mesh:
        // The stand-in's particles turn about z only.
        q = Quaternion::AngleAxis(particle.rotation, Vector3(0, 0, 1));
        break;
      case ParticleSystemRenderMode::Stretch: {
        if (!tmpTrans) throw System::NullReferenceException();
        const float L = lossy.x / lossy.y * psr->lengthScale();
        const Vector3 up(0, 0, -1);
        tmpTrans->set_localPosition(Rinv.MultiplyPoint3x4(pos));
        if (world) {
          tmpTrans->LookAt(own->TransformPoint(tmpTrans->localPosition()) + particle.velocity, up);
        } else {
          tmpTrans->LookAt(own->TransformPoint(tmpTrans->localPosition() + particle.velocity), up);
        }
        tmpTrans->set_localPosition(tmpTrans->localPosition() -
                                    own->InverseTransformDirection(tmpTrans->forward()) * L * 0.5f);
        tmpTrans->Rotate(Vector3::up, 90);
        tmpTrans->Rotate(Vector3::left, -90);
        q = world ? tmpTrans->rotation() : tmpTrans->localRotation();
        pos = R.MultiplyPoint3x4(tmpTrans->localPosition());
        s = Vector3(L, 1, 1);
        break;
      }
      default:
        throw System::Exception("error!");
    }
    Matrix4x4 M = Matrix4x4::TRS(Vector3(0, 0, 0), q, s);
    if (!world && mode != ParticleSystemRenderMode::Billboard) M = R * M;

    for (int32_t k = 0; k < vertexCount; ++k) {
      const Vector3 t = M.MultiplyPoint3x4(vertices[static_cast<size_t>(k)]);
      const Vector3 at = Rinv.MultiplyPoint3x4(Vector3(pos.x + t.x * size.x, pos.y + t.y * size.y, 0));
      const Vector2 tex = uv[static_cast<size_t>(k)];
      vh.AddVert(at, colour, Vector2(uOff + w * tex.x, vOff + h * tex.y));
    }
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
      const int32_t base = vertexCount * i;
      vh.AddTriangle(base + triangles[k], base + triangles[k + 1], base + triangles[k + 2]);
    }
  }
}

// ---- The renderer-side fixes -------------------------------------------------------------------------------------

void UIParticleFix::Start() {
  particleRenderer = GetComponent<ParticleSystemRenderer>();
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
  auto canvas = GetComponent<Canvas>();
  uiCamera = System::Ref<Camera>(canvas ? canvas->worldCamera() : nullptr);
}

void UIParticleContainerFix::Update() {
  const float scaling = UiScaling(transform());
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
  mat->SetVector(Id("_Scaling"), Vector4(l.x, l.y, l.z, 0));
  const ParticleSystemRenderMode mode = particleRenderer->renderMode();
  if (mode == ParticleSystemRenderMode::Billboard || mode == ParticleSystemRenderMode::Stretch) {
    FaceCamera(*mat, *particleRenderer, renderCamera.get());
  }
}

// ---- UIParticleScale ------------------------------------------------------------------------------------------------

namespace ST {

void UIParticleScale::Awake() {
  for (const auto& system : sceneObject()->GetComponentsInChildren<HalvaneEngine::ParticleSystem>(true)) {
    scaleDatas.push_back(ScaleData{System::Ref<Transform>(system->transform()), system->transform()->localScale()});
  }
}

void UIParticleScale::Start() {
  const int32_t height = HalvaneEngine::Screen::height();
  if (height == 0) return;
  const float a = static_cast<float>(HalvaneEngine::Screen::width()) / static_cast<float>(height);
  constexpr float kWide = 1.7777778f;
  if (!(a < kWide)) return;
  for (const ScaleData& d : scaleDatas) {
    if (!HalvaneEngine::IsAlive(d.transform)) continue;
    d.transform->set_localScale(d.beginScale * (a / kWide));
  }
}

}  // namespace ST
