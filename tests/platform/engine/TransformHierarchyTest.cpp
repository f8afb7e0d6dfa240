// Transforms: Euler convention and rotations against known values, world values through parents, re-parenting,
// sibling order, paths and the hierarchy's guards.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using System::MakeRef;
using System::Ref;

// Compares component by component and prints both whole vectors on a failure. It knows nothing of
// angles: Euler values of 359.99 and 0 count as far apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

// Rotations compare as rotations: q and -q are the same.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations, so
  // this limit lets about half a degree through.
  EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 1.0f - 1e-5f) << a.ToString() << " vs " << b.ToString();
}

TEST(QuaternionMath, EulerIsZThenXThenYInDegrees) {
  Quaternion q = Quaternion::Euler(30, 45, 60);
  EXPECT_NEAR(q.w, 0.822363f, 1e-5f);
  EXPECT_NEAR(q.x, 0.391904f, 1e-5f);
  EXPECT_NEAR(q.y, 0.200562f, 1e-5f);
  EXPECT_NEAR(q.z, 0.360423f, 1e-5f);
  // A product applies its rightmost factor first: 60 about Z, then 30 about X, then 45 about Y.
  ExpectSameRotation(q, Quaternion::Euler(0, 45, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 60));
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
  // Signs of the convention: positive yaw turns forward to the right, positive pitch turns it
  // down, positive roll lifts right to up.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
}

TEST(QuaternionMath, EulerAnglesRoundTrip) {
  // Angles in degrees: what goes into Euler, and what eulerAngles must give back.
  struct Case {
    Vector3 in;
    Vector3 out;
  };
  // Results come back between 0 and 360, so -30 reads as 330 and 370 as 10.
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, 370, 0}, {0, 10, 0}},
      {{10, 200, 300}, {10, 200, 300}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  // Looser than the default tolerance: the angles pass through float quaternion components and
  // back, and the error is measured in degrees.
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
  // At the poles the split between yaw and roll is not unique: the rotation still has to survive.
  Quaternion pole = Quaternion::Euler(90, 30, 20);
  // At a pitch of 90 only yaw minus roll counts, here 30 - 20 = 10, so (90, 10, 0) names the same
  // rotation. Comparing the angles themselves would fail on a valid answer.
  ExpectSameRotation(Quaternion::Euler(pole.eulerAngles()), pole);
}

TEST(QuaternionMath, LookRotationFromToAndAngles) {
  Quaternion look = Quaternion::LookRotation(Vector3::right);
  ExpectNear(look * Vector3::forward, Vector3::right);
  ExpectNear(look * Vector3::up, Vector3::up);
  // This up vector is already perpendicular to forward, so it comes back unchanged apart from its
  // length.
  Quaternion tilted = Quaternion::LookRotation(Vector3(0, 0, 1), Vector3(1, 1, 0));
  ExpectNear(tilted * Vector3::up, Vector3(1, 1, 0).normalized());
  // Forward along the up vector: no roll to choose, but a proper rotation all the same.
  ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
  {
    // These tests run without the engine fixture and its log, so the message is caught by a local
    // capture.
    LogCapture log;
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
  }
  ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::left) * Vector3::up, Vector3::left);
  // Opposite vectors fix no single axis for the half turn, so only the turned vector is checked,
  // not the quaternion.
  ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
  ExpectNear(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right);
  // EXPECT_EQ goes through the exact ==, so the fallback has to be identity itself, not merely
  // close to it.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);
  ExpectSameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.5f),
                     Quaternion::Euler(0, 45, 0));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  ExpectSameRotation(Quaternion::Euler(10, 20, 30) * Quaternion::Inverse(Quaternion::Euler(10, 20, 30)),
                     Quaternion::identity);
  // The last argument is a limit in degrees, not a fraction as in Slerp: 30 of the 90 degrees are
  // covered.
  ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30),
                     Quaternion::Euler(0, 30, 0));
  // The same difference of 1e-5 passes the tolerant comparison and fails ==.
  EXPECT_TRUE(Quaternion::ApproximatelyEquals(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 1e-5f, 1)));
  EXPECT_FALSE(Quaternion(0, 0, 0, 1) == Quaternion(0, 0, 1e-5f, 1));
}

class Hierarchy : public EngineFixture {
protected:
  // Parents without keeping world values, so the new object's default local values stay and it
  // starts out exactly at its parent. With no parent it remains a root of the scene.
  Ref<SceneObject> Make(const char* name, SceneObject* parent = nullptr) {
    auto o = MakeRef<SceneObject>(name);
    if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
    return o;
  }
};

TEST_F(Hierarchy, WorldValuesComposeThroughTheParents) {
  auto parent = Make("P");
  auto child = Make("C", parent.get());
  Transform* p = parent->transform();
  Transform* c = child->transform();
  p->set_localPosition(Vector3(1, 2, 3));
  p->set_localRotation(Quaternion::Euler(0, 90, 0));
  p->set_localScale(Vector3(2, 2, 2));
  c->set_localPosition(Vector3(1, 0, 0));
  c->set_localRotation(Quaternion::Euler(0, 90, 0));

  // The parent's scale, rotation and position apply in that order: (1, 0, 0) doubles to (2, 0, 0),
  // yaw 90 turns it to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
  ExpectNear(c->position(), Vector3(1, 2, 1));
  ExpectNear(p->TransformPoint(Vector3(1, 0, 0)), Vector3(1, 2, 1));
  ExpectNear(p->InverseTransformPoint(Vector3(1, 2, 1)), Vector3(1, 0, 0));
  // The three kinds differ in what they apply: a point takes scale, rotation and position, a
  // direction only rotation, so its length stays 1, and a vector rotation and scale, hence -2
  // below.
  ExpectNear(p->TransformDirection(Vector3::right), Vector3(0, 0, -1));
  ExpectNear(p->InverseTransformDirection(Vector3(0, 0, -1)), Vector3::right);
  ExpectNear(p->TransformVector(Vector3::right), Vector3(0, 0, -2));
  ExpectNear(p->InverseTransformVector(Vector3(0, 0, -2)), Vector3::right);
  ExpectSameRotation(c->rotation(), Quaternion::Euler(0, 180, 0));
  ExpectNear(c->eulerAngles(), Vector3(0, 180, 0), 1e-3f);
  ExpectNear(c->forward(), Vector3::back);
  ExpectNear(c->lossyScale(), Vector3(2, 2, 2));

  // The way back in reverse order: less the parent's position this is (0, 0, 2), turned back by 90
  // it is (-2, 0, 0), and halved (-1, 0, 0).
  c->set_position(Vector3(1, 2, 5));
  ExpectNear(c->localPosition(), Vector3(-1, 0, 0));
  c->set_rotation(Quaternion::identity);
  // To face along the world axes the child has to undo the parent's yaw of 90.
  ExpectSameRotation(c->localRotation(), Quaternion::Euler(0, -90, 0));

  Matrix4x4 roundTrip = c->localToWorldMatrix() * c->worldToLocalMatrix();
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(roundTrip(r, k), r == k ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(Hierarchy, ReparentingKeepsWorldValuesWhenAskedAndLocalOnesOtherwise) {
  auto parent = Make("P");
  parent->transform()->set_localPosition(Vector3(10, 0, 0));
  parent->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
  // Unequal scales expose a wrong order of unrotating and unscaling, since the parent's roll of 90
  // exchanges X and Y.
  parent->transform()->set_localScale(Vector3(2, 4, 1));
  for (bool stays : {true, false}) {
    auto o = Make(stays ? "Stays" : "Keeps");
    Transform* t = o->transform();
    t->set_localPosition(Vector3(1, 2, 3));
    t->set_localRotation(Quaternion::Euler(0, 30, 0));
    t->set_localScale(Vector3(2, 2, 2));
    // The object was a root until now, so the local values set above are its world values too.
    t->SetParent(parent->transform(), stays);
    if (stays) {
      ExpectNear(t->position(), Vector3(1, 2, 3));
      ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 30, 0));
      ExpectNear(t->localPosition(), Vector3(1, 2.25f, 3));  // (-9, 2, 3) turned back by 90 and unscaled
    } else {
      // Local values stay as they are and the object moves instead: (1, 2, 3) scales to (2, 8, 3),
      // rolls to (-8, 2, 3) and ends at (2, 2, 3) in the world.
      ExpectNear(t->localPosition(), Vector3(1, 2, 3));
      ExpectSameRotation(t->localRotation(), Quaternion::Euler(0, 30, 0));
      ExpectNear(t->localScale(), Vector3(2, 2, 2));
    }
    // Back to the root, keeping the world values: the world position is unchanged either way.
    Vector3 before = t->position();
    // Leaving out the second argument keeps the world values. A root has no parent to compose
    // with, so its local position then equals the world one.
    t->SetParent(nullptr);
    ExpectNear(t->position(), before);
    ExpectNear(t->localPosition(), before);
  }
  // Without rotation in the way, the world scale survives exactly.
  auto scaled = Make("Scaled");
  scaled->transform()->set_localScale(Vector3(3, 3, 3));
  auto plain = Make("Plain");
  plain->transform()->set_localScale(Vector3(1.5f, 1.5f, 1.5f));
  // The local scale makes up for the parent's: 3 / 1.5 = 2. The loop above checks no scale after a
  // kept move, as its parent combines rotation with unequal scales.
  scaled->transform()->SetParent(plain->transform(), true);
  ExpectNear(scaled->transform()->localScale(), Vector3(2, 2, 2));
  ExpectNear(scaled->transform()->lossyScale(), Vector3(3, 3, 3));
}

TEST_F(Hierarchy, MovesRotationsAndLookAt) {
  auto parent = Make("P");
  parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  auto o = Make("O", parent.get());
  Transform* t = o->transform();

  t->Translate(Vector3(0, 0, 1));  // along its own forward, which the parent turned to +X
  ExpectNear(t->position(), Vector3(1, 0, 0));
  t->Translate(Vector3(0, 0, 1), Space::World);
  ExpectNear(t->position(), Vector3(1, 0, 1));
  // Moves along the parent's axes. Its right is world -Z after the yaw of 90, so Z goes from 1
  // back to 0.
  t->Translate(1, 0, 0, parent->transform());
  ExpectNear(t->position(), Vector3(1, 0, 0));

  // Without a space the turn is about the object's own axes; the parent's 90 comes on top, making
  // 180 in the world.
  t->Rotate(Vector3(0, 90, 0));
  ExpectSameRotation(t->localRotation(), Quaternion::Euler(0, 90, 0));
  // A world-space turn multiplies from the left, in front of the rotation already there.
  t->Rotate(Vector3(90, 0, 0), Space::World);
  ExpectSameRotation(t->rotation(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 180, 0));
  t->set_rotation(Quaternion::identity);
  t->Rotate(Vector3::up, 90.0f, Space::World);
  ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 90, 0));

  t->set_position(Vector3(1, 0, 0));
  t->set_rotation(Quaternion::identity);
  // Both the position and the rotation turn: (1, 0, 0) swings round the Y axis to (0, 0, -1), and
  // the object itself yaws by 90.
  t->RotateAround(Vector3::zero, Vector3::up, 90);
  ExpectNear(t->position(), Vector3(0, 0, -1));
  ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 90, 0));

  auto target = Make("Target");
  // Straight above the object, so the view runs along the up vector and no roll is defined; only
  // forward is checked.
  target->transform()->set_position(Vector3(0, 5, -1));
  t->LookAt(target->transform());
  ExpectNear(t->forward(), Vector3::up);
  t->LookAt(Vector3(3, 0, -1));
  ExpectNear(t->forward(), Vector3::right);
  ExpectNear(t->up(), Vector3::up);
  Quaternion before = t->rotation();
  t->LookAt(t->position());  // no direction: the rotation stays
  // A null target leaves the rotation alone as well. The cast selects the Transform overload.
  t->LookAt(static_cast<Transform*>(nullptr));
  ExpectSameRotation(t->rotation(), before);
}

TEST_F(Hierarchy, SiblingOrderPathsAndChildren) {
  auto root = Make("Root");
  auto a = Make("a", root.get());
  auto b = Make("b", root.get());
  auto c = Make("c", root.get());
  auto deep = Make("deep", b.get());
  Transform* r = root->transform();
  EXPECT_EQ(r->childCount(), 3);
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
  // The order goes from a, b, c to c, a, b here, then to c, b, a and finally b, c, a.
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(r->GetChild(0), c->transform());
  // Places out of range are clamped to the last or first one, whereas GetChild below throws for
  // them.
  a->transform()->SetSiblingIndex(99);
  EXPECT_EQ(r->GetChild(2), a->transform());
  b->transform()->SetSiblingIndex(-5);
  EXPECT_EQ(r->GetChild(0), b->transform());
  EXPECT_THROW(r->GetChild(3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(r->GetChild(-1), System::ArgumentOutOfRangeException);

  // Each part of a path names a direct child. So "deep" alone finds nothing from the root, an
  // empty path is the transform itself, and a trailing slash finds nothing even though b exists.
  EXPECT_EQ(r->Find("b/deep"), deep->transform());
  EXPECT_EQ(r->Find(""), r);
  EXPECT_EQ(r->Find("deep"), nullptr);
  EXPECT_EQ(r->Find("b/"), nullptr);
  EXPECT_EQ(deep->transform()->root(), r);
  EXPECT_TRUE(deep->transform()->IsChildOf(r));
  // A transform counts as a child of itself.
  EXPECT_TRUE(deep->transform()->IsChildOf(deep->transform()));
  EXPECT_FALSE(r->IsChildOf(deep->transform()));
  // Counts the whole tree with its root: Root, a, b, c and deep.
  EXPECT_EQ(r->hierarchyCount(), 5);

  std::vector<std::string> names;
  // This Ref has to outlive the loop, because e is only a raw pointer into the same object.
  Ref<System::Object> enumeration = r->GetEnumerator();
  auto* e = dynamic_cast<System::Collections::IEnumerator*>(enumeration.get());
  ASSERT_NE(e, nullptr);
  while (e->MoveNext()) names.push_back(e->Current().As<Ref<Transform>>()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a"}));

  // Roots have sibling places too: their order in the scene.
  auto other = Make("Other");
  EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
  other->transform()->SetAsFirstSibling();
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootSceneObjects().front(), other);

  b->transform()->set_localPosition(Vector3(0, 1, 0));
  // Root still sits at the origin, so b's local (0, 1, 0) is also the world position it must keep
  // as a root.
  r->DetachChildren();
  EXPECT_EQ(r->childCount(), 0);
  EXPECT_EQ(b->transform()->parent(), nullptr);
  ExpectNear(b->transform()->position(), Vector3(0, 1, 0));
}

TEST_F(Hierarchy, CyclesAndMixedParentsAreRefused) {
  auto top = Make("Top");
  auto mid = Make("Mid", top.get());
  auto low = Make("Low", mid.get());
  // A refused parent is logged, not thrown, and the old parent stays: none for Top, and Top for
  // Mid further down.
  top->transform()->SetParent(low->transform());
  EXPECT_TRUE(log.Contains("Cannot make 'Top' a child of itself or of one of its descendants."));
  EXPECT_EQ(top->transform()->parent(), nullptr);
  mid->transform()->SetParent(mid->transform());
  EXPECT_EQ(mid->transform()->parent(), top->transform());

  // Transforms made on their own form their own hierarchies and do not mix with scene ones.
  auto loose = MakeRef<Transform>();
  auto looseChild = MakeRef<Transform>();
  looseChild->SetParent(loose.get());
  EXPECT_EQ(loose->childCount(), 1);
  // Refused because top belongs to a scene; the link to loose has to survive the attempt.
  looseChild->SetParent(top->transform());
  EXPECT_EQ(looseChild->parent(), loose.get());
  loose = nullptr;  // the parent goes first: the child must not keep a dangling parent
  EXPECT_EQ(looseChild->parent(), nullptr);
}

TEST_F(Hierarchy, ChangesMarkTheSubtree) {
  auto parent = Make("P");
  auto child = Make("C", parent.get());
  // Cleared first, so that a flag found set below can only come from the move.
  parent->transform()->set_hasChanged(false);
  child->transform()->set_hasChanged(false);
  parent->transform()->set_localPosition(Vector3(1, 0, 0));
  // The child's local values did not change, but its world position did, and that is enough to
  // mark it.
  EXPECT_TRUE(child->transform()->hasChanged());
  EXPECT_EQ(child->transform()->hierarchyCapacity(), 2);
  child->transform()->set_hierarchyCapacity(1);
  EXPECT_TRUE(log.Contains("hierarchyCapacity cannot be less than hierarchyCount."));
  // Capacity belongs to the hierarchy as a whole: set through the child, it reads the same through
  // the parent. It may not fall below the two transforms in it, which is why 1 was refused.
  child->transform()->set_hierarchyCapacity(10);
  EXPECT_EQ(parent->transform()->hierarchyCapacity(), 10);
}

}  // namespace
