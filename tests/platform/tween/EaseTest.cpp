// The easing curves by number: known values of the standard equations, the ends, and the flash curves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace {

using Tavork::Tweening::Ease;
using Tavork::Tweening::EaseCurves;

constexpr float kOvershoot = 1.70158f;

float At(Ease ease, float t, float overshoot = kOvershoot, float period = 0.0f) {
  return EaseCurves::Evaluate(ease, t, 1.0f, overshoot, period);
}

TEST(EaseTest, HalfWayValuesOfEachFamily) {
  struct Case {
    Ease ease;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},         {Ease::InSine, 0.2928932f},      {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},      {Ease::InQuad, 0.25f},           {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},         {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},     {Ease::InQuart, 0.0625f},        {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},     {Ease::InQuint, 0.03125f},       {Ease::OutQuint, 0.96875f},
      {Ease::InOutQuint, 0.5f},     {Ease::InExpo, 0.03125f},        {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},      {Ease::InCirc, 0.1339746f},      {Ease::OutCirc, 0.8660254f},
      {Ease::InOutCirc, 0.5f},      {Ease::InElastic, -0.0528837f},  {Ease::OutElastic, 0.9783663f},
      {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},     {Ease::InOutBack, 0.5f},
      {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},    {Ease::InOutBounce, 0.5f},
      // Markers and numbers outside the enumeration are linear.
      {Ease::Unset, 0.5f},          {Ease::INTERNAL_Custom, 0.5f},   {static_cast<Ease>(99), 0.5f},
      {Ease::INTERNAL_Zero, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(At(c.ease, 0.5f), c.expected, 1e-5f) << static_cast<int>(c.ease);
  EXPECT_NEAR(At(Ease::InOutElastic, 0.25f), 0.0257967f, 1e-5f);
  // An amplitude below 1 is taken as 1.
  EXPECT_NEAR(At(Ease::OutElastic, 0.5f, 0.5f, 0.3f), 1.015625f, 1e-5f);
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneOrItsLastLeg) {
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    auto ease = static_cast<Ease>(e);
    EXPECT_NEAR(At(ease, 0.0f), 0.0f, 1e-6f) << e;
    EXPECT_NEAR(At(ease, 1.0f), 1.0f, 1e-6f) << e;
    EXPECT_NEAR(At(ease, 2.0f), 1.0f, 1e-6f) << e;
  }
  // No length: at the end at once, no division by zero.
  EXPECT_EQ(EaseCurves::Evaluate(Ease::InQuad, 0.0f, 0.0f, kOvershoot, 0.0f), 1.0f);
  EXPECT_EQ(EaseCurves::Evaluate(Ease::OutBack, 0.5f, -1.0f, kOvershoot, 0.0f), 1.0f);
}

TEST(EaseTest, FlashLegsByCountAndHeightByPeriod) {
  // The default overshoot rounds to two legs: out to the end and back to the start.
  EXPECT_NEAR(At(Ease::Flash, 0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(At(Ease::Flash, 0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(At(Ease::Flash, 0.75f), 0.5f, 1e-6f);
  EXPECT_NEAR(At(Ease::Flash, 1.0f), 0.0f, 1e-6f);
  // Three legs end on the end value; a positive period shrinks the later legs.
  EXPECT_NEAR(At(Ease::Flash, 1.0f, 3.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(At(Ease::Flash, 0.5f, 3.0f, 1.0f), 0.25f, 1e-5f);
  EXPECT_NEAR(At(Ease::Flash, 1.0f, 3.0f, 1.0f), 1.0f / 3.0f, 1e-5f);
  // The eased variants read the wave at quadratic times.
  EXPECT_NEAR(At(Ease::InFlash, 0.5f, 1.0f), 0.25f, 1e-6f);
  EXPECT_NEAR(At(Ease::OutFlash, 0.5f, 1.0f), 0.75f, 1e-6f);
  EXPECT_NEAR(At(Ease::InOutFlash, 0.25f, 1.0f), 0.125f, 1e-6f);
}

}  // namespace
