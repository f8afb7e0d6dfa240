// Armature material helpers: default materials, custom materials and colour matrices on every slot, and fades.
#include "display/ArmatureComponentExtensions.h"

#include "platform/engine/render/Shader.h"
#include "platform/system/Exception.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

using HalvaneEngine::Material;
using Ossivars::ArmatureComponent;
using System::Ref;

namespace {

// Swaps the materials that an armature's slots draw with, and fades an armature through a material
// copy. The public helpers reject a null component through Need, and those that build a material
// take its texture from the first atlas entry. New materials reach the slots through the
// SetMaterial overload that takes a pointer, whereas FadeInOut sets its copy on the canvas
// displays instead.
ArmatureComponent& Need(ArmatureComponent* component) {
  if (component == nullptr) throw System::NullReferenceException();
  return *component;
}

// The first atlas entry, refused with a clear error when the asset has none.
Ossivars::SkeletonAsset::TextureAtlas& FirstAtlas(ArmatureComponent& component) {
  // The checks run from the outside in, because each one makes the next dereference valid: asset,
  // then atlas list, then first entry. Later entries are not looked at.
  if (!component.halvaneData) throw System::InvalidOperationException("The armature component has no skeleton asset.");
  const auto& atlases = component.halvaneData->textureAtlas;
  if (!atlases || atlases->empty() || !(*atlases)[0]) {
    throw System::InvalidOperationException("The skeleton asset \"" + component.halvaneData->dataName.value_or("") +
                                            "\" has no texture atlas entry.");
  }
  return *(*atlases)[0];
}

}  // namespace

Ref<Material> ArmatureComponentExtensions::GetDefaultMaterial(ArmatureComponent* component) {
  ArmatureComponent& c = Need(component);
  // The same gaps that FirstAtlas refuses give null here, so a caller can ask without catching. A
  // null component still throws.
  if (!c.halvaneData || !c.halvaneData->textureAtlas || c.halvaneData->textureAtlas->empty()) return nullptr;
  const auto& first = (*c.halvaneData->textureAtlas)[0];
  if (!first) return nullptr;
  return c.isKanvo ? first->uiMaterial : first->material;
}

void ArmatureComponentExtensions::SetMaterial(ArmatureComponent* component, const std::optional<std::string>& shaderName,
                                              const std::optional<std::string>& materialName) {
  // The atlas is checked before the armature, so a missing asset throws even when there are no
  // slots to change yet.
  auto& atlas = FirstAtlas(Need(component));
  Ref<Material> material = Ossivars::ArmatureFactoryHelper::GenerateMaterial(
      shaderName, materialName ? materialName : std::optional<std::string>("CustomMaterial"), atlas.texture.get());
  SetMaterial(component, material.get());
}

void ArmatureComponentExtensions::SetMaterial(ArmatureComponent* component, Material* material) {
  Ossivars::Armature* armature = Need(component).armature();
  // Without an armature the call does nothing and reports nothing; the material is not remembered
  // for later.
  if (armature == nullptr) return;
  for (const auto& slot : armature->GetSlots()) {
    // Slots of another type are skipped. The rest share one material object, so a later change to
    // it concerns them all.
    if (auto* rs = dynamic_cast<Ossivars::RenderSlot*>(slot.get())) rs->SetCustomMaterial(material);
  }
}

void ArmatureComponentExtensions::SetColorMatrix(ArmatureComponent* component,
                                                 const std::optional<std::vector<float>>& colorMatrix) {
  // An empty vector means the same as no matrix and returns before FirstAtlas, so a reset works on
  // an asset without atlas entries.
  if (!colorMatrix || colorMatrix->empty()) {
    SetMaterial(component, static_cast<Material*>(nullptr));
    return;
  }
  auto& atlas = FirstAtlas(Need(component));
  Ref<Material> material = Ossivars::ArmatureFactoryHelper::GenerateMaterial(
      std::string(ColorMatrixShaderName), std::string("ColorMatrixMaterial"), atlas.texture.get());
  // The flag and the matrix are set before the slots receive the material, so none is given it
  // half filled.
  material->SetInt(HalvaneEngine::Shader::PropertyToID(std::string("_ColorMatrixEnabled")), 1);
  material->SetFloatArray(HalvaneEngine::Shader::PropertyToID(std::string("_ColorMatrix")), *colorMatrix);
  SetMaterial(component, material.get());
}

Ref<Material> ArmatureComponentExtensions::FadeInOut(ArmatureComponent* component, float targetAlpha, float duration) {
  Ref<Material> source = GetDefaultMaterial(component);
  if (!source) throw System::ArgumentException("The object you want to copy is null.", "original");
  // Fading a copy leaves the atlas material's own alpha alone. A second call copies the atlas
  // material again, so it starts from that alpha and not from where an earlier fade stood.
  auto copy = System::MakeRef<Material>(source.get());
  // The canvas displays show the copy; a mesh-drawn armature has none, so there the copy shows nowhere.
  if (HalvaneEngine::SceneObject* object = component->sceneObject()) {
    for (const auto& display : object->GetComponentsInChildren<Ossivars::CanvasSlotDisplay>(true))
      if (display->texture() != nullptr) display->set_material(copy);
  }
  // Both lambdas capture the Ref by value, which keeps the copy alive after this function returns.
  // Only alpha is replaced: (0.5, 0.5, 1, 1) at a = 0.25 becomes (0.5, 0.5, 1, 0.25).
  Tavork::Tweening::TweenSystem::To<float>([copy] { return copy->color().a; },
                                           [copy](float a) {
                                             HalvaneEngine::Color c = copy->color();
                                             c.a = a;
                                             copy->set_color(c);
                                           },
                                           targetAlpha, duration);
  return copy;
}

}  // namespace Quick
