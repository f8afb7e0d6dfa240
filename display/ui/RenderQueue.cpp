// Render-queue helpers: a UI graphic's material copied with another queue, and a renderer's material queue set.
#include "display/ui/RenderQueue.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/system/Exception.h"

namespace shader {

using HalvaneEngine::Material;

// Both components act once, in Awake, and then destroy themselves; what stays is the changed
// material. The UI one puts a copy on its graphic and leaves the original as it was, taking the
// copy from the table that dic returns or making a private one. The mesh one writes the queue
// straight to the material its renderer returns. Either throws when its object has no such graphic
// or renderer.
std::map<std::string, System::Ref<Material>>& UIRenderQueue::dic() {
  // Kept past the end of main, as graphics freed at exit may still point at these materials.
  static auto* table = new std::map<std::string, System::Ref<Material>>();
  return *table;
}

void UIRenderQueue::Awake() {
  auto g = GetComponent<HalvaneEngine::UI::MaskableGraphic>();
  if (!g) throw System::NullReferenceException();
  System::Ref<Material> base = g->material();
  System::Ref<Material> material;
  if (isIndependent) {
    // This copy stays out of the table, so no other graphic gets it from there.
    material = System::MakeRef<Material>(base.get());
    material->set_renderQueue(renderQueue);
  } else {
    // A material named "Icon" with queue 3100 gives the key "Icon_3100". The first graphic to ask
    // for it makes the copy; later ones find it and share it.
    std::string key = base->name() + "_" + std::to_string(renderQueue);
    auto& table = dic();
    auto it = table.find(key);
    if (it == table.end()) {
      auto copy = System::MakeRef<Material>(base.get());
      copy->set_name(key);
      copy->set_renderQueue(renderQueue);
      it = table.emplace(key, copy).first;
    }
    material = it->second;
  }
  g->set_material(material);
  Destroy(this);
}

void UIRenderQueue::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<UIRenderQueue&>(clone);
  copy.renderQueue = renderQueue;
  copy.isIndependent = isIndependent;
}

void MeshRenderQueue::Awake() {
  auto renderer = GetComponent<HalvaneEngine::Renderer>();
  if (!renderer) throw System::NullReferenceException();
  renderer->material()->set_renderQueue(renderQueue);
  Destroy(this);
}

void MeshRenderQueue::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  static_cast<MeshRenderQueue&>(clone).renderQueue = renderQueue;
}

}  // namespace shader
