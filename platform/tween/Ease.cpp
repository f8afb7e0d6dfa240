// The standard easing equations (sine, power, exponential, circular, elastic, back, bounce) and the flash curves.
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Tavork::Tweening {
namespace {

// Turns elapsed time into eased progress, without state. Evaluate settles the ends first, then
// divides time by duration and picks a formula for the fraction in between; the helpers cover the
// bounce, elastic and flash shapes. Overshoot and period change meaning with the curve: amplitude
// and wave length for elastic, leg count and height falloff for flash, while the back curves use
// overshoot alone, as the strength of their pull.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of one steepness, each moved to its own low point, that meet at height 1. The
// first reaches 7.5625 / 2.75^2 = 1; the second dips to 0.75 and is back at 1 for t = 2 / 2.75.
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Amplitude below 1 is taken as 1, as the equations need it to reach the end.
float Elastic(float t, float amplitude, float period, bool in) {
  float s;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    // The phase shift at which amplitude * sin reaches 1, so the out curve starts at -1 + 1 = 0.
    // For amplitude 1 it equals period / 4, the value used above.
    s = period / kTwoPi * std::asin(1.0f / amplitude);
  }
  if (in) {
    t -= 1.0f;
    return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
  }
  return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
  float s;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / kTwoPi * std::asin(1.0f / amplitude);
  }
  // Maps t to -1..1; both formulas give 0.5 at 0, so the halves join.
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * (amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
  return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1.0f;
}

float FlashWave(float t, float overshoot, float period) {
  int legs = std::max(1, static_cast<int>(std::lround(overshoot)));
  float x = t * static_cast<float>(legs);
  // At t = 1, x equals legs, so the clamp keeps the last leg with within = 1: with period 0, three
  // legs end at 1 and four at 0.
  int leg = std::min(legs - 1, static_cast<int>(std::floor(x)));
  float within = x - static_cast<float>(leg);
  float height = 1.0f;
  if (period > 0.0f) height = 1.0f / (1.0f + period * static_cast<float>(leg));
  // A negative period lowers the early legs instead: with -1 and three legs the heights are 1/3,
  // 1/2 and 1; with +1 they are 1, 1/2 and 1/3.
  if (period < 0.0f) height = std::min(1.0f, 1.0f / (1.0f - period * static_cast<float>(legs - 1 - leg)));
  // Even legs climb towards the end, odd legs fall back towards the start.
  float v = (leg % 2 == 0) ? within : 1.0f - within;
  return v * height;
}

}  // namespace

float EaseCurves::Evaluate(Ease ease, float time, float duration, float overshoot, float period) {
  if (ease == Ease::INTERNAL_Zero) return 1.0f;
  // Written as a negation so that a NaN duration counts as finished along with zero and negative
  // ones, before anything divides by it.
  if (!(duration > 0.0f) || time >= duration) {
    // Curves that end elsewhere than 1 end where their own equation puts them.
    if (ease >= Ease::Flash && ease <= Ease::InOutFlash) return FlashWave(1.0f, overshoot, period);
    return 1.0f;
  }
  if (!(time > 0.0f)) return 0.0f;
  float t = time / duration;
  switch (ease) {
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
      return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
    // The max keeps rounding from pushing the root's argument below zero, which would give NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(std::max(0.0f, 1.0f - u * u)); }
    case Ease::InOutCirc: {
      float u = 2.0f * t;
      if (u < 1.0f) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) - 1.0f);
      u -= 2.0f;
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f);
    }
    // A zero period selects a default, since Elastic divides by it.
    case Ease::InElastic: return Elastic(t, overshoot, period == 0.0f ? 0.3f : period, true);
    case Ease::OutElastic: return Elastic(t, overshoot, period == 0.0f ? 0.3f : period, false);
    case Ease::InOutElastic: return InOutElastic(t, overshoot, period == 0.0f ? 0.45f : period);
    // Dips below 0 early on: overshoot 2 at t = 0.5 gives 0.25 * (1.5 - 2) = -0.125.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f; }
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::Flash: return FlashWave(t, overshoot, period);
    // The flash variants bend time, not height: with four legs the first one here lasts until t =
    // 0.5, where t * t is 0.25.
    case Ease::InFlash: return FlashWave(t * t, overshoot, period);
    case Ease::OutFlash: return FlashWave(-t * (t - 2.0f), overshoot, period);
    case Ease::InOutFlash:
      return FlashWave(t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t, overshoot, period);
    default: return t;
  }
}

}  // namespace Tavork::Tweening
