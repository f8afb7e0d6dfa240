// The animation, particle, audio and sound bindings from scripts: an animator over a controller fixture
// (parameters, transitions, normalized time, snapshots, cross-fades), a clip moving a transform, legacy queues and
// weights, particle counts over virtual time, the listener, the sound manager and binder, and per class the
// overload and error cases.
#include <gtest/gtest.h>

#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/Registration.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "resources/AudioFactory.h"
#include "resources/SoundManager.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/RenderingBindingFixture.h"

namespace {

using HalvaneEngine::AnimationClip;
using HalvaneEngine::RuntimeAnimatorController;
using HalvaneEngine::SceneObject;
using System::MakeRef;
using System::Ref;

// Checks the animation, particle and sound classes as scripts see them, by evaluating expressions
// and comparing the resulting text. The fixture exports the classes in this table, then builds a
// hero object with an animator over the JSON controller below. Rows of one case list share script
// globals and host objects, so a row often depends on what earlier rows left behind and cannot be
// moved freely. Where time matters, a test either steps the player loop with Ticks, thirty ticks
// to the second, or passes seconds to Update or Simulate itself.
const Quick::JsBindingEntry AnimTable[] = {
    RegistrationTable::Row("HalvaneEngine.Quaternion"),
    RegistrationTable::Row("HalvaneEngine.Animator"),
    RegistrationTable::Row("HalvaneEngine.AnimatorStateInfo"),
    RegistrationTable::Row("HalvaneEngine.ParticleSystem"),
    RegistrationTable::Row("HalvaneEngine.ParticleSystemRenderer"),
    RegistrationTable::Row("HalvaneEngine.Animation"),
    RegistrationTable::Row("HalvaneEngine.RuntimeAnimatorController"),
    RegistrationTable::Row("HalvaneEngine.AnimationClip"),
    RegistrationTable::Row("HalvaneEngine.AudioListener"),
    RegistrationTable::Row("Quick.SoundBinder"),
    RegistrationTable::Row("Quick.SoundManager"),
};

// The rows below rely on these numbers. Idle lasts 2 s and goes to Walk at once when speed exceeds
// 1. Walk plays a 1 s clip at speed 2 and, with grounded off, fades to Run over 0.1 s from half
// way. The jump trigger leads to Jump from any state. Speed starts at 0.5, which holds Idle in
// place, and grounded starts on, which keeps Walk looping. Upper has weight 0 and one state, which
// suits layer lookups.
const char* kController = R"({
  "clips": [{"name": "walk", "length": 1, "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]},
            {"name": "run", "length": 0.5}],
  "parameters": [{"name": "speed", "type": "float", "default": 0.5}, {"name": "jump", "type": "trigger"},
                 {"name": "grounded", "type": "bool", "default": true}, {"name": "lives", "type": "int", "default": 3}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
              "states": [{"name": "Idle", "tag": "rest", "length": 2, "loop": true,
                          "transitions": [{"to": "Walk", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 1}], "duration": 0}]},
                         {"name": "Walk", "clip": "walk", "loop": true, "speed": 2,
                          "transitions": [{"to": "Run", "exitTime": 0.5, "duration": 0.1, "fixedDuration": true,
                                           "conditions": [{"parameter": "grounded", "mode": "ifNot"}]}]},
                         {"name": "Run", "clip": "run"},
                         {"name": "Jump", "length": 1}],
              "anyState": [{"to": "Jump", "conditions": [{"parameter": "jump"}], "duration": 0}]},
             {"name": "Upper", "weight": 0, "states": [{"name": "Wave"}]}]
})";

// Extends the rendering fixture with a hero whose animator already has its controller. Scripts
// reach them as hero, an and controller, and the Quick classes as Q.
class AnimationBindingsTest : public RenderingBindingTest::RenderingBindingFixture {
protected:
  void SetUp() override {
    // The base goes first, because the export and script calls below already use its context.
    RenderingBindingFixture::SetUp();
    // Comes before the scripts that add these components by type.
    HalvaneEngine::Anim::RegisterComponents();
    Quick::JsBindingExport::Export(ctx, AnimTable, {});
    Run("globalThis.Q = Quick;");
    hero = MakeRef<SceneObject>("Hero");
    Global("hero", hero);
    Global("controller", RuntimeAnimatorController::FromJson("hero", kController));
    // Assigns the controller here, so a test starts with default parameter values and layer 0 in
    // Idle.
    Run("globalThis.an = hero.AddComponent(H.Animator.TypeOf()); an.runtimeAnimatorController = controller;");
  }
  void TearDown() override {
    // Listener volume and pause are static, and the tests change both. Without this reset a paused
    // or quieter listener would carry over into the next test.
    HalvaneEngine::AudioListener::ResetStatics();
    AudioFactory::ResetStatics();
    RenderingBindingFixture::TearDown();
  }
  // Steps whole frames of the player loop. The expectations below take a tick as 1/30 s, so 15
  // ticks are half a second.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // Also held on the C++ side, so a test can fetch a component from it directly.
  Ref<SceneObject> hero;
};

// Parameters can be addressed by name or by hash and must reach the same value either way. Wrong
// argument counts or types have to fail at overload selection, before the animator is touched.
TEST_F(AnimationBindingsTest, AnimatorParametersByNameAndHash) {
  // Order matters here. Speed is left at 0.25, so the damped SetFloat towards 1 must land strictly
  // between the two. Setting lives to 9.9 stores 9, and the later SetFloat on that int parameter
  // must leave the 9 alone. Null counts as false for a bool while 1 is refused; undefined counts
  // as 0 for an int while true is refused. MatchTarget starts a match that the
  // InterruptMatchTarget row then ends, and StartRecording is paired with StopRecording in the
  // same way.
  const Case cases[] = {
      {"an instanceof H.Animator && an instanceof H.Behaviour && an.transform === hero.transform", "true"},
      {"an.GetFloat('speed') + ',' + an.GetBool('grounded') + ',' + an.GetInteger('lives')", "0.5,true,3"},
      {"(an.SetFloat('speed', 2), an.GetFloat(H.Animator.StringToHash('speed')))", "2"},
      {"(an.SetFloat(H.Animator.StringToHash('speed'), 0.25), an.GetFloat('speed'))", "0.25"},
      {"H.Animator.StringToHash('speed') === H.Animator.StringToHash('speed') && H.Animator.StringToHash('')", "0"},
      {"H.Animator.StringToHash('Idle')", "2081823275"},
      {"(an.SetFloat('speed', 1, 0.5, 0.5), an.GetFloat('speed') > 0.25 && an.GetFloat('speed') < 1)", "true"},
      {"an.SetFloat('speed', 1, 2)", "error: arguments not match."},
      {"(an.SetBool('grounded', null), an.GetBool('grounded'))", "false"},
      {"an.SetBool('grounded', 1)", "error: arguments not match."},
      {"an.GetInteger(true)", "error: arguments not match."},
      {"an.GetInteger(undefined)", "0"},
      {"(an.SetInteger(H.Animator.StringToHash('lives'), 9.9), an.GetInteger('lives'))", "9"},
      {"an.GetInteger({})", "error: *"},
      {"(an.SetFloat('missing', 3), an.GetFloat('missing'))", "0"},
      {"(an.SetFloat('lives', 3), an.GetInteger('lives'))", "9"},
      {"an.parameterCount + ',' + an.parameters.length + ',' + (an.parameters !== an.parameters)", "4,4,true"},
      {"an.GetParameter(0) instanceof System.Object", "true"},
      {"an.GetParameter(4)", "error: IndexOutOfRangeException*"},
      {"an.layerCount + ',' + an.GetLayerName(1) + ',' + an.GetLayerIndex('Upper') + ',' + an.GetLayerIndex('x')",
       "2,Upper,1,-1"},
      {"(an.SetLayerWeight(1, 0.7), an.GetLayerWeight(1).toFixed(2))", "0.70"},
      {"H.Animator.StringToHash()", "error: arguments not match."},
      {"H.Animator.StringToHash(5)", "error: arguments not match."},
      {"an.StringToHash", "undefined"},
      {"new H.Animator(1)", "error: arguments not match."},
      {"new H.Animator() instanceof H.Animator", "true"},
      {"H.Animator.TypeOf() === H.Animator.TypeOf()", "true"},
      {"an.isHuman + ',' + an.isInitialized + ',' + an.humanScale", "false,true,1"},
      {"(an.updateMode = 2, an.updateMode)", "2"},
      {"(an.SetIKPosition(2, new H.Vector3(1, 2, 3)), an.GetIKPosition(2).y)", "2"},
      {"an.GetIKPosition('LeftHand')", "error: arguments not match."},
      {"an.SetLookAtWeight()", "error: arguments not match."},
      {"an.SetLookAtWeight(1, 2, 3, 4, 5, 6)", "error: arguments not match."},
      {"(an.SetLookAtWeight(1, 0.5), 'ok')", "ok"},
      {"(an.MatchTarget(new H.Vector3(1, 0, 0), new H.Quaternion(0, 0, 0, 1), 1, null, 0.1), an.isMatchingTarget)",
       "true"},
      {"an.MatchTarget(new H.Vector3(1, 0, 0), new H.Quaternion(0, 0, 0, 1), 1, null)", "error: arguments not match."},
      {"an.MatchTarget(new H.Vector3(1, 0, 0), new H.Quaternion(0, 0, 0, 1), 1, new H.Vector3(0, 0, 0), 0.1)",
       "error: *"},
      {"(an.InterruptMatchTarget(false), an.isMatchingTarget)", "false"},
      {"an.InterruptMatchTarget(0)", "error: arguments not match."},
      {"an.GetAnimatorTransitionInfo(0) instanceof System.Object", "true"},
      {"an.GetBoneTransform(0)", "null"},
      {"(an.StartRecording(10), an.recorderMode)", "2"},
      {"(an.StopRecording(), an.recorderMode)", "0"},
      {"(an.avatar = null, an.avatar)", "null"},
      {"an.rootPosition = 5", "error: *"},
  };
  Check(cases);
}

// A state info is a snapshot: s0 still reads 0 after the animator has moved to 0.5. Two reads
// without an update between them give the same script object, and a read after an update gives a
// new one.
TEST_F(AnimationBindingsTest, AnimatorStatesTransitionsAndSnapshots) {
  // Each row goes on from the state the last one left. Jump has no way out, so raising speed to 2
  // changes nothing until Play('Idle') makes the Walk transition possible. Updates of 0.2 s and
  // 0.1 s at speed 2 then take Walk to about 0.6, past its exit at 0.5, yet the fade is expected
  // only with the following update. CrossFade('Idle', 0.25) is measured against Run's 0.5 s, so it
  // takes 0.125 s: still running after 0.1 s, over after 0.2 s.
  const Case cases[] = {
      {"an.GetCurrentAnimatorStateInfo(0).IsName('Idle') && an.GetCurrentAnimatorStateInfo(0).IsName('Base Layer.Idle')",
       "true"},
      {"an.GetCurrentAnimatorStateInfo(0).IsTag('rest') + ',' + an.GetCurrentAnimatorStateInfo(0).loop", "true,true"},
      {"an.GetCurrentAnimatorStateInfo('Base Layer')", "error: arguments not match."},
      // Idle is 2 s long: a second moves it half way.
      {"(globalThis.s0 = an.GetCurrentAnimatorStateInfo(0), an.Update(1), an.GetCurrentAnimatorStateInfo(0).normalizedTime)",
       "0.5"},
      {"s0.normalizedTime + ',' + s0.length", "0,2"},
      {"an.GetCurrentAnimatorStateInfo(0) === an.GetCurrentAnimatorStateInfo(0)", "true"},
      {"an.GetCurrentAnimatorStateInfo(0) === s0", "false"},
      // A trigger takes the any-state transition and is used up.
      {"(an.SetTrigger('jump'), an.Update(0.1), an.GetCurrentAnimatorStateInfo(0).IsName('Jump') + ',' + an.GetBool('jump'))",
       "true,false"},
      {"(an.SetFloat('speed', 2), an.Update(0.01), an.GetCurrentAnimatorStateInfo(0).IsName('Jump'))", "true"},
      {"(an.Play('Idle'), an.Update(0.01), an.GetCurrentAnimatorStateInfo(0).IsName('Walk'))", "true"},
      // Walk runs at speed 2 over 1 s; at its exit time, with grounded off, it fades to Run over 0.1 s.
      {"(an.SetBool('grounded', false), an.Update(0.2), an.IsInTransition(0))", "false"},
      {"(an.Update(0.1), an.IsInTransition(0))", "false"},
      {"(an.Update(0.01), an.IsInTransition(0) + ',' + an.GetNextAnimatorStateInfo(0).IsName('Run'))", "true,true"},
      {"an.GetCurrentAnimatorClipInfo(0).length + ',' + an.GetNextAnimatorClipInfoCount(0)", "1,1"},
      {"(an.Update(0.1), an.IsInTransition(0) + ',' + an.GetCurrentAnimatorStateInfo(0).IsName('Run'))", "false,true"},
      {"an.GetNextAnimatorStateInfo(0).fullPathHash", "0"},
      // Cross-fades: the next state until the fade ends.
      {"(an.CrossFade('Idle', 0.25), an.IsInTransition(0))", "true"},
      {"(an.Update(0.1), an.IsInTransition(0))", "true"},
      {"(an.Update(0.1), an.GetCurrentAnimatorStateInfo(0).IsName('Idle'))", "true"},
      {"(an.CrossFadeInFixedTime(H.Animator.StringToHash('Jump'), 0.25, 0, 0, 0.5), an.IsInTransition(0))", "true"},
      {"an.CrossFade('Idle')", "error: arguments not match."},
      {"(an.Play('Nowhere'), an.IsInTransition(0))", "true"},
      {"(an.Play('Walk', 0, 0.5), an.GetCurrentAnimatorStateInfo(0).normalizedTime)", "0.5"},
      {"(an.Play(H.Animator.StringToHash('Idle'), -1, 0), an.GetCurrentAnimatorStateInfo(0).IsName('Idle'))", "true"},
      {"(an.Play('Walk', 1.9), an.GetCurrentAnimatorStateInfo(0).IsName('Idle'))", "true"},
      {"an.Play()", "error: arguments not match."},
      {"an.Play('a', 0, 0, 0)", "error: arguments not match."},
      {"an.Play('a', 'b')", "error: arguments not match."},
      {"an.HasState(0, H.Animator.StringToHash('Run')) + ',' + an.HasState(1, H.Animator.StringToHash('Run'))",
       "true,false"},
      {"an.GetCurrentAnimatorStateInfo(7).fullPathHash", "0"},
      {"controller.animationClips.length + ',' + (controller.animationClips !== controller.animationClips) + ',' +"
       " (controller.animationClips[0] === controller.animationClips[0])", "2,true,true"},
      {"controller.animationClips[0] instanceof H.AnimationClip", "true"},
      {"new H.AnimatorStateInfo()", "error: AnimatorStateInfo no constructor available."},
      {"new H.RuntimeAnimatorController(1)", "error: RuntimeAnimatorController no constructor available."},
      {"s0.IsName()", "error: arguments not match."},
      {"s0.IsName(5)", "error: arguments not match."},
      {"H.AnimatorStateInfo.prototype.IsName.call({}, 'x')", "error: Exception: [quick_*"},
  };
  // Play with an unknown state leaves the running fade alone. A layer of 1.9 counts as 1, and
  // since Upper has no Walk, layer 0 stays in Idle. Reading layer 7, which does not exist, gives a
  // state info with hash 0 and no error.
  Check(cases);
}

// Here the player loop advances the animator and no script passes the time. Grounded keeps its
// default of true, so Walk cycles past its exit time and never fades to Run.
TEST_F(AnimationBindingsTest, AnimatorMovesOnTheFrameClockAndPosesTheObject) {
  // Walk moves localPosition.x from 0 to 10 over its second, at speed 2.
  Run("an.Play('Walk');");
  // The first tick only starts the clock: the 1.00 expected below fits the 15 ticks that follow,
  // while a sixteenth counted tick would give about 1.07.
  Ticks(1);
  Ticks(15);  // half a second: a whole cycle of Walk
  // 15 ticks of 1/30 s at speed 2 make one second of a 1 s clip. The time goes on counting past a
  // cycle, so it reads 1.00 and does not wrap to 0.
  EXPECT_EQ(Value("an.GetCurrentAnimatorStateInfo(0).normalizedTime.toFixed(2)"), "1.00");
  // Update(0) applies the pose without letting time pass. A quarter of the way from 0 to 10 is
  // 2.5.
  Run("an.Play('Walk', 0, 0.25); an.Update(0);");
  EXPECT_EQ(Value("hero.transform.localPosition.x"), "2.5");
  // With speed 0 the ten ticks below must leave the time at exactly 0.25.
  Run("an.speed = 0;");
  Ticks(10);
  EXPECT_EQ(Value("an.GetCurrentAnimatorStateInfo(0).normalizedTime"), "0.25");
}

// Covers a clip sampled directly first, then the legacy component that plays clips by name. The
// second half needs the Arm child that the first half creates.
TEST_F(AnimationBindingsTest, ClipsAndLegacyAnimation) {
  // The curve's path is relative to the sampled object, so it moves a child named Arm and leaves
  // the hero in place.
  auto clip = AnimationClip::FromJson(
      "slide", R"({"length": 1, "wrapMode": 1, "curves": [{"path": "Arm", "property": "m_LocalPosition.y", "keys": [[0, 0], [1, 4]]}]})");
  Global("slide", clip);
  // The name has to equal the curve's path and the parent has to be the hero, or sampling would
  // find nothing to move.
  Run("globalThis.arm = new H.SceneObject('Arm'); arm.transform.SetParent(hero.transform);");
  // Sampling at 0.5 s gives 2, half way from 0 to 4. This row must come before the SetCurve row,
  // which passes null to remove the only curve and leaves slide empty. The events row shows that
  // each read hands out a new array.
  const Case cases[] = {
      {"(slide.SampleAnimation(hero, 0.5), arm.transform.localPosition.y)", "2"},
      {"slide.SampleAnimation(hero.transform, 0.5)", "error: arguments not match."},
      {"slide.length + ',' + slide.frameRate + ',' + slide.wrapMode + ',' + slide.empty", "1,60,1,false"},
      {"(slide.SetCurve('Arm', H.Transform.TypeOf(), 'm_LocalPosition.y', null), slide.empty)", "true"},
      {"slide.SetCurve('Arm', 'Transform', 'm_LocalPosition.y', null)", "error: arguments not match."},
      {"new H.AnimationClip(1)", "error: arguments not match."},
      {"(globalThis.c2 = new H.AnimationClip(), c2.frameRate = 30, c2.wrapMode = 2, c2.frameRate + ',' + c2.wrapMode)",
       "30,2"},
      {"(c2.localBounds = slide.localBounds, c2.localBounds.ToString())", "Center: (0.0, 0.0, 0.0), Extents: (0.0, 0.0, 0.0)"},
      {"c2.localBounds = 5", "error: *"},
      {"(c2.events = [], c2.events.length + ',' + (c2.events !== c2.events))", "0,true"},
      {"c2.AddEvent(1)", "error: arguments not match."},
      {"c2.AddEvent({})", "error: Exception: [quick_*"},
      {"c2.ClearCurves(1)", "error: arguments not match."},
      {"c2.EnsureQuaternionContinuity(1)", "error: arguments not match."},
      {"H.AnimationClip.TypeOf() === H.AnimationClip.TypeOf()", "true"},
  };
  Check(cases);

  // Legacy: clips by name, queues and weights.
  auto a = AnimationClip::FromJson("a", R"({"length": 1, "curves": [{"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]})");
  // Has no curves, only a length of 0.5 s, so it serves to time the queue without moving the arm.
  auto b = AnimationClip::FromJson("b", R"({"length": 0.5})");
  Global("ca", a);
  Global("cb", b);
  // These rows also set up the ticks below: a is playing and b is queued behind it. The last row
  // puts wrapMode back to 0, because the ticks rely on a ending after its one second. An unknown
  // clip name is no error: Play answers false, while GetClip and CrossFadeQueued answer null.
  const Case legacy[] = {
      {"(globalThis.anim = hero.AddComponent(H.Animation.TypeOf()), anim.AddClip(ca, 'a'), anim.AddClip(cb, 'b'), anim.GetClipCount())",
       "2"},
      {"anim.AddClip(ca, 'a', 0)", "error: arguments not match."},
      {"anim.Play(true)", "error: arguments not match."},
      {"anim.Play(4, 'a')", "error: arguments not match."},
      {"anim.Play('nothing')", "false"},
      {"anim.Play('a') + ',' + anim.IsPlaying('a') + ',' + anim.isPlaying", "true,true,true"},
      {"anim.RemoveClip(3)", "error: arguments not match."},
      {"anim.GetClip('b') === cb && anim.GetClip('x') === null", "true"},
      {"(globalThis.q = anim.PlayQueued('b'), q instanceof System.Object && q.GetType().FullName)", "HalvaneEngine.AnimationState"},
      {"anim.CrossFadeQueued('nothing')", "null"},
      {"anim.GetEnumerator() !== anim.GetEnumerator()", "true"},
      {"(anim.wrapMode = 2, anim.wrapMode)", "2"},
      {"(anim.wrapMode = 0, anim.localBounds = null, anim.localBounds.ToString())",
       "Center: (0.0, 0.0, 0.0), Extents: (0.0, 0.0, 0.0)"},
  };
  Check(legacy);
  auto* animation = hero->GetComponent<HalvaneEngine::Animation>().get();
  // Stops the test here, since the lines below use the pointer unchecked.
  ASSERT_NE(animation, nullptr);
  // As with the animator, the first tick adds no time, so the next 15 bring a to 0.5 s, where its
  // curve from 0 to 1 stands at 0.5.
  Ticks(1);
  Ticks(15);  // half of a
  EXPECT_EQ(Value("arm.transform.localPosition.x.toFixed(2)"), "0.50");
  // Queued is not yet playing: b has to wait until a has ended.
  EXPECT_FALSE(animation->IsPlaying(std::string("b")));
  Ticks(16);  // a ended: the queued b took over
  // By now 31 timed ticks have passed, just beyond a's 1 s.
  EXPECT_TRUE(animation->IsPlaying(std::string("b")));
  EXPECT_FALSE(animation->IsPlaying(std::string("a")));
  // The 0.5 s of b take 15 ticks, so 16 run past its end, and with nothing left in the queue the
  // whole component stops.
  Ticks(16);
  EXPECT_FALSE(animation->isPlaying());
  // A cross-fade moves both weights over its length.
  Run("anim.Play('a'); anim.CrossFade('b', 0.5);");
  // Eight ticks are about 0.27 s of the 0.5 s fade, so both weights should be near one half. The
  // bounds below are wide enough that one tick more or less does not matter.
  Ticks(8);
  auto* sa = animation->GetState("a");
  auto* sb = animation->GetState("b");
  EXPECT_GT(sb->weight(), 0.3f);
  EXPECT_LT(sa->weight(), 0.7f);
  // One weight falls as fast as the other rises, so the sum stays near 1 during the fade.
  EXPECT_NEAR(sa->weight() + sb->weight(), 1.0f, 0.05f);
  // Makes 18 ticks or 0.6 s in all, beyond the 0.5 s fade, after which the faded-out state has to
  // be switched off.
  Ticks(10);
  EXPECT_FALSE(sa->enabled());
  // A blend length of 0 sets the weight at once, so no tick is needed before reading it.
  Run("anim.Blend('a', 0.5, 0);");
  EXPECT_FLOAT_EQ(sa->weight(), 0.5f);
}

TEST_F(AnimationBindingsTest, ParticleSystemsFromScripts) {
  // Stops with mode 0 straight after adding the component, which also removes live particles, so
  // the counts below start from zero.
  Run("globalThis.fx = new H.SceneObject('Fx'); globalThis.ps = fx.AddComponent(H.ParticleSystem.TypeOf());"
      "ps.Stop(true, 0);");
  // The count carries over from row to row: 10, then 15, and a negative Emit adds nothing. Stop
  // with mode 1 ends emission but leaves the two live particles, so the system still counts as
  // playing. Simulate(1) restarts by default, drops those two and reaches 10 at ten a second, then
  // stays paused. The next call passes false for restart, so half a second adds about 5 more. The
  // seed 4000000000 is above the signed 32-bit maximum of 2147483647 and must come back unchanged.
  const Case cases[] = {
      {"ps instanceof H.Component && ps.isStopped && ps.particleCount === 0", "true"},
      {"(ps.Emit(10), ps.particleCount)", "10"},
      {"(ps.Emit(null, 5), ps.particleCount)", "15"},
      {"(ps.Emit(-5), ps.particleCount)", "15"},
      {"ps.Emit(1, 2)", "error: arguments not match."},
      {"ps.Emit(null, 1, 2, 3, 4)", "error: arguments not match."},
      {"ps.Emit({}, 1)", "error: *"},
      {"(ps.Clear(), ps.particleCount)", "0"},
      {"ps.Play(1)", "error: arguments not match."},
      {"ps.Play('x')", "error: arguments not match."},
      {"(ps.Play(true), ps.isPlaying + ',' + ps.isEmitting + ',' + ps.IsAlive())", "true,true,true"},
      {"ps.Stop(true, 'x')", "error: arguments not match."},
      {"(ps.Emit(2), ps.Stop(true, 1), ps.isEmitting + ',' + ps.isPlaying)", "false,true"},
      {"(ps.Simulate(1), ps.particleCount + ',' + ps.isPaused)", "10,true"},
      {"(ps.Simulate(0.5, true, false, true), ps.particleCount >= 14 && ps.particleCount <= 15)", "true"},
      {"ps.Simulate(1, 2)", "error: arguments not match."},
      {"ps.Simulate()", "error: arguments not match."},
      {"ps.main instanceof System.Object && ps.main.GetType().FullName", "HalvaneEngine.MainModule"},
      {"ps.main === ps.main", "true"},
      {"ps.main === ps.emission", "false"},
      {"ps.customData.GetType().FullName + ',' + ps.trails.GetType().FullName",
       "HalvaneEngine.CustomDataModule,HalvaneEngine.TrailModule"},
      {"(ps.time = 2.5, ps.time)", "2.5"},
      {"(ps.randomSeed = 4000000000, ps.randomSeed)", "4000000000"},
      {"typeof ps.IsAlive(false)", "boolean"},
      {"H.ParticleSystem.ResetPreMappedBufferMemory(1)", "error: arguments not match."},
      {"new H.ParticleSystem(1)", "error: arguments not match."},
      {"H.ParticleSystem.TypeOf() === H.ParticleSystem.TypeOf()", "true"},
  };
  Check(cases);
  // Plays on the frame clock: 10 a second.
  Run("ps.Stop(true, 0); ps.Play();");
  // One tick to start the clock and 30 for a full second.
  Ticks(31);
  EXPECT_EQ(Value("ps.particleCount"), "10");

  // Clears the system and emits exactly three particles, which fixes the vertex count checked
  // after the bake.
  Run("globalThis.pr = fx.AddComponent(H.ParticleSystemRenderer.TypeOf()); ps.Stop(true, 0); ps.Emit(3);");
  // BakeMesh(null) and BakeMesh(null, 1) fit no overload, because the second argument must be a
  // bool. BakeMesh(null, true) does fit and fails only inside the call, hence the different error.
  const Case renderer[] = {
      {"pr instanceof H.Renderer && typeof pr.sortingOrder", "number"},
      {"(pr.lengthScale = 2.5, pr.lengthScale)", "2.5"},
      {"(pr.renderMode = 4, pr.renderMode)", "4"},
      {"(pr.pivot = new H.Vector3(1, 2, 3), pr.pivot.z)", "3"},
      {"pr.GetMeshes(5)", "error: arguments not match."},
      {"pr.GetMeshes()", "error: arguments not match."},
      {"pr.GetMeshes([null, null])", "0"},
      {"pr.SetMeshes([], '2')", "error: arguments not match."},
      {"pr.BakeMesh(null)", "error: arguments not match."},
      {"pr.BakeMesh(null, 1)", "error: arguments not match."},
      {"pr.BakeMesh(null, true)", "error: ArgumentNullException*"},
      {"pr.BakeTrailsMesh(null, pr, true)", "error: arguments not match."},
      {"new H.ParticleSystemRenderer(0)", "error: arguments not match."},
  };
  Check(renderer);
  // Created on the C++ side, so the test can read its vertex count without going through a script.
  auto mesh = MakeRef<HalvaneEngine::Mesh>();
  Global("mesh", mesh);
  // The bake comes first, before SetMeshes gives the renderer any mesh of its own.
  Run("pr.BakeMesh(mesh, true); pr.SetMeshes([mesh, mesh], 2);");
  // Three particles with four vertices each.
  EXPECT_EQ(mesh->vertexCount(), 12);
  // The mesh property gives the first entry of the list, and it must be the same script object
  // that was passed in.
  EXPECT_EQ(Value("pr.meshCount + ',' + (pr.mesh === mesh)"), "2,true");
}

// Volume and pause belong to the class and not to an instance, so l.volume is undefined and
// TearDown has to reset both.
TEST_F(AnimationBindingsTest, TheListener) {
  // GetOutputData must leave the caller's array as it was, still 1 and 2. GetSpectrumData needs
  // its third argument, and that has to be a number and not a name.
  const Case cases[] = {
      {"(H.AudioListener.volume = 0.5, H.AudioListener.volume)", "0.5"},
      {"(H.AudioListener.pause = true, H.AudioListener.pause)", "true"},
      {"(globalThis.arr = [1, 2], H.AudioListener.GetOutputData(arr, 0), arr.join(','))", "1,2"},
      {"H.AudioListener.GetSpectrumData([1], 0)", "error: arguments not match."},
      {"H.AudioListener.GetSpectrumData([1], 0, 'Hamming')", "error: arguments not match."},
      {"H.AudioListener.GetSpectrumData([1], 0, 2)", "undefined"},
      {"(globalThis.l = new H.AudioListener(), l.velocityUpdateMode = 2, l.velocityUpdateMode)", "2"},
      {"new H.AudioListener(1)", "error: arguments not match."},
      {"l instanceof H.Behaviour && H.AudioListener.TypeOf() === H.AudioListener.TypeOf()", "true"},
      {"l.volume", "undefined"},
  };
  Check(cases);
}

// The manager plays sounds by object, and its binder holds which sound belongs to which object.
// Its audio settings end up in the static listener, where the last rows read them back.
TEST_F(AnimationBindingsTest, TheSoundManagerAndBinder) {
  // Both volumes are required by the constructor. A click sound is found again under type 1 and
  // not under type 2. PlayGameObjectClickSound answers false until the click sound is bound again,
  // then true. A number in place of an object fits no overload, whereas null or undefined fits and
  // is refused inside the call with an ArgumentNullException. A separate SoundBinder knows nothing
  // of the hero, so bindings are held per binder. The last rows change AudioVolume and IsAudioOpen
  // and must see the listener's volume and pause follow.
  const Case cases[] = {
      {"new Q.SoundManager()", "error: arguments not match."},
      {"new Q.SoundManager(0.35)", "error: arguments not match."},
      {"(globalThis.sm = new Q.SoundManager(0.35, 0.8), sm.BGMVolume.toFixed(2) + ',' + sm.SoundVolume.toFixed(2))",
       "0.35,0.80"},
      {"sm.IsAudioOpen + ',' + sm.IsBGMOpen + ',' + sm.IsSoundFxOpen + ',' + sm.CurrentBgm", "true,true,true,null"},
      {"sm.PlayBGM('a')", "error: arguments not match."},
      {"sm.PlayBGM('a', true)", "error: arguments not match."},
      {"sm.PlayBGM('a', 1, 0)", "error: arguments not match."},
      {"sm.PlaySound('a', false, '0')", "error: arguments not match."},
      {"sm.Binder === sm.Binder && sm.Binder instanceof Q.SoundBinder", "true"},
      {"(sm.Binder.BindGameObjectClickSound(hero, 'click'), sm.Binder.GetGameObjectSoundName(hero, 1) + '|' +"
       " sm.Binder.GetGameObjectSoundName(hero, 2) + '|')", "click||"},
      {"(sm.Binder.BindGameObjectSound(hero, '', 1), sm.Binder.GetGameObjectSoundName(hero, 1))", ""},
      {"sm.PlayGameObjectClickSound(hero)", "false"},
      {"(sm.Binder.BindGameObjectClickSound(hero, 'click'), sm.PlayGameObjectClickSound(hero))", "true"},
      {"sm.PlayGameObjectSound(hero, '1')", "error: arguments not match."},
      {"sm.PlayGameObjectClickSound(5)", "error: arguments not match."},
      {"sm.PlayGameObjectClickSound(null)", "error: ArgumentNullException*"},
      {"sm.Binder.UnbindGameObjectAllSounds(undefined)", "error: ArgumentNullException*"},
      {"new Q.SoundBinder().GetGameObjectSoundName(hero, 1)", ""},
      {"new Q.SoundBinder(1)", "error: arguments not match."},
      {"sm.StopBGM", "undefined"},
      {"sm.SetBGMVolume", "undefined"},
      {"(sm.AudioVolume = 0.5, H.AudioListener.volume)", "0.5"},
      {"(sm.IsAudioOpen = false, H.AudioListener.pause)", "true"},
      {"Q.SoundManager.prototype.PlayBGM.length + ',' + Q.SoundManager.length", "3,0"},
  };
  Check(cases);
}

}  // namespace
