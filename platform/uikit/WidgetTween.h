// The toolkit's own tweener: tweens of up to four values and a double on the frame clock, eased, repeated, bound
// to a target's property, found and killed by target.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Lumerel {

class Widget;
class WidgetTweener;

// What a tween drives on its target when the target is a widget (None: nothing, the callbacks do the work).
enum class TweenPropType : int32_t {
  None, X, Y, Z, XY, Position, Width, Height, Size, ScaleX, ScaleY, Scale, Rotation, Alpha, RotationX, RotationY,
  Progress
};
DRUNE_ENUM("Lumerel", TweenPropType);

enum class EaseType : int32_t {
  Linear,
  SineIn, SineOut, SineInOut,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  QuartIn, QuartOut, QuartInOut,
  QuintIn, QuintOut, QuintInOut,
  ExpoIn, ExpoOut, ExpoInOut,
  CircIn, CircOut, CircInOut,
  ElasticIn, ElasticOut, ElasticInOut,
  BackIn, BackOut, BackInOut,
  BounceIn, BounceOut, BounceInOut,
  Custom
};
DRUNE_ENUM("Lumerel", EaseType);

// A curve through points (x in 0..1, rising; y the eased ratio), followed in straight pieces.
class CustomEase : public System::Object {
  DRUNE_CLASS("Lumerel", CustomEase, System::Object);

public:
  CustomEase() = default;
  // Points are sorted by x; without points the ease is linear.
  void Create(std::vector<HalvaneEngine::Vector2> points);
  float Evaluate(float time) const;

private:
  std::vector<HalvaneEngine::Vector2> _points;
};

// A path of straight pieces through points; a tween on it moves by distance along the path.
class WidgetPath : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetPath, System::Object);

public:
  WidgetPath() = default;
  void Create(std::vector<HalvaneEngine::Vector3> points);
  float length() const { return _length; }
  // t in 0..1 of the length; outside it, the nearer end.
  HalvaneEngine::Vector3 GetPointAt(float t) const;

private:
  std::vector<HalvaneEngine::Vector3> _points;
  std::vector<float> _lengths;  // length from the start to each point
  float _length = 0;
};

// The ease curves: t in 0..1 to the eased ratio; every curve but a custom one gives 0 at 0 and 1 at 1.
struct EaseManager {
  // overshootOrAmplitude: a back ease's overshoot, an elastic ease's amplitude; period: an elastic ease's period
  // (0 picks the usual 0.3, or 0.45 for in-out).
  static float Evaluate(EaseType type, float t, float overshootOrAmplitude, float period, const CustomEase* custom);
};

// Up to four single-precision components and a double; as vectors and a colour, the leading components.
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
  void set_vec2(HalvaneEngine::Vector2 v) {
    x = v.x;
    y = v.y;
  }
  HalvaneEngine::Vector3 vec3() const { return {x, y, z}; }
  void set_vec3(HalvaneEngine::Vector3 v) {
    x = v.x;
    y = v.y;
    z = v.z;
  }
  HalvaneEngine::Vector4 vec4() const { return {x, y, z, w}; }
  void set_vec4(HalvaneEngine::Vector4 v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = v.w;
  }
  // r, g, b, a are x, y, z, w.
  HalvaneEngine::Color color() const { return {x, y, z, w}; }
  void set_color(HalvaneEngine::Color c) {
    x = c.r;
    y = c.g;
    z = c.b;
    w = c.a;
  }
  // Components 0 to 3 are x to w; another index throws.
  float operator[](int32_t index) const;
  float& operator[](int32_t index);
  void SetZero() {
    x = y = z = w = 0;
    d = 0;
  }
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

// One tween. A tweener is never reused: after its tween ends or is killed it keeps its values, state and user data
// and answers every call, but lets go of its target, callbacks and listener (so nothing it held stays alive
// through it) and its setters change nothing that runs.
class WidgetTweener : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTweener, System::Object);

public:
  WidgetTweener();
  ~WidgetTweener() override;

  float delay() const { return _delay; }
  float duration() const { return _duration; }
  // Extra passes after the first; -1 repeats forever.
  int32_t repeat() const { return _repeat; }
  const System::Any& target() const { return _target; }
  const System::Any& userData() const { return _userData; }
  TweenValue* startValue() const { return _start.get(); }
  TweenValue* endValue() const { return _end.get(); }
  TweenValue* value() const { return _value.get(); }
  // The change of value in the last step.
  TweenValue* deltaValue() const { return _delta.get(); }
  // Where the current pass stands, 0 to 1 before easing (a yoyo's return pass runs back from 1 to 0).
  float normalizedTime() const { return _normalizedTime; }
  // The current pass reached its end (in the step it did, and for good once the tween ended).
  bool completed() const { return _ended || _passEnded; }
  // The tween ran its last pass (or reached its breakpoint).
  bool allCompleted() const { return _ended; }
  bool killed() const { return _killed; }
  bool paused() const { return _paused; }
  TweenPropType propType() const { return _prop; }
  float timeScale() const { return _timeScale; }
  bool ignoreEngineTimeScale() const { return _ignoreEngineTimeScale; }
  bool snapping() const { return _snapping; }
  float breakpoint() const { return _breakpoint; }
  bool yoyo() const { return _yoyo; }
  ITweenListener* listener() const { return _listener; }

  WidgetTweener* SetDelay(float value);
  WidgetTweener* SetDuration(float value);
  // Seconds into the run (after the delay) at which the tween stops as if it had ended; negative for none.
  WidgetTweener* SetBreakpoint(float value);
  WidgetTweener* SetEase(EaseType value);
  WidgetTweener* SetEase(EaseType value, CustomEase* customEase);
  WidgetTweener* SetEasePeriod(float value);
  WidgetTweener* SetEaseOvershootOrAmplitude(float value);
  // times extra passes (-1: forever); with yoyo every second pass runs back.
  WidgetTweener* SetRepeat(int32_t times, bool yoyo);
  WidgetTweener* SetTimeScale(float value);
  // When false the engine's time scale slows or speeds the tween too.
  WidgetTweener* SetIgnoreEngineTimeScale(bool value);
  // Rounds the values to whole numbers.
  WidgetTweener* SetSnapping(bool value);
  // Moves x, y, z along the path instead of between the start and end values.
  WidgetTweener* SetPath(WidgetPath* value);
  WidgetTweener* SetTarget(const System::Any& value);
  WidgetTweener* SetTarget(const System::Any& value, TweenPropType propType);
  WidgetTweener* SetUserData(const System::Any& value);
  WidgetTweener* SetListener(ITweenListener* value);
  WidgetTweener* SetPaused(bool paused);
  WidgetTweener* OnUpdate(TweenCallback callback);
  WidgetTweener* OnUpdate(TweenCallback1 callback);
  WidgetTweener* OnStart(TweenCallback callback);
  WidgetTweener* OnStart(TweenCallback1 callback);
  WidgetTweener* OnComplete(TweenCallback callback);
  WidgetTweener* OnComplete(TweenCallback1 callback);
  // Jumps to `time` seconds into the run (delay not counted, every pass counted) and applies the value there.
  void Seek(float time);
  // Stops the tween; with complete it first takes the value of its end and runs the completion callbacks.
  void Kill(bool complete = false);

  // Internal: set up by WidgetTween, advanced by its update.
  void Init(int32_t valueSize, const TweenValue& start, const TweenValue& end, float duration);
  void InitShake(HalvaneEngine::Vector3 start, float amplitude, float duration);
  void Advance(float deltaTime, float unscaledDeltaTime);
  // Whether the target is this object (by value for a non-object target).
  bool HasTarget(const System::Any& t) const;

private:
  enum class Fire { Start, Update, Complete };
  void Step(float runTime);
  void Evaluate(float runTime, bool& ended);
  void ApplyToTarget();
  void Notify(Fire what);
  void LetGo();
  float EndRunTime() const;
  System::Ref<TweenValue> _start, _end, _value, _delta;
  int32_t _valueSize = 1;
  float _duration = 0, _delay = 0, _elapsed = 0, _timeScale = 1, _normalizedTime = 0, _breakpoint = -1;
  int32_t _repeat = 0;
  bool _yoyo = false;
  EaseType _ease = EaseType::Linear;
  float _easePeriod = 0, _easeOvershoot = 1.70158f;
  System::Ref<CustomEase> _customEase;
  System::Ref<WidgetPath> _path;
  bool _snapping = false, _ignoreEngineTimeScale = true;
  bool _started = false, _ended = false, _passEnded = false, _killed = false, _paused = false;
  bool _shake = false;
  uint32_t _shakeSeed = 0x9e3779b9u;
  System::Any _target;
  System::Any _userData;
  TweenPropType _prop = TweenPropType::None;
  ITweenListener* _listener = nullptr;
  System::Ref<System::Object> _listenerObject;  // keeps the listener alive while the tween runs
  TweenCallback _onUpdate0, _onStart0, _onComplete0;
  TweenCallback1 _onUpdate, _onStart, _onComplete;
};

// The tween facade: starts tweens, finds and kills them by target, and steps them every frame.
class WidgetTween : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTween, System::Object);

public:
  WidgetTween() = default;
  // When true an exception thrown by a tween callback is logged and the tween goes on; when false it leaves the
  // frame step (the tween that threw is killed first).
  static inline bool catchCallbackExceptions = true;

  static System::Ref<WidgetTweener> To(float startValue, float endValue, float duration);
  static System::Ref<WidgetTweener> To(HalvaneEngine::Vector2 startValue, HalvaneEngine::Vector2 endValue, float duration);
  static System::Ref<WidgetTweener> To(HalvaneEngine::Vector3 startValue, HalvaneEngine::Vector3 endValue, float duration);
  static System::Ref<WidgetTweener> To(HalvaneEngine::Vector4 startValue, HalvaneEngine::Vector4 endValue, float duration);
  static System::Ref<WidgetTweener> To(HalvaneEngine::Color startValue, HalvaneEngine::Color endValue, float duration);
  static System::Ref<WidgetTweener> ToDouble(double startValue, double endValue, float duration);
  // Nothing tweens: the completion callbacks run after delay seconds.
  static System::Ref<WidgetTweener> DelayedCall(float delay);
  // The value jitters around startValue by up to amplitude, fading out over duration, and ends on startValue.
  static System::Ref<WidgetTweener> Shake(HalvaneEngine::Vector3 startValue, float amplitude, float duration);
  static bool IsTweening(const System::Any& target);
  // TweenPropType::None matches every property.
  static bool IsTweening(const System::Any& target, TweenPropType propType);
  // Kills every tween of the target.
  static void Kill(const System::Any& target);
  static void Kill(const System::Any& target, bool complete);
  static void Kill(const System::Any& target, TweenPropType propType, bool complete);
  // The first running tween of the target, or null.
  static WidgetTweener* GetTween(const System::Any& target);
  static WidgetTweener* GetTween(const System::Any& target, TweenPropType propType);
  // Kills every tween without completing it.
  static void Clean();
  // One frame: deltaTime is the engine's scaled step, unscaledDeltaTime the real one.
  static void Update(float deltaTime, float unscaledDeltaTime);
  static void Update(float deltaTime) { Update(deltaTime, deltaTime); }
  static void Clear() { Clean(); }
  static size_t activeCount();
};

}  // namespace Lumerel
