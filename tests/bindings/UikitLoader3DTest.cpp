// The 3D loader from scripts: its binding, hosting an armature component built over the fixture skeleton, the
// tint, animation settings, alpha, fade and freeing, and content by URL.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display/ui/TowD2ThreeD.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Texture.h"
#include "platform/tween/TweenSystem.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/bindings/SkeletonBindingFixture.h"

namespace {

using HalvaneEngine::SceneObject;

// Hosts skeletal armatures in the 3D loader and checks who owns them, how they are laid out and
// when they are freed. An armature gets in by adopting a finished component, by building one from
// skeleton data, or by a URL that goes through a resolver or an added package. Replacing the
// content, changing the URL or disposing the widget frees the hosted armature, while the scene
// object behind it goes with the next frame, so the tests step a frame before they ask whether it
// is alive. SetUp prepares the widget w, the component comp and its armature arm for the tests.
class UikitLoader3DTest : public SkeletonBindingTest::SkeletonBindingFixture {
protected:
  // Calls the host fixture's SetUp directly and not the skeleton fixture's, so the resets, the
  // data path and the export have to be done here. The order counts: the data path comes before
  // the refresh, and both before the script that loads the skeleton; the shared factory is reset
  // before the script asks for it; and the export makes the namespaces that the script shortens.
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Tavork::Tweening::TweenSystem::Clear(true);
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    HalvaneEngine::Application::SetDataPath(DRUNE_SKELETON_PACKAGE);
    HalvaneEngine::Resources::Refresh();
    Ossivars::BaseFactory::ResetShared();
    Quick::JsBindingExport::Export(ctx);
    Run("globalThis.H = HalvaneEngine; globalThis.O = Ossivars; globalThis.L = Lumerel;"
        "globalThis.F = O.ArmatureFactory.factory; globalThis.V = (x, y) => new H.Vector2(x, y);"
        "F.loadOssivarsData('skeleton/hero_ske', 'hero', 1);"
        "F.loadTextureAtlasData('skeleton/hero_atlas', 'hero', 1, false);"
        "globalThis.make = (name) => F.buildArmatureComponent('hero', 'hero', null, null, new H.SceneObject(name), false);"
        "globalThis.w = new L.Loader3DWidget(); w.setSize(200, 100);"
        "globalThis.comp = make('Hero'); globalThis.arm = comp.armature;");
    firstErrorLine = true;
  }
  // Tweens are cleared first, so that none is still running on a widget or armature while the base
  // teardown takes the scene apart.
  void TearDown() override {
    Tavork::Tweening::TweenSystem::Clear(true);
    SkeletonBindingFixture::TearDown();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::Reset();
  }
  // The parentheses make a row with commas a single expression, whose value is that of its last
  // part.
  std::string Value(const std::string& expression) override { return HostFixture::Value("(" + expression + ")"); }
  // Finds the object by its name, which is why the tests give different names to the objects they
  // follow.
  static bool Alive(const char* name) { return HalvaneEngine::IsAlive(SceneObject::Find(name)); }
};

TEST_F(UikitLoader3DTest, ClassShapeAndArgumentRules) {
  // The rows before the content is written use a widget that hosts nothing yet, so
  // armatureComponent is null. Writes to content, armatureComponent and wrapTarget are dropped
  // without an error. The icon is another way to the URL: setting it shows up in url.
  const Case cases[] = {
      {"new L.Loader3DWidget(1)", "error: arguments not match."},
      {"Object.getPrototypeOf(L.Loader3DWidget.prototype) === L.Widget.prototype", "true"},
      // The five members that shadow the widget's own.
      {"['icon', 'filter', 'blendMode', 'dispose', 'setup_BeforeAdd'].filter(n =>"
       "  Object.getOwnPropertyNames(L.Loader3DWidget.prototype).includes(n)).length", "5"},
      {"['setOssivars', 'dispose', 'advance', 'setWrapTarget', 'setup_BeforeAdd', 'setArmatureComponent',"
       "  'fadeInOut'].map(n => L.Loader3DWidget.prototype[n].length).join()", "4,0,1,4,2,2,2"},
      {"w.setOssivars(F.getOssivarsData('hero'), 10, 10)", "error: arguments not match."},
      {"w.setArmatureComponent(comp)", "error: arguments not match."},
      {"w.fadeInOut(0)", "error: arguments not match."},
      {"w.dispose(1)", "error: arguments not match."},
      {"w.isDisposed", "false"},
      {"w.armatureComponent", "null"},
      // A copy of the colour: changing it does not reach the widget.
      {"(function () { const c = w.color; c.r = 0; return w.color.r; })()", "1"},
      {"w.content instanceof L.SceneObjectWrapper && w.content === w.content", "true"},
      {"(w.content = null, w.armatureComponent = comp, w.wrapTarget = new H.SceneObject('X'),"
       "  w.content !== null && w.armatureComponent === null && w.wrapTarget === null)", "true"},
      {"(w.icon = 'ui://a/b', w.url)", "ui://a/b"},
      {"w.fadeInOut(0, 0.3)", "undefined"},
  };
  Check(cases);
}

TEST_F(UikitLoader3DTest, AdoptedComponentTakesTheWidgetsSettings) {
  // The rows build on one another: comp stays hosted until the last one. A loop becomes 0 play
  // times, which means without end, and no loop becomes 1. Frame 5 at ten frames a second gives
  // the time 0.5. The last row shows that the settings belong to the widget, since a component
  // adopted later starts with them.
  const Case cases[] = {
      // No animation name: the armature is reset even though it was playing.
      {"(arm.animation.play('walk', 0), w.setArmatureComponent(comp, V(0, 0)), arm.animation.isPlaying)", "false"},
      {"w.armatureComponent === comp && w.wrapTarget === comp.sceneObject", "true"},
      {"(w.animationName = 'walk', w.loop = true, w.playing = true, arm.animation.lastAnimationName + ' ' +"
       "  arm.animation.lastAnimationState.playTimes + ' ' + arm.animation.isPlaying)", "walk 0 true"},
      {"(w.loop = false, arm.animation.lastAnimationState.playTimes)", "1"},
      // Not playing: it stands at the widget's frame (10 frames a second).
      {"(w.frame = 5, w.playing = false, arm.animation.isPlaying + ' ' + arm.animation.lastAnimationState.currentTime)",
       "false 0.5"},
      {"(w.timeScale = 2, arm.animation.timeScale)", "2"},
      // Settings made before the adoption apply to the next component.
      {"(globalThis.second = make('Second'), w.playing = true, w.loop = true,"
       "  w.setArmatureComponent(second, V(0, 0)), second.armature.animation.lastAnimationState.playTimes)", "0"},
  };
  Check(cases);
}

TEST_F(UikitLoader3DTest, SizeAnchorAndTint) {
  // The content size is the bounding box divided by the armature's scale and cut to whole numbers:
  // 301 / 2 gives 150. The anchor (10, 20) becomes the position (10, -20), as y points the other
  // way in the scene. Centring leaves (401 - 301) / 2 = 50 and (200 - 150) / 2 = 25. With fill 1
  // the scale is 401 / 301, the smaller of the two ratios. The tint sets red, green and blue and
  // leaves the component's own alpha at 0.25, and it passes on to the next component.
  const Case cases[] = {
      {"(arm.armatureData.aabb.width = 301, arm.armatureData.aabb.height = 150, arm.armatureData.scale = 2,"
       "  w.setArmatureComponent(comp, V(10, 20)), w.content.width + 'x' + w.content.height)", "150x75"},
      {"(arm.armatureData.scale = 1, w.setArmatureComponent(comp, V(10, 20)), w.content.width + 'x' + w.content.height)",
       "301x150"},
      {"(function () { const p = comp.sceneObject.transform.localPosition, s = comp.sceneObject.transform.localScale;"
       "  return [p.x, p.y, p.z, s.x, s.y, s.z].join(); })()", "10,-20,0,100,100,1"},
      // The content follows the loader's layout: centred in 400 x 200 at its own size.
      {"(w.setSize(401, 200), w.align = 1, w.verticalAlign = 1, w.content.x + ',' + w.content.y)", "50,25"},
      {"(w.fill = 1, w.content.scaleX + ',' + w.content.x)", "1.3322259187698364,0"},
      {"(comp.color.alphaMultiplier = 0.25, w.color = new H.Color(1, 0.5, 0.5, 0.2),"
       "  [comp.color.redMultiplier, comp.color.greenMultiplier, comp.color.blueMultiplier,"
       "   comp.color.alphaMultiplier].join())", "1,0.5,0.5,0.25"},
      {"(w.color = new H.Color(0.25, 1, 0, 1), globalThis.other = make('Other'), w.setArmatureComponent(other, V(0, 0)),"
       "  [other.color.redMultiplier, other.color.greenMultiplier, other.color.blueMultiplier].join())", "0.25,1,0"},
  };
  Check(cases);
}

TEST_F(UikitLoader3DTest, ReplacedAndClearedArmaturesAreFreed) {
  // The URL is set first and the component adopted after it, so that the test can tell adopting,
  // which keeps the URL, from a change of URL, which drops the component.
  Run("globalThis.first = make('First'); w.url = 'ui://pack/one'; w.setArmatureComponent(first, V(0, 0));"
      "w.setArmatureComponent(comp, V(0, 0));");
  Frames(1);
  // The replaced component has lost its armature, while the new one still has its own.
  EXPECT_EQ(Value("first.armature === null && w.armatureComponent === comp && comp.armature !== null"), "true");
  EXPECT_FALSE(Alive("First"));
  EXPECT_TRUE(Alive("Hero"));
  // Adopting leaves the URL; a new URL frees the adopted armature before it loads.
  EXPECT_EQ(Value("w.url"), "ui://pack/one");
  // No frame is stepped before this check: the armature must be gone as soon as the URL is
  // assigned. The scene object is looked at after the next frame.
  EXPECT_EQ(Value("(w.url = 'ui://pack/two', comp.armature === null && w.armatureComponent === null &&"
                  " w.wrapTarget === null)"),
            "true");
  Frames(1);
  EXPECT_FALSE(Alive("Hero"));
  // A scene object shown through setWrapTarget is the caller's: adopting replaces it in the wrapper only.
  Run("globalThis.plain = new H.SceneObject('Plain'); w.setWrapTarget(plain, false, 30, 40);"
      "globalThis.third = make('Third'); w.setArmatureComponent(third, V(0, 0));");
  Frames(1);
  // Plain was handed over without a request to clone or free it, so it must outlive its
  // replacement.
  EXPECT_TRUE(Alive("Plain"));
  EXPECT_EQ(Value("w.wrapTarget === third.sceneObject"), "true");
  // Disposing the widget clears its skeletal content.
  Run("w.dispose();");
  Frames(1);
  // Disposing frees the component that was adopted last, both its armature and its scene object.
  EXPECT_FALSE(Alive("Third"));
  EXPECT_EQ(Value("third.armature"), "null");
  // A disposed widget takes nothing over: the component stays the caller's.
  EXPECT_EQ(Value("(globalThis.late = make('Late'), w.setArmatureComponent(late, V(0, 0)))"),
            "error: ObjectDisposedException: Loader3DWidget");
  // rfind with position 0 is a test for the beginning, which leaves the rest of the message open.
  EXPECT_EQ(Value("w.setOssivars(F.getOssivarsData('hero'), 1, 1, V(0, 0))").rfind("error: ObjectDisposedException", 0),
            0u);
  Frames(1);
  // The refusal has to come before the widget takes the component over, or the caller would lose
  // an object the widget never hosted.
  EXPECT_TRUE(Alive("Late"));
}

TEST_F(UikitLoader3DTest, RefusedComponentsLeaveTheHostedOne) {
  Run("w.setArmatureComponent(comp, V(1, 2));");
  // Without an armature or a usable size there is nothing to lay out: dividing the box by a scale
  // of 0 or 1e-30 gives an infinite or enormous size, and a width of NaN stays NaN. The arguments
  // have to be checked before the hosted armature is let go, which the row that puts the width
  // back to 60 confirms for comp.
  const Case cases[] = {
      {"w.setArmatureComponent(null, V(0, 0))", "error: ArgumentNullException*"},
      {"w.setArmatureComponent(new O.ArmatureComponent(), V(0, 0))", "error: ArgumentException*"},
      {"(globalThis.zero = make('Zero'), zero.armature.armatureData.scale = 0, w.setArmatureComponent(zero, V(0, 0)))",
       "error: ArgumentException*"},
      {"(zero.armature.armatureData.scale = 1e-30, w.setArmatureComponent(zero, V(0, 0)))", "error: ArgumentException*"},
      {"(zero.armature.armatureData.scale = 1, zero.armature.armatureData.aabb.width = NaN,"
       "  w.setArmatureComponent(zero, V(0, 0)))", "error: ArgumentException*"},
      {"(zero.armature.armatureData.aabb.width = 60,"
       "  w.armatureComponent === comp && comp.armature !== null && w.wrapTarget === comp.sceneObject)", "true"},
      // The component it already hosts is set up again, not freed.
      {"(w.setArmatureComponent(comp, V(7, 8)), comp.armature !== null && w.armatureComponent === comp &&"
       "  comp.sceneObject.transform.localPosition.y)", "-8"},
  };
  Check(cases);
  Frames(1);
  // Checked after a frame, since a scene object marked for removal would still be found before it.
  EXPECT_TRUE(Alive("Hero"));
}

TEST_F(UikitLoader3DTest, AlphaFollowsTheWrapperAndTheFade) {
  // The widget goes on the root so that the frames update it; the alpha reaches the armature in
  // such an update and not when it is set.
  Run("L.WidgetRoot.inst.addChild(w); w.setArmatureComponent(comp, V(0, 0)); w.alpha = 0.5;");
  Frames(1);
  EXPECT_EQ(Value("comp.color.alphaMultiplier"), "0.5");
  Run("w.alpha = 1; w.fadeInOut(0, 0.5);");
  Frames(8);
  // Part-way: the armature shows the alpha of the wrapper's last update, which the tween has since moved on.
  EXPECT_EQ(Value("w.content.alpha > 0 && w.content.alpha < comp.color.alphaMultiplier &&"
                  " comp.color.alphaMultiplier < 1"),
            "true");
  Frames(10);
  // The fade works on the content's alpha and leaves the widget's own at 1, so the two can be used
  // side by side.
  EXPECT_EQ(Value("w.content.alpha + ',' + comp.color.alphaMultiplier + ',' + w.alpha"), "0,0,1");
  // Content that is not skeletal is left alone by the per-update rule.
  Run("w.url = 'ui://none'; globalThis.loose = make('Loose'); w.setWrapTarget(loose.sceneObject, false, 10, 10);"
      "loose.color.alphaMultiplier = 0.75;");
  Frames(2);
  // The value set by the script is still there after two frames, so the update did not copy the
  // wrapper's alpha over it.
  EXPECT_EQ(Value("loose.color.alphaMultiplier"), "0.75");
}

TEST_F(UikitLoader3DTest, SkeletalUrlBuildsThroughTheFactory) {
  // The resolver turns a URL into an item, its skeleton data, size and anchor, which the loader
  // then builds as if the values had been passed in directly. Giving nullopt means the URL is
  // unknown.
  Lumerel::Loader3DWidget::resolver = [](const std::string& url) -> std::optional<Lumerel::Loader3DWidget::Resolved> {
    if (url != "ui://pack/hero") return std::nullopt;
    Lumerel::Loader3DWidget::Resolved r;
    r.item = Lumerel::Loader3DWidget::MakeSkeletalItem();
    // Uses the data that SetUp loaded under this name, so no package is needed here.
    r.skeleton = Ossivars::ArmatureFactory::factory()->GetOssivarsData("hero");
    r.width = 120;
    r.height = 90;
    r.anchor = HalvaneEngine::Vector2(3, 4);
    return r;
  };
  // The animation, loop and tint are set before the URL, when there is no armature yet, and have
  // to be applied to the one that gets built. built keeps hold of the component for the check
  // after it has been replaced.
  Run("w.animationName = 'walk'; w.loop = true; w.color = new H.Color(0.5, 0.5, 0.5, 1); w.url = 'ui://pack/hero';"
      "globalThis.built = w.armatureComponent;");
  // Size and anchor come from the resolver: 120 x 90, and y 4 turned into -4. A skin name the
  // skeleton does not have must not cost the widget its armature.
  const Case cases[] = {
      {"built !== null && w.wrapTarget === built.sceneObject", "true"},
      {"w.content.width + 'x' + w.content.height", "120x90"},
      {"built.sceneObject.transform.localPosition.y", "-4"},
      {"built.armature.animation.lastAnimationName + ' ' + built.armature.animation.lastAnimationState.playTimes",
       "walk 0"},
      {"built.color.redMultiplier", "0.5"},
      {"(w.skinName = 'none', built.armature !== null)", "true"},
  };
  Check(cases);
  Run("w.url = 'ui://pack/missing';");
  // A URL that resolves to nothing still clears the old content.
  EXPECT_EQ(Value("built.armature === null && w.armatureComponent === null"), "true");
}

// A package holding the fixture skeleton as a skeletal item and a component with two 3D loaders showing it.
std::vector<HalvaneEngine::AssetPackArchive::File> SkeletonPackageFiles() {
  // The skeleton, its atlas and the picture are the fixture's real files, placed under art/; the
  // other entries are written here as text.
  std::vector<HalvaneEngine::AssetPackArchive::File> files;
  for (const char* name : {"hero_ske.json", "hero_atlas.json", "hero.png"}) {
    // Binary mode keeps the bytes of the picture as they are on platforms that translate line
    // ends.
    std::ifstream in(std::string(DRUNE_SKELETON_PACKAGE) + "/Resources/skeleton/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    files.push_back({std::string("art/") + name, ss.str()});
  }
  files.push_back({"package.json",
                   R"({"id": "sk3l", "name": "Bones", "items": [
                     {"id": "h0", "name": "hero", "type": "skeleton", "file": "art/hero.skeletonasset",
                      "size": [120, 90], "anchor": [3, 4]},
                     {"id": "c0", "name": "Stage", "type": "component", "file": "Stage.json", "exported": true}]})"});
  // The data name differs from the fixture's hero, so the factory can hold both and a test can
  // tell what came from the package.
  files.push_back({"art/hero.skeletonasset",
                   R"({"format": "ossivars-asset", "dataName": "packhero", "ossivarsJSON": "art/hero_ske",
                       "textureAtlas": [{"textureAtlasJSON": "art/hero_atlas.json", "texture": "art/hero"}]})"});
  // The first loader plays and names the item by package and item name; the second stands at frame
  // 3 and uses the ids, so both forms of URL and both states are covered.
  files.push_back({"Stage.json", R"({"size": [400, 300], "children": [
      {"type": "loader3d", "name": "walker", "size": [240, 180], "url": "ui://Bones/hero", "fill": 2,
       "animationName": "walk", "loop": true, "color": [0.5, 0.5, 0.5]},
      {"type": "loader3d", "name": "still", "size": [120, 90], "url": "ui://sk3lh0", "animationName": "walk",
       "playing": false, "frame": 3}]})"});
  return files;
}

// Packs the entries without compression into the bytes that addPackage reads, so a test can change
// the list first.
std::vector<uint8_t> Archive(const std::vector<HalvaneEngine::AssetPackArchive::File>& files) {
  return HalvaneEngine::AssetPackArchive::Write(files, HalvaneEngine::BuildCompression::Uncompressed());
}

TEST_F(UikitLoader3DTest, SkeletalPackageItemsBuildTheLoadersArmatures) {
  Lumerel::WidgetPackage::addPackage(Archive(SkeletonPackageFiles()), "Bones.zip");
  Run("globalThis.stage = L.WidgetPackage.createObject('Bones', 'Stage');"
      "globalThis.walker = stage.getChild('walker'); globalThis.still = stage.getChild('still');"
      "globalThis.wa = walker.armatureComponent; globalThis.sa = still.armatureComponent;");
  // The URL reads back with ids although the layout gave names. The item is 120 x 90 in a loader
  // of 240 x 180, so fill 2 scales it by 2. Each loader has its own armature, and the one that
  // stands still is nevertheless set to the walk animation.
  const Case cases[] = {
      {"walker instanceof L.Loader3DWidget && walker.url", "ui://sk3lh0"},
      {"L.WidgetPackage.getItemAssetByURL('ui://Bones/hero') instanceof O.SkeletonAsset", "true"},
      {"F.getOssivarsData('packhero') !== null && wa !== null && walker.wrapTarget === wa.sceneObject", "true"},
      // The item's size and anchor, laid out by the loader's own keys (fill 2 scales to fit 240x180).
      {"walker.content.width + 'x' + walker.content.height + ' ' + walker.content.scaleX", "120x90 2"},
      {"wa.sceneObject.transform.localPosition.x + ',' + wa.sceneObject.transform.localPosition.y", "3,-4"},
      {"wa.armature.animation.lastAnimationName + ' ' + wa.armature.animation.lastAnimationState.playTimes",
       "walk 0"},
      {"wa.color.redMultiplier", "0.5"},
      {"sa !== null && sa !== wa && still.playing + ' ' + still.frame + ' ' + sa.armature.animation.isPlaying",
       "false 3 false"},
      {"sa.armature.animation.lastAnimationName", "walk"},
  };
  Check(cases);
  // Unloading drops the asset; the next loader reads the files again.
  Run("L.WidgetPackage.getByName('Bones').unloadAssets(); walker.url = null; walker.url = 'ui://Bones/hero';");
  // wa is the component from before the unload, so being different from it proves that a new one
  // was built.
  EXPECT_EQ(Value("walker.armatureComponent !== null && walker.armatureComponent !== wa"), "true");
}

TEST_F(UikitLoader3DTest, APackageAddedShownAndRemovedAgainLeavesNoAtlasBehind) {
  Ossivars::ArmatureFactory* factory = Ossivars::ArmatureFactory::factory();
  // Counts the atlases filed under the package's data name; a missing list counts as none.
  auto atlases = [&] {
    auto list = factory->GetTextureAtlasData("packhero");
    return list ? list->size() : 0;
  };
  const std::vector<uint8_t> archive = Archive(SkeletonPackageFiles());
  // Pixel memory as the fixture's own skeleton leaves it, read back after every round.
  uint64_t before = HalvaneEngine::Texture::totalTextureMemory();
  uint64_t afterFirst = 0;
  // Many rounds make a loss too small to notice in one of them add up in the memory total at the
  // end.
  for (int round = 0; round < 200; ++round) {
    Lumerel::WidgetPackage::addPackage(archive, "Bones.zip");
    // Two loaders show the item, and a third after the package read its files again.
    Run("globalThis.stage = L.WidgetPackage.createObject('Bones', 'Stage');"
        "L.WidgetPackage.getByName('Bones').unloadAssets();"
        "globalThis.again = new L.Loader3DWidget(); again.url = 'ui://Bones/hero';");
    ASSERT_EQ(Value("stage.getChild('walker').armatureComponent !== null && again.armatureComponent !== null"),
              "true");
    // Three loaders and a second reading of the files must still leave one atlas, not one per
    // reading.
    ASSERT_EQ(atlases(), 1u) << "round " << round;
    ASSERT_TRUE(factory->GetOssivarsData("packhero"));
    // The globals are set to null as well, or the script would keep the wrappers alive through the
    // collection below.
    Run("stage.dispose(); again.dispose(); globalThis.stage = globalThis.again = null;");
    Lumerel::WidgetPackage::removePackage("Bones");
    // Removing the package has to take the atlas, the skeleton data and the factory's cached data
    // with it.
    ASSERT_EQ(atlases(), 0u) << "round " << round;
    ASSERT_FALSE(factory->GetOssivarsData("packhero"));
    ASSERT_FALSE(factory->GetCacheHalvaneOssivarsData("packhero"));
    // The script objects and scene objects of the round go, as they do by the next frame.
    Quick::QuickJs::JS_RunGC(rt->nativeRuntime());
    rt->OnUpdate();
    Frames(1);
    // Taken after the first full round, this tells a one-time loss from one that grows with the
    // rounds.
    if (round == 0) afterFirst = HalvaneEngine::Texture::totalTextureMemory();
  }
  // The textures of each round went with its atlases.
  EXPECT_EQ(afterFirst, before);
  EXPECT_EQ(HalvaneEngine::Texture::totalTextureMemory(), before);

  // Two packages of the same skeleton share one atlas; it goes with the last of them.
  std::vector<HalvaneEngine::AssetPackArchive::File> copy = SkeletonPackageFiles();
  // Changes the package's id and name, which must differ between two packages, and leaves the data
  // name alone, as that is what makes them share the atlas. The lengths 6 and 7 count the quotes:
  // "sk3l" is 4 letters and 2 quotes.
  for (auto& f : copy) {
    if (f.path != "package.json") continue;
    f.contents.replace(f.contents.find("\"sk3l\""), 6, "\"sk3m\"");
    f.contents.replace(f.contents.find("\"Bones\""), 7, "\"Bones2\"");
  }
  Lumerel::WidgetPackage::addPackage(archive, "Bones.zip");
  Lumerel::WidgetPackage::addPackage(Archive(copy), "Bones2.zip");
  Run("globalThis.one = new L.Loader3DWidget(); one.url = 'ui://Bones/hero';"
      "globalThis.two = new L.Loader3DWidget(); two.url = 'ui://Bones2/hero';");
  EXPECT_EQ(Value("one.armatureComponent !== null && two.armatureComponent !== null"), "true");
  EXPECT_EQ(atlases(), 1u);
  Lumerel::WidgetPackage::removePackage("Bones");
  // Bones2 still uses the atlas, so the first removal must not take it away.
  EXPECT_EQ(atlases(), 1u);
  EXPECT_TRUE(factory->GetOssivarsData("packhero"));
  Lumerel::WidgetPackage::removePackage("Bones2");
  EXPECT_EQ(atlases(), 0u);
  EXPECT_FALSE(factory->GetOssivarsData("packhero"));
  // The loaders are disposed after both packages have gone, so disposing must work without the
  // shared data.
  Run("one.dispose(); two.dispose();");

  // What scripts load themselves stays: the fixture's own skeleton and atlas.
  EXPECT_TRUE(factory->GetOssivarsData("hero"));
  EXPECT_EQ(factory->GetTextureAtlasData("hero")->size(), 1u);
}

TEST_F(UikitLoader3DTest, BadSkeletalItemsRefuseThePackage) {
  // One way of breaking the package: the file to change, what to put in it, and a piece of the
  // message that has to name the cause.
  struct Bad {
    const char* file;
    const char* contents;  // null: the entry is left out
    const char* reason;
  };
  // The rows go from the outside in: a missing description, one that is not JSON, one whose
  // skeleton, texture or atlas text cannot be found. A path that leads out of the folder counts as
  // not found.
  const Bad bads[] = {
      {"art/hero.skeletonasset", nullptr, "item 'h0' names the file 'art/hero.skeletonasset', which the package"},
      {"art/hero.skeletonasset", "{not json", "item 'h0''s skeleton description 'art/hero.skeletonasset' is not usable"},
      {"art/hero.skeletonasset", R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "art/none"})",
       "no text resource \"art/none\""},
      {"art/hero.skeletonasset",
       R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "art/hero_ske",
           "textureAtlas": [{"textureAtlasJSON": "art/hero_atlas", "texture": "../hero"}]})",
       "no texture \"../hero\""},
      {"art/hero_atlas.json", nullptr, "no text resource \"art/hero_atlas.json\""},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(std::string(bad.file) + " " + (bad.contents ? bad.contents : "(left out)"));
    std::vector<HalvaneEngine::AssetPackArchive::File> files;
    // Rebuilds the whole package with one entry swapped or, for null contents, left out, so a row
    // differs from the working package in that entry alone.
    for (auto& f : SkeletonPackageFiles()) {
      if (f.path != bad.file) files.push_back(f);
      else if (bad.contents != nullptr) files.push_back({f.path, bad.contents});
    }
    // Only PackageLoadException is caught, so an error of another type fails the test. Reaching
    // the line after addPackage is a failure too.
    try {
      Lumerel::WidgetPackage::addPackage(Archive(files), "Bones.zip");
      ADD_FAILURE() << "the package was added";
    } catch (const Lumerel::PackageLoadException& e) {
      // The message must begin with the archive's name and hold the reason somewhere after it.
      EXPECT_EQ(e.Message().rfind("UI package 'Bones.zip' cannot be added: ", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(bad.reason), std::string::npos) << e.Message();
    }
    // A refused package must not stay registered, and the next row can then use the same name
    // again.
    EXPECT_EQ(Lumerel::WidgetPackage::getByName("Bones"), nullptr);
  }
}

TEST_F(UikitLoader3DTest, SetOssivarsBuildsAndReplaces) {
  // Adopts comp first, so that building from data has something to replace and free.
  Run("w.setArmatureComponent(comp, V(0, 0)); w.setOssivars(F.getOssivarsData('hero'), 64, 32, V(2, 2));"
      "globalThis.own = w.armatureComponent;");
  Frames(1);
  EXPECT_FALSE(Alive("Hero"));
  // advance moves the armature by hand, without a frame, and 0.3 shows up as the nearest
  // single-precision float. Passing no data is refused.
  const Case cases[] = {
      {"own !== null && own !== comp && own.armature !== null", "true"},
      {"w.content.width + 'x' + w.content.height", "64x32"},
      {"(own.armature.animation.play('walk', 0), w.advance(0.3), own.armature.animation.lastAnimationState.currentTime)",
       "0.30000001192092896"},
      {"w.setOssivars(null, 1, 1, V(0, 0))", "error: ArgumentNullException*"},
  };
  Check(cases);
}

// Needs no script, as it drives the filter and its target natively. The order is set the target,
// update, dispose, update, and the render log shows what each update drew.
TEST(TowD2ThreeDFilter, RepaintsThroughItsShaderUntilDisposed) {
  HalvaneEngine::RenderLog::Clear();
  System::Ref<Lumerel::DisplayObject> target = System::MakeRef<Lumerel::DisplayObject>();
  target->SetSize(4, 3);
  System::Ref<Lumerel::TowD2ThreeD> filter = System::MakeRef<Lumerel::TowD2ThreeD>();
  filter->set_target(target.get());
  // Setting the target alone switches it to painting into a texture and makes the material, before
  // the first update.
  ASSERT_TRUE(target->paintingMode());
  ASSERT_NE(filter->blitMaterial(), nullptr);
  EXPECT_EQ(filter->blitMaterial()->shader()->name(), Lumerel::TowD2ThreeD::ShaderName);
  EXPECT_EQ(target->filter(), filter.get());

  // An update makes two copies: the painting texture goes through the shader into a second texture
  // and then back, as a texture cannot be read and written in the same pass.
  target->Update(nullptr);
  const auto& blits = HalvaneEngine::RenderLog::Blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].source, target->paintingTexture());
  EXPECT_EQ(blits[0].material, filter->blitMaterial());
  EXPECT_EQ(blits[1].destination, target->paintingTexture());
  EXPECT_EQ(blits[1].source, blits[0].destination);
  // The result ends up in the same texture at its old width of 4, so whatever draws the target
  // needs no change.
  EXPECT_EQ(target->paintingTexture()->width(), 4);

  filter->Dispose();
  EXPECT_FALSE(target->paintingMode());
  EXPECT_EQ(target->filter(), nullptr);
  EXPECT_EQ(filter->target(), nullptr);
  EXPECT_EQ(filter->blitMaterial(), nullptr);
  // Empties the log so that the last check sees just what the update after the disposal draws,
  // which must be nothing.
  HalvaneEngine::RenderLog::Clear();
  target->Update(nullptr);
  EXPECT_TRUE(HalvaneEngine::RenderLog::Blits().empty());
}

}  // namespace
