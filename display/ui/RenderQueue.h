// Render-queue helpers: a UI graphic's material copied with another queue, and a renderer's material queue set.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Ref.h"

namespace shader {

// Gives its graphic a copy of the graphic's material with `renderQueue`, then removes itself. Unless
// `isIndependent`, copies are shared per material name and queue (key "<name>_<queue>") for the whole process.
class UIRenderQueue : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("shader", UIRenderQueue, HalvaneEngine::FrameBehaviour);

public:
  UIRenderQueue() = default;
  void Awake() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  // The shared copies; never emptied.
  static std::map<std::string, System::Ref<HalvaneEngine::Material>>& dic();

  int32_t renderQueue = 0;
  bool isIndependent = false;
};

// Sets the render queue of its renderer's own material, then removes itself.
class MeshRenderQueue : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("shader", MeshRenderQueue, HalvaneEngine::FrameBehaviour);

public:
  MeshRenderQueue() = default;
  void Awake() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  int32_t renderQueue = 0;
};

}  // namespace shader
