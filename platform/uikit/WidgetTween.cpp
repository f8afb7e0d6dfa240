// The toolkit's tweener: the ease curves, the step of one tween (delay, passes, yoyo, breakpoint, snapping, paths,
// shakes), the widget properties it drives and the active list.
#include "platform/uikit/WidgetTween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "platform/tween/Ease.h"
#include "platform/uikit/Controls.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Any;
using System::Ref;

namespace {

// The list holds a reference to each tween from creation until the sweep in WidgetTween::Update,
// so a caller may drop its own. It stays in creation order, which decides which tween GetTween
// finds first.
std::vector<Ref<WidgetTweener>>& Active() {
  static std::vector<Ref<WidgetTweener>> active;
  return active;
}

constexpr float kPi = std::numbers::pi_v<float>;

// An elastic curve's amplitude below 1 cannot reach the ends: it is raised to 1, as the usual curves do.
float ElasticIn(float t, float amplitude, float period) {
  float a = amplitude < 1 ? 1 : amplitude;
  // The phase shift s makes the curve land on exactly 1 at t = 1: the sine term there is 1 / a,
  // which the amplitude multiplies back to 1. With a = 1 that is a quarter period.
  float s = a == 1 ? period / 4 : period / (2 * kPi) * std::asin(1 / a);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / period));
}

float ElasticOut(float t, float amplitude, float period) { return 1 - ElasticIn(1 - t, amplitude, period); }

// A random number in -1..1 from the tweener's own sequence, so shakes are the same on every run.
float NextJitter(uint32_t& seed) {
  // These three shifts must stay in this order, since they define the sequence. A zero seed would
  // stay zero for good. The remainder 0..20000 maps to -1..1, so 15000 gives 0.5.
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return static_cast<float>(seed % 20001u) / 10000.0f - 1.0f;
}

}  // namespace

// ---- Eases --------------------------------------------------------------------------------------------------

void CustomEase::Create(std::vector<Vector2> points) {
  // Evaluate walks the points in rising x. The stable sort keeps points with equal x in the order
  // given, so a vertical jump runs from the earlier one to the later one.
  std::stable_sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
  _points = std::move(points);
}

// Linear between neighbouring points, flat outside them, and the identity when there are none.
// With (0, 0), (0.5, 0.8) and (1, 1), time 0.25 falls halfway along the first span and gives 0.4.
float CustomEase::Evaluate(float time) const {
  if (_points.empty()) return time;
  if (time <= _points.front().x) return _points.front().y;
  if (time >= _points.back().x) return _points.back().y;
  for (size_t i = 1; i < _points.size(); ++i) {
    const Vector2& b = _points[i];
    if (time > b.x) continue;
    const Vector2& a = _points[i - 1];
    float span = b.x - a.x;
    return span <= 0 ? b.y : a.y + (b.y - a.y) * (time - a.x) / span;
  }
  return _points.back().y;
}

float EaseManager::Evaluate(EaseType type, float t, float overshoot, float period, const CustomEase* custom) {
  // Custom curves are answered before the 0 and 1 cut-offs below, so such a curve may begin or
  // finish away from 0 and 1. Without a curve object the ease is linear.
  if (type == EaseType::Custom) return custom != nullptr ? custom->Evaluate(t) : t;
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (type) {
    // The toolkit's elastic curves are mirror images of each other (out is in turned about the middle), and a
    // period of 0 or less takes the usual one.
    case EaseType::ElasticIn: return ElasticIn(t, overshoot, period > 0 ? period : 0.3f);
    case EaseType::ElasticOut: return ElasticOut(t, overshoot, period > 0 ? period : 0.3f);
    case EaseType::ElasticInOut: {
      float p = period > 0 ? period : 0.45f;
      // Each half runs a whole curve at half height. They meet at t = 0.5, where ElasticOut(0) is
      // 0 and the result is 0.5.
      return t < 0.5f ? ElasticIn(t * 2, overshoot, p) / 2 : 0.5f + ElasticOut(t * 2 - 1, overshoot, p) / 2;
    }
    default: break;
  }
  // The rest are the standard curves, numbered as the tweening library numbers them from Linear on; a number
  // outside the enumeration is linear.
  static_assert(static_cast<int32_t>(Tavork::Tweening::Ease::InOutBounce) ==
                static_cast<int32_t>(EaseType::BounceInOut) + 1);
  if (type < EaseType::Linear || type > EaseType::BounceInOut) return t;
  // The assert above checks the offset of one at the last curve, so a change to either enumeration
  // that breaks the numbering there stops the build instead of selecting the wrong curve.
  auto standard = static_cast<Tavork::Tweening::Ease>(static_cast<int32_t>(type) + 1);
  return Tavork::Tweening::EaseCurves::Evaluate(standard, t, 1, overshoot, period);
}

// ---- Paths --------------------------------------------------------------------------------------------------

void WidgetPath::Create(std::vector<Vector3> points) {
  // _lengths[i] is the distance along the path from the first point to point i. Points at x = 0, 3
  // and 4 on one line give 0, 3, 4 and a total of 4.
  _points = std::move(points);
  _lengths.assign(_points.size(), 0);
  _length = 0;
  for (size_t i = 1; i < _points.size(); ++i) {
    _length += Vector3::Distance(_points[i - 1], _points[i]);
    _lengths[i] = _length;
  }
}

// t is a share of the path's length, not of its point count, so speed is even across long and
// short segments. With lengths 0, 3, 4, t = 0.5 means distance 2, two thirds along the first
// segment. An ease that overshoots 0..1 rests at the end points, and an empty path gives the zero
// vector.
Vector3 WidgetPath::GetPointAt(float t) const {
  if (_points.empty()) return {};
  if (_points.size() == 1 || t <= 0 || _length <= 0) return t >= 1 && _length > 0 ? _points.back() : _points.front();
  if (t >= 1) return _points.back();
  float at = t * _length;
  for (size_t i = 1; i < _points.size(); ++i) {
    if (at > _lengths[i]) continue;
    float span = _lengths[i] - _lengths[i - 1];
    float f = span <= 0 ? 1 : (at - _lengths[i - 1]) / span;
    return Vector3::Lerp(_points[i - 1], _points[i], f);
  }
  return _points.back();
}

// ---- TweenValue ---------------------------------------------------------------------------------------------

float TweenValue::operator[](int32_t index) const { return const_cast<TweenValue&>(*this)[index]; }

// Only the four float components have an index. The double d has none, so loops over components
// must treat it separately, as Evaluate does.
float& TweenValue::operator[](int32_t index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Index out of bounds: " + std::to_string(index));
  }
}

// ---- One tween ----------------------------------------------------------------------------------------------

WidgetTweener::WidgetTweener()
    : _start(new TweenValue()), _end(new TweenValue()), _value(new TweenValue()), _delta(new TweenValue()) {}

WidgetTweener::~WidgetTweener() = default;

void WidgetTweener::Init(int32_t valueSize, const TweenValue& start, const TweenValue& end, float duration) {
  _valueSize = valueSize;
  *_start = start;
  *_end = end;
  *_value = start;
  _duration = duration;
}

void WidgetTweener::InitShake(Vector3 start, float amplitude, float duration) {
  _shake = true;
  _valueSize = 3;
  _start->set_vec3(start);
  // A shake has no end value of its own, so the start's spare w carries the amplitude, and
  // Evaluate reads it back from there.
  _start->w = amplitude;
  *_end = *_start;
  *_value = *_start;
  _duration = duration;
  _ease = EaseType::Linear;
}

WidgetTweener* WidgetTweener::SetDelay(float value) {
  _delay = value;
  return this;
}
WidgetTweener* WidgetTweener::SetDuration(float value) {
  _duration = value;
  return this;
}
// Counted in seconds of run time after the delay, across all passes. A negative value means no
// breakpoint.
WidgetTweener* WidgetTweener::SetBreakpoint(float value) {
  _breakpoint = value;
  return this;
}
WidgetTweener* WidgetTweener::SetEase(EaseType value) {
  _ease = value;
  return this;
}
WidgetTweener* WidgetTweener::SetEase(EaseType value, CustomEase* customEase) {
  _ease = value;
  _customEase = customEase;
  return this;
}
WidgetTweener* WidgetTweener::SetEasePeriod(float value) {
  _easePeriod = value;
  return this;
}
WidgetTweener* WidgetTweener::SetEaseOvershootOrAmplitude(float value) {
  _easeOvershoot = value;
  return this;
}
// times counts the extra passes after the first, so 2 plays three passes and a negative number
// repeats without end. With yoyo, every second pass runs backwards.
WidgetTweener* WidgetTweener::SetRepeat(int32_t times, bool yoyo) {
  _repeat = times;
  _yoyo = yoyo;
  return this;
}
WidgetTweener* WidgetTweener::SetTimeScale(float value) {
  _timeScale = value;
  return this;
}
WidgetTweener* WidgetTweener::SetIgnoreEngineTimeScale(bool value) {
  _ignoreEngineTimeScale = value;
  return this;
}
WidgetTweener* WidgetTweener::SetSnapping(bool value) {
  _snapping = value;
  return this;
}
WidgetTweener* WidgetTweener::SetPath(WidgetPath* value) {
  _path = value;
  // A path yields three components, so a tween made for one or two numbers is widened to match.
  if (value != nullptr) _valueSize = std::max(_valueSize, 3);
  return this;
}
WidgetTweener* WidgetTweener::SetTarget(const Any& value) { return SetTarget(value, _prop); }
WidgetTweener* WidgetTweener::SetTarget(const Any& value, TweenPropType propType) {
  if (_killed) return this;  // an ended tween holds nothing
  _target = value;
  _prop = propType;
  return this;
}
WidgetTweener* WidgetTweener::SetUserData(const Any& value) {
  _userData = value;
  return this;
}
WidgetTweener* WidgetTweener::SetListener(ITweenListener* value) {
  if (_killed) return this;
  _listener = value;
  // A listener that is also a System::Object is kept alive through this reference until the tween
  // lets go. Another kind is held by plain pointer only, so its owner must keep it alive for as
  // long as the tween may notify it.
  _listenerObject = dynamic_cast<System::Object*>(value);
  return this;
}
WidgetTweener* WidgetTweener::SetPaused(bool paused) {
  _paused = paused;
  return this;
}

// An ended tween takes no new callbacks: nothing would call them, and they would keep what they hold alive.
#define DRUNE_TWEEN_CALLBACK(Name, slot)                  \
  WidgetTweener* WidgetTweener::Name(TweenCallback cb) {  \
    if (!_killed) slot##0 = std::move(cb);                \
    return this;                                          \
  }                                                       \
  WidgetTweener* WidgetTweener::Name(TweenCallback1 cb) { \
    if (!_killed) slot = std::move(cb);                   \
    return this;                                          \
  }
// Each name has two independent slots, one for each callback shape. Setting one leaves the other
// in place, and Notify runs both, the plain one first.
DRUNE_TWEEN_CALLBACK(OnUpdate, _onUpdate)
DRUNE_TWEEN_CALLBACK(OnStart, _onStart)
DRUNE_TWEEN_CALLBACK(OnComplete, _onComplete)
#undef DRUNE_TWEEN_CALLBACK

bool WidgetTweener::HasTarget(const Any& t) const {
  if (_target.IsNull() || t.IsNull()) return false;
  // Objects by identity; numbers, texts and structs by value.
  if (_target.Kind() == System::AnyKind::Object && t.Kind() == System::AnyKind::Object)
    return _target.ObjectPtr() == t.ObjectPtr();
  return _target.Equals(t);
}

// Dropping these references breaks cycles, such as a callback that captures the tween's own
// target. User data, the path and the values are left alone and can still be read after the end.
void WidgetTweener::LetGo() {
  _target = Any();
  _listener = nullptr;
  _onUpdate0 = _onStart0 = _onComplete0 = nullptr;
  _onUpdate = _onStart = _onComplete = nullptr;
  // Last: the listener may be what keeps this tweener alive.
  Ref<System::Object> listener = std::move(_listenerObject);
  _listenerObject = nullptr;
}

// The order is listener, plain callback, then the callback that takes the tweener. Because the
// slots are copied first, a kill from the listener does not stop the other two in this round; it
// takes effect when the caller checks _killed.
void WidgetTweener::Notify(Fire what) {
  // Copies: a callback may replace or drop the slots (and kill the tween).
  Ref<System::Object> keepListener = _listenerObject;
  ITweenListener* listener = _listener;
  TweenCallback plain;
  TweenCallback1 withTweener;
  switch (what) {
    case Fire::Start: plain = _onStart0, withTweener = _onStart; break;
    case Fire::Update: plain = _onUpdate0, withTweener = _onUpdate; break;
    case Fire::Complete: plain = _onComplete0, withTweener = _onComplete; break;
  }
  auto run = [&](auto&& call) {
    if (!WidgetTween::catchCallbackExceptions) {
      try {
        call();
      } catch (...) {
        // The failing tween is killed before the exception goes on, so it does not throw again on
        // the next frame. Kill(false) notifies nobody, so this cannot recurse.
        Kill(false);
        throw;
      }
      return;
    }
    try {
      call();
    } catch (const System::Exception& e) {
      // In this mode a logged failure ends only that one call: the remaining callbacks still run
      // and the tween carries on.
      HalvaneEngine::Debug::LogException(e);
    } catch (const std::exception& e) {
      HalvaneEngine::Debug::LogError(std::string("Tween callback failed: ") + e.what());
    }
  };
  if (listener != nullptr) {
    run([&] {
      switch (what) {
        case Fire::Start: listener->OnTweenStart(this); break;
        case Fire::Update: listener->OnTweenUpdate(this); break;
        case Fire::Complete: listener->OnTweenComplete(this); break;
      }
    });
  }
  if (plain) run([&] { plain(); });
  if (withTweener) run([&] { withTweener(this); });
}

void WidgetTweener::ApplyToTarget() {
  auto* t = dynamic_cast<Widget*>(_target.ObjectPtr());
  // A target that is not a widget, or one already disposed, is passed over quietly. The tween
  // still runs and notifies, so callbacks can use the value themselves.
  if (t == nullptr || t->isDisposed()) return;
  const TweenValue& v = *_value;
  switch (_prop) {
    case TweenPropType::X: t->set_x(v.x); break;
    // A tween of one number keeps it in x whichever property it drives, so the single-valued cases
    // all read v.x.
    case TweenPropType::Y: t->set_y(v.x); break;
    case TweenPropType::Z: t->set_z(v.x); break;
    case TweenPropType::XY: t->SetXY(v.x, v.y); break;
    case TweenPropType::Position: t->SetPosition(v.x, v.y, v.z); break;
    case TweenPropType::Width: t->set_width(v.x); break;
    case TweenPropType::Height: t->set_height(v.x); break;
    case TweenPropType::Size: t->SetSize(v.x, v.y); break;
    case TweenPropType::ScaleX: t->set_scaleX(v.x); break;
    case TweenPropType::ScaleY: t->set_scaleY(v.x); break;
    case TweenPropType::Scale: t->SetScale(v.x, v.y); break;
    case TweenPropType::Rotation: t->set_rotation(v.x); break;
    case TweenPropType::RotationX: t->set_rotationX(v.x); break;
    case TweenPropType::RotationY: t->set_rotationY(v.x); break;
    case TweenPropType::Alpha: t->set_alpha(v.x); break;
    case TweenPropType::Progress:
      if (auto* bar = dynamic_cast<ProgressBarWidget*>(t)) bar->Update(v.x);
      break;
    case TweenPropType::None: break;
  }
}

// With duration 2 and repeat 2 the run lasts 6 seconds; a breakpoint of 5 shortens it to 5, while
// one of 7 changes nothing. An endless tween ends at its breakpoint, or counts as one pass without
// one.
float WidgetTweener::EndRunTime() const {
  float passes = _repeat < 0 ? 1.0f : static_cast<float>(_repeat) + 1;
  float end = std::max(_duration, 0.0f) * passes;
  if (_breakpoint >= 0 && (_repeat < 0 || _breakpoint < end)) end = _breakpoint;
  return end;
}

// The value at runTime seconds into the run (after the delay); ended when the run is over.
void WidgetTweener::Evaluate(float runTime, bool& ended) {
  ended = false;
  _passEnded = false;
  float t = std::max(runTime, 0.0f);
  if (_breakpoint >= 0 && t >= _breakpoint) {
    t = _breakpoint;
    ended = true;
  }
  float n = 1;  // the pass's position before easing
  bool reversed = false;
  // A duration too small to divide by counts as none.
  if (_duration > 0 && std::isfinite(t / _duration)) {
    // cycle is the zero-based pass and within the seconds into it. With duration 2 and repeat 1,
    // run time 5 gives cycle 2, past the last pass, so it is pinned to the end of pass 1 and the
    // run is over.
    float cycle = std::floor(t / _duration);
    float within = t - cycle * _duration;
    if (_repeat >= 0 && cycle > static_cast<float>(_repeat)) {
      cycle = static_cast<float>(_repeat);
      within = _duration;
      ended = true;
    } else if (within == 0 && cycle > 0) {
      // Exactly at a pass boundary: the earlier pass has just ended.
      cycle -= 1;
      // Without this step back, run time 2 of a 2-second pass would show the start of the next
      // pass, and the end value would be missed.
      within = _duration;
      _passEnded = true;
      if (_repeat >= 0 && cycle >= static_cast<float>(_repeat)) ended = true;
    }
    n = within / _duration;
    // Odd passes run backwards. With duration 2, run time 2.5 is a quarter into pass 1, so n goes
    // from 0.25 to 0.75 below.
    reversed = _yoyo && std::fmod(cycle, 2.0f) == 1.0f;
  } else {
    // With no usable duration the run is over at its first step, even when endless. It lands on
    // the end value, or on the start value when a yoyo has an odd repeat count.
    ended = true;
    reversed = _yoyo && _repeat > 0 && _repeat % 2 == 1;
  }
  if (ended) _passEnded = true;
  if (reversed) n = 1 - n;
  _normalizedTime = n;

  TweenValue old = *_value;
  TweenValue& v = *_value;
  if (_shake) {
    Vector3 start = _start->vec3();
    // The amplitude fades evenly with time: 10 is down to 7.5 a quarter of the way through. Only x
    // and y jitter, and the finish restores the exact start position.
    float amplitude = _start->w * (1 - std::clamp(n, 0.0f, 1.0f));
    if (ended || amplitude <= 0) {
      v.set_vec3(start);
      v.w = 0;
    } else {
      v.x = start.x + NextJitter(_shakeSeed) * amplitude;
      v.y = start.y + NextJitter(_shakeSeed) * amplitude;
      v.z = start.z;
      v.w = amplitude;
    }
  } else {
    float ratio = EaseManager::Evaluate(_ease, n, _easeOvershoot, _easePeriod, _customEase.get());
    if (_path != nullptr) {
      v.set_vec3(_path->GetPointAt(ratio));
    } else if (ratio == 0) {
      // Copying the stored ends avoids the rounding of the interpolation, so a finished tween
      // holds precisely the requested value.
      v = *_start;
    } else if (ratio == 1) {
      v = *_end;
    } else {
      // A ratio outside 0..1 is allowed, so an overshooting ease goes past the ends: from 10 to 20
      // at ratio 1.1 gives 21.
      for (int32_t i = 0; i < _valueSize && i < 4; ++i) v[i] = (*_start)[i] + ((*_end)[i] - (*_start)[i]) * ratio;
      v.d = _start->d + (_end->d - _start->d) * ratio;
    }
    if (_snapping) {
      // Rounding comes after easing and halves go away from zero, so 2.5 becomes 3 and -2.5
      // becomes -3. Shakes take the other branch and are never snapped.
      for (int32_t i = 0; i < 4; ++i) v[i] = std::round(v[i]);
      v.d = std::round(v.d);
    }
  }
  // The delta is the change since the previous evaluation, after snapping, and is ready before the
  // update callbacks read it.
  _delta->x = v.x - old.x;
  _delta->y = v.y - old.y;
  _delta->z = v.z - old.z;
  _delta->w = v.w - old.w;
  _delta->d = v.d - old.d;
}

void WidgetTweener::Step(float runTime) {
  // Callbacks may drop the last outside reference, so the tweener holds itself until the step is
  // done.
  Ref<WidgetTweener> keep(this);
  if (!_started) {
    _started = true;
    // Start is announced before the first value is worked out, so a start callback can still
    // adjust the tween. If it kills the tween, the target is not touched.
    Notify(Fire::Start);
    if (_killed) return;
  }
  bool ended = false;
  Evaluate(runTime, ended);
  ApplyToTarget();
  Notify(Fire::Update);
  if (_killed) return;
  if (ended) {
    // Set before the callback so that a Kill(true) made from it does not complete the tween a
    // second time. The target and callbacks are released only after Complete has run.
    _ended = true;
    Notify(Fire::Complete);
    _killed = true;
    LetGo();
  }
}

void WidgetTweener::Advance(float deltaTime, float unscaledDeltaTime) {
  if (_killed || _ended || _paused) return;
  // The tween's own time scale also applies to the delay. Time beyond the delay is kept: with a
  // delay of 0.5, reaching 0.6 starts the run at 0.1.
  _elapsed += (_ignoreEngineTimeScale ? unscaledDeltaTime : deltaTime) * _timeScale;
  float runTime = _elapsed - _delay;
  if (runTime < 0) return;
  Step(runTime);
}

// time counts from the end of the delay, so seeking skips any delay left. It works on a paused
// tween too and runs the callbacks at once, including Complete if the time is at or past the end.
void WidgetTweener::Seek(float time) {
  if (_killed) return;
  _elapsed = _delay + std::max(time, 0.0f);
  Step(_elapsed - _delay);
}

// Without complete the tween stops where it is and no callback runs. With it, the final value is
// applied and the Start (if still due), Update and Complete notices follow before everything is
// released.
void WidgetTweener::Kill(bool complete) {
  if (_killed) return;
  Ref<WidgetTweener> keep(this);
  if (complete && !_ended) {
    // An endless tween ends as its first pass does.
    float endTime = _repeat < 0 && _breakpoint < 0 ? std::max(_duration, 0.0f) : EndRunTime();
    _elapsed = _delay + endTime;
    if (!_started) {
      _started = true;
      Notify(Fire::Start);
    }
    if (!_killed) {
      bool ended = false;
      Evaluate(endTime, ended);
      ApplyToTarget();
      // Evaluate may report an endless tween as not ended, so its answer is ignored here. Setting
      // this before the notices means a nested Kill(true) only stops the tween.
      _ended = true;
      Notify(Fire::Update);
      if (!_killed) Notify(Fire::Complete);
    }
  }
  _killed = true;
  LetGo();
}

// ---- The facade ---------------------------------------------------------------------------------------------

namespace {
Ref<WidgetTweener> Start(int32_t size, const TweenValue& s, const TweenValue& e, float duration) {
  // Tweens advance only when something ticks them, so the updater is ensured before the tween
  // joins the list.
  WidgetUpdater::EnsureRunning();
  Ref<WidgetTweener> t(new WidgetTweener());
  t->Init(size, s, e, duration);
  Active().push_back(t);
  return t;
}
TweenValue Of(float x, float y = 0, float z = 0, float w = 0) {
  TweenValue v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = w;
  return v;
}
}  // namespace

Ref<WidgetTweener> WidgetTween::To(float s, float e, float duration) { return Start(1, Of(s), Of(e), duration); }
Ref<WidgetTweener> WidgetTween::To(Vector2 s, Vector2 e, float duration) {
  return Start(2, Of(s.x, s.y), Of(e.x, e.y), duration);
}
Ref<WidgetTweener> WidgetTween::To(Vector3 s, Vector3 e, float duration) {
  return Start(3, Of(s.x, s.y, s.z), Of(e.x, e.y, e.z), duration);
}
Ref<WidgetTweener> WidgetTween::To(HalvaneEngine::Vector4 s, HalvaneEngine::Vector4 e, float duration) {
  return Start(4, Of(s.x, s.y, s.z, s.w), Of(e.x, e.y, e.z, e.w), duration);
}
Ref<WidgetTweener> WidgetTween::To(HalvaneEngine::Color s, HalvaneEngine::Color e, float duration) {
  return Start(4, Of(s.r, s.g, s.b, s.a), Of(e.r, e.g, e.b, e.a), duration);
}
Ref<WidgetTweener> WidgetTween::ToDouble(double s, double e, float duration) {
  TweenValue a, b;
  a.d = s;
  b.d = e;
  // Size 0 leaves the four floats out of the interpolation; the number travels in d at full double
  // precision.
  return Start(0, a, b, duration);
}

Ref<WidgetTweener> WidgetTween::DelayedCall(float delay) {
  // The zero duration makes the tween end at its first step once the delay has passed, so
  // OnComplete serves as the delayed call.
  Ref<WidgetTweener> t = To(0.0f, 0.0f, 0.0f);
  t->SetDelay(delay);
  return t;
}

Ref<WidgetTweener> WidgetTween::Shake(Vector3 startValue, float amplitude, float duration) {
  WidgetUpdater::EnsureRunning();
  Ref<WidgetTweener> t(new WidgetTweener());
  t->InitShake(startValue, amplitude, duration);
  Active().push_back(t);
  return t;
}

namespace {
bool Matches(const WidgetTweener& t, const Any& target, TweenPropType prop) {
  // None as the property matches every property. Killed tweens can linger in the list until the
  // next sweep, so they are excluded here.
  return !t.killed() && t.HasTarget(target) && (prop == TweenPropType::None || t.propType() == prop);
}
}  // namespace

bool WidgetTween::IsTweening(const Any& target) { return IsTweening(target, TweenPropType::None); }
bool WidgetTween::IsTweening(const Any& target, TweenPropType propType) {
  return GetTween(target, propType) != nullptr;
}

WidgetTweener* WidgetTween::GetTween(const Any& target) { return GetTween(target, TweenPropType::None); }
WidgetTweener* WidgetTween::GetTween(const Any& target, TweenPropType propType) {
  if (target.IsNull()) return nullptr;
  for (auto& t : Active())
    if (Matches(*t, target, propType)) return t.get();
  return nullptr;
}

void WidgetTween::Kill(const Any& target) { Kill(target, TweenPropType::None, false); }
void WidgetTween::Kill(const Any& target, bool complete) { Kill(target, TweenPropType::None, complete); }
void WidgetTween::Kill(const Any& target, TweenPropType propType, bool complete) {
  if (target.IsNull()) return;
  // The loop runs over a copy because completion callbacks may start tweens and change the list.
  // Killed entries stay listed until Update removes them.
  for (auto& t : std::vector<Ref<WidgetTweener>>(Active()))
    if (Matches(*t, target, propType)) t->Kill(complete);
}

void WidgetTween::Clean() {
  // The list is emptied before the kills, so anything that runs as targets and callbacks are
  // released finds no old tweens. Nothing is completed or notified.
  std::vector<Ref<WidgetTweener>> all = std::move(Active());
  Active().clear();
  for (auto& t : all) t->Kill(false);
}

void WidgetTween::Update(float deltaTime, float unscaledDeltaTime) {
  // Tweens made during the step start in the next frame.
  std::vector<Ref<WidgetTweener>> snapshot = Active();
  for (auto& t : snapshot) t->Advance(deltaTime, unscaledDeltaTime);
  // The sweep works on the live list, not the snapshot, so tweens added during the step are kept.
  std::erase_if(Active(), [](const Ref<WidgetTweener>& t) { return t->killed(); });
}

// Tweens killed since the last sweep are still counted until the next Update.
size_t WidgetTween::activeCount() { return Active().size(); }

}  // namespace Lumerel
