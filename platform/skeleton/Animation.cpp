// Animation states and the armature's player: play counts, fades over layers and groups, bone masks, seeking,
// the events passed on the way (buffered on the runtime) and the weighted pose written into bones and slots.
#include "platform/skeleton/Armature.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

namespace Ossivars {

using System::MakeRef;
using System::Ref;

// ---- AnimationState

void AnimationState::Init(Armature* armature, AnimationData* data, float fadeInTime) {
  _armature = armature;
  _animationData = Ref<AnimationData>(data);
  name = data->name;
  // A negative fade time becomes 0 and counts as no fade: state 0 and progress 1 at once. With 0.3
  // the state starts at -1 with progress 0.
  fadeTotalTime = std::max(0.0f, fadeInTime);
  // Without a fade time the state is in at once.
  _fadeState = fadeTotalTime > 0.0f ? -1 : 0;
  _fadeTime = 0.0f;
  _fadeFrom = 0.0f;
  _fadeProgress = fadeTotalTime > 0.0f ? 0.0f : 1.0f;
}

// Moves the playhead inside the current loop: the count of finished loops stays and _time is
// rebuilt from it. With a duration of 2, one finished loop and a value of 0.5, _time becomes 2.5.
// NaN and negative values become 0; a value past the duration stops there.
void AnimationState::set_currentTime(float value) {
  const float d = totalTime();
  if (value != value || value < 0.0f) value = 0.0f;
  if (d > 0.0f && value > d) value = d;
  _currentTime = value;
  _time = static_cast<float>(_currentPlayTimes) * d + value;
  _seeked = true;
  if (_armature != nullptr) _armature->InvalidUpdate(std::nullopt, true);
}

// Starts a fade-out or shortens one that is running. A running fade of 0.5 that has used 0.3 has
// 0.2 left, so a request for 0.3 is ignored and one for 0.1 takes over.
void AnimationState::FadeOut(float fadeOutTime, bool pausePlayhead) {
  if (_fadeState > 0 && fadeOutTime >= fadeTotalTime - _fadeTime) return;
  if (fadeOutTime != fadeOutTime || fadeOutTime < 0.0f) fadeOutTime = 0.0f;
  _fadeState = 1;
  // The fall starts from the weight reached so far, so the pose does not jump. A state half faded
  // in starts at 0.5 and stands at 0.25 halfway through the fade-out.
  _fadeFrom = _fadeProgress;
  fadeTotalTime = fadeOutTime;
  _fadeTime = 0.0f;
  _fadeEventSent = false;
  _pausePlayhead = pausePlayhead;
}

// An empty mask means no restriction, so even a nameless bone passes; once the mask holds names, a
// nameless bone is refused.
bool AnimationState::ContainsBoneMask(const std::optional<std::string>& boneName) const {
  return _boneMask.empty() || (boneName && _boneMask.count(*boneName) > 0);
}

// Stores the bone's name and, if recursive, the names of the bones below it at this moment; bones
// added later are not picked up. A name the armature does not know is stored alone. The raised
// _maskVersion makes ResolveTracks rebuild its tables.
void AnimationState::AddBoneMask(const std::optional<std::string>& boneName, bool recursive) {
  if (!boneName) return;
  Bone* root = _armature != nullptr ? _armature->GetBone(boneName) : nullptr;
  if (root == nullptr) {
    _boneMask.insert(*boneName);
    ++_maskVersion;
    return;
  }
  _boneMask.insert(*boneName);
  ++_maskVersion;
  if (!recursive) return;
  for (const auto& b : _armature->GetBones()) {
    if (root->Contains(b.get()) && b->boneData() && b->boneData()->name) _boneMask.insert(*b->boneData()->name);
  }
}

void AnimationState::RemoveBoneMask(const std::optional<std::string>& boneName, bool recursive) {
  if (!boneName) return;
  _boneMask.erase(*boneName);
  ++_maskVersion;
  Bone* root = _armature != nullptr ? _armature->GetBone(boneName) : nullptr;
  if (root == nullptr || !recursive) return;
  for (const auto& b : _armature->GetBones()) {
    if (root->Contains(b.get()) && b->boneData() && b->boneData()->name) _boneMask.erase(*b->boneData()->name);
  }
}

// Builds tables of timeline pointers parallel to the armature's bones and slots, so that Blend
// goes by index instead of by name. They are kept while armature, animation data, structure count
// and mask version stay the same. Null marks a bone or slot this state does not drive.
void AnimationState::ResolveTracks() {
  const Armature* a = _armature;
  if (a == _tracksArmature && _animationData.get() == _tracksData && a->_structure == _tracksStructure &&
      _maskVersion == _tracksMask)
    return;
  _tracksArmature = a;
  _tracksData = _animationData.get();
  _tracksStructure = a->_structure;
  _tracksMask = _maskVersion;
  _boneTracks.assign(a->_bones.size(), nullptr);
  _slotTracks.assign(a->_slots.size(), nullptr);
  if (!_animationData) return;
  for (size_t i = 0; i < a->_bones.size(); ++i) {
    const Bone& bone = *a->_bones[i];
    if (!bone.boneData() || !bone.boneData()->name || !Affects(*bone.boneData()->name)) continue;
    auto tl = _animationData->boneTimelines.find(*bone.boneData()->name);
    if (tl != _animationData->boneTimelines.end()) _boneTracks[i] = &tl->second;
  }
  // Slots are matched by name alone; the bone mask is not consulted for them.
  for (size_t i = 0; i < a->_slots.size(); ++i) {
    const Slot& slot = *a->_slots[i];
    if (!slot.slotData() || !slot.slotData()->name) continue;
    auto tl = _animationData->slotTimelines.find(*slot.slotData()->name);
    if (tl != _animationData->slotTimelines.end()) _slotTracks[i] = &tl->second;
  }
}

// Hands an event to the runtime's buffer, where it waits for SkeletonRuntime::AdvanceTime. With an
// action, ActionDataToInstance sets the type and the type argument goes unused. A state without an
// armature, or whose armature has no runtime, sends nothing.
void AnimationState::Emit(const char* type, ActionData* action) {
  if (_armature == nullptr || _armature->runtime() == nullptr) return;
  auto e = MakeRef<EventObject>();
  if (action != nullptr) {
    EventObject::ActionDataToInstance(action, e.get(), _armature);
  } else {
    e->type = type;
    e->armature = Ref<Armature>(_armature);
  }
  e->time = _currentTime;
  e->animationState = Ref<AnimationState>(this);
  _armature->runtime()->BufferEvent(e.get());
}

void AnimationState::Advance(float passedTime) {
  // The fade moves on the armature's time, whatever the state's own time scale.
  if (_fadeState != 0) {
    if (!_fadeEventSent) {
      _fadeEventSent = true;
      if (fadeTotalTime > 0.0f) Emit(_fadeState < 0 ? EventObject::FADE_IN : EventObject::FADE_OUT);
    }
    _fadeTime += passedTime;
    const float progress = fadeTotalTime > 0.0f ? std::min(1.0f, _fadeTime / fadeTotalTime) : 1.0f;
    if (_fadeState < 0) {
      _fadeProgress = progress;
      if (progress >= 1.0f) {
        _fadeState = 0;
        if (fadeTotalTime > 0.0f) Emit(EventObject::FADE_IN_COMPLETE);
      }
    } else {
      _fadeProgress = _fadeFrom * (1.0f - progress);
    }
  }
  const bool paused = _fadeState > 0 && _pausePlayhead;
  if (!_playing || _completed || paused || !_animationData) {
    _seeked = false;
    return;
  }
  const float d = _animationData->duration;
  const float before = _time;
  const bool first = !_started;
  if (first) {
    _started = true;
    Emit(EventObject::START);
  }
  float after = before + passedTime * timeScale;
  if (after < 0.0f) after = 0.0f;
  const int32_t times = playTimes;
  // An animation without length has no loops to count: with a play count it completes at once,
  // with 0 it stays at time 0. Returning here also keeps the divisions by d below away from 0.
  if (d <= 0.0f) {
    _time = 0.0f;
    _currentTime = 0.0f;
    if (times > 0) {
      _currentPlayTimes = times;
      _completed = true;
      Emit(EventObject::COMPLETE);
    }
    return;
  }
  // With a play count of 3 and a duration of 2 the end is 6, and a step to 6.5 is cut back to it.
  // A play count of 0 has no end, so nothing is cut.
  const float end = times > 0 ? d * static_cast<float>(times) : after;
  if (after > end) after = end;
  _time = after;
  // Frame and sound events whose time lies in (before, after], and at 0 on the first step.
  if (actionEnabled && !_animationData->actionFrames.empty() && after > before) {
    const float rate = _animationData->parent != nullptr ? static_cast<float>(_animationData->parent->frameRate) : 24.0f;
    int64_t loop = static_cast<int64_t>(std::floor(before / d));
    const int64_t last = static_cast<int64_t>(std::floor(after / d));
    // Very long steps report the events of the last loops only.
    if (last - loop > 8) loop = last - 8;
    for (; loop <= last; ++loop) {
      for (const auto& frame : _animationData->actionFrames) {
        // Frame times are laid out on the same running time as before and after. With a duration
        // of 2, frame 12 at rate 24 lies at 4.5 in loop 2.
        const float t = static_cast<float>(loop) * d + static_cast<float>(frame.frame) / rate;
        // The interval is open at before and closed at after, so two steps that meet at a frame's
        // time report it once.
        const bool inside = (t > before || (first && t == 0.0f && loop == 0)) && t <= after;
        // A step that reaches the end also touches the loop numbered times, which is not played,
        // so its frame 0 must not fire.
        if (!inside || (times > 0 && loop >= times)) continue;
        for (const auto& action : frame.actions) {
          Emit(action->type == ActionType::Sound ? EventObject::SOUND_EVENT : EventObject::FRAME_EVENT,
               action.get());
        }
      }
    }
  }
  // Loop ends passed by this step.
  const int32_t loopsBefore = static_cast<int32_t>(std::floor(before / d));
  int32_t loopsAfter = static_cast<int32_t>(std::floor(after / d));
  if (times > 0 && after >= end) loopsAfter = times;
  // Starting at _currentPlayTimes keeps loop ends already counted from being sent again after time
  // has run backwards. A step from 0.5 to 2.25 with a duration of 1 sends two LOOP_COMPLETE events
  // in endless play; with a play count of 2 the second is COMPLETE.
  for (int32_t l = std::max(loopsBefore, _currentPlayTimes); l < loopsAfter; ++l) {
    const bool lastLoop = times > 0 && l + 1 >= times;
    Emit(lastLoop ? EventObject::COMPLETE : EventObject::LOOP_COMPLETE);
  }
  _currentPlayTimes = std::max(_currentPlayTimes, loopsAfter);
  if (times > 0 && after >= end) {
    _completed = true;
    // The playhead rests at the end of the animation, where fmod would wrap it back to the start.
    _currentTime = d;
    if (autoFadeOutTime >= 0.0f) FadeOut(autoFadeOutTime, true);
  } else {
    _currentTime = std::fmod(after, d);
  }
  _seeked = false;
}

// ---- ArmatureAnimation

ArmatureAnimation::ArmatureAnimation() : _animationConfig(MakeRef<AnimationConfig>()) {}

void ArmatureAnimation::Init(Armature* armature) { _armature = armature; }

bool ArmatureAnimation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const Ref<AnimationState>& s) { return s->isPlaying(); });
}

bool ArmatureAnimation::isCompleted() const {
  if (_states.empty()) return true;
  return std::all_of(_states.begin(), _states.end(), [](const Ref<AnimationState>& s) { return s->isCompleted(); });
}

std::vector<std::string> ArmatureAnimation::animationNames() const {
  if (_armature != nullptr && _armature->armatureData() != nullptr) return _armature->armatureData()->animationNames;
  std::vector<std::string> names;
  for (const auto& [n, a] : animations) names.push_back(n);
  return names;
}

// States are cut loose first, so one that is still held elsewhere sends no more events. Identity
// offsets bring the bones back to their rest pose. _lastAnimationName stays, so Play without a
// name can start that animation again.
void ArmatureAnimation::Reset() {
  for (auto& s : _states) s->_armature = nullptr;
  _states.clear();
  _lastAnimationState = nullptr;
  if (_armature == nullptr) return;
  for (const auto& b : _armature->GetBones()) {
    b->offset->Identity();
    b->InvalidUpdate();
  }
}

void ArmatureAnimation::Stop(const std::optional<std::string>& animationName) {
  if (!animationName) {
    for (auto& s : _states) s->Stop();
    return;
  }
  if (Ref<AnimationState> s = GetState(animationName)) s->Stop();
}

// Starts the state through FadeIn, then lays the config's extras over it; mask and position come
// last because they need the state's armature and data. A time scale of -100 or less and a
// position of 0 or less leave what FadeIn set.
Ref<AnimationState> ArmatureAnimation::PlayConfig(AnimationConfig* config) {
  if (config == nullptr) throw System::ArgumentNullException("Value cannot be null.", "animationConfig");
  Ref<AnimationState> state = FadeIn(config->animation, config->fadeInTime, config->playTimes, config->layer,
                                     config->group, static_cast<AnimationFadeOutMode>(config->fadeOutMode));
  if (!state) return state;
  if (config->name) state->name = config->name;
  if (config->timeScale > -100.0f) state->timeScale = config->timeScale;
  for (const auto& b : config->boneMask) state->AddBoneMask(b, true);
  if (config->position > 0.0f) state->set_currentTime(config->position);
  return state;
}

// Without a name it resumes the last state if that is unfinished and still attached, else restarts
// the last animation, else takes the armature's default, else returns null. The fade of 0 passed
// to FadeIn drops the states that were running.
Ref<AnimationState> ArmatureAnimation::Play(const std::optional<std::string>& animationName, int32_t playTimes) {
  std::optional<std::string> n = animationName;
  if (!n) {
    if (_lastAnimationName && animations.count(*_lastAnimationName)) {
      if (_lastAnimationState && !_lastAnimationState->isCompleted() && _lastAnimationState->_armature != nullptr) {
        _lastAnimationState->Play();
        return _lastAnimationState;
      }
      n = _lastAnimationName;
    } else if (_armature != nullptr && _armature->armatureData() != nullptr &&
               _armature->armatureData()->defaultAnimation) {
      n = _armature->armatureData()->defaultAnimation->name;
    } else {
      return nullptr;
    }
  }
  return FadeIn(n, 0.0f, playTimes, 0, std::nullopt, AnimationFadeOutMode::All);
}

// Makes a new state and decides which older ones stay, fade or go. An unknown name is logged and
// changes nothing. A negative or NaN fadeInTime takes the animation's own, and a negative
// playTimes its play count.
Ref<AnimationState> ArmatureAnimation::FadeIn(const std::optional<std::string>& animationName, float fadeInTime,
                                              int32_t playTimes, int32_t layer,
                                              const std::optional<std::string>& group,
                                              AnimationFadeOutMode fadeOutMode) {
  if (_armature == nullptr || !animationName) return nullptr;
  auto it = animations.find(*animationName);
  if (it == animations.end()) {
    HalvaneEngine::Debug::LogWarning("Non-existent animation. " + *animationName);
    return nullptr;
  }
  AnimationData* data = it->second.get();
  if (fadeInTime != fadeInTime || fadeInTime < 0.0f) fadeInTime = data->fadeInTime;
  // Older states leave over the new one's fade-in time.
  std::vector<Ref<AnimationState>> keep;
  for (auto& s : _states) {
    bool out = false;
    switch (fadeOutMode) {
      case AnimationFadeOutMode::None: break;
      case AnimationFadeOutMode::SameLayer: out = s->layer == layer; break;
      case AnimationFadeOutMode::SameGroup: out = s->group == group; break;
      case AnimationFadeOutMode::SameLayerAndGroup: out = s->layer == layer && s->group == group; break;
      case AnimationFadeOutMode::All: out = true; break;
      case AnimationFadeOutMode::Single: out = true; break;
    }
    if (!out) {
      keep.push_back(s);
      continue;
    }
    // A state with time to fade stays listed until AdvanceTime removes it. Single, or a fade time
    // of 0, drops it here without fade events.
    if (fadeInTime > 0.0f && fadeOutMode != AnimationFadeOutMode::Single) {
      s->FadeOut(fadeInTime, true);
      keep.push_back(s);
    } else {
      s->_armature = nullptr;
    }
  }
  _states = std::move(keep);
  auto state = MakeRef<AnimationState>();
  state->Init(_armature, data, fadeInTime);
  state->playTimes = playTimes < 0 ? static_cast<int32_t>(data->playTimes) : playTimes;
  state->layer = layer;
  state->group = group;
  _states.push_back(state);
  // Blend needs the states of a layer side by side, highest layer first. The stable sort keeps
  // states of one layer in the order they were started.
  std::stable_sort(_states.begin(), _states.end(),
                   [](const Ref<AnimationState>& a, const Ref<AnimationState>& b) { return a->layer > b->layer; });
  _lastAnimationState = state;
  _lastAnimationName = data->name;
  _armature->InvalidUpdate(std::nullopt, true);
  return state;
}

Ref<AnimationState> ArmatureAnimation::GotoAndPlayByTime(const std::optional<std::string>& n, float time,
                                                         int32_t playTimes) {
  Ref<AnimationState> s = FadeIn(n, 0.0f, playTimes, 0, std::nullopt, AnimationFadeOutMode::All);
  if (s) s->set_currentTime(time);
  return s;
}

// Turns a frame into seconds: frame 12 at a rate of 24 seeks to 0.5. Without a usable rate the
// animation plays from its start.
Ref<AnimationState> ArmatureAnimation::GotoAndPlayByFrame(const std::optional<std::string>& n, uint32_t frame,
                                                          int32_t playTimes) {
  Ref<AnimationState> s = FadeIn(n, 0.0f, playTimes, 0, std::nullopt, AnimationFadeOutMode::All);
  if (s && s->_animationData->parent != nullptr && s->_animationData->parent->frameRate > 0) {
    s->set_currentTime(static_cast<float>(frame) / static_cast<float>(s->_animationData->parent->frameRate));
  }
  return s;
}

Ref<AnimationState> ArmatureAnimation::GotoAndPlayByProgress(const std::optional<std::string>& n, float progress,
                                                             int32_t playTimes) {
  Ref<AnimationState> s = FadeIn(n, 0.0f, playTimes, 0, std::nullopt, AnimationFadeOutMode::All);
  if (s) s->set_currentTime(s->totalTime() * std::clamp(progress, 0.0f, 1.0f));
  return s;
}

// The pose still shows after Stop, because Blend reads the playhead of stopped states too. The
// same holds for the two methods below.
Ref<AnimationState> ArmatureAnimation::GotoAndStopByTime(const std::optional<std::string>& n, float time) {
  Ref<AnimationState> s = GotoAndPlayByTime(n, time, 1);
  if (s) s->Stop();
  return s;
}

Ref<AnimationState> ArmatureAnimation::GotoAndStopByFrame(const std::optional<std::string>& n, uint32_t frame) {
  Ref<AnimationState> s = GotoAndPlayByFrame(n, frame, 1);
  if (s) s->Stop();
  return s;
}

Ref<AnimationState> ArmatureAnimation::GotoAndStopByProgress(const std::optional<std::string>& n, float progress) {
  Ref<AnimationState> s = GotoAndPlayByProgress(n, progress, 1);
  if (s) s->Stop();
  return s;
}

// Searches from the back, so among states of one name it finds the lowest layer and, within it,
// the one started last.
Ref<AnimationState> ArmatureAnimation::GetState(const std::optional<std::string>& n) const {
  if (!n) return nullptr;
  for (auto it = _states.rbegin(); it != _states.rend(); ++it) {
    if ((*it)->name == n) return *it;
  }
  return nullptr;
}

bool ArmatureAnimation::HasAnimation(const std::optional<std::string>& n) const {
  return n && animations.count(*n) > 0;
}

// Advances the states, removes the faded ones and blends the rest, in that order, so a state that
// reaches weight 0 in this step is gone before Blend. If no state is left, the bones keep their
// last offsets.
void ArmatureAnimation::AdvanceTime(float passedTime) {
  if (_armature == nullptr) return;
  passedTime *= timeScale;
  if (_states.size() == 1) {
    // The usual case, one animation playing: held by itself, without a copy of the list.
    Ref<AnimationState> only = _states.front();
    only->Advance(passedTime);
  } else {
    std::vector<Ref<AnimationState>> states = _states;
    for (auto& s : states) s->Advance(passedTime);
  }
  // States that have faded out go, after their last event.
  auto faded = [](const Ref<AnimationState>& s) { return s->_fadeState > 0 && s->_fadeProgress <= 0.0f; };
  if (std::any_of(_states.begin(), _states.end(), faded)) {
    std::vector<Ref<AnimationState>> keep;
    for (auto& s : _states) {
      if (faded(s)) {
        // Sent before the armature is cleared, since Emit does nothing without one.
        s->Emit(EventObject::FADE_OUT_COMPLETE);
        s->_armature = nullptr;
        continue;
      }
      keep.push_back(s);
    }
    _states = std::move(keep);
  }
  Blend();
}

namespace {

// Gives the pose at a fractional frame. Keys at 0 and 10 with x of 0 and 20 give t 0.4 and x 8 at
// frame 4. Outside the keys the nearest one holds, and a key without tween holds until the next.
// frames must not be empty.
BoneFrame Sample(const std::vector<BoneFrame>& frames, float frame) {
  if (frames.size() == 1 || frame <= static_cast<float>(frames.front().frame)) return frames.front();
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    const BoneFrame& a = frames[i];
    const BoneFrame& b = frames[i + 1];
    if (frame >= static_cast<float>(b.frame)) continue;
    if (!a.tween || b.frame == a.frame) return a;
    const float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    BoneFrame out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.rotation = a.rotation + (b.rotation - a.rotation) * t;
    out.skew = a.skew + (b.skew - a.skew) * t;
    out.scaleX = a.scaleX + (b.scaleX - a.scaleX) * t;
    out.scaleY = a.scaleY + (b.scaleY - a.scaleY) * t;
    return out;
  }
  return frames.back();
}

// Slot keys are not tweened: the last key at or before the frame counts. With keys at 0, 5 and 10,
// frame 7.5 takes the one at 5; before the first key the first is used. frames must not be empty.
const SlotFrame& SampleSlot(const std::vector<SlotFrame>& frames, float frame) {
  size_t chosen = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (static_cast<float>(frames[i].frame) <= frame) chosen = i;
  }
  return frames[chosen];
}

}  // namespace

// Mixes the states into the bones' offsets, then lets one state set each slot. An offset is
// computed afresh, not added to the last, so a named bone that no state drives returns to its rest
// pose.
void ArmatureAnimation::Blend() {
  if (_armature == nullptr || _states.empty()) return;
  for (const auto& s : _states) {
    if (s->_armature == _armature) s->ResolveTracks();
  }
  // A state's timeline of bone or slot i, or null; a state of another armature (never the case in practice)
  // has none here.
  auto boneTrack = [&](const AnimationState& s, size_t i) -> const std::vector<BoneFrame>* {
    return s._armature == _armature && i < s._boneTracks.size() ? s._boneTracks[i] : nullptr;
  };
  auto slotTrack = [&](const AnimationState& s, size_t i) -> const std::vector<SlotFrame>* {
    return s._armature == _armature && i < s._slotTracks.size() ? s._slotTracks[i] : nullptr;
  };
  const auto& bones = _armature->_bones;
  for (size_t b = 0; b < bones.size(); ++b) {
    Bone* bone = bones[b].get();
    if (!bone->boneData() || !bone->boneData()->name) continue;
    float remaining = 1.0f;
    float x = 0, y = 0, rotation = 0, skew = 0, scaleX = 0, scaleY = 0;
    size_t i = 0;
    while (i < _states.size() && remaining > 0.0f) {
      // One layer at a time, highest first; a layer takes its states' weights out of what is left.
      const int32_t layer = _states[i]->layer;
      float layerSum = 0.0f;
      size_t j = i;
      for (; j < _states.size() && _states[j]->layer == layer; ++j) {
        if (boneTrack(*_states[j], b) != nullptr) layerSum += std::max(0.0f, _states[j]->blendWeight());
      }
      if (layerSum > 0.0f) {
        // A layer takes at most what is left. If the top layer uses 0.6, two states of weight 1
        // below it sum to 2, share the remaining 0.4 and get 0.2 each.
        const float share = std::min(remaining, layerSum);
        for (size_t k = i; k < j; ++k) {
          const AnimationState& s = *_states[k];
          const std::vector<BoneFrame>* track = boneTrack(s, b);
          if (track == nullptr) continue;
          const float w = std::max(0.0f, s.blendWeight()) / layerSum * share;
          const float rate = s._animationData->parent != nullptr ? static_cast<float>(s._animationData->parent->frameRate) : 24.0f;
          const BoneFrame f = Sample(*track, s._currentTime * rate);
          x += f.x * w, y += f.y * w, rotation += f.rotation * w, skew += f.skew * w;
          // Scale is mixed as its distance from 1, so missing weight means no change: a scale of 2
          // at weight 0.5 gives 1.5, not 1.
          scaleX += (f.scaleX - 1.0f) * w, scaleY += (f.scaleY - 1.0f) * w;
        }
        remaining -= share;
      }
      i = j;
    }
    ArmatureTransform& o = *bone->offset;
    const float nx = x, ny = y, nr = rotation, ns = skew, nsx = 1.0f + scaleX, nsy = 1.0f + scaleY;
    if (o.x != nx || o.y != ny || o.rotation != nr || o.skew != ns || o.scaleX != nsx || o.scaleY != nsy) {
      o.x = nx, o.y = ny, o.rotation = nr, o.skew = ns, o.scaleX = nsx, o.scaleY = nsy;
      bone->InvalidUpdate();
    }
  }
  // Slots follow the first state (highest layer) that controls displays and keys the slot.
  const auto& slots = _armature->_slots;
  for (size_t n = 0; n < slots.size(); ++n) {
    Slot* slot = slots[n].get();
    if (!slot->slotData() || !slot->slotData()->name) continue;
    for (const auto& s : _states) {
      if (!s->displayControl || !s->_animationData) continue;
      const std::vector<SlotFrame>* track = slotTrack(*s, n);
      if (track == nullptr) continue;
      const float rate = s->_animationData->parent != nullptr ? static_cast<float>(s->_animationData->parent->frameRate) : 24.0f;
      const SlotFrame& f = SampleSlot(*track, s->_currentTime * rate);
      slot->set_displayIndex(f.displayIndex);
      if (f.hasColor) {
        ColorTransform& c = *slot->_color;
        if (c.alphaMultiplier != f.alphaMultiplier || c.redMultiplier != f.redMultiplier ||
            c.greenMultiplier != f.greenMultiplier || c.blueMultiplier != f.blueMultiplier) {
          c.alphaMultiplier = f.alphaMultiplier, c.redMultiplier = f.redMultiplier;
          c.greenMultiplier = f.greenMultiplier, c.blueMultiplier = f.blueMultiplier;
          // The colour is written straight into the slot's object, so the slot must be marked here
          // for Update.
          slot->_displayDirty = true;
        }
      }
      break;
    }
  }
}

}  // namespace Ossivars
