// Tables of the value types' operations with the engine's single-precision constants, epsilons and conventions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// Calls the vector, quaternion, colour, rect and layer operations on literal inputs and compares
// the results with written-out expected values, often row by row from a table. EXPECT_EQ goes
// through the types' own ==, which is exact, so it is used where float arithmetic gives a definite
// answer. Results that pass through trigonometry or roots are mostly checked with Near,
// EXPECT_NEAR or a bound on the angle between two rotations. The tests share no objects, but the
// layer names are static state, so the test that changes them resets them before and after.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Measures the distance between the two points, so the tolerance is absolute and covers the three
// components together. A NaN component makes the length NaN and the comparison false, so a broken
// result fails instead of slipping through.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) { return (a - b).magnitude() < tolerance; }

TEST(ValueTypeTables, ConstantsAreSingleFloatsAsScriptsReadThem) {
  // A row gives the same constant twice, as its bit pattern and as the double it widens to.
  // Color.yellow.g is 235/255, which as a float widens to 0.9215686321258545 and not to the
  // nearest double, 0.92156862745098.
  struct Case {
    const char* name;
    float value;
    uint32_t bits;
    double widened;
  };
  const Case cases[] = {
      {"Vector2.kEpsilon", Vector2::kEpsilon, 0x3727C5AC, 9.999999747378752e-06},
      {"Vector2.kEpsilonNormalSqrt", Vector2::kEpsilonNormalSqrt, 0x26901D7D, 1.0000000036274937e-15},
      {"Vector3.kEpsilon", Vector3::kEpsilon, 0x3727C5AC, 9.999999747378752e-06},
      {"Vector3.kEpsilonNormalSqrt", Vector3::kEpsilonNormalSqrt, 0x26901D7D, 1.0000000036274937e-15},
      {"Vector4.kEpsilon", Vector4::kEpsilon, 0x3727C5AC, 9.999999747378752e-06},
      {"Quaternion.kEpsilon", Quaternion::kEpsilon, 0x358637BD, 9.999999974752427e-07},
      {"Color.yellow.g", Color::yellow.g, 0x3F6BEBEC, 0.9215686321258545},
      {"Color.yellow.b", Color::yellow.b, 0x3C808081, 0.01568627543747425},
  };
  for (const Case& c : cases) {
    // Comparing bits pins the exact float. A constant that is one step off, or was kept as a
    // double and rounded elsewhere, would fail here.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.value), c.bits) << c.name;
    // Widening a float to double loses nothing, so exact equality is right. For kEpsilon the
    // result is 9.999999747378752e-06 and not 1e-05.
    EXPECT_EQ(static_cast<double>(c.value), c.widened) << c.name;
  }
}

TEST(ValueTypeTables, NamedConstants) {
  EXPECT_EQ(Vector3::forward, Vector3(0, 0, 1));
  EXPECT_EQ(Vector3::back, Vector3(0, 0, -1));
  EXPECT_EQ(Vector3::left, Vector3(-1, 0, 0));
  EXPECT_EQ(Vector2::down, Vector2(0, -1));
  // Infinities compare equal to themselves, but subtracting them gives NaN. An equality based on
  // differences, as in Near, would therefore fail on these two lines.
  EXPECT_EQ(Vector3::negativeInfinity, Vector3(-kInf, -kInf, -kInf));
  EXPECT_EQ(Vector4::positiveInfinity, Vector4(kInf, kInf, kInf, kInf));
  EXPECT_EQ(Quaternion::identity, Quaternion(0, 0, 0, 1));
  EXPECT_EQ(Color::clear, Color(0, 0, 0, 0));
  // Opaque black differs from Color::clear in alpha alone, so the two must not be swapped as a
  // default.
  EXPECT_EQ(Color::black.a, 1.0f);
  EXPECT_EQ(Color::gray, Color::grey);
  // The three-argument colour fills alpha with 1, while the short vector constructors below fill
  // what is left out with 0.
  EXPECT_EQ(Color(1, 2, 3).a, 1.0f);
  EXPECT_EQ(Vector4(1, 2), Vector4(1, 2, 0, 0));
  EXPECT_EQ(Vector4(1, 2, 3), Vector4(1, 2, 3, 0));
  EXPECT_EQ(Vector3(1, 2), Vector3(1, 2, 0));
}

// Magnitudes at or below kEpsilon normalise to zero; just above they give a unit vector.
TEST(ValueTypeTables, NormalisationOfTinyVectors) {
  // The limit itself counts as tiny, so the comparison in the code under test has to be strict.
  // 1e-5 gives zero and 1.1e-5 already gives a unit vector.
  const float at = Vector3::kEpsilon;
  const float above = 1.1e-5f;
  EXPECT_EQ(Vector2(at, 0).normalized(), Vector2::zero);
  EXPECT_EQ(Vector2(above, 0).normalized(), Vector2(1, 0));
  EXPECT_EQ(Vector3(0, at, 0).normalized(), Vector3::zero);
  EXPECT_EQ(Vector3(0, above, 0).normalized(), Vector3(0, 1, 0));
  // The length sits in w alone here, which shows that the fourth component counts towards the
  // magnitude.
  EXPECT_EQ(Vector4(0, 0, 0, at).normalized(), Vector4::zero);
  EXPECT_EQ(Vector4::Normalize(Vector4(0, 0, 0, above)), Vector4(0, 0, 0, 1));
  // A 3-4-5 triangle: the length is 5, and 3/5 and 4/5 round to the same floats as the literals
  // 0.6f and 0.8f, so exact equality holds.
  EXPECT_EQ(Vector3::Normalize(Vector3(3, 0, 4)), Vector3(0.6f, 0, 0.8f));
  Vector3 v(0, 0, 5);
  // The member Normalize changes the vector in place, while normalized() and the static form
  // return a new one.
  v.Normalize();
  EXPECT_EQ(v, Vector3::forward);
  // A zero quaternion normalises to the identity.
  EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
  // The length is 2, so w becomes 2/2 = 1 and the result is exactly the identity.
  EXPECT_EQ(Quaternion(0, 0, 0, 2).normalized(), Quaternion::identity);
}

TEST(ValueTypeTables, Angles) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  // The vectors in this table have z = 0, so the loop can run each row through both Vector3 and
  // Vector2. A row with depth would need a separate expectation for the flat version.
  const Case cases[] = {
      {Vector3::right, Vector3::up, 90.0f},
      {Vector3::right, Vector3::left, 180.0f},
      {Vector3::right, Vector3(1, 1, 0), 45.0f},
      {Vector3::right, Vector3::right * 7, 0.0f},
      // Below kEpsilonNormalSqrt the product of the lengths gives 0 rather than NaN.
      {Vector3(1e-16f, 0, 0), Vector3::up, 0.0f},
      {Vector3::zero, Vector3::zero, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from.ToString() << c.to.ToString();
    // The Vector3 arguments convert to Vector2 by dropping z, which changes nothing for these
    // rows.
    EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 1e-3f) << c.from.ToString() << c.to.ToString();
  }
  // The sign comes from the side of the axis on which the cross product falls. Forward cross right
  // is (0, 1, 0), which points along up, so the angle is +90; swapping the arguments on the next
  // line turns it to -90.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f, 1e-3f);
  // A zero axis gives the sign of zero, which is positive.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::zero), 90.0f, 1e-3f);
  // In two dimensions a counterclockwise turn is positive, so going from up to right is a negative
  // quarter turn.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // Both quaternions stand for no rotation. Their dot product is -1, and without taking its
  // absolute value the formula 2 * acos(dot) would report 360 degrees instead of 0.
  EXPECT_EQ(Quaternion::Angle(Quaternion::identity, Quaternion(0, 0, 0, -1)), 0.0f);
}

TEST(ValueTypeTables, VectorOperations) {
  EXPECT_EQ(Vector2::Lerp(Vector2(1, 2), Vector2(3, 4), 0), Vector2(1, 2));
  // Lerp clamps t to 0..1, so -1 gives the start point. LerpUnclamped extrapolates on the next
  // line: 1 + (3 - 1) * -1 = -1 and 2 + (4 - 2) * -1 = 0.
  EXPECT_EQ(Vector2::Lerp(Vector2(1, 2), Vector2(3, 4), -1), Vector2(1, 2));
  EXPECT_EQ(Vector2::LerpUnclamped(Vector2(1, 2), Vector2(3, 4), -1), Vector2(-1, 0));
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4), Vector2(0, 4));
  // A negative step moves away from the target, so callers can use it to push a point back. It is
  // not clamped to zero.
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), -4), Vector2(0, -4));
  // The dot product with the normal is -1, and v - 2 * dot * n gives (1, -1) + (0, 2) = (1, 1).
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
  // The length is 50, so the vector is scaled by 5/50 to (3, 4). The next line has length 5, under
  // its limit of 6, and comes back unchanged.
  EXPECT_EQ(Vector2::ClampMagnitude(Vector2(30, 40), 5), Vector2(3, 4));
  EXPECT_EQ(Vector2::ClampMagnitude(Vector2(3, 4), 6), Vector2(3, 4));
  // Min and Max work component by component, so the result (2, 5) is neither of the two inputs.
  EXPECT_EQ(Vector2::Max(Vector2(1, 5), Vector2(2, 4)), Vector2(2, 5));
  EXPECT_EQ(Vector2::Distance(Vector2::zero, Vector2(3, 4)), 5.0f);
  EXPECT_EQ(Vector2::SqrMagnitude(Vector2(3, 4)), 25.0f);
  EXPECT_EQ(Vector2(3, 4).SqrMagnitude(), Vector2(3, 4).sqrMagnitude());
  Vector2 scaled(2, 3);
  // The member form overwrites the vector it is called on, and the static form two lines down must
  // give the same products, 2 * 4 and 3 * 5.
  scaled.Scale(Vector2(4, 5));
  EXPECT_EQ(scaled, Vector2(8, 15));
  EXPECT_EQ(Vector2::Scale(Vector2(2, 3), Vector2(4, 5)), Vector2(8, 15));

  // 4 + 9 + 36 = 49, a perfect square, so the root is exactly 7 and no tolerance is needed.
  EXPECT_EQ(Vector3::Distance(Vector3::zero, Vector3(2, 3, 6)), 7.0f);
  EXPECT_EQ(Vector3::Magnitude(Vector3(2, 3, 6)), 7.0f);
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, -3), Vector3(2, 4, -4)), Vector3(2, 5, -3));
  // A zero normal describes no plane. The vector comes back as it was, where a plain division by
  // the squared normal would give NaN.
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::zero), Vector3(1, 1, 0));
  // Two limits apply at once. The quarter turn from right to forward is cut at pi/4, and the
  // length may grow by 0.5 from 1 towards 2, which gives 1.5 in the diagonal direction.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right, Vector3::forward * 2, std::acos(-1.0f) / 4, 0.5f),
                   Vector3(1, 0, 1).normalized() * 1.5f));
  // Limits larger than the remaining angle and length stop at the target instead of overshooting
  // it.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right, Vector3::forward, 10, 10), Vector3::forward));

  EXPECT_EQ(Vector4::Dot(Vector4(1, 2, 3, 4), Vector4(1, 1, 1, 1)), 10.0f);
  EXPECT_EQ(Vector4::Distance(Vector4(1, 1, 1, 1), Vector4::zero), 2.0f);
  EXPECT_EQ(Vector4::Magnitude(Vector4(1, 1, 1, 1)), Vector4(1, 1, 1, 1).magnitude());
  EXPECT_EQ(Vector4::MoveTowards(Vector4::zero, Vector4(0, 0, 0, 8), 2), Vector4(0, 0, 0, 2));
  EXPECT_EQ(Vector4::Lerp(Vector4::zero, Vector4::one, 0.5f), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
  // The last component shows that the minimum goes by value and not by size: -1 is taken over 0.
  EXPECT_EQ(Vector4::Min(Vector4(1, 5, 3, 0), Vector4(2, 4, 3, -1)), Vector4(1, 4, 3, -1));
  EXPECT_EQ(Vector4::Scale(Vector4(1, 2, 3, 4), Vector4(2, 2, 2, 2)), Vector4(2, 4, 6, 8));
}

TEST(ValueTypeTables, SlerpOfDirectionsInterpolatesAngleAndLength) {
  const float t[] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (float step : t) {
    Vector3 v = Vector3::Slerp(Vector3::right, Vector3::forward * 3, step);
    // The length runs linearly from 1 to 3 while the direction turns. At step 0.25 it is 1.5 and
    // the angle is 22.5 degrees.
    EXPECT_NEAR(v.magnitude(), 1.0f + 2.0f * step, 1e-4f) << step;
    // The angle goes through acos, which is steep near 1, so a rounding error in the cosine shows
    // up larger here than in the length. That is why this bound is wider.
    EXPECT_NEAR(Vector3::Angle(Vector3::right, v), 90.0f * step, 1e-2f) << step;
  }
  // A step of 2 is clamped to the end point. Unclamped on the next line, it doubles the quarter
  // turn to 180 degrees and arrives at left.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 2), Vector3::forward));
  EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right, Vector3::forward, 2), Vector3::left));
  // Opposite directions still turn through a half circle at constant length.
  Vector3 half = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
  // A straight blend of right and left would pass through the zero vector at the midpoint, so a
  // length of 1 shows that the turn is real.
  EXPECT_NEAR(half.magnitude(), 1.0f, 1e-4f);
  // Opposite directions share many possible turning planes. The check asks for a right angle to
  // the start and leaves the chosen plane open.
  EXPECT_NEAR(Vector3::Dot(half, Vector3::right), 0.0f, 1e-4f);
}

// Z first, then X, then Y, angles in degrees.
TEST(ValueTypeTables, EulerConventionAndRoundTrips) {
  // A positive quarter turn about y takes forward to right. The three single-axis lines fix the
  // direction of rotation for each axis before the combined ones test the order.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up));
  // Tells the order apart: x first sends forward to down, which y then leaves alone. With y first,
  // forward would go to right and stay there.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down));
  // The same test for z before y: z sends right to up, which y leaves alone. With y first, right
  // would turn to back and z would not move it.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::right, Vector3::up));
  EXPECT_EQ(Quaternion::Euler(Vector3(10, 20, 30)), Quaternion::Euler(10, 20, 30));

  struct Case {
    Vector3 euler, expected;
  };
  // Angles read back lie in the range from 0 to 360, so -30 returns as 330, 370 as 10 and -10 as
  // 350. New rows need expectations in that range.
  const Case cases[] = {
      {Vector3(10, 20, 30), Vector3(10, 20, 30)}, {Vector3(-30, 0, 0), Vector3(330, 0, 0)},
      {Vector3(0, -90, 0), Vector3(0, 270, 0)},   {Vector3(45, 45, 45), Vector3(45, 45, 45)},
      {Vector3(0, 0, 0), Vector3(0, 0, 0)},       {Vector3(80, 370, -10), Vector3(80, 10, 350)},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    Vector3 angles = q.eulerAngles();
    // Near compares plain numbers and does not know that 360 equals 0. An angle that came back
    // just under 360 where 0 is expected would fail, so the wrap itself is tested too.
    EXPECT_TRUE(Near(angles, c.expected, 2e-3f)) << c.euler.ToString() << " -> " << angles.ToString("F4");
    // Rebuilding the rotation from the angles read back shows that they describe the same
    // orientation and not just plausible numbers.
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(angles)), 1e-2f) << c.euler.ToString();
    // Negative zero equals zero in the comparison above, so only the sign bit can show that x came
    // back as -0.
    EXPECT_FALSE(std::signbit(angles.x)) << c.euler.ToString();
  }
  // At the pole the angles differ but the rotation is the same.
  Quaternion pole = Quaternion::Euler(90, 45, 0);
  // With x at 90 degrees, y and z turn about the same line, so just their combination is fixed.
  // Comparing y with 45 would be wrong, and the rotations are compared instead.
  EXPECT_LT(Quaternion::Angle(pole, Quaternion::Euler(pole.eulerAngles())), 1e-2f);

  Quaternion q;
  q.set_eulerAngles(Vector3(0, 90, 0));
  EXPECT_TRUE(Near(q * Vector3::forward, Vector3::right));
}

TEST(ValueTypeTables, LookFromToAndAxisRotations) {
  // The directions are of mixed length and include one straight back and one with a downward
  // slope, so the functions have to normalise for themselves.
  const Vector3 directions[] = {Vector3(1, 1, 0), Vector3(0, 0, -1), Vector3(3, -2, 5), Vector3::right,
                                Vector3(0.2f, 0.9f, -0.1f)};
  for (const Vector3& d : directions) {
    Quaternion look = Quaternion::LookRotation(d);
    EXPECT_TRUE(Near(look * Vector3::forward, d.normalized())) << d.ToString();
    // The rotated up stays in the plane of forward and world up, on its upper side.
    Vector3 up = look * Vector3::up;
    // The rotated up must be square to the viewing direction, and the next line rules out the
    // upside-down solution that would also satisfy this.
    EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0.0f, 1e-4f) << d.ToString();
    EXPECT_GE(up.y, 0.0f) << d.ToString();
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::up, d) * Vector3::up, d.normalized())) << d.ToString();
  }
  // For opposite vectors the cross product is zero and gives no axis. Any axis square to up makes
  // a valid half turn, so the test looks at where up lands and not at the quaternion.
  EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down));
  // No direction means no rotation: zero input gives the identity here, as it does for
  // LookRotation and for a zero AngleAxis axis below.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
  // Looking straight up with the default up has no roll to keep: a quarter turn about x.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  // Forward is already aligned, so the second argument decides the roll alone and has to bring up
  // onto right.
  Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
  EXPECT_TRUE(Near(rolled * Vector3::up, Vector3::right));

  Quaternion set;
  set.SetLookRotation(Vector3::right);
  EXPECT_TRUE(Near(set * Vector3::forward, Vector3::right));
  // Starts from the rotation that the setter before it left behind, which must not show in the
  // result.
  set.SetFromToRotation(Vector3::right, Vector3::up);
  EXPECT_TRUE(Near(set * Vector3::right, Vector3::up));

  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
  // An axis of length 5 gives the same quarter turn as a unit axis, so callers need not normalise
  // it.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward, Vector3::right));
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);
  Quaternion r = Quaternion::Euler(10, 20, 30);
  // Angle ignores the overall sign of a quaternion, so a product that came out as minus the
  // identity would pass too, as it should.
  EXPECT_LT(Quaternion::Angle(Quaternion::Inverse(r) * r, Quaternion::identity), 1e-2f);
}

TEST(ValueTypeTables, QuaternionInterpolation) {
  Quaternion a = Quaternion::identity;
  Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
  // Slerp clamps 3 to 1 and stays at 90 degrees, while SlerpUnclamped on the next line goes on to
  // 1.5 * 90 = 135.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 3)), 90.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::SlerpUnclamped(a, b, 1.5f)), 135.0f, 1e-2f);
  // At the midpoint a normalised straight blend gives the same rotation as Slerp by symmetry. Away
  // from the middle the two differ, so 45 degrees would not carry over to, say, a quarter step.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), 45.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, -1)), 0.0f, 1e-2f);
  // The shorter way round: -b is the same rotation.
  Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  // The dot product of a and -b is negative. Without flipping one side, the blend would take the
  // long way round and stand at 135 degrees instead of 45.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), 45.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-2f);
  // The step of 200 degrees is larger than the 90 between a and b, so the result stops at b.
  EXPECT_LT(Quaternion::Angle(Quaternion::RotateTowards(a, b, 200), b), 1e-2f);
  // A quaternion holds half the rotation angle, so a 90 degree turn gives cos(45 degrees), about
  // 0.7071.
  EXPECT_NEAR(Quaternion::Dot(a, b), std::cos(std::acos(-1.0f) / 4), 1e-6f);
  // The engine's tolerant == tests the signed dot product, so -b is not equal to b there.
  EXPECT_TRUE(Quaternion::ApproximatelyEquals(b, Quaternion(b.x, b.y * 1.0000001f, b.z, b.w)));
  EXPECT_FALSE(Quaternion::ApproximatelyEquals(b, negB));
}

TEST(ValueTypeTables, ColourConversions) {
  struct Hsv {
    float h, s, v;
    Color rgb;
  };
  // Hue runs from 0 to 1 round the colour circle with a primary or mixed colour every sixth. A hue
  // of 1 meets 0 again at red, and the last three rows cover grey, black and half saturation.
  const Hsv table[] = {
      {0, 1, 1, Color::red},
      {1.0f / 3.0f, 1, 1, Color::green},
      {2.0f / 3.0f, 1, 1, Color::blue},
      {1.0f / 6.0f, 1, 1, Color(1, 1, 0, 1)},
      {0.5f, 1, 1, Color::cyan},
      {5.0f / 6.0f, 1, 1, Color::magenta},
      {1, 1, 1, Color::red},
      {0.3f, 0, 0.25f, Color(0.25f, 0.25f, 0.25f, 1)},
      {0.3f, 1, 0, Color::black},
      {0, 0.5f, 1, Color(1, 0.5f, 0.5f, 1)},
  };
  for (const Hsv& c : table) {
    Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
    // Hues such as 1/3 have no exact float, so the channels may miss 0 or 1 by a rounding step and
    // the tolerant comparison is used.
    EXPECT_TRUE(Color::ApproximatelyEquals(rgb, c.rgb)) << c.h << " " << rgb.ToString();
    EXPECT_EQ(rgb.a, 1.0f);
    // Starting at -1, outside the valid range, makes an output that was left unwritten show up in
    // the checks.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(rgb, h, s, v);
    EXPECT_NEAR(v, c.v, 1e-5f);
    // Grey has no hue, and black has neither hue nor saturation, so for those rows just v can be
    // compared after the round trip.
    if (c.s > 0 && c.v > 0) {
      EXPECT_NEAR(s, c.s, 1e-5f);
      // Hue 1 goes in but red reads back as 0. Taking both modulo 1 treats them as the same point
      // of the circle.
      EXPECT_NEAR(std::fmod(h, 1.0f), std::fmod(c.h, 1.0f), 1e-5f);
    }
  }
  // Values above 1 stay unless hdr is off; a grey (no saturation) is never clamped.
  EXPECT_EQ(Color::HSVToRGB(0, 0.5f, 2), Color(2, 1, 1, 1));
  // With v = 2 and s = 0.5 the channels are 2, 1 and 1. Turning hdr off cuts red to 1, which
  // leaves white.
  EXPECT_EQ(Color::HSVToRGB(0, 0.5f, 2, false), Color(1, 1, 1, 1));
  EXPECT_EQ(Color::HSVToRGB(0, 0, 2, false), Color(2, 2, 2, 1));

  EXPECT_NEAR(Color(0.2f, 0.4f, 0.6f).grayscale(), 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f, 1e-7f);
  // Alpha is 0.9, the largest number present, yet it does not count as a colour component.
  EXPECT_EQ(Color(0.1f, 0.3f, 0.2f, 0.9f).maxColorComponent(), 0.3f);
  Color lin = Color(0.04f, 1, 0, 0.3f).linear();
  // 0.04 lies under the sRGB threshold of 0.04045, where the curve is a straight line with divisor
  // 12.92. Larger values take the power branch.
  EXPECT_NEAR(lin.r, 0.04f / 12.92f, 1e-7f);
  EXPECT_EQ(lin.g, 1.0f);
  // Alpha is coverage and not light, so the conversion leaves it as it is.
  EXPECT_EQ(lin.a, 0.3f);
  EXPECT_NEAR(Color(0.2f, 0.7f, 1, 0.5f).linear().gamma().g, 0.7f, 1e-5f);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(1, 1, 1, 1), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(ValueTypeTables, Color32ChannelsRoundAndWrap) {
  // From floats: clamped, scaled by 255 and rounded half to even.
  struct ToByte {
    float channel;
    uint8_t byte;
  };
  // Ties go to the even neighbour: 0.5 * 255 = 127.5 gives 128, but 126.5 gives 126 and 2.5 gives
  // 2. NaN has to be caught explicitly, since converting it to an integer is undefined in C++.
  const ToByte bytes[] = {{0.0f, 0}, {1.0f, 255}, {2.0f, 255}, {-1.0f, 0}, {0.5f, 128},
                          {2.5f / 255.0f, 2}, {126.5f / 255.0f, 126}, {kNaN, 0}, {kInf, 255}};
  for (const ToByte& c : bytes) {
    EXPECT_EQ(Color32(Color(c.channel, 0, 0, 0)).r, c.byte) << c.channel;
  }
  // The way back divides by 255, and 51/255 and 102/255 give exactly the floats 0.2f and 0.4f.
  EXPECT_EQ(Color(Color32(51, 102, 0, 255)), Color(0.2f, 0.4f, 0, 1));

  // Unclamped blends outside 0..255 keep the low eight bits of the truncated number.
  struct Blend {
    uint8_t from, to;
    float t;
    uint8_t expected;
  };
  // Unlike the conversion from floats, blending truncates: 127.5 gives 127. Outside the range, 255
  // * 2 = 510 is 0x1FE and keeps 0xFE = 254, and 10 + 10 * -2 = -10 wraps to 246.
  const Blend blends[] = {{0, 255, 0.5f, 127}, {0, 255, 2.0f, 254}, {255, 0, -1.0f, 254},
                          {10, 20, -2.0f, 246}, {0, 100, 1.005f, 100}, {0, 255, 1.0f, 255}};
  for (const Blend& b : blends) {
    Color32 x(b.from, 0, 0, 0), y(b.to, 0, 0, 0);
    EXPECT_EQ(Color32::LerpUnclamped(x, y, b.t).r, b.expected) << int(b.from) << ">" << int(b.to) << " " << b.t;
  }
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 2), Color32(255, 255, 255, 255));
  // Red fills the lowest byte and alpha the highest, so the hash is the packed colour and differs
  // between any two colours.
  EXPECT_EQ(Color32(1, 2, 3, 4).GetHashCode(), 0x04030201);
}

TEST(ValueTypeTables, RectEdgesAndSetters) {
  Rect r(1, 2, 3, 4);
  EXPECT_EQ(r.xMax(), 4.0f);
  EXPECT_EQ(r.yMax(), 6.0f);
  EXPECT_EQ(r.min(), Vector2(1, 2));
  EXPECT_EQ(r.max(), Vector2(4, 6));
  EXPECT_EQ(r.size(), Vector2(3, 4));
  EXPECT_EQ(Rect(r.position(), r.size()), r);
  // Moving one edge keeps the opposite one where it is. With x at 1, setting xMax to 10 makes the
  // width 9.
  r.set_xMax(10);
  EXPECT_EQ(r, Rect(1, 2, 9, 4));
  // The top stays at 6, so lowering yMin from 2 to 0 stretches the height from 4 to 6.
  r.set_yMin(0);
  EXPECT_EQ(r, Rect(1, 0, 9, 6));
  // Setting the centre moves the rect without resizing it: 0 - 9/2 = -4.5 and 0 - 6/2 = -3.
  r.set_center(Vector2(0, 0));
  EXPECT_EQ(r, Rect(-4.5f, -3, 9, 6));
  // The far corner was at (4.5, 3) and stays there, so the new size equals that corner.
  r.set_min(Vector2(0, 0));
  EXPECT_EQ(r, Rect(0, 0, 4.5f, 3));
  r.set_max(Vector2(1, 1));
  EXPECT_EQ(r, Rect(0, 0, 1, 1));
  r.set_size(Vector2(5, 6));
  r.set_position(Vector2(7, 8));
  EXPECT_EQ(r, Rect(7, 8, 5, 6));
  r.Set(1, 1, 1, 1);
  EXPECT_EQ(r, Rect(1, 1, 1, 1));
  EXPECT_EQ(Rect::zero, Rect(0, 0, 0, 0));
  // The Vector3 form ignores z.
  EXPECT_TRUE(Rect(0, 0, 1, 1).Contains(Vector3(0.5f, 0.5f, 99)));
  // The two rects share the edge x = 1 and no area, which does not count as overlap.
  EXPECT_FALSE(Rect(0, 0, 1, 1).Overlaps(Rect(1, 0, 1, 1)));
  // Negative sizes put the minimum above the maximum, so the plain test finds nothing. Passing
  // true on the next line swaps the edges first, and the rect then covers 0 to 2.
  EXPECT_FALSE(Rect(2, 2, -2, -2).Overlaps(Rect(0.5f, 0.5f, 1, 1)));
  EXPECT_TRUE(Rect(2, 2, -2, -2).Overlaps(Rect(0.5f, 0.5f, 1, 1), true));
}

TEST(ValueTypeTables, EqualsWithAnObjectIsExactAndTyped) {
  EXPECT_TRUE(Vector2(1, 2).Equals(System::Any(Vector2(1, 2))));
  // The stored type must match exactly. The implicit conversions between vector types do not
  // apply, even when the numbers agree.
  EXPECT_FALSE(Vector2(1, 2).Equals(System::Any(Vector3(1, 2, 0))));
  EXPECT_FALSE(Vector3(1, 2, 0).Equals(System::Any(Vector2(1, 2))));
  EXPECT_FALSE(Vector3::zero.Equals(System::Any()));
  EXPECT_FALSE(Vector3::zero.Equals(System::Any(0.0)));
  EXPECT_FALSE(Vector3::zero.Equals(System::Any(std::string("(0.0, 0.0, 0.0)"))));
  // NaN equals NaN here, unlike with the float ==, so a value can be found again when it is used
  // as a key.
  EXPECT_TRUE(Vector3(kNaN, 0, 0).Equals(System::Any(Vector3(kNaN, 0, 0))));
  EXPECT_TRUE(Vector3(-0.0f, 0, 0).Equals(System::Any(Vector3::zero)));
  EXPECT_FALSE(Vector3(1, 2, 3).Equals(System::Any(Vector3(1, 2, 3.000001f))));
  EXPECT_TRUE(Vector4(1, 2, 3, 4).Equals(System::Any(Vector4(1, 2, 3, 4))));
  EXPECT_FALSE(Vector4(1, 2, 0, 0).Equals(System::Any(Vector2(1, 2))));
  EXPECT_TRUE(Quaternion::identity.Equals(System::Any(Quaternion(0, 0, 0, 1))));
  // The engine's == would call these the same rotation; Equals does not.
  EXPECT_FALSE(Quaternion::identity.Equals(System::Any(Quaternion(0, 0, 0, -1))));
  EXPECT_TRUE(Color::red.Equals(System::Any(Color(1, 0, 0, 1))));
  // Four identical floats in another type are still not equal.
  EXPECT_FALSE(Color::red.Equals(System::Any(Vector4(1, 0, 0, 1))));
  EXPECT_TRUE(Rect(1, 2, 3, 4).Equals(System::Any(Rect(1, 2, 3, 4))));
  EXPECT_TRUE(Rect(kNaN, 2, 3, 4).Equals(System::Any(Rect(kNaN, 2, 3, 4))));
  EXPECT_FALSE(Rect(1, 2, 3, 4).Equals(System::Any(Vector4(1, 2, 3, 4))));
}

TEST(ValueTypeTables, LayerNames) {
  // The names are static, so whatever another test set in the same process has to be cleared
  // first.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::LayerToName(0), "Default");
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  // Looking up an index outside 0 to 31 is tolerated, while SetLayerName throws for 32.
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("ui"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  // Default is layer 0 and UI is layer 5, so the mask is 1 | 32 = 0x21. The unknown name adds no
  // bit and raises no error.
  EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), 0x21);
  EXPECT_EQ(LayerMask::GetMask({}), 0);

  LayerMask::SetLayerName(31, "Top");
  LayerMask::SetLayerName(8, "Enemy");
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 8);
  // Layer 31 uses the sign bit, so the mask is negative as an int32_t, and the expected value has
  // to be written as unsigned and cast.
  EXPECT_EQ(LayerMask::GetMask({"Top", "Enemy"}), static_cast<int32_t>(0x80000100u));
  EXPECT_THROW(LayerMask::SetLayerName(32, "x"), System::ArgumentOutOfRangeException);
  // Puts the built-in names back for later tests, and the next line confirms that a custom name
  // does not survive it.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);

  LayerMask mask = 5;
  EXPECT_EQ(mask.value(), 5);
  // -1 has the 32 bits set, which selects every layer.
  mask.set_value(-1);
  EXPECT_EQ(static_cast<int32_t>(mask), -1);
  EXPECT_EQ(System::TypeOf<LayerMask>()->FullName(), "HalvaneEngine.LayerMask");
}

TEST(ValueTypeTables, RectOffsetsAreSharedObjects) {
  System::Ref<RectOffset> offsets(new RectOffset(1, 2, 3, 4));
  // Copies the reference and not the object, so the change made through one name must show through
  // the other.
  System::Ref<RectOffset> same = offsets;
  same->set_left(10);
  EXPECT_EQ(offsets->left(), 10);
  EXPECT_EQ(offsets->horizontal(), 12);
  EXPECT_EQ(offsets->vertical(), 7);
  EXPECT_EQ(offsets->ToString(), "RectOffset (l:10 r:2 t:3 b:4)");
  Rect r(100, 100, 50, 50);
  // Add grows the rect outwards: x = 100 - 10, y = 100 - 3, width = 50 + 12 and height = 50 + 7.
  // Remove does the reverse, so the two cancel out below.
  EXPECT_EQ(offsets->Add(r), Rect(90, 97, 62, 57));
  EXPECT_EQ(offsets->Remove(r), Rect(110, 103, 38, 43));
  EXPECT_EQ(offsets->Remove(offsets->Add(r)), r);
  EXPECT_EQ(offsets->Add(Rect::zero), Rect(-10, -3, 12, 7));
  EXPECT_EQ(RectOffset().ToString(), "RectOffset (l:0 r:0 t:0 b:0)");
  // Sums wrap instead of overflowing.
  RectOffset big(INT32_MAX, 1, 0, 0);
  // INT32_MAX + 1 would be undefined as a signed addition, so the sum has to be formed in a way
  // that wraps to INT32_MIN.
  EXPECT_EQ(big.horizontal(), INT32_MIN);
  EXPECT_FALSE(System::TypeOf<RectOffset>()->IsValueType());
  EXPECT_EQ(offsets->GetType()->FullName(), "HalvaneEngine.RectOffset");
}

}  // namespace
