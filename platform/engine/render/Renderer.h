// Renderers and meshes: the renderer base with shared material slots (`material` copies the shared one on first
// read), property blocks per renderer and per slot, sorting and probe settings; meshes with real geometry and
// bounds; the mesh filter and mesh renderer that CreatePrimitive adds. Shadow, probe and lightmap settings have
// no effect on a headless run; they read back as set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/BoneWeight.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;
class Transform;

// Values that override a renderer's materials without changing them.
class MaterialPropertyBlock final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", MaterialPropertyBlock, System::Object);

public:
  MaterialPropertyBlock() = default;
  bool isEmpty() const { return _values.empty(); }
  void Clear() { _values.Clear(); }
  void SetFloat(int32_t nameID, float value) { _values.floats[nameID] = value; }
  void SetVector(int32_t nameID, const Vector4& value) { _values.vectors[nameID] = value; }
  void SetColor(int32_t nameID, const Color& c) { _values.vectors[nameID] = Vector4(c.r, c.g, c.b, c.a); }
  void SetMatrix(int32_t nameID, const Matrix4x4& value) { _values.matrices[nameID] = value; }
  void SetTexture(int32_t nameID, const System::Ref<Texture>& value) { _values.textures[nameID] = value; }
  float GetFloat(int32_t nameID) const;
  Vector4 GetVector(int32_t nameID) const;
  System::Ref<Texture> GetTexture(int32_t nameID) const;
  ShaderValues& values() { return _values; }
  const ShaderValues& values() const { return _values; }

private:
  ShaderValues _values;
};

struct CombineInstance;

// Triangle geometry: vertices, triangle indices, UVs and bounds.
class Mesh final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Mesh, EngineObject);

public:
  Mesh() = default;
  // The engine's six primitives (0 Sphere, 1 Capsule, 2 Cylinder, 3 Cube, 4 Plane, 5 Quad) at their unit sizes.
  static System::Ref<Mesh> Primitive(int32_t type);

  const std::vector<Vector3>& vertices() const { return _vertices; }
  void set_vertices(std::vector<Vector3> value);
  const std::vector<Vector2>& uv() const { return _uv; }
  void set_uv(std::vector<Vector2> value) { _uv = std::move(value); }
  // One colour per vertex, or none; another count is an ArgumentException.
  const std::vector<Color>& colors() const { return _colors; }
  void set_colors(std::vector<Color> value);
  const std::vector<int32_t>& triangles() const { return _triangles; }
  // Each index must name a vertex and the count be a multiple of 3 (ArgumentException otherwise).
  void set_triangles(std::vector<int32_t> value);
  int32_t vertexCount() const { return static_cast<int32_t>(_vertices.size()); }
  // Further vertex channels: each empty or one entry per vertex (ArgumentException otherwise); a new vertex count
  // empties those that no longer fit.
  const std::vector<Vector3>& normals() const { return _normals; }
  void set_normals(std::vector<Vector3> value);
  const std::vector<Vector2>& uv2() const { return _uv2; }
  void set_uv2(std::vector<Vector2> value);
  // w is the handedness, or any mark a shader reads.
  const std::vector<Vector4>& tangents() const { return _tangents; }
  void set_tangents(std::vector<Vector4> value);
  const std::vector<BoneWeight>& boneWeights() const { return _boneWeights; }
  void set_boneWeights(std::vector<BoneWeight> value);
  // One matrix per bone of the skinning renderer's bone list: from the mesh's space into the bone's.
  const std::vector<Matrix4x4>& bindposes() const { return _bindposes; }
  void set_bindposes(std::vector<Matrix4x4> value) { _bindposes = std::move(value); }
  const Bounds& bounds() const { return _bounds; }
  void RecalculateBounds();
  // Replaces this mesh with the entries' meshes one after another, triangles re-indexed. With useMatrices each
  // entry's positions go through its matrix as points, normals and tangents as directions (normalised, a tangent's
  // w kept). A channel that some entries lack is filled with zeros for their vertices; bone weights and bind poses
  // are not combined (the result has none). Meshes have one sub-mesh here, so mergeSubMeshes changes nothing. A
  // null mesh is an ArgumentNullException, before anything changes.
  void CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes = true,
                     bool useMatrices = true);

protected:
  System::Ref<EngineObject> CloneAsset() const override;

private:
  std::vector<Vector3> _vertices;
  std::vector<Vector2> _uv;
  std::vector<Color> _colors;
  std::vector<int32_t> _triangles;
  std::vector<Vector3> _normals;
  std::vector<Vector2> _uv2;
  std::vector<Vector4> _tangents;
  std::vector<BoneWeight> _boneWeights;
  std::vector<Matrix4x4> _bindposes;
  Bounds _bounds;
};

// One mesh of a combination and where it goes.
struct CombineInstance {
  System::Ref<Mesh> mesh;
  int32_t subMeshIndex = 0;
  Matrix4x4 transform = Matrix4x4::identity;
};

class Renderer : public Component {
  DRUNE_CLASS("HalvaneEngine", Renderer, Component);

public:
  Renderer() = default;

  // World-space bounds: those of what the renderer draws, else a point at the transform's position.
  virtual Bounds bounds() const;
  bool enabled() const { return _enabled; }
  void set_enabled(bool value) { _enabled = value; }
  // No camera draws on a headless run, so nothing is ever visible.
  bool isVisible() const { return false; }
  ShadowCastingMode shadowCastingMode() const { return _shadowCastingMode; }
  void set_shadowCastingMode(ShadowCastingMode value) { _shadowCastingMode = value; }
  bool receiveShadows() const { return _receiveShadows; }
  void set_receiveShadows(bool value) { _receiveShadows = value; }
  MotionVectorGenerationMode motionVectorGenerationMode() const { return _motionVectors; }
  void set_motionVectorGenerationMode(MotionVectorGenerationMode value) { _motionVectors = value; }
  LightProbeUsage lightProbeUsage() const { return _lightProbeUsage; }
  void set_lightProbeUsage(LightProbeUsage value) { _lightProbeUsage = value; }
  ReflectionProbeUsage reflectionProbeUsage() const { return _reflectionProbeUsage; }
  void set_reflectionProbeUsage(ReflectionProbeUsage value) { _reflectionProbeUsage = value; }
  uint32_t renderingLayerMask() const { return _renderingLayerMask; }
  void set_renderingLayerMask(uint32_t value) { _renderingLayerMask = value; }
  int32_t rendererPriority() const { return _rendererPriority; }
  void set_rendererPriority(int32_t value) { _rendererPriority = value; }
  // Layer 0 is "Default"; an unknown name reads back as given with id 0.
  std::string sortingLayerName() const { return _sortingLayerName; }
  void set_sortingLayerName(const std::string& value) { _sortingLayerName = value; }
  int32_t sortingLayerID() const { return _sortingLayerID; }
  void set_sortingLayerID(int32_t value) { _sortingLayerID = value; }
  int32_t sortingOrder() const { return _sortingOrder; }
  void set_sortingOrder(int32_t value) { _sortingOrder = value; }
  bool allowOcclusionWhenDynamic() const { return _allowOcclusionWhenDynamic; }
  void set_allowOcclusionWhenDynamic(bool value) { _allowOcclusionWhenDynamic = value; }
  bool isPartOfStaticBatch() const { return false; }
  Matrix4x4 worldToLocalMatrix() const;
  Matrix4x4 localToWorldMatrix() const;
  SceneObject* lightProbeProxyVolumeOverride() const { return _lightProbeProxyVolumeOverride.get(); }
  void set_lightProbeProxyVolumeOverride(SceneObject* value);
  Transform* probeAnchor() const { return _probeAnchor.get(); }
  void set_probeAnchor(Transform* value);
  int32_t lightmapIndex() const { return _lightmapIndex; }
  void set_lightmapIndex(int32_t value) { _lightmapIndex = value; }
  int32_t realtimeLightmapIndex() const { return _realtimeLightmapIndex; }
  void set_realtimeLightmapIndex(int32_t value) { _realtimeLightmapIndex = value; }
  Vector4 lightmapScaleOffset() const { return _lightmapScaleOffset; }
  void set_lightmapScaleOffset(const Vector4& value) { _lightmapScaleOffset = value; }
  Vector4 realtimeLightmapScaleOffset() const { return _realtimeLightmapScaleOffset; }
  void set_realtimeLightmapScaleOffset(const Vector4& value) { _realtimeLightmapScaleOffset = value; }

  // Reading the instanced materials makes each shared one this renderer's own copy, once.
  std::vector<System::Ref<Material>> materials();
  void set_materials(const std::vector<System::Ref<Material>>& value);
  System::Ref<Material> material();
  void set_material(const System::Ref<Material>& value);
  System::Ref<Material> sharedMaterial() const;
  void set_sharedMaterial(const System::Ref<Material>& value);
  std::vector<System::Ref<Material>> sharedMaterials() const { return _materials; }
  void set_sharedMaterials(const std::vector<System::Ref<Material>>& value);
  void GetSharedMaterials(std::vector<System::Ref<Material>>& m) const { m = _materials; }

  bool HasPropertyBlock() const;
  // Null clears the block; a material index below 0 is an argument error.
  void SetPropertyBlock(const MaterialPropertyBlock* properties);
  void SetPropertyBlock(const MaterialPropertyBlock* properties, int32_t materialIndex);
  // Copies the renderer's block into the given one, which must not be null.
  void GetPropertyBlock(MaterialPropertyBlock* properties) const;
  void GetPropertyBlock(MaterialPropertyBlock* properties, int32_t materialIndex) const;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  bool _enabled = true;
  ShadowCastingMode _shadowCastingMode = ShadowCastingMode::On;
  bool _receiveShadows = true;
  MotionVectorGenerationMode _motionVectors = MotionVectorGenerationMode::Object;
  LightProbeUsage _lightProbeUsage = LightProbeUsage::BlendProbes;
  ReflectionProbeUsage _reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
  uint32_t _renderingLayerMask = 1;
  int32_t _rendererPriority = 0;
  std::string _sortingLayerName = "Default";
  int32_t _sortingLayerID = 0;
  int32_t _sortingOrder = 0;
  bool _allowOcclusionWhenDynamic = true;
  System::Ref<SceneObject> _lightProbeProxyVolumeOverride;
  System::Ref<Transform> _probeAnchor;
  int32_t _lightmapIndex = -1;
  int32_t _realtimeLightmapIndex = -1;
  Vector4 _lightmapScaleOffset{1, 1, 0, 0};
  Vector4 _realtimeLightmapScaleOffset{1, 1, 0, 0};
  std::vector<System::Ref<Material>> _materials;
  // Slots whose material is this renderer's own copy.
  std::vector<bool> _instanced;
  std::optional<ShaderValues> _block;
  std::map<int32_t, ShaderValues> _slotBlocks;
};

class MeshFilter final : public Component {
  DRUNE_CLASS("HalvaneEngine", MeshFilter, Component);

public:
  MeshFilter() = default;
  // The filter's own copy of the shared mesh, made on first read.
  System::Ref<Mesh> mesh();
  void set_mesh(const System::Ref<Mesh>& value);
  const System::Ref<Mesh>& sharedMesh() const { return _mesh; }
  void set_sharedMesh(const System::Ref<Mesh>& value);
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  System::Ref<Mesh> _mesh;
  bool _instanced = false;
};

class MeshRenderer final : public Renderer {
  DRUNE_CLASS("HalvaneEngine", MeshRenderer, Renderer);

public:
  MeshRenderer() = default;
  // The mesh filter's mesh bounds, moved into world space.
  Bounds bounds() const override;
};

}  // namespace HalvaneEngine
