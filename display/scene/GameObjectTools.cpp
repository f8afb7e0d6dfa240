// The mesh tools: skeleton collection, skinned combining with bone merging, outline shells, grafted parts with
// their atlas, and the welded normals.
#include "display/scene/GameObjectTools.h"

#include <cmath>
#include <map>
#include <string_view>

#include "display/scene/PublicTools.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/BoneWeight.h"
#include "platform/engine/render/GL.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/SkinnedMeshRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Exception.h"

namespace gameObjectFactory {

using namespace HalvaneEngine;
using System::Ref;

// Builds new meshes out of the meshes of existing scene objects, gathering vertex channels in
// plain vectors and handing them to a fresh Mesh at the end. CombineMeshs pours several skinned
// parts into one accumulator and binds the result to a skeleton; MeshAddOutline does the rigid,
// single-object case; CombinePart appends rigid parts to a body that is already skinned and paints
// their textures into one atlas. The first two share the outline shell helpers and GetNormals. The
// second UV channel carries marks rather than texture coordinates: x tells the groups of parts
// apart, y is 1 on shell vertices. Input checks come before the result is attached.
const std::array<Rect, 2> GameObjectTools::COMBINE_PART_TEXTURE_RECT_ARR = {Rect(384, 128, 128, 64),
                                                                            Rect(384, 192, 128, 64)};
// Scale and offset for u in x and y, for v in z and w. Each entry must agree with the rectangle of
// the same index in the 512 by 256 atlas. For slot 0, 384 / 512 = 0.75 and 128 / 512 = 0.25 give
// u; rows 128 to 192 count from the top, so v runs from 0.25 to 0.5.
const std::array<Vector4, 2> GameObjectTools::COMBINE_PART_UV_FIX_ARR = {Vector4(0.25f, 0.75f, 0.25f, 0.25f),
                                                                         Vector4(0.25f, 0.75f, 0.25f, 0.0f)};

namespace {

// Must match the class name under which the sweep component is registered. With a name the
// registry does not find, MeshAddOutline goes on and the object simply gets no sweep.
constexpr const char kLightningComponent[] = "modelEffect.ModelLightningMove";

// Depth first, each parent before its children, so the root is entry 0 and a name search over the
// result meets the shallower object of a branch first. The walk also strips the rigid mesh
// components it passes, which changes the object given.
void CollectTransforms(SceneObject* obj, std::vector<Ref<Transform>>& out) {
  out.emplace_back(obj->transform());
  if (Ref<MeshFilter> filter = obj->GetComponent<MeshFilter>()) {
    Ref<MeshRenderer> renderer = obj->GetComponent<MeshRenderer>();
    EngineObject::DestroyImmediate(filter.get());
    // Fetched before the filter goes and removed only together with one: a mesh renderer on an
    // object without a filter stays.
    if (renderer) EngineObject::DestroyImmediate(renderer.get());
  }
  Transform* t = obj->transform();
  // A copy of the child list: nothing here moves children, but the walk must not depend on it.
  std::vector<Transform*> children;
  // The pointers are gathered before the recursion starts, so the loop below does not depend on
  // childCount staying the same.
  for (int32_t i = 0; i < t->childCount(); ++i) children.push_back(t->GetChild(i));
  for (Transform* child : children) CollectTransforms(child->sceneObject(), out);
}

// A channel of n entries: the mesh's own, or defaults where the mesh has none.
template <class T>
std::vector<T> Channel(const std::vector<T>& channel, size_t n) {
  // Later loops index every channel by vertex number, so each must have exactly n entries. A
  // shorter channel is padded with default values and a longer one is cut.
  if (channel.size() == n) return channel;
  std::vector<T> out(n);
  for (size_t i = 0; i < n && i < channel.size(); ++i) out[i] = channel[i];
  return out;
}

// Null for an index outside the bone list: such an influence names no bone.
const std::string* BoneName(const std::vector<Ref<Transform>>& bones, int32_t index) {
  // The sign is tested first, because a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<size_t>(index) >= bones.size()) return nullptr;
  return &bones[index]->sceneObject()->name();
}

// What combining needs of a part; checked for every part before anything changes.
SkinnedMeshRenderer& SkinOf(const Ref<SceneObject>& part, const char* list) {
  // The reference returned points into the part's own component, so the part has to stay alive for
  // as long as the caller uses it.
  if (!IsAlive(part)) throw System::ArgumentNullException(std::string("A missing object in ") + list + ".", list);
  Ref<SkinnedMeshRenderer> skin = part->GetComponent<SkinnedMeshRenderer>();
  if (!skin || !skin->sharedMesh())
    throw System::ArgumentException("'" + part->name() + "' carries no skinned mesh renderer with a mesh.", list);
  for (const Ref<Transform>& bone : skin->bones())
    if (!IsAlive(bone)) throw System::ArgumentException("'" + part->name() + "' has a missing bone.", list);
  // AddSkinnedPart reads the bind pose at the index of each bone it merges; this check keeps that
  // read inside the list.
  if (skin->sharedMesh()->bindposes().size() < skin->bones().size())
    throw System::ArgumentException("'" + part->name() + "' has fewer bind poses than bones.", list);
  return *skin;
}

// The growing combined mesh. bones and bindposes run in parallel, one pose per bone; positions,
// normals, uv, uv2 and weights run in parallel, one entry per vertex. offset is the number of
// vertices added so far.
struct Accumulated {
  std::vector<Ref<Transform>> bones;
  std::vector<Matrix4x4> bindposes;
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv, uv2;
  std::vector<BoneWeight> weights;
  std::vector<int32_t> triangles;
  int32_t offset = 0;
};

// Merges bones by object name first, then copies the vertices, since the weights can only be
// translated once this part's bones are in the merged list. `mark` is written to every vertex as
// its second UV.
void AddSkinnedPart(SkinnedMeshRenderer& skin, const std::vector<Ref<Transform>>& skeleton, bool fixNormals,
                    const Vector2& mark, Accumulated& acc) {
  const Mesh& mesh = *skin.sharedMesh();
  const std::vector<Ref<Transform>>& partBones = skin.bones();
  for (size_t j = 0; j < partBones.size(); ++j) {
    const std::string& name = partBones[j]->sceneObject()->name();
    bool merged = false;
    // A name enters the merged list once. When two parts use the same bone, the bind pose of the
    // part added first serves both, so parts sharing bones are expected to share their bind poses
    // too.
    for (const Ref<Transform>& b : acc.bones)
      if (b->sceneObject()->name() == name) merged = true;
    if (merged) continue;
    // The merged list takes the skeleton's transform, not the part's, so the result follows the
    // skeleton. A bone whose name the skeleton lacks is not added.
    for (const Ref<Transform>& s : skeleton) {
      if (s->sceneObject()->name() == name) {
        acc.bones.push_back(s);
        acc.bindposes.push_back(mesh.bindposes()[j]);
        break;
      }
    }
  }
  const size_t n = mesh.vertices().size();
  // The welded normals are worked out from this part alone, before it joins the others, so
  // vertices of two parts that touch are not smoothed across the join.
  const std::vector<Vector3> normals =
      fixNormals ? GameObjectTools::GetNormals(mesh.vertices(), mesh.triangles()) : Channel(mesh.normals(), n);
  const std::vector<Vector2> uv = Channel(mesh.uv(), n);
  const std::vector<BoneWeight> weights = Channel(mesh.boneWeights(), n);
  for (size_t v = 0; v < n; ++v) {
    acc.positions.push_back(mesh.vertices()[v]);
    acc.normals.push_back(normals[v]);
    acc.uv.push_back(uv[v]);
    acc.uv2.push_back(mark);
    // A weight keeps the part's own bone index where no merged bone has that bone's name.
    const BoneWeight& w = weights[v];
    const std::string* first = BoneName(partBones, w.boneIndex0);
    const std::string* second = BoneName(partBones, w.boneIndex1);
    BoneWeight out;
    out.boneIndex0 = w.boneIndex0;
    out.boneIndex1 = w.boneIndex1;
    // Translates the part's bone numbers into merged ones by name. If the part's bone 0 is "hip"
    // and "hip" sits at position 3 of the merged list, boneIndex0 turns from 0 into 3. Two
    // influences per vertex are carried over.
    for (size_t p = 0; p < acc.bones.size(); ++p) {
      const std::string& name = acc.bones[p]->sceneObject()->name();
      if (first != nullptr && name == *first) out.boneIndex0 = static_cast<int32_t>(p);
      else if (second != nullptr && name == *second) out.boneIndex1 = static_cast<int32_t>(p);
    }
    out.weight0 = w.weight0;
    out.weight1 = w.weight1;
    acc.weights.push_back(out);
  }
  // Indices count from the part's first vertex, so they are shifted by what came before: after a
  // part of 100 vertices, index 5 of the next one becomes 105. The offset may grow only after this
  // loop.
  for (int32_t i : mesh.triangles()) acc.triangles.push_back(i + acc.offset);
  acc.offset += static_cast<int32_t>(n);
}

// The inverted hull: copies pushed out along their normals, with reversed triangles first.
std::vector<Vector3> ShellPositions(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                                    float width) {
  // The first n entries stay the original positions and entry n + j is the pushed copy of entry j.
  // ShellTriangles and the doubled channels rely on this layout.
  std::vector<Vector3> out = positions;
  for (size_t j = 0; j < positions.size(); ++j) out.push_back(positions[j] + normals[j].normalized() * width);
  return out;
}

// `n` is the vertex count before doubling. With n = 4 the triangle 0, 1, 2 gives the shell
// triangle 4, 6, 5, followed later by 0, 1, 2 itself; swapping the last two corners turns the face
// around.
std::vector<int32_t> ShellTriangles(const std::vector<int32_t>& triangles, int32_t n) {
  std::vector<int32_t> out;
  out.reserve(triangles.size() * 2);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    out.push_back(n + triangles[t]);
    out.push_back(n + triangles[t + 2]);
    out.push_back(n + triangles[t + 1]);
  }
  out.insert(out.end(), triangles.begin(), triangles.end());
  return out;
}

// Gives null when there is no renderer, no material or no texture, so callers can pass the result
// on without testing each step.
Ref<Texture> MainTextureOf(const Renderer* renderer) {
  if (renderer == nullptr) return nullptr;
  Ref<Material> shared = renderer->sharedMaterial();
  return shared ? shared->mainTexture() : nullptr;
}

// Puts the render target and the drawing matrix back when the grafting ends, however it ends.
class DrawingScope {
public:
  // The active target is remembered here, so the scope has to be opened before the first
  // set_active of the drawing code.
  DrawingScope() : _previous(RenderTexture::active()) { GL::PushMatrix(); }
  ~DrawingScope() {
    GL::PopMatrix();
    // The previous target may have been destroyed in the meantime; then no target is set.
    RenderTexture::set_active(IsAlive(_previous) ? _previous.get() : nullptr);
  }
  // A copy would pop the matrix a second time for a single push.
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

private:
  Ref<RenderTexture> _previous;
};

}  // namespace

// Not a plain query: collecting the transforms also destroys the mesh filters, with their mesh
// renderers, found under the object.
std::vector<Ref<Transform>> GameObjectTools::GetTransforms(SceneObject* _obj) {
  if (!IsAlive(_obj)) throw System::ArgumentNullException("Value cannot be null.", "_obj");
  std::vector<Ref<Transform>> out;
  CollectTransforms(_obj, out);
  return out;
}

// `_skeleton` is both input and output: without an Animator it is replaced by a new parent object
// that has one. The result mesh and material are handed back through the references as well.
void GameObjectTools::CombineMeshs(Shader* _shader, Ref<SceneObject>& _skeleton,
                                   const std::vector<Ref<SceneObject>>& _parts,
                                   const std::optional<std::vector<Ref<SceneObject>>>& _replaceParts,
                                   RuntimeAnimatorController* _animatorController, float _outline,
                                   Ref<Mesh>& _resultMesh, Ref<Material>& _resultMaterial, bool _addCollider,
                                   bool _fixNormals, ShadowCastingMode _shadwoCastintMode) {
  if (!IsAlive(_skeleton)) throw System::ArgumentNullException("Value cannot be null.", "_skeleton");
  if (_shader == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_shader");
  if (_parts.empty()) throw System::ArgumentException("At least one part is needed.", "_parts");
  std::vector<SkinnedMeshRenderer*> skins;
  // All parts, replacements included, are checked before the skeleton is touched, so a bad part
  // throws while the scene is still unchanged.
  for (const Ref<SceneObject>& part : _parts) skins.push_back(&SkinOf(part, "_parts"));
  std::vector<SkinnedMeshRenderer*> replaceSkins;
  if (_replaceParts)
    for (const Ref<SceneObject>& part : *_replaceParts) replaceSkins.push_back(&SkinOf(part, "_replaceParts"));

  // The first step that alters anything, as it strips the skeleton's rigid meshes. It has to stay
  // below the checks.
  const std::vector<Ref<Transform>> skeleton = GetTransforms(_skeleton.get());
  _resultMesh = System::MakeRef<Mesh>();
  Accumulated acc;
  // Ordinary parts are marked 0 in uv2.x and replacement part k is marked k + 1, so the first
  // replacement is told from an ordinary part. Ordinary parts also come first in bone merging, and
  // their bind poses win.
  for (SkinnedMeshRenderer* skin : skins) AddSkinnedPart(*skin, skeleton, _fixNormals, Vector2(0, 0), acc);
  for (size_t k = 0; k < replaceSkins.size(); ++k)
    AddSkinnedPart(*replaceSkins[k], skeleton, _fixNormals, Vector2(static_cast<float>(k + 1), 0), acc);

  Mesh& mesh = *_resultMesh;
  mesh.set_vertices(acc.positions);
  mesh.set_normals(acc.normals);
  mesh.set_uv(acc.uv);
  mesh.set_uv2(acc.uv2);
  mesh.set_triangles(acc.triangles);
  mesh.set_bindposes(acc.bindposes);
  mesh.set_boneWeights(acc.weights);

  // Doubles every vertex channel to match the shell positions. The bind poses set above stay,
  // because each shell vertex reuses the bones and weights of its original.
  if (_outline > 0) {
    const size_t n = acc.positions.size();
    std::vector<Vector3> normals = acc.normals;
    normals.resize(2 * n);
    std::vector<Vector2> uv = acc.uv;
    uv.resize(2 * n);
    std::vector<Vector2> uv2 = acc.uv2;
    // The shell keeps its part's mark in x and sets y to 1: a vertex of the second replacement has
    // (2, 0) and its shell copy (2, 1).
    for (size_t j = 0; j < n; ++j) uv2.emplace_back(acc.uv2[j].x, 1.0f);
    std::vector<BoneWeight> weights = acc.weights;
    weights.insert(weights.end(), acc.weights.begin(), acc.weights.end());
    // Vertices go in before the triangles, whose indices now reach up to 2n - 1.
    mesh.set_vertices(ShellPositions(acc.positions, acc.normals, _outline));
    mesh.set_normals(std::move(normals));
    mesh.set_uv(std::move(uv));
    mesh.set_uv2(std::move(uv2));
    mesh.set_triangles(ShellTriangles(acc.triangles, static_cast<int32_t>(n)));
    mesh.set_boneWeights(std::move(weights));
  }

  auto rendererObject = System::MakeRef<SceneObject>();
  Ref<SkinnedMeshRenderer> renderer = rendererObject->AddComponent<SkinnedMeshRenderer>();
  renderer->set_shadowCastingMode(_shadwoCastintMode);
  renderer->set_receiveShadows(false);
  renderer->set_lightProbeUsage(LightProbeUsage::Off);
  renderer->set_reflectionProbeUsage(ReflectionProbeUsage::Off);

  _resultMaterial = System::MakeRef<Material>(_shader);
  // One material covers the whole mesh, and its main texture comes from the first entry of
  // `_parts`; the textures of the other parts are not assigned here.
  _resultMaterial->set_mainTexture(MainTextureOf(skins.front()));
  renderer->set_sharedMaterial(_resultMaterial);
  // The order must be that of acc.bindposes, and it is the one the vertex weights were numbered
  // by.
  renderer->set_bones(acc.bones);
  renderer->set_sharedMesh(_resultMesh);

  // The skeleton is moved under the new object, which takes its place in the caller's reference.
  // Doing this before the renderer object is parented puts the renderer beneath the final root.
  if (!_skeleton->GetComponent<Animator>()) {
    auto wrapper = System::MakeRef<SceneObject>();
    _skeleton->transform()->SetParent(wrapper->transform());
    _skeleton = wrapper;
    _skeleton->AddComponent<Animator>();
  }
  rendererObject->transform()->SetParent(_skeleton->transform());
  Ref<Animator> animator = _skeleton->GetComponent<Animator>();
  animator->set_runtimeAnimatorController(Ref<RuntimeAnimatorController>(_animatorController));
  animator->set_avatar(nullptr);

  // As the engine does for a collider added beside a renderer, the box fits the mesh.
  if (_addCollider) {
    Ref<BoxCollider> box = rendererObject->AddComponent<BoxCollider>();
    // The bounds are read after the outline step, so with an outline the box encloses the shell
    // too.
    box->set_center(mesh.bounds().center);
    box->set_size(mesh.bounds().size());
  }
}

// Leaves the source object as it is and returns a new, unparented object with its own mesh and
// material. The checks, the shader lookup among them, run before the output references are
// written.
void GameObjectTools::MeshAddOutline(SceneObject* _obj, Texture* _lightningTexture, float _outline,
                                     Ref<Mesh>& _resultMesh, Ref<SceneObject>& _resultObj,
                                     Ref<Material>& _resultMaterial, bool _fixNormals) {
  if (!IsAlive(_obj)) throw System::ArgumentNullException("Value cannot be null.", "_obj");
  Ref<MeshFilter> filter = _obj->GetComponent<MeshFilter>();
  Ref<MeshRenderer> sourceRenderer = _obj->GetComponent<MeshRenderer>();
  if (!filter || !filter->sharedMesh() || !sourceRenderer)
    throw System::ArgumentException("'" + _obj->name() + "' needs a mesh filter with a mesh and a mesh renderer.",
                                    "_obj");
  const char* shaderName = _lightningTexture != nullptr ? "Custom/WeaponWithLightningMove" : "Custom/Weapon";
  Ref<Shader> shader = Shader::Find(shaderName);
  if (!shader) throw System::ArgumentException(std::string("The shader \"") + shaderName + "\" is not found.", "_obj");

  const Mesh& source = *filter->sharedMesh();
  const size_t n = source.vertices().size();
  _resultMesh = System::MakeRef<Mesh>();
  const std::vector<Vector3> normals =
      _fixNormals ? GetNormals(source.vertices(), source.triangles()) : Channel(source.normals(), n);
  std::vector<Vector3> unit;
  // These unit normals are what the mesh stores. The shell is built from `normals`, which
  // ShellPositions normalizes itself.
  for (const Vector3& v : normals) unit.push_back(v.normalized());
  std::vector<Vector2> uv = Channel(source.uv(), n);
  Mesh& mesh = *_resultMesh;
  if (_outline > 0) {
    unit.resize(2 * n);
    uv.resize(2 * n);
    std::vector<Vector2> uv2(n);
    // The first n entries keep the default and the added ones get y = 1, the same shell mark that
    // CombineMeshs writes.
    uv2.resize(2 * n, Vector2(0, 1));
    mesh.set_vertices(ShellPositions(source.vertices(), normals, _outline));
    mesh.set_normals(std::move(unit));
    mesh.set_uv(std::move(uv));
    mesh.set_uv2(std::move(uv2));
    mesh.set_triangles(ShellTriangles(source.triangles(), static_cast<int32_t>(n)));
  } else {
    mesh.set_vertices(source.vertices());
    mesh.set_normals(std::move(unit));
    mesh.set_uv(std::move(uv));
    mesh.set_uv2(std::vector<Vector2>(n));
    mesh.set_triangles(source.triangles());
  }

  _resultObj = System::MakeRef<SceneObject>();
  _resultMaterial = System::MakeRef<Material>(shader.get());
  _resultMaterial->set_mainTexture(MainTextureOf(sourceRenderer.get()));
  if (_lightningTexture != nullptr) {
    _resultMaterial->SetTexture(Shader::PropertyToID(std::string("_LightningTex")), Ref<Texture>(_lightningTexture));
    // The sweep component belongs to the effect units; it is added by its registered name.
    if (const ComponentRegistry::Entry* sweep = ComponentRegistry::Find(std::string_view(kLightningComponent)))
      _resultObj->AddComponent(sweep->type);
  }
  Ref<MeshFilter> resultFilter = _resultObj->AddComponent<MeshFilter>();
  resultFilter->set_sharedMesh(_resultMesh);
  Ref<MeshRenderer> renderer = _resultObj->AddComponent<MeshRenderer>();
  renderer->set_shadowCastingMode(ShadowCastingMode::Off);
  renderer->set_receiveShadows(false);
  renderer->set_lightProbeUsage(LightProbeUsage::Off);
  renderer->set_reflectionProbeUsage(ReflectionProbeUsage::Off);
  renderer->set_sharedMaterial(_resultMaterial);
}

// `_parts`, `_jointNames` and `_partScales` are matched by index; the two others may be longer but
// not shorter than `_parts`. The body receives its new mesh and texture only after the loop, so a
// part that throws leaves both as they were.
void GameObjectTools::CombinePart(SceneObject* _main, const std::vector<Ref<SceneObject>>& _parts,
                                  const std::vector<std::string>& _jointNames, const std::vector<float>& _partScales) {
  if (!IsAlive(_main)) throw System::ArgumentNullException("Value cannot be null.", "_main");
  Ref<SkinnedMeshRenderer> body = _main->GetComponentInChildren<SkinnedMeshRenderer>();
  if (!body || !body->sharedMesh())
    throw System::ArgumentException("'" + _main->name() + "' has no skinned mesh renderer with a mesh.", "_main");
  const Mesh& bodyMesh = *body->sharedMesh();

  DrawingScope scope;
  auto atlas = System::MakeRef<RenderTexture>(512, 256, 0);
  RenderTexture::set_active(atlas.get());
  // Puts y = 0 at the top edge, which is why the atlas rectangles count rows downwards while v
  // counts upwards.
  GL::LoadPixelMatrix(0, 512, 256, 0);
  // The body texture fills the whole atlas, so body UVs stay valid unchanged. Part textures are
  // then drawn over its region with u from 0.75 and v below 0.5, which the body's own UVs should
  // not need.
  Graphics::DrawTexture(Rect(0, 0, 512, 256), MainTextureOf(body.get()).get());

  int32_t c = bodyMesh.vertexCount();
  const size_t bodyCount = static_cast<size_t>(c);
  std::vector<Vector3> positions = bodyMesh.vertices();
  std::vector<Vector3> normals = Channel(bodyMesh.normals(), bodyCount);
  std::vector<Vector2> uv = Channel(bodyMesh.uv(), bodyCount);
  std::vector<Vector2> uv2 = Channel(bodyMesh.uv2(), bodyCount);
  std::vector<BoneWeight> weights = Channel(bodyMesh.boneWeights(), bodyCount);
  std::vector<int32_t> triangles = bodyMesh.triangles();
  std::vector<Texture*> textures;

  for (size_t i = 0; i < _parts.size(); ++i) {
    const Ref<SceneObject>& part = _parts[i];
    if (!IsAlive(part)) throw System::ArgumentNullException("A missing object in _parts.", "_parts");
    Ref<MeshRenderer> partRenderer = part->GetComponent<MeshRenderer>();
    Ref<MeshFilter> partFilter = part->GetComponent<MeshFilter>();
    if (!partRenderer || !partFilter || !partFilter->sharedMesh())
      throw System::ArgumentException("'" + part->name() + "' needs a mesh filter with a mesh and a mesh renderer.",
                                      "_parts");
    Ref<Texture> texture = MainTextureOf(partRenderer.get());
    // Parts with the same texture share a slot: textures A, B, A take slots 0, 1, 0. Only a third
    // different texture runs out of room, and parts without a texture count as sharing one.
    size_t slot = 0;
    while (slot < textures.size() && textures[slot] != texture.get()) ++slot;
    if (slot == textures.size()) {
      if (slot >= COMBINE_PART_TEXTURE_RECT_ARR.size())
        throw System::IndexOutOfRangeException("A third part texture has no place in the atlas.");
      textures.push_back(texture.get());
      Graphics::DrawTexture(COMBINE_PART_TEXTURE_RECT_ARR[slot], texture.get());
    }
    const Mesh& partMesh = *partFilter->sharedMesh();
    if (i >= _jointNames.size() || i >= _partScales.size())
      throw System::IndexOutOfRangeException("Every part needs a joint name and a scale.");
    SceneObject* joint = publicTools::PublicTools::FindChild(_main, _jointNames[i]);
    // The part is skinned to the joint's parent, not to the joint: the joint only supplies the
    // placement and need not be a bone of the body.
    Transform* jointParent = joint->transform()->parent();
    if (jointParent == nullptr)
      throw System::IndexOutOfRangeException("The joint '" + joint->name() + "' has no parent bone.");
    const std::vector<Ref<Transform>>& bones = body->bones();
    size_t bone = 0;
    // Matched by name, the first bone of that name winning. The index found serves both the bind
    // pose below and the weights of the part's vertices.
    while (bone < bones.size() && !(IsAlive(bones[bone]) && bones[bone]->sceneObject()->name() ==
                                                                  jointParent->sceneObject()->name()))
      ++bone;
    if (bone >= bones.size() || bone >= bodyMesh.bindposes().size())
      throw System::IndexOutOfRangeException("The parent of joint '" + joint->name() + "' is not a bone of the body.");

    const float s = _partScales[i];
    // The middle factor is the joint's placement relative to its parent.
    const Matrix4x4 placement = joint->transform()->worldToLocalMatrix() * jointParent->localToWorldMatrix();
    // Read from right to left: scale the part in the joint's space, take it into the parent bone's
    // space, then into the body mesh's space through the inverse bind pose. Skinning applies the
    // bind pose again, so the part ends up at the joint and follows the bone.
    const Matrix4x4 T = Matrix4x4::Inverse(bodyMesh.bindposes()[bone]) * Matrix4x4::Inverse(placement) *
                        Matrix4x4::Scale(Vector3(s, s, s));
    const Vector4& fix = COMBINE_PART_UV_FIX_ARR[slot];
    const size_t n = partMesh.vertices().size();
    const std::vector<Vector3> partNormals = Channel(partMesh.normals(), n);
    const std::vector<Vector2> partUv = Channel(partMesh.uv(), n);
    for (size_t j = 0; j < n; ++j) {
      positions.push_back(T.MultiplyPoint3x4(partMesh.vertices()[j]));
      normals.push_back(T.MultiplyVector(partNormals[j]));
      // Squeezes the part's UVs into its atlas slot: (0.5, 0.5) in slot 0 becomes (0.875, 0.375).
      // Coordinates outside 0 to 1 would land outside the slot.
      uv.emplace_back(partUv[j].x * fix.x + fix.y, partUv[j].y * fix.z + fix.w);
      // -1 marks grafted vertices; the marks CombineMeshs writes in x start at 0.
      uv2.emplace_back(-1.0f, 0.0f);
      BoneWeight w;
      w.boneIndex0 = static_cast<int32_t>(bone);
      // Full weight on one bone keeps the part rigid.
      w.weight0 = 1;
      weights.push_back(w);
    }
    // `c` is the vertex count before this part and grows only after its triangles are shifted.
    for (int32_t index : partMesh.triangles()) triangles.push_back(index + c);
    c += static_cast<int32_t>(n);
  }

  auto mesh = System::MakeRef<Mesh>();
  // The bone list does not change, so the old bind poses and the body's weights remain valid for
  // the new mesh.
  mesh->set_bindposes(bodyMesh.bindposes());
  mesh->set_vertices(std::move(positions));
  mesh->set_normals(std::move(normals));
  mesh->set_uv(std::move(uv));
  mesh->set_uv2(std::move(uv2));
  mesh->set_triangles(std::move(triangles));
  mesh->set_boneWeights(std::move(weights));
  // From here on the renderer no longer holds the old mesh, so `bodyMesh` must not be read below
  // this line.
  body->set_sharedMesh(mesh);
  body->material()->set_mainTexture(atlas);
}

// Gives vertices at the same position one common normal, the area-weighted mean of the distinct
// face normals around it. That keeps an outline shell closed along UV seams, where a position is
// stored several times. Returns one normal per vertex.
std::vector<Vector3> GameObjectTools::GetNormals(const std::vector<Vector3>& _vertex,
                                                 const std::vector<int32_t>& _index) {
  const size_t n = _vertex.size();
  const size_t m = _index.size();
  if (m % 3 != 0) throw System::ArgumentException("The index count must be a multiple of 3.", "_index");
  for (int32_t v : _index)
    if (v < 0 || static_cast<size_t>(v) >= n)
      throw System::ArgumentOutOfRangeException("The index " + std::to_string(v) + " names no vertex.", "_index");

  std::vector<Vector3> N(n);
  const size_t faces = m / 3;
  std::vector<Vector3> F(faces);
  std::vector<float> A(faces);
  // alias leads from a duplicate vertex to the lowest-numbered vertex at its position; lists holds
  // the face numbers gathered for such a first vertex.
  std::map<int32_t, int32_t> alias;
  std::map<int32_t, std::vector<int32_t>> lists;

  for (size_t k = 0; k < m; ++k) {
    const int32_t v = _index[k];
    const int32_t f = static_cast<int32_t>(k / 3);
    std::vector<int32_t>* list = nullptr;
    // Each vertex is classified once. Later corners find it in one of the two maps and skip the
    // search below, which is linear in the vertex number.
    if (auto a = alias.find(v); a != alias.end()) {
      list = &lists[a->second];
    } else if (auto l = lists.find(v); l != lists.end()) {
      list = &l->second;
    } else {
      int32_t found = -1;
      // Only lower numbers are searched, so an alias points backwards. The last loop depends on
      // that.
      for (int32_t i = 0; i < v; ++i) {
        if (Vector3::ApproximatelyEquals(_vertex[i], _vertex[v])) {
          found = i;
          break;
        }
      }
      if (found >= 0) {
        alias[v] = found;
        list = &lists[found];
      } else {
        list = &lists[v];
      }
    }
    list->push_back(f);
  }

  for (size_t f = 0; f < faces; ++f) {
    const Vector3& p0 = _vertex[_index[3 * f]];
    const Vector3& p1 = _vertex[_index[3 * f + 1]];
    const Vector3& p2 = _vertex[_index[3 * f + 2]];
    const float a = (p0 - p1).magnitude();
    const float b = (p1 - p2).magnitude();
    const float c = (p0 - p2).magnitude();
    const float s = (a + b + c) * 0.5f;
    // Rounding can make the product of a flat triangle a hair below zero; its area is 0, not NaN.
    const float product = (s - c) * (s - b) * s * (s - a);
    // Heron's formula: sides 3, 4 and 5 give s = 6, the product 1 * 2 * 6 * 3 = 36 and the area 6.
    A[f] = product > 0 ? std::sqrt(product) : 0.0f;
    // The direction follows the index order: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and
    // swapping two of them flips it.
    F[f] = Vector3::Cross(p0 - p2, p1 - p2).normalized();
  }

  for (size_t v = 0; v < n; ++v) {
    const int32_t vi = static_cast<int32_t>(v);
    if (auto a = alias.find(vi); a != alias.end()) {
      // Already computed, because the target has a lower number than `v` and the loop runs
      // upwards.
      N[v] = N[a->second];
      continue;
    }
    auto l = lists.find(vi);
    // No triangle corner led to this vertex, so it keeps the default normal.
    if (l == lists.end()) continue;
    const std::vector<int32_t>& list = l->second;
    Vector3 sum;
    float total = 0;
    for (size_t q = 0; q < list.size(); ++q) {
      bool repeated = false;
      // Faces with the same normal count once, with the area of the first. At a unit cube's corner
      // a side may bring one or two triangles of area 0.5; counting it once gives each side equal
      // weight and the normal points along the diagonal.
      for (size_t e = 0; e < q && !repeated; ++e) repeated = Vector3::ApproximatelyEquals(F[list[e]], F[list[q]]);
      if (repeated) continue;
      sum += F[list[q]] * A[list[q]];
      total += A[list[q]];
    }
    // The total is 0 when the faces around the vertex are all flat; the test avoids dividing by
    // it.
    N[v] = total > 0 ? (sum / total).normalized() : Vector3();
  }
  return N;
}

}  // namespace gameObjectFactory
