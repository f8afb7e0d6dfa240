// Ossivars from scripts: loading the fixture skeleton both ways, the factories' overloads, a component on the
// frame clock (bones and displays at known times, play counts, fades, layers, masks, seeking), its events through
// script listeners, hit tests, clocks, disposal, materials, and each class's argument errors.
#include <gtest/gtest.h>

#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/SkeletonBindingFixture.h"

namespace {

using SkeletonBindingTest::SkeletonBindingFixture;

// These tests evaluate script expressions and compare the text they give; a trailing star in an
// expected text leaves the rest open. In the scripts, F is the shared factory, O the Ossivars
// namespace and H the engine's, while comp and arm are the component and armature used after a
// build. The rows of a table share one script context, so a row can rest on what an earlier one
// loaded, assigned or disposed. Keep that in mind when adding or moving rows.
class SkeletonBindingsTest : public SkeletonBindingFixture {};

// Reading the registration table needs no script context, so this runs outside the fixture. It
// asks only that a create function is present under the script names; how the classes behave is
// left to the tests below.
TEST(SkeletonBindingTable, ClassesAndExporterAreRegistered) {
  for (const char* name : {"Ossivars.WorldClock", "Ossivars.SkeletonAsset", "Ossivars.TextureAtlas",
                           "Ossivars.ArmatureData", "Ossivars.BaseFactory", "Ossivars.ArmatureFactory",
                           "Ossivars.TransformObject", "Ossivars.Armature", "Ossivars.ArmatureAnimation",
                           "Ossivars.AnimationState", "Ossivars.ArmatureComponent"}) {
    // The name is streamed because a failure inside the loop would otherwise report the same line
    // whichever class caused it.
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
  // The function's address is compared, so a row that points at some other exporter fails here as
  // well as an empty one.
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualFixOssivars").exportTo,
            &Quick::JsBindingManualFixOssivars::Export);
}

TEST_F(SkeletonBindingsTest, LoadingByPathByTextAssetAndByAsset) {
  // The third row loads 'hero' again and must get the cached object back. With a null name the
  // data is cached under the name in its own text, 't', which the 'solo' lookup then uses. The
  // three failing loads must leave nothing behind: the later key listing gives 'hero,t' and
  // neither 'x' nor 'bad'. An unknown atlas name reads as null, not as an empty array.
  const Case cases[] = {
      {"F === O.ArmatureFactory.factory && F instanceof O.BaseFactory", "true"},
      {"F.loadOssivarsData('skeleton/hero_ske', 'hero', 1) !== null", "true"},
      {"F.getOssivarsData('hero') === F.loadOssivarsData('skeleton/hero_ske', 'hero', 1)", "true"},
      {"F.loadOssivarsData(new H.TextAsset("
       "'{\"format\": \"ossivars-skeleton\", \"name\": \"t\", \"armatures\": [{\"name\": \"solo\"}]}'), null, 1) "
       "=== F.getOssivarsData('t')",
       "true"},
      {"F.getArmatureData('solo', 't').name", "solo"},
      {"F.getArmatureData('hero', 'hero').animationNames.join()", "walk,jump,wave"},
      {"F.getArmatureData('hero', 'hero').aabb === F.getArmatureData('hero', 'hero').aabb", "true"},
      {"F.loadOssivarsData(null, 'x', 1)", "error: ArgumentNullException: Value cannot be null.*"},
      {"F.loadOssivarsData('skeleton/none', 'x', 1)", "error: FileNotFoundException: No skeleton resource*"},
      {"F.loadOssivarsData(new H.TextAsset('{'), 'bad', 1)", "error: FormatException: Skeleton data: not JSON*"},
      {"F.loadTextureAtlasData('skeleton/hero_atlas', 'hero', 1, false) !== null", "true"},
      {"F.getTextureAtlasData('hero').length", "1"},
      {"F.getTextureAtlasData('nobody')", "null"},
      {"Object.keys(F.getAllOssivarsData()).sort().join()", "hero,t"},
      {"new O.SkeletonAsset().textureAtlas + ',' + new O.SkeletonAsset().ossivarsJSON", "null,null"},
  };
  Check(cases);
  // A packaged asset: data name, skeleton text and atlas entries, cached by data name.
  Run("globalThis.asset = new O.SkeletonAsset(); asset.dataName = 'hero2';"
      "globalThis.entry = new O.TextureAtlas();"
      "entry.textureAtlasJSON = new H.TextAsset(" + std::string("'{\"format\": \"ossivars-atlas\", \"name\": \"a\", "
      "\"imagePath\": \"a.png\", \"regions\": [{\"name\": \"body\", \"width\": 4, \"height\": 4}]}'") + ");");
  // The textureAtlas getter builds a new array on each read while its elements keep their
  // identity, so pushing onto the result leaves the length at 1; a script has to assign a whole
  // array to change it. Loading without skeleton text fails. Once the text is set, the data is
  // cached under the asset's dataName 'hero2', not under 'h2' from the text. Loading also fills in
  // the entry's material and texture, which were null in the first row.
  const Case assets[] = {
      {"[entry.texture, entry.material, entry.uiMaterial].join()", ",,"},
      {"(asset.textureAtlas = [entry], asset.textureAtlas[0] === entry)", "true"},
      {"asset.textureAtlas === asset.textureAtlas", "false"},
      {"(asset.textureAtlas.push(entry), asset.textureAtlas.length)", "1"},
      {"F.loadData(asset, false, 1, 1)", "error: ArgumentException: The skeleton asset has no skeleton file.*"},
      {"(asset.ossivarsJSON = new H.TextAsset("
       "'{\"format\": \"ossivars-skeleton\", \"name\": \"h2\", \"armatures\": [{\"name\": \"solo2\"}]}'),"
       " F.loadData(asset, false, 1, 1) === F.getOssivarsData('hero2'))",
       "true"},
      {"F.getCacheHalvaneOssivarsData('hero2') === asset", "true"},
      {"entry.material instanceof H.Material && entry.texture instanceof H.Texture2D", "true"},
      {"(asset.removeFromFactory(false), F.getOssivarsData('hero2'))", "null"},
      {"(F.clear(true), F.getCacheHalvaneOssivarsData('hero2'))", "null"},
      {"Object.keys(F.getAllTextureAtlasData()).length", "0"},
  };
  // The last rows undo the load in two steps: removeFromFactory takes the skeleton data out, and
  // F.clear(true) then leaves neither the cached asset nor any atlas data. They have to stay last,
  // as the rows above them read those caches.
  Check(assets);
}

// A wrong argument count and a wrong argument type give the same error text, so overloads are told
// apart by what they accept. Null is not treated alike everywhere: clock.add(null) is refused,
// while arm.invalidUpdate(null, false) and getBone(null) on the armature data are accepted.
// Classes that scripts may not create name themselves in the error instead.
TEST_F(SkeletonBindingsTest, ArgumentErrorsPerClass) {
  Build();
  // The walk state is kept in st so that rows can compare it with what getState and getStates
  // return. The clock is kept as well, because a row moves the armature to another clock and needs
  // this one to put it back.
  Run("globalThis.anim = arm.animation; globalThis.st = anim.play('walk', -1); globalThis.clock = F.clock;");
  // Many rows assign to a property and read it back. Some assignments are dropped without an
  // error: F.clock, ArmatureFactory.factory, ORDER_SPACE, isFadeIn, armatureData and aabb keep
  // their values. Others are stored, such as autoSearch, sortingMode, timeScale and _parent.
  // playTimes is held as a whole number, so 2.5 reads back as 2. getSlots gives a new array on
  // each call, yet its first element is the same script object both times.
  const Case cases[] = {
      // Factories.
      {"new O.BaseFactory()", "error: BaseFactory cannot be instantiated."},
      {"new O.ArmatureFactory()", "error: arguments not match."},
      {"new O.ArmatureFactory(null) instanceof O.ArmatureFactory", "true"},
      {"F.clear()", "error: arguments not match."},
      {"F.buildArmatureComponent('hero')", "error: arguments not match."},
      {"F.loadData(new O.SkeletonAsset())", "error: arguments not match."},
      {"F.loadOssivarsData(new O.SkeletonAsset(), 'x', 1)", "error: arguments not match."},
      {"F.loadTextureAtlasData('skeleton/hero_atlas', 'hero', 1, 0)", "error: arguments not match."},
      {"F.replaceSlotDisplay('hero', 'hero', 'arm', 'arm_alt', null, 0)", "error: arguments not match."},
      {"O.BaseFactory.prototype.replaceSlotDisplay.call(F, 'hero', 'hero', 'arm', 'arm_alt', null, 0)", "false"},
      {"O.BaseFactory.prototype.replaceSlotDisplay.call(F, 'hero', 'hero', 'arm', 'arm_alt', arm.getSlot('body'), 0)",
       "true"},
      {"(F.autoSearch = true, F.autoSearch)", "true"},
      {"(F.clock = null, F.clock === arm.clock)", "true"},
      {"(O.ArmatureFactory.factory = null, O.ArmatureFactory.factory === F)", "true"},
      {"O.BaseFactory.prototype.parseOssivarsData.length + ',' + O.ArmatureFactory.prototype.replaceSlotDisplay.length",
       "3,9"},
      // Clock.
      {"new O.WorldClock()", "error: arguments not match."},
      {"new O.WorldClock(-1).time", "-1"},
      {"clock.add(null)", "error: arguments not match."},
      {"clock.add({})", "error: arguments not match."},
      {"clock.add(comp)", "error: arguments not match."},
      {"clock.contains(comp)", "error: arguments not match."},
      {"clock.remove(null)", "error: arguments not match."},
      {"clock.clear(true)", "error: arguments not match."},
      {"clock.contains(arm)", "true"},
      {"(function () { var c = new O.WorldClock(0); clock.add(c); var r = clock.contains(c); clock.remove(c);"
       " return r + ',' + clock.contains(c); })()",
       "true,false"},
      {"(function () { var c = new O.WorldClock(0); c.add(arm); return c.contains(arm) + ',' + clock.contains(arm) +"
       " ',' + (arm.clock === c) + ',' + (arm.clock = clock, clock.contains(arm)); })()",
       "true,false,true,true"},
      // Skeleton asset, atlas entry.
      {"new O.SkeletonAsset(1)", "error: arguments not match."},
      {"new O.TextureAtlas(1)", "error: arguments not match."},
      {"new O.SkeletonAsset().removeFromFactory()", "error: arguments not match."},
      // Component.
      {"O.ArmatureComponent.ORDER_SPACE", "10"},
      {"(O.ArmatureComponent.ORDER_SPACE = 3, O.ArmatureComponent.ORDER_SPACE)", "10"},
      {"comp.dispose()", "error: arguments not match."},
      {"comp.tarskInit(5)", "error: arguments not match."},
      {"comp.tarskInit('a')", "error: arguments not match."},
      {"comp.tarskClear(0)", "error: arguments not match."},
      {"new O.ArmatureComponent(1)", "error: arguments not match."},
      {"new O.ArmatureComponent().armature", "null"},
      {"(comp.animationName = 'x', comp.animationName)", "x"},
      {"comp instanceof H.FrameBehaviour && comp.animation === arm.animation && arm.proxy === comp", "true"},
      {"comp.sortingGroup", "null"},
      {"(comp.sortingMode = 1, comp.sortingMode)", "1"},
      // Armature, transform object.
      {"arm.invalidUpdate()", "error: arguments not match."},
      {"arm.invalidUpdate('arm')", "error: arguments not match."},
      {"(arm.invalidUpdate(null, false), arm.invalidUpdate(undefined, undefined), 'ok')", "ok"},
      {"arm.intersectsSegment(0, 0, 10, 10)", "error: arguments not match."},
      {"arm.intersectsSegment(100, 100, 110, 110, null, null, null)", "null"},
      {"arm.containsPoint('1', 2)", "error: arguments not match."},
      {"arm.getBoneByDisplay(42)", "null"},
      {"(arm.armatureData = null, arm.armatureData !== null)", "true"},
      {"new O.TransformObject()", "error: TransformObject cannot be instantiated."},
      {"new O.TransformObject(1, 2)", "error: TransformObject cannot be instantiated."},
      {"new O.Armature() instanceof O.Armature", "true"},
      {"arm.getSlots() === arm.getSlots()", "false"},
      {"arm.getSlots()[0] === arm.getSlots()[0]", "true"},
      {"arm.getBone('hand').updateGlobalTransform(1)", "error: arguments not match."},
      {"arm.getBone('hand').global === arm.getBone('hand').global", "true"},
      {"arm.getBone('hand').armature === arm && arm.getBone('ghost') === null", "true"},
      {"arm.name + ',' + arm.armatureData.name + ',' + (arm.armatureData === arm._armatureData)", "hero,hero,true"},
      // Animation, state.
      {"anim.play()", "error: arguments not match."},
      {"anim.play('walk')", "error: arguments not match."},
      {"anim.play('walk', 'x')", "error: arguments not match."},
      {"anim.stop()", "error: arguments not match."},
      {"anim.fadeIn('wave', 0.1, -1, 0, null)", "error: arguments not match."},
      {"anim.getState('walk') === anim.lastAnimationState && anim.getStates()[0] === st", "true"},
      {"anim.playConfig({})", "error: *"},
      {"st.fadeOut(0.1)", "error: arguments not match."},
      {"st.addBoneMask('arm')", "error: arguments not match."},
      {"st.addBoneMask('arm', 1)", "error: arguments not match."},
      {"st.removeBoneMask('arm')", "error: arguments not match."},
      {"st.play(1)", "error: arguments not match."},
      {"(st.playTimes = 2.5, st.playTimes)", "2"},
      {"(st.timeScale = 2, st.timeScale)", "2"},
      {"(st._parent = null, st._parent)", "null"},
      {"(st.isFadeIn = true, st.isFadeIn)", "false"},
      {"new O.AnimationState().name", "null"},
      {"new O.ArmatureAnimation().play('walk', 1)", "null"},
      // Armature data.
      {"arm.armatureData.getMesh('default', 'arm')", "error: arguments not match."},
      {"arm.armatureData.getMesh('default', 'arm', 'arm')", "null"},
      {"arm.armatureData.cacheFrames('24')", "error: arguments not match."},
      {"(arm.armatureData.type = 2, arm.armatureData.type)", "2"},
      {"arm.armatureData.getBone(null)", "null"},
      {"(arm.armatureData.aabb = null, arm.armatureData.aabb !== null)", "true"},
      {"(function () { var d = new O.ArmatureData(); d.name = 'n'; d.scale = 2; return d.name + d.scale; })()", "n2"},
  };
  // Two groups of rows need care. ArmatureFactory's replaceSlotDisplay declares nine parameters
  // and hides the base version, so six arguments fail on F; the base version is reached through
  // its prototype, giving false for a null slot and true for a real one. Adding the armature to a
  // second clock takes it off the first, and the same row assigns arm.clock back, so later rows
  // still find the armature on the factory's clock.
  Check(cases);
}

TEST_F(SkeletonBindingsTest, ComponentPlaysOnTheFrameClock) {
  Build();
  // The display transforms are looked up once by name. Poses are then read from these scene
  // objects rather than from the bones, so a pose that never reaches the display fails the test.
  Run("globalThis.body = comp.sceneObject.transform.Find('body');"
      "globalThis.armObj = comp.sceneObject.transform.Find('arm');"
      "arm.animation.play('walk', -1);");
  // This is read before any frame has run, so it shows the pose the build leaves behind. The
  // frames that follow are what move the body along x.
  const Case rest[] = {
      {"comp.sceneObject.transform.childCount", "3"},
      {"body.localPosition.y + ',' + armObj.localPosition.x", "20,25"},
  };
  Check(rest);
  Frames(15);
  // Walk puts the body at exactly 5 when its time is set to 0.5 further down. Here the time comes
  // from fifteen frames of the clock, so the position is checked within 0.4 instead of by its
  // exact text.
  const Case walking[] = {
      {"Math.abs(body.localPosition.x - 5) < 0.4", "true"},
      {"Math.abs(arm.getBone('body').global === null ? 1 : 0)", "0"},
      {"arm.animation.isPlaying + ',' + arm.animation.lastAnimationName", "true,walk"},
  };
  Check(walking);
  // Seeking, a fade to the wave and a masked upper layer, each pose read back from the displays.
  Run("arm.animation.gotoAndStopByFrame('walk', 10);");
  // Seeking sets the time but the display is read only after a frame, which carries the new pose
  // to the scene object. The animation is stopped at frame 10, so that frame does not move it on
  // and x reads exactly 10.
  Frames(1);
  EXPECT_EQ(Value("body.localPosition.x"), "10");
  // Walk is started again first because the seek above left it stopped, and the fade needs a
  // running state to replace. The fade lasts 0.5 seconds and fifteen frames are given to it.
  Run("arm.animation.gotoAndPlayByTime('walk', 0, 0); arm.animation.fadeIn('wave', 0.5, -1, 0, null, 3);");
  Frames(15);
  // Rounding absorbs what little the frame times add. At -10 the body follows the wave alone; any
  // walk left in the blend would pull x towards positive values.
  EXPECT_EQ(Value("Math.round(body.localPosition.x)"), "-10");
  // The count of 1 shows that the replaced walk state is removed once the fade is over, not merely
  // given no weight.
  EXPECT_EQ(Value("arm.animation.getStates().length + ',' + arm.animation.getState('wave').isFadeComplete"), "1,true");
  // Wave goes on layer 1 in group 'upper' with no fade, and its mask limits it to the arm. Walk's
  // time is set by hand, and arm.advanceTime(0) then applies both states without moving time, so
  // the values can be compared exactly.
  Run("arm.animation.play('walk', 0); var up = arm.animation.fadeIn('wave', 0, -1, 1, 'upper', 0);"
      "up.addBoneMask('arm', true); arm.animation.getState('walk').currentTime = 0.5; arm.advanceTime(0);");
  // The body's 5 is walk at 0.5 seconds, untouched by the wave because of the mask. The arm's 320
  // is the same turn as -40 degrees, as the angle is read back as a positive value.
  EXPECT_EQ(Value("body.localPosition.x + ',' + Math.round(armObj.localEulerAngles.z)"), "5,320");
  // Play counts: -1 is the data's two, then complete.
  Run("globalThis.jump = arm.animation.play('jump', -1);");
  Frames(31);
  // Completion stops the state by itself: isPlaying is false although no script called stop, and
  // the play count stays at two.
  EXPECT_EQ(Value("jump.isCompleted + ',' + jump.currentPlayTimes + ',' + jump.isPlaying"), "true,2,false");
}

TEST_F(SkeletonBindingsTest, EventsReachScriptListenersInOrder) {
  Build();
  // The target given as the last argument becomes 'this' in the listener. Adding onComplete to
  // 'complete' a second time with another target changes nothing, so the first target stays. The
  // same function on 'start' is a separate entry. The throwing loopComplete listener stands
  // between two others to show that one failure does not stop the rest.
  Run("globalThis.first = {tag: 'first'}; globalThis.second = {tag: 'second'};"
      "globalThis.onComplete = function (e) { log.push(this.tag + ' ' + e.type); };"
      "globalThis.onAny = function (e) { log.push(e.type + (e.name ? ':' + e.name : '')); };"
      "comp.addTarskEventListener('complete', onComplete, first);"
      "comp.addTarskEventListener('complete', onComplete, second);"
      "comp.addTarskEventListener('start', onComplete, second);"
      "['start', 'loopComplete', 'frameEvent', 'soundEvent'].forEach(function (t) {"
      "  comp.addTarskEventListener(t, onAny, null); });"
      "comp.addTarskEventListener('loopComplete', function () { throw new Error('listener fails'); }, null);"
      "comp.addTarskEventListener('loopComplete', function () { log.push('after the throw'); }, null);");
  // The component is fetched in C++ because the entry table is counted by component pointer. The
  // variable is kept to the end, as the count is asked for once more after the scene object is
  // destroyed.
  auto component = HalvaneEngine::SceneObject::Find("Hero")->GetComponent<Ossivars::ArmatureComponent>();
  ASSERT_TRUE(component);
  // The eight are one for 'complete', one for onComplete on 'start', four for onAny and two for
  // the extra loopComplete functions.
  EXPECT_EQ(Quick::JsBindingManualFixOssivars::EntryCount(component.get()), 8u) << "a second add of a function adds none";
  Run("arm.animation.play('walk', 2);");
  // The capture spans the frames in which one listener throws. It is made after the play call and
  // lasts until the test ends.
  HalvaneEngine::LogCapture capture;
  Frames(70);
  // Listeners of one type run in the order they were added, so 'second start' comes before
  // 'start'. Of the two plays only the first ends in loopComplete; the last one ends in complete
  // instead. The complete line is tagged 'first', which proves that the second add did not replace
  // the target.
  EXPECT_EQ(Value("log.join('|')"),
            "second start|start|frameEvent:step|soundEvent:foot|loopComplete|after the throw|"
            "frameEvent:step|soundEvent:foot|first complete");
  // Removal goes per type: the start listener stays; the complete one goes.
  Run("log.length = 0; comp.removeTarskEventListener('complete', onComplete);"
      "comp.removeTarskEventListener('complete', function () {});"
      "comp.removeTarskEventListener('never', onComplete);"
      "arm.animation.play('jump', 1);");
  Frames(20);
  // The two removals with an unknown function or type did nothing and raised no error. Jump is
  // played once, so it ends in complete, whose listener is gone, and gives no loopComplete; only
  // the two start lines are left.
  EXPECT_EQ(Value("log.join('|')"), "second start|start");
  // The search starts and ends at position 0, which makes this a prefix test on the error text.
  // The refused add must leave no entry, and the count of 7 below depends on that: eight less the
  // one removed.
  EXPECT_EQ(Value("comp.addTarskEventListener(null, onAny, null)").rfind("error: ArgumentNullException: ", 0), 0u);
  // The entries, and the script values they hold, go with their component.
  EXPECT_EQ(Quick::JsBindingManualFixOssivars::EntryCount(component.get()), 7u);
  HalvaneEngine::EngineObject::Destroy(component->sceneObject());
  // The destroyed object is given one frame before its entries are counted.
  Frames(1);
  EXPECT_EQ(Quick::JsBindingManualFixOssivars::EntryCount(component.get()), 0u);
}

TEST_F(SkeletonBindingsTest, HitTestsAndDisposalWithHeldBones) {
  Build();
  // The rows go from a live armature to a disposed one, so the hit tests must come first. Flipping
  // y moves the hit area from (0, 40) to (0, -40). After comp.dispose(false) a bone the script
  // still holds has no armature but keeps the same global object, the armature's bone list is
  // empty and the clock no longer holds it. The scene object stays.
  const Case cases[] = {
      {"arm.containsPoint(0, 40) === arm.getSlot('hit')", "true"},
      {"arm.containsPoint(0, 40) instanceof O.TransformObject", "true"},
      {"arm.containsPoint(0, -5)", "null"},
      {"arm.intersectsSegment(-50, 40, 50, 40, null, null, null) === arm.getSlot('hit')", "true"},
      {"(arm.flipY = true, arm.containsPoint(0, -40) === arm.getSlot('hit'))", "true"},
      {"(globalThis.held = arm.getBone('arm'), globalThis.heldX = held.global, comp.dispose(false), comp.armature)",
       "null"},
      {"held.armature", "null"},
      {"held.global === heldX", "true"},
      {"arm.getBones().length", "0"},
      {"F.clock.contains(arm)", "false"},
      {"comp.sceneObject !== null", "true"},
  };
  Check(cases);
  // Frames run after disposal to show that the clock can go on while a script holds a bone, and
  // that nothing attaches the bone again.
  Frames(3);
  EXPECT_EQ(Value("held.armature"), "null");
}

TEST_F(SkeletonBindingsTest, SlotMaterialsAfterTheMaterialCalls) {
  BuildFromAsset();
  // The renderers are kept, but mat reads sharedMaterial afresh on each call. A row therefore sees
  // the material set by the call just before it, and two calls can be compared by identity.
  Run("globalThis.renderers = ['body', 'arm'].map(function (n) {"
      "  return comp.sceneObject.transform.Find(n).sceneObject.GetComponent(H.Renderer.TypeOf()); });"
      "globalThis.mat = function (i) { return renderers[i].sharedMaterial; };");
  // A replacement material is shared by both slots and differs from the default; without a name it
  // is called CustomMaterial. A null material or an empty matrix brings the default back. Unlike
  // the calls tested above, setMaterial with unfitting arguments does not throw and leaves 'Mine'
  // in place. A colour matrix switches its shader flag to 1 and passes the five values on in
  // order.
  const Case cases[] = {
      {"comp.halvaneData.dataName", "hero"},
      {"comp.defaultMaterial !== null && mat(0) === comp.defaultMaterial", "true"},
      {"(comp.setMaterial('Sprites/ColorMatrix', null), mat(0).ToString())", "CustomMaterial*"},
      {"mat(0) === mat(1) && mat(0) !== comp.defaultMaterial", "true"},
      {"(function () { var before = mat(0); comp.setMaterial('Sprites/Default', 'Mine');"
       " return (mat(0) !== before) + ' ' + mat(0).ToString(); })()",
       "true Mine*"},
      {"(comp.setMaterial(1, 2, 3), comp.setMaterial(), mat(0).ToString())", "Mine*"},
      {"(comp.setMaterial(null), mat(0) === comp.defaultMaterial)", "true"},
      {"(comp.setColorMatrix([1, 0, 0, 0, 1]), mat(0).ToString())", "ColorMatrixMaterial*"},
      {"mat(0).GetInt('_ColorMatrixEnabled') + ',' + mat(0).GetFloatArray('_ColorMatrix').join()", "1,1,0,0,0,1"},
      {"mat(0).shader.ToString()", "Sprites/ColorMatrix*"},
      {"(comp.setColorMatrix([]), mat(1) === comp.defaultMaterial)", "true"},
      {"(comp.setColor(1, 0.5, 0.25, 1), mat(1).color.g)", "0.5"},
      {"(new O.ArmatureComponent().setColor(1, 1, 1, 1), 'ok')", "ok"},
      {"new O.ArmatureComponent().defaultMaterial", "null"},
      {"(comp.fadeInOut(0, 0.5), 'ok')", "ok"},
      {"comp.setMaterial.call({}, null)", "error: *"},
  };
  Check(cases);
  // An asset without atlas entries: a clear error, never a read past the array.
  Run("globalThis.bare = new O.ArmatureComponent(); bare.halvaneData = new O.SkeletonAsset();"
      "bare.halvaneData.textureAtlas = [];");
  // Only the calls that need an atlas entry fail. Reading the default material gives null, and
  // setColorMatrix(null) passes because it asks for no new material.
  const Case bare[] = {
      {"bare.defaultMaterial", "null"},
      {"bare.setMaterial('Sprites/Default', null)", "error: InvalidOperationException: The skeleton asset \"\" has no "
                                                    "texture atlas entry.*"},
      {"bare.setColorMatrix([1])", "error: InvalidOperationException: *"},
      {"(bare.setColorMatrix(null), 'ok')", "ok"},
      {"bare.fadeInOut(0, 1)", "error: ArgumentException: *"},
  };
  Check(bare);
}

}  // namespace
