// The effect units: flight positions on their curved paths (and the flight without a distance), volleys and their
// curvatures, the too-large volley that makes no clone, the tween that lands and can be removed by its tag,
// lightning chains, and the lightning sweep with its pause, on the mesh tools' weapon object too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/scene/EffectUnits.h"
#include "display/scene/GameObjectTools.h"
#include "display/scene/Registration.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Vector3;
using publicTools::ActorLightningUnit;
using publicTools::ActorParabolaEffectUnit;
using publicTools::ActorParabolaUnit;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected) {
  // The comparison is strict, so a NaN in either vector makes it false and the check fails. The
  // failure text prints both points, which a bare bool would not.
  if ((actual - expected).magnitude() < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Tweens live in static state that outlasts a test, so it is reset on both sides of a test. The
// engine comes up before the first reset and goes down after the last one.
class EffectUnitsTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    superTween::SuperTween::ResetStatics();
  }
  void TearDown() override {
    superTween::SuperTween::ResetStatics();
    EngineFixture::TearDown();
  }
  System::Ref<SceneObject> Make(const std::string& name, const Vector3& at = Vector3()) {
    auto o = System::MakeRef<SceneObject>(name);
    o->transform()->set_position(at);
    // The units get a raw pointer from get(); this reference keeps the object around until the
    // fixture goes, even when the test drops its own.
    objects.push_back(o);
    return o;
  }
  // The live scene roots named like the template's clones.
  static int Clones(const std::string& name) {
    // Only roots of the active scene are counted, so a clone parented to something would not show.
    // IsAlive comes first in the condition, so the name of a destroyed object is not read.
    int n = 0;
    for (const auto& o : HalvaneEngine::SceneManager::GetActiveScene().GetRootSceneObjects())
      n += HalvaneEngine::IsAlive(o) && o->name() == name + "(Clone)" ? 1 : 0;
    return n;
  }
  std::vector<System::Ref<SceneObject>> objects;
};

TEST_F(EffectUnitsTest, FlightsFollowTheirCurvedPaths) {
  struct Case {
    Vector3 start, end, interval;
    float percent;
    Vector3 at;
  };
  // A bent axis adds interval / 2 * p - interval / 2 * p * p to the start. With an interval of 10
  // at p = 0.5 that is 2.5 - 1.25 = 1.25; at p = 1 the two terms cancel, so the flight lands
  // exactly on its end. The axis that moves straight ignores its share of the interval, as x does
  // in the first cases.
  const Case cases[] = {
      // Start and end differ in x: x moves straight, y and z arc.
      {{0, 0, 0}, {12, 0, 0}, {10, 10, 10}, 0.0f, {0, 0, 0}},
      {{0, 0, 0}, {12, 0, 0}, {10, 10, 10}, 0.5f, {6, 1.25f, 1.25f}},
      {{0, 0, 0}, {12, 0, 0}, {10, 10, 10}, 1.0f, {12, 0, 0}},
      {{0, 0, 0}, {12, 0, 0}, {-10, 10, -10}, 0.5f, {6, 1.25f, -1.25f}},
      // Start and end share x: z moves straight, x bends.
      {{0, 0, 0}, {0, 0, 12}, {10, 10, 10}, 0.5f, {1.25f, 1.25f, 6}},
      {{0, 0, 0}, {0, 0, 12}, {10, 10, 10}, 1.0f, {0, 0, 12}},
      // A rise: y still lands on the end.
      {{1, 2, 3}, {1, 14, 3}, {0, 12, 0}, 1.0f, {1, 14, 3}},
      {{1, 2, 3}, {13, 2, 3}, {0, 12, 0}, 0.25f, {4, 2 + 0.25f * 6 - 0.5f * 12 * 0.0625f, 3}},
      // No distance: the object stands at the end all the way.
      {{5, 5, 5}, {5, 5, 5}, {10, 10, 10}, 0.0f, {5, 5, 5}},
      {{5, 5, 5}, {5, 5, 5}, {10, 10, 10}, 0.7f, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    // The object begins far from the paths, so standing at the start before SetPercent proves that
    // the constructor placed it there.
    auto go = Make("flier", Vector3(99, 99, 99));
    auto flight = System::MakeRef<ActorParabolaUnit>(go.get(), c.start, c.end, c.interval);
    EXPECT_TRUE(Near(go->transform()->position(), c.start)) << "placed at the start";
    flight->SetPercent(c.percent);
    EXPECT_TRUE(Near(go->transform()->position(), c.at)) << "at " << c.percent;
    EXPECT_TRUE(Near(flight->lastPos, c.at));
  }

  auto go = Make("flier");
  auto flight = System::MakeRef<ActorParabolaUnit>(go.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), Vector3(10, 10, 10));
  // The 12 units of this path count as a distance of 1. The launch speed v is then half the
  // interval on the bent axes, 10 / 2 = 5 for y and z, and 0 on x, the axis that moves straight.
  // isZ says that z takes the bend here.
  EXPECT_FLOAT_EQ(flight->distance, 1.0f);
  EXPECT_TRUE(flight->isZ);
  EXPECT_TRUE(Near(flight->v, Vector3(0, 5, 5)));
}

TEST_F(EffectUnitsTest, AFlightTurnsAlongItsPathAndAFlightWithoutOneKeepsItsTurn) {
  auto go = Make("flier");
  // An interval of zero takes out the arc, so the path's direction is +x and the expected facing
  // can be worked out by hand.
  auto straight = System::MakeRef<ActorParabolaUnit>(go.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), Vector3(0, 0, 0));
  straight->SetPercent(0.5f);
  // Looking along +x, then a further 270 degrees about its own y: a full turn, so it faces +z.
  EXPECT_TRUE(Near(go->transform()->forward(), Vector3(0, 0, 1)));

  auto still = Make("still");
  // A turn of 45 degrees is neither the default facing nor one along an axis, so a flight that
  // reset or recomputed the rotation would show.
  still->transform()->set_rotation(HalvaneEngine::Quaternion::Euler(Vector3(0, 45, 0)));
  const Vector3 facing = still->transform()->forward();
  auto none = System::MakeRef<ActorParabolaUnit>(still.get(), Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(10, 10, 10));
  for (float p : {0.0f, 0.5f, 1.0f}) none->SetPercent(p);
  EXPECT_TRUE(Near(still->transform()->forward(), facing)) << "no direction to turn to";
  EXPECT_TRUE(Near(none->v, Vector3(0, 0, 0)));

  // Destroy clears effectIns at once, and SetPercent has to cope with that null because a tween
  // may still call it. The object itself is checked after a tick.
  none->Destroy();
  EXPECT_EQ(none->effectIns, nullptr);
  none->SetPercent(0.5f);
  Ticks(1);
  EXPECT_FALSE(HalvaneEngine::IsAlive(still));
  EXPECT_THROW((void)System::MakeRef<ActorParabolaUnit>(nullptr, Vector3(), Vector3(), Vector3()),
               System::ArgumentNullException);
}

TEST_F(EffectUnitsTest, VolleysTakeTheCentreOrThePairsOfTheTable) {
  struct Case {
    int32_t count;
    std::vector<Vector3> curvatures;
  };
  // An odd count starts with the centre curve (0, 12, 0), an even count has pairs alone. The two
  // flights of a pair mirror x and z, and from pair to pair the sideways bend grows 10, 20, 30
  // while the height falls 10, 8, 6. Three pairs and the centre make 7, the largest volley.
  const Case cases[] = {
      {1, {{0, 12, 0}}},
      {2, {{10, 10, 10}, {-10, 10, -10}}},
      {3, {{0, 12, 0}, {10, 10, 10}, {-10, 10, -10}}},
      {6, {{10, 10, 10}, {-10, 10, -10}, {20, 8, 20}, {-20, 8, -20}, {30, 6, 30}, {-30, 6, -30}}},
      {7, {{0, 12, 0}, {10, 10, 10}, {-10, 10, -10}, {20, 8, 20}, {-20, 8, -20}, {30, 6, 30}, {-30, 6, -30}}},
  };
  for (const Case& c : cases) {
    // Volleys of earlier rounds are not destroyed, so a name of its own per count keeps their
    // clones out of Clones(name).
    const std::string name = "shot" + std::to_string(c.count);
    auto shot = Make(name);
    auto volley = System::MakeRef<ActorParabolaEffectUnit>(shot.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), c.count,
                                                           1.0f, nullptr, 0, 0);
    // The size must hold before the loop indexes apList, hence ASSERT rather than EXPECT.
    ASSERT_EQ(volley->apList.size(), c.curvatures.size());
    EXPECT_EQ(volley->apList[0]->effectIns, shot) << "the template flies first";
    for (size_t i = 0; i < c.curvatures.size(); ++i) {
      EXPECT_EQ(volley->apList[i]->interval, c.curvatures[i]) << c.count << " flights, flight " << i;
      if (i > 0) {
        EXPECT_NE(volley->apList[i]->effectIns, shot);
      }
    }
    // The template is itself one of the flights, so a volley of 6 adds 5 clones and a volley of 1
    // adds none.
    EXPECT_EQ(Clones(name), c.count - 1);
  }
}

TEST_F(EffectUnitsTest, AVolleyTooLargeMakesNoClone) {
  // 8 would need a fourth pair and 9 a fourth pair beside the centre; the table has three. The
  // count has to be checked before the first clone is made, or a failed volley would leave stray
  // objects in the scene.
  for (int32_t count : {8, 9, 100}) {
    auto shot = Make("big");
    EXPECT_THROW((void)System::MakeRef<ActorParabolaEffectUnit>(shot.get(), Vector3(), Vector3(12, 0, 0), count, 1.0f,
                                                          nullptr, 0, 0),
                 System::IndexOutOfRangeException)
        << count;
    EXPECT_EQ(Clones("big"), 0) << count;
    EXPECT_TRUE(Near(shot->transform()->position(), Vector3())) << "not even the template moved";
  }
  auto shot = Make("big");
  // A negative count is a different error from one past the table, so the two exception types must
  // stay apart.
  EXPECT_THROW((void)System::MakeRef<ActorParabolaEffectUnit>(shot.get(), Vector3(), Vector3(), -1, 1.0f, nullptr, 0, 0),
               System::ArgumentOutOfRangeException);
  EXPECT_EQ(superTween::SuperTween::Instance()->script->Count(), 0u) << "no tween started";
}

TEST_F(EffectUnitsTest, AVolleyLandsAndCallsBackOnce) {
  auto shot = Make("shot");
  std::vector<std::string> calls;
  ActorParabolaEffectUnit* seen = nullptr;
  // The two last arguments, 4 and 9, are handed through untouched to the callback, which joins
  // them as "4/9". Different values show that they arrive in the right order.
  auto volley = System::MakeRef<ActorParabolaEffectUnit>(
      shot.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), 3, 0.5f,
      [&](ActorParabolaEffectUnit* unit, int32_t target, int32_t bullet) {
        seen = unit;
        calls.push_back(std::to_string(target) + "/" + std::to_string(bullet));
      },
      4, 9);
  // Destroy empties apList, so the references are copied out first; the checks after it still need
  // the objects.
  std::vector<System::Ref<SceneObject>> fliers;
  for (const auto& f : volley->apList) fliers.push_back(f->effectIns);
  bool midway = false;
  // The loop stops at the first callback. The limit of 60 ticks turns a volley that never lands
  // into a failed ASSERT instead of an endless loop.
  for (int i = 0; i < 60 && calls.empty(); ++i) {
    Ticks(1);
    // Flight 1 bends by (10, 10, 10), so its z is 5p - 5p * p, with a peak of 1.25 halfway. It is
    // above 0.5 for p from about 0.11 to 0.89, wide enough for a tick to fall in it. Flight 0
    // would not do, as its curve has no z.
    midway = midway || fliers[1]->transform()->position().z > 0.5f;
  }
  ASSERT_EQ(calls, std::vector<std::string>{"4/9"});
  EXPECT_EQ(seen, volley.get());
  EXPECT_TRUE(midway) << "the bent flight left the straight line on the way";
  for (const auto& f : fliers) EXPECT_TRUE(Near(f->transform()->position(), Vector3(12, 0, 0)));
  // Ticking on after the landing shows that the callback does not come again.
  Ticks(5);
  EXPECT_EQ(calls.size(), 1u);
  volley->Destroy();
  Ticks(1);
  for (const auto& f : fliers) EXPECT_FALSE(HalvaneEngine::IsAlive(f));
  EXPECT_TRUE(volley->apList.empty());
}

TEST_F(EffectUnitsTest, BattleTweensGoByTheirTagAndADestroyedVolleyStaysStill) {
  auto shot = Make("shot");
  int landed = 0;
  auto volley = System::MakeRef<ActorParabolaEffectUnit>(
      shot.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), 1, 1.0f,
      [&](ActorParabolaEffectUnit*, int32_t, int32_t) { ++landed; }, 0, 0);
  Ticks(3);
  superTween::SuperTween::Instance()->RemoveWithTag("battle_tag", false);
  // Taken after the removal, so the later comparison measures movement without the tween and not
  // the way already flown.
  const Vector3 stopped = shot->transform()->position();
  Ticks(40);
  EXPECT_EQ(landed, 0);
  EXPECT_TRUE(Near(shot->transform()->position(), stopped));

  auto other = Make("other");
  auto second = System::MakeRef<ActorParabolaEffectUnit>(other.get(), Vector3(0, 0, 0), Vector3(12, 0, 0), 2, 1.0f,
                                                         nullptr, 0, 0);
  Ticks(3);
  // The test leaves the tween alone this time and destroys the volley in mid-flight. The ticks
  // that follow must neither touch the dead objects nor bring clones back.
  second->Destroy();
  Ticks(40);
  EXPECT_FALSE(HalvaneEngine::IsAlive(other));
  EXPECT_EQ(Clones("other"), 0);
}

TEST_F(EffectUnitsTest, LightningChainsRunFromTargetToTarget) {
  auto bolt = Make("bolt");
  std::vector<System::Ref<SceneObject>> targets = {Make("t0", Vector3(1, 0, 0)), Make("t1", Vector3(1, 0, 2)),
                                                   Make("t2", Vector3(4, 0, 2))};
  // Each segment spans from the previous end to the next target: (0, 0, 0) to t0, t0 to t1, t1 to
  // t2. The targets are placed so that the lengths 1, 2 and 3 differ and the middle segment runs
  // along z, which needs a turn.
  auto chain = System::MakeRef<ActorLightningUnit>(bolt.get(), targets, Vector3(0, 0, 0));
  ASSERT_EQ(chain->effectList.size(), 3u);
  struct Segment {
    Vector3 centre;
    float length;
    Vector3 along;
  };
  const Segment segments[] = {{{0.5f, 0, 0}, 1, {1, 0, 0}}, {{1, 0, 1}, 2, {0, 0, 1}}, {{2.5f, 0, 2}, 3, {1, 0, 0}}};
  for (size_t i = 0; i < 3; ++i) {
    HalvaneEngine::Transform* t = chain->effectList[i]->transform();
    EXPECT_TRUE(Near(t->position(), segments[i].centre)) << "segment " << i;
    // The template counts as 0.2 units long at scale 1, so lengths 1, 2 and 3 give x scales of 5,
    // 10 and 15.
    EXPECT_NEAR(t->localScale().x, segments[i].length / 0.2f, 1e-3f);
    // The absolute value accepts a segment that points backwards, since a stretched bolt covers
    // the same line either way.
    EXPECT_NEAR(std::abs(Vector3::Dot(t->right(), segments[i].along)), 1.0f, 1e-4f) << "stretched along its x axis";
    EXPECT_NE(chain->effectList[i], bolt);
  }
  // index has counted the three targets and startPos has moved on to the last one, where a further
  // segment would begin.
  EXPECT_EQ(chain->index, 3);
  EXPECT_TRUE(Near(chain->startPos, Vector3(4, 0, 2)));
  chain->destroy();
  Ticks(1);
  EXPECT_TRUE(HalvaneEngine::IsAlive(chain->effectList[0])) << "the segments stay";

  auto spare = Make("spare");
  // The null stands second on purpose: a check made while the chain is being built would already
  // have cloned a segment for the first target.
  EXPECT_THROW((void)System::MakeRef<ActorLightningUnit>(spare.get(), std::vector<System::Ref<SceneObject>>{targets[0], nullptr},
                                                   Vector3()),
               System::ArgumentNullException);
  EXPECT_EQ(Clones("spare"), 0);
}

class LightningSweepTest : public EngineTest::EngineFixture {
protected:
  // A renderer with a material, and the sweep on the same object.
  System::Ref<modelEffect::ModelLightningMove> Make(bool uMove, float delay) {
    object = System::MakeRef<SceneObject>("weapon");
    renderer = object->AddComponent<HalvaneEngine::MeshRenderer>();
    renderer->set_sharedMaterial(
        System::MakeRef<HalvaneEngine::Material>(HalvaneEngine::Shader::Find("Standard").get()));
    auto sweep = object->AddComponent<modelEffect::ModelLightningMove>();
    sweep->uMove = uMove;
    sweep->delay = delay;
    return sweep;
  }
  // Reads the material the renderer currently holds, so it follows along when the sweep swaps the
  // shared one for its own instance.
  float Get(const char* name) const {
    return renderer->sharedMaterial()->GetFloat(HalvaneEngine::Shader::PropertyToID(std::string(name)));
  }
  System::Ref<SceneObject> object;
  System::Ref<HalvaneEngine::MeshRenderer> renderer;
};

TEST_F(LightningSweepTest, SweepsThenWaitsForTheDelay) {
  auto sweep = Make(false, 2.0f);
  // Holding a reference keeps the first material alive, so a new one cannot reuse its address and
  // the comparison below means something.
  const System::Ref<HalvaneEngine::Material> shared = renderer->sharedMaterial();
  Ticks(1);
  EXPECT_NE(renderer->sharedMaterial(), shared) << "the sweep works on the renderer's own material";
  EXPECT_TRUE(sweep->material);
  // With uMove off the sweep runs along v, so v gets the half scale and u stays at 1. With uMove
  // on the two change places.
  EXPECT_FLOAT_EQ(Get("_UScale"), 1.0f);
  EXPECT_FLOAT_EQ(Get("_VScale"), 0.5f);
  EXPECT_FLOAT_EQ(Get("_StrongFix"), 1.0f);
  // Waiting starts at game time 0, so the first sweep too comes after the delay.
  float started = -1;
  // The limit of five seconds of game time ends the loop if the sweep never starts; started then
  // stays at -1 and the next check fails.
  while (started < 0 && HalvaneEngine::Time::time() < 5) {
    Ticks(1);
    if (sweep->isMoving) started = HalvaneEngine::Time::time();
  }
  EXPECT_GT(started, 2.0f);
  EXPECT_LT(started, 2.0f + 2 * HalvaneEngine::Time::deltaTime());
  // Watch for the end of the first sweep and the start of the second.
  float ended = -1, restarted = -1;
  for (int i = 0; i < 200 && restarted < 0; ++i) {
    // The state before and after a tick is compared to catch the very frame of a change. The loop
    // is entered while the first sweep runs, so the end is seen first, and a restart counts only
    // once an end is known.
    const bool before = sweep->isMoving;
    Ticks(1);
    EXPECT_FLOAT_EQ(Get("_VFix"), sweep->fix);
    if (before && !sweep->isMoving) {
      ended = HalvaneEngine::Time::time();
      EXPECT_FLOAT_EQ(sweep->fix, 0.5f);
    }
    if (!before && sweep->isMoving && ended >= 0) restarted = HalvaneEngine::Time::time();
  }
  ASSERT_GT(restarted, 0);
  EXPECT_NEAR(ended - started, 1.0f, 2 * HalvaneEngine::Time::deltaTime()) << "one sweep takes a second";
  EXPECT_GT(restarted - ended, 2.0f);
  EXPECT_LT(restarted - ended, 2.0f + 2 * HalvaneEngine::Time::deltaTime()) << "the first frame after the pause";
  // The loop left on the frame of the restart, which only puts fix back to its starting value; it
  // moves from the next frame on. A sweep runs from -0.5 to 0.5, one unit in about a second at the
  // default speed.
  EXPECT_FLOAT_EQ(sweep->fix, -0.5f);
}

TEST_F(LightningSweepTest, AlongUAndWithoutARenderer) {
  auto sweep = Make(true, 0);
  Ticks(1);
  EXPECT_TRUE(sweep->isMoving) << "without a delay the first frame starts a sweep";
  // Two more frames are needed because the starting frame leaves fix at -0.5.
  Ticks(2);
  EXPECT_FLOAT_EQ(Get("_UScale"), 0.5f);
  EXPECT_FLOAT_EQ(Get("_VScale"), 1.0f);
  EXPECT_FLOAT_EQ(Get("_UFix"), sweep->fix);
  EXPECT_GT(sweep->fix, -0.5f);

  auto bare = System::MakeRef<SceneObject>("bare");
  auto alone = bare->AddComponent<modelEffect::ModelLightningMove>();
  Ticks(3);
  EXPECT_FALSE(alone->material);
  EXPECT_TRUE(alone->isMoving) << "the sweep runs with nothing to set";
}

TEST_F(LightningSweepTest, SettingsComeFromTheScene) {
  DisplayScene::RegisterComponents();
  const auto* entry = HalvaneEngine::ComponentRegistry::Find(System::TypeOf<modelEffect::ModelLightningMove>());
  ASSERT_NE(entry, nullptr);
  // The settings here are plain values, so none of their setters may look up a scene object; this
  // context throws if one does.
  struct NoScene : HalvaneEngine::SceneReadContext {
    SceneObject* FindObject(std::string_view) const override { throw System::FormatException(); }
  } scene;
  modelEffect::ModelLightningMove sweep;
  const auto set = [&](const char* name, const nlohmann::ordered_json& value) {
    const auto* setter = entry->FindProperty(name);
    // ASSERT leaves just this lambda, which is enough to keep a null setter from being called. An
    // exception of the setter passes through to the EXPECT_THROW checks, which show that a text is
    // no number and that 1 is no bool.
    ASSERT_NE(setter, nullptr) << name;
    (*setter)(sweep, value, scene);
  };
  set("uMove", true);
  set("moveSpeed", 2.5);
  set("strongFix", 3);
  set("delay", 0.25);
  EXPECT_TRUE(sweep.uMove);
  EXPECT_FLOAT_EQ(sweep.moveSpeed, 2.5f);
  EXPECT_FLOAT_EQ(sweep.strongFix, 3.0f);
  EXPECT_FLOAT_EQ(sweep.delay, 0.25f);
  EXPECT_THROW(set("delay", "soon"), System::FormatException);
  EXPECT_THROW(set("uMove", 1), System::FormatException);
}

TEST_F(LightningSweepTest, TheWeaponObjectWithALightningTextureSweeps) {
  // The mesh tools look their shaders up by name, so both must be registered before the call
  // below.
  for (const char* name : {"Custom/Weapon", "Custom/WeaponWithLightningMove"}) {
    HalvaneEngine::ShaderDescription d;
    d.name = name;
    HalvaneEngine::Shader::Register(d);
  }
  auto weapon = System::MakeRef<SceneObject>("Sword");
  auto source = System::MakeRef<HalvaneEngine::Mesh>();
  source->set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  source->set_triangles({0, 1, 2});
  weapon->AddComponent<HalvaneEngine::MeshFilter>()->set_sharedMesh(source);
  weapon->AddComponent<HalvaneEngine::MeshRenderer>()->set_sharedMaterial(
      System::MakeRef<HalvaneEngine::Material>(HalvaneEngine::Shader::Find("Standard").get()));
  auto lightning = System::MakeRef<HalvaneEngine::Texture2D>(4, 4);

  System::Ref<HalvaneEngine::Mesh> mesh;
  System::Ref<SceneObject> result;
  System::Ref<HalvaneEngine::Material> material;
  gameObjectFactory::GameObjectTools::MeshAddOutline(weapon.get(), lightning.get(), 0, mesh, result, material, false);
  ASSERT_TRUE(result);
  auto sweep = result->GetComponent<modelEffect::ModelLightningMove>();
  ASSERT_TRUE(sweep) << "the mesh tools find the sweep by its registered name";
  Ticks(3);
  // Make is not used in this test, so the fixture's renderer is filled by hand; Get reads through
  // it.
  renderer = result->GetComponent<HalvaneEngine::MeshRenderer>();
  ASSERT_TRUE(sweep->material);
  EXPECT_EQ(renderer->sharedMaterial(), sweep->material) << "the renderer draws with the swept instance";
  EXPECT_EQ(sweep->material->shader()->name(), "Custom/WeaponWithLightningMove");
  EXPECT_TRUE(sweep->isMoving);
  EXPECT_FLOAT_EQ(Get("_VFix"), sweep->fix);
}

}  // namespace
