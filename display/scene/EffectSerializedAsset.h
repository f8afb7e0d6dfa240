// The data that describes one effect of a model (a data asset of packs and packaged resources, docs/formats.md),
// its enumerations, and the component that lists a model's effects, clips and shadow renderer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Renderer.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

enum class EffectType : int32_t { BACK_UI = 1, FightEffect_role = 2, FightEffect_ground = 3, FightEffect = 4, FONT_UI = 5 };
DRUNE_ENUM("", EffectType);

enum class EffectDetailType : int32_t { COMMON_EFFECT = 0, HALO_EFFECT = 1 };
DRUNE_ENUM("", EffectDetailType);

enum class EffectBindingRoot : int32_t {
  attackPoint = 0, bottom_center_point = 1, middle_center_point = 2, top_center_point = 3, skillpoint = 4,
  status_bar_point = 5, bone = 6
};
DRUNE_ENUM("", EffectBindingRoot);

// Animation names of the models, in this order.
enum class EffectBindingAnimation : int32_t {
  idle_1, stand, walk, attack, attack_1, die, hurt, cheer, skill, skill_1, skill_2, skill_3, skill_4, summon, hand,
  start, end, skill_loop, skill_1_start, skill_1_end, skill_1_loop, skill_start, skill_end, walk_prepare, walk_start,
  walk_end, walk_over, appear, attack_prepare, attack_start, attack_end, attack_over, skill_proc,
  skill_proc_prepare, skill_proc_start, skill_proc_end, skill_proc_over, form_chagnge, skill_summon, summon_1,
  skill_summon_1
};
DRUNE_ENUM("", EffectBindingAnimation);

class EffectSerializedAsset : public HalvaneEngine::EngineObject {
  DRUNE_CLASS("", EffectSerializedAsset, HalvaneEngine::EngineObject);

public:
  static constexpr const char* kExtension = ".effectasset";

  EffectSerializedAsset() = default;

  // An object template, not a scene object.
  System::Ref<HalvaneEngine::SceneObject> EffectPrefab;
  ::EffectType EffectType = ::EffectType::FightEffect_role;
  ::EffectDetailType EffectDetailType = ::EffectDetailType::COMMON_EFFECT;
  float DelayTime = 0;
  int32_t FramePlayTime = 0;
  EffectBindingAnimation BindingAnimation = EffectBindingAnimation::idle_1;
  EffectBindingRoot BindingRoot = EffectBindingRoot::attackPoint;
  std::optional<std::string> BoneRoot;
  bool CommonEffect = false;
  bool CompleteDestory = false;
  bool Loop = false;
  float EffectHurtTime = 0;
  float EffectStrikeTime = 0.1f;
  float EffectEndStrikeTime = 0.8f;
  bool IsFollowModelScale = false;
  bool NeedDirection = false;
  bool NotFollowModelRotate = false;

  // Reads the description; FormatException ("Effect asset: <place>: <fault>") for anything it cannot read. Its
  // prefab, when given, is built as an object template.
  static System::Ref<EffectSerializedAsset> FromJson(std::string name, std::string_view json);
  // The enumeration value of a name, none for an unknown one.
  static std::optional<EffectBindingAnimation> AnimationNamed(std::string_view name);
  static std::string_view NameOf(EffectBindingAnimation value);

  // Makes packs and packaged resources read ".effectasset" entries; idempotent.
  static void RegisterAssetKind();

protected:
  System::Ref<HalvaneEngine::EngineObject> CloneAsset() const override;
};

// Carries a model's effect descriptions, animation clips and shadow renderer for whoever loads the model.
class ModelCollect : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", ModelCollect, HalvaneEngine::FrameBehaviour);

public:
  ModelCollect() = default;

  std::vector<System::Ref<EffectSerializedAsset>> effectScriptableObjects;
  std::vector<System::Ref<HalvaneEngine::AnimationClip>> animationClips;
  System::Ref<HalvaneEngine::MeshRenderer> shadowRenderer;

  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};
