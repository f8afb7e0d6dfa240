// The engine's animator controller: layers of states with their clips, parameters, and transitions from a state
// or from any state, read from our controller format (docs/formats.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
DRUNE_ENUM("HalvaneEngine", AnimatorControllerParameterType);

// One parameter of a controller: its name, type and default value.
class AnimatorControllerParameter final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", AnimatorControllerParameter, System::Object);

public:
  AnimatorControllerParameter() = default;
  std::string name;
  int32_t nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;
};

// The controller's parts, read-only once made.
struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;
  std::string parameter;
  int32_t parameterHash = 0;
  float threshold = 0;
};

struct AnimatorTransition {
  int32_t destination = -1;  // a state index of the layer
  std::vector<AnimatorCondition> conditions;
  // Normalized time of the source state at which the transition may start; none: at once when the conditions hold.
  std::optional<float> exitTime;
  // Seconds with fixedDuration, else a fraction of the source state's length.
  float duration = 0.25f;
  bool fixedDuration = false;
  float offset = 0;
};

struct AnimatorState {
  std::string name;
  std::string tag;
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;
  int32_t tagHash = 0;
  System::Ref<AnimationClip> clip;
  float speed = 1;
  // A float parameter that multiplies the speed, or none.
  std::optional<std::string> speedParameter;
  bool loop = false;
  // Seconds, for a state without a clip.
  float length = 1;
  std::vector<AnimatorTransition> transitions;
  // The state's length in seconds: its clip's, at least a frame.
  float Length() const;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;
  int32_t defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
};

class RuntimeAnimatorController : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", RuntimeAnimatorController, EngineObject);

public:
  // A controller of one layer with one state per named clip (the least form packs and caches made).
  RuntimeAnimatorController(std::string controllerName, std::vector<std::string> clips);
  RuntimeAnimatorController(std::string controllerName, std::vector<AnimatorLayer> layers,
                            std::vector<System::Ref<AnimatorControllerParameter>> parameters,
                            std::vector<System::Ref<AnimationClip>> clips);

  // Reads the controller format; FormatException naming the place and the fault on bad data. Reads only what is
  // there: sizes come from the JSON itself, names are checked against what was declared.
  static System::Ref<RuntimeAnimatorController> FromJson(std::string name, std::string_view json);

  // Every clip the controller's states use, each once.
  std::vector<System::Ref<AnimationClip>> animationClips() const { return _clips; }
  const std::vector<AnimatorLayer>& layers() const { return _layers; }
  const std::vector<System::Ref<AnimatorControllerParameter>>& parameters() const { return _parameters; }

  // The CRC-32 of the UTF-8 name as a signed 32-bit number.
  static int32_t Hash(std::string_view name);

private:
  std::vector<AnimatorLayer> _layers;
  std::vector<System::Ref<AnimatorControllerParameter>> _parameters;
  std::vector<System::Ref<AnimationClip>> _clips;
};

}  // namespace HalvaneEngine
