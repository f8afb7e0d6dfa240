// The engine's animator: a controller's state machine on the frame clock (parameters by name hash, transitions,
// cross-fades, normalized time, layer weights), its snapshots, and the humanoid, root-motion and recorder values
// a headless run only keeps (the avatar is never human).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimDriver.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// A forward declaration is enough because this header only passes a Transform by pointer; code
// that dereferences the result of GetBoneTransform has to include the full type.
class Transform;

enum class AnimatorUpdateMode : int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
DRUNE_ENUM("HalvaneEngine", AnimatorUpdateMode);
enum class AnimatorCullingMode : int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };
DRUNE_ENUM("HalvaneEngine", AnimatorCullingMode);
enum class AnimatorRecorderMode : int32_t { Offline = 0, Playback = 1, Record = 2 };
DRUNE_ENUM("HalvaneEngine", AnimatorRecorderMode);
// The four values run from 0 to 3, as many as the _ik arrays in Animator have elements, so a fifth
// goal would need those arrays widened as well.
enum class AvatarIKGoal : int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
DRUNE_ENUM("HalvaneEngine", AvatarIKGoal);
enum class AvatarIKHint : int32_t { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
DRUNE_ENUM("HalvaneEngine", AvatarIKHint);
// The numbering differs from AvatarIKGoal: LeftFoot is 2 here but 0 there. A cast from one enum to
// the other therefore picks the wrong body part.
enum class AvatarTarget : int32_t { Root = 0, Body = 1, LeftFoot = 2, RightFoot = 3, LeftHand = 4, RightHand = 5 };
DRUNE_ENUM("HalvaneEngine", AvatarTarget);
// The bones of a humanoid avatar: Hips 0 ... RightLittleDistal 53, UpperChest 54, LastBone 55.
enum class HumanBodyBones : int32_t { Hips = 0, UpperChest = 54, LastBone = 55 };
// Bones without an enumerator can still be passed, since the underlying type is fixed:
// static_cast<HumanBodyBones>(53) is a legal value and means RightLittleDistal.
DRUNE_ENUM("HalvaneEngine", HumanBodyBones);

// A snapshot of one layer's state; it never changes after it was taken.
struct AnimatorStateInfo {
  DRUNE_STRUCT("HalvaneEngine", AnimatorStateInfo);
  int32_t m_FullPath = 0;
  int32_t m_Name = 0;
  int32_t m_Path = 0;
  // Counted in lengths of the state rather than in seconds: 0.5 s into a state of 2 s is 0.25.
  float m_NormalizedTime = 0;
  float m_Length = 0;
  float m_Speed = 0;
  float m_SpeedMultiplier = 0;
  int32_t m_Tag = 0;
  int32_t m_Loop = 0;

  int32_t fullPathHash() const { return m_FullPath; }
  int32_t shortNameHash() const { return m_Name; }
  float normalizedTime() const { return m_NormalizedTime; }
  float length() const { return m_Length; }
  float speed() const { return m_Speed; }
  float speedMultiplier() const { return m_SpeedMultiplier; }
  int32_t tagHash() const { return m_Tag; }
  bool loop() const { return m_Loop != 0; }
  // The short name ("Idle") or the full name ("Base Layer.Idle").
  bool IsName(const std::optional<std::string>& name) const;
  // The snapshot keeps only the tag's hash, so the text has to be hashed to compare it, and two
  // tags with the same hash cannot be told apart.
  bool IsTag(const std::optional<std::string>& tag) const;

  // Must stay in step with GetHashCode: two values that compare equal have to give the same hash,
  // so a field added to one needs a look at the other.
  bool operator==(const AnimatorStateInfo& o) const;
  int32_t GetHashCode() const;
};

struct AnimatorTransitionInfo {
  DRUNE_STRUCT("HalvaneEngine", AnimatorTransitionInfo);
  int32_t m_FullPath = 0;
  int32_t m_UserName = 0;
  int32_t m_Name = 0;
  bool m_HasFixedDuration = false;
  float m_Duration = 0;
  float m_NormalizedTime = 0;
  bool m_AnyState = false;
  int32_t m_TransitionType = 0;
  bool operator==(const AnimatorTransitionInfo& o) const;
  int32_t GetHashCode() const;
};

// Names the clip by instance id instead of holding a Ref, so keeping this value does not keep the
// clip alive.
struct AnimatorClipInfo {
  DRUNE_STRUCT("HalvaneEngine", AnimatorClipInfo);
  int32_t m_ClipInstanceID = 0;
  float m_Weight = 0;
  // The weights are compared exactly, without a tolerance, so two weights that differ only by
  // rounding make the infos unequal.
  bool operator==(const AnimatorClipInfo& o) const {
    return m_ClipInstanceID == o.m_ClipInstanceID && m_Weight == o.m_Weight;
  }
  int32_t GetHashCode() const;
};

// A default value has handle 0 and version 0. Animator::playableGraph() builds such a value on
// each call, so its results all compare equal.
struct PlayableGraph {
  DRUNE_STRUCT("HalvaneEngine", PlayableGraph);
  int64_t m_Handle = 0;
  uint32_t m_Version = 0;
  bool operator==(const PlayableGraph& o) const { return m_Handle == o.m_Handle && m_Version == o.m_Version; }
  // Only the low 32 bits of the handle take part: handle 0x100000005 with version 3 gives 5 ^ 3 =
  // 6. Handles that differ only in the upper half share a hash, and operator== separates them.
  int32_t GetHashCode() const { return static_cast<int32_t>(m_Handle) ^ static_cast<int32_t>(m_Version); }
};

struct MatchTargetWeightMask {
  DRUNE_STRUCT("HalvaneEngine", MatchTargetWeightMask);
  Vector3 m_PositionXYZWeight;
  float m_RotationWeight = 0;
  bool operator==(const MatchTargetWeightMask& o) const {
    return m_PositionXYZWeight == o.m_PositionXYZWeight && m_RotationWeight == o.m_RotationWeight;
  }
  // The rotation weight is left out, so masks that differ only there share a hash. That costs a
  // collision but no wrong match, because operator== compares both parts.
  int32_t GetHashCode() const { return m_PositionXYZWeight.GetHashCode(); }
};

// Both answers are constants, so assigning an avatar to an Animator cannot make anything humanoid;
// Animator::isHuman() is a constant too and does not ask the avatar.
class Avatar final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Avatar, EngineObject);

public:
  Avatar() = default;
  bool isValid() const { return true; }
  bool isHuman() const { return false; }
};

// Derives from System::Object directly, not from EngineObject as Avatar does, so it cannot be used
// where an EngineObject is expected.
class StateMachineBehaviour : public System::Object {
  DRUNE_CLASS("HalvaneEngine", StateMachineBehaviour, System::Object);

public:
  StateMachineBehaviour() = default;
};

// Time: each frame moves every layer by the frame's time (unscaled with UnscaledTime) times `speed`, the state's
// speed and its speed parameter, over the state's length. Before moving, a layer not in a transition takes the
// first transition that holds: any-state transitions first, then the current state's, in the controller's order;
// the triggers it tested are consumed. Play and CrossFade act at once. An unknown parameter, state or layer logs a
// warning (while logWarnings) and changes nothing. Clips of the layers with weight (layer 0 always) pose the
// object in layer order, and their events call methods by name on it (while fireEvents).
class Animator : public Behaviour, public AnimDriven {
  DRUNE_CLASS("HalvaneEngine", Animator, Behaviour);

public:
  Animator();
  ~Animator() override;

  // Gives the id that the int32_t overloads take and that keys _values. Being static, it can be
  // called once and the result kept, which spares hashing the name on every call.
  static int32_t StringToHash(const std::optional<std::string>& name);

  bool isOptimizable() const { return false; }
  bool isHuman() const { return false; }
  bool hasRootMotion() const { return false; }
  float humanScale() const { return 1; }
  bool isInitialized() const;
  Vector3 deltaPosition() const { return _deltaPosition; }
  Quaternion deltaRotation() const { return _deltaRotation; }
  Vector3 velocity() const { return _velocity; }
  Vector3 angularVelocity() const { return _angularVelocity; }
  Vector3 rootPosition() const { return _rootPosition; }
  // Only stores the value for the getter and does not move the object; the setters of the root
  // rotation and of the body position and rotation work the same way.
  void set_rootPosition(const Vector3& value) { _rootPosition = value; }
  Quaternion rootRotation() const { return _rootRotation; }
  void set_rootRotation(const Quaternion& value) { _rootRotation = value; }
  bool applyRootMotion() const { return _applyRootMotion; }
  void set_applyRootMotion(bool value) { _applyRootMotion = value; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void set_updateMode(AnimatorUpdateMode value) { _updateMode = value; }
  bool hasTransformHierarchy() const { return true; }
  float gravityWeight() const { return 0; }
  Vector3 bodyPosition() const { return _bodyPosition; }
  void set_bodyPosition(const Vector3& value) { _bodyPosition = value; }
  Quaternion bodyRotation() const { return _bodyRotation; }
  void set_bodyRotation(const Quaternion& value) { _bodyRotation = value; }
  bool stabilizeFeet() const { return _stabilizeFeet; }
  void set_stabilizeFeet(bool value) { _stabilizeFeet = value; }
  // Counts the running layers, not the controller's definitions, so it is 0 while _layers is
  // empty. Valid layer indices run from 0 to this value minus 1.
  int32_t layerCount() const { return static_cast<int32_t>(_layers.size()); }
  // The list is returned by value, so adding or removing elements changes only the caller's copy.
  // Fetch it once before a loop instead of on each pass.
  std::vector<System::Ref<AnimatorControllerParameter>> parameters() const;
  int32_t parameterCount() const;
  float feetPivotActive() const { return _feetPivotActive; }
  void set_feetPivotActive(float value) { _feetPivotActive = value; }
  // A constant midpoint, whatever value feetPivotActive holds.
  float pivotWeight() const { return 0.5f; }
  Vector3 pivotPosition() const { return Vector3(); }
  bool isMatchingTarget() const { return _matching; }
  float speed() const { return _speed; }
  // Stored as given, with no clamping. It multiplies the frame's time: 0 holds the layers where
  // they are, and 2 turns a frame of 0.02 s into 0.04 s.
  void set_speed(float value) { _speed = value; }
  Vector3 targetPosition() const { return _targetPosition; }
  Quaternion targetRotation() const { return _targetRotation; }
  AnimatorCullingMode cullingMode() const { return _cullingMode; }
  void set_cullingMode(AnimatorCullingMode value) { _cullingMode = value; }
  float playbackTime() const { return _playbackTime; }
  void set_playbackTime(float value);
  float recorderStartTime() const { return _recorderStartTime; }
  void set_recorderStartTime(float value) { _recorderStartTime = value; }
  float recorderStopTime() const { return _recorderStopTime; }
  void set_recorderStopTime(float value) { _recorderStopTime = value; }
  AnimatorRecorderMode recorderMode() const { return _recorderMode; }
  // The pointer is borrowed from the Ref this animator holds. Setting another controller can
  // release the old one, so take a Ref to use it beyond that.
  RuntimeAnimatorController* runtimeAnimatorController() const { return _controller.get(); }
  // A new controller starts every layer at its default state with the parameters' defaults.
  void set_runtimeAnimatorController(const System::Ref<RuntimeAnimatorController>& value);
  bool hasBoundPlayables() const { return false; }
  Avatar* avatar() const { return _avatar.get(); }
  // Only swaps the reference; layers, parameter values and states stay as they are.
  void set_avatar(const System::Ref<Avatar>& value) { _avatar = value; }
  PlayableGraph playableGraph() const { return PlayableGraph(); }
  bool layersAffectMassCenter() const { return _layersAffectMassCenter; }
  void set_layersAffectMassCenter(bool value) { _layersAffectMassCenter = value; }
  float leftFeetBottomHeight() const { return 0; }
  float rightFeetBottomHeight() const { return 0; }
  bool logWarnings() const { return _logWarnings; }
  void set_logWarnings(bool value) { _logWarnings = value; }
  bool fireEvents() const { return _fireEvents; }
  void set_fireEvents(bool value) { _fireEvents = value; }
  bool keepAnimatorControllerStateOnDisable() const { return _keepState; }
  void set_keepAnimatorControllerStateOnDisable(bool value) { _keepState = value; }

  float GetFloat(const std::optional<std::string>& name) const;
  float GetFloat(int32_t id) const;
  void SetFloat(const std::optional<std::string>& name, float value);
  void SetFloat(int32_t id, float value);
  // Moves towards the value as a damped spring would over `dampTime`, by `deltaTime`.
  void SetFloat(const std::optional<std::string>& name, float value, float dampTime, float deltaTime);
  // One call makes one step, so reaching the value takes repeated calls, each with the time since
  // the last one. No field remembers a velocity between calls; Value keeps just the current
  // number.
  void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
  bool GetBool(const std::optional<std::string>& name) const;
  bool GetBool(int32_t id) const;
  void SetBool(const std::optional<std::string>& name, bool value);
  void SetBool(int32_t id, bool value);
  int32_t GetInteger(const std::optional<std::string>& name) const;
  int32_t GetInteger(int32_t id) const;
  void SetInteger(const std::optional<std::string>& name, int32_t value);
  void SetInteger(int32_t id, int32_t value);
  void SetTrigger(const std::optional<std::string>& name);
  // The trigger stays set until a transition that tested it is taken or ResetTrigger clears it, so
  // one set early can still fire a transition many frames later.
  void SetTrigger(int32_t id);
  void ResetTrigger(const std::optional<std::string>& name);
  void ResetTrigger(int32_t id);
  bool IsParameterControlledByCurve(const std::optional<std::string>& name) const;
  bool IsParameterControlledByCurve(int32_t id) const;

  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKPosition(AvatarIKGoal goal, const Vector3& goalPosition);
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& goalRotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKPositionWeight(AvatarIKGoal goal, float value);
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float value);
  Vector3 GetIKHintPosition(AvatarIKHint hint) const;
  void SetIKHintPosition(AvatarIKHint hint, const Vector3& hintPosition);
  float GetIKHintPositionWeight(AvatarIKHint hint) const;
  void SetIKHintPositionWeight(AvatarIKHint hint, float value);
  void SetLookAtPosition(const Vector3& lookAtPosition) { _lookAtPosition = lookAtPosition; }
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);
  Vector3 lookAtPosition() const { return _lookAtPosition; }
  void SetBoneLocalRotation(HumanBodyBones humanBoneId, const Quaternion& rotation);
  // An empty optional and an empty list are different results, so check that there is a value
  // before going through it.
  std::optional<std::vector<System::Ref<StateMachineBehaviour>>> GetBehaviours(int32_t fullPathHash, int32_t layerIndex) const;

  std::string GetLayerName(int32_t layerIndex) const;
  int32_t GetLayerIndex(const std::optional<std::string>& layerName) const;
  float GetLayerWeight(int32_t layerIndex) const;
  void SetLayerWeight(int32_t layerIndex, float weight);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int32_t layerIndex) const;
  int32_t GetCurrentAnimatorClipInfoCount(int32_t layerIndex) const;
  int32_t GetNextAnimatorClipInfoCount(int32_t layerIndex) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int32_t layerIndex) const;
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int32_t layerIndex) const;
  bool IsInTransition(int32_t layerIndex) const;
  // IndexOutOfRangeException outside 0 to parameterCount - 1.
  System::Ref<AnimatorControllerParameter> GetParameter(int32_t index) const;
  void MatchTarget(const Vector3& matchPosition, const Quaternion& matchRotation, AvatarTarget targetBodyPart,
                   const MatchTargetWeightMask& weightMask, float startNormalizedTime, float targetNormalizedTime = 1);
  void InterruptMatchTarget(bool completeMatch = true);

  // Layer -1 finds the state in any layer; a time of -infinity keeps the state's time when it is current (else 0).
  void CrossFadeInFixedTime(const std::optional<std::string>& stateName, float fixedTransitionDuration,
                            int32_t layer = -1, float fixedTimeOffset = 0, float normalizedTransitionTime = 0);
  // The offset defaults to 0 here but to -infinity in CrossFade. Without an offset, this form asks
  // for the start of the state, while CrossFade keeps the time of a state that is already current.
  void CrossFadeInFixedTime(int32_t stateHashName, float fixedTransitionDuration, int32_t layer = -1,
                            float fixedTimeOffset = 0, float normalizedTransitionTime = 0);
  // Does nothing, so callers cannot rely on it to restore values; Rebind is the call that goes
  // back to the controller's defaults.
  void WriteDefaultValues() {}
  void CrossFade(const std::optional<std::string>& stateName, float normalizedTransitionDuration, int32_t layer = -1,
                 float normalizedTimeOffset = -INFINITY, float normalizedTransitionTime = 0);
  // The duration and offset are in state lengths, not seconds: against a state of 2 s, 0.25 stands
  // for 0.5 s. Use CrossFadeInFixedTime to give seconds.
  void CrossFade(int32_t stateHashName, float normalizedTransitionDuration, int32_t layer = -1,
                 float normalizedTimeOffset = -INFINITY, float normalizedTransitionTime = 0);
  void PlayInFixedTime(const std::optional<std::string>& stateName, int32_t layer = -1, float fixedTime = -INFINITY);
  void PlayInFixedTime(int32_t stateNameHash, int32_t layer = -1, float fixedTime = -INFINITY);
  void Play(const std::optional<std::string>& stateName, int32_t layer = -1, float normalizedTime = -INFINITY);
  // The hash may be of the short or the full name. The same short name can occur in several
  // layers, so pass the layer or hash the full name when it matters which one plays.
  void Play(int32_t stateNameHash, int32_t layer = -1, float normalizedTime = -INFINITY);
  void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);
  Transform* GetBoneTransform(HumanBodyBones humanBoneId) const;
  void StartPlayback();
  void StopPlayback();
  void StartRecording(int32_t frameCount);
  void StopRecording();
  // The layer comes first here, while Play and CrossFade take the state first. Both are int32_t,
  // so swapped arguments compile without complaint.
  bool HasState(int32_t layerIndex, int32_t stateID) const;
  // Moves the state machine by `deltaTime` seconds now (times the speeds), as a frame does.
  void Update(float deltaTime);
  // Back to the controller's defaults.
  void Rebind();
  // Empty, so applyRootMotion and the root position and rotation do not move the object through
  // this call.
  void ApplyBuiltinRootMotion() {}

  // Receives both clocks because _updateMode can change between frames; the choice has to be made
  // before Advance, which takes a single time.
  void FrameAdvance(float deltaTime, float unscaledDeltaTime) override;
  // Fills a clone that already exists. A new field that clones should carry over has to be added
  // to this copy too.
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  // Describes a running cross-fade. The target is a state's index, and -1 means none has been set,
  // so it must not be used as an index before that.
  struct Transition {
    int32_t target = -1;
    float duration = 0;  // seconds
    // Compared with duration it gives the progress: 0.1 s of 0.4 s is a quarter. The duration can
    // be 0, so a division by it needs that case handled first.
    float elapsed = 0;
    bool fixed = false;
    float normalizedDuration = 0;
    bool anyState = false;
  };
  // Holds only what changes while running; names, states and transitions stay in the controller.
  // There are two times because both states of a cross-fade run at once, and nextNormalizedTime
  // means something only while transition has a value.
  struct Layer {
    int32_t current = 0;
    float normalizedTime = 0;
    std::optional<Transition> transition;
    float nextNormalizedTime = 0;
    float weight = 1;
  };
  // The fields are separate rather than a union, so reading the one that does not match type gives
  // its untouched default, not an error. Check type before choosing a field.
  struct Value {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };

  // Leads from a running layer's index to its definition in the controller. The pointer is
  // borrowed, so do not keep it across a change of controller.
  const AnimatorLayer* LayerDef(int32_t index) const;
  bool ValidLayer(int32_t index) const;
  void Warn(const std::string& message) const;
  // The expected type goes in with the hash because each type has its own field in Value. The
  // label is there for the warning, since a hash cannot be turned back into a name. Test the
  // result for null before use.
  Value* Find(int32_t hash, AnimatorControllerParameterType type, const std::string& label);
  const Value* Find(int32_t hash, AnimatorControllerParameterType type, const std::string& label) const;
  // A null name becomes an empty text, so a warning can be built without a check; the other
  // overload writes an id in digits, 42 as "42".
  static std::string Label(const std::optional<std::string>& name) { return name.value_or(std::string()); }
  static std::string Label(int32_t id) { return std::to_string(id); }
  // The layer and state of a hash (short or full name); false with a warning when there is none.
  bool Locate(int32_t hash, int32_t layer, int32_t& outLayer, int32_t& outState, const char* caller) const;
  // Takes a normalized time only, so seconds must be divided by the state's length first: 0.5 s in
  // a state of 2 s is passed as 0.25.
  void Go(int32_t hash, int32_t layer, float normalizedTime, const char* caller);
  // The duration and the offset each have their own flag because their units are independent. The
  // caller's name is passed along so that a warning can name the public method that was used.
  void Fade(int32_t hash, float duration, bool fixed, int32_t layer, float offset, bool offsetFixed,
            float transitionTime, const char* caller);
  float StateSpeed(const AnimatorState& state) const;
  // Testing is kept apart from Consume so that a trigger is cleared only once the transition is
  // really taken. If the test cleared it, a transition failing on its second condition would use
  // up a trigger that a later one needs.
  bool ConditionsHold(const AnimatorTransition& t);
  void Consume(const AnimatorTransition& t);
  // The flag is passed in because the caller knows which list the transition came from: the
  // any-state ones, tried first, or the current state's.
  void StartTransition(int32_t layerIndex, const AnimatorTransition& t, bool anyState);
  // State and time are parameters so that one function can describe either side of a cross-fade:
  // the current state with normalizedTime or the target with nextNormalizedTime.
  AnimatorStateInfo Info(int32_t layerIndex, int32_t state, float normalizedTime) const;
  // With dt 0.02, animator speed 2, state speed 1.5 and speed parameter 0.5, the state moves 0.03
  // s; over a length of 0.3 s that adds 0.1 to the normalized time. Transitions are chosen before
  // this move, so they see the time the last frame left.
  void Advance(float dt);
  // Needs the previous time as well as the new one, because events belong to the span between
  // them: going from 0.4 to 0.6 passes an event at 0.5, though neither time equals it.
  void Pose(const AnimatorState& state, float normalizedTime, float previousNormalizedTime);

  System::Ref<RuntimeAnimatorController> _controller;
  // Indexed like the controller's layers, so it must be rebuilt whenever the controller changes.
  std::vector<Layer> _layers;
  // Keyed by name hash. The running values live here and not in the controller, so animators
  // sharing a controller do not change each other's parameters and the defaults remain available
  // to Rebind.
  std::map<int32_t, Value> _values;
  System::Ref<Avatar> _avatar;
  Vector3 _deltaPosition;
  // Set to identity outright, like the other rotations here, so that reading it before anything is
  // stored gives no rotation.
  Quaternion _deltaRotation = Quaternion::identity;
  Vector3 _velocity;
  Vector3 _angularVelocity;
  Vector3 _rootPosition;
  Quaternion _rootRotation = Quaternion::identity;
  bool _applyRootMotion = false;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  Vector3 _bodyPosition;
  Quaternion _bodyRotation = Quaternion::identity;
  bool _stabilizeFeet = false;
  float _feetPivotActive = 0;
  bool _matching = false;
  float _speed = 1;
  Vector3 _targetPosition;
  Quaternion _targetRotation = Quaternion::identity;
  AnimatorCullingMode _cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // Until something is stored, the playback, start and stop times read -1, which cannot be
  // mistaken for a time of 0.
  float _playbackTime = -1;
  float _recorderStartTime = -1;
  float _recorderStopTime = -1;
  AnimatorRecorderMode _recorderMode = AnimatorRecorderMode::Offline;
  double _recordedTime = 0;
  bool _layersAffectMassCenter = false;
  bool _logWarnings = true;
  bool _fireEvents = true;
  bool _keepState = false;
  std::array<Vector3, 4> _ikPositions{};
  std::array<Quaternion, 4> _ikRotations{Quaternion::identity, Quaternion::identity, Quaternion::identity,
                                          Quaternion::identity};
  std::array<float, 4> _ikPositionWeights{};
  std::array<float, 4> _ikRotationWeights{};
  std::array<Vector3, 4> _hintPositions{};
  std::array<float, 4> _hintWeights{};
  Vector3 _lookAtPosition;
  // In the order of SetLookAtWeight's parameters: weight, body, head, eyes, clamp. The last four
  // start at the same values as its default arguments, so a change to one should be made in both.
  std::array<float, 5> _lookAtWeights{0, 0, 1, 0, 0.5f};
  // Holds only the bones that were given a rotation. Look them up with find, as operator[] would
  // add an entry for a bone that was never set.
  std::map<int32_t, Quaternion> _boneRotations;
};

}  // namespace HalvaneEngine
