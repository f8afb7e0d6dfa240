// Tweens: the common timeline of every tween and sequence, value tweeners over getters and setters, sequences.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Enums.h"

namespace Tavork::Tweening {

using TweenCallback = std::function<void()>;

class Sequence;
class TweenManager;

namespace detail {
// Calls a copy: the callable may replace or drop the original (OnUpdate, Kill) while it runs.
template <class F, class... A>
decltype(auto) CallCopy(const F& f, A&&... args) {
  F copy = f;
  return copy(std::forward<A>(args)...);
}
}  // namespace detail

enum class TweenType : uint8_t { Tweener, Sequence, Callback };

// How a move along the timeline treats callbacks: an update of the clock, a jump asked for by code, or a jump that
// fires nothing (rewinds, completion without callbacks).
enum class UpdateMode : uint8_t { Update, Goto, IgnoreCallbacks };

// What a sequence holds: tweens, and callbacks at positions.
class Sequentiable : public System::Object {
  DRUNE_ABSTRACT_CLASS("Tavork.Tweening", Sequentiable, System::Object);

protected:
  explicit Sequentiable(TweenType type) : _tweenType(type) {}
  friend class Sequence;
  TweenType _tweenType;
  float _sequencedPosition = 0.0f;
  float _sequencedEndPosition = 0.0f;
  TweenCallback _onStart;
};

// A callback placed in a sequence.
class SequenceCallback final : public Sequentiable {
  DRUNE_CLASS("Tavork.Tweening", SequenceCallback, Sequentiable);

public:
  SequenceCallback(float position, TweenCallback callback) : Sequentiable(TweenType::Callback) {
    _sequencedPosition = _sequencedEndPosition = position;
    _onStart = std::move(callback);
  }
};

// The timeline of one tween. fullPosition runs from 0 to duration * loops (without end for loops of -1); position
// is the time within the current loop. A tween is made by the facade (TweenSystem) and lives in it until it is
// killed; a killed tween keeps its state readable but no longer moves, and its settings no longer change. The
// setters return the tween so that they chain; on a killed tween they change nothing.
class Tween : public Sequentiable {
  DRUNE_ABSTRACT_CLASS("Tavork.Tweening", Tween, Sequentiable);

public:
  ~Tween() override;

  // Plain fields: reading and writing them does nothing else.
  float timeScale = 1.0f;
  bool isBackwards = false;
  System::Any id;
  std::optional<std::string> stringId;
  int32_t intId = -999;
  System::Any target;
  float easeOvershootOrAmplitude = 1.70158f;
  float easePeriod = 0.0f;
  TweenCallback onPlay, onPause, onRewind, onUpdate, onStepComplete, onComplete, onKill;

  bool isRelative() const { return _isRelative; }
  bool active() const { return _active; }
  bool playedOnce() const { return _playedOnce; }
  float position() const { return _position; }
  float fullPosition() const { return _fullPosition; }
  // Sends the tween to that time, keeping whether it plays.
  void set_fullPosition(float to);

  float Duration(bool includeLoops = true) const;
  int32_t Loops() const { return _loops; }
  bool IsPlaying() const { return _isPlaying; }
  bool IsSequenced() const { return _sequenceParent != nullptr; }
  bool IsInitialized() const { return _startupDone; }
  bool IsRecyclable() const { return _isRecyclable; }
  Ease GetEase() const { return _easeType; }
  UpdateType GetUpdateType() const { return _updateType; }
  bool IsIndependentUpdate() const { return _isIndependentUpdate; }

  // Settings.
  Tween* SetEase(Ease ease);
  Tween* SetEase(Ease ease, float overshootOrAmplitude);
  Tween* SetEase(Ease ease, float overshootOrAmplitude, float period);
  // Loops of -1 play for ever; 0 is taken as 1.
  Tween* SetLoops(int32_t loops);
  Tween* SetLoops(int32_t loops, LoopType loopType);
  Tween* SetDelay(float delay);
  Tween* SetAutoKill(bool autoKillOnCompletion = true);
  Tween* SetRecyclable(bool recyclable = true);
  Tween* SetRelative(bool isRelative = true);
  Tween* SetUpdate(UpdateType updateType, bool isIndependentUpdate = false);
  Tween* SetUpdate(bool isIndependentUpdate);
  Tween* SetId(const System::Any& value);
  Tween* SetTarget(const System::Any& value);
  Tween* OnUpdate(TweenCallback callback);
  Tween* OnComplete(TweenCallback callback);
  Tween* OnKill(TweenCallback callback);

  // Control. Each answers whether it reached the tween (the facade counts those).
  bool Play();
  bool Pause();
  bool PlayBackwards();
  bool PlayForward();
  bool TogglePause();
  bool Flip();
  // To that time, then playing or paused.
  bool Goto(float to, bool andPlay = false);
  // Back to the start, paused; with includeDelay its delay runs again when it next plays.
  bool Rewind(bool includeDelay = true);
  // Plays backwards from where it is to its start.
  bool SmoothRewind();
  // From the start, playing; changeDelayTo of 0 or more replaces the delay first.
  bool Restart(bool includeDelay = true, float changeDelayTo = -1.0f);
  // To the end (nothing for infinite loops); callbacks fire when asked.
  bool Complete(bool withCallbacks = false);
  // Ends the tween, completing it first when asked. A nested tween is refused: its sequence owns it.
  void Kill(bool complete = false);

  // Advances by a delta that already carries the global time scale; the tween's own scale applies here.
  void Advance(float delta);

protected:
  explicit Tween(TweenType type);
  friend class Sequence;
  friend class TweenManager;

  // Reads start values and anything else a first run needs; false kills the tween.
  virtual bool Startup() = 0;
  // Shows the state for the new position; `previous` is the full position before the move.
  virtual void Apply(float previous, UpdateMode mode) = 0;
  // Back to a fresh tween for reuse from the pool.
  virtual void ResetForReuse();
  // Kills what the tween holds besides itself (a sequence's children).
  virtual void OnKilled() {}
  // Drops the getters and setters, which may hold script functions, once the tween is killed.
  virtual void ReleaseValues() {}

  // Moves along the timeline: clamps, splits into loops, applies, fires callbacks, completes. Returns false when
  // the tween was killed on the way.
  bool MoveTo(float to, UpdateMode mode);
  // Settings change only on live tweens that no sequence has locked.
  bool CanChange(const char* what) const;
  // The loop index and the time in it for a full position (the end of the last loop at the end).
  void Split(float full, int32_t& loop, float& inLoop) const;
  // The eased fraction at a time within a loop, in the loop's direction.
  float EasedFraction(int32_t loop, float inLoop) const;
  void Warn(const std::string& message) const;
  void MarkKilled();

  float _duration = 0.0f;
  int32_t _loops = 1;
  LoopType _loopType = LoopType::Restart;
  float _delay = 0.0f;
  float _elapsedDelay = 0.0f;
  bool _delayComplete = true;
  Ease _easeType = Ease::OutQuad;
  UpdateType _updateType = UpdateType::Normal;
  bool _isIndependentUpdate = false;
  bool _autoKill = true;
  bool _isRecyclable = false;
  bool _isRelative = false;
  bool _active = true;
  bool _isPlaying = false;
  bool _isComplete = false;
  bool _playedOnce = false;
  bool _startupDone = false;
  float _position = 0.0f;
  float _fullPosition = 0.0f;
  int32_t _completedLoops = 0;
  Sequence* _sequenceParent = nullptr;
  // Kill was asked while the tween was moving: it goes once the move is over.
  int32_t _moving = 0;
};

// A tween of one value between a start and an end. The Change functions take a value only of the exact host type
// of the tweener's value and refuse anything else (and every change to a nested tweener) with a warning; a null
// value raises NullReferenceException. newDuration above 0 replaces the duration.
class Tweener : public Tween {
  DRUNE_ABSTRACT_CLASS("Tavork.Tweening", Tweener, Tween);

public:
  virtual const System::Type* ValueType() const = 0;
  // With snapStartValue the start becomes the target's present value and the tween runs again from its start.
  Tweener* ChangeStartValue(const System::Any& newStartValue, float newDuration = -1.0f);
  Tweener* ChangeEndValue(const System::Any& newEndValue, float newDuration, bool snapStartValue);
  Tweener* ChangeEndValue(const System::Any& newEndValue, bool snapStartValue) {
    return ChangeEndValue(newEndValue, -1.0f, snapStartValue);
  }
  Tweener* ChangeValues(const System::Any& newStartValue, const System::Any& newEndValue, float newDuration = -1.0f);

  // Whole numbers for every component of the value.
  Tweener* SetSnapping(bool snapping = true);

protected:
  Tweener() : Tween(TweenType::Tweener) {}
  void ResetForReuse() override;
  // Takes the value when it has the tweener's type (false otherwise; nothing changed).
  virtual bool TakeStart(const System::Any& value) = 0;
  virtual bool TakeEnd(const System::Any& value) = 0;
  virtual void SnapStartToPresent() = 0;
  // The start and end changed after startup: the change between them is worked out again.
  virtual void Recalculate() = 0;

private:
  bool CheckChange(const System::Any& value, const char* what);
  void AfterChange(float newDuration, bool restart);

protected:
  bool _snapping = false;
};

namespace detail {

inline float Round(float v) { return std::round(v); }
inline double Round(double v) { return std::round(v); }
inline HalvaneEngine::Vector2 Round(const HalvaneEngine::Vector2& v) {
  return HalvaneEngine::Vector2(std::round(v.x), std::round(v.y));
}
inline HalvaneEngine::Vector3 Round(const HalvaneEngine::Vector3& v) {
  return HalvaneEngine::Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
}
inline HalvaneEngine::Vector4 Round(const HalvaneEngine::Vector4& v) {
  return HalvaneEngine::Vector4(std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w));
}
inline HalvaneEngine::Color Round(const HalvaneEngine::Color& c) {
  return HalvaneEngine::Color(std::round(c.r), std::round(c.g), std::round(c.b), std::round(c.a));
}

template <class T>
struct ValueName;
template <>
struct ValueName<float> { static constexpr const char* value = "FloatTweener"; };
template <>
struct ValueName<double> { static constexpr const char* value = "DoubleTweener"; };
template <>
struct ValueName<HalvaneEngine::Vector2> { static constexpr const char* value = "Vector2Tweener"; };
template <>
struct ValueName<HalvaneEngine::Vector3> { static constexpr const char* value = "Vector3Tweener"; };
template <>
struct ValueName<HalvaneEngine::Vector4> { static constexpr const char* value = "Vector4Tweener"; };
template <>
struct ValueName<HalvaneEngine::Color> { static constexpr const char* value = "ColorTweener"; };

}  // namespace detail

// A tweener of a number, vector or colour: value = start + change * eased fraction (plus one change per loop
// completed, for incremental loops).
template <class T>
class TweenerCore final : public Tweener {
  DRUNE_CLASS_EX("Tavork.Tweening", detail::ValueName<T>::value, TweenerCore, Tweener, ::System::TypeFlags::Sealed);

public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;
  // Adjusts start and end once they are known (the rotation shortcut takes its shortest way here).
  using StartupHook = std::function<void(T& start, T& end)>;

  TweenerCore() = default;
  void Setup(Getter getter, Setter setter, T endValue, float duration) {
    _getter = std::move(getter);
    _setter = std::move(setter);
    _endValue = endValue;
    _duration = duration;
  }
  void SetStartupHook(StartupHook hook) { _startupHook = std::move(hook); }

  const System::Type* ValueType() const override { return System::TypeOf<T>(); }
  const T& startValue() const { return _startValue; }
  const T& endValue() const { return _endValue; }

protected:
  bool Startup() override {
    if (!_startSet) _startValue = detail::CallCopy(_getter);
    if (_isRelative && !_relativeApplied) {
      _endValue = _startValue + _endValue;
      _relativeApplied = true;
    }
    if (_startupHook) _startupHook(_startValue, _endValue);
    _changeValue = _endValue - _startValue;
    return true;
  }
  void Apply(float, UpdateMode) override {
    int32_t loop;
    float inLoop;
    Split(_fullPosition, loop, inLoop);
    float f = EasedFraction(loop, inLoop);
    T value = _startValue + _changeValue * f;
    if (_loopType == LoopType::Incremental && loop > 0) value = value + _changeValue * static_cast<float>(loop);
    if (_snapping) value = detail::Round(value);
    // From a copy: the setter may kill the tween, which drops it.
    detail::CallCopy(_setter, value);
  }
  void ReleaseValues() override {
    _getter = nullptr;
    _setter = nullptr;
    _startupHook = nullptr;
  }
  void ResetForReuse() override {
    Tweener::ResetForReuse();
    _getter = nullptr;
    _setter = nullptr;
    _startupHook = nullptr;
    _startValue = _endValue = _changeValue = T{};
    _startSet = _relativeApplied = false;
  }
  bool TakeStart(const System::Any& value) override {
    if (!value.Is<T>()) return false;
    _startValue = value.As<T>();
    _startSet = true;
    return true;
  }
  bool TakeEnd(const System::Any& value) override {
    if (!value.Is<T>()) return false;
    _endValue = value.As<T>();
    return true;
  }
  void SnapStartToPresent() override {
    _startValue = detail::CallCopy(_getter);
    _startSet = true;
  }
  void Recalculate() override { _changeValue = _endValue - _startValue; }

private:
  Getter _getter;
  Setter _setter;
  StartupHook _startupHook;
  T _startValue{};
  T _endValue{};
  T _changeValue{};
  bool _startSet = false;
  bool _relativeApplied = false;
};

// A tweener of text: the end text is written in over the old one from the left, character by character (UTF-16
// units, surrogate pairs kept whole). With rich text, tags ("<...>") of either text are never cut: a tag counts
// as no time and is shown whole as soon as the writing reaches it. While writing, the part not yet written shows
// the rest of the start text (ScrambleMode::None) or scrambled characters for the rest of the end text's length,
// drawn from a generator seeded per tween (so a run is repeatable).
class TextTweener final : public Tweener {
  DRUNE_CLASS_EX("Tavork.Tweening", "TextTweener", TextTweener, Tweener, ::System::TypeFlags::Sealed);

public:
  using Getter = std::function<std::string()>;
  using Setter = std::function<void(std::string)>;

  TextTweener() = default;
  void Setup(Getter getter, Setter setter, std::string endValue, float duration, bool richText,
             ScrambleMode scrambleMode, std::optional<std::string> scrambleChars);
  const System::Type* ValueType() const override { return System::TypeOf<std::string>(); }
  const std::string& endValue() const { return _endValue; }
  // The text shown at a fraction of the writing (0 to 1); what Apply gives the setter.
  std::string TextAt(float fraction);
  void SetSeed(uint32_t seed) { _seed = seed; }

protected:
  bool Startup() override;
  void Apply(float previous, UpdateMode mode) override;
  void ResetForReuse() override;
  void ReleaseValues() override;
  bool TakeStart(const System::Any& value) override;
  bool TakeEnd(const System::Any& value) override;
  void SnapStartToPresent() override;
  void Recalculate() override {}

private:
  Getter _getter;
  Setter _setter;
  std::string _startValue;
  std::string _endValue;
  bool _startSet = false;
  bool _richText = false;
  ScrambleMode _scrambleMode = ScrambleMode::None;
  std::u16string _scrambleChars;
  uint32_t _seed = 1;
};

// A timeline of tweens and callbacks. Elements are placed while the sequence has not started; a sequence refuses
// itself, a tween already in a sequence, a killed tween and (once started) any new element, with a warning.
// Nested tweens are driven by their sequence only: their delays become part of their place, infinite loops play
// once, and they leave the facade's lists.
class Sequence final : public Tween {
  DRUNE_CLASS_EX("Tavork.Tweening", "Sequence", Sequence, Tween, ::System::TypeFlags::Sealed);

public:
  Sequence() : Tween(TweenType::Sequence) {}

  Sequence* Append(const System::Ref<Tween>& tween);
  Sequence* Prepend(const System::Ref<Tween>& tween);
  // Plays alongside the element placed last.
  Sequence* Join(const System::Ref<Tween>& tween);
  Sequence* Insert(float atPosition, const System::Ref<Tween>& tween);
  Sequence* AppendInterval(float interval);
  Sequence* PrependInterval(float interval);
  Sequence* AppendCallback(TweenCallback callback);
  Sequence* InsertCallback(float atPosition, TweenCallback callback);

  size_t ElementCount() const { return _items.size(); }

protected:
  bool Startup() override;
  void Apply(float previous, UpdateMode mode) override;
  void ResetForReuse() override;
  void OnKilled() override;

private:
  bool CanAdd(const System::Ref<Tween>& tween, const char* what);
  void Place(float at, const System::Ref<Tween>& tween);
  void Shift(float by);
  // Plays the elements from one time of a loop to another, in time order for the direction.
  void Drive(float from, float to, UpdateMode mode);
  void DriveSpan(float from, float to, UpdateMode mode);
  float Mapped(int32_t loop, float inLoop) const;

  std::vector<System::Ref<Sequentiable>> _items;
  float _lastInsert = 0.0f;
};

}  // namespace Tavork::Tweening
