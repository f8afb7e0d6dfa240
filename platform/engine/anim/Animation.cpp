// The legacy animation component: states by name, fades of weights, queues, and posing on the frame clock.
#include "platform/engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Plays named clips on a scene object by keeping a list of states, each with its own time, weight
// and fade, and posing the object from them. Play, CrossFade, Blend and Queue only change the
// states; FrameAdvance moves them on through Advance, which steps times and weights, has Apply
// sample the clips and fire events, retires finished states and then starts a queued copy whose
// layer is free. Queued copies sit in the same list as ordinary states, told apart by their flags,
// and are dropped once disabled. Sample poses from the current times without moving them or firing
// events.
float AnimationState::normalizedTime() const { return _length > 0 ? _time / _length : 0; }

// The value is not wrapped, so completed loops survive: 2.5 on a state of length 2 gives time 5.
// On a zero-length state the time becomes 0.
void AnimationState::set_normalizedTime(float value) { _time = value * _length; }

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::set_wrapMode(WrapMode value) {
  _wrapMode = value;
  // Overwrites modes set on single states, queued copies included. Because ModeOf asks the state
  // first, a state with its own mode would otherwise ignore the new value.
  for (auto& s : _states) s->_wrapMode = value;
}

bool Animation::isPlaying() const {
  // A waiting copy is enabled but has not begun, so it does not count as playing.
  return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled && !s->_waiting; });
}

AnimationState* Animation::GetState(std::string_view name) const {
  for (const auto& s : _states)
    if (s->_name == name) return s.get();
  return nullptr;
}

// A missing name is looked up as the empty string. The result is a Ref so the state stays alive
// for the caller even if it is removed from _states meanwhile.
System::Ref<AnimationState> Animation::StateOrWarn(const std::optional<std::string>& name) const {
  AnimationState* s = GetState(name.value_or(std::string()));
  if (s == nullptr)
    Debug::LogWarning("The animation state " + name.value_or(std::string()) +
                      " could not be played because it couldn't be found!\nPlease attach an animation clip with the "
                      "name '" + name.value_or(std::string()) + "' to this animation.");
  return System::Ref<AnimationState>(s);
}

// The first mode that is not Default wins: the state's, then the component's, then the clip's. The
// result can still be Default, which Advance treats as a mode that ends.
WrapMode Animation::ModeOf(const AnimationState& s) const {
  if (s._wrapMode != WrapMode::Default) return s._wrapMode;
  if (_wrapMode != WrapMode::Default) return _wrapMode;
  return s._clip ? s._clip->wrapMode() : WrapMode::Default;
}

void Animation::Start(AnimationState& s) {
  // Only a disabled state goes back to the beginning; playing one that already runs lets it
  // continue from its current time.
  if (!s._enabled) s._time = 0;
  s._enabled = true;
  s._waiting = false;
  s._weight = 1;
  s._targetWeight = 1;
  s._fadeSpeed = 0;
  s._stopWhenFaded = false;
}

// With a positive fade the others keep running and Advance disables them when their weight reaches
// 0; otherwise they stop here. `keep` must not be null, since its layer is read.
void Animation::StopOthers(AnimationState* keep, PlayMode mode, float fade) {
  for (auto& s : _states) {
    if (s.get() == keep || !s->_enabled) continue;
    if (mode == PlayMode::StopSameLayer && s->_layer != keep->_layer) continue;
    if (fade > 0) {
      s->_targetWeight = 0;
      // Weight lost per second: a state at 0.8 with a fade of 0.4 seconds falls at 2 per second.
      s->_fadeSpeed = s->_weight / fade;
      s->_stopWhenFaded = true;
    } else {
      s->_enabled = false;
      s->_time = 0;
    }
  }
  // `keep` is started only after this call, so a new queued copy may still be disabled here and
  // would be erased without the last test.
  if (fade <= 0) std::erase_if(_states, [&](const auto& s) { return s->_queued && !s->_enabled && s.get() != keep; });
}

bool Animation::Play() { return Play(PlayMode::StopSameLayer); }

bool Animation::Play(PlayMode mode) {
  if (!_clip) return false;
  // The default clip gets a state under its own name on demand; an existing state of that name is
  // used as it is.
  if (GetState(_clip->name()) == nullptr) AddClip(_clip.get(), _clip->name());
  return Play(_clip->name(), mode);
}

bool Animation::Play(const std::optional<std::string>& animation) { return Play(animation, PlayMode::StopSameLayer); }

bool Animation::Play(const std::optional<std::string>& animation, PlayMode mode) {
  System::Ref<AnimationState> s = StateOrWarn(animation);
  if (!s) return false;
  StopOthers(s.get(), mode, 0);
  Start(*s);
  return true;
}

void Animation::CrossFade(const std::optional<std::string>& animation, float fadeLength, PlayMode mode) {
  System::Ref<AnimationState> s = StateOrWarn(animation);
  if (!s) return;
  // Written as a negation so that NaN also takes the immediate path and never becomes a divisor.
  if (!(fadeLength > 0)) {
    StopOthers(s.get(), mode, 0);
    Start(*s);
    return;
  }
  StopOthers(s.get(), mode, fadeLength);
  // A state that is still running, perhaps halfway through fading out, keeps its time and weight,
  // so the fade turns round without a jump.
  if (!s->_enabled) {
    s->_time = 0;
    s->_weight = 0;
  }
  s->_enabled = true;
  s->_waiting = false;
  s->_targetWeight = 1;
  // The speed covers only the remaining distance: from weight 0.25 over 0.5 seconds it is 1.5 per
  // second.
  s->_fadeSpeed = std::fabs(1 - s->_weight) / fadeLength;
  s->_stopWhenFaded = false;
}

// Leaves the other states alone, unlike CrossFade. A state blended down to 0 stays enabled,
// because _stopWhenFaded is cleared.
void Animation::Blend(const std::optional<std::string>& animation, float targetWeight, float fadeLength) {
  System::Ref<AnimationState> s = StateOrWarn(animation);
  if (!s) return;
  if (!s->_enabled) {
    s->_time = 0;
    s->_weight = 0;
  }
  s->_enabled = true;
  s->_waiting = false;
  s->_targetWeight = targetWeight;
  s->_stopWhenFaded = false;
  if (fadeLength > 0) {
    s->_fadeSpeed = std::fabs(targetWeight - s->_weight) / fadeLength;
  } else {
    s->_weight = targetWeight;
    s->_fadeSpeed = 0;
  }
}

// Works on a copy, so the original's time and weight are not touched and the same clip can be
// queued several times. The name suffix is what Stop and IsPlaying match: queuing "Run" adds "Run
// - Queued Clone".
System::Ref<AnimationState> Animation::Queue(AnimationState& original, float fade, QueueMode queue, PlayMode mode) {
  auto copy = System::MakeRef<AnimationState>();
  copy->_name = original._name + " - Queued Clone";
  copy->_clip = original._clip;
  copy->_start = original._start;
  copy->_length = original._length;
  copy->_speed = original._speed;
  copy->_wrapMode = original._wrapMode;
  copy->_layer = original._layer;
  copy->_queued = true;
  copy->_queueMode = queue;
  copy->_queueFade = fade;
  _states.push_back(copy);
  // Only states running on the copy's layer hold it back; other waiting copies do not count.
  bool othersPlaying = std::any_of(_states.begin(), _states.end(), [&](const auto& s) {
    return s != copy && s->_enabled && !s->_waiting && s->_layer == copy->_layer;
  });
  if (queue == QueueMode::PlayNow || !othersPlaying) {
    StopOthers(copy.get(), mode, fade);
    Start(*copy);
  } else {
    // Enabled and waiting together mean "in line": Advance and Apply pass over it, yet the
    // clean-up of disabled queued copies does not remove it.
    copy->_enabled = true;
    copy->_waiting = true;
    copy->_weight = 0;
  }
  return copy;
}

System::Ref<AnimationState> Animation::CrossFadeQueued(const std::optional<std::string>& animation, float fadeLength,
                                                       QueueMode queue, PlayMode mode) {
  System::Ref<AnimationState> s = StateOrWarn(animation);
  if (!s) return nullptr;
  return Queue(*s, fadeLength, queue, mode);
}

System::Ref<AnimationState> Animation::PlayQueued(const std::optional<std::string>& animation, QueueMode queue,
                                                  PlayMode mode) {
  System::Ref<AnimationState> s = StateOrWarn(animation);
  if (!s) return nullptr;
  return Queue(*s, 0, queue, mode);
}

void Animation::Stop(const std::optional<std::string>& name) {
  std::string n = name.value_or(std::string());
  for (auto& s : _states) {
    // Stopping a name also stops its queued copies, waiting ones included, which the erase below
    // then removes.
    if (s->_name != n && !(s->_queued && s->_name == n + " - Queued Clone")) continue;
    s->_enabled = false;
    s->_time = 0;
  }
  std::erase_if(_states, [](const auto& s) { return s->_queued && !s->_enabled; });
}

void Animation::Stop() {
  for (auto& s : _states) {
    s->_enabled = false;
    s->_time = 0;
  }
  std::erase_if(_states, [](const auto& s) { return s->_queued; });
}

void Animation::Rewind(const std::optional<std::string>& name) {
  if (AnimationState* s = GetState(name.value_or(std::string()))) s->_time = 0;
}

void Animation::Rewind() {
  for (auto& s : _states) s->_time = 0;
}

// With no earlier times given, Apply takes each state's current time as its previous one.
void Animation::Sample() { Apply(false, {}); }

bool Animation::IsPlaying(const std::optional<std::string>& name) const {
  std::string n = name.value_or(std::string());
  return std::any_of(_states.begin(), _states.end(), [&](const auto& s) {
    return s->_enabled && !s->_waiting && (s->_name == n || (s->_queued && s->_name == n + " - Queued Clone"));
  });
}

void Animation::AddClip(AnimationClip* clip, const std::optional<std::string>& newName) {
  // Checked here as well as in the last overload, because the clip's length is read before that
  // one is called.
  if (clip == nullptr) throw System::NullReferenceException("The clip to add is null.");
  AddClip(clip, newName, 0, static_cast<int32_t>(std::lround(clip->length() * clip->frameRate())), false);
  // Replaces the length derived from whole frames with the exact one: 1.01 seconds at 30 frames
  // per second rounds to 30 frames, which would cut the state to 1 second.
  GetState(newName.value_or(std::string()))->_length = clip->length();
}

void Animation::AddClip(AnimationClip* clip, const std::optional<std::string>& newName, int32_t firstFrame,
                        int32_t lastFrame) {
  AddClip(clip, newName, firstFrame, lastFrame, false);
}

void Animation::AddClip(AnimationClip* clip, const std::optional<std::string>& newName, int32_t firstFrame,
                        int32_t lastFrame, bool addLoopFrame) {
  (void)addLoopFrame;
  if (clip == nullptr) throw System::NullReferenceException("The clip to add is null.");
  std::string name = newName.value_or(std::string());
  // A state of the same name is replaced, not updated, so its playback ends and the new one goes
  // to the end of the list.
  std::erase_if(_states, [&](const auto& s) { return s->_name == name; });
  float rate = clip->frameRate() > 0 ? clip->frameRate() : 60;
  auto s = System::MakeRef<AnimationState>();
  s->_name = name;
  s->_clip = System::Ref<AnimationClip>(clip);
  s->_start = std::clamp(static_cast<float>(firstFrame) / rate, 0.0f, clip->length());
  // Keeps the range inside the clip: frames 30 to 60 at 30 per second start at 1 with length 1,
  // but on a 1.5 second clip the length becomes 0.5. A last frame before the first gives 0.
  s->_length = std::clamp(static_cast<float>(lastFrame - firstFrame) / rate, 0.0f, clip->length() - s->_start);
  s->_wrapMode = _wrapMode;
  _states.push_back(s);
}

void Animation::RemoveClip(AnimationClip* clip) {
  std::erase_if(_states, [&](const auto& s) { return s->_clip.get() == clip; });
}

void Animation::RemoveClip(const std::optional<std::string>& clipName) {
  std::string n = clipName.value_or(std::string());
  std::erase_if(_states, [&](const auto& s) { return s->_name == n; });
}

int32_t Animation::GetClipCount() const {
  return static_cast<int32_t>(std::count_if(_states.begin(), _states.end(), [](const auto& s) { return !s->_queued; }));
}

void Animation::SyncLayer(int32_t layer) {
  const AnimationState* lead = nullptr;
  for (const auto& s : _states) {
    if (!s->_enabled || s->_layer != layer) continue;
    // The first enabled state in list order leads. If it is at 1 of 2 seconds, a follower 4
    // seconds long is set to 2.
    if (lead == nullptr) lead = s.get();
    else s->set_normalizedTime(lead->normalizedTime());
  }
}

System::Ref<System::Object> Animation::GetEnumerator() { return System::MakeRef<AnimationStateEnumerator>(this); }

AnimationClip* Animation::GetClip(const std::optional<std::string>& name) const {
  AnimationState* s = GetState(name.value_or(std::string()));
  return s == nullptr ? nullptr : s->_clip.get();
}

void Animation::Apply(bool events, const std::vector<float>& before) {
  if (sceneObject() == nullptr) return;
  std::vector<std::pair<AnimationState*, float>> order;
  for (size_t i = 0; i < _states.size(); ++i) {
    AnimationState* s = _states[i].get();
    // `before` is matched by index, so _states must not change between Advance recording the times
    // and this loop.
    if (s->_enabled && !s->_waiting && s->_clip) order.emplace_back(s, i < before.size() ? before[i] : s->_time);
  }
  // Weights decide only the order here, as sampling is given none: the heaviest state is sampled
  // last, and equal weights keep list order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first->_weight < b.first->_weight; });
  // A state may be dropped by a clip event's code: hold them while posing.
  std::vector<System::Ref<AnimationState>> hold;
  for (auto& [s, _] : order) hold.emplace_back(s);
  for (auto& [s, previous] : order) {
    WrapMode mode = ModeOf(*s);
    // Maps state time to clip time. With start 0 and length 2, time 5 gives 1 in Loop; in PingPong
    // time 3 gives 1, on the way back. Floor keeps negative times in range: -0.5 loops to 1.5.
    // Other modes hold at the ends.
    auto clipTime = [&](float t) {
      if (s->_length <= 0) return s->_start;
      if (mode == WrapMode::Loop) return s->_start + (t - std::floor(t / s->_length) * s->_length);
      if (mode == WrapMode::PingPong) {
        float p = std::fmod(std::fabs(t), 2 * s->_length);
        return s->_start + (p > s->_length ? 2 * s->_length - p : p);
      }
      return s->_start + std::clamp(t, 0.0f, s->_length);
    };
    float now = clipTime(s->_time);
    s->_clip->SampleAnimation(sceneObject(), now);
    if (!events || s->_time == previous) continue;
    float was = clipTime(previous);
    // Compares whole lengths passed: with length 2, going from 1.9 to 2.1 moves the count from 0
    // to 1.
    bool wrapped = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && s->_length > 0 &&
                   std::floor(s->_time / s->_length) != std::floor(previous / s->_length);
    s->_clip->FireEvents(sceneObject(), previous == 0 ? -1 : was, wrapped ? (now < was ? now : was) : now);
  }
}

void Animation::Advance(float dt) {
  // Automatic play waits for the first advance, which FrameAdvance allows only while the component
  // is active and enabled, and is tried once.
  if (!_autoPlayed) {
    _autoPlayed = true;
    if (_playAutomatically && _clip) Play();
  }
  std::vector<float> before;
  for (const auto& s : _states) before.push_back(s->_time);
  for (auto& s : _states) {
    if (!s->_enabled || s->_waiting) continue;
    s->_time += dt * s->_speed;
    if (s->_fadeSpeed > 0) {
      float step = s->_fadeSpeed * dt;
      // Clamping lands exactly on the target, which is why the equality test below can end the
      // fade: 0.9 plus a step of 0.2 towards 1 gives 1.
      if (s->_weight < s->_targetWeight) s->_weight = std::min(s->_targetWeight, s->_weight + step);
      else s->_weight = std::max(s->_targetWeight, s->_weight - step);
      if (s->_weight == s->_targetWeight) s->_fadeSpeed = 0;
    }
  }
  Apply(true, before);
  // Ends after posing, so a clip's last pose and events land.
  for (auto& s : _states) {
    if (!s->_enabled || s->_waiting) continue;
    if (s->_stopWhenFaded && s->_weight <= 0) {
      s->_enabled = false;
      s->_time = 0;
      continue;
    }
    WrapMode mode = ModeOf(*s);
    // ClampForever is left out so that its state stays enabled and keeps holding the last pose.
    bool ends = mode != WrapMode::Loop && mode != WrapMode::PingPong && mode != WrapMode::ClampForever;
    if (ends && s->_time >= s->_length) {
      s->_enabled = false;
      s->_time = 0;
    }
  }
  std::erase_if(_states, [](const auto& s) { return s->_queued && !s->_enabled; });
  // Queued copies whose turn came.
  for (auto& s : _states) {
    if (!s->_waiting) continue;
    bool othersPlaying = std::any_of(_states.begin(), _states.end(), [&](const auto& o) {
      return o != s && o->_enabled && !o->_waiting && o->_layer == s->_layer;
    });
    if (othersPlaying) continue;
    Start(*s);
    // At most one copy starts per call, in list order; the others are looked at again on the next
    // advance.
    break;
  }
}

void Animation::FrameAdvance(float deltaTime, float unscaledDeltaTime) {
  (void)unscaledDeltaTime;
  if (IsDestroyed() || !isActiveAndEnabled()) return;
  Advance(deltaTime);
}

// Copies the set-up, not the playback: times, weights, enabled flags and queued copies stay
// behind. Each state is made anew so the two components never share one, while the clips are
// shared. `clone` must be an Animation.
void Animation::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<Animation&>(clone);
  c._clip = _clip;
  c._playAutomatically = _playAutomatically;
  c._wrapMode = _wrapMode;
  c._animatePhysics = _animatePhysics;
  c._cullingType = _cullingType;
  c._localBounds = _localBounds;
  for (const auto& s : _states) {
    if (s->_queued) continue;
    auto copy = System::MakeRef<AnimationState>();
    copy->_name = s->_name;
    copy->_clip = s->_clip;
    copy->_start = s->_start;
    copy->_length = s->_length;
    copy->_speed = s->_speed;
    copy->_wrapMode = s->_wrapMode;
    copy->_layer = s->_layer;
    c._states.push_back(copy);
  }
}

// Reads the live list, queued copies included, so adding or removing states during a walk shifts
// what comes next.
bool AnimationStateEnumerator::MoveNext() {
  if (!_animation) return false;
  ++_index;
  return _index < static_cast<int32_t>(_animation->states().size());
}

System::Any AnimationStateEnumerator::Current() const {
  // Before the first MoveNext, past the end, or after the list has shrunk below the index, the
  // result is an empty value.
  if (!_animation || _index < 0 || _index >= static_cast<int32_t>(_animation->states().size())) return System::Any();
  return System::Any(System::Ref<System::Object>(_animation->states()[static_cast<size_t>(_index)]));
}

}  // namespace HalvaneEngine
