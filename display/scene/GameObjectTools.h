// Mesh tools for characters and weapons built from pieces: skinned parts combined on one skeleton, outline
// shells, rigid parts grafted at joints with an atlas, and welded smooth normals. All in single precision.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {
class Material;
class Mesh;
class RuntimeAnimatorController;
class SceneObject;
class Shader;
class Texture;
class Transform;
}  // namespace HalvaneEngine

namespace gameObjectFactory {

class GameObjectTools {
public:
  GameObjectTools() = default;

  // Where the first and second distinct part texture go in the 512 x 256 atlas (pixels, y down from the top),
  // and how a part's texture coordinates move into that region: u' = u * x + y, v' = v * z + w.
  static const std::array<HalvaneEngine::Rect, 2> COMBINE_PART_TEXTURE_RECT_ARR;
  static const std::array<HalvaneEngine::Vector4, 2> COMBINE_PART_UV_FIX_ARR;

  // The transforms of the tree, each object before its children; the mesh filter and mesh renderer of every
  // object that has a filter are destroyed at once.
  static std::vector<System::Ref<HalvaneEngine::Transform>> GetTransforms(HalvaneEngine::SceneObject* _obj);

  // The skinned meshes of the parts (then of the replacement parts) as one mesh on one renderer under the
  // skeleton, bones merged by name. A skeleton without an animator is wrapped in a new parent, which `_skeleton`
  // then names. Every part must carry a skinned renderer with a mesh, and there must be at least one part; the
  // checks come before anything changes.
  static void CombineMeshs(HalvaneEngine::Shader* _shader, System::Ref<HalvaneEngine::SceneObject>& _skeleton,
                           const std::vector<System::Ref<HalvaneEngine::SceneObject>>& _parts,
                           const std::optional<std::vector<System::Ref<HalvaneEngine::SceneObject>>>& _replaceParts,
                           HalvaneEngine::RuntimeAnimatorController* _animatorController, float _outline,
                           System::Ref<HalvaneEngine::Mesh>& _resultMesh,
                           System::Ref<HalvaneEngine::Material>& _resultMaterial, bool _addCollider, bool _fixNormals,
                           HalvaneEngine::ShadowCastingMode _shadwoCastintMode);

  // A new object showing `_obj`'s mesh with an outline shell (when `_outline` > 0) and a weapon material; a
  // lightning texture adds the sweeping component. `_obj` needs a mesh filter with a mesh and a mesh renderer.
  static void MeshAddOutline(HalvaneEngine::SceneObject* _obj, HalvaneEngine::Texture* _lightningTexture,
                             float _outline, System::Ref<HalvaneEngine::Mesh>& _resultMesh,
                             System::Ref<HalvaneEngine::SceneObject>& _resultObj,
                             System::Ref<HalvaneEngine::Material>& _resultMaterial, bool _fixNormals);

  // The part meshes grafted onto the body's skinned mesh at the named joints, their textures drawn into an
  // atlas beside the body texture. The render target and drawing matrix are as before afterwards, on every path.
  static void CombinePart(HalvaneEngine::SceneObject* _main,
                          const std::vector<System::Ref<HalvaneEngine::SceneObject>>& _parts,
                          const std::vector<std::string>& _jointNames, const std::vector<float>& _partScales);

  // One smooth normal per vertex: vertices at one position share it, faces weigh by area, and of faces with equal
  // normals at a vertex only the first counts. A vertex without faces, or whose faces have no area, gets (0, 0, 0).
  // The index count must be a multiple of 3 and every index name a vertex (ArgumentException otherwise).
  static std::vector<HalvaneEngine::Vector3> GetNormals(const std::vector<HalvaneEngine::Vector3>& _vertex,
                                                        const std::vector<int32_t>& _index);
};

}  // namespace gameObjectFactory
