// Material, colour-matrix and fade helpers over an armature component's slots.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/Ref.h"

namespace Quick {

class ArmatureComponentExtensions {
public:
  ArmatureComponentExtensions() = delete;
  static constexpr const char* ColorMatrixShaderName = "Sprites/ColorMatrix";

  // The first atlas entry's material (its UI material for a canvas-drawn armature); null without entries.
  static System::Ref<HalvaneEngine::Material> GetDefaultMaterial(Ossivars::ArmatureComponent* component);
  // A new material of the shader over the first atlas texture, named materialName or "CustomMaterial", on every
  // slot. An asset without atlas entries is refused with InvalidOperationException.
  static void SetMaterial(Ossivars::ArmatureComponent* component, const std::optional<std::string>& shaderName,
                          const std::optional<std::string>& materialName);
  // The material on every slot; null gives each slot its atlas material back.
  static void SetMaterial(Ossivars::ArmatureComponent* component, HalvaneEngine::Material* material);
  // Null or empty: the atlas materials back. Else a "ColorMatrixMaterial" with the matrix, on every slot.
  static void SetColorMatrix(Ossivars::ArmatureComponent* component, const std::optional<std::vector<float>>& colorMatrix);
  // Tweens the alpha of a copy of the default material given to the canvas slot displays below the component.
  // Returns the copy (what the tween drives).
  static System::Ref<HalvaneEngine::Material> FadeInOut(Ossivars::ArmatureComponent* component, float targetAlpha,
                                                        float duration);
};

}  // namespace Quick
