// Renderers, property blocks, meshes with the primitive shapes, mesh filters and mesh renderers.
#include "platform/engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Builds meshes, registers the two mesh components at static initialisation and holds the state
// that renderers and mesh filters keep. A mesh checks its triangles and most per-vertex channels
// against the current vertex count, so vertices have to be set first. Renderers and filters hold
// shared assets until the plain getter is called; that getter swaps in a private copy and sets a
// flag so that it copies only once. Mesh renderer bounds are worked out from the filter's mesh on
// the same object.
[[maybe_unused]] const bool registered =
    (ComponentRegistry::Register<MeshFilter>(), ComponentRegistry::Register<MeshRenderer>(), true);

constexpr float kPi = 3.14159265358979f;

// A surface of revolution about the Y axis through the profile points (radius, height), bottom to top.
System::Ref<Mesh> Lathe(const std::vector<std::pair<float, float>>& profile, int32_t segments) {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int32_t> triangles;
  auto rows = static_cast<int32_t>(profile.size());
  for (int32_t r = 0; r < rows; ++r) {
    // Runs to segments inclusive: the last column repeats the first position so that the texture
    // coordinate can end at 1 instead of wrapping back to 0. A row therefore has segments + 1
    // vertices, 25 for 24 segments.
    for (int32_t s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      vertices.emplace_back(profile[static_cast<size_t>(r)].first * std::cos(a), profile[static_cast<size_t>(r)].second,
                            profile[static_cast<size_t>(r)].first * std::sin(a));
      // The division by rows - 1 needs a profile of at least two points.
      uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                      static_cast<float>(r) / static_cast<float>(rows - 1));
    }
  }
  for (int32_t r = 0; r + 1 < rows; ++r) {
    for (int32_t s = 0; s < segments; ++s) {
      // i is the quad's lower corner and j the one a row above. With 24 segments, r = 1 and s = 2
      // give i = 27 and j = 52, so the triangles are 27, 52, 28 and 28, 52, 53.
      int32_t i = r * (segments + 1) + s, j = i + segments + 1;
      triangles.insert(triangles.end(), {i, j, i + 1, i + 1, j, j + 1});
    }
  }
  System::Ref<Mesh> mesh(new Mesh());
  // Vertices go in before triangles, whose indices are checked against them.
  mesh->set_vertices(std::move(vertices));
  mesh->set_uv(std::move(uv));
  mesh->set_triangles(std::move(triangles));
  return mesh;
}

// Samples a circle of radius 0.5 centred on the axis at height cy, as (radius, height) pairs for
// Lathe. Both ends are included, so there are steps + 1 points; rising angles from -pi/2 to pi/2
// run bottom to top.
std::vector<std::pair<float, float>> Arc(float cy, float from, float to, int32_t steps) {
  std::vector<std::pair<float, float>> points;
  for (int32_t i = 0; i <= steps; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    points.emplace_back(0.5f * std::cos(a), cy + 0.5f * std::sin(a));
  }
  return points;
}

template <class M>
typename M::mapped_type Lookup(const M& map, int32_t id) {
  // An id that was not set reads as the value-initialised type: 0 for a float, null for a texture.
  auto it = map.find(id);
  return it == map.end() ? typename M::mapped_type{} : it->second;
}

}  // namespace

float MaterialPropertyBlock::GetFloat(int32_t nameID) const { return Lookup(_values.floats, nameID); }
Vector4 MaterialPropertyBlock::GetVector(int32_t nameID) const { return Lookup(_values.vectors, nameID); }
System::Ref<Texture> MaterialPropertyBlock::GetTexture(int32_t nameID) const { return Lookup(_values.textures, nameID); }

namespace {

template <class T>
void CheckVertexChannel(const std::vector<T>& value, int32_t vertexCount, const char* channel) {
  // An empty list is accepted at any vertex count and is how a channel is removed.
  if (!value.empty() && value.size() != static_cast<size_t>(vertexCount))
    throw System::ArgumentException(std::string("The mesh's ") + channel + " need one entry per vertex (the mesh has " +
                                        std::to_string(vertexCount) + ", " + std::to_string(value.size()) + " given).",
                                    "value");
}

}  // namespace

void Mesh::set_vertices(std::vector<Vector3> value) {
  // Must run before the move below, while _vertices still has the old count to compare with.
  if (value.size() != _vertices.size()) _colors.clear();  // colours belong to vertices one by one
  _vertices = std::move(value);
  const size_t n = _vertices.size();
  // Channels that still have one entry per vertex survive, so moving vertices without changing
  // their number keeps them; otherwise they are dropped to keep the sizes in step.
  if (_normals.size() != n) _normals.clear();
  if (_uv2.size() != n) _uv2.clear();
  if (_tangents.size() != n) _tangents.clear();
  if (_boneWeights.size() != n) _boneWeights.clear();
  RecalculateBounds();
}

void Mesh::set_normals(std::vector<Vector3> value) {
  CheckVertexChannel(value, vertexCount(), "normals");
  _normals = std::move(value);
}

void Mesh::set_uv2(std::vector<Vector2> value) {
  CheckVertexChannel(value, vertexCount(), "second texture coordinates");
  _uv2 = std::move(value);
}

void Mesh::set_tangents(std::vector<Vector4> value) {
  CheckVertexChannel(value, vertexCount(), "tangents");
  _tangents = std::move(value);
}

void Mesh::set_boneWeights(std::vector<BoneWeight> value) {
  CheckVertexChannel(value, vertexCount(), "bone weights");
  _boneWeights = std::move(value);
}

void Mesh::set_colors(std::vector<Color> value) {
  if (!value.empty() && value.size() != _vertices.size())
    throw System::ArgumentException("The colour count (" + std::to_string(value.size()) +
                                        ") must equal the vertex count (" + std::to_string(_vertices.size()) + ").",
                                    "value");
  _colors = std::move(value);
}

void Mesh::set_triangles(std::vector<int32_t> value) {
  if (value.size() % 3 != 0) throw System::ArgumentException("The triangle index count must be a multiple of 3.", "value");
  // Every index is checked before the list is stored, so a throw leaves the old triangles in
  // place.
  for (int32_t i : value) {
    if (i < 0 || i >= vertexCount())
      throw System::ArgumentException("The triangle index " + std::to_string(i) + " names no vertex (the mesh has " +
                                          std::to_string(vertexCount()) + ").",
                                      "value");
  }
  _triangles = std::move(value);
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = Bounds();
    return;
  }
  // Starts from the first vertex, because a default box would pull its own centre into the result:
  // vertices at x = 4 and x = 6 must give 4 to 6.
  _bounds = Bounds(_vertices.front(), Vector3());
  for (const Vector3& v : _vertices) _bounds.Encapsulate(v);
}

// Copies the fields directly instead of through the setters, so nothing is checked or recalculated
// again and the bounds carry over as stored.
System::Ref<EngineObject> Mesh::CloneAsset() const {
  System::Ref<Mesh> copy(new Mesh());
  copy->set_name(name());
  copy->_vertices = _vertices;
  copy->_uv = _uv;
  copy->_colors = _colors;
  copy->_triangles = _triangles;
  copy->_normals = _normals;
  copy->_uv2 = _uv2;
  copy->_tangents = _tangents;
  copy->_boneWeights = _boneWeights;
  copy->_bindposes = _bindposes;
  copy->_bounds = _bounds;
  return copy;
}

namespace {

// Appends `count` entries of a channel: the source's when it has one per vertex, zeros otherwise.
template <class V, class F>
void AppendChannel(std::vector<V>& out, const std::vector<V>& source, size_t count, F&& convert) {
  // The filler keeps later entries aligned with their vertices when this source lacks the channel.
  for (size_t i = 0; i < count; ++i) out.push_back(source.size() == count ? convert(source[i]) : V());
}

}  // namespace

void Mesh::CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes, bool useMatrices) {
  (void)mergeSubMeshes;
  // All entries are checked before anything is built, so a null mesh throws with this mesh
  // unchanged.
  for (const CombineInstance& entry : combine) {
    if (!entry.mesh) throw System::ArgumentNullException("Value cannot be null.", "combine.mesh");
  }
  // A channel is produced when at least one entry has it; if none has, it stays empty instead of
  // being filled with zeros.
  bool anyUv = false, anyUv2 = false, anyTangents = false, anyNormals = false, anyColors = false;
  for (const CombineInstance& entry : combine) {
    anyUv |= !entry.mesh->_uv.empty();
    anyUv2 |= !entry.mesh->_uv2.empty();
    anyTangents |= !entry.mesh->_tangents.empty();
    anyNormals |= !entry.mesh->_normals.empty();
    anyColors |= !entry.mesh->_colors.empty();
  }
  // Results gather in locals because an entry may name this very mesh, whose data must stay
  // readable until the loop ends.
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv, uv2;
  std::vector<Vector4> tangents;
  std::vector<Color> colors;
  std::vector<int32_t> triangles;
  for (const CombineInstance& entry : combine) {
    const Mesh& m = *entry.mesh;
    const Matrix4x4 matrix = useMatrices ? entry.transform : Matrix4x4::identity;
    // Taken before this entry's vertices are appended. After a first mesh of 4 vertices the offset
    // is 4, so index 2 of the second becomes 6.
    const auto offset = static_cast<int32_t>(vertices.size());
    const size_t count = m._vertices.size();
    for (const Vector3& v : m._vertices) vertices.push_back(matrix.MultiplyPoint3x4(v));
    auto same = [](const Vector2& v) { return v; };
    if (anyUv) AppendChannel(uv, m._uv, count, same);
    if (anyUv2) AppendChannel(uv2, m._uv2, count, same);
    if (anyColors) AppendChannel(colors, m._colors, count, [](const Color& c) { return c; });
    if (anyNormals) {
      // Normals are directions, so the matrix's translation is left out, and they are normalised
      // again because scaling changes their length.
      AppendChannel(normals, m._normals, count, [&](const Vector3& n) { return matrix.MultiplyVector(n).normalized(); });
    }
    if (anyTangents) {
      AppendChannel(tangents, m._tangents, count, [&](const Vector4& t) {
        // Only x, y and z form the direction; w is carried over unchanged.
        const Vector3 d = matrix.MultiplyVector(Vector3(t.x, t.y, t.z)).normalized();
        return Vector4(d.x, d.y, d.z, t.w);
      });
    }
    for (int32_t index : m._triangles) triangles.push_back(index + offset);
  }
  _vertices = std::move(vertices);
  _uv = std::move(uv);
  _uv2 = std::move(uv2);
  _tangents = std::move(tangents);
  _normals = std::move(normals);
  _colors = std::move(colors);
  // Skinning is not combined: the entries' bones are not merged.
  _boneWeights.clear();
  _bindposes.clear();
  _triangles = std::move(triangles);
  RecalculateBounds();
}

System::Ref<Mesh> Mesh::Primitive(int32_t type) {
  static constexpr const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  if (type < 0 || type > 5) throw System::ArgumentOutOfRangeException("Not a primitive type.", "type");
  System::Ref<Mesh> mesh;
  switch (type) {
    // A half circle from pole to pole: 13 rows of 25 vertices, 325 in all.
    case 0: mesh = Lathe(Arc(0.0f, -kPi / 2, kPi / 2, 12), 24); break;
    case 1: {
      // Two quarter arcs centred at heights -0.5 and 0.5, 7 points each. The lower ends at (0.5,
      // -0.5) and the upper starts at (0.5, 0.5), so the lathe joins them with the straight side;
      // the whole runs from -1 to 1.
      std::vector<std::pair<float, float>> profile = Arc(-0.5f, -kPi / 2, 0.0f, 6);
      std::vector<std::pair<float, float>> top = Arc(0.5f, 0.0f, kPi / 2, 6);
      profile.insert(profile.end(), top.begin(), top.end());
      mesh = Lathe(profile, 24);
      break;
    }
    // The points of radius 0 at both ends close the caps.
    case 2: mesh = Lathe({{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, 24); break;
    case 3: {
      std::vector<Vector3> v;
      std::vector<Vector2> uv;
      std::vector<int32_t> t;
      const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      // Each face gets its own 4 vertices, 24 in all, so that each can carry the full 0 to 1
      // texture range.
      for (const Vector3& n : normals) {
        // u must not be parallel to the normal or the cross product would vanish, so the top and
        // bottom faces use X instead of Y.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 w = Vector3::Cross(n, u);
        auto base = static_cast<int32_t>(v.size());
        for (int k = 0; k < 4; ++k) {
          // k walks round the face: (-, -), (+, -), (+, +), (-, +). The two triangles below split
          // it along the diagonal from corner 0 to corner 2.
          float a = (k == 1 || k == 2) ? 0.5f : -0.5f, b = k >= 2 ? 0.5f : -0.5f;
          v.push_back(n * 0.5f + u * a + w * b);
          uv.emplace_back(a + 0.5f, b + 0.5f);
        }
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
      mesh = System::Ref<Mesh>(new Mesh());
      mesh->set_vertices(std::move(v));
      mesh->set_uv(std::move(uv));
      mesh->set_triangles(std::move(t));
      break;
    }
    case 4: {
      std::vector<Vector3> v;
      std::vector<Vector2> uv;
      std::vector<int32_t> t;
      // 11 by 11 vertices one unit apart, from -5 to 5, make 10 by 10 quads.
      for (int32_t z = 0; z <= 10; ++z)
        for (int32_t x = 0; x <= 10; ++x) {
          v.emplace_back(static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f);
          uv.emplace_back(static_cast<float>(x) / 10.0f, static_cast<float>(z) / 10.0f);
        }
      for (int32_t z = 0; z < 10; ++z)
        for (int32_t x = 0; x < 10; ++x) {
          // A row has 11 vertices, so i + 11 is the next row's neighbour: z = 1 and x = 2 give i =
          // 13 and the triangles 13, 24, 14 and 14, 24, 25.
          int32_t i = z * 11 + x;
          t.insert(t.end(), {i, i + 11, i + 1, i + 1, i + 11, i + 12});
        }
      mesh = System::Ref<Mesh>(new Mesh());
      mesh->set_vertices(std::move(v));
      mesh->set_uv(std::move(uv));
      mesh->set_triangles(std::move(t));
      break;
    }
    // Only type 5 gets here, as the range was checked above.
    default: {
      mesh = System::Ref<Mesh>(new Mesh());
      mesh->set_vertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
      mesh->set_uv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
      // Both triangles share the diagonal between vertices 0 and 3.
      mesh->set_triangles({0, 3, 1, 3, 0, 2});
      break;
    }
  }
  mesh->set_name(names[type]);
  return mesh;
}

// Declared with the scene object; made here, where its mesh, renderer and material are.
System::Ref<SceneObject> SceneObject::CreatePrimitive(int32_t type) {
  static constexpr const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  // Checked before the object is made, so a bad type leaves no half-built object behind.
  if (type < 0 || type > 5) throw System::ArgumentOutOfRangeException("Not a primitive type.", "type");
  System::Ref<SceneObject> object(new SceneObject(names[type]));
  object->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Primitive(type));
  // Set as shared, so the first call of material() replaces it with an instance.
  object->AddComponent<MeshRenderer>()->set_sharedMaterial(
      System::Ref<Material>(new Material(Shader::Find("Standard").get())));
  return object;
}

// A box of no size at the object's position, for renderers without geometry of their own;
// MeshRenderer falls back on it when it has no mesh.
Bounds Renderer::bounds() const {
  Transform* t = transform();
  return Bounds(t != nullptr ? t->position() : Vector3(), Vector3());
}

Matrix4x4 Renderer::worldToLocalMatrix() const {
  Transform* t = transform();
  return t != nullptr ? t->worldToLocalMatrix() : Matrix4x4::identity;
}

Matrix4x4 Renderer::localToWorldMatrix() const {
  Transform* t = transform();
  return t != nullptr ? t->localToWorldMatrix() : Matrix4x4::identity;
}

void Renderer::set_lightProbeProxyVolumeOverride(SceneObject* value) { _lightProbeProxyVolumeOverride = value; }
void Renderer::set_probeAnchor(Transform* value) { _probeAnchor = value; }

std::vector<System::Ref<Material>> Renderer::materials() {
  // New flags start as false, so slots without a flag yet count as shared.
  _instanced.resize(_materials.size(), false);
  for (size_t i = 0; i < _materials.size(); ++i) {
    // Each slot is copied once and later calls return the same copy. "Stone" becomes "Stone
    // (Instance)"; null slots stay null.
    if (!_instanced[i] && _materials[i]) {
      System::Ref<Material> copy(new Material(_materials[i].get()));
      copy->set_name(_materials[i]->name() + " (Instance)");
      _materials[i] = copy;
      _instanced[i] = true;
    }
  }
  return _materials;
}

void Renderer::set_materials(const std::vector<System::Ref<Material>>& value) {
  _materials = value;
  // Flagged as instanced, so materials() hands back these same objects without copying them.
  _instanced.assign(value.size(), true);
}

System::Ref<Material> Renderer::material() {
  // Works like materials() but for slot 0 alone; the other slots stay shared.
  if (_materials.empty()) return nullptr;
  _instanced.resize(_materials.size(), false);
  if (!_instanced[0] && _materials[0]) {
    System::Ref<Material> copy(new Material(_materials[0].get()));
    copy->set_name(_materials[0]->name() + " (Instance)");
    _materials[0] = copy;
    _instanced[0] = true;
  }
  return _materials[0];
}

void Renderer::set_material(const System::Ref<Material>& value) {
  // The slot has to exist before the flags are sized to match and index 0 is written.
  if (_materials.empty()) _materials.resize(1);
  _instanced.resize(_materials.size(), false);
  _materials[0] = value;
  _instanced[0] = true;
}

System::Ref<Material> Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }

void Renderer::set_sharedMaterial(const System::Ref<Material>& value) {
  if (_materials.empty()) _materials.resize(1);
  _instanced.resize(_materials.size(), false);
  _materials[0] = value;
  // Clearing the flag makes the next material() call copy first, so edits made through it do not
  // reach the shared asset.
  _instanced[0] = false;
}

void Renderer::set_sharedMaterials(const std::vector<System::Ref<Material>>& value) {
  _materials = value;
  _instanced.assign(value.size(), false);
}

bool Renderer::HasPropertyBlock() const { return _block.has_value() || !_slotBlocks.empty(); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* properties) {
  // Null and empty both remove the block. Otherwise the values are copied, so the caller may reuse
  // its block for another renderer.
  if (properties == nullptr || properties->isEmpty())
    _block.reset();
  else
    _block = properties->values();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* properties, int32_t materialIndex) {
  if (materialIndex < 0)
    throw System::ArgumentOutOfRangeException("The material index must not be negative.", "materialIndex");
  // Erased instead of stored empty, because HasPropertyBlock takes any entry in the map as a
  // block. The index is not compared with the number of materials.
  if (properties == nullptr || properties->isEmpty())
    _slotBlocks.erase(materialIndex);
  else
    _slotBlocks[materialIndex] = properties->values();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock* properties) const {
  if (properties == nullptr) throw System::ArgumentNullException("Value cannot be null.", "properties");
  // Replaces all the caller's values; with no block set, the caller's block ends up empty.
  properties->values() = _block.value_or(ShaderValues());
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock* properties, int32_t materialIndex) const {
  if (properties == nullptr) throw System::ArgumentNullException("Value cannot be null.", "properties");
  if (materialIndex < 0)
    throw System::ArgumentOutOfRangeException("The material index must not be negative.", "materialIndex");
  // Looks at this slot alone and does not fall back on the renderer-wide block.
  auto it = _slotBlocks.find(materialIndex);
  properties->values() = it == _slotBlocks.end() ? ShaderValues() : it->second;
}

void Renderer::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  // The cast is unchecked: the clone must be a Renderer.
  auto& c = static_cast<Renderer&>(clone);
  c._enabled = _enabled;
  c._shadowCastingMode = _shadowCastingMode;
  c._receiveShadows = _receiveShadows;
  c._motionVectors = _motionVectors;
  c._lightProbeUsage = _lightProbeUsage;
  c._reflectionProbeUsage = _reflectionProbeUsage;
  c._renderingLayerMask = _renderingLayerMask;
  c._rendererPriority = _rendererPriority;
  c._sortingLayerName = _sortingLayerName;
  c._sortingLayerID = _sortingLayerID;
  c._sortingOrder = _sortingOrder;
  c._allowOcclusionWhenDynamic = _allowOcclusionWhenDynamic;
  // These two refer to scene objects, not assets, so they go through the clone map instead of
  // being copied directly.
  c._lightProbeProxyVolumeOverride = map.Map(_lightProbeProxyVolumeOverride);
  c._probeAnchor = map.Map(_probeAnchor);
  c._lightmapIndex = _lightmapIndex;
  c._realtimeLightmapIndex = _realtimeLightmapIndex;
  c._lightmapScaleOffset = _lightmapScaleOffset;
  c._realtimeLightmapScaleOffset = _realtimeLightmapScaleOffset;
  // A clone shares the materials (copies of instanced ones are the clone's to make).
  c._materials = _materials;
  // Cleared even for slots the source had instanced, so the clone's first material() call copies
  // again and cannot alter the source's instance. A "Stone (Instance)" is then named "Stone
  // (Instance) (Instance)".
  c._instanced.assign(_materials.size(), false);
  c._block = _block;
  c._slotBlocks = _slotBlocks;
}

System::Ref<Mesh> MeshFilter::mesh() {
  if (_mesh && !_instanced) {
    // Read before _mesh is replaced, so the new name builds on the shared mesh's name.
    std::string name = _mesh->name();
    _mesh = System::StaticRefCast<Mesh>(EngineObject::Instantiate(_mesh.get()));
    _mesh->set_name(name + " Instance");
    _instanced = true;
  }
  return _mesh;
}

void MeshFilter::set_mesh(const System::Ref<Mesh>& value) {
  _mesh = value;
  // The given mesh counts as the filter's own, so mesh() returns it without a copy.
  _instanced = true;
}

void MeshFilter::set_sharedMesh(const System::Ref<Mesh>& value) {
  _mesh = value;
  // The next mesh() call will copy this one, while sharedMesh users keep the original.
  _instanced = false;
}

void MeshFilter::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  // The flag is not copied, so the clone does not take over the source's mark of owning the mesh.
  static_cast<MeshFilter&>(clone)._mesh = _mesh;
}

Bounds MeshRenderer::bounds() const {
  SceneObject* owner = sceneObject();
  System::Ref<MeshFilter> filter = owner != nullptr ? owner->GetComponent<MeshFilter>() : nullptr;
  if (!filter || !filter->sharedMesh()) return Renderer::bounds();
  const Bounds& local = filter->sharedMesh()->bounds();
  Matrix4x4 toWorld = localToWorldMatrix();
  Vector3 lo = local.min(), hi = local.max();
  Bounds world;
  bool first = true;
  // All eight corners are transformed because a rotation can make any of them the outermost. The
  // bits of i choose the side per axis: i = 5 takes hi.x, lo.y and hi.z.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    Vector3 p = toWorld.MultiplyPoint3x4(corner);
    if (first) {
      // The box starts at the first corner, so a default box's centre does not get into the
      // result.
      world = Bounds(p, Vector3());
      first = false;
    } else {
      world.Encapsulate(p);
    }
  }
  return world;
}

}  // namespace HalvaneEngine
