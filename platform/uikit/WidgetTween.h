// The toolkit's own tweener: linear tweens of up to four values on the frame clock, bound to a widget property.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Vector2.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Lumerel {

class Widget;
class WidgetTweener;

enum class TweenPropType : int32_t { None, X, Y, Z, XY, Position, Width, Height, Size, ScaleX, ScaleY, Scale, Rotation, Alpha };
DRUNE_ENUM("Lumerel", TweenPropType);

// Up to four components and a double.
class TweenValue : public System::Object {
  DRUNE_CLASS("Lumerel", TweenValue, System::Object);

public:
  TweenValue() = default;
  TweenValue(const TweenValue& o) : System::Object() { *this = o; }
  TweenValue& operator=(const TweenValue& o) {
    x = o.x;
    y = o.y;
    z = o.z;
    w = o.w;
    d = o.d;
    return *this;
  }
  float x = 0, y = 0, z = 0, w = 0;
  double d = 0;
  HalvaneEngine::Vector2 vec2() const { return {x, y}; }
  void SetZero() { x = y = z = w = 0; d = 0; }
};

// What a tweener tells the object that listens to it (a transition drives its items this way).
class ITweenListener {
  DRUNE_INTERFACE("Lumerel", ITweenListener);

public:
  virtual ~ITweenListener() = default;
  virtual void OnTweenStart(WidgetTweener* tweener) = 0;
  virtual void OnTweenUpdate(WidgetTweener* tweener) = 0;
  virtual void OnTweenComplete(WidgetTweener* tweener) = 0;
};

using TweenCallback = std::function<void()>;
using TweenCallback1 = std::function<void(WidgetTweener*)>;

class WidgetTweener : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTweener, System::Object);

public:
  WidgetTweener() = default;

  const TweenValue& startValue() const { return _start; }
  const TweenValue& endValue() const { return _end; }
  const TweenValue& value() const { return _value; }
  const TweenValue& deltaValue() const { return _delta; }
  float duration() const { return _duration; }
  float delay() const { return _delay; }
  float normalizedTime() const { return _normalizedTime; }
  bool completed() const { return _ended; }
  bool allCompleted() const { return _ended; }
  bool killed() const { return _killed; }
  Widget* target() const { return _target; }

  WidgetTweener* SetDelay(float value) { _delay = value; return this; }
  WidgetTweener* SetDuration(float value) { _duration = value; return this; }
  WidgetTweener* SetTarget(Widget* target, TweenPropType prop);
  WidgetTweener* SetPaused(bool paused) { _paused = paused; return this; }
  WidgetTweener* SetTimeScale(float scale) { _timeScale = scale; return this; }
  WidgetTweener* OnUpdate(TweenCallback1 cb) { _onUpdate = std::move(cb); return this; }
  WidgetTweener* OnStart(TweenCallback1 cb) { _onStart = std::move(cb); return this; }
  WidgetTweener* OnComplete(TweenCallback1 cb) { _onComplete = std::move(cb); return this; }
  // Stops the tween; with complete, it first jumps to the end value.
  void Kill(bool complete = false);

  // Internal: set up by WidgetTween, advanced by the updater.
  void Init(int32_t valueSize, const TweenValue& start, const TweenValue& end, float duration);
  void Advance(float dt);

private:
  void Apply();
  TweenValue _start, _end, _value, _delta;
  int32_t _valueSize = 1;
  float _duration = 0, _delay = 0, _elapsed = 0, _timeScale = 1, _normalizedTime = 0;
  bool _started = false, _ended = false, _killed = false, _paused = false;
  Widget* _target = nullptr;
  TweenPropType _prop = TweenPropType::None;
  TweenCallback1 _onUpdate, _onStart, _onComplete;
};

// The tween facade.
class WidgetTween : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTween, System::Object);

public:
  WidgetTween() = default;
  static System::Ref<WidgetTweener> To(float start, float end, float duration);
  static System::Ref<WidgetTweener> To(HalvaneEngine::Vector2 start, HalvaneEngine::Vector2 end, float duration);
  static System::Ref<WidgetTweener> DelayedCall(float delay);
  static bool IsTweening(Widget* target);
  // Kills every tween of the target.
  static void Kill(Widget* target, bool complete = false);
  static void Update(float deltaTime);
  static void Clear();
  static size_t activeCount();
};

}  // namespace Lumerel
