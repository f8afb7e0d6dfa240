// Start-up: version ordering and the persistent-data refresh, the channel name and lookup, search-path order,
// and the launch sequence from the on-load hook to "APIGame" running the start script.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Drune.h"
#include "app/Game.h"
#include "app/LaunchScene.h"
#include "app/Main.h"
#include "host/modules/FileResolver.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"
#include "tests/app/GameFixture.h"

namespace AppTest {
namespace {

using Quick::Main;

// The UNKNOWN row is needed as well as the real channels: ReadChannelName falls back to that name,
// and the lookup then has to find a row for it.
constexpr const char* kChannels = "name,source,mode\nstore,121,PRODUCTION\ncn,1,PRODUCTION_CN\nUNKNOWN,1,DEV\n";

TEST(StartupVersion, ComparesComponentByComponentWithMissingOnesBelowZero) {
  auto v = [](const char* text) { return Main::Version::Parse(text); };
  // A missing component ranks below a present zero, giving 1.0 < 1.0.0 < 1.0.0.0. Padding the
  // shorter version with zeros before comparing would turn both of these into ties.
  EXPECT_LT(v("1.0").CompareTo(v("1.0.0")), 0);
  EXPECT_LT(v("1.0.0").CompareTo(v("1.0.0.0")), 0);
  EXPECT_EQ(v("1.0").CompareTo(v("01.00")), 0);
  // The second component decides, 10 against 9, so the two further nines on the right are never
  // reached. Compared as text, "10" would sort before "9".
  EXPECT_GT(v("1.10").CompareTo(v("1.9.9.9")), 0);
  EXPECT_LT(v("2.0").CompareTo(v("10.0")), 0);
  // The text is rebuilt from the parsed numbers, so leading zeros are lost. The refresh shows the
  // same effect when a packaged "01.2" is stored as "1.2".
  EXPECT_EQ(v("01.2.003").ToString(), "1.2.3");
}

TEST(StartupVersion, RefusesTextsThatAreNoVersion) {
  // Two to four non-negative numbers are accepted: "1" has too few parts and "1.2.3.4.5" too many.
  // "1.2 " shows that Parse does not trim, so text read from a file has to be trimmed before it
  // gets here. The last text has a component too large for 32 bits.
  for (const char* text : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.-2", "-1.2", "a.b", "1.2 ", "1.99999999999"}) {
    EXPECT_THROW(Main::Version::Parse(text), System::Exception) << '"' << text << '"';
  }
}

class StartupRefresh : public AppFixture {
protected:
  // Plants the two things a refresh deletes, the folder of the channel "store" and fixedResource,
  // beside one file that it has to leave alone.
  void SetUp() override {
    AppFixture::SetUp();
    Persistent("store/js/old.js", "old");
    Persistent("fixedResource", "fixed");
    Persistent("other/keep.txt", "keep");
  }
  // Refreshed needs both targets gone and Untouched needs both present. After a partial deletion
  // both return false, which is why a case without a refresh checks Untouched as well.
  bool Refreshed() { return !fs::exists(root / "data/store") && !fs::exists(root / "data/fixedResource"); }
  bool Untouched() { return fs::exists(root / "data/store/js/old.js") && fs::exists(root / "data/fixedResource"); }
};

TEST_F(StartupRefresh, RunsOnlyWhenThePackagedVersionIsNewer) {
  struct Case {
    // With nullopt no version file is written at all, as on a first start.
    std::optional<std::string> stored;
    std::string packaged;
    bool refresh;
    std::string storedAfter;
  };
  const std::vector<Case> cases = {
      {"1.0", "1.0", false, "1.0"},
      {"1.0", "1.0.1", true, "1.0.1"},
      {"1.0.0", "1.0", false, "1.0.0"},
      {std::nullopt, "1.0", true, "1.0"},
      {"1.0", "01.2", true, "1.2"},
      {" 2.0\r\n", "1.5", false, " 2.0\r\n"},
      {"1.0", "\n1.0.0.1 \n", true, "1.0.0.1"},
  };
  for (const Case& c : cases) {
    // A refresh deletes files, so each case needs a newly planted tree. SetUp and TearDown are
    // therefore called by hand inside the loop.
    SetUp();
    if (c.stored) Persistent("v", *c.stored);
    Packaged("v.txt", c.packaged);
    Main::UpdatePersistentData("store");
    EXPECT_EQ(Refreshed(), c.refresh) << c.packaged;
    if (!c.refresh) {
      EXPECT_TRUE(Untouched()) << c.packaged;
    }
    EXPECT_EQ(ReadPersistent("v"), c.storedAfter) << c.packaged;
    // Holds in both outcomes: a refresh clears the channel's folder and fixedResource, not the
    // whole persistent directory.
    EXPECT_TRUE(fs::exists(root / "data/other/keep.txt"));
    TearDown();
  }
  // The loop ended with a TearDown, and the framework will call TearDown once more after the test
  // body. This gives that call a live fixture to take down.
  SetUp();
}

TEST_F(StartupRefresh, AnUnreadableStoredVersionCountsAsZeroWithAWarning) {
  // A stored text that does not parse raises no error. It counts as zero, so even 0.1 is newer,
  // and the refresh then replaces the bad text with a good version.
  Persistent("v", "not a version");
  Packaged("v.txt", "0.1");
  Main::UpdatePersistentData("store");
  EXPECT_TRUE(Refreshed());
  EXPECT_EQ(ReadPersistent("v"), "0.1");
  auto lines = log.Lines();
  // The type and the text have to match on the same line, since a search for the text alone would
  // also accept an error or a plain message.
  bool warned = false;
  for (const auto& line : lines)
    warned |= line.type == HalvaneEngine::LogType::Warning && line.text.find("Read version file failed!") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(StartupRefresh, ThePackagedVersionIsRequired) {
  // The packaged version is treated more strictly than the stored one: a missing file throws, and
  // so does "1.x" below, where a stored text of that kind would only count as zero.
  EXPECT_THROW(Main::UpdatePersistentData("store"), System::FileNotFoundException);
  Packaged("v.txt", "1.x");
  EXPECT_THROW(Main::UpdatePersistentData("store"), System::Exception);
  // Both failures have to come before the first deletion. Otherwise a broken package would cost
  // the user the persistent files with no new version recorded.
  EXPECT_TRUE(Untouched());
}

class StartupHook : public AppFixture {
protected:
  // The on-load hook reads the packaged version and looks its channel up in the table, so both
  // files must be in place before a test calls it.
  void SetUp() override {
    AppFixture::SetUp();
    Packaged("v.txt", "1.0");
    Packaged("data/channel.csv", kChannels);
  }
};

TEST_F(StartupHook, ChannelNameIsTrimmedAndFallsBackToUnknown) {
  struct Case {
    std::optional<std::string> ch;
    std::string name;
  };
  // The name later becomes a folder in the search paths, as in data/store/js, so a slash, a
  // backslash, a lone dot or ".." anywhere in it leads to the fallback. Text that is empty after
  // trimming counts as no name.
  const std::vector<Case> cases = {
      {" store\n", "store"}, {std::nullopt, "UNKNOWN"}, {" \r\n", "UNKNOWN"}, {"a/b", "UNKNOWN"},
      {"..", "UNKNOWN"},     {"a\\b", "UNKNOWN"},     {".", "UNKNOWN"},     {"x..y", "UNKNOWN"},
  };
  for (const Case& c : cases) {
    // The file of the case before has to go first, or the nullopt case would read " store\n" again
    // and find a channel.
    fs::remove(root / "package/Resources/ch.txt");
    if (c.ch) Packaged("ch.txt", *c.ch);
    HalvaneEngine::Resources::Refresh();
    EXPECT_EQ(Main::ReadChannelName(), c.name) << c.ch.value_or("<none>");
  }
}

TEST_F(StartupHook, FindsTheChannelAndSetsTheEngineUp) {
  Packaged("ch.txt", " store\n");
  // The scene is loaded before the hook runs because the hook looks for LaunchCanvas in it.
  // Without that object the hook logs its launch hint.
  HalvaneEngine::SceneManager::LoadScene("Launch");
  Main::InitializeOnLoad();
  ASSERT_TRUE(Main::channel());
  EXPECT_EQ(Main::channel()->name, "store");
  EXPECT_EQ(HalvaneEngine::Application::targetFrameRate(), 30);
  EXPECT_FALSE(HalvaneEngine::Input::multiTouchEnabled());
  EXPECT_EQ(HalvaneEngine::Screen::sleepTimeout(), HalvaneEngine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(log.Contains("Main - InitializeOnLoad"));
  EXPECT_TRUE(log.Contains("Package channel:    store"));
  EXPECT_FALSE(log.Contains("请确认是从 Launch 启动"));
  // No version was stored beforehand, so the hook's refresh ran and recorded the packaged one.
  EXPECT_EQ(ReadPersistent("v"), "1.0");
  // The built-in launch scene gets its launch component from the hook.
  auto canvas = HalvaneEngine::SceneObject::Find("LaunchCanvas");
  ASSERT_TRUE(canvas);
  auto launch = canvas->GetComponent<Quick::LaunchScene>();
  ASSERT_TRUE(launch);
  // Compares pointers, so the component must refer to the very Logo object in the scene and not to
  // another one of the same name.
  EXPECT_EQ(launch->logo.get(), HalvaneEngine::SceneObject::Find("LaunchCanvas/Logo").get());
  // And its canvas, the scaler from the launch layout's size, and the logo's image.
  EXPECT_TRUE(canvas->GetComponent<HalvaneEngine::Canvas>());
  auto scaler = canvas->GetComponent<HalvaneEngine::UI::CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->referenceResolution(), HalvaneEngine::Vector2(1280, 720));
  EXPECT_TRUE(launch->logo->GetComponent<HalvaneEngine::UI::Image>());
}

TEST_F(StartupHook, AnUnknownChannelFailsWithoutTheLaunchHint) {
  Packaged("ch.txt", "nope");
  // Written as try and catch because the message is checked too. FAIL covers the case in which
  // nothing is thrown.
  try {
    Main::InitializeOnLoad();
    FAIL() << "no error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "Channel not found:nope");
  }
  // The lookup fails before the hook looks for LaunchCanvas. No scene is loaded here, so a hook
  // that went on would have logged the hint checked below.
  EXPECT_FALSE(Main::channel());
  EXPECT_FALSE(log.Contains("请确认是从 Launch 启动"));
}

TEST_F(StartupHook, WithoutLaunchCanvasTheHintIsLoggedAndStartUpGoesOn) {
  // Neither ch.txt nor a scene exists here. The channel falls back to UNKNOWN, which the table
  // contains, and the absent canvas produces an error line instead of an exception.
  Main::InitializeOnLoad();
  ASSERT_TRUE(Main::channel());
  EXPECT_EQ(Main::channel()->name, "UNKNOWN");
  bool hinted = false;
  for (const auto& line : log.Lines())
    hinted |= line.type == HalvaneEngine::LogType::Error && line.text.find("请确认是从 Launch 启动") != std::string::npos;
  EXPECT_TRUE(hinted);
}

TEST_F(StartupHook, SearchPathsFollowTheChannel) {
  for (const std::string channel : {"store", "cn"}) {
    // Main keeps its channel and its resolver between calls, so each round starts by dropping
    // those of the round before.
    Main::Reset();
    Packaged("ch.txt", channel);
    Main::InitializeOnLoad();
    auto resolver = System::RefCast<Quick::FileResolver>(Main::defaultFileResolver());
    ASSERT_TRUE(resolver);
    const std::string data = (root / "data").string();
    const std::string package = (root / "package").string();
    // The vector comparison checks the order too: the persistent directory, then the channel's js
    // folder inside it, and the packaged folders last. For "store" the second entry is
    // data/store/js.
    EXPECT_EQ(resolver->searchPaths(), (std::vector<std::string>{data, data + "/" + channel + "/js",
                                                                 package + "/StreamingAssets", package + "/Resources/js"}));
    // Repeated calls have to return the same instance. The launch test relies on this when it
    // compares the runtime's resolver and file system with these by pointer.
    EXPECT_EQ(Main::defaultFileResolver().get(), resolver.get());
    EXPECT_EQ(Main::defaultFileSystem().get(), Main::defaultFileSystem().get());
  }
}

class StartupLaunch : public StartupHook {
protected:
  // Registration lets a scene file name a component by its type text, such as "Quick.LaunchScene".
  // The exporter counts its calls and keeps the context, so a test can tell that the bindings went
  // to the default runtime exactly once.
  void SetUp() override {
    StartupHook::SetUp();
    Quick::Main::RegisterComponents();
    Main::SetBindingExporter([this](JSContext* exportedTo) {
      ++exports;
      exportCtx = exportedTo;
    });
    Packaged("ch.txt", "store");
    // Both scripts do nothing but log, which makes their order visible to the test.
    Packaged("js/init.js.bytes", "console.log('init ran');");
    Packaged("js/drune_ts.js.bytes", "console.log('main ran');");
  }
  void TearDown() override {
    // The exporter captures this fixture. It has to be taken out before the fixture dies, or a
    // runtime started by a later test would call into a destroyed object.
    Main::SetBindingExporter(nullptr);
    StartupHook::TearDown();
  }
  int exports = 0;
  JSContext* exportCtx = nullptr;
};

TEST_F(StartupLaunch, RunsFromTheLaunchSceneToTheStartScript) {
  HalvaneEngine::SceneManager::LoadScene("Launch");
  Main::InitializeOnLoad();
  // The first frame runs LaunchScene's Start, and the runtime is created only in the second. The
  // frames are stepped separately so that the state in between can be checked.
  Ticks(1);
  EXPECT_TRUE(log.Contains("LaunchScene.Start..."));
  EXPECT_FALSE(Quick::JsEngine::defaultRuntime()) << "the runtime waits one frame";
  Ticks(1);
  ASSERT_TRUE(Quick::JsEngine::defaultRuntime());
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(exportCtx, Quick::JsEngine::defaultNativeContext());
  EXPECT_EQ(Quick::JsEngine::defaultRuntime()->fileResolver().get(), Main::defaultFileResolver().get());
  EXPECT_EQ(Quick::JsEngine::defaultRuntime()->fileSystem().get(), Main::defaultFileSystem().get());
  EXPECT_TRUE(log.Contains("OnJsInitialized"));
  // By the end of these two frames the Main scene is loaded, APIGame exists and its Game has run
  // the start script.
  Ticks(2);
  EXPECT_TRUE(log.Contains("Scene loaded!~    Main"));
  auto apiGame = HalvaneEngine::SceneObject::Find("APIGame");
  ASSERT_TRUE(apiGame);
  EXPECT_TRUE(apiGame->GetComponent<Quick::Drune>());
  EXPECT_TRUE(apiGame->GetComponent<Quick::Game>());
  EXPECT_EQ(Quick::Game::Instance(), apiGame->GetComponent<Quick::Game>().get());
  // The start script required "init", then the main module, from the packaged scripts.
  std::vector<std::string> texts = log.Texts();
  // Gives the index of the first log text that contains the fragment, or -1. The assertion on
  // "init ran" is needed before the comparison, since a missing "init ran" would give -1 and let
  // any "main ran" pass as later.
  auto at = [&](const std::string& fragment) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(at("init ran"), 0);
  EXPECT_GT(at("main ran"), at("init ran"));
  // Loading Main replaced the launch scene, and its canvas went with it.
  EXPECT_FALSE(HalvaneEngine::SceneObject::Find("LaunchCanvas"));
  // A later "Main" load keeps the one "APIGame".
  HalvaneEngine::SceneManager::LoadScene("Main");
  Quick::LaunchScene::InitializeAPIGame();
  Ticks(1);
  // The test still holds a reference to the first object, so its address cannot have been reused.
  // Equal pointers therefore mean that the object survived the load and was not rebuilt.
  EXPECT_EQ(HalvaneEngine::SceneObject::Find("APIGame").get(), apiGame.get());
  HalvaneEngine::PlayerLoop::Shutdown();
  EXPECT_FALSE(Quick::JsEngine::defaultRuntime()) << "quitting destroys every runtime";
}

TEST_F(StartupLaunch, HealthTipsShowOnlyForTheChinaChannelAndTheLogoCentresElsewhere) {
  // This scene takes the place of the built-in one and brings its own LaunchScene. HealthTips
  // starts inactive and the logo off centre at (10, 40), so any change to either must come from
  // the launch code.
  Write(root / "package/Scenes/Launch.scene.json", R"({
    "version": 1,
    "objects": [ {
      "name": "LaunchCanvas",
      "rectTransform": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1280, 720] },
      "components": [ { "type": "Quick.LaunchScene", "properties": { "logo": "LaunchCanvas/Logo" } } ],
      "children": [
        { "name": "Logo", "transform": { "position": [10, 40, 0] } },
        { "name": "HealthTips", "active": false }
      ]
    } ]
  })");
  for (const std::string channel : {"cn", "store"}) {
    SCOPED_TRACE(channel);
    // The reset also clears engine-wide settings, so both paths are set again before Main or the
    // scene loader reads them.
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::SetDataPath((root / "package").string());
    HalvaneEngine::Application::SetPersistentDataPath((root / "data").string());
    Main::Reset();
    Packaged("ch.txt", channel);
    ASSERT_TRUE(HalvaneEngine::SceneManager::LoadScene("Launch").IsValid());
    Main::InitializeOnLoad();
    Ticks(1);
    auto canvas = HalvaneEngine::SceneObject::Find("LaunchCanvas");
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->GetComponents<Quick::LaunchScene>().size(), 1u) << "the scene's own launch component only";
    auto logo = HalvaneEngine::SceneObject::Find("LaunchCanvas/Logo");
    const bool cn = channel == "cn";
    // Find passes over inactive objects, so a hit means that HealthTips has been switched on.
    EXPECT_EQ(static_cast<bool>(HalvaneEngine::SceneObject::Find("HealthTips")), cn);
    EXPECT_EQ(logo->transform()->localPosition(),
              cn ? HalvaneEngine::Vector3(10, 40, 0) : HalvaneEngine::Vector3(0, 0, 0));
  }
}

TEST_F(StartupLaunch, TheModuleNameIsAValueNeverSourceText) {
  HalvaneEngine::SceneManager::LoadScene("Launch");
  Main::InitializeOnLoad();
  // Four frames, as in the launch test, bring up the runtime and let the first start script
  // finish.
  Ticks(4);
  ASSERT_TRUE(Quick::JsEngine::defaultRuntime());
  Packaged("js/it's.js.bytes", "console.log('quoted module ran');");
  // Pasted between the quotes of require('...'), this text would close the call and set a global.
  // Passed as an argument it is just an odd module name, for which the lookup fails and logs an
  // error.
  const std::string hostile = "x'); globalThis.injected = 1; ('";
  Quick::Game::StartJs(hostile);
  EXPECT_TRUE(log.Contains("module not found: " + hostile));
  // An apostrophe would break a quoted literal in the same way, yet this module exists and has to
  // load.
  Quick::Game::StartJs("it's");
  EXPECT_TRUE(log.Contains("quoted module ran"));
  // In JavaScript typeof gives "undefined" for a property that was never set and does not throw,
  // so the check needs no error handling.
  Quick::JSValue injected = Quick::JsEngine::defaultRuntime()->EvalString("typeof globalThis.injected");
  EXPECT_EQ(injected.ToString(Quick::JsEngine::defaultNativeContext()), "undefined");
  // EvalString hands over a counted reference, which has to be released while its context still
  // exists.
  Quick::QuickJs::JS_FreeValue(Quick::JsEngine::defaultNativeContext(), injected);
}

TEST(StartupScript, RequiresInitThenTheMainModule) {
  // The script evaluates to a function that takes the module name as a parameter, which keeps the
  // name out of the source text. The comparison covers the white space too, so any edit to the
  // script has to be repeated here.
  EXPECT_EQ(Quick::Game::StartScript(),
            "\n                (function (moduleName) {\n                  // _ = require('lodash');\n"
            "                  require('init');\n                  require(moduleName);\n                })");
}

}  // namespace
}  // namespace AppTest
