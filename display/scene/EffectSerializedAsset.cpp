// The effect description's reader, its asset kind and the model's data component.
#include "display/scene/EffectSerializedAsset.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/PackAssets.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Renderer.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"

namespace {

using Json = nlohmann::ordered_json;

// Reads an effect description from JSON text into an asset object. FromJson parses the text under
// a depth limit, then hands each top-level value to a reader for its kind; a fault throws with the
// key in its message, so no half-filled asset gets out. The object template is built after the
// other fields have been read. Registration at load time connects this reader to the asset packs
// by file extension, and ModelCollect then carries references to the finished assets.
constexpr int kMaxDepth = 64;

// A name's position is its enumeration value, so the order has to match EffectBindingAnimation:
// "walk" is 2, "hand" is 14. Names are matched letter for letter, "form_chagnge" included. The
// size must grow with the list: a size too large would leave empty names at the end, which an
// empty string would then match.
constexpr std::array<std::string_view, 41> kAnimationNames = {
    "idle_1", "stand", "walk", "attack", "attack_1", "die", "hurt", "cheer", "skill", "skill_1", "skill_2",
    "skill_3", "skill_4", "summon", "hand", "start", "end", "skill_loop", "skill_1_start", "skill_1_end",
    "skill_1_loop", "skill_start", "skill_end", "walk_prepare", "walk_start", "walk_end", "walk_over", "appear",
    "attack_prepare", "attack_start", "attack_end", "attack_over", "skill_proc", "skill_proc_prepare",
    "skill_proc_start", "skill_proc_end", "skill_proc_over", "form_chagnge", "skill_summon", "summon_1",
    "skill_summon_1"};

struct Named {
  std::string_view name;
  int32_t value;
};
// These tables carry explicit values instead of relying on position, as the effect types begin at
// 1; a 0 is therefore refused for them.
constexpr Named kTypes[] = {
    {"BACK_UI", 1}, {"FightEffect_role", 2}, {"FightEffect_ground", 3}, {"FightEffect", 4}, {"FONT_UI", 5}};
constexpr Named kDetails[] = {{"COMMON_EFFECT", 0}, {"HALO_EFFECT", 1}};
constexpr Named kRoots[] = {{"attackPoint", 0},      {"bottom_center_point", 1}, {"middle_center_point", 2},
                            {"top_center_point", 3}, {"skillpoint", 4},          {"status_bar_point", 5},
                            {"bone", 6}};

// Being noreturn, it can end a reader that has to return a value, and serve as a fault handler
// that never hands control back to the conversion.
[[noreturn]] void Bad(const std::string& key, const std::string& what) {
  throw System::FormatException("Effect asset: " + key + ": " + what);
}

bool Bool(const Json& v, const std::string& key) {
  return System::JsonValueAs<bool>(v, [&](System::JsonFault) { Bad(key, "a boolean is expected"); });
}

// The handler tells two faults apart, a value that is no number and a number too large for a
// float, so the message points to the right correction.
float Float(const Json& v, const std::string& key) {
  return System::JsonValueAs<float>(v, [&](System::JsonFault fault) {
    Bad(key, fault == System::JsonFault::WrongKind ? "a number is expected" : "the number is beyond a float");
  });
}

int32_t Int(const Json& v, const std::string& key) {
  return System::JsonValueAs<int32_t>(v, [&](System::JsonFault fault) {
    Bad(key, fault == System::JsonFault::WrongKind ? "an integer is expected" : "the integer is beyond 32 bits");
  });
}

// An enumeration value by its name or its number.
template <class E, size_t N>
E Enum(const Json& v, const std::string& key, const Named (&table)[N]) {
  // Numbers are compared in 64 bits, before any narrowing: 4294967297 is refused instead of being
  // cut down to 1. A fraction such as 1.0 is not an integer and is refused too.
  for (const Named& n : table) {
    if ((v.is_string() && v.get<std::string>() == n.name) || (v.is_number_integer() && v.get<int64_t>() == n.value))
      return static_cast<E>(n.value);
  }
  Bad(key, "not a value of the enumeration");
}

// Unlike Enum this needs no value table, because the number is the index itself, from 0 to 40. An
// unknown name and an index out of range both fall through to the same fault.
EffectBindingAnimation Animation(const Json& v, const std::string& key) {
  if (v.is_string()) {
    if (auto a = EffectSerializedAsset::AnimationNamed(v.get<std::string>())) return *a;
  } else if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
             v.get<int64_t>() < static_cast<int64_t>(kAnimationNames.size())) {
    return static_cast<EffectBindingAnimation>(v.get<int64_t>());
  }
  Bad(key, "not a value of the enumeration");
}

// The callback sees the depth while the text is being read, so deep nesting stops the parse before
// the whole document is built. The limit also bounds the recursion when the prefab is written out
// again.
Json Parse(std::string_view json) {
  Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) throw System::FormatException(std::string("Effect asset: nested too deeply"));
    return true;
  };
  try {
    return Json::parse(json.begin(), json.end(), limit);
  } catch (const Json::exception& e) {
    // Only the JSON library's own exceptions are translated here; the depth fault passes through
    // with its own message.
    throw System::FormatException(std::string("Effect asset: not JSON: ") + e.what());
  }
}

}  // namespace

// The inverse of NameOf. The search is linear and exact, with upper and lower case kept apart.
std::optional<EffectBindingAnimation> EffectSerializedAsset::AnimationNamed(std::string_view name) {
  for (size_t i = 0; i < kAnimationNames.size(); ++i) {
    if (kAnimationNames[i] == name) return static_cast<EffectBindingAnimation>(i);
  }
  return std::nullopt;
}

std::string_view EffectSerializedAsset::NameOf(EffectBindingAnimation value) {
  // The cast to an unsigned type turns a negative value into a very large one, so a single
  // comparison covers both ends of the range and gives an empty name. The views returned point to
  // string literals and stay valid.
  const auto i = static_cast<size_t>(value);
  return i < kAnimationNames.size() ? kAnimationNames[i] : std::string_view();
}

System::Ref<EffectSerializedAsset> EffectSerializedAsset::FromJson(std::string name, std::string_view json) {
  const Json root = Parse(json);
  if (!root.is_object()) Bad("(top)", "an object is expected");
  auto asset = System::MakeRef<EffectSerializedAsset>();
  asset->set_name(std::move(name));
  // Starts as null, so a missing EffectPrefab and an explicit null both end without a template.
  Json prefab;
  // Keys may come in any order, and one that is left out keeps the default from the class. The
  // ordered JSON type visits them as written, so the first fault in the text is the one reported.
  for (const auto& [key, v] : root.items()) {
    if (key == "EffectPrefab") {
      if (!v.is_null() && !v.is_object()) Bad(key, "an object template or null is expected");
      prefab = v;
    } else if (key == "EffectType") {
      // The leading :: is needed because inside this class the plain name means the data member,
      // not the enumeration.
      asset->EffectType = Enum<::EffectType>(v, key, kTypes);
    } else if (key == "EffectDetailType") {
      asset->EffectDetailType = Enum<::EffectDetailType>(v, key, kDetails);
    } else if (key == "DelayTime") {
      asset->DelayTime = Float(v, key);
    } else if (key == "FramePlayTime") {
      asset->FramePlayTime = Int(v, key);
    } else if (key == "BindingAnimation") {
      asset->BindingAnimation = Animation(v, key);
    } else if (key == "BindingRoot") {
      asset->BindingRoot = Enum<EffectBindingRoot>(v, key, kRoots);
    } else if (key == "BoneRoot") {
      if (!v.is_null() && !v.is_string()) Bad(key, "a string or null is expected");
      // Null and an empty string stay distinct: null leaves no bone name, while "" is a name of no
      // length.
      asset->BoneRoot = v.is_null() ? std::nullopt : std::optional<std::string>(v.get<std::string>());
    } else if (key == "CommonEffect") {
      asset->CommonEffect = Bool(v, key);
    } else if (key == "CompleteDestory") {
      asset->CompleteDestory = Bool(v, key);
    } else if (key == "Loop") {
      asset->Loop = Bool(v, key);
    } else if (key == "EffectHurtTime") {
      asset->EffectHurtTime = Float(v, key);
    } else if (key == "EffectStrikeTime") {
      asset->EffectStrikeTime = Float(v, key);
    } else if (key == "EffectEndStrikeTime") {
      asset->EffectEndStrikeTime = Float(v, key);
    } else if (key == "IsFollowModelScale") {
      asset->IsFollowModelScale = Bool(v, key);
    } else if (key == "NeedDirection") {
      asset->NeedDirection = Bool(v, key);
    } else if (key == "NotFollowModelRotate") {
      asset->NotFollowModelRotate = Bool(v, key);
    } else {
      // An unknown key is a fault instead of being skipped, so a misspelt field does not quietly
      // leave its default in place. A new field needs its own branch above.
      Bad(key, "not a field of an effect asset");
    }
  }
  // Built last, so a fault elsewhere leaves no template behind.
  if (prefab.is_object()) {
    // The template parser takes text, so this part is written out again; its members keep their
    // order.
    HalvaneEngine::SceneObjectDescription description =
        HalvaneEngine::SceneFile::ParseTemplate(prefab.dump(), "EffectPrefab");
    asset->EffectPrefab = HalvaneEngine::World::Get().BuildTemplate(description);
  }
  return asset;
}

// Every field is copied by hand, so one added to the class has to be added here too. The copy
// refers to the same object template and does not get a clone of it.
System::Ref<HalvaneEngine::EngineObject> EffectSerializedAsset::CloneAsset() const {
  auto copy = System::MakeRef<EffectSerializedAsset>();
  copy->set_name(name());
  copy->EffectPrefab = EffectPrefab;
  copy->EffectType = EffectType;
  copy->EffectDetailType = EffectDetailType;
  copy->DelayTime = DelayTime;
  copy->FramePlayTime = FramePlayTime;
  copy->BindingAnimation = BindingAnimation;
  copy->BindingRoot = BindingRoot;
  copy->BoneRoot = BoneRoot;
  copy->CommonEffect = CommonEffect;
  copy->CompleteDestory = CompleteDestory;
  copy->Loop = Loop;
  copy->EffectHurtTime = EffectHurtTime;
  copy->EffectStrikeTime = EffectStrikeTime;
  copy->EffectEndStrikeTime = EffectEndStrikeTime;
  copy->IsFollowModelScale = IsFollowModelScale;
  copy->NeedDirection = NeedDirection;
  copy->NotFollowModelRotate = NotFollowModelRotate;
  return copy;
}

void EffectSerializedAsset::RegisterAssetKind() {
  namespace PackAssets = HalvaneEngine::PackAssets;
  // The lookup for other entries goes unused, as a description is read from its own contents
  // alone. A FormatException from FromJson passes on to the caller of this reader.
  PackAssets::RegisterKind(kExtension, [](const std::string& name, const std::string& contents,
                                          const PackAssets::EntryLookup&) {
    return PackAssets::Made{FromJson(name, contents), {}};
  });
}

namespace {
// Runs at load time, so the asset kind and the component are both known before the first pack or
// scene is read.
[[maybe_unused]] const bool registered = [] {
  EffectSerializedAsset::RegisterAssetKind();
  HalvaneEngine::ComponentRegistry::Register<ModelCollect>();
  return true;
}();
}  // namespace

void ModelCollect::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<ModelCollect&>(clone);
  // The lists are copied as references, so clones share the assets and clips. The shadow renderer
  // is part of the object tree and goes through the map instead, to reach the clone's own.
  c.effectScriptableObjects = effectScriptableObjects;
  c.animationClips = animationClips;
  c.shadowRenderer = map.Map(shadowRenderer);
}
