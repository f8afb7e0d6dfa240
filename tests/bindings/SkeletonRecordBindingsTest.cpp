// The skeletal runtime's bones, slots, records, events, file data and globals from scripts, over the fixture
// skeleton, with the exact values scripts read.
#include <gtest/gtest.h>

#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/SkeletonBindingFixture.h"

namespace {

// These tests read single records, so many rows make a new object and check its starting values,
// often with no armature built. Setup is spelled out here rather than taken from the skeleton
// fixture. Where a test calls Build, its script globals hold the bones or slots, and later rows go
// on using those after earlier rows have changed them.
class SkeletonRecordBindingsTest : public SkeletonBindingTest::SkeletonBindingFixture {
protected:
  void SetUp() override {
    // The host fixture's setup is called directly, which passes over any setup of the skeleton
    // fixture in between. What the scripts need from there has to be done in the lines below.
    HostTest::HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    // The data path comes before the refresh so that the refresh looks at the skeleton package.
    HalvaneEngine::Application::SetDataPath(DRUNE_SKELETON_PACKAGE);
    HalvaneEngine::Resources::Refresh();
    // The shared factory is reset before the scripts first ask for ArmatureFactory.factory. Done
    // later, F would go on holding the factory from before the reset.
    Ossivars::BaseFactory::ResetShared();
    // The export creates the HalvaneEngine and Ossivars names in the script context, so it must
    // come before the script that shortens them to H and O.
    Quick::JsBindingExport::Export(ctx);
    Run("globalThis.H = HalvaneEngine; globalThis.O = Ossivars; globalThis.F = O.ArmatureFactory.factory;"
        "globalThis.T = O.ArmatureTransform; globalThis.log = [];");
    firstErrorLine = true;
  }
};

// As the table can be read without a script context, this stays outside the fixture, whose setup
// would only add ways to fail.
TEST(SkeletonRecordBindingTable, ClassesAreRegistered) {
  for (const char* name : {"Ossivars.SkeletonRuntime", "Ossivars.SkeletonFileData", "Ossivars.Rectangle",
                           "Ossivars.ArmatureTransform", "Ossivars.Bone", "Ossivars.BoneData", "Ossivars.Slot",
                           "Ossivars.SlotData", "Ossivars.EventObject", "Ossivars.ArmatureEventDispatcher",
                           "Ossivars.ColorTransform"}) {
    // The class name is added to the message because all the names are tested by this one line.
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

TEST_F(SkeletonRecordBindingsTest, TransformConstantsAndArithmeticInSinglePrecision) {
  // Constants are single precision values that scripts see widened to double, hence the long
  // decimals. T.PI is one float step above the float nearest to pi. RAD_DEG times DEG_RAD misses 1
  // because each was rounded on its own. Normalizing maps both PI and -PI to PI, and 4 to 4 - 2 *
  // PI, about -2.283. Adding sums rotations without wrapping, 3 + 3 = 6, but multiplies scales, 1
  // * 2 * 2 = 4; minus divides back to 2.
  const Case cases[] = {
      {"T.PI", "3.1415929794311523"},
      {"T.PI_D === 2 * T.PI", "true"},
      {"T.PI_H + ',' + T.PI_Q", "1.5707964897155762,0.7853982448577881"},
      {"T.RAD_DEG + ',' + T.DEG_RAD", "57.295772552490234,0.01745329424738884"},
      {"T.RAD_DEG * T.DEG_RAD", "0.9999999774900772"},
      {"(T.PI = 3, T.PI)", "3.1415929794311523"},
      {"T.normalizeRadian(0)", "0"},
      {"T.normalizeRadian(T.PI) + ',' + T.normalizeRadian(-T.PI)", "3.1415929794311523,3.1415929794311523"},
      {"T.normalizeRadian(4) + ',' + T.normalizeRadian(-4)", "-2.2831859588623047,2.2831859588623047"},
      {"T.normalizeRadian('1')", "error: arguments not match."},
      {"T.normalizeRadian()", "error: arguments not match."},
      {"new T().toString()",
       "[object ossivars.Transform] x:0 y:0 skew:0 rotation:0 scaleX:1 scaleY:1"},
      {"String(new T()) === new T().toString()", "true"},
      {"new T(1)", "error: arguments not match."},
      {"(function () { const t = new T(); return t.identity() === t && t.copyFrom(new T()) === t; })()", "true"},
      {"(function () { const t = new T(), s = new T(); s.scaleX = 2; s.scaleY = 2; s.rotation = 3;"
       "  t.add(s).add(s); const r = t.rotation + ',' + t.scaleX; t.minus(s); return r + ';' + t.scaleX; })()",
       "6,4;2"},
      {"(function () { const t = new T(); t.x = 7.5; t.y = -3; t.rotation = 0.5; t.scaleX = 2;"
       "  const m = O.SlotData.createColor(); return 1; })()", "1"},
      {"new T().copyFrom(new O.Rectangle())", "error: arguments not match."},
      {"new T().copyFrom(null)", "error: NullReferenceException*"},
      {"(function () { const t = new T(); try { t.copyFrom(null); } catch (e) {} return t.scaleX; })()", "1"},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, MatricesRoundTripThroughABone) {
  Build();
  // The bone is only a source for a matrix object that scripts can hold. The values of t differ
  // from one another and from the identity, so a swapped or skipped field shows up.
  Run("globalThis.bone = arm.getBone('arm'); globalThis.m = bone.globalTransformMatrix;"
      "globalThis.t = new T(); t.x = 12.25; t.y = -4.5; t.rotation = 0.75; t.scaleX = 1.5; t.scaleY = 0.5;");
  // The first row writes t into m, and the rows after it read m back, so it must stay first. The
  // offsets 12.25 and -4.5 pass through unchanged and are compared exactly. Rotation and scale are
  // worked out from the matrix cells, so they are allowed an error of 1e-6.
  const Case cases[] = {
      {"t.toMatrix(m) === t", "true"},
      {"(function () { const u = new T(); return u.fromMatrix(m) === u && u.x === t.x && u.y === t.y; })()", "true"},
      {"(function () { const u = new T(); u.fromMatrix(m); return Math.abs(u.rotation - 0.75) < 1e-6 &&"
       "  Math.abs(u.scaleX - 1.5) < 1e-6 && Math.abs(u.scaleY - 0.5) < 1e-6; })()", "true"},
      {"new T().fromMatrix(new O.ColorTransform())", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, ColourAndRectangleRecords) {
  // ColorTransform.copyFrom returns nothing, which is why the expected text begins with
  // 'undefined', whereas the transform's copyFrom returns the transform itself. DEFAULT_COLOR is
  // one shared object, so a change to it would be seen by everyone who reads it; createColor gives
  // a new one on each call.
  const Case cases[] = {
      {"(function () { const a = new O.ColorTransform(), b = new O.ColorTransform();"
       "  b.alphaOffset = 1; b.redOffset = 2; b.greenOffset = 3; b.blueOffset = 4; b.redMultiplier = 0.5;"
       "  const r = a.copyFrom(b); return r + ':' + [a.alphaOffset, a.redOffset, a.greenOffset, a.blueOffset,"
       "  a.redMultiplier].join(); })()", "undefined:1,2,3,4,0.5"},
      {"(function () { const a = new O.ColorTransform(); a.alphaMultiplier = 0; a.identity();"
       "  return a.alphaMultiplier; })()", "1"},
      {"new O.ColorTransform().copyFrom(new O.Rectangle())", "error: arguments not match."},
      {"(function () { const r = new O.Rectangle(); r.x = 1; r.width = 5; r.clear(); return [r.x, r.y, r.width,"
       "  r.height].join(); })()", "0,0,0,0"},
      {"O.SlotData.DEFAULT_COLOR === O.SlotData.DEFAULT_COLOR", "true"},
      {"O.SlotData.createColor() === O.SlotData.createColor()", "false"},
      {"O.SlotData.createColor().alphaMultiplier + ',' + O.SlotData.createColor().blueOffset", "1,0"},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, BonesThroughTheChain) {
  Build();
  // The bones form the chain body, arm, hand, which the contains rows walk in both directions.
  Run("globalThis.root = arm.getBone('root'); globalThis.body = arm.getBone('body');"
      "globalThis.armBone = arm.getBone('arm'); globalThis.hand = arm.getBone('hand');");
  // contains looks for descendants at any depth and leaves out the bone itself; null gives false,
  // while bone data is refused as the wrong type. A bone's visible flag is stored before the
  // armature is used, so on a new bone the write of true throws and yet reads back true. Hiding
  // the arm bone leaves the flag of its child, the hand, at true. The name of a new bone throws,
  // as it has no bone data yet.
  const Case cases[] = {
      {"hand.parent === armBone && armBone.parent === body", "true"},
      {"body.contains(hand) + ',' + body.contains(armBone) + ',' + body.contains(body)", "true,true,false"},
      {"hand.contains(body) + ',' + body.contains(null)", "false,false"},
      {"body.contains()", "error: arguments not match."},
      {"body.contains(hand, hand)", "error: arguments not match."},
      {"body.contains(body.boneData)", "error: arguments not match."},
      {"body.name + ',' + body.boneData.name", "body,body"},
      {"body instanceof O.TransformObject && body.armature === arm", "true"},
      {"body.boneData instanceof O.TransformObject", "false"},
      {"body.boneData.transform === body.boneData.transform", "true"},
      {"(body.boneData.transform.rotation = 0.25, body.boneData.transform.rotation)", "0.25"},
      {"(function () { const o = new T(); body.origin = o; return body.origin === o; })()", "true"},
      {"(armBone.visible = false, armBone.visible = false, armBone.visible)", "false"},
      {"new O.Bone(1)", "error: arguments not match."},
      {"(function () { const b = new O.Bone(); return [b.boneData, b.parent, b.armature].join(); })()", ",,"},
      {"new O.Bone().name", "error: NullReferenceException*"},
      {"(function () { const b = new O.Bone(); b.visible = b.visible; return 'same'; })()", "same"},
      // A new bone starts hidden: writing false changes nothing, writing true needs an armature.
      {"new O.Bone().visible", "false"},
      {"(function () { const b = new O.Bone(); b.visible = false; return b.visible; })()", "false"},
      {"(function () { const b = new O.Bone(); try { b.visible = true; } catch (e) {} return b.visible; })()",
       "true"},
      {"new O.Bone().visible = true", "error: NullReferenceException*"},
      {"body.visible + ',' + hand.visible", "true,true"},
      {"(function () { const d = new O.BoneData(); return d.transform.scaleX + ',' + d.name + ',' + d.length; })()",
       "1,null,0"},
      {"body.invalidUpdate(1)", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, SlotsAndSlotData) {
  Build();
  // The slots are held in globals because a row below renames the body slot's data, and the rows
  // after it should not depend on finding the slot by name.
  Run("globalThis.slot = arm.getSlot('body'); globalThis.hit = arm.getSlot('hit');");
  // A slot takes its name from its data, so renaming the data renames the slot. The body slot has
  // no bounding box, and its hit tests then answer false and 0 instead of throwing; the 'hit' slot
  // has one. Scripts cannot create a slot with any of the argument counts tried, but they can
  // create slot data, which starts with zeros and with null for name, colour and parent.
  const Case cases[] = {
      {"new O.Slot()", "error: Slot cannot be instantiated."},
      {"new O.Slot(1)", "error: Slot cannot be instantiated."},
      {"new O.SlotData(1)", "error: arguments not match."},
      {"slot.rawDisplay === slot.meshDisplay && slot.rawDisplay instanceof H.SceneObject", "true"},
      {"slot.parent === arm.getBone('body')", "true"},
      {"slot.slotData === slot.slotData", "true"},
      {"(slot.slotData.name = 'renamed', slot.name)", "renamed"},
      {"(slot.slotData.blendMode = 10, slot.slotData.blendMode)", "10"},
      {"slot.boundingBoxData", "null"},
      {"slot.containsPoint(0, 0) + ',' + slot.intersectsSegment(0, 0, 1, 1, null, null, null)", "false,0"},
      {"hit.boundingBoxData !== null && !(hit.boundingBoxData instanceof O.Slot)", "true"},
      {"slot.containsPoint(1)", "error: arguments not match."},
      {"slot.containsPoint('a', 1)", "error: arguments not match."},
      {"slot.intersectsSegment(0, 0, 1, 1)", "error: arguments not match."},
      {"slot.intersectsSegment(0, 0, 1, 1, 5, null, null)", "error: arguments not match."},
      {"slot.updateTransformAndMatrix(1)", "error: arguments not match."},
      {"slot.invalidUpdate(1)", "error: arguments not match."},
      {"(function () { const d = new O.SlotData(); return [d.blendMode, d.displayIndex, d.zOrder, d.name,"
       "  d.color, d.parent].join(); })()", "0,0,0,,,"},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, EventsAndTheListenerTable) {
  Build();
  // The key passed to dispatchTarskEvent picks the listeners, and the event goes to them as it is:
  // dispatched under 'complete' with type 'start', it is logged as 'a:start,b:start'. The listener
  // between those two throws and the second one still runs. Dispatching to a type without
  // listeners does nothing, but asking about a null type throws. The prototype rows show that a
  // component is a dispatcher, and a dispatcher a frame behaviour.
  const Case cases[] = {
      {"O.EventObject.LOOP_COMPLETE + ',' + O.EventObject.FADE_OUT_COMPLETE + ',' + O.EventObject.SOUND_EVENT",
       "loopComplete,fadeOutComplete,soundEvent"},
      {"(O.EventObject.START = 'x', O.EventObject.START)", "start"},
      {"(function () { const e = new O.EventObject(); return e.time + ',' + e.type + ',' + e.armature; })()",
       "0,null,null"},
      {"(function () { const e = new O.EventObject(); e.type = 'complete'; return e.type; })()", "complete"},
      {"new O.EventObject(1)", "error: arguments not match."},
      {"Object.getPrototypeOf(O.ArmatureComponent.prototype) === O.ArmatureEventDispatcher.prototype", "true"},
      {"Object.getPrototypeOf(O.ArmatureEventDispatcher.prototype) === H.FrameBehaviour.prototype", "true"},
      {"Object.getPrototypeOf(O.Slot.prototype) === O.TransformObject.prototype", "true"},
      {"comp.hasTarskEventListener('complete')", "false"},
      {"(comp.addTarskEventListener('complete', function (e) { log.push('a:' + e.type); }, null),"
       " comp.addTarskEventListener('complete', function (e) { throw new Error('boom'); }, null),"
       " globalThis.second = function (e) { log.push('b:' + e.type); },"
       " comp.addTarskEventListener('complete', second, null), comp.hasTarskEventListener('complete'))", "true"},
      {"(function () { const e = new O.EventObject(); e.type = 'start'; comp.dispatchTarskEvent('complete', e);"
       "  return log.join(); })()", "a:start,b:start"},
      {"comp.dispatchTarskEvent('nobody', new O.EventObject())", "undefined"},
      {"comp.dispatchTarskEvent('complete')", "error: arguments not match."},
      {"comp.dispatchTarskEvent(3, null)", "error: arguments not match."},
      {"comp.dispatchTarskEvent('complete', arm.getBone('body'))", "error: arguments not match."},
      {"comp.hasTarskEventListener(null)", "error: ArgumentNullException*"},
      {"new O.ArmatureEventDispatcher().hasTarskEventListener('complete')", "false"},
      {"O.EventObject.actionDataToInstance(null, new O.EventObject(), arm)", "error: *"},
  };
  Check(cases);
}

TEST_F(SkeletonRecordBindingsTest, FileDataAndRuntimeGlobals) {
  Build();
  // The runtime has no constructor for scripts, so the tests take the one the factory already
  // holds.
  Run("globalThis.rt = F._ossivars;");
  // Adding an armature to file data also sets the armature's parent, so the hero armature data,
  // taken from the factory's loaded skeleton, points to the new file data afterwards. Empty file
  // data answers an unknown name with null but throws for a null name. bufferObject accepts an
  // event object and refuses a clock, although both are script objects of this runtime.
  const Case cases[] = {
      {"new O.SkeletonRuntime()", "error: SkeletonRuntime no constructor available."},
      {"new O.SkeletonRuntime(1)", "error: SkeletonRuntime no constructor available."},
      {"O.SkeletonRuntime.VERSION", "2.4.100"},
      {"O.SkeletonRuntime.yDown", "false"},
      {"(O.SkeletonRuntime.debug = true, O.SkeletonRuntime.debug)", "true"},
      {"rt.clock === rt.clock && rt.clock instanceof O.WorldClock", "true"},
      {"(function () { const d = new O.SkeletonFileData(); return d.armatureNames.length + ',' +"
       "  d.getArmature('x') + ',' + d.frameRate; })()", "0,null,0"},
      {"new O.SkeletonFileData(1)", "error: arguments not match."},
      {"(function () { const d = new O.SkeletonFileData(); d.frameRate = 24; return d.frameRate; })()", "24"},
      {"(function () { const d = new O.SkeletonFileData(), a = F.getArmatureData('hero', 'hero');"
       "  d.addArmature(a); return (d.getArmature('hero') === a) + ',' + d.armatureNames.join() + ',' +"
       "  (a.parent === d); })()", "true,hero,true"},
      {"new O.SkeletonFileData().getArmature(3)", "error: arguments not match."},
      {"new O.SkeletonFileData().addArmature()", "error: arguments not match."},
      {"new O.SkeletonFileData().getArmature(null)", "error: ArgumentNullException*"},
      {"rt.bufferObject(rt.clock)", "error: arguments not match."},
      {"(rt.bufferObject(new O.EventObject()), 'taken')", "taken"},
  };
  Check(cases);
  // One buffered event is dispatched once however often it was buffered, before the clock moves.
  Run("comp.addTarskEventListener('frameEvent', function (e) { log.push('event@' + rt.clock.time); }, null);"
      "globalThis.ev = new O.EventObject(); ev.type = 'frameEvent'; ev.armature = arm;"
      "globalThis.before = rt.clock.time; rt.bufferEvent(ev); rt.bufferEvent(ev); rt.advanceTime(0.5);");
  // The log was emptied in setup, so the length counts this one dispatch alone. Its text carries
  // the clock time seen inside the listener; had the clock moved first, it would show a later time
  // than before and the comparison would give false.
  EXPECT_EQ(Value("log.length + ',' + (log[0] === 'event@' + before)"), "1,true");
}

}  // namespace
