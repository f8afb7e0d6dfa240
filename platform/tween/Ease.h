// The easing curves by number: one evaluator for every tweener of the program.
#pragma once

#include "platform/tween/Enums.h"

namespace Tavork::Tweening {

class EaseCurves {
public:
  EaseCurves() = delete;
  // The eased fraction of the way from start to end at `time` of `duration` seconds. A duration of 0 or less,
  // or a time at or past it, is the end (1); a time of 0 or less is the start (0) for every curve but
  // INTERNAL_Zero. `overshootOrAmplitude` is the back curves' overshoot and the elastic curves' amplitude;
  // `period` is the elastic curves' period (0 takes 0.3, or 0.45 for InOutElastic).
  //
  // Unset, INTERNAL_Custom (no custom curve is held here) and numbers outside the enumeration are linear.
  // INTERNAL_Zero is at the end at once.
  //
  // The flash curves are this library's own: the value runs to the end and back as a triangle wave of
  // n = max(1, round(overshootOrAmplitude)) legs, so it finishes on the end value for odd n and on the start value
  // for even n. Flash spaces the legs evenly; InFlash makes them quicker towards the end (the wave is read at
  // the quadratic-in time), OutFlash slower (quadratic-out time), InOutFlash both ways (quadratic-in-out time).
  // `period` scales the height of the legs after the first: 0 keeps them all full; p > 0 makes leg k
  // (from 0) reach 1 / (1 + p * k) of the way, so they fade out; p < 0 grows them the same way, up to full.
  static float Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude, float period);
};

}  // namespace Tavork::Tweening
