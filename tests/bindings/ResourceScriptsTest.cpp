// Scripts over the whole registration table: object templates from packs and packaged resources, cloned through
// the resource facade; sprites put on engine UI images by name and by URL; a packaged skeleton asset built as a
// canvas-drawn armature.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Registration.h"
#include "platform/skeleton/Factory.h"
#include "resources/AssetManagerDataFactory.h"
#include "resources/GameResource.h"
#include "resources/OnlineFileUtils.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Templates, sprites and skeleton data reach these scripts by two routes: packs listed in a
// catalogue, which load over frames and report through callbacks, and files under Resources, which
// are returned at once. The fixture writes the packs to a temporary data folder, exports the
// bindings and completes R.Init, so a test starts with the facade ready and an empty log. Tests
// run a script, tick PlayerLoop until a condition holds, and compare values as text. The skeleton
// factory, the URL source and the resource services are shared by the whole process, so the
// fixture resets them between tests.
constexpr const char* kHero = R"({"version": 1, "object": {"name": "Hero",
    "components": [{"type": "HalvaneEngine.UI.Image", "properties": {"color": [1, 0, 0, 1]}}],
    "rectTransform": {"sizeDelta": [40, 80]}, "children": [{"name": "Sword", "transform": {"position": [5, 0, 0]}}]}})";

// Serves every URL from bytes held here, as a download into the asked-for file; counts the downloads.
class FakeSource : public Quick::IUrlSpriteSource {
public:
  explicit FakeSource(std::string bytes) : _bytes(std::move(bytes)) {}
  // A URL containing "missing" fails: no file is written, and the callback gets false with the
  // same path. The callback runs before this method returns, so a caller must be ready for it
  // inside its own call.
  void DownloadSprite(const std::string& url, const std::string& filePath,
                      std::function<void(bool, const std::string&)> callback) override {
    // Counted before the outcome is known, so failed downloads count too.
    ++downloads;
    bool ok = url.find("missing") == std::string::npos;
    if (ok) {
      // The target folder need not exist yet, and ofstream would not create it.
      fs::create_directories(fs::path(filePath).parent_path());
      // The temporary stream closes at the end of this statement, so the file is complete on disk
      // when the callback runs.
      std::ofstream(filePath, std::ios::binary) << _bytes;
    }
    callback(ok, filePath);
  }
  bool IsAssetPackFile(const std::string&) override { return false; }
  int downloads = 0;

private:
  std::string _bytes;
};

class ResourceScripts : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    // Must come before any template is read: kHero names HalvaneEngine.UI.Image, and a template
    // with an unregistered component type cannot be loaded.
    HalvaneEngine::UI::RegisterComponents();
    dir = fs::temp_directory_path() / ("drune-resource-scripts-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    HalvaneEngine::Application::SetDataPath(dir.string());
    ResourceTest::ResetServices();
    // Lists only what scripts ask for by name. The skeleton's JSON and image files are in the pack
    // but not here.
    Write("StreamingAssets/ab.dat",
          Quick::AssetManagerDataFactory::Write({{"heroes",
                                                  {{"assets/heroes/hero.object", "SceneObject"},
                                                   {"assets/heroes/hero_asset.skeletonasset", "SkeletonAsset"}},
                                                  {}},
                                                 {"ui", {{"assets/ui/coin.png", "Sprite"}}, {}}}));
    std::vector<HalvaneEngine::AssetPackArchive::File> heroes = {{"assets/heroes/hero.object", kHero}};
    // The skeleton asset travels with the data, atlas and image files it is built from, all under
    // the same folder in the pack.
    for (const char* file : {"hero_ske.json", "hero_atlas.json", "hero.png", "hero_asset.skeletonasset"})
      heroes.push_back({std::string("assets/heroes/") + file, Fixture(file)});
    Write("StreamingAssets/AssetBundles/heroes", HalvaneEngine::AssetPackArchive::BuildPack("heroes", heroes));
    Write("StreamingAssets/AssetBundles/ui",
          HalvaneEngine::AssetPackArchive::BuildPack("ui", {{"assets/ui/coin.png", ResourceTest::Png(4, 2)}}));
    HalvaneEngine::Resources::Refresh();
    Ossivars::BaseFactory::ResetShared();
    Quick::JsBindingExport::Export(ctx);
    Run("globalThis.H = HalvaneEngine; globalThis.UI = HalvaneEngine.UI; globalThis.R = Quick.GameResource;"
        "globalThis.log = [];");
    Run("R.Init(() => log.push('init'));");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a loaded
    // catalogue.
    ASSERT_TRUE(TickUntil("log.includes('init')"));
    // Drops the 'init' entry, so tests can wait on exact lengths such as log.length === 1.
    Run("log.length = 0;");
  }
  // Skeleton objects, the URL source, handlers and packs are released before the base tear-down.
  // Resources is refreshed once Application has been reset, and only then is the folder deleted.
  void TearDown() override {
    Quick::JsBindingManualFixOssivars::Clear();
    Ossivars::BaseFactory::ResetShared();
    Quick::OnlineFileUtils::SetSource(nullptr);
    Quick::GameResource::ClearHandlers();
    ResourceTest::ResetServices();
    HalvaneEngine::AssetPack::UnloadAllAssetPacks(true);
    EngineBindingFixture::TearDown();
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
    fs::remove_all(dir);
  }
  // A file of the skeleton fixture package.
  static std::string Fixture(const std::string& file) {
    // A file that cannot be opened gives an empty string here, so the mistake shows up only where
    // the content is used.
    std::ifstream in(fs::path(DRUNE_SKELETON_PACKAGE) / "Resources" / "skeleton" / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Takes any container of bytes with data() and size(), so both the archive writers' output and
  // plain strings such as kHero fit.
  template <class Bytes>
  void Write(const std::string& relative, const Bytes& bytes) {
    fs::create_directories((dir / relative).parent_path());
    std::ofstream out(dir / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // With the default of 600 the condition is evaluated at most 601 times: once before each tick
  // and once after the last. It must come out as the text "true".
  bool TickUntil(const std::string& condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Value(condition) == "true") return true;
      HalvaneEngine::PlayerLoop::Tick();
    }
    return Value(condition) == "true";
  }
  HalvaneEngine::LogCapture capture;
  fs::path dir;
};

TEST_F(ResourceScripts, InstantiateGameObjectOnACachedTemplateClonesOnceAndAtOnce) {
  // The first call loads the template: nothing is returned yet, the callback gets the clone later.
  Run("globalThis.first = R.InstantiateGameObject('Hero', o => log.push(o));");
  // The template was not cached yet, so the call had no clone to return.
  EXPECT_EQ(Value("first"), "null");
  ASSERT_TRUE(TickUntil("log.length === 1"));
  // Engine objects show their name through ToString (the engine's object class has no binding of its own here).
  EXPECT_EQ(Value("log[0].ToString()"), "Hero(Clone) (HalvaneEngine.SceneObject)");
  // Now cached: the callback runs before the call returns, with the instance the call returns.
  Run("globalThis.seen = []; globalThis.second = R.InstantiateGameObject('hero', o => seen.push(o));");
  // 'Hero' and 'hero' reach the same cached template, but each call makes its own clone. The 5 and
  // the 1 come from kHero, showing that a clone carries children and component properties. The
  // clones do not answer to Find('Hero'), as their name ends in "(Clone)".
  const HostTest::ScriptCase cases[] = {
      {"seen.length", "1"},
      {"seen[0] === second", "true"},
      {"second !== log[0]", "true"},
      {"second.ToString()", "Hero(Clone) (HalvaneEngine.SceneObject)"},
      {"second.transform.Find('Sword').localPosition.x", "5"},
      {"second.GetComponent(UI.Image.TypeOf()).color.r", "1"},
      {"second.activeInHierarchy", "true"},
      // The template itself, from the cache, is in no loaded scene: searches pass it by.
      {"R.GetLoadedGameObject('hero').ToString()", "Hero (HalvaneEngine.SceneObject)"},
      {"R.GetLoadedGameObject('hero') !== second", "true"},
      {"H.SceneObject.Find('Hero')", "null"},
  };
  Check(cases);
}

TEST_F(ResourceScripts, EngineResourcesLoadGameObjectGivesPackagedTemplates) {
  Write("Resources/prefabs/hero.object", std::string(kHero));
  // The message expected below names the type "No.Such", which was never registered.
  Write("Resources/prefabs/broken.object", std::string(R"({"object": {"name": "B", "components": [{"type": "No.Such"}]}})"));
  HalvaneEngine::Resources::Refresh();
  // These loads return the template itself, not a clone: the name has no "(Clone)" and repeated
  // calls give the same object. A template asked for as text gives null, like a missing path.
  const HostTest::ScriptCase cases[] = {
      {"H.Resources.LoadGameObject('prefabs/hero').ToString()", "Hero (HalvaneEngine.SceneObject)"},
      {"H.Resources.LoadGameObject('prefabs/hero') === H.Resources.LoadGameObject('prefabs/hero')", "true"},
      {"H.Resources.LoadGameObject('prefabs/hero').transform.childCount", "1"},
      {"H.Resources.Load('prefabs/hero', H.SceneObject.TypeOf()) === H.Resources.LoadGameObject('prefabs/hero')", "true"},
      {"H.Resources.LoadTextAsset('prefabs/hero')", "null"},
      {"H.Resources.LoadGameObject('prefabs/missing')", "null"},
      {"H.Resources.LoadGameObject('prefabs/broken')", "null"},
  };
  Check(cases);
  // Scripts see just null for a broken template; the log carries the path and the cause.
  EXPECT_TRUE(capture.Contains("The resource 'prefabs/broken' cannot be read"));
  EXPECT_TRUE(capture.Contains("\"No.Such\" is not a registered component type"));
}

TEST_F(ResourceScripts, SetSpritePutsTheNamedSpriteOnTheImage) {
  Run("globalThis.img = new H.SceneObject('Icon', [H.RectTransform.TypeOf(), UI.Image.TypeOf()])"
      ".GetComponent(UI.Image.TypeOf());");
  // No name: nothing happens, and the callback is not called.
  Run("R.SetSprite(img, '', () => log.push('empty')); R.SetSprite(img, null, () => log.push('null'));");
  // One frame passes before the check, so a callback put off to the next tick would be noticed as
  // well.
  HalvaneEngine::PlayerLoop::Tick();
  // The text before the bar is the joined log, empty here; after it comes the untouched sprite.
  EXPECT_EQ(Value("log.join() + '|' + img.sprite"), "|null");
  Run("R.SetSprite(img, 'coin', () => log.push('coin ' + img.sprite.texture.width));");
  // Without this wait the next SetSprite would start while the coin was still loading.
  ASSERT_TRUE(TickUntil("log.length === 1"));
  EXPECT_EQ(Value("log.join()"), "coin 4");
  // A missing sprite clears the image and still calls back.
  Run("R.SetSprite(img, 'nothing', () => log.push('nothing ' + img.sprite));");
  ASSERT_TRUE(TickUntil("log.length === 2"));
  EXPECT_EQ(Value("log[1]"), "nothing null");
  const HostTest::ScriptCase errors[] = {{"R.SetSprite(img)", "error: arguments not match."}};
  Check(errors);
}

TEST_F(ResourceScripts, SetSpriteByUrlLoadsOnceAndRefusesOtherSchemes) {
  // The height of 5 differs from the packed coin's 2, so "face 5" can only come from the
  // downloaded bytes.
  auto source = std::make_shared<FakeSource>(ResourceTest::Png(3, 5));
  Quick::OnlineFileUtils::SetSource(source);
  Run("globalThis.img = new H.SceneObject('Icon', [H.RectTransform.TypeOf(), UI.Image.TypeOf()])"
      ".GetComponent(UI.Image.TypeOf());");
  // The path is pasted into a single-quoted script string, so it must hold no quote or backslash.
  // Being under dir, the folder goes with the fixture's own.
  Run("globalThis.folder = '" + (dir / "sprites").string() + "';");
  Run("R.SetSpriteByUrl(img, 'https://cdn.example/a/Face.png', folder, () => log.push('face ' + img.sprite.texture.height));");
  ASSERT_TRUE(TickUntil("log.length === 1"));
  EXPECT_EQ(Value("log[0]"), "face 5");
  EXPECT_EQ(source->downloads, 1);
  // The download stays on disk, under the path that FilePathOf derives from URL and folder.
  EXPECT_TRUE(fs::exists(Quick::OnlineFileUtils::FilePathOf("https://cdn.example/a/Face.png", (dir / "sprites").string())));
  // Other schemes and empty URLs: an error line (or nothing), no download, no callback.
  capture.Clear();
  Run("R.SetSpriteByUrl(img, 'file:///etc/passwd', folder, () => log.push('file'));"
      "R.SetSpriteByUrl(img, '', folder, () => log.push('empty'));");
  EXPECT_TRUE(capture.Contains("Invalid url:"));
  // A failed download leaves the image as it was and calls nothing back.
  Run("R.SetSpriteByUrl(img, 'https://cdn.example/missing.png', folder, () => log.push('missing'));");
  // There is no callback to wait for, so a few frames are given in which a wrong one could arrive.
  for (int i = 0; i < 5; ++i) HalvaneEngine::PlayerLoop::Tick();
  // The 1 covers all three calls above: neither the refused scheme, the empty URL nor the failed
  // download added to the log.
  EXPECT_EQ(Value("log.length + ' ' + img.sprite.texture.height"), "1 5");
  // One success and one failure make 2; the refused and empty URLs never reached the source.
  EXPECT_EQ(source->downloads, 2);
}

TEST_F(ResourceScripts, APackagedSkeletonAssetBuildsACanvasDrawnArmature) {
  // The same files as in the pack, now under Resources, so the asset loads in one call without the
  // catalogue.
  for (const char* file : {"hero_ske.json", "hero_atlas.json", "hero.png", "hero_asset.skeletonasset"})
    Write(std::string("Resources/skeleton/") + file, Fixture(file));
  HalvaneEngine::Resources::Refresh();
  // The local reference holds the canvas for the whole test; the script finds it by name and puts
  // the holder below it.
  auto canvas = System::MakeRef<HalvaneEngine::SceneObject>("Canvas");
  canvas->AddComponent<HalvaneEngine::RectTransform>();
  canvas->AddComponent<HalvaneEngine::Canvas>();
  // The steps depend on each other: the data must be loaded before an armature can be built by the
  // name 'hero', the holder is placed under the canvas before building, and 'body' exists only
  // after it. The last argument of buildArmatureComponent asks for canvas drawing.
  Run("globalThis.O = Ossivars; globalThis.F = O.ArmatureFactory.factory;"
      "globalThis.asset = H.Resources.Load('skeleton/hero_asset', O.SkeletonAsset.TypeOf());"
      "F.loadData(asset, true, 1, 1);"
      "globalThis.holder = new H.SceneObject('Hero', [H.RectTransform.TypeOf()]);"
      "holder.transform.SetParent(H.SceneObject.Find('Canvas').transform, false);"
      "globalThis.comp = F.buildArmatureComponent('hero', 'hero', null, null, holder, true);"
      "globalThis.body = holder.transform.Find('body').sceneObject.GetComponent(UI.Graphic.TypeOf());");
  // Row order matters, since the later rows change the armature. setMaterial(null) takes off the
  // custom material before the fade starts, so the fade's copy can be compared with the default
  // one.
  const HostTest::ScriptCase cases[] = {
      {"asset.dataName + ' ' + asset.textureAtlas.length", "hero 1"},
      {"asset.textureAtlas[0].texture.width", "128"},
      {"comp.isKanvo", "true"},
      {"holder.transform.Find('body') instanceof H.RectTransform", "true"},
      {"body !== null && body.mainTexture === asset.textureAtlas[0].texture", "true"},
      {"body.material === asset.textureAtlas[0].uiMaterial", "true"},
      {"holder.transform.Find('body').sceneObject.GetComponent(H.Renderer.TypeOf())", "null"},
      {"(comp.setColor(1, 1, 1, 0.5), body.material.color.a)", "0.5"},
      {"(comp.setMaterial('Sprites/ColorMatrix', null), body.material.ToString())", "CustomMaterial*"},
      // The fade's material copy is what the canvas displays show, its alpha tweened on the frame clock.
      {"(comp.setMaterial(null), comp.fadeInOut(0, 0.5), body.material !== comp.defaultMaterial)", "true"},
      {"body.material.ToString() === comp.defaultMaterial.ToString()", "true"},
  };
  Check(cases);
  for (int i = 0; i < 30; ++i) HalvaneEngine::PlayerLoop::Tick();
  // The alpha has arrived at 0, the first argument given to fadeInOut.
  EXPECT_EQ(Value("body.material.color.a"), "0");
}

TEST_F(ResourceScripts, SkeletonAssetsComeThroughTheCatalogue) {
  // The name is the catalogue's file name without folder or extension, as with sprites.
  Run("globalThis.O = Ossivars;"
      "R.GetAsset('hero_asset', O.SkeletonAsset.TypeOf(), a => { globalThis.got = a; });");
  ASSERT_TRUE(TickUntil("globalThis.got !== undefined"));
  // The synchronous load returns the very object the callback received. indexOf gives -1 for
  // absent text, so > 0 proves the marker is there. The loadData row must precede the build row,
  // whose component then points back to the asset it came from.
  const HostTest::ScriptCase cases[] = {
      {"got instanceof O.SkeletonAsset", "true"},
      {"got.dataName", "hero"},
      {"got.textureAtlas[0].texture.width", "128"},
      {"got.ossivarsJSON.text.indexOf('ossivars-skeleton') > 0", "true"},
      {"R.GetAssetSync('hero_asset', O.SkeletonAsset.TypeOf()) === got", "true"},
      {"O.ArmatureFactory.factory.loadData(got, false, 1, 1) !== null", "true"},
      {"O.ArmatureFactory.factory.buildArmatureComponent('hero', 'hero', null, null, null, false).halvaneData === got",
       "true"},
  };
  Check(cases);
}

}  // namespace
