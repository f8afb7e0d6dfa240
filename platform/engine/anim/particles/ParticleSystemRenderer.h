// The particle system's renderer: how particles would be drawn (kept so they read back), its mesh slots, and
// BakeMesh, which makes real geometry of the live particles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Vector3.h"
#include "platform/engine/render/Renderer.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class Camera;

enum class ParticleSystemRenderSpace : int32_t { View = 0, World = 1, Local = 2, Facing = 3, Velocity = 4 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemRenderSpace);
enum class ParticleSystemRenderMode : int32_t {
  Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4, None = 5
};
DRUNE_ENUM("HalvaneEngine", ParticleSystemRenderMode);
enum class ParticleSystemSortMode : int32_t { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemSortMode);
enum class SpriteMaskInteraction : int32_t { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
DRUNE_ENUM("HalvaneEngine", SpriteMaskInteraction);

class ParticleSystemRenderer final : public Renderer {
  DRUNE_CLASS("HalvaneEngine", ParticleSystemRenderer, Renderer);

public:
  ParticleSystemRenderer() = default;

  // The first mesh slot.
  System::Ref<Mesh> mesh() const { return _meshes.empty() ? System::Ref<Mesh>() : _meshes.front(); }
  void set_mesh(const System::Ref<Mesh>& value);
  int32_t meshCount() const { return static_cast<int32_t>(_meshes.size()); }
  int32_t activeVertexStreamsCount() const { return 2; }
  ParticleSystemRenderSpace alignment() const { return _alignment; }
  void set_alignment(ParticleSystemRenderSpace value) { _alignment = value; }
  ParticleSystemRenderMode renderMode() const { return _renderMode; }
  void set_renderMode(ParticleSystemRenderMode value) { _renderMode = value; }
  ParticleSystemSortMode sortMode() const { return _sortMode; }
  void set_sortMode(ParticleSystemSortMode value) { _sortMode = value; }
  float lengthScale() const { return _lengthScale; }
  void set_lengthScale(float value) { _lengthScale = value; }
  float velocityScale() const { return _velocityScale; }
  void set_velocityScale(float value) { _velocityScale = value; }
  float cameraVelocityScale() const { return _cameraVelocityScale; }
  void set_cameraVelocityScale(float value) { _cameraVelocityScale = value; }
  float normalDirection() const { return _normalDirection; }
  void set_normalDirection(float value) { _normalDirection = value; }
  float shadowBias() const { return _shadowBias; }
  void set_shadowBias(float value) { _shadowBias = value; }
  float sortingFudge() const { return _sortingFudge; }
  void set_sortingFudge(float value) { _sortingFudge = value; }
  float minParticleSize() const { return _minParticleSize; }
  void set_minParticleSize(float value) { _minParticleSize = value; }
  float maxParticleSize() const { return _maxParticleSize; }
  void set_maxParticleSize(float value) { _maxParticleSize = value; }
  Vector3 pivot() const { return _pivot; }
  void set_pivot(const Vector3& value) { _pivot = value; }
  Vector3 flip() const { return _flip; }
  void set_flip(const Vector3& value) { _flip = value; }
  SpriteMaskInteraction maskInteraction() const { return _maskInteraction; }
  void set_maskInteraction(SpriteMaskInteraction value) { _maskInteraction = value; }
  System::Ref<Material> trailMaterial() const { return _trailMaterial; }
  void set_trailMaterial(const System::Ref<Material>& value) { _trailMaterial = value; }
  bool enableGPUInstancing() const { return _enableGPUInstancing; }
  void set_enableGPUInstancing(bool value) { _enableGPUInstancing = value; }
  bool allowRoll() const { return _allowRoll; }
  void set_allowRoll(bool value) { _allowRoll = value; }

  // Fills the array's first slots with the renderer's meshes; the count written.
  int32_t GetMeshes(std::vector<System::Ref<Mesh>>& meshes) const;
  // The first `size` entries (all of them without a size; at most 4 slots are kept).
  void SetMeshes(const std::vector<System::Ref<Mesh>>& meshes, int32_t size);
  void SetMeshes(const std::vector<System::Ref<Mesh>>& meshes);
  // One quad (4 vertices, 2 triangles) per live particle of the system on this object, sized by the particle's
  // start size; in world space with `useTransform`, else in the system's space. ArgumentNullException for no mesh.
  void BakeMesh(Mesh* mesh, Camera* camera, bool useTransform);
  void BakeMesh(Mesh* mesh, bool useTransform);
  // Nothing draws trails: the mesh is emptied.
  void BakeTrailsMesh(Mesh* mesh, Camera* camera, bool useTransform);
  void BakeTrailsMesh(Mesh* mesh, bool useTransform);

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  std::vector<System::Ref<Mesh>> _meshes;
  ParticleSystemRenderSpace _alignment = ParticleSystemRenderSpace::View;
  ParticleSystemRenderMode _renderMode = ParticleSystemRenderMode::Billboard;
  ParticleSystemSortMode _sortMode = ParticleSystemSortMode::None;
  float _lengthScale = 2;
  float _velocityScale = 0;
  float _cameraVelocityScale = 0;
  float _normalDirection = 1;
  float _shadowBias = 0;
  float _sortingFudge = 0;
  float _minParticleSize = 0;
  float _maxParticleSize = 0.5f;
  Vector3 _pivot;
  Vector3 _flip;
  SpriteMaskInteraction _maskInteraction = SpriteMaskInteraction::None;
  System::Ref<Material> _trailMaterial;
  bool _enableGPUInstancing = true;
  bool _allowRoll = true;
};

}  // namespace HalvaneEngine
