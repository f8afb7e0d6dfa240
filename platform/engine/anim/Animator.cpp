// The animator's state machine: parameters, Play and CrossFade, transitions on the frame clock, snapshots, and
// the values it only keeps.
#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

using PT = AnimatorControllerParameterType;

// ---- Snapshots

bool AnimatorStateInfo::IsName(const std::optional<std::string>& name) const {
  // Accepts the full path or the short name of the state, compared by hash only. A null name is
  // hashed as the empty string.
  int32_t h = RuntimeAnimatorController::Hash(name.value_or(std::string()));
  return h == m_FullPath || h == m_Name || h == m_Path;
}

bool AnimatorStateInfo::IsTag(const std::optional<std::string>& tag) const {
  return RuntimeAnimatorController::Hash(tag.value_or(std::string())) == m_Tag;
}

bool AnimatorStateInfo::operator==(const AnimatorStateInfo& o) const {
  return m_FullPath == o.m_FullPath && m_Name == o.m_Name && m_Path == o.m_Path &&
         System::ValueEquals(m_NormalizedTime, o.m_NormalizedTime) && System::ValueEquals(m_Length, o.m_Length) &&
         System::ValueEquals(m_Speed, o.m_Speed) && System::ValueEquals(m_SpeedMultiplier, o.m_SpeedMultiplier) &&
         m_Tag == o.m_Tag && m_Loop == o.m_Loop;
}

int32_t AnimatorStateInfo::GetHashCode() const {
  // Uses only some of the fields that == compares, which is enough for equal snapshots to hash
  // alike. Two that differ only in speed or tag share a hash and are told apart by ==.
  return System::HashCombine(System::HashCombine(m_FullPath, System::FloatHash(m_NormalizedTime)), m_Loop);
}

bool AnimatorTransitionInfo::operator==(const AnimatorTransitionInfo& o) const {
  return m_FullPath == o.m_FullPath && m_UserName == o.m_UserName && m_Name == o.m_Name &&
         m_HasFixedDuration == o.m_HasFixedDuration && System::ValueEquals(m_Duration, o.m_Duration) &&
         System::ValueEquals(m_NormalizedTime, o.m_NormalizedTime) && m_AnyState == o.m_AnyState &&
         m_TransitionType == o.m_TransitionType;
}

int32_t AnimatorTransitionInfo::GetHashCode() const {
  return System::HashCombine(m_FullPath, System::FloatHash(m_NormalizedTime));
}

int32_t AnimatorClipInfo::GetHashCode() const {
  return System::HashCombine(m_ClipInstanceID, System::FloatHash(m_Weight));
}

// ---- The animator

Animator::Animator() = default;
Animator::~Animator() = default;

int32_t Animator::StringToHash(const std::optional<std::string>& name) {
  return RuntimeAnimatorController::Hash(name.value_or(std::string()));
}

bool Animator::isInitialized() const {
  return _controller && sceneObject() != nullptr && sceneObject()->activeInHierarchy();
}

void Animator::Warn(const std::string& message) const {
  // The switch only silences the message; the call that led here is still refused in the same way.
  if (_logWarnings) Debug::LogWarning(message);
}

void Animator::set_playbackTime(float value) {
  if (_recorderMode != AnimatorRecorderMode::Playback) {
    Warn("Can't set playbackTime: the animator is not in playback mode.");
    return;
  }
  // StartRecording sets the stop time to -1 until StopRecording stores a real one. Raising it to 0
  // keeps the clamp's upper bound from falling below its lower one.
  float stop = std::max(0.0f, _recorderStopTime);
  // A non-finite value is replaced before the clamp, because clamp passes NaN through.
  _playbackTime = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, stop);
}

void Animator::set_runtimeAnimatorController(const System::Ref<RuntimeAnimatorController>& value) {
  _controller = value;
  // Setting a controller, even the same one again, drops all playing states, running fades and
  // parameter values.
  Rebind();
}

void Animator::Rebind() {
  // Cleared before the null check, so an animator without a controller has no layers and no
  // parameters, and the index and parameter checks refuse every request.
  _layers.clear();
  _values.clear();
  if (!_controller) return;
  // `_layers` gets one entry per controller layer, in the same order. Advance and the getters use
  // one index for both lists and rely on this match.
  for (size_t i = 0; i < _controller->layers().size(); ++i) {
    const AnimatorLayer& def = _controller->layers()[i];
    Layer layer;
    layer.current = def.defaultState;
    // The base layer starts at full weight whatever its definition says; SetLayerWeight refuses to
    // change it later.
    layer.weight = i == 0 ? 1.0f : def.defaultWeight;
    _layers.push_back(layer);
  }
  for (const auto& p : _controller->parameters()) {
    // The defaults are copied into the animator's own values, so setting a parameter does not
    // alter the controller, which other animators may share. The name's hash is the key, which
    // lets the string and id overloads reach the same entry.
    Value v;
    v.type = p->type;
    v.f = p->defaultFloat;
    v.i = p->defaultInt;
    v.b = p->defaultBool;
    _values[p->nameHash] = v;
  }
}

std::vector<System::Ref<AnimatorControllerParameter>> Animator::parameters() const {
  if (!_controller) return {};
  return _controller->parameters();
}

int32_t Animator::parameterCount() const { return static_cast<int32_t>(parameters().size()); }

System::Ref<AnimatorControllerParameter> Animator::GetParameter(int32_t index) const {
  auto list = parameters();
  // With no controller or no parameters the list is empty, so every index throws.
  if (index < 0 || index >= static_cast<int32_t>(list.size()))
    throw System::IndexOutOfRangeException("Index must be between 0 and " + std::to_string(list.size()) + ".");
  return list[static_cast<size_t>(index)];
}

// ---- Parameters

namespace {
const char* TypeName(PT t) {
  switch (t) {
    case PT::Float: return "Float";
    case PT::Int: return "Int";
    case PT::Bool: return "Bool";
    case PT::Trigger: return "Trigger";
  }
  // Reached only by a number outside the enum.
  return "?";
}
bool Fits(PT have, PT want) {
  // Bool and Trigger both live in `b`, so either may be read or set as the other. Float and Int
  // have separate fields and do not convert: GetFloat on an Int parameter warns and returns 0.
  return have == want || ((have == PT::Bool || have == PT::Trigger) && (want == PT::Bool || want == PT::Trigger));
}
}  // namespace

// The shared lookup behind the parameter getters and setters. On a missing name or wrong type it
// warns and returns null; getters then answer 0 or false and setters do nothing. The label serves
// only the message, since a name cannot be read back from its hash.
const Animator::Value* Animator::Find(int32_t hash, PT type, const std::string& label) const {
  auto it = _values.find(hash);
  if (it == _values.end()) {
    Warn("Parameter '" + label + "' does not exist.");
    return nullptr;
  }
  if (!Fits(it->second.type, type)) {
    Warn("Parameter '" + label + "' is a " + TypeName(it->second.type) + ", not a " + TypeName(type) + ".");
    return nullptr;
  }
  return &it->second;
}

Animator::Value* Animator::Find(int32_t hash, PT type, const std::string& label) {
  // Reuses the const lookup so the checks exist once. Casting const away is allowed because this
  // overload runs on a non-const animator.
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(hash, type, label));
}

float Animator::GetFloat(const std::optional<std::string>& name) const {
  const Value* v = Find(StringToHash(name), PT::Float, Label(name));
  return v ? v->f : 0;
}
float Animator::GetFloat(int32_t id) const {
  const Value* v = Find(id, PT::Float, Label(id));
  return v ? v->f : 0;
}
void Animator::SetFloat(const std::optional<std::string>& name, float value) {
  if (Value* v = Find(StringToHash(name), PT::Float, Label(name))) v->f = value;
}
void Animator::SetFloat(int32_t id, float value) {
  if (Value* v = Find(id, PT::Float, Label(id))) v->f = value;
}
namespace {
float Damp(float current, float target, float dampTime, float deltaTime) {
  // Without a positive damp time or frame time the value goes straight to the target. Written as
  // "not above 0", the test also catches NaN and keeps a zero out of the division.
  if (!(dampTime > 0) || !(deltaTime > 0)) return target;
  // Covers a share of the remaining distance that depends on elapsed time: from 0 towards 10 with
  // both times 0.1, k is 1 - 1/e, about 0.632, giving 6.32. Two half steps end at the same value
  // as one whole step, so the result does not depend on the frame rate.
  float k = 1.0f - std::exp(-deltaTime / dampTime);
  return current + (target - current) * k;
}
}  // namespace
void Animator::SetFloat(const std::optional<std::string>& name, float value, float dampTime, float deltaTime) {
  if (Value* v = Find(StringToHash(name), PT::Float, Label(name))) v->f = Damp(v->f, value, dampTime, deltaTime);
}
void Animator::SetFloat(int32_t id, float value, float dampTime, float deltaTime) {
  if (Value* v = Find(id, PT::Float, Label(id))) v->f = Damp(v->f, value, dampTime, deltaTime);
}
bool Animator::GetBool(const std::optional<std::string>& name) const {
  const Value* v = Find(StringToHash(name), PT::Bool, Label(name));
  // A missing parameter reads as false, the same as one that is off.
  return v && v->b;
}
bool Animator::GetBool(int32_t id) const {
  const Value* v = Find(id, PT::Bool, Label(id));
  return v && v->b;
}
void Animator::SetBool(const std::optional<std::string>& name, bool value) {
  if (Value* v = Find(StringToHash(name), PT::Bool, Label(name))) v->b = value;
}
void Animator::SetBool(int32_t id, bool value) {
  if (Value* v = Find(id, PT::Bool, Label(id))) v->b = value;
}
int32_t Animator::GetInteger(const std::optional<std::string>& name) const {
  const Value* v = Find(StringToHash(name), PT::Int, Label(name));
  return v ? v->i : 0;
}
int32_t Animator::GetInteger(int32_t id) const {
  const Value* v = Find(id, PT::Int, Label(id));
  return v ? v->i : 0;
}
void Animator::SetInteger(const std::optional<std::string>& name, int32_t value) {
  if (Value* v = Find(StringToHash(name), PT::Int, Label(name))) v->i = value;
}
void Animator::SetInteger(int32_t id, int32_t value) {
  if (Value* v = Find(id, PT::Int, Label(id))) v->i = value;
}
void Animator::SetTrigger(const std::optional<std::string>& name) {
  // The trigger stays set until a transition that tests it is taken (see Consume) or ResetTrigger
  // clears it; it does not lapse at the end of the frame.
  if (Value* v = Find(StringToHash(name), PT::Trigger, Label(name))) v->b = true;
}
void Animator::SetTrigger(int32_t id) {
  if (Value* v = Find(id, PT::Trigger, Label(id))) v->b = true;
}
void Animator::ResetTrigger(const std::optional<std::string>& name) {
  if (Value* v = Find(StringToHash(name), PT::Trigger, Label(name))) v->b = false;
}
void Animator::ResetTrigger(int32_t id) {
  if (Value* v = Find(id, PT::Trigger, Label(id))) v->b = false;
}
bool Animator::IsParameterControlledByCurve(const std::optional<std::string>& name) const {
  (void)name;
  // Sampling a clip writes to transforms and active flags, not to parameters, so the answer is
  // false for any name.
  return false;
}
bool Animator::IsParameterControlledByCurve(int32_t id) const {
  (void)id;
  return false;
}

// ---- Kept values

namespace {
template <class E>
bool Slot(E e, size_t count, size_t& out) {
  // Turns an enum value into an array index. Widening to a signed 64-bit number first lets one
  // test refuse both negative and too large values. `out` is written only on success.
  auto i = static_cast<int64_t>(e);
  if (i < 0 || i >= static_cast<int64_t>(count)) return false;
  out = static_cast<size_t>(i);
  return true;
}
}  // namespace

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  size_t i;
  // `i` has no value until Slot returns true, so the array may be read only on that branch. The
  // other goal and hint methods follow the same pattern: a bad enum value reads as a default and
  // is ignored on writing.
  return Slot(goal, 4, i) ? _ikPositions[i] : Vector3();
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& goalPosition) {
  size_t i;
  if (Slot(goal, 4, i)) _ikPositions[i] = goalPosition;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
  size_t i;
  return Slot(goal, 4, i) ? _ikRotations[i] : Quaternion::identity;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& goalRotation) {
  size_t i;
  if (Slot(goal, 4, i)) _ikRotations[i] = goalRotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  size_t i;
  return Slot(goal, 4, i) ? _ikPositionWeights[i] : 0;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value) {
  size_t i;
  // Weights are held between 0 and 1, so 1.5 is stored as 1.
  if (Slot(goal, 4, i)) _ikPositionWeights[i] = std::clamp(value, 0.0f, 1.0f);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  size_t i;
  return Slot(goal, 4, i) ? _ikRotationWeights[i] : 0;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value) {
  size_t i;
  if (Slot(goal, 4, i)) _ikRotationWeights[i] = std::clamp(value, 0.0f, 1.0f);
}
Vector3 Animator::GetIKHintPosition(AvatarIKHint hint) const {
  size_t i;
  return Slot(hint, 4, i) ? _hintPositions[i] : Vector3();
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& hintPosition) {
  size_t i;
  if (Slot(hint, 4, i)) _hintPositions[i] = hintPosition;
}
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const {
  size_t i;
  return Slot(hint, 4, i) ? _hintWeights[i] : 0;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float value) {
  size_t i;
  if (Slot(hint, 4, i)) _hintWeights[i] = std::clamp(value, 0.0f, 1.0f);
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  _lookAtWeights = {weight, bodyWeight, headWeight, eyesWeight, clampWeight};
}
void Animator::SetBoneLocalRotation(HumanBodyBones humanBoneId, const Quaternion& rotation) {
  _boneRotations[static_cast<int32_t>(humanBoneId)] = rotation;
}
std::optional<std::vector<System::Ref<StateMachineBehaviour>>> Animator::GetBehaviours(int32_t fullPathHash,
                                                                                       int32_t layerIndex) const {
  (void)fullPathHash;
  (void)layerIndex;
  // Returns a present but empty list, not an empty optional, so callers can loop over it directly.
  return std::vector<System::Ref<StateMachineBehaviour>>();
}

void Animator::MatchTarget(const Vector3& matchPosition, const Quaternion& matchRotation, AvatarTarget targetBodyPart,
                           const MatchTargetWeightMask& weightMask, float startNormalizedTime,
                           float targetNormalizedTime) {
  (void)targetBodyPart;
  (void)weightMask;
  (void)startNormalizedTime;
  (void)targetNormalizedTime;
  // A generic avatar matches nothing; the target is kept for the getters.
  _targetPosition = matchPosition;
  _targetRotation = matchRotation;
  // The object does not move here; the flag records that a match is pending for
  // InterruptMatchTarget.
  _matching = true;
}

void Animator::InterruptMatchTarget(bool completeMatch) {
  // Completing the match jumps to the kept position and rotation in one step. Without a pending
  // match nothing moves, and the flag is cleared in every case.
  if (completeMatch && _matching && transform() != nullptr) transform()->SetPositionAndRotation(_targetPosition, _targetRotation);
  _matching = false;
}

void Animator::SetTarget(AvatarTarget targetIndex, float targetNormalizedTime) {
  (void)targetIndex;
  (void)targetNormalizedTime;
  if (transform() != nullptr) {
    // These are the same two fields that MatchTarget fills, so the latest of the two calls decides
    // what they hold.
    _targetPosition = transform()->position();
    _targetRotation = transform()->rotation();
  }
}

Transform* Animator::GetBoneTransform(HumanBodyBones humanBoneId) const {
  (void)humanBoneId;
  return nullptr;  // a generic avatar has no human bones
}

void Animator::StartPlayback() {
  _recorderMode = AnimatorRecorderMode::Playback;
  // Playback starts from the beginning of the recording, and not before 0.
  _playbackTime = std::max(0.0f, _recorderStartTime);
}

void Animator::StopPlayback() {
  // Only playback is ended; a recording in progress keeps its mode.
  if (_recorderMode == AnimatorRecorderMode::Playback) _recorderMode = AnimatorRecorderMode::Offline;
}

void Animator::StartRecording(int32_t frameCount) {
  (void)frameCount;
  _recorderMode = AnimatorRecorderMode::Record;
  // Advance adds each step's time to this while recording, so it has to start from 0 for every
  // recording.
  _recordedTime = 0;
  _recorderStartTime = 0;
  // Marks the recording as having no end yet; set_playbackTime treats the negative value as 0.
  _recorderStopTime = -1;
}

void Animator::StopRecording() {
  // Keeps a second call, or one made without a recording, from overwriting the stored stop time.
  if (_recorderMode != AnimatorRecorderMode::Record) return;
  _recorderMode = AnimatorRecorderMode::Offline;
  _recorderStopTime = static_cast<float>(_recordedTime);
}

// ---- Layers and snapshots

bool Animator::ValidLayer(int32_t index) const {
  if (index >= 0 && index < static_cast<int32_t>(_layers.size())) return true;
  Warn("Invalid Layer Index '" + std::to_string(index) + "'");
  return false;
}

const AnimatorLayer* Animator::LayerDef(int32_t index) const {
  if (!_controller || index < 0 || index >= static_cast<int32_t>(_controller->layers().size())) return nullptr;
  return &_controller->layers()[static_cast<size_t>(index)];
}

std::string Animator::GetLayerName(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return {};
  return LayerDef(layerIndex)->name;
}

int32_t Animator::GetLayerIndex(const std::optional<std::string>& layerName) const {
  // A null name finds nothing and gives -1. If two layers share a name, the first is returned.
  if (!_controller || !layerName) return -1;
  for (size_t i = 0; i < _controller->layers().size(); ++i)
    if (_controller->layers()[i].name == *layerName) return static_cast<int32_t>(i);
  return -1;
}

float Animator::GetLayerWeight(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return 0;
  return _layers[static_cast<size_t>(layerIndex)].weight;
}

void Animator::SetLayerWeight(int32_t layerIndex, float weight) {
  // The base layer always counts fully.
  if (!ValidLayer(layerIndex) || layerIndex == 0 || std::isnan(weight)) return;
  _layers[static_cast<size_t>(layerIndex)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// The speed before the animator's own `_speed` is applied. With a state speed of 2 and a parameter
// at 0.5 the result is 1; a parameter the controller does not have counts as 1.
float Animator::StateSpeed(const AnimatorState& state) const {
  float multiplier = 1;
  if (state.speedParameter) {
    auto it = _values.find(RuntimeAnimatorController::Hash(*state.speedParameter));
    if (it != _values.end()) multiplier = it->second.f;
  }
  return state.speed * multiplier;
}

AnimatorStateInfo Animator::Info(int32_t layerIndex, int32_t state, float normalizedTime) const {
  AnimatorStateInfo info;
  const AnimatorLayer* def = LayerDef(layerIndex);
  // A state index outside the layer gives a default snapshot instead of an error.
  if (def == nullptr || state < 0 || state >= static_cast<int32_t>(def->states.size())) return info;
  const AnimatorState& s = def->states[static_cast<size_t>(state)];
  info.m_FullPath = s.fullPathHash;
  info.m_Name = s.shortNameHash;
  info.m_Path = s.fullPathHash;
  // The time is not wrapped: 2.25 means two full passes and a quarter of the third. The whole part
  // counts passes, so callers that want the position take the fraction.
  info.m_NormalizedTime = normalizedTime;
  info.m_Length = s.Length();
  // Gets the parameter's part back by dividing the state's speed out: 1 / 2 = 0.5 for speed 2 and
  // parameter 0.5. A state speed of 0 is divided as 1 to avoid a zero divisor, so the multiplier
  // then reads 0.
  info.m_SpeedMultiplier = s.speedParameter ? StateSpeed(s) / (s.speed == 0 ? 1 : s.speed) : 1;
  info.m_Speed = s.speed;
  info.m_Tag = s.tagHash;
  info.m_Loop = s.loop ? 1 : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return {};
  const Layer& l = _layers[static_cast<size_t>(layerIndex)];
  return Info(layerIndex, l.current, l.normalizedTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return {};
  const Layer& l = _layers[static_cast<size_t>(layerIndex)];
  // Outside a fade there is no next state, and the time left over from the last one must not be
  // reported.
  if (!l.transition) return {};
  return Info(layerIndex, l.transition->target, l.nextNormalizedTime);
}

bool Animator::IsInTransition(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return false;
  return _layers[static_cast<size_t>(layerIndex)].transition.has_value();
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int32_t layerIndex) const {
  AnimatorTransitionInfo info;
  if (!ValidLayer(layerIndex)) return info;
  const Layer& l = _layers[static_cast<size_t>(layerIndex)];
  if (!l.transition) return info;
  const AnimatorLayer* def = LayerDef(layerIndex);
  const AnimatorState& from = def->states[static_cast<size_t>(l.current)];
  const AnimatorState& to = def->states[static_cast<size_t>(l.transition->target)];
  // The hashed name reads like "Base.Idle -> Base.Run", or "AnyState -> Base.Run" when the
  // transition came from the any-state list. Code that looks for a transition by name must build
  // exactly this text.
  std::string name = (l.transition->anyState ? std::string("AnyState") : def->name + "." + from.name) + " -> " +
                     def->name + "." + to.name;
  info.m_FullPath = RuntimeAnimatorController::Hash(name);
  info.m_Name = info.m_FullPath;
  info.m_HasFixedDuration = l.transition->fixed;
  // The unit follows the flag: seconds for a fixed duration, otherwise a fraction of the length of
  // the state being left.
  info.m_Duration = l.transition->fixed ? l.transition->duration : l.transition->normalizedDuration;
  // Goes from 0 to 1 over the fade. Fade and StartTransition store only durations above 0, so the
  // other branch is a guard against dividing by zero.
  info.m_NormalizedTime = l.transition->duration > 0 ? l.transition->elapsed / l.transition->duration : 1;
  info.m_AnyState = l.transition->anyState;
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return {};
  const Layer& l = _layers[static_cast<size_t>(layerIndex)];
  const AnimatorState& s = LayerDef(layerIndex)->states[static_cast<size_t>(l.current)];
  if (!s.clip) return {};
  float weight = 1;
  // The state being left loses what the next one gains: after 0.1 of 0.4 seconds it reports 0.75
  // and GetNextAnimatorClipInfo reports 0.25. Outside a fade the weight is 1.
  if (l.transition && l.transition->duration > 0) weight = 1 - l.transition->elapsed / l.transition->duration;
  return {AnimatorClipInfo{s.clip->GetInstanceID(), weight}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int32_t layerIndex) const {
  if (!ValidLayer(layerIndex)) return {};
  const Layer& l = _layers[static_cast<size_t>(layerIndex)];
  if (!l.transition) return {};
  const AnimatorState& s = LayerDef(layerIndex)->states[static_cast<size_t>(l.transition->target)];
  if (!s.clip) return {};
  float weight = l.transition->duration > 0 ? l.transition->elapsed / l.transition->duration : 1;
  return {AnimatorClipInfo{s.clip->GetInstanceID(), weight}};
}

int32_t Animator::GetCurrentAnimatorClipInfoCount(int32_t layerIndex) const {
  return static_cast<int32_t>(GetCurrentAnimatorClipInfo(layerIndex).size());
}

int32_t Animator::GetNextAnimatorClipInfoCount(int32_t layerIndex) const {
  return static_cast<int32_t>(GetNextAnimatorClipInfo(layerIndex).size());
}

bool Animator::HasState(int32_t layerIndex, int32_t stateID) const {
  // Uses LayerDef instead of ValidLayer so that asking about a layer that does not exist is a
  // plain false without a warning.
  const AnimatorLayer* def = LayerDef(layerIndex);
  if (def == nullptr) return false;
  return std::any_of(def->states.begin(), def->states.end(),
                     [&](const AnimatorState& s) { return s.shortNameHash == stateID || s.fullPathHash == stateID; });
}

// ---- Play and fade

bool Animator::Locate(int32_t hash, int32_t layer, int32_t& outLayer, int32_t& outState, const char* caller) const {
  if (!_controller) {
    Warn(std::string(caller) + ": the animator has no controller.");
    return false;
  }
  // A negative layer means any layer, so only an index that was really given is checked.
  if (layer >= 0 && !ValidLayer(layer)) return false;
  // Layers and states are searched in the controller's order and the first match wins, so a short
  // name used on two layers finds the lower one. The outputs are written only when true is
  // returned.
  for (size_t li = 0; li < _controller->layers().size(); ++li) {
    if (layer >= 0 && static_cast<int32_t>(li) != layer) continue;
    const auto& states = _controller->layers()[li].states;
    for (size_t si = 0; si < states.size(); ++si) {
      if (states[si].shortNameHash == hash || states[si].fullPathHash == hash) {
        outLayer = static_cast<int32_t>(li);
        outState = static_cast<int32_t>(si);
        return true;
      }
    }
  }
  Warn(std::string(caller) + ": State could not be found");
  return false;
}

void Animator::Go(int32_t hash, int32_t layer, float normalizedTime, const char* caller) {
  int32_t li, si;
  if (!Locate(hash, layer, li, si, caller)) return;
  Layer& l = _layers[static_cast<size_t>(li)];
  // Has to be worked out before the transition is cleared. A state that is fading out does not
  // count as the same, so playing it again cancels the fade and restarts it.
  bool same = l.current == si && !l.transition;
  l.transition.reset();
  // A non-finite time means that no start was given. Playing the state that is already running
  // then lets it continue, while any other state starts at 0.
  if (std::isfinite(normalizedTime)) l.normalizedTime = normalizedTime;
  else if (!same) l.normalizedTime = 0;
  l.current = si;
}

void Animator::Fade(int32_t hash, float duration, bool fixed, int32_t layer, float offset, bool offsetFixed,
                    float transitionTime, const char* caller) {
  int32_t li, si;
  if (!Locate(hash, layer, li, si, caller)) return;
  Layer& l = _layers[static_cast<size_t>(li)];
  const AnimatorLayer& def = _controller->layers()[static_cast<size_t>(li)];
  float currentLength = def.states[static_cast<size_t>(l.current)].Length();
  float targetLength = def.states[static_cast<size_t>(si)].Length();
  // A duration that is not fixed is a fraction of the current state's length: 0.25 of a 2 second
  // state is 0.5 seconds. From here on the fade is counted in seconds.
  float seconds = fixed ? duration : duration * currentLength;
  // An offset in seconds is divided by the target's length, not the current state's: 0.5 seconds
  // into a 2 second target starts it at 0.25.
  float start = std::isfinite(offset) ? (offsetFixed ? offset / targetLength : offset) : 0;
  // A zero, negative or NaN duration is an immediate switch, and any running fade is dropped. This
  // is what keeps stored durations above 0.
  if (!(seconds > 0)) {
    l.transition.reset();
    l.current = si;
    l.normalizedTime = start;
    return;
  }
  Transition t;
  t.target = si;
  t.duration = seconds;
  t.fixed = fixed;
  t.normalizedDuration = fixed ? duration / currentLength : duration;
  // The transition time is the share of the fade that counts as already done: 0.5 of a 0.4 second
  // fade starts with 0.2 seconds elapsed.
  t.elapsed = std::isfinite(transitionTime) ? std::clamp(transitionTime, 0.0f, 1.0f) * seconds : 0;
  // This replaces a fade that is still running. `current` is not changed, so the new fade leaves
  // from the old source state, not from the earlier target.
  l.transition = t;
  l.nextNormalizedTime = start;
}

void Animator::CrossFadeInFixedTime(const std::optional<std::string>& stateName, float fixedTransitionDuration,
                                    int32_t layer, float fixedTimeOffset, float normalizedTransitionTime) {
  // Here both the duration and the offset are in seconds; CrossFade passes false for both, which
  // makes them fractions of the current and the target state's length.
  Fade(StringToHash(stateName), fixedTransitionDuration, true, layer, fixedTimeOffset, true, normalizedTransitionTime,
       "Animator.CrossFadeInFixedTime");
}
void Animator::CrossFadeInFixedTime(int32_t stateHashName, float fixedTransitionDuration, int32_t layer,
                                    float fixedTimeOffset, float normalizedTransitionTime) {
  Fade(stateHashName, fixedTransitionDuration, true, layer, fixedTimeOffset, true, normalizedTransitionTime,
       "Animator.CrossFadeInFixedTime");
}
void Animator::CrossFade(const std::optional<std::string>& stateName, float normalizedTransitionDuration, int32_t layer,
                         float normalizedTimeOffset, float normalizedTransitionTime) {
  Fade(StringToHash(stateName), normalizedTransitionDuration, false, layer, normalizedTimeOffset, false,
       normalizedTransitionTime, "Animator.CrossFade");
}
void Animator::CrossFade(int32_t stateHashName, float normalizedTransitionDuration, int32_t layer,
                         float normalizedTimeOffset, float normalizedTransitionTime) {
  Fade(stateHashName, normalizedTransitionDuration, false, layer, normalizedTimeOffset, false,
       normalizedTransitionTime, "Animator.CrossFade");
}
void Animator::PlayInFixedTime(const std::optional<std::string>& stateName, int32_t layer, float fixedTime) {
  PlayInFixedTime(StringToHash(stateName), layer, fixedTime);
}
void Animator::PlayInFixedTime(int32_t stateNameHash, int32_t layer, float fixedTime) {
  int32_t li, si;
  if (!std::isfinite(fixedTime)) {
    // A non-finite time cannot be converted and needs no conversion: Go reads it as no start
    // given.
    Go(stateNameHash, layer, fixedTime, "Animator.PlayInFixedTime");
    return;
  }
  // The state must be found first, because seconds become a normalized time only through its
  // length.
  if (!Locate(stateNameHash, layer, li, si, "Animator.PlayInFixedTime")) return;
  float len = _controller->layers()[static_cast<size_t>(li)].states[static_cast<size_t>(si)].Length();
  // Passes the layer that was found, not the one asked for, so that Go picks the same state whose
  // length was used here.
  Go(stateNameHash, li, fixedTime / len, "Animator.PlayInFixedTime");
}
void Animator::Play(const std::optional<std::string>& stateName, int32_t layer, float normalizedTime) {
  Go(StringToHash(stateName), layer, normalizedTime, "Animator.GotoState");
}
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime) {
  Go(stateNameHash, layer, normalizedTime, "Animator.GotoState");
}

// ---- Time

bool Animator::ConditionsHold(const AnimatorTransition& t) {
  using M = AnimatorCondition::Mode;
  // All conditions must hold, so a transition without conditions passes at once. One that names an
  // unknown parameter cannot pass.
  for (const AnimatorCondition& c : t.conditions) {
    auto it = _values.find(c.parameterHash);
    if (it == _values.end()) return false;
    const Value& v = it->second;
    bool ok = false;
    switch (c.mode) {
      case M::If: ok = v.b; break;
      case M::IfNot: ok = !v.b; break;
      // An Int parameter is compared by its integer field and other types by the float one,
      // because a parameter keeps each kind in its own field.
      case M::Greater: ok = v.type == PT::Int ? v.i > c.threshold : v.f > c.threshold; break;
      case M::Less: ok = v.type == PT::Int ? v.i < c.threshold : v.f < c.threshold; break;
      case M::Equals: ok = static_cast<float>(v.i) == c.threshold; break;
      case M::NotEqual: ok = static_cast<float>(v.i) != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Consume(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = _values.find(c.parameterHash);
    // Only triggers are used up; a Bool stays set and can let further transitions through. This
    // runs only for the transition taken, so a trigger tested by one that was not due stays set.
    if (it != _values.end() && it->second.type == PT::Trigger) it->second.b = false;
  }
}

void Animator::StartTransition(int32_t layerIndex, const AnimatorTransition& t, bool anyState) {
  Layer& l = _layers[static_cast<size_t>(layerIndex)];
  const AnimatorLayer& def = _controller->layers()[static_cast<size_t>(layerIndex)];
  float currentLength = def.states[static_cast<size_t>(l.current)].Length();
  float seconds = t.fixedDuration ? t.duration : t.duration * currentLength;
  // Comes before the early return so that an immediate switch uses up its triggers too; otherwise
  // they would still be set on the next step.
  Consume(t);
  // As in Fade, a duration that is not above 0 switches at once, and the state starts at the
  // transition's offset.
  if (!(seconds > 0)) {
    l.current = t.destination;
    l.normalizedTime = t.offset;
    l.transition.reset();
    return;
  }
  Transition run;
  run.target = t.destination;
  run.duration = seconds;
  run.fixed = t.fixedDuration;
  run.normalizedDuration = t.fixedDuration ? t.duration / currentLength : t.duration;
  run.anyState = anyState;
  l.transition = run;
  l.nextNormalizedTime = t.offset;
}

void Animator::Pose(const AnimatorState& state, float normalizedTime, float previousNormalizedTime) {
  if (!state.clip || sceneObject() == nullptr) return;
  float len = state.clip->length();
  auto clipTime = [&](float nt) {
    // floor, unlike truncation, also works for backward play: -0.25 becomes 0.75 of the clip.
    // States that do not loop stop at either end instead.
    if (state.loop) return (nt - std::floor(nt)) * len;
    return std::clamp(nt, 0.0f, 1.0f) * len;
  };
  float now = clipTime(normalizedTime);
  state.clip->SampleAnimation(sceneObject(), now);
  // Events fire only when time has moved forward, so a state playing backwards or standing still
  // poses without calling anything.
  if (_fireEvents && normalizedTime > previousNormalizedTime) {
    float before = clipTime(previousNormalizedTime);
    // The step crossed the end of a pass. In a 2 second clip, 0.9 to 1.1 gives 1.8 and 0.2;
    // passing an end below the start makes FireEvents cover both the tail and the new beginning.
    if (state.loop && std::floor(normalizedTime) > std::floor(previousNormalizedTime)) {
      state.clip->FireEvents(sceneObject(), before, now < before ? now : -1);
    } else if (now > before || (previousNormalizedTime == 0 && now >= before)) {
      // FireEvents leaves out the start of its span, so the first step starts from -1 to include
      // events at time 0. A clip that has stopped at its end gives equal times on later steps, so
      // its last event is not repeated.
      state.clip->FireEvents(sceneObject(), previousNormalizedTime == 0 ? -1 : before, now);
    }
  }
}

void Animator::Advance(float dt) {
  // A NaN or infinite step would be added to the normalized times and stay there, so it is dropped
  // whole.
  if (!_controller || !std::isfinite(dt)) return;
  // Recording counts the time passed in, not scaled by the animator's or a state's speed.
  if (_recorderMode == AnimatorRecorderMode::Record) _recordedTime += dt;
  for (size_t li = 0; li < _layers.size(); ++li) {
    Layer& l = _layers[li];
    const AnimatorLayer& def = _controller->layers()[li];
    // New transitions are looked for only when none is running, so a controller transition cannot
    // cut a fade short; Play and CrossFade calls still can.
    if (!l.transition) {
      const AnimatorState& cur = def.states[static_cast<size_t>(l.current)];
      bool started = false;
      for (const AnimatorTransition& t : def.anyStateTransitions) {
        // An any-state transition into the state already playing is skipped. Without this, a Bool
        // condition that stays true would restart the state again and again.
        if (t.destination == l.current || !ConditionsHold(t)) continue;
        StartTransition(static_cast<int32_t>(li), t, true);
        started = true;
        break;
      }
      // Any-state transitions come first, and the state's own are tried only if none of them was
      // taken. In both lists the first one that fits wins, so their order is their priority.
      if (!started) {
        for (const AnimatorTransition& t : cur.transitions) {
          if (t.exitTime) {
            float e = *t.exitTime;
            float nt = l.normalizedTime;
            // In a looping state an exit time below 1 applies to every pass: 0.75 is due at 0.8,
            // and also at 1.1, where the first pass has already gone by it. An exit time of 1 or
            // more counts total passes, so 2.5 waits for two and a half.
            bool due = e >= 1 || !cur.loop ? nt >= e : nt - std::floor(nt) >= e || nt >= 1;
            if (!due) continue;
          }
          if (!ConditionsHold(t)) continue;
          StartTransition(static_cast<int32_t>(li), t, false);
          break;
        }
      }
    }
    // Read again because StartTransition may have switched `current` at once.
    const AnimatorState& cur = def.states[static_cast<size_t>(l.current)];
    float before = l.normalizedTime;
    // Seconds become a share of the state's length: a 0.1 second step at state speed 2 in a 4
    // second state adds 0.05. The sum is not wrapped, since exit times and events need the count
    // of passes.
    l.normalizedTime += dt * _speed * StateSpeed(cur) / cur.Length();
    // Time and transitions move on every layer, but a layer above the base poses only with a
    // weight above 0. Layers pose in order, so a higher one overwrites the properties it shares
    // with a lower one.
    bool posing = li == 0 || l.weight > 0;
    if (l.transition) {
      const AnimatorState& next = def.states[static_cast<size_t>(l.transition->target)];
      float nextBefore = l.nextNormalizedTime;
      l.nextNormalizedTime += dt * _speed * StateSpeed(next) / next.Length();
      // The absolute value lets a fade finish during backward play as well. At speed 0 the fade
      // stands still along with the states.
      l.transition->elapsed += dt * std::fabs(_speed);
      if (l.transition->elapsed >= l.transition->duration) {
        l.current = l.transition->target;
        // The target keeps the time it reached during the fade, so it carries on without jumping
        // back to its start.
        l.normalizedTime = l.nextNormalizedTime;
        // `next` refers to the controller's state, not to the transition, so it can still be used
        // after this.
        l.transition.reset();
        if (posing) Pose(next, l.normalizedTime, nextBefore);
        // Skips the pose below, which would put the state just left on top of the new one.
        continue;
      }
    }
    // Posing comes last because clip events call script methods, and these then read this step's
    // finished layer state.
    if (posing) Pose(cur, l.normalizedTime, before);
  }
}

// A manual step: unlike FrameAdvance it checks neither that the component is enabled nor the
// update mode, and uses the given time as it is.
void Animator::Update(float deltaTime) { Advance(deltaTime); }

void Animator::FrameAdvance(float deltaTime, float unscaledDeltaTime) {
  if (IsDestroyed() || !isActiveAndEnabled() || !_controller) return;
  // In unscaled mode the animator runs on the frame's unscaled time, independent of the scaled
  // time given to the other modes.
  Advance(_updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
}

void Animator::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<Animator&>(clone);
  // The setter also rebinds, so the clone begins in the default states with default parameter
  // values; playing states, fades and changed parameters are not carried over.
  c.set_runtimeAnimatorController(_controller);
  c._avatar = _avatar;
  c._speed = _speed;
  c._updateMode = _updateMode;
  c._cullingMode = _cullingMode;
  c._applyRootMotion = _applyRootMotion;
  c._logWarnings = _logWarnings;
  c._fireEvents = _fireEvents;
  c._keepState = _keepState;
}

}  // namespace HalvaneEngine
