// The engine's value types: exact and tolerant equality, the engine's text forms, and their core arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ValueText.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Any.h"
#include "platform/system/Box.h"

namespace {

using namespace HalvaneEngine;

// Builds values from literals and checks how they compare, print and calculate, from single
// vectors up to matrices. The types carry two notions of equality: == and boxed Equals are exact
// and suit keys, while ApproximatelyEquals allows for rounding and is called by name. The tests
// use the exact form where the arithmetic gives an exact float and the tolerant one after
// trigonometry. The tests are independent of each other and can run in any order.
TEST(ValueTypes, ExactEqualityKeysBoxesAndToleranceIsSeparate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Vector3(nan, 0, 0), Vector3(nan, 0, 0));
  EXPECT_EQ(Vector3(-0.0f, 0, 0), Vector3(0, 0, 0));
  // Values that are equal must have equal hashes, or a lookup would miss them. Since -0 equals 0
  // and NaN equals NaN here, the hash cannot be taken from the raw bits without evening these out.
  EXPECT_EQ(Vector3(-0.0f, nan, 1).GetHashCode(), Vector3(0.0f, nan, 1).GetHashCode());
  // 3.000001f is a few float steps above 3, so the exact comparison sees a difference that the
  // tolerant one on the next line accepts. At 3.001 the tolerant one refuses too.
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_TRUE(Vector3::ApproximatelyEquals(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f)));
  EXPECT_FALSE(Vector3::ApproximatelyEquals(Vector3(1, 2, 3), Vector3(1, 2, 3.001f)));
  EXPECT_TRUE(Vector2::ApproximatelyEquals(Vector2(1, 1), Vector2(1, 1.000001f)));
  EXPECT_TRUE(Color::ApproximatelyEquals(Color(1, 1, 1), Color(1, 1, 1.000001f)));

  // Boxed values compare by these rules, and a box of another type never equals.
  auto a = System::MakeBox(Vector3(1, 2, 3));
  auto b = System::MakeBox(Vector3(1, 2, 3));
  auto other = System::MakeBox(Vector2(1, 2));
  // The two boxes are separate objects, so this passes only if the contents are compared and not
  // the addresses.
  EXPECT_TRUE(a->Equals(b.get()));
  EXPECT_FALSE(a->Equals(other.get()));
  EXPECT_EQ(System::Any(Vector3(1, 2, 3)), System::Any(Vector3(1, 2, 3)));
  EXPECT_EQ(System::TypeOf<Vector3>()->FullName(), "HalvaneEngine.Vector3");
  EXPECT_TRUE(System::TypeOf<Quaternion>()->IsValueType());
}

TEST(ValueTypes, TextFormsRoundHalvesAwayFromZero) {
  // 0.25 is exact in binary and so a true tie. Rounding away from zero gives 0.3, where rounding
  // half to even would give 0.2.
  EXPECT_EQ(Vector2(0.25f, -0.25f).ToString(), "(0.3, -0.3)");
  // -0.04 rounds to zero but keeps its sign in the text.
  EXPECT_EQ(Vector3(1, 2.5f, -0.04f).ToString(), "(1.0, 2.5, -0.0)");
  EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.0, 2.0, 3.0, 4.0)");
  EXPECT_EQ(Quaternion::identity.ToString(), "(0.0, 0.0, 0.0, 1.0)");
  EXPECT_EQ(Color::yellow.ToString(), "RGBA(1.000, 0.922, 0.016, 1.000)");
  EXPECT_EQ(Color32(1, 2, 3, 255).ToString(), "RGBA(1, 2, 3, 255)");
  // 2.125 is another exact tie, this time at two decimals, and goes up to 2.13.
  EXPECT_EQ(Rect(1, 2.125f, 3, 4).ToString(), "(x:1.00, y:2.13, width:3.00, height:4.00)");
  // Tabs stand between the columns and a newline follows every row, including the last. Code that
  // compares or parses this text depends on it.
  EXPECT_EQ(Matrix4x4::identity.ToString(),
            "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
            "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");
  EXPECT_EQ(FormatFixed(std::numeric_limits<float>::infinity(), 1), "Infinity");
  EXPECT_EQ(FormatFixed(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
  // Rounding carries through the nines into a new leading digit, so the text is longer than that
  // of the input.
  EXPECT_EQ(FormatFixed(9.96f, 1), "10.0");
  // 0.35f is just below 0.35: rounded on its exact value.
  EXPECT_EQ(FormatFixed(0.35f, 1), "0.3");
}

TEST(ValueTypes, VectorArithmetic) {
  // Right cross up gives forward, which fixes the handedness of the axes. Swapping the arguments
  // would give back.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);
  EXPECT_EQ(Vector3(3, 0, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f, 1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  // The target need not have unit length: the dot product 2 over the squared length 4 scales (2,
  // 0, 0) to (1, 0, 0). A zero target, on the next line, gives zero and not NaN.
  EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3(2, 0, 0)), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::up), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
  // The step of 3 is longer than the distance of 1, so the point lands on the target and does not
  // pass it.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2), Vector3::one);
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2), Vector3(2, 2, 2));
  EXPECT_TRUE(Vector3::ApproximatelyEquals(Vector3::Slerp(Vector3::right, Vector3::forward * 3, 0.5f),
                                           Vector3(1, 0, 1).normalized() * 2));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(1, 4, 3));
  // Turns the vector a quarter counterclockwise, from (x, y) to (-y, x).
  EXPECT_EQ(Vector2::Perpendicular(Vector2(1, 2)), Vector2(-2, 1));
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
  // The cast discards the value so that an unused result raises no warning; the exception is what
  // counts.
  EXPECT_THROW((void)Vector3::zero[3], System::IndexOutOfRangeException);
  EXPECT_EQ(Vector4::Project(Vector4(1, 1, 0, 0), Vector4(2, 0, 0, 0)), Vector4(1, 0, 0, 0));
}

TEST(ValueTypes, RectsAndColours) {
  Rect r = Rect::MinMaxRect(1, 2, 4, 6);
  EXPECT_EQ(r, Rect(1, 2, 3, 4));
  // The lower edges belong to the rect and the upper ones do not, as the next line shows for x =
  // 4. Neighbouring rects therefore never both claim a point on their common edge.
  EXPECT_TRUE(r.Contains(Vector2(1, 2)));
  EXPECT_FALSE(r.Contains(Vector2(4, 2)));
  r.set_xMin(0);
  EXPECT_EQ(r, Rect(0, 2, 4, 4));
  EXPECT_EQ(r.center(), Vector2(2, 4));
  EXPECT_TRUE(r.Overlaps(Rect(3, 5, 2, 2)));
  EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));
  // Negative sizes make this the same area as r, 0 to 4 by 2 to 6, but it is found only when the
  // last argument is true.
  Rect inverted(4, 6, -4, -4);
  EXPECT_FALSE(inverted.Contains(Vector3(2, 4, 0)));
  EXPECT_TRUE(inverted.Contains(Vector3(2, 4, 0), true));
  EXPECT_TRUE(inverted.Overlaps(Rect(1, 3, 1, 1), true));
  // The normalised y of 2 is clamped to 1 and gives the edge at 20. The reverse mapping below
  // clamps too, turning -1 into 0.
  EXPECT_EQ(Rect::NormalizedToPoint(Rect(0, 0, 10, 20), Vector2(0.5f, 2)), Vector2(5, 20));
  EXPECT_EQ(Rect::PointToNormalized(Rect(0, 0, 10, 20), Vector2(5, -1)), Vector2(0.5f, 0));

  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 2)), Color32(255, 128, 0, 255));
  EXPECT_EQ(Color(Color32(255, 0, 0, 255)), Color::red);
  // The blend truncates 127.5 to 127, while the conversion from Color above rounds 127.5 to 128.
  // The two paths must not be merged.
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
  EXPECT_EQ(Color::HSVToRGB(0, 1, 1), Color::red);
  EXPECT_TRUE(Color::ApproximatelyEquals(Color::HSVToRGB(2.0f / 3.0f, 1, 1), Color::blue));
  float h = 0, s = 0, v = 0;
  Color::RGBToHSV(Color(0, 1, 0), h, s, v);
  EXPECT_NEAR(h, 1.0f / 3.0f, 1e-6f);
  EXPECT_EQ(Color(0.2f, 0.9f, 0.4f, 1).maxColorComponent(), 0.9f);
  // 0.5 lies on the power part of the sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.21404.
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().r, 0.214041f, 1e-5f);
  EXPECT_NEAR(Color(0.214041f, 0, 0).gamma().r, 0.5f, 1e-5f);
}

TEST(ValueTypes, MatrixTransformsAndInverse) {
  // Scale applies first, then rotation, then translation. The point (1, 0, 0) grows to (2, 0, 0),
  // turns to (0, 0, -2) and moves to (1, 2, 1); another order would end elsewhere.
  Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
  Vector3 p = m.MultiplyPoint3x4(Vector3(1, 0, 0));
  EXPECT_TRUE(Vector3::ApproximatelyEquals(p, Vector3(1, 2, 1))) << p.ToString();
  Vector3 back = m.inverse().MultiplyPoint(p);
  EXPECT_TRUE(Vector3::ApproximatelyEquals(back, Vector3(1, 0, 0))) << back.ToString();
  // A matrix without an inverse gives the zero matrix instead of throwing or filling with NaN, so
  // callers have to check for it.
  EXPECT_EQ(Matrix4x4::Inverse(Matrix4x4::zero), Matrix4x4::zero);
  EXPECT_TRUE(Vector3::ApproximatelyEquals(m.lossyScale(), Vector3(2, 2, 2)));
  // The translation is stored unchanged by scale and rotation, so it compares exactly, while the
  // scale above needs the tolerance.
  EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(Matrix4x4::identity.GetRow(1), Vector4(0, 1, 0, 0));
  EXPECT_THROW((void)m(4, 0), System::IndexOutOfRangeException);
}

}  // namespace
