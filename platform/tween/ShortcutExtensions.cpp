// The engine shortcuts: getters and setters over transform values, the jump sequence and the rotate modes.
#include "platform/tween/ShortcutExtensions.h"

#include <cmath>
#include <memory>

#include "platform/engine/Quaternion.h"
#include "platform/system/Exception.h"
#include "platform/tween/TweenSystem.h"

namespace Tavork::Tweening {

using HalvaneEngine::Quaternion;
using HalvaneEngine::RectTransform;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;

namespace {

// Turns the raw pointer into a Ref for the getter and setter lambdas to capture, so a tween
// carries its own reference instead of a bare pointer. It has to run before a tween is built,
// since it is the null check as well.
template <class T>
Ref<T> Need(T* target) {
  if (target == nullptr) throw System::NullReferenceException();
  return Ref<T>(target);
}

// Tags the new tween with the object, which is the key VexoKill passes on. Callers name V
// themselves because it cannot be deduced from a lambda handed to a std::function parameter.
template <class V, class T>
Ref<TweenerCore<V>> Start(const Ref<T>& target, std::function<V()> getter, std::function<void(V)> setter, V end,
                          float duration, bool snapping) {
  Ref<TweenerCore<V>> tween = TweenSystem::To<V>(std::move(getter), std::move(setter), end, duration);
  tween->SetTarget(System::Any(target));
  tween->SetSnapping(snapping);
  return tween;
}

// The end angle on the shortest way from start: the difference kept within half a turn.
float Shortest(float start, float end) {
  // fmod leaves a difference between -360 and 360, and one further turn brings it within -180 to
  // 180. From 350 to 10, -340 becomes 20 and the result is 370, so the angle runs on past 360
  // instead of turning back.
  float d = std::fmod(end - start, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return start + d;
}

}  // namespace

// Passes false for snapping, so fractional scales such as 1.25 reach the object.
Ref<TweenerCore<Vector3>> ShortcutExtensions::VexoScale(Transform* target, const Vector3& endValue, float duration) {
  Ref<Transform> t = Need(target);
  return Start<Vector3>(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->set_localScale(v); }, endValue,
                        duration, false);
}

Ref<TweenerCore<Vector3>> ShortcutExtensions::VexoMove(Transform* target, const Vector3& endValue, float duration,
                                                       bool snapping) {
  Ref<Transform> t = Need(target);
  return Start<Vector3>(t, [t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); }, endValue, duration,
                        snapping);
}

Ref<TweenerCore<Vector3>> ShortcutExtensions::VexoLocalMove(Transform* target, const Vector3& endValue, float duration,
                                                            bool snapping) {
  Ref<Transform> t = Need(target);
  return Start<Vector3>(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); }, endValue,
                        duration, snapping);
}

// Builds four tweens that start together: x, z and the base of y run linearly over the whole
// duration, and a hop adds height on top of the base. With numJumps 2 and duration 1 the hop is 4
// loops of 0.25 seconds, alternately up and down.
Ref<Sequence> ShortcutExtensions::VexoLocalJump(Transform* target, const Vector3& endValue, float jumpPower,
                                                int32_t numJumps, float duration, bool snapping) {
  Ref<Transform> t = Need(target);
  // The hop's length is divided by this count, so 0 must not get through.
  if (numJumps < 1) numJumps = 1;
  // y is the straight line plus the height of the jump; two tweens write their halves and the sum is set.
  struct Jump {
    float baseY = 0.0f;
    float offsetY = 0.0f;
  };
  // The lambdas of both y tweens outlive this call, so the two halves live in shared storage and
  // not on the stack.
  auto jump = std::make_shared<Jump>();
  // Reads the position afresh and replaces y only, keeping what the x and z tweens wrote. Snapping
  // rounds the sum, because halves of 0.4 and 0.4 rounded one by one would give 0 where the sum
  // gives 1.
  auto writeY = [t, jump, snapping] {
    Vector3 p = t->localPosition();
    float y = jump->baseY + jump->offsetY;
    p.y = snapping ? std::round(y) : y;
    t->set_localPosition(p);
  };
  Ref<Sequence> s = TweenSystem::Sequence();
  s->SetTarget(System::Any(t));
  Ref<TweenerCore<float>> x = TweenSystem::To<float>(
      [t] { return t->localPosition().x; },
      [t](float v) {
        Vector3 p = t->localPosition();
        p.x = v;
        t->set_localPosition(p);
      },
      endValue.x, duration);
  x->SetEase(Ease::Linear)->SetTarget(System::Any(t));
  // SetEase and SetTarget return a Tween*, while SetSnapping belongs to Tweener, so it needs its
  // own statement.
  x->SetSnapping(snapping);
  Ref<TweenerCore<float>> z = TweenSystem::To<float>(
      [t] { return t->localPosition().z; },
      [t](float v) {
        Vector3 p = t->localPosition();
        p.z = v;
        t->set_localPosition(p);
      },
      endValue.z, duration);
  z->SetEase(Ease::Linear)->SetTarget(System::Any(t));
  z->SetSnapping(snapping);
  Ref<TweenerCore<float>> y = TweenSystem::To<float>(
      [t, jump] {
        // Storing the value that is read lets the hop's first write add its height to the real
        // starting level and not to 0.
        jump->baseY = t->localPosition().y;
        return jump->baseY;
      },
      [jump, writeY](float v) {
        jump->baseY = v;
        writeY();
      },
      endValue.y, duration);
  y->SetEase(Ease::Linear)->SetTarget(System::Any(t));
  Ref<TweenerCore<float>> hop = TweenSystem::To<float>(
      [] { return 0.0f; },
      [jump, writeY](float v) {
        jump->offsetY = v;
        writeY();
      },
      jumpPower, duration / static_cast<float>(numJumps * 2));
  // Even loops rise with OutQuad and odd ones read the same curve backwards, so the fall gathers
  // speed. The loop count is even, so the last loop ends at offset 0 and y lands on endValue.y.
  hop->SetEase(Ease::OutQuad)->SetLoops(numJumps * 2, LoopType::Yoyo)->SetTarget(System::Any(t));
  // Each Join takes the start of the tween before it, here 0. y has to be added before hop, since
  // elements at one time run in the order placed and the getter of y must fill baseY first.
  s->Append(x)->Join(z)->Join(y)->Join(hop);
  return s;
}

Ref<TweenerCore<Vector3>> ShortcutExtensions::VexoRotate(Transform* target, const Vector3& endValue, float duration,
                                                         RotateMode mode) {
  Ref<Transform> t = Need(target);
  if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
    // The tweened value is the added rotation, from none to endValue, over the rotation at the start.
    auto startRotation = std::make_shared<Quaternion>(Quaternion::identity);
    bool world = mode == RotateMode::WorldAxisAdd;
    return Start<Vector3>(
        t,
        [t, startRotation] {
          *startRotation = t->rotation();
          return Vector3::zero;
        },
        [t, startRotation, world](Vector3 added) {
          Quaternion q = Quaternion::Euler(added);
          // Quaternion products depend on order: the added rotation on the left turns about the
          // world axes, on the right about the object's own.
          t->set_rotation(world ? q * *startRotation : *startRotation * q);
        },
        endValue, duration, false);
  }
  Ref<TweenerCore<Vector3>> tween = Start<Vector3>(
      t, [t] { return t->eulerAngles(); }, [t](Vector3 v) { t->set_eulerAngles(v); }, endValue, duration, false);
  // The shortest way depends on the start angles, so it is worked out in a hook that gets both
  // values by reference. Without the hook an end of 720 from 0 stays two full turns; Shortest
  // would reduce it to 0.
  if (mode == RotateMode::Fast) {
    tween->SetStartupHook([](Vector3& start, Vector3& end) {
      end = Vector3(Shortest(start.x, end.x), Shortest(start.y, end.y), Shortest(start.z, end.z));
    });
  }
  return tween;
}

// The setter reads the whole position at each write and replaces x alone, so a tween of y running
// on the same object keeps its progress.
Ref<TweenerCore<float>> ShortcutExtensions::VexoLocalMoveX(Transform* target, float endValue, float duration,
                                                           bool snapping) {
  Ref<Transform> t = Need(target);
  return Start<float>(
      t, [t] { return t->localPosition().x; },
      [t](float v) {
        Vector3 p = t->localPosition();
        p.x = v;
        t->set_localPosition(p);
      },
      endValue, duration, snapping);
}

Ref<TweenerCore<float>> ShortcutExtensions::VexoLocalMoveY(Transform* target, float endValue, float duration,
                                                           bool snapping) {
  Ref<Transform> t = Need(target);
  return Start<float>(
      t, [t] { return t->localPosition().y; },
      [t](float v) {
        Vector3 p = t->localPosition();
        p.y = v;
        t->set_localPosition(p);
      },
      endValue, duration, snapping);
}

// Builds the key the way Start builds the target, an Any around a Ref, so a change to one needs
// the same change to the other.
int32_t ShortcutExtensions::VexoKill(Transform* target, bool complete) {
  Ref<Transform> t = Need(target);
  return TweenSystem::Kill(System::Any(t), complete);
}

Ref<TweenerCore<float>> ShortcutExtensions::VexoAnchorPosX(RectTransform* target, float endValue, float duration,
                                                           bool snapping) {
  Ref<RectTransform> t = Need(target);
  // The anchored position is written as a whole, so the other axis is read at the moment of
  // writing; a value captured earlier would undo a VexoAnchorPosY tween running alongside.
  return Start<float>(
      t, [t] { return t->anchoredPosition().x; },
      [t](float v) { t->set_anchoredPosition(Vector2(v, t->anchoredPosition().y)); }, endValue, duration, snapping);
}

Ref<TweenerCore<float>> ShortcutExtensions::VexoAnchorPosY(RectTransform* target, float endValue, float duration,
                                                           bool snapping) {
  Ref<RectTransform> t = Need(target);
  return Start<float>(
      t, [t] { return t->anchoredPosition().y; },
      [t](float v) { t->set_anchoredPosition(Vector2(t->anchoredPosition().x, v)); }, endValue, duration, snapping);
}

// Writes both axes together, so it competes with a VexoAnchorPosX or VexoAnchorPosY tween on the
// same object, and the last write of a frame stands.
Ref<TweenerCore<Vector2>> ShortcutExtensions::VexoAnchorPos(RectTransform* target, const Vector2& endValue,
                                                            float duration, bool snapping) {
  Ref<RectTransform> t = Need(target);
  return Start<Vector2>(t, [t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->set_anchoredPosition(v); },
                        endValue, duration, snapping);
}

Ref<TweenerCore<Vector2>> ShortcutExtensions::VexoSizeDelta(RectTransform* target, const Vector2& endValue,
                                                            float duration, bool snapping) {
  Ref<RectTransform> t = Need(target);
  return Start<Vector2>(t, [t] { return t->sizeDelta(); }, [t](Vector2 v) { t->set_sizeDelta(v); }, endValue,
                        duration, snapping);
}

}  // namespace Tavork::Tweening
