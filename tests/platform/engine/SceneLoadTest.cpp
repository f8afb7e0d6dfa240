// Scenes: the built-in ones, scene files with objects, components and properties, single and additive loads
// keeping persistent objects, asynchronous loads, and faulty files that change nothing; object templates (the
// scene files' object form as pack entries and packaged resources), which live in no scene until cloned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneManager.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using Journal = std::vector<std::string>;
using System::Any;
using System::MakeRef;
using System::Ref;
namespace fs = std::filesystem;

// The component the fixture package's scenes use.
class Marker : public FrameBehaviour {
  // The JSON texts in these tests name the type as "EngineTest.Marker", the two names given here
  // joined by a dot, so renaming either part breaks them.
  DRUNE_CLASS("EngineTest", Marker, FrameBehaviour);

public:
  // Filled by the "label" property reader in SetUp. Marker has no CopyFieldsTo of its own, so a
  // clone starts with an empty label.
  std::string label;
  // A plain pointer that owns nothing. The "target" reader sets it to the transform of the object
  // that the path in the scene text names.
  Transform* target = nullptr;
  // One journal serves all markers, so the entries of different objects stand in the order they
  // happened. It outlives a single test, which is why SetUp empties it.
  static Journal& Notes() {
    static Journal notes;
    return notes;
  }
  // The label is read at the moment of the call. An entry such as "Awake:logo" therefore also
  // proves that the properties were set before the object woke.
  void Awake() override { Notes().push_back("Awake:" + label); }
  void OnEnable() override { Notes().push_back("OnEnable:" + label); }
  void Start() override { Notes().push_back("Start:" + label); }
  void OnDestroy() override { Notes().push_back("OnDestroy:" + label); }
};

// The environment variable wins; without it the fixtures are looked up from the working directory,
// so the tests must then be started in the source root.
fs::path SourceDir() {
  const char* dir = std::getenv("DRUNE_SOURCE_DIR");
  return dir != nullptr ? fs::path(dir) : fs::current_path();
}

// Registers Marker with its two property readers and points the application at the fixture
// package. A test that needs another package sets the data path again in its own body.
class Scenes : public EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ComponentRegistry::Register<Marker>()
        .Property("label",
                  [](Marker& m, const nlohmann::ordered_json& v, const SceneReadContext&) {
                    // This message is what the "BadValue" case looks for in the log; change both
                    // together.
                    if (!v.is_string()) throw System::FormatException("the label must be a string");
                    m.label = v.get<std::string>();
                  })
        .Property("target", [](Marker& m, const nlohmann::ordered_json& v, const SceneReadContext& scene) {
          // The result of FindObject is used at once, so a path that names no object has to end
          // inside FindObject. The "BadReference" case expects its message "no object at the
          // path".
          m.target = scene.FindObject(v.get<std::string>())->transform();
        });
    // Entries left by an earlier test in the same process would otherwise appear in this test's
    // first comparison.
    Marker::Notes().clear();
    Application::SetDataPath((SourceDir() / "examples/fixtures/scenes").string());
  }
  // Hands out the entries and empties the journal, so each comparison covers only what happened
  // since the previous call. Calling it without using the result discards the entries so far.
  Journal Notes() {
    Journal out = Marker::Notes();
    Marker::Notes().clear();
    return out;
  }
};

TEST_F(Scenes, APackageWithoutScenesGetsTheBuiltInOnes) {
  // Replaces the fixture package chosen by SetUp, whose own Launch scene would otherwise be
  // loaded; the path check below tells the two apart.
  Application::SetDataPath("");
  std::vector<std::string> unloaded;
  // Added before the first load, so the single entry expected below also shows that loading Launch
  // reported no unload. The scene handed to the listener still answers with its name.
  SceneManager::sceneUnloaded().Add([&](Scene s) { unloaded.push_back(s.name()); });
  Scene launch = SceneManager::LoadScene("Launch");
  ASSERT_TRUE(launch.IsValid());
  EXPECT_EQ(launch.name(), "Launch");
  EXPECT_EQ(launch.path(), "builtin:Launch");
  EXPECT_EQ(launch.buildIndex(), 0);
  auto roots = launch.GetRootSceneObjects();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "LaunchCanvas");
  EXPECT_EQ(roots[0]->layer(), 5);
  // The cast checks the transform's real type: a plain Transform would give null here.
  EXPECT_NE(dynamic_cast<RectTransform*>(roots[0]->transform()), nullptr);
  Transform* logo = roots[0]->transform()->Find("Logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_NE(dynamic_cast<RectTransform*>(logo), nullptr);
  EXPECT_EQ(logo->sceneObject()->layer(), 5);

  Scene main = SceneManager::LoadScene("Main");
  EXPECT_EQ(main.buildIndex(), 1);
  EXPECT_EQ(main.rootCount(), 0);
  // The handle outlives its scene. It can still be asked, and answers that the scene is no longer
  // loaded.
  EXPECT_FALSE(launch.isLoaded());
  EXPECT_FALSE(SceneObject::Find("LaunchCanvas"));
  EXPECT_EQ(unloaded, std::vector<std::string>{"Launch"});
  EXPECT_EQ(SceneManager::GetActiveScene(), main);
}

TEST_F(Scenes, SceneFilesBuildObjectsComponentsAndProperties) {
  Journal order;
  // Empties the marker journal at the moment of the event, so whatever was noted earlier is placed
  // before the "loaded" entry and the rest can only come after it.
  SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode mode) {
    Journal notes = Notes();
    order.insert(order.end(), notes.begin(), notes.end());
    order.push_back("loaded:" + s.name() + (mode == LoadSceneMode::Single ? ":single" : ":additive"));
  });
  Scene launch = SceneManager::LoadScene("Launch");
  ASSERT_TRUE(launch.IsValid());
  // Start is not sent by the load itself but by the next frame, so without this tick the last two
  // expected entries would be absent.
  Ticks(1);
  Journal notes = Notes();
  order.insert(order.end(), notes.begin(), notes.end());
  // Awake and OnEnable as the objects activate, then the event, then Start in the first frame.
  EXPECT_EQ(order, (Journal{"Awake:logo", "OnEnable:logo", "Awake:keeper", "OnEnable:keeper", "loaded:Launch:single",
                            "Start:logo", "Start:keeper"}));
  EXPECT_EQ(launch.path(), "Scenes/Launch.scene.json");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");

  auto canvas = SceneObject::Find("LaunchCanvas");
  ASSERT_TRUE(canvas);
  auto logo = SceneObject::Find("LaunchCanvas/Logo");
  ASSERT_TRUE(logo);
  // The scene text gives the target as a path; here it has become the transform of the very object
  // that Find returns.
  EXPECT_EQ(logo->GetComponent<Marker>()->target, canvas->transform());
  auto* logoRect = dynamic_cast<RectTransform*>(logo->transform());
  ASSERT_NE(logoRect, nullptr);
  // Position and size are not set in this test but come from the loaded fixture, so a change to
  // that scene has to be matched here.
  EXPECT_EQ(logoRect->localPosition(), Vector3(640, 400, 0));
  EXPECT_EQ(logoRect->rect().size(), Vector2(256, 128));

  // The search by name passes over inactive objects, while Find on the parent's transform reaches
  // them. Both lookups are needed to show that the object exists but is switched off.
  EXPECT_FALSE(SceneObject::Find("HealthTips"));
  Transform* tips = canvas->transform()->Find("HealthTips");
  ASSERT_NE(tips, nullptr);
  EXPECT_FALSE(tips->sceneObject()->activeSelf());
  EXPECT_EQ(tips->sceneObject()->tag(), "Respawn");

  auto keeper = SceneObject::Find("Keeper");
  ASSERT_TRUE(keeper);
  // A persistent object is moved to a scene of its own, which leaves LaunchCanvas as the only root
  // that Launch counts.
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(launch.rootCount(), 1);
}

TEST_F(Scenes, SingleLoadsReplaceTheScenesButKeepPersistentObjects) {
  SceneManager::LoadScene("Launch");
  auto survivor = MakeRef<SceneObject>("Survivor");
  EngineObject::DontDestroyOnLoad(survivor.get());
  auto doomed = MakeRef<SceneObject>("Doomed");
  auto child = MakeRef<SceneObject>("Child");
  // The parent is set before the child is marked as persistent. The request is then refused with a
  // log line, and the child dies with "Doomed" in the load below.
  child->transform()->SetParent(doomed->transform());
  EngineObject::DontDestroyOnLoad(child.get());
  EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root scene objects"));
  Notes();

  Scene level = SceneManager::LoadScene("Level");
  ASSERT_TRUE(level.IsValid());
  // The old scene's marker is destroyed before the new one wakes. There is no "OnDestroy:keeper"
  // because Keeper persists, and no "OnEnable:hero" because Hero's marker is loaded disabled.
  EXPECT_EQ(Notes(), (Journal{"OnDestroy:logo", "Awake:hero"}));
  EXPECT_TRUE(IsAlive(survivor));
  EXPECT_TRUE(SceneObject::Find("Keeper"));
  // The test's own reference keeps the object's memory, so IsAlive has to report the destruction.
  EXPECT_FALSE(IsAlive(doomed));
  EXPECT_FALSE(IsAlive(child));
  // The scene that holds the persistent objects is not counted, although Keeper and Survivor are
  // still in it.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene(), level);
  // Launch has index 0 and Main 1, so Level, the next in build order, gets 2.
  EXPECT_EQ(level.buildIndex(), 2);

  auto hero = SceneObject::Find("Hero");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->layer(), 8);
  EXPECT_TRUE(hero->isStatic());
  auto marker = hero->GetComponent<Marker>();
  EXPECT_FALSE(marker->enabled());
  Transform* sword = hero->transform()->Find("Sword");
  EXPECT_EQ(marker->target, sword);
  // The world position goes through Hero's turn of 90 degrees about y, which leaves rounding
  // errors, so it is compared with a tolerance.
  EXPECT_TRUE(Vector3::ApproximatelyEquals(sword->position(), Vector3(1, 4, 3)));
  EXPECT_TRUE(Quaternion::ApproximatelyEquals(hero->transform()->rotation(), Quaternion::Euler(0, 90, 0)));
}

TEST_F(Scenes, ObjectsMadeWhileTheOldSceneGoesLandInTheNewOne) {
  SceneManager::LoadScene("Launch");
  auto old = MakeRef<SceneObject>("Old");
  Ref<SceneObject> made;
  // The hook runs while the load is destroying Launch, between the two scenes. It captures "made"
  // by reference so that the new object can be checked afterwards.
  old->AddComponent<EngineTest::Scripted>()->destroy = [&](EngineTest::Scripted&) {
    made = MakeRef<SceneObject>("MadeInOnDestroy");
  };
  Scene level = SceneManager::LoadScene("Level");
  ASSERT_TRUE(made);
  // An object made at that moment must neither vanish with the old scene nor keep it alive: it
  // belongs to Level, and one scene is left.
  EXPECT_EQ(made->scene(), level);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, AdditiveLoadsAndUnloads) {
  Scene launch = SceneManager::LoadScene("Launch");
  Scene level = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // An additive load does not change the active scene; the test has to call SetActiveScene itself
  // further down.
  EXPECT_EQ(SceneManager::GetActiveScene(), launch);
  EXPECT_EQ(SceneManager::GetSceneByName("Level"), level);
  EXPECT_EQ(SceneManager::GetSceneAt(1), level);

  // New objects go to the active scene; a child moves to its parent's scene.
  ASSERT_TRUE(SceneManager::SetActiveScene(level));
  auto made = MakeRef<SceneObject>("Made");
  EXPECT_EQ(made->scene(), level);
  // Setting the parent also changes the scene: "Made" was created in Level and moves to Launch
  // with its new parent.
  made->transform()->SetParent(SceneObject::Find("LaunchCanvas")->transform());
  EXPECT_EQ(made->scene(), launch);

  Ref<AsyncOperation> unload = SceneManager::UnloadSceneAsync(level);
  ASSERT_TRUE(unload);
  // The call only requests the unload. Hero is still found until the next frame has run.
  EXPECT_TRUE(SceneObject::Find("Hero"));
  Ticks(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(SceneObject::Find("Hero"));
  // Level was the active scene when it went, so the remaining scene takes over that role.
  EXPECT_EQ(SceneManager::GetActiveScene(), launch);
  // The last loaded scene cannot be unloaded; no operation is returned for it.
  EXPECT_FALSE(SceneManager::UnloadSceneAsync(launch));
}

TEST_F(Scenes, AsynchronousLoadsHoldAtNinetyPercentUntilAllowed) {
  SceneManager::LoadScene("Launch");
  auto waiter = MakeRef<SceneObject>("Waiter");
  // The coroutine below runs on this object. Unless it persisted, it would be destroyed with
  // Launch and never resume after the load.
  EngineObject::DontDestroyOnLoad(waiter.get());
  auto behaviour = waiter->AddComponent<Marker>();

  Ref<AsyncOperation> operation = SceneManager::LoadSceneAsync("Level");
  ASSERT_TRUE(operation);
  // Has to be set before the first tick, or the load could activate the scene before the test sees
  // it waiting.
  operation->set_allowSceneActivation(false);
  int completed = 0, loaded = 0, resumedAt = -1;
  operation->AddCompleted([&](AsyncOperation* op) {
    ++completed;
    EXPECT_EQ(op, operation.get());
  });
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { ++loaded; });
  // The first call yields the operation, which suspends the coroutine until the load is done. The
  // second call notes the frame and ends the coroutine by returning no value. The lambda is
  // mutable because "step" changes between the calls.
  behaviour->StartCoroutine([&, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(operation);
    resumedAt = Time::frameCount();
    return std::nullopt;
  });
  EXPECT_EQ(operation->progress(), 0.0f);
  Ticks(2);
  // Further frames do not move the progress past 0.9 while activation is held back, and the new
  // scene's objects cannot be found yet.
  EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
  EXPECT_FALSE(operation->isDone());
  EXPECT_FALSE(SceneObject::Find("Hero"));
  operation->set_allowSceneActivation(true);
  Ticks(1);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(operation->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(loaded, 1);
  // Two ticks while held and one after the release make this frame 3, so the coroutine resumes in
  // the same frame in which the operation completes.
  EXPECT_EQ(resumedAt, 3);
  EXPECT_TRUE(SceneObject::Find("Hero"));
  int late = 0;
  // A listener added after completion is called at once; no tick comes between this line and the
  // check.
  operation->AddCompleted([&](AsyncOperation*) { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(Scenes, FaultyOrMissingScenesChangeNothing) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  fs::path package = fs::temp_directory_path() / ("drune-scene-faults-" + std::to_string(::getpid()));
  fs::create_directories(package / "Scenes");
  // The name serves both as the file name and as the scene to load; the message is the part of the
  // log text that must appear.
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // Texts that describe an object call it "Partial", so one search per case shows whether a failed
  // load left anything behind. Some cases fail while the text is parsed or checked, others only
  // when components and properties are applied.
  const Case cases[] = {
      {"Broken", "{ not json", "not valid JSON"},
      {"Unknown", R"({"objects":[{"name":"Partial","colour":1}]})", "unknown key \"colour\""},
      {"Unregistered", R"({"objects":[{"name":"Partial","components":[{"type":"Nope.Thing"}]}]})",
       "\"Nope.Thing\" is not a registered component type"},
      {"BadLayer", R"({"objects":[{"name":"Partial","layer":40}]})", "expected an integer from 0 to 31"},
      {"NoProperty", R"({"objects":[{"name":"Partial","components":[{"type":"EngineTest.Marker","properties":{"x":1}}]}]})",
       "has no property \"x\""},
      {"BadReference",
       R"({"objects":[{"name":"Partial","components":[{"type":"EngineTest.Marker","properties":{"target":"Partial/Missing"}}]}]})",
       "no object at the path 'Partial/Missing'"},
      {"BadValue", R"({"objects":[{"name":"Partial","components":[{"type":"EngineTest.Marker","properties":{"label":5}}]}]})",
       "the label must be a string"},
      {"NestedKeeper", R"({"objects":[{"name":"Partial","children":[{"name":"In","dontDestroyOnLoad":true}]}]})",
       "only root objects can survive loads"},
      {"Future", R"({"version":2,"objects":[]})", "only version 1 is known"},
      // A number beyond the double range is the JSON library's range error, not a crash of the player.
      {"Huge", R"({"objects":[{"name":"Partial","transform":{"position":[1e311,0,0]}}]})",
       "Scenes/Huge.scene.json: not valid JSON"},
  };
  // Children nested beyond the depth limit are refused before the recursive reader meets them.
  std::string deep;
  // Builds 5000 objects, each inside the children of the one before, then closes them all; the
  // next step wraps the chain in the "objects" list of a scene.
  for (int i = 0; i < 5000; ++i) deep += R"({"name":"Partial","children":[)";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  deep = R"({"objects":[)" + deep + "]}";
  std::ofstream(package / "Scenes" / "Deep.scene.json") << deep;
  // The stream is a temporary that ends with the statement, so the file is flushed and closed
  // before any load reads it.
  for (const Case& c : cases) std::ofstream(package / "Scenes" / (std::string(c.name) + ".scene.json")) << c.text;
  Application::SetDataPath(package.string());
  // The package holds no Launch file, yet this load must succeed. Its scene is the one that each
  // faulty load has to leave loaded and active.
  Scene launch = SceneManager::LoadScene("Launch");
  ASSERT_TRUE(launch.IsValid());
  Notes();

  for (const Case& c : cases) {
    // Cleared for each case, so a message logged by an earlier case cannot satisfy this one.
    log.Clear();
    EXPECT_FALSE(SceneManager::LoadScene(c.name).IsValid()) << c.name;
    EXPECT_TRUE(log.Contains("Scene '" + std::string(c.name) + "' couldn't be loaded")) << c.name;
    EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << (log.Texts().empty() ? "" : log.Texts().back());
    EXPECT_FALSE(SceneObject::Find("Partial")) << c.name;
    EXPECT_TRUE(launch.isLoaded()) << c.name;
    EXPECT_EQ(SceneManager::GetActiveScene(), launch) << c.name;
  }
  // Nothing awoke in the scenes that failed while being built.
  EXPECT_TRUE(Notes().empty());
  log.Clear();
  EXPECT_FALSE(SceneManager::LoadScene("Deep").IsValid());
  EXPECT_TRUE(log.Contains("Scenes/Deep.scene.json: nested deeper than"));
  EXPECT_FALSE(SceneObject::Find("Partial"));
  // A scene is asked for by name, not by path, so climbing out of the folder or repeating it finds
  // nothing. The asynchronous form returns no operation at all rather than one that fails later.
  for (const char* name : {"Nope", "../Launch", "Scenes/Launch", ""}) {
    EXPECT_FALSE(SceneManager::LoadScene(name).IsValid()) << name;
    EXPECT_FALSE(SceneManager::LoadSceneAsync(name)) << name;
  }
  EXPECT_TRUE(log.Contains("not found: the package has no Scenes/"));
  EXPECT_EQ(SceneManager::GetActiveScene(), launch);
  fs::remove_all(package);
}

TEST_F(Scenes, LoadableScenesInBuildOrder) {
  // The position in this list is the build index: 0, 1 and 2. Index 3 below is therefore the first
  // that cannot be loaded.
  EXPECT_EQ(SceneManager::LoadableScenes(), (std::vector<std::string>{"Launch", "Main", "Level"}));
  EXPECT_TRUE(SceneManager::CanLoad("Level"));
  EXPECT_FALSE(SceneManager::CanLoad("Other"));
  EXPECT_TRUE(Application::CanStreamedLevelBeLoaded(2));
  EXPECT_FALSE(Application::CanStreamedLevelBeLoaded(3));
  EXPECT_EQ(SceneManager::LoadScene(2).name(), "Level");
}

TEST_F(Scenes, TimeSinceLevelLoadStartsAgainWithEachSingleLoad) {
  SceneManager::LoadScene("Launch");
  Ticks(3);
  // Three frames of 1/30 s each give 0.1 s.
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1f, 1e-6f);
  SceneManager::LoadScene("Main");
  EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
  Ticks(1);
  // One frame after the load the clock shows 1/30 s, not the 4/30 s that would have added up
  // without the restart.
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f / 30, 1e-6f);
}

}  // namespace

namespace {

// A template holds one "object" where a scene holds a list of "objects". Paths inside it start at
// the template's own root, as in "Coin/Shine". Two tests use this text, one as a pack entry and
// one as a resource file.
constexpr const char* kCoin = R"({"version": 1, "object": {"name": "Coin", "layer": 3,
    "transform": {"position": [1, 2, 0]},
    "components": [{"type": "EngineTest.Marker", "properties": {"label": "coin", "target": "Coin/Shine"}}],
    "children": [{"name": "Shine", "active": false}]}})";

TEST_F(Scenes, ObjectTemplatesLiveInNoSceneAndTheirClonesAreLive) {
  Scene launch = SceneManager::LoadScene("Launch");
  ASSERT_TRUE(launch.IsValid());
  Ticks(1);
  Notes();
  // The entry is stored under its full path with extension, but the loads below ask for it by the
  // short name "coin".
  std::vector<uint8_t> bytes = AssetPackArchive::BuildPack("items", {{"Assets/Items/coin.object", kCoin}});
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(bytes);
  ASSERT_TRUE(pack);
  // The asset comes back under a general type, so the wanted type is passed along before the
  // result is cast to SceneObject.
  auto coin = System::StaticRefCast<SceneObject>(pack->LoadAsset("coin", System::TypeOf<SceneObject>()));
  ASSERT_TRUE(coin);
  EXPECT_EQ(pack->LoadAsset("coin").get(), coin.get()) << "one template per entry";
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_EQ(coin->layer(), 3);
  auto marker = coin->GetComponent<Marker>();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->label, "coin");
  ASSERT_NE(marker->target, nullptr);
  EXPECT_EQ(marker->target, coin->transform()->Find("Shine")) << "references are resolved inside the template";
  // An asset, not a scene's object: no callbacks, no searches, no scene load takes it.
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(SceneObject::Find("Coin"));
  EXPECT_FALSE(coin->scene().isLoaded());
  for (Ref<SceneObject>& root : launch.GetRootSceneObjects()) EXPECT_NE(root.get(), coin.get());
  Ticks(2);
  EXPECT_TRUE(Notes().empty()) << "frames do not reach a template";

  // Cloning is what brings the object to life: the copy goes to the active scene, can be found by
  // name and receives callbacks.
  auto clone = System::StaticRefCast<SceneObject>(EngineObject::Instantiate(coin.get()));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->name(), "Coin(Clone)");
  EXPECT_EQ(clone->scene(), launch);
  EXPECT_EQ(clone->transform()->position(), Vector3(1, 2, 0));
  EXPECT_EQ(SceneObject::Find("Coin(Clone)").get(), clone.get());
  ASSERT_NE(clone->transform()->Find("Shine"), nullptr);
  EXPECT_FALSE(clone->transform()->Find("Shine")->sceneObject()->activeSelf());
  EXPECT_EQ(Notes(), (Journal{"Awake:", "OnEnable:"})) << "the clone wakes (its label is not a copied field)";

  // A single load leaves the template alone; unloading the pack with its objects destroys it, without callbacks.
  ASSERT_TRUE(SceneManager::LoadScene("Main").IsValid());
  EXPECT_FALSE(coin->IsDestroyed());
  // The load of Main also destroyed the clone, which lived in Launch. Its entries are discarded
  // here so that the last check speaks only of the template.
  Notes();
  // The "coin" reference still holds the object's memory, so it can be asked afterwards whether it
  // was destroyed.
  pack->Unload(true);
  EXPECT_TRUE(coin->IsDestroyed());
  EXPECT_TRUE(Notes().empty());
}

TEST_F(Scenes, FaultyObjectTemplatesAreRefusedAndLeaveNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The mark "dontDestroyOnLoad" is refused even on a template's outermost object, with the
  // message that nested objects get in a scene file.
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {R"({"version": 1})", "missing \"object\""},
      {R"({"objects": []})", "unknown key \"objects\""},
      {R"({"version": 2, "object": {"name": "Partial"}})", "only version 1 is known"},
      {R"({"object": {"name": "Partial", "dontDestroyOnLoad": true}})", "only root objects can survive loads"},
      {R"({"object": {"name": "Partial", "components": [{"type": "Nope.Thing"}]}})", "is not a registered component type"},
      {R"({"object": [1]})", "expected an object"},
  };
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += R"({"name":"Partial","children":[)";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  deep = R"({"object":)" + deep + "}";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The case keeps only a pointer into "deep", so that string must stay unchanged until the loop
  // has ended.
  all.push_back({deep.c_str(), "nested deeper than 128 levels"});
  for (const Case& c : all) {
    try {
      SceneFile::ParseTemplate(c.text, "t.object");
      // Reached only if nothing was thrown. The text is cut to 80 characters because the deep case
      // is about 160,000 long.
      ADD_FAILURE() << std::string(c.text).substr(0, 80);
    } catch (const System::FormatException& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << std::string(c.text).substr(0, 80) << ": " << e.Message();
      // Searching backwards from position 0 can only match at the very start, so this checks that
      // the message begins with the file name.
      EXPECT_EQ(e.Message().rfind("t.object", 0), 0u) << "the message names the file: " << e.Message();
    }
  }
  // A property that fails while the template is built: the entry loads as nothing, and no object is left.
  size_t objectsBefore = World::Get().objects.size();
  // This text parses without error and fails only when the target is resolved, at a time when the
  // object and its child may already exist.
  std::vector<uint8_t> bytes = AssetPackArchive::BuildPack(
      "bad", {{"bad.object", R"({"object": {"name": "Partial", "children": [{"name": "In"}],
          "components": [{"type": "EngineTest.Marker", "properties": {"target": "Partial/Missing"}}]}})"}});
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(bytes);
  // A bad entry does not stop the pack from loading; the fault shows when the asset itself is
  // asked for.
  ASSERT_TRUE(pack);
  log.Clear();
  EXPECT_FALSE(pack->LoadAsset("bad"));
  EXPECT_TRUE(log.Contains("The asset 'bad.object' of the asset pack 'bad' cannot be read"));
  EXPECT_TRUE(log.Contains("no object at the path 'Partial/Missing'"));
  size_t alive = 0;
  // Destroyed objects can stay in the world's list for a while, so its size alone would prove
  // nothing and only the living are counted.
  for (auto& o : World::Get().objects) alive += o->IsDestroyed() ? 0 : 1;
  EXPECT_LE(alive, objectsBefore);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(Scenes, PackagedObjectTemplatesLoadByName) {
  fs::path package = fs::temp_directory_path() / ("drune-templates-" + std::to_string(::getpid()));
  // Removes what an earlier run with the same process id may have left.
  fs::remove_all(package);
  fs::create_directories(package / "Resources" / "prefabs");
  std::ofstream(package / "Resources" / "prefabs" / "coin.object") << kCoin;
  Application::SetDataPath(package.string());
  // Comes after the file is written and the data path is set, since the loads below must see this
  // package.
  Resources::Refresh();
  Ref<SceneObject> coin = Resources::Load<SceneObject>("prefabs/coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(Resources::Load<SceneObject>("prefabs/coin").get(), coin.get()) << "kept until destroyed";
  EXPECT_FALSE(Resources::Load<TextAsset>("prefabs/coin")) << "a template is no text";
  EXPECT_FALSE(SceneObject::Find("Coin"));
  EXPECT_TRUE(Notes().empty());
  // Destroys the template at once. The test's reference keeps the old object's memory, so the next
  // load cannot reuse its address and comparing the pointers is meaningful.
  EngineObject::DestroyImmediate(coin.get());
  Ref<SceneObject> again = Resources::Load<SceneObject>("prefabs/coin");
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), coin.get()) << "a destroyed template is read again";
  Resources::Refresh();
  fs::remove_all(package);
}

}  // namespace
