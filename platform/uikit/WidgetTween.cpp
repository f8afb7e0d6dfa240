// The toolkit's tweener: the active list, linear interpolation and the widget properties it drives.
#include "platform/uikit/WidgetTween.h"

#include <algorithm>
#include <vector>

#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using System::Ref;

namespace {
std::vector<Ref<WidgetTweener>>& Active() {
  static std::vector<Ref<WidgetTweener>> active;
  return active;
}
}  // namespace

void WidgetTweener::Init(int32_t valueSize, const TweenValue& start, const TweenValue& end, float duration) {
  _valueSize = valueSize;
  _start = start;
  _end = end;
  _value = start;
  _duration = duration;
}

WidgetTweener* WidgetTweener::SetTarget(Widget* target, TweenPropType prop) {
  _target = target;
  _prop = prop;
  return this;
}

void WidgetTweener::Kill(bool complete) {
  if (_killed) return;
  if (complete && !_ended) {
    _normalizedTime = 1;
    _value = _end;
    _ended = true;
    Apply();
    if (_onComplete) {
      auto cb = _onComplete;
      cb(this);
    }
  }
  _killed = true;
}

void WidgetTweener::Apply() {
  if (_target == nullptr || _target->isDisposed()) return;
  Widget* t = _target;
  switch (_prop) {
    case TweenPropType::X: t->set_x(_value.x); break;
    case TweenPropType::Y: t->set_y(_value.x); break;
    case TweenPropType::Z: t->set_z(_value.x); break;
    case TweenPropType::XY: t->SetXY(_value.x, _value.y); break;
    case TweenPropType::Position: t->SetPosition(_value.x, _value.y, _value.z); break;
    case TweenPropType::Width: t->set_width(_value.x); break;
    case TweenPropType::Height: t->set_height(_value.x); break;
    case TweenPropType::Size: t->SetSize(_value.x, _value.y); break;
    case TweenPropType::ScaleX: t->set_scaleX(_value.x); break;
    case TweenPropType::ScaleY: t->set_scaleY(_value.x); break;
    case TweenPropType::Scale: t->SetScale(_value.x, _value.y); break;
    case TweenPropType::Rotation: t->set_rotation(_value.x); break;
    case TweenPropType::Alpha: t->set_alpha(_value.x); break;
    case TweenPropType::None: break;
  }
}

void WidgetTweener::Advance(float dt) {
  if (_killed || _ended || _paused) return;
  _elapsed += dt * _timeScale;
  float t = _elapsed - _delay;
  if (t < 0) return;
  Ref<WidgetTweener> keep(this);
  if (!_started) {
    _started = true;
    if (_onStart) {
      auto cb = _onStart;
      cb(this);
    }
    if (_killed) return;
  }
  _normalizedTime = _duration <= 0 ? 1 : std::min(1.0f, t / _duration);
  TweenValue old = _value;
  auto lerp = [&](float a, float b) { return a + (b - a) * _normalizedTime; };
  _value.x = lerp(_start.x, _end.x);
  _value.y = lerp(_start.y, _end.y);
  _value.z = lerp(_start.z, _end.z);
  _value.w = lerp(_start.w, _end.w);
  _value.d = _start.d + (_end.d - _start.d) * _normalizedTime;
  if (_normalizedTime >= 1) _value = _end;
  _delta.x = _value.x - old.x;
  _delta.y = _value.y - old.y;
  _delta.z = _value.z - old.z;
  _delta.w = _value.w - old.w;
  _delta.d = _value.d - old.d;
  Apply();
  if (_onUpdate) {
    auto cb = _onUpdate;
    cb(this);
  }
  if (_normalizedTime >= 1 && !_killed) {
    _ended = true;
    if (_onComplete) {
      auto cb = _onComplete;
      cb(this);
    }
    _killed = true;
  }
}

Ref<WidgetTweener> WidgetTween::To(float start, float end, float duration) {
  WidgetUpdater::EnsureRunning();
  Ref<WidgetTweener> t(new WidgetTweener());
  TweenValue s, e;
  s.x = start;
  e.x = end;
  t->Init(1, s, e, duration);
  Active().push_back(t);
  return t;
}

Ref<WidgetTweener> WidgetTween::To(HalvaneEngine::Vector2 start, HalvaneEngine::Vector2 end, float duration) {
  WidgetUpdater::EnsureRunning();
  Ref<WidgetTweener> t(new WidgetTweener());
  TweenValue s, e;
  s.x = start.x;
  s.y = start.y;
  e.x = end.x;
  e.y = end.y;
  t->Init(2, s, e, duration);
  Active().push_back(t);
  return t;
}

Ref<WidgetTweener> WidgetTween::DelayedCall(float delay) {
  Ref<WidgetTweener> t = To(0.0f, 0.0f, 0.0f);
  t->SetDelay(delay);
  return t;
}

bool WidgetTween::IsTweening(Widget* target) {
  return std::any_of(Active().begin(), Active().end(),
                     [&](const Ref<WidgetTweener>& t) { return t->target() == target && !t->killed(); });
}

void WidgetTween::Kill(Widget* target, bool complete) {
  if (target == nullptr) return;
  for (auto& t : std::vector<Ref<WidgetTweener>>(Active()))
    if (t->target() == target) t->Kill(complete);
}

void WidgetTween::Update(float deltaTime) {
  // Tweens made during the step start in the next frame.
  std::vector<Ref<WidgetTweener>> snapshot = Active();
  for (auto& t : snapshot) t->Advance(deltaTime);
  std::erase_if(Active(), [](const Ref<WidgetTweener>& t) { return t->killed(); });
}

void WidgetTween::Clear() { Active().clear(); }
size_t WidgetTween::activeCount() { return Active().size(); }

}  // namespace Lumerel
