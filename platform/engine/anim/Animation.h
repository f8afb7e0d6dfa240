// The engine's legacy animation component: clips by name as states, play modes, cross-fades and blends that move
// weights on the frame clock, and queues of state copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AnimDriver.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/IEnumerator.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class AnimationCullingType : int32_t {
  AlwaysAnimate = 0, BasedOnRenderers = 1, BasedOnClipBounds = 2, BasedOnUserBounds = 3
};
DRUNE_ENUM("HalvaneEngine", AnimationCullingType);
enum class PlayMode : int32_t { StopSameLayer = 0, StopAll = 4 };
DRUNE_ENUM("HalvaneEngine", PlayMode);
enum class QueueMode : int32_t { CompleteOthers = 0, PlayNow = 2 };
DRUNE_ENUM("HalvaneEngine", QueueMode);

class Animation;

// The playing state of one clip in an animation component.
class AnimationState final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", AnimationState, System::Object);

public:
  AnimationState() = default;

  const std::string& name() const { return _name; }
  AnimationClip* clip() const { return _clip.get(); }
  bool enabled() const { return _enabled; }
  void set_enabled(bool value) { _enabled = value; }
  float weight() const { return _weight; }
  float time() const { return _time; }
  void set_time(float value) { _time = value; }
  float normalizedTime() const;
  void set_normalizedTime(float value);
  float speed() const { return _speed; }
  void set_speed(float value) { _speed = value; }
  // The clip's span (its whole length, or the frames AddClip cut out).
  float length() const { return _length; }
  WrapMode wrapMode() const { return _wrapMode; }
  void set_wrapMode(WrapMode value) { _wrapMode = value; }
  int32_t layer() const { return _layer; }
  void set_layer(int32_t value) { _layer = value; }
  // A copy made by a queued play.
  bool queued() const { return _queued; }

private:
  friend class Animation;
  std::string _name;
  System::Ref<AnimationClip> _clip;
  float _start = 0;
  float _length = 0;
  bool _enabled = false;
  float _weight = 0;
  float _targetWeight = 0;
  float _fadeSpeed = 0;  // weight per second; 0 holds
  bool _stopWhenFaded = false;
  float _time = 0;
  float _speed = 1;
  WrapMode _wrapMode = WrapMode::Default;
  int32_t _layer = 0;
  bool _queued = false;
  QueueMode _queueMode = QueueMode::CompleteOthers;
  float _queueFade = 0;
  bool _waiting = false;
};

// Time: each frame moves every enabled state by the frame's time times its speed, moves fading weights, stops
// states whose clip ended (by the state's wrap mode, else the component's, else the clip's) or whose weight faded
// out, starts queued states whose turn came, then poses the object with the enabled states, heaviest last, and
// calls the clip events passed on the object's behaviours.
class Animation final : public Behaviour, public AnimDriven {
  DRUNE_CLASS("HalvaneEngine", Animation, Behaviour);

public:
  Animation();
  ~Animation() override;

  AnimationClip* clip() const { return _clip.get(); }
  void set_clip(const System::Ref<AnimationClip>& value) { _clip = value; }
  bool playAutomatically() const { return _playAutomatically; }
  void set_playAutomatically(bool value) { _playAutomatically = value; }
  WrapMode wrapMode() const { return _wrapMode; }
  // Also given to every state.
  void set_wrapMode(WrapMode value);
  bool isPlaying() const;
  bool animatePhysics() const { return _animatePhysics; }
  void set_animatePhysics(bool value) { _animatePhysics = value; }
  AnimationCullingType cullingType() const { return _cullingType; }
  void set_cullingType(AnimationCullingType value) { _cullingType = value; }
  Bounds localBounds() const { return _localBounds; }
  void set_localBounds(const Bounds& value) { _localBounds = value; }

  void Stop(const std::optional<std::string>& name);
  void Stop();
  void Rewind(const std::optional<std::string>& name);
  void Rewind();
  // Poses the object with the states as they are, now.
  void Sample();
  bool IsPlaying(const std::optional<std::string>& name) const;
  // False (with a warning) when there is no such state.
  bool Play();
  bool Play(PlayMode mode);
  bool Play(const std::optional<std::string>& animation);
  bool Play(const std::optional<std::string>& animation, PlayMode mode);
  void CrossFade(const std::optional<std::string>& animation, float fadeLength = 0.3f,
                 PlayMode mode = PlayMode::StopSameLayer);
  void Blend(const std::optional<std::string>& animation, float targetWeight = 1, float fadeLength = 0.3f);
  // A copy of the state, started when the others end (CompleteOthers) or at once (PlayNow); null when there is
  // no such state.
  System::Ref<AnimationState> CrossFadeQueued(const std::optional<std::string>& animation, float fadeLength = 0.3f,
                                              QueueMode queue = QueueMode::CompleteOthers,
                                              PlayMode mode = PlayMode::StopSameLayer);
  System::Ref<AnimationState> PlayQueued(const std::optional<std::string>& animation,
                                         QueueMode queue = QueueMode::CompleteOthers,
                                         PlayMode mode = PlayMode::StopSameLayer);
  // A null clip is refused with NullReferenceException; frames cut the clip's span (at its frame rate).
  void AddClip(AnimationClip* clip, const std::optional<std::string>& newName);
  void AddClip(AnimationClip* clip, const std::optional<std::string>& newName, int32_t firstFrame, int32_t lastFrame);
  void AddClip(AnimationClip* clip, const std::optional<std::string>& newName, int32_t firstFrame, int32_t lastFrame,
               bool addLoopFrame);
  void RemoveClip(AnimationClip* clip);
  void RemoveClip(const std::optional<std::string>& clipName);
  int32_t GetClipCount() const;
  void SyncLayer(int32_t layer);
  System::Ref<System::Object> GetEnumerator();
  AnimationClip* GetClip(const std::optional<std::string>& name) const;
  // The state of a name (queued copies included), or null.
  AnimationState* GetState(std::string_view name) const;
  const std::vector<System::Ref<AnimationState>>& states() const { return _states; }

  void FrameAdvance(float deltaTime, float unscaledDeltaTime) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  System::Ref<AnimationState> StateOrWarn(const std::optional<std::string>& name) const;
  void StopOthers(AnimationState* keep, PlayMode mode, float fade);
  void Start(AnimationState& s);
  WrapMode ModeOf(const AnimationState& s) const;
  System::Ref<AnimationState> Queue(AnimationState& original, float fade, QueueMode queue, PlayMode mode);
  void Advance(float dt);
  void Apply(bool events, const std::vector<float>& before);

  System::Ref<AnimationClip> _clip;
  bool _playAutomatically = true;
  bool _autoPlayed = false;
  WrapMode _wrapMode = WrapMode::Default;
  bool _animatePhysics = false;
  AnimationCullingType _cullingType = AnimationCullingType::AlwaysAnimate;
  Bounds _localBounds;
  std::vector<System::Ref<AnimationState>> _states;
};

// Walks an animation's states (the scripts can hold it and hand it back; nothing advances it from scripts).
class AnimationStateEnumerator final : public System::Object, public System::Collections::IEnumerator {
  DRUNE_CLASS("HalvaneEngine", AnimationStateEnumerator, System::Object, System::Collections::IEnumerator);

public:
  explicit AnimationStateEnumerator(Animation* animation) : _animation(animation) {}
  bool MoveNext() override;
  System::Any Current() const override;
  void Reset() override { _index = -1; }

private:
  System::Ref<Animation> _animation;
  int32_t _index = -1;
};

}  // namespace HalvaneEngine
