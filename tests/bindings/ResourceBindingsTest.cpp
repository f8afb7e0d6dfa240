// Quick.GameResource, its three list operations and HalvaneEngine.Resources, driven by scripts over a package
// with a catalogue and packs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "resources/AssetManagerDataFactory.h"
#include "resources/GameResource.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/RenderingBindingFixture.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Scripts run here against real files: the fixture writes a catalogue and two packs into a
// temporary data folder, exports the bindings and sets the short globals H, R and log. A test
// sends a script with Run, lets PlayerLoop ticks finish what it started, and compares results as
// text through Value or Check. Callbacks report by pushing to log or setting a global, which
// TickUntil polls. The resource services and packs outlive a single script engine, so they are
// reset around each test.
std::vector<Quick::JsBindingEntry> ResourceTable() {
  // A copy, so the rows added below do not reach the shared rendering table.
  std::vector<Quick::JsBindingEntry> table(std::begin(RenderingBindingTest::Table), std::end(RenderingBindingTest::Table));
  table.push_back(RegistrationTable::Row("HalvaneEngine.AssetPack"));
  table.push_back(RegistrationTable::Row("HalvaneEngine.TextAsset"));
  table.push_back(RegistrationTable::Row("Quick.GameResource"));
  return table;
}

const Quick::JsBindingManualEntry kManual[] = {
    RegistrationTable::Exporter("JsBindingManualFixAuto"),
    RegistrationTable::Exporter("JsBindingManualResources"),
    RegistrationTable::Exporter("JsBindingManualFixSceneObject"),
};

class ResourceBindings : public RenderingBindingTest::RenderingBindingFixture {
protected:
  // Calls HostFixture::SetUp directly, past the rendering fixture, because this class exports its
  // own longer table. The globals are set after Export, since H and R name objects that the export
  // creates.
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    // The process id and test name keep parallel runs out of each other's folder; remove_all then
    // clears what an earlier run under the same name left.
    dir = fs::temp_directory_path() / ("drune-resource-bindings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    HalvaneEngine::Application::SetDataPath(dir.string());
    ResourceTest::ResetServices();
    std::vector<Quick::JsBindingEntry> table = ResourceTable();
    Quick::JsBindingExport::Export(ctx, table, kManual);
    Run("globalThis.H = HalvaneEngine; globalThis.R = Quick.GameResource; globalThis.log = [];");
    auto object = System::MakeRef<HalvaneEngine::SceneObject>("APIGame");
    Quick::Game::Init(object.get());
    // The catalogue lists assets by full path and type, while scripts ask by bare name: 'coin'
    // stands for assets/ui/coin.png.
    Write("StreamingAssets/ab.dat", Quick::AssetManagerDataFactory::Write(
                                        {{"ui", {{"assets/ui/coin.png", "Sprite"}, {"assets/ui/star.png", "Sprite"}}, {}},
                                         {"extra", {{"assets/extra/note.txt", "TextAsset"}}, {}}}));
    // Paths match the catalogue's. The two images differ in size, so a width of 2 (coin) or 4
    // (star) tells which one a script received.
    Write("StreamingAssets/AssetBundles/ui",
          HalvaneEngine::AssetPackArchive::BuildPack("ui", {{"assets/ui/coin.png", ResourceTest::Png()},
                                                            {"assets/ui/star.png", ResourceTest::Png(4, 4)}}));
    Write("StreamingAssets/AssetBundles/extra",
          HalvaneEngine::AssetPackArchive::BuildPack("extra", {{"assets/extra/note.txt", "note"}}));
  }
  // Handlers, services and packs are cleared before the base tear-down, and the folder is deleted
  // last, after Application has been reset.
  void TearDown() override {
    Quick::GameResource::ClearHandlers();
    ResourceTest::ResetServices();
    HalvaneEngine::AssetPack::UnloadAllAssetPacks(true);
    RenderingBindingFixture::TearDown();
    HalvaneEngine::Application::Reset();
    fs::remove_all(dir);
  }
  // Parent folders are made first because ofstream creates none; an existing file is overwritten.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    fs::create_directories((dir / relative).parent_path());
    std::ofstream out(dir / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Tests the condition before each tick, so one that already holds costs no frame; the check
  // after the loop covers the last tick. Only the text "true" counts, not other truthy values.
  bool TickUntil(const std::string& condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Value(condition) == "true") return true;
      HalvaneEngine::PlayerLoop::Tick();
    }
    return Value(condition) == "true";
  }
  // Leaves 'init' as an entry in log, which tests that join the whole log must expect.
  void Init() {
    Run("R.Init(() => log.push('init'));");
    ASSERT_TRUE(TickUntil("log.includes('init')"));
  }
  HalvaneEngine::LogCapture capture;
  fs::path dir;
};

TEST_F(ResourceBindings, AssetTypesShadersAndEmptyResults) {
  Init();
  // The rows share one engine and build on each other: the third reads what the second row's
  // callback logged. An unsupported type throws, whereas an unknown name of a supported type calls
  // back with null.
  const Case cases[] = {
      {"R.GetAsset('coin', H.Texture2D.TypeOf(), null)",
       "error: NotSupportedException: The asset type not supported. HalvaneEngine.Texture2D*"},
      {"R.GetAsset('nothing', H.Material.TypeOf(), m => log.push('material ' + m))", "null"},
      {"log.includes('material null')", "true"},
      {"R.GreyShader === null && R.WhiteShader === null && R.SkeletonDefaultShader === null", "true"},
      {"JSON.stringify(R.GetAllLoadedAssetBundle())", "[]"},
      {"R.GetAssetPath('COIN', H.Sprite.TypeOf())", "assets/ui/coin.png"},
      {"R.GetAssetNameByPath('assets/ui/star.png')", "star"},
      {"R.AssetManager instanceof System.Object && R.GameObjectFactory !== null", "true"},
      {"R.LoadAssetBundles.length + R.PreloadGameObjects.length + R.PreloadSprites.length", "6"},
  };
  Check(cases);
  // The condition below reads globalThis.coin, as a bare undeclared name would throw before the
  // callback has set it.
  Run("R.GetAsset('coin', H.Sprite.TypeOf(), s => { globalThis.coin = s; });");
  ASSERT_TRUE(TickUntil("globalThis.coin !== undefined"));
  EXPECT_EQ(Value("coin instanceof H.Sprite && coin.texture.width"), "2");
  // Once the pack is in, the synchronous load finds the asset.
  EXPECT_EQ(Value("R.GetAssetSync('star', H.Sprite.TypeOf()).texture.width"), "4");
}

TEST_F(ResourceBindings, UnloadAssetBundleFormsAndUseCounts) {
  const Case refused[] = {
      {"R.UnloadAssetBundle()", "error: arguments not match."},
      {"R.UnloadAssetBundle('ui', false, false, false)", "error: arguments not match."},
      {"R.UnloadAssetBundle('ui', 'x')", "error: arguments not match."},
      {"R.UnloadAssetBundle.length", "0"},
  };
  Check(refused);
  // Four requests go out before any of them is waited for; each one gets its callback and adds a
  // use, so the count starts at 4.
  Run("for (let i = 0; i < 4; ++i) R.LoadAssetBundle('ui', p => log.push(p instanceof H.AssetPack ? 'ui' : String(p)));");
  ASSERT_TRUE(TickUntil("log.length === 4"));
  EXPECT_EQ(Value("log.join()"), "ui,ui,ui,ui");
  // Looks the pack up afresh each time, as an unload may have removed it; 0 also stands for a pack
  // that is gone.
  auto uses = [] { return Quick::AssetBundleManager::Instance().Find("ui") ? Quick::AssetBundleManager::Instance().Find("ui")->useTimes : 0; };
  Run("R.UnloadAssetBundle('ui');");
  EXPECT_EQ(uses(), 3);
  // null and undefined pass for the optional flags, unlike the 'x' refused above, and each form
  // takes off one use: 4, 3, 2, 1.
  Run("R.UnloadAssetBundle('ui', null);");
  EXPECT_EQ(uses(), 2);
  Run("R.UnloadAssetBundle('ui', false, undefined);");
  EXPECT_EQ(uses(), 1);
  EXPECT_EQ(Value("R.GetLoadedAssetBundle('ui') instanceof H.AssetPack"), "true");
  // The pack still has users when the forced unload comes, yet it goes whole instead of losing one
  // use.
  Run("R.LoadAssetBundle('ui', null); R.UnloadAssetBundle('ui', true, true);");
  EXPECT_EQ(uses(), 0);
  EXPECT_EQ(Value("R.GetLoadedAssetBundle('ui')"), "null");
  EXPECT_TRUE(capture.Contains("because the force flag is true."));
  // Unloading all: a pack used once goes, one used twice loses a use; every name is returned.
  Run("R.LoadAssetBundles(['ui', 'extra'], p => log.push('packs ' + p.map(x => x instanceof H.AssetPack).join('+')));"
      "R.LoadAssetBundle('ui', null);");
  ASSERT_TRUE(TickUntil("log.includes('packs true+true')"));
  // 'ui' was asked for in the list and once alone, so 2 - 1 leaves it loaded; 'extra' had one use
  // and goes.
  EXPECT_EQ(Value("JSON.stringify(R.UnloadAllAssetBundles(false, false))"), "[\"extra\",\"ui\"]");
  EXPECT_EQ(Value("JSON.stringify(R.GetAllLoadedAssetBundle())"), "[\"ui\"]");
  // Empty lists call back at once.
  EXPECT_EQ(Value("(R.LoadAssetBundles([], p => log.push('none ' + p.length)), log.includes('none 0'))"), "true");
  // The comma expression reads log in the same script as the call, so a callback put off to a
  // later frame would give false.
  EXPECT_EQ(Value("(R.PreloadGameObjects([], () => log.push('no objects')), log.includes('no objects'))"), "true");
}

TEST_F(ResourceBindings, PreloadedSpritesAndTemplatesByName) {
  Init();
  // A name that is not found keeps its key in the table, with null as its value.
  Run("R.PreloadSprites(['coin', 'nothing', 'star'], t => { globalThis.table = t; });");
  ASSERT_TRUE(TickUntil("globalThis.table !== undefined"));
  EXPECT_EQ(Value("Object.keys(table).sort().join()"), "coin,nothing,star");
  // JavaScript's && yields its last operand, so one comparison with "4" checks both the null and
  // the width.
  EXPECT_EQ(Value("table.nothing === null && table.star.texture.width"), "4");
  EXPECT_EQ(Value("R.GetLoadedSprite('coin') === table.coin"), "true");
  Run("R.DisposeSprite('coin');");
  EXPECT_EQ(Value("R.GetLoadedSprite('coin')"), "null");
  // Disposing must also drop the texture factory's entry, which scripts cannot see, so it is
  // checked from C++.
  EXPECT_FALSE(Quick::TextureFactory::Instance().Contains("coin"));
  // A template that no pack holds: the callback gets null, once, and the error names the lower-cased name.
  Run("R.InstantiateGameObject('Hero', o => log.push('hero ' + o));");
  EXPECT_EQ(Value("log.join()"), "init,hero null");
  EXPECT_TRUE(capture.Contains("GetGameObject failed.    hero"));
}

// Init is not called: these loads work without the catalogue.
TEST_F(ResourceBindings, EngineResourcesObject) {
  const Case cases[] = {
      {"typeof H.Resources.Load", "function"},
      {"H.Resources.UnloadUnusedAssets.length", "-1"},
      {"H.Resources.LoadSprite('missing')", "null"},
      {"H.Resources.Load('missing', H.Sprite.TypeOf())", "null"},
      {"H.Resources.UnloadAsset(null)", "undefined"},
  };
  Check(cases);
  // Packaged files of a typed kind load as their asset.
  auto png = ResourceTest::Png(4, 4);
  Write("Resources/icons/star.png", std::vector<uint8_t>(png.begin(), png.end()));
  // The file was written after set-up, so the resources are refreshed before it is looked up by
  // its path without folder root or extension.
  HalvaneEngine::Resources::Refresh();
  EXPECT_EQ(Value("H.Resources.LoadSprite('icons/star').texture.width"), "4");
  EXPECT_EQ(Value("H.Resources.Load('icons/star', H.Texture2D.TypeOf()) === H.Resources.LoadSprite('icons/star').texture"), "true");
  // The file exists but is an image, so asking for it as text gives null.
  EXPECT_EQ(Value("H.Resources.LoadTextAsset('icons/star')"), "null");
  Run("H.Resources.UnloadUnusedAssets(() => log.push('one'));"
      "H.Resources.UnloadUnusedAssets(() => log.push('two'), () => log.push('three'));"
      "H.Resources.UnloadUnusedAssets();");
  EXPECT_EQ(Value("log.join()"), "");
  HalvaneEngine::PlayerLoop::Tick();
  // After two ticks only 'one' is logged: the call given two functions runs neither, and the
  // callback that does run waits for a frame.
  HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(Value("log.join()"), "one");
}

}  // namespace
