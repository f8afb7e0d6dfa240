// The skinned renderer's fields and how a clone maps its bones.
#include "platform/engine/render/SkinnedMeshRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace HalvaneEngine {

void SkinnedMeshRenderer::set_rootBone(Transform* value) { _rootBone = System::Ref<Transform>(value); }

void SkinnedMeshRenderer::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Renderer::CopyFieldsTo(clone, map);
  auto& copy = static_cast<SkinnedMeshRenderer&>(clone);
  copy._mesh = _mesh;
  copy._bones.clear();
  for (const System::Ref<Transform>& bone : _bones) copy._bones.push_back(map.Map(bone));
  copy._rootBone = map.Map(_rootBone);
}

}  // namespace HalvaneEngine
