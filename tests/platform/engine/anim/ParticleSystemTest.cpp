// Particle systems on virtual time: births by rate and bursts, deaths by lifetime, the play states, the caps on
// Emit and Simulate, child systems, and baking live particles into quads.
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using System::MakeRef;
using System::Ref;

class Particles : public EngineFixture {
protected:
  Ref<ParticleSystem> Make(const char* name = "P") {
    auto o = MakeRef<SceneObject>(name);
    objects.push_back(o);
    return o->AddComponent<ParticleSystem>();
  }
  std::vector<Ref<SceneObject>> objects;
};

TEST_F(Particles, RateAndLifetimeGiveTheCountOverTime) {
  auto ps = Make();
  EXPECT_TRUE(ps->isStopped());
  // Each frame moves the system by the frame before, so it plays on awake at the start of its first frame and
  // moves from the second.
  Ticks(1);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  Ticks(30);
  // 10 a second for one second.
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_NEAR(ps->time(), 1.0f, 1e-4);
  Ticks(30 * 6);
  // Lifetime 5: about 50 alive in the steady state, and the cycle of 5 s wrapped.
  EXPECT_NEAR(ps->particleCount(), 50, 1);
  EXPECT_NEAR(ps->time(), 2.0f, 1e-3);
}

TEST_F(Particles, BurstsAndANonLoopingSystemEnding) {
  auto ps = Make();
  ps->settings().looping = false;
  ps->settings().duration = 1;
  ps->settings().rateOverTime = 0;
  ps->settings().startLifetime = 0.5f;
  ps->settings().bursts = {{0, 7, 1, 0.01f}, {0.2f, 3, 2, 0.1f}};
  Ticks(2);
  EXPECT_EQ(ps->particleCount(), 7);
  Ticks(9);  // 0.33 s: the second burst twice
  EXPECT_EQ(ps->particleCount(), 13);
  Ticks(8);  // 0.6 s: the first burst's particles died at 0.5 s
  EXPECT_EQ(ps->particleCount(), 6);
  EXPECT_TRUE(ps->isPlaying());
  Ticks(17);  // past its duration it stops emitting, and it stops when the last particle dies
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, PlayStatesAndTheTwoStops) {
  auto ps = Make();
  ps->settings().playOnAwake = false;
  Ticks(10);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  Ticks(16);
  int32_t count = ps->particleCount();
  EXPECT_EQ(count, 5);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  Ticks(30);
  EXPECT_EQ(ps->particleCount(), count);
  ps->Play();  // resumes without rewinding
  EXPECT_NEAR(ps->time(), 0.5f, 1e-4);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), count);
  Ticks(30 * 6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  Ticks(10);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(4);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, EmitAndSimulateStayWithinTheirBounds) {
  auto ps = Make();
  ps->settings().playOnAwake = false;
  ps->settings().maxParticles = 25;
  for (int32_t count : {0, -5, INT32_MIN}) {
    ps->Emit(count);
    EXPECT_EQ(ps->particleCount(), 0) << count;
  }
  ps->Emit(10);
  ps->Emit(EmitParams(), INT32_MAX);
  EXPECT_EQ(ps->particleCount(), 25);
  // A day of simulation: bounded work, a looping system in its steady state, left paused.
  ps->settings().maxParticles = 1000;
  ps->Simulate(86400.0f);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_NEAR(ps->particleCount(), 50, 1);
  ps->Simulate(1e30f);
  EXPECT_NEAR(ps->particleCount(), 50, 1);
  ps->Simulate(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Simulate(0.5f, true, false);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_NEAR(ps->time(), 0.5f, 1e-4);
}

TEST_F(Particles, WithChildrenReachesTheSystemsBelow) {
  auto parent = Make("Parent");
  auto child = Make("Child");
  child->transform()->SetParent(parent->transform());
  parent->settings().playOnAwake = false;
  child->settings().playOnAwake = false;
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_TRUE(child->isStopped());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(parent->IsAlive());  // the child still plays
  EXPECT_FALSE(parent->IsAlive(false));
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsAlive());
}

TEST_F(Particles, ModulesNameTheirSystem) {
  auto a = Make("A");
  auto b = Make("B");
  EXPECT_EQ(a->main(), a->main());
  EXPECT_FALSE(a->main() == b->main());
  EXPECT_EQ(a->main().GetHashCode(), a->main().GetHashCode());
  EXPECT_NE(System::TypeOf<MainModule>(), System::TypeOf<EmissionModule>());
  a->main().set_maxParticles(3);
  a->Emit(10);
  EXPECT_EQ(a->particleCount(), 3);
}

TEST_F(Particles, BakeMeshMakesAQuadPerParticle) {
  auto ps = Make();
  ps->settings().startSize = 2;
  auto renderer = ps->sceneObject()->AddComponent<ParticleSystemRenderer>();
  auto mesh = MakeRef<Mesh>();
  ps->Emit(3);
  renderer->BakeMesh(mesh.get(), true);
  EXPECT_EQ(mesh->vertexCount(), 12);
  EXPECT_EQ(mesh->triangles().size(), 18u);
  EXPECT_THROW(renderer->BakeMesh(nullptr, true), System::ArgumentNullException);
  renderer->SetMeshes({mesh, mesh, nullptr, mesh, mesh, mesh}, 9);
  EXPECT_EQ(renderer->meshCount(), 4);
  std::vector<Ref<Mesh>> out(2);
  EXPECT_EQ(renderer->GetMeshes(out), 2);
  EXPECT_EQ(out[1].get(), mesh.get());
}

}  // namespace
