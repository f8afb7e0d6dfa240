// The toolkit's settings by key (set, reset by a null record, a key outside the list), a component's records and
// load, its settings from a scene file, and the construct and dispose hooks of composite widgets.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Registration.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/Controls.h"
#include "platform/uikit/WidgetConfig.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using System::Ref;
using Key = WidgetConfig::ConfigKey;

// Follows settings from a value record to the static fields of WidgetConfig that hold what is in
// force. A record gets there in one of two ways: SetDefaultValue applies it at once under its key,
// or it waits in a component's Items, indexed by key, until Load or the component's start applies
// it. A scene file fills Items through the property readers of the component registry. The static
// fields are shared by all users of the toolkit, so a test sees what earlier calls set. The last
// tests turn to the hooks of CompositeWidget, which run at construction and disposal and are then
// dropped.
class ConfigAndHooksTest : public UikitTest::UikitFixture {};

// Marks the record valid before the caller fills in one field, as a record without that mark
// counts as unset. Callers pass the raw pointer of the returned temporary, which lives until the
// end of the call expression.
Ref<WidgetConfig::ConfigValue> Value(auto fill) {
  Ref<WidgetConfig::ConfigValue> v(new WidgetConfig::ConfigValue());
  v->valid = true;
  fill(*v);
  return v;
}

TEST_F(ConfigAndHooksTest, SetDefaultValueTakesTheFieldOfTheSettingsKindAndNullRestores) {
  WidgetConfig::SetDefaultValue(Key::DefaultFont, Value([](auto& v) { v.s = "Serif"; }).get());
  WidgetConfig::SetDefaultValue(Key::ClickDragSensitivity, Value([](auto& v) { v.i = 40; }).get());
  WidgetConfig::SetDefaultValue(Key::DefaultScrollStep, Value([](auto& v) { v.f = 12.5f; }).get());
  WidgetConfig::SetDefaultValue(Key::BringWindowToFrontOnClick, Value([](auto& v) { v.b = false; }).get());
  WidgetConfig::SetDefaultValue(Key::ModalLayerColor, Value([](auto& v) { v.c = {1, 0, 0, 1}; }).get());
  // The enum setting is read from the integer field, and the number arrives unchanged.
  WidgetConfig::SetDefaultValue(Key::DefaultScrollBarDisplay, Value([](auto& v) { v.i = 7; }).get());
  EXPECT_EQ(WidgetConfig::defaultFont, "Serif");
  EXPECT_EQ(WidgetConfig::clickDragSensitivity, 40);
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 12.5f);
  EXPECT_FALSE(WidgetConfig::bringWindowToFrontOnClick);
  EXPECT_EQ(WidgetConfig::modalLayerColor, HalvaneEngine::Color(1, 0, 0, 1));
  EXPECT_EQ(static_cast<int32_t>(WidgetConfig::defaultScrollBarDisplay), 7);

  // A null record and an invalid one both give the setting back its default; other settings stay.
  WidgetConfig::SetDefaultValue(Key::DefaultFont, nullptr);
  Ref<WidgetConfig::ConfigValue> unset(new WidgetConfig::ConfigValue());
  // The valid mark is still false, so 99 must not come through: the setting returns to its default
  // of 2.
  unset->i = 99;
  WidgetConfig::SetDefaultValue(Key::ClickDragSensitivity, unset.get());
  EXPECT_EQ(WidgetConfig::defaultFont, "");
  EXPECT_EQ(WidgetConfig::clickDragSensitivity, 2);
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 12.5f);

  // Count is the first number past the last key. The key is checked even when the record is null,
  // so a reset with a bad key throws too.
  for (int32_t bad : {-1, static_cast<int32_t>(Key::Count), 1000})
    EXPECT_THROW(WidgetConfig::SetDefaultValue(static_cast<Key>(bad), nullptr), System::ArgumentOutOfRangeException)
        << bad;

  WidgetConfig::ResetDefaults();
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 25);
  EXPECT_EQ(WidgetConfig::modalLayerColor, HalvaneEngine::Color(0, 0, 0, 0.4f));
  EXPECT_TRUE(WidgetConfig::bringWindowToFrontOnClick);
}

TEST_F(ConfigAndHooksTest, ASceneFileSetsTheRecordsByKeyAndThePackagesToPreload) {
  namespace fs = std::filesystem;
  // A variable that is set but empty counts as unset. The fallback climbs from this source file
  // through uikit, platform and tests to the root, hence four parents.
  const char* source = std::getenv("DRUNE_SOURCE_DIR");
  fs::path root = source && *source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  std::string demo = (fs::absolute(root) / "examples/demo/Resources/ui/Demo.bytes").string();
  // The process id keeps runs at the same time apart, and the removal below clears what an earlier
  // run with the same id may have left.
  fs::path package = fs::temp_directory_path() / ("drune-config-scene-" + std::to_string(getpid()));
  fs::remove_all(package);
  fs::create_directories(package / "Scenes");
  // Each record names the field it fills, such as s for text or i for an integer. The colour has
  // only three numbers and its alpha becomes 1. The null record for TouchDragSensitivity has to
  // read as no record.
  nlohmann::ordered_json scene = {
      {"version", 1},
      {"objects", {{{"name", "Config"},
                    {"components", {{{"type", "Lumerel.WidgetConfig"},
                                     {"properties",
                                      {{"Items", {{"DefaultFont", {{"s", "Serif"}}},
                                                  {"ClickDragSensitivity", {{"i", 40}}},
                                                  {"DefaultScrollStep", {{"f", 12.5}}},
                                                  {"BringWindowToFrontOnClick", {{"b", false}}},
                                                  {"ModalLayerColor", {{"c", {1, 0, 0}}}},
                                                  {"TouchDragSensitivity", nullptr}}},
                                       {"PreloadPackages", {demo}}}}}}}}}}};
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // scene is loaded.
  std::ofstream(package / "Scenes" / "Main.scene.json") << scene.dump();
  HalvaneEngine::Application::SetDataPath(package.string());
  // The scene names its component by a type string, which has to be registered before loading can
  // find it.
  Lumerel::RegisterComponents();

  HalvaneEngine::SceneManager::LoadScene("Main");
  auto holder = HalvaneEngine::SceneObject::Find("Config");
  ASSERT_TRUE(holder);
  auto config = holder->GetComponent<WidgetConfig>();
  ASSERT_TRUE(config);
  ASSERT_EQ(config->Items.size(), static_cast<size_t>(Key::Count)) << "one entry per key";
  EXPECT_TRUE(config->Items[static_cast<size_t>(Key::DefaultFont)]->valid);
  EXPECT_FALSE(config->Items[static_cast<size_t>(Key::TouchDragSensitivity)]) << "a null record sets nothing";
  // A key the file leaves out ends up like one given as null: an empty slot, with the list still
  // at full length.
  EXPECT_FALSE(config->Items[static_cast<size_t>(Key::PopupMenu)]);
  ASSERT_TRUE(config->PreloadPackages);
  EXPECT_EQ(*config->PreloadPackages, std::vector<std::string>{demo});
  EXPECT_EQ(WidgetConfig::defaultFont, "") << "nothing is in force before Start";
  // The first frame runs the component's start, which loads the packages and puts the records in
  // force.
  Frames(1);
  EXPECT_TRUE(WidgetPackage::getByName("Demo"));
  EXPECT_EQ(WidgetConfig::defaultFont, "Serif");
  EXPECT_EQ(WidgetConfig::clickDragSensitivity, 40);
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 12.5f);
  EXPECT_FALSE(WidgetConfig::bringWindowToFrontOnClick);
  EXPECT_EQ(WidgetConfig::modalLayerColor, HalvaneEngine::Color(1, 0, 0, 1));
  // The empty slot was skipped, so the default of 10 still holds.
  EXPECT_EQ(WidgetConfig::touchDragSensitivity, 10);

  // Faulty values name their place; a null list of packages reads as no list.
  class NoObjects : public HalvaneEngine::SceneReadContext {
  public:
    HalvaneEngine::SceneObject* FindObject(std::string_view) const override { return nullptr; }
  } context;
  // Going through the registry calls the same readers a scene load uses, without writing a file
  // for each faulty value.
  const auto* entry = HalvaneEngine::ComponentRegistry::Find(System::TypeOf<WidgetConfig>());
  ASSERT_NE(entry, nullptr);
  struct Bad {
    const char* property;
    const char* json;
    const char* message;
  };
  // Each row pairs a faulty value with the part of the message that names the place or what was
  // expected there.
  for (const Bad& c : {Bad{"Items", "[]", "an object keyed by setting name is expected"},
                       Bad{"Items", R"({"NoSuchKey": {"s": "x"}})", "no setting is named 'NoSuchKey'"},
                       Bad{"Items", R"({"DefaultFont": "Serif"})", "DefaultFont: a value record"},
                       Bad{"Items", R"({"DefaultFont": {"t": 1}})", "DefaultFont: unknown field 't'"},
                       Bad{"Items", R"({"ClickDragSensitivity": {"i": 1.5}})", "ClickDragSensitivity.i: an integer"},
                       Bad{"Items", R"({"ModalLayerColor": {"c": [1, 0]}})", "ModalLayerColor.c: 3 or 4 numbers"},
                       Bad{"PreloadPackages", R"("ui/Main")", "an array of package paths"},
                       Bad{"PreloadPackages", R"(["ui/Main", 3])", "an array of package paths"}}) {
    // A new component for each row lets the empty check below show that nothing was stored before
    // the fault was found.
    auto fresh = System::MakeRef<WidgetConfig>();
    try {
      (*entry->FindProperty(c.property))(*fresh, nlohmann::ordered_json::parse(c.json), context);
      // Reached only if the reader accepts the value. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << c.json << " was read";
    } catch (const System::FormatException& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(fresh->Items.empty()) << c.json << ": a fault leaves the records as they were";
  }
  auto cleared = System::MakeRef<WidgetConfig>();
  (*entry->FindProperty("PreloadPackages"))(*cleared, nullptr, context);
  EXPECT_FALSE(cleared->PreloadPackages);

  // The data path is static, so it is reset before the directory it points to is removed.
  HalvaneEngine::Application::SetDataPath("");
  fs::remove_all(package);
}

TEST_F(ConfigAndHooksTest, ButtonSoundComesFromTheLoaderAndClearResourceRefsLetsGo) {
  Ref<WidgetAudioClip> clip(new WidgetAudioClip());
  std::vector<std::string> asked;
  // The loader is static but refers to locals of this test, so it has to be cleared before the
  // test returns.
  WidgetConfig::soundLoader = [&](const std::string& url) {
    asked.push_back(url);
    return clip;
  };
  WidgetConfig::SetDefaultValue(Key::ButtonSound, Value([](auto& v) { v.s = "ui://pkg/click"; }).get());
  EXPECT_EQ(WidgetConfig::buttonSound, clip);
  EXPECT_EQ(asked, std::vector<std::string>{"ui://pkg/click"});
  // An empty URL loads nothing.
  WidgetConfig::SetDefaultValue(Key::ButtonSound, Value([](auto& v) { v.s = ""; }).get());
  EXPECT_EQ(WidgetConfig::buttonSound, nullptr);
  // The count is unchanged, which shows that the loader was not even asked for the empty URL.
  EXPECT_EQ(asked.size(), 1u);
  WidgetConfig::buttonSound = clip;
  WidgetConfig::ClearResourceRefs();
  EXPECT_EQ(WidgetConfig::buttonSound, nullptr);
  WidgetConfig::soundLoader = nullptr;
}

TEST_F(ConfigAndHooksTest, ButtonsWithoutASoundPlayTheToolkitsButtonSound) {
  Ref<WidgetAudioClip> general(new WidgetAudioClip()), own(new WidgetAudioClip());
  Ref<ButtonWidget> plain(new ButtonWidget()), voiced(new ButtonWidget());
  voiced->sound = own;
  voiced->soundVolumeScale = 0.5f;
  WidgetRoot* root = WidgetRoot::inst();
  // Neither the button nor the settings have a sound yet, so the click plays nothing.
  plain->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), nullptr);
  WidgetConfig::buttonSound = general;
  WidgetConfig::buttonSoundVolumeScale = 0.25f;
  plain->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), general.get());
  EXPECT_FLOAT_EQ(root->lastSoundVolume(), 0.25f);
  // The button's own sound comes with its own volume scale: the result is 0.5, not 0.5 times the
  // general 0.25.
  voiced->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), own.get());
  EXPECT_FLOAT_EQ(root->lastSoundVolume(), 0.5f);
}

TEST_F(ConfigAndHooksTest, LoadPutsTheValidRecordsInForceAndSkipsTheRest) {
  Ref<WidgetConfig> config(new WidgetConfig());
  // The new slots are null, which Load must pass over. The three extra ones lie beyond the last
  // key.
  config->Items.resize(static_cast<size_t>(Key::Count) + 3);  // records past the keys are ignored
  config->Items[static_cast<size_t>(Key::TouchScrollSensitivity)] = Value([](auto& v) { v.i = 5; });
  config->Items[static_cast<size_t>(Key::InputCaretSize)] = Value([](auto& v) { v.f = 3; });
  Ref<WidgetConfig::ConfigValue> unset(new WidgetConfig::ConfigValue());
  unset->s = "ignored";
  config->Items[static_cast<size_t>(Key::DefaultFont)] = unset;
  // This record is valid but sits past the keys, so Load must neither apply it nor throw for it.
  config->Items.back() = Value([](auto& v) { v.i = 1; });
  // An invalid record means something else here than in SetDefaultValue: Load leaves the present
  // value alone, where SetDefaultValue would put back the default.
  WidgetConfig::defaultFont = "Kept";
  config->Load();
  EXPECT_EQ(WidgetConfig::touchScrollSensitivity, 5);
  EXPECT_EQ(WidgetConfig::inputCaretSize, 3);
  EXPECT_EQ(WidgetConfig::defaultFont, "Kept");

  // Applying while running also redraws the live modal layer in the new colour.
  config->Items[static_cast<size_t>(Key::ModalLayerColor)] = Value([](auto& v) { v.c = {0, 0, 1, 0.5f}; });
  // Brings up the root first, so that there is a modal layer for the new colour to reach.
  WidgetRoot::inst();
  config->ApplyModifiedProperties();
  EXPECT_EQ(WidgetRoot::inst()->modalLayer()->color(), HalvaneEngine::Color(0, 0, 1, 0.5f));
}

TEST_F(ConfigAndHooksTest, ConstructHookRunsAfterTheContentAndDisposeHookOnceAtDisposal) {
  std::vector<std::string> seen;
  Ref<CompositeWidget> w(new CompositeWidget());
  // The temporary reference ends with this statement, so from then on the child lives only through
  // its parent.
  w->AddChild(Ref<Widget>(new Widget()).get());
  // The hooks capture the widget's reference by reference; a copy would make the widget hold
  // itself until it is disposed. The child count they note shows at which point they ran.
  w->constructHook = [&] { seen.push_back("construct:" + std::to_string(w->numChildren())); };
  w->disposeHook = [&] { seen.push_back("dispose:" + std::to_string(w->numChildren())); };
  w->ConstructFromResource();
  EXPECT_EQ(seen, (std::vector<std::string>{"construct:1"}));
  // The dispose hook sees the children still there, runs once, and both hooks are gone afterwards.
  w->Dispose();
  w->Dispose();
  EXPECT_EQ(seen, (std::vector<std::string>{"construct:1", "dispose:1"}));
  EXPECT_FALSE(w->constructHook);
  EXPECT_FALSE(w->disposeHook);
  // With the hook gone this does nothing, so the journal stays at two entries.
  w->RunConstructHook();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ConfigAndHooksTest, HooksHoldWhatTheyCaptureUntilDisposal) {
  Ref<System::Object> held(new System::Object());
  Ref<CompositeWidget> w(new CompositeWidget());
  w->constructHook = [held] {};
  w->disposeHook = [held] {};
  // One reference is the local one and each hook's capture adds another. Disposal drops the hooks,
  // and the count falls back to 1.
  EXPECT_EQ(held->RefCount(), 3);
  w->Dispose();
  EXPECT_EQ(held->RefCount(), 1);
}

}  // namespace
