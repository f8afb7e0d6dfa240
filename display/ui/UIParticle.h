// Particle effects inside engine-UI screens: particles as UI geometry, and the renderer-side fixes and scalers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/engine/anim/particles/ParticleSystemSpaces.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/system/Ref.h"

// A maskable UI graphic that rebuilds its mesh every frame with one textured quad (or one copy of the renderer's
// mesh) per live particle of the particle system on its object, placed in the canvas plane. The engine's own
// renderer on that object is switched off.
class UIParticle : public HalvaneEngine::UI::MaskableGraphic {
  DRUNE_CLASS("", UIParticle, HalvaneEngine::UI::MaskableGraphic);

public:
  static constexpr int32_t kBufferSize = 1000;

  UIParticle() = default;

  // The camera's viewport point of the position, centred on a canvas of that size; z is the viewport z.
  static HalvaneEngine::Vector3 WorldPositionToCanvasPosition(HalvaneEngine::Camera* camera,
                                                              const HalvaneEngine::Vector2& canvasSize,
                                                              const HalvaneEngine::Vector3& worldPosition);

  // While the game plays, the particle renderer's shared material; otherwise the graphic's own.
  System::Ref<HalvaneEngine::Material> material() const override;
  System::Ref<HalvaneEngine::Texture> mainTexture() const override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Read back by tests.
  float canvasUnitsPerWorldUnit() const { return fix; }
  float maximumSize() const { return maxSize; }
  int32_t verticesPerParticle() const { return vertexCount; }

protected:
  // Unsupported render modes ("error!") and frame-over-time modes end the rebuild with an error; what earlier
  // particles added stays.
  void OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) override;

private:
  // What one rebuild reads once: the object's rotation and scales, the system's spaces, the canvas's scale.
  struct MeshFrame;

  // Shared by every UIParticle: only one rebuild uses it at a time.
  static std::array<HalvaneEngine::Particle, kBufferSize>& p();

  // Looks the canvas's camera up again when it was missing; false when there is still none.
  bool FindCamera();
  // Copies the live particles, up to the buffer's size, into the shared buffer; their number.
  int32_t CopyLiveParticles() const;
  MeshFrame ReadMeshFrame();
  void AddParticle(HalvaneEngine::UI::VertexHelper& vh, const MeshFrame& frame,
                   const HalvaneEngine::Particle& particle, int32_t index);
  // The particle's size, held between the renderer's smallest and largest in billboard mode.
  HalvaneEngine::Vector3 ClampedSize(const HalvaneEngine::Particle& particle) const;
  // The particle's position in the canvas plane; without hierarchy scaling its size becomes canvas units too.
  HalvaneEngine::Vector3 PlaceInCanvas(const MeshFrame& frame, const HalvaneEngine::Particle& particle,
                                       HalvaneEngine::Vector3& size) const;
  HalvaneEngine::Vector3 ToCanvasUnits(const MeshFrame& frame, HalvaneEngine::Vector3 size) const;
  // The rotation and stretch of the particle's geometry; a stretched particle also moves its position.
  HalvaneEngine::Matrix4x4 ShapeMatrix(const MeshFrame& frame, const HalvaneEngine::Particle& particle,
                                       HalvaneEngine::Vector3& position);
  HalvaneEngine::Quaternion StretchAlongVelocity(const MeshFrame& frame, const HalvaneEngine::Particle& particle,
                                                 HalvaneEngine::Vector3& position, float length);

  System::Ref<HalvaneEngine::ParticleSystem> ps;
  System::Ref<HalvaneEngine::ParticleSystemRenderer> psr;
  float fix = 0;
  System::Ref<HalvaneEngine::Camera> m_camera;
  HalvaneEngine::Vector2 canvasRectSizeDelta;
  int32_t vertexCount = 0;
  std::vector<HalvaneEngine::Vector3> vertices;
  std::vector<HalvaneEngine::Vector2> uv;
  std::vector<int32_t> triangles;
  System::Ref<HalvaneEngine::Transform> tmpTrans;
  float minSize = 0, maxSize = 0;
};

// Feeds the particle renderer's own material "_Scaling" (and in billboard mode "_Center", "_Camera",
// "_CameraInv") every frame, so shaders made for UI canvases scale and face correctly.
class UIParticleFix : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", UIParticleFix, HalvaneEngine::FrameBehaviour);

public:
  UIParticleFix() = default;
  void Start() override;
  void Update() override;

private:
  System::Ref<HalvaneEngine::ParticleSystemRenderer> particleRenderer;
  System::Ref<HalvaneEngine::Camera> uiCamera;
};

// The same for every active particle renderer below it, with this object's scale.
class UIParticleContainerFix : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", UIParticleContainerFix, HalvaneEngine::FrameBehaviour);

public:
  UIParticleContainerFix() = default;
  void Start() override;
  void Update() override;

private:
  System::Ref<HalvaneEngine::Camera> uiCamera;
};

// "_Scaling" as the lossy scale; the camera matrices from the camera given to Init.
class ParticleFix : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", ParticleFix, HalvaneEngine::FrameBehaviour);

public:
  ParticleFix() = default;
  void Init(HalvaneEngine::Camera* camera) { renderCamera = System::Ref<HalvaneEngine::Camera>(camera); }
  void Start() override;
  void Update() override;

private:
  System::Ref<HalvaneEngine::ParticleSystemRenderer> particleRenderer;
  System::Ref<HalvaneEngine::Camera> renderCamera;
};

namespace ST {

// Shrinks the particle effects below it on screens narrower than 16:9.
class UIParticleScale : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("ST", UIParticleScale, HalvaneEngine::FrameBehaviour);

public:
  struct ScaleData {
    System::Ref<HalvaneEngine::Transform> transform;
    HalvaneEngine::Vector3 beginScale{1, 1, 1};
  };

  UIParticleScale() = default;
  void Awake() override;
  void Start() override;

  std::vector<ScaleData> scaleDatas;
};

}  // namespace ST
