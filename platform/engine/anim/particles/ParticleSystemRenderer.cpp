// The particle renderer's mesh slots and the baking of live particles into quads.
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

namespace {
// Keeps a short list of meshes for the renderer and turns a system's live particles into flat
// quads inside a mesh the caller supplies. The setters and GetMeshes work only on the stored
// slots, while baking reads the particles afresh and never looks at those slots. The overloads
// that take a camera ignore it and forward to the ones without.
constexpr size_t kMeshSlots = 4;
}

void ParticleSystemRenderer::set_mesh(const System::Ref<Mesh>& value) {
  if (_meshes.empty()) _meshes.emplace_back();
  _meshes.front() = value;
  // Null in a lone slot empties the list, so meshCount reads 0; with more slots the null stays in
  // front and the others keep their indices.
  if (!value && _meshes.size() == 1) _meshes.clear();
}

int32_t ParticleSystemRenderer::GetMeshes(std::vector<System::Ref<Mesh>>& meshes) const {
  // The caller's vector is never grown: with room for 2 and 3 slots stored, 2 are written and 2 is
  // returned.
  size_t n = std::min(meshes.size(), _meshes.size());
  for (size_t i = 0; i < n; ++i) meshes[i] = _meshes[i];
  return static_cast<int32_t>(n);
}

void ParticleSystemRenderer::SetMeshes(const std::vector<System::Ref<Mesh>>& meshes, int32_t size) {
  // The sign is tested before the cast, since a negative size would become a huge size_t. Six
  // meshes with size 5 keep 4.
  size_t n = size <= 0 ? 0 : std::min({meshes.size(), static_cast<size_t>(size), kMeshSlots});
  _meshes.assign(meshes.begin(), meshes.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystemRenderer::SetMeshes(const std::vector<System::Ref<Mesh>>& meshes) {
  SetMeshes(meshes, static_cast<int32_t>(std::min(meshes.size(), kMeshSlots)));
}

void ParticleSystemRenderer::BakeMesh(Mesh* mesh, Camera* camera, bool useTransform) {
  (void)camera;
  BakeMesh(mesh, useTransform);
}

void ParticleSystemRenderer::BakeMesh(Mesh* mesh, bool useTransform) {
  if (mesh == nullptr) throw System::ArgumentNullException("The mesh to bake into is null.", "mesh");
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int32_t> triangles;
  // With no scene object or no system the lists stay empty, so the target mesh ends up emptied
  // rather than left as it was.
  ParticleSystem* system = sceneObject() == nullptr ? nullptr : GetComponent<ParticleSystem>().get();
  if (system != nullptr) {
    Matrix4x4 toWorld = useTransform && transform() != nullptr ? transform()->localToWorldMatrix() : Matrix4x4::identity;
    for (const Particle& p : system->particles()) {
      float h = p.startSize * 0.5f;
      // Index of this quad's first corner: the third particle starts at 8 and gets triangles 8, 9,
      // 10 and 10, 11, 8.
      auto base = static_cast<int32_t>(vertices.size());
      const Vector3 corners[4] = {Vector3(-h, -h, 0), Vector3(-h, h, 0), Vector3(h, h, 0), Vector3(h, -h, 0)};
      // The corner offset is added before the transform, so the object's rotation and scale shape
      // the quad as well as move it.
      for (const Vector3& c : corners) vertices.push_back(toWorld.MultiplyPoint3x4(p.position + c));
      uv.insert(uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
      triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
  }
  // Old triangles go first, so they never index past a new, shorter vertex list.
  mesh->set_triangles({});
  mesh->set_vertices(std::move(vertices));
  mesh->set_uv(std::move(uv));
  mesh->set_triangles(std::move(triangles));
  mesh->RecalculateBounds();
}

void ParticleSystemRenderer::BakeTrailsMesh(Mesh* mesh, Camera* camera, bool useTransform) {
  (void)camera;
  BakeTrailsMesh(mesh, useTransform);
}

void ParticleSystemRenderer::BakeTrailsMesh(Mesh* mesh, bool useTransform) {
  (void)useTransform;
  if (mesh == nullptr) throw System::ArgumentNullException("The mesh to bake into is null.", "mesh");
  mesh->set_triangles({});
  mesh->set_vertices({});
  mesh->set_uv({});
  mesh->RecalculateBounds();
}

void ParticleSystemRenderer::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Renderer::CopyFieldsTo(clone, map);
  // The cast relies on the clone being this same class. A field added to the class must be added
  // here too, or clones keep its default.
  auto& c = static_cast<ParticleSystemRenderer&>(clone);
  c._meshes = _meshes;
  c._alignment = _alignment;
  c._renderMode = _renderMode;
  c._sortMode = _sortMode;
  c._lengthScale = _lengthScale;
  c._velocityScale = _velocityScale;
  c._cameraVelocityScale = _cameraVelocityScale;
  c._normalDirection = _normalDirection;
  c._shadowBias = _shadowBias;
  c._sortingFudge = _sortingFudge;
  c._minParticleSize = _minParticleSize;
  c._maxParticleSize = _maxParticleSize;
  c._pivot = _pivot;
  c._flip = _flip;
  c._maskInteraction = _maskInteraction;
  c._trailMaterial = _trailMaterial;
  c._enableGPUInstancing = _enableGPUInstancing;
  c._allowRoll = _allowRoll;
}

}  // namespace HalvaneEngine
