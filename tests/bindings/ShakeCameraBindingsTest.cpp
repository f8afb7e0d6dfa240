// The camera shake from scripts: defaults of an added component, by-value vectors, restarts and argument errors.
#include <gtest/gtest.h>

#include "tests/bindings/EngineBindingFixture.h"

namespace {

using namespace HalvaneEngine;

// The scripts act on a single ShakeCamera, held in the global shake and attached to the scene
// object cam, both made anew for each test once the bindings are exported. Most tests are tables
// of expressions with the text they should give; rows of a table share the component, so a value
// written in one row is still there in the next. The last test ticks PlayerLoop instead, watching
// the object's position through scripts while the shake runs and after it ends.
class ShakeCameraBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  // The loop is reset before the script adds its component, and the export comes first because the
  // script uses the exported classes.
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    Quick::JsBindingExport::Export(ctx);
    Run(R"(
      globalThis.H = HalvaneEngine; globalThis.Q = Quick;
      globalThis.cam = new H.SceneObject('Cam', [Q.ShakeCamera.TypeOf()]);
      globalThis.shake = cam.GetComponent(Q.ShakeCamera.TypeOf());
    )");
    firstErrorLine = true;
  }
};

TEST_F(ShakeCameraBindingsTest, AddedComponentReadsItsDefaults) {
  // cycleTime is scaled and rounded because 0.2 has no exact binary form: about 0.2 * 1000 rounds
  // to 200.
  const HostTest::ScriptCase cases[] = {
      {"shake instanceof Q.ShakeCamera && shake instanceof H.FrameBehaviour", "true"},
      {"Object.getPrototypeOf(Q.ShakeCamera.prototype) === H.FrameBehaviour.prototype", "true"},
      {"Math.round(shake.cycleTime * 1000)", "200"},
      {"shake.cycleCount", "6"},
      {"[shake.fixShake, shake.unscaleTime, shake.bothDir, shake.autoDisable].join(',')", "false,false,true,true"},
      {"shake.fCycleCount", "0"},
      {"[shake.positionShake.x, shake.positionShake.y, shake.positionShake.z,"
       " shake.angleShake.x, shake.angleShake.y, shake.angleShake.z].join(',')", "0,0,0,0,0,0"},
      {"shake.sceneObject === cam && shake.transform === cam.transform", "true"},
      {"Q.ShakeCamera.TypeOf().Name", "ShakeCamera"},
  };
  Check(cases);
}

TEST_F(ShakeCameraBindingsTest, FieldsRoundTripAndVectorsCrossByValue) {
  // Reading a vector hands out a copy, so setting v.x to 5 leaves the component at 0; only
  // assigning a whole Vector3 changes it. The fractions 0.5 and 1.5 are exact in binary and read
  // back unchanged.
  const HostTest::ScriptCase cases[] = {
      {"(function () { const v = shake.positionShake; v.x = 5; return shake.positionShake.x; })()", "0"},
      {"(shake.positionShake = new H.Vector3(1, 2, 3), shake.positionShake.y)", "2"},
      {"(shake.angleShake = new H.Vector3(0, 0, 9), shake.angleShake.z)", "9"},
      {"(shake.cycleTime = 0.5, shake.cycleTime)", "0.5"},
      {"(shake.cycleCount = 11, shake.cycleCount)", "11"},
      {"(shake.fixShake = true, shake.unscaleTime = true, shake.bothDir = false, shake.autoDisable = false,"
       " [shake.fixShake, shake.unscaleTime, shake.bothDir, shake.autoDisable].join(','))", "true,true,false,false"},
      {"(shake.fCycleCount = 1.5, shake.fCycleCount)", "1.5"},
      {"shake.positionShake = 3", "error: *"},
  };
  Check(cases);
}

TEST_F(ShakeCameraBindingsTest, RestartRoundsTheFloatCountAndOnlyEnablesADisabledShake) {
  // A non-zero fCycleCount is rounded into cycleCount, 2.6 to 3 and 4.4 to 4, while 0 leaves
  // cycleCount as set, here 8.
  const HostTest::ScriptCase cases[] = {
      {"(shake.fCycleCount = 2.6, shake.Restart(), shake.cycleCount)", "3"},
      {"(shake.fCycleCount = 0, shake.cycleCount = 8, shake.Restart(), shake.cycleCount)", "8"},
      // Disabled, a restart only enables: the float count is applied by the shake's own start, not twice.
      {"(shake.enabled = false, shake.enabled + ':' + (shake.Restart(), shake.enabled))", "false:true"},
      // A bare component belongs to no object and must survive being restarted.
      {"(function () { const s = new Q.ShakeCamera(); s.fCycleCount = 4.4; s.Restart(); return s.cycleCount; })()",
       "4"},
      {"(function () { const s = new Q.ShakeCamera(); s.enabled = false; s.Restart(); return s.enabled; })()",
       "true"},
  };
  Check(cases);
}

TEST_F(ShakeCameraBindingsTest, ArgumentErrorsAndLengths) {
  // Surplus arguments are refused, not ignored, and Restart fails on a receiver that is not a
  // ShakeCamera.
  const HostTest::ScriptCase cases[] = {
      {"shake.Restart(1)", "error: arguments not match."},
      {"new Q.ShakeCamera(1)", "error: arguments not match."},
      {"Q.ShakeCamera.prototype.Restart.call({})", "error: *"},
      {"Q.ShakeCamera.length + ',' + Q.ShakeCamera.prototype.Restart.length + ',' + Q.ShakeCamera.TypeOf.length",
       "0,0,0"},
  };
  Check(cases);
}

TEST_F(ShakeCameraBindingsTest, AScriptStartedShakeMovesTheObjectAndRestoresItsPose) {
  Run("shake.positionShake = new H.Vector3(2, 0, 0); shake.cycleTime = 0.4; shake.cycleCount = 2; shake.Restart();");
  bool moved = false;
  // Stops at the first frame that shows an offset; the limit of 200 turns a shake that never moves
  // into a failure, not an endless loop.
  for (int i = 0; i < 200 && !moved; ++i) {
    PlayerLoop::Tick();
    moved = Value("cam.transform.localPosition.x") != "0";
  }
  EXPECT_TRUE(moved) << "the shake never moved its object";
  // autoDisable is still at its default of true, and the loop waits for the shake to switch itself
  // off.
  for (int i = 0; i < 400 && Value("shake.enabled") == "true"; ++i) PlayerLoop::Tick();
  EXPECT_EQ(Value("shake.enabled"), "false") << "the shake never ended";
  // Compared as exact text: the position must be back at 0, not merely close to it.
  EXPECT_EQ(Value("cam.transform.localPosition.x"), "0");
}

}  // namespace
