// The toolkit's settings by key (set, reset by a null record, a key outside the list), a component's records and
// load, and the construct and dispose hooks of composite widgets.
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/uikit/Controls.h"
#include "platform/uikit/WidgetConfig.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using System::Ref;
using Key = WidgetConfig::ConfigKey;

class ConfigAndHooksTest : public UikitTest::UikitFixture {};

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
  unset->i = 99;
  WidgetConfig::SetDefaultValue(Key::ClickDragSensitivity, unset.get());
  EXPECT_EQ(WidgetConfig::defaultFont, "");
  EXPECT_EQ(WidgetConfig::clickDragSensitivity, 2);
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 12.5f);

  for (int32_t bad : {-1, static_cast<int32_t>(Key::Count), 1000})
    EXPECT_THROW(WidgetConfig::SetDefaultValue(static_cast<Key>(bad), nullptr), System::ArgumentOutOfRangeException)
        << bad;

  WidgetConfig::ResetDefaults();
  EXPECT_EQ(WidgetConfig::defaultScrollStep, 25);
  EXPECT_EQ(WidgetConfig::modalLayerColor, HalvaneEngine::Color(0, 0, 0, 0.4f));
  EXPECT_TRUE(WidgetConfig::bringWindowToFrontOnClick);
}

TEST_F(ConfigAndHooksTest, ButtonSoundComesFromTheLoaderAndClearResourceRefsLetsGo) {
  Ref<WidgetAudioClip> clip(new WidgetAudioClip());
  std::vector<std::string> asked;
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
  plain->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), nullptr);
  WidgetConfig::buttonSound = general;
  WidgetConfig::buttonSoundVolumeScale = 0.25f;
  plain->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), general.get());
  EXPECT_FLOAT_EQ(root->lastSoundVolume(), 0.25f);
  voiced->GetListener(Widget::Click)->Call();
  EXPECT_EQ(root->lastSound(), own.get());
  EXPECT_FLOAT_EQ(root->lastSoundVolume(), 0.5f);
}

TEST_F(ConfigAndHooksTest, LoadPutsTheValidRecordsInForceAndSkipsTheRest) {
  Ref<WidgetConfig> config(new WidgetConfig());
  config->Items.resize(static_cast<size_t>(Key::Count) + 3);  // records past the keys are ignored
  config->Items[static_cast<size_t>(Key::TouchScrollSensitivity)] = Value([](auto& v) { v.i = 5; });
  config->Items[static_cast<size_t>(Key::InputCaretSize)] = Value([](auto& v) { v.f = 3; });
  Ref<WidgetConfig::ConfigValue> unset(new WidgetConfig::ConfigValue());
  unset->s = "ignored";
  config->Items[static_cast<size_t>(Key::DefaultFont)] = unset;
  config->Items.back() = Value([](auto& v) { v.i = 1; });
  WidgetConfig::defaultFont = "Kept";
  config->Load();
  EXPECT_EQ(WidgetConfig::touchScrollSensitivity, 5);
  EXPECT_EQ(WidgetConfig::inputCaretSize, 3);
  EXPECT_EQ(WidgetConfig::defaultFont, "Kept");

  // Applying while running also redraws the live modal layer in the new colour.
  config->Items[static_cast<size_t>(Key::ModalLayerColor)] = Value([](auto& v) { v.c = {0, 0, 1, 0.5f}; });
  WidgetRoot::inst();
  config->ApplyModifiedProperties();
  EXPECT_EQ(WidgetRoot::inst()->modalLayer()->color(), HalvaneEngine::Color(0, 0, 1, 0.5f));
}

TEST_F(ConfigAndHooksTest, ConstructHookRunsAfterTheContentAndDisposeHookOnceAtDisposal) {
  std::vector<std::string> seen;
  Ref<CompositeWidget> w(new CompositeWidget());
  w->AddChild(Ref<Widget>(new Widget()).get());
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
  w->RunConstructHook();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ConfigAndHooksTest, HooksHoldWhatTheyCaptureUntilDisposal) {
  Ref<System::Object> held(new System::Object());
  Ref<CompositeWidget> w(new CompositeWidget());
  w->constructHook = [held] {};
  w->disposeHook = [held] {};
  EXPECT_EQ(held->RefCount(), 3);
  w->Dispose();
  EXPECT_EQ(held->RefCount(), 1);
}

}  // namespace
