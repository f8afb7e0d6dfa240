// The renderer of a skinned mesh: its mesh, the bone transforms its weights name, and the root bone. Nothing is
// deformed on a headless run; the bones and the mesh read back as set.
#pragma once

#include <vector>

#include "platform/engine/render/Renderer.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

class Transform;

class SkinnedMeshRenderer final : public Renderer {
  DRUNE_CLASS("HalvaneEngine", SkinnedMeshRenderer, Renderer);

public:
  SkinnedMeshRenderer() = default;

  const System::Ref<Mesh>& sharedMesh() const { return _mesh; }
  void set_sharedMesh(const System::Ref<Mesh>& value) { _mesh = value; }
  // Entry i is the bone that bone index i of the mesh's weights and bind pose i belong to.
  const std::vector<System::Ref<Transform>>& bones() const { return _bones; }
  void set_bones(std::vector<System::Ref<Transform>> value) { _bones = std::move(value); }
  Transform* rootBone() const { return _rootBone.get(); }
  void set_rootBone(Transform* value);

  // Bones inside a cloned hierarchy point at their copies.
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  System::Ref<Mesh> _mesh;
  std::vector<System::Ref<Transform>> _bones;
  System::Ref<Transform> _rootBone;
};

}  // namespace HalvaneEngine
