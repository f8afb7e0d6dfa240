// The sound manager on the virtual clock: stored settings, music changes with fades, mute, one-shot music and
// effects, the delay conversion, and the sound binder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/system/Exception.h"
#include "resources/AudioFactory.h"
#include "resources/SoundManager.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using HalvaneEngine::AudioClip;
using HalvaneEngine::AudioListener;
using HalvaneEngine::AudioSource;
using HalvaneEngine::FrameBehaviour;
using HalvaneEngine::PreferenceStore;
using HalvaneEngine::SceneObject;
using Quick::SoundManager;
using Quick::UIEventType;
using System::MakeRef;
using System::Ref;

// Drives the sound manager frame by frame and reads the result from the audio sources it creates.
// A routine host on the APIGame object is handed to the manager, and a stub loader delivers clips
// of known length, so fades and clip ends depend only on the number of ticks. Sounds appear as
// children of APIGame; the tests compare those children with the manager's own map, because some
// sounds are never in the map or leave it before their object is gone. The static state of the
// manager, audio factory and listener is set up before the manager is created and cleared after
// each test.
class RoutineHost : public FrameBehaviour {
  DRUNE_CLASS("", RoutineHost, FrameBehaviour);
};

class SoundManagerTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The folder is named by process alone, so the tests of one process use the same path in turn
    // and each has to empty it first.
    dir = fs::temp_directory_path() / ("drune-sound-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HalvaneEngine::Application::SetPersistentDataPath(dir.string());
    // Reloading after the path has changed keeps settings stored by an earlier test out of this
    // one.
    PreferenceStore::Reload();
    AudioListener::ResetStatics();
    AudioFactory::ResetStatics();
    // The clip is delivered inside the load call itself, so no frame passes between asking and
    // receiving. A name missing from the lengths table delivers null.
    AudioFactory::SetLoader([this](const std::string& name, AudioClipCallback deliver) {
      auto found = lengths.find(name);
      deliver(found == lengths.end() ? nullptr : MakeRef<AudioClip>(name, found->second));
    });
    apiGame = MakeRef<SceneObject>("APIGame");
    host = apiGame->AddComponent<RoutineHost>();
    // The manager gets a raw pointer; the host member keeps the component alive until TearDown
    // clears the pointer.
    SoundManager::SetRoutineHost(host.get());
    SoundManager::SetTimeout(nullptr);
    sm = MakeRef<SoundManager>(0.35f, 0.8f);
  }
  void TearDown() override {
    SoundManager::SetRoutineHost(nullptr);
    AudioFactory::ResetStatics();
    AudioListener::ResetStatics();
    EngineFixture::TearDown();
    PreferenceStore::Reload();
    HalvaneEngine::Application::Reset();
    fs::remove_all(dir);
  }
  // Finds a sound through the manager's map, so null can also mean that the object exists but is
  // not mapped.
  AudioSource* Source(const std::string& name) {
    SceneObject* o = sm->SoundObject(name);
    return o == nullptr ? nullptr : o->GetComponent<AudioSource>().get();
  }
  // Counts living children by name whether or not the manager still maps them, which makes
  // duplicates and one-shot music visible.
  int Objects(const std::string& name) {
    int n = 0;
    for (int i = 0; i < apiGame->transform()->childCount(); ++i)
      if (HalvaneEngine::IsAlive(apiGame->transform()->GetChild(i)) && apiGame->transform()->GetChild(i)->name() == name) ++n;
    return n;
  }

  fs::path dir;
  // Lengths are in seconds. At 30 frames a second "X" lasts 15 frames and "once" lasts 30.
  std::map<std::string, float> lengths{{"A", 30}, {"B", 20}, {"C", 20}, {"once", 1}, {"X", 0.5f}};
  Ref<SceneObject> apiGame;
  Ref<RoutineHost> host;
  Ref<SoundManager> sm;
};

TEST_F(SoundManagerTest, SettingsReadTheirDefaultsAndStoreWhatIsSet) {
  EXPECT_TRUE(sm->IsAudioOpen());
  EXPECT_TRUE(sm->IsBGMOpen());
  EXPECT_TRUE(sm->IsSoundFxOpen());
  EXPECT_FLOAT_EQ(sm->BGMVolume(), 0.35f);
  EXPECT_FLOAT_EQ(sm->SoundVolume(), 0.8f);
  AudioListener::set_volume(0.6f);
  EXPECT_FLOAT_EQ(sm->AudioVolume(), 0.6f);

  sm->PlayBGM("A", true, 0);
  // The fade-in has to finish first, or its later steps would move the volume checked below.
  Ticks(60);
  sm->set_AudioVolume(0.8f);
  sm->set_BGMVolume(0.5f);
  EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("prefs_key_bgm_volume"), 0.5f);
  // The source plays at the product of both settings, 0.8 * 0.5 = 0.4, and takes it at once
  // without a fade.
  EXPECT_FLOAT_EQ(Source("A")->volume(), 0.4f);
  EXPECT_FLOAT_EQ(sm->BGMVolume(), 0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);

  sm->set_IsAudioOpen(false);
  EXPECT_EQ(PreferenceStore::GetInt("prefs_key_audio"), 0);
  EXPECT_TRUE(AudioListener::pause());
  sm->set_IsAudioOpen(true);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(SoundManagerTest, ANewMusicWaitsForTheOldOneToFadeOut) {
  sm->PlayBGM("A", true, 0);
  // Asking for the track that is already current adds no second object and does not restart it.
  sm->PlayBGM("A", true, 0);
  EXPECT_EQ(Objects("A"), 1);
  AudioSource* a = Source("A");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->volume(), 0.02f);  // the first step runs at once
  Ticks(60);
  // The last step overshoots: 18 steps of 0.02.
  EXPECT_NEAR(a->volume(), 0.36f, 1e-5);
  EXPECT_TRUE(a->isPlaying());

  sm->PlayBGM("B", true, 0);
  // The old track stays current until its fade-out has ended.
  EXPECT_EQ(*sm->CurrentBgm(), "A");
  Ticks(6);
  // One step ran inside PlayBGM and two more in the six frames, so 0.36 falls to 0.30.
  EXPECT_NEAR(a->volume(), 0.36f - 0.02f * 3, 1e-4);
  sm->PlayBGM("C", true, 0);  // the fade-out restarts from where it is, and B never comes
  // Long enough for both fades: about 15 steps down from 0.30, then 18 steps up for C.
  Ticks(120);
  EXPECT_EQ(Source("A"), nullptr);
  // The clip of the finished track is released from the factory too, not only its object.
  EXPECT_FALSE(AudioFactory::Instance()->Has("A"));
  EXPECT_EQ(Source("B"), nullptr);
  EXPECT_EQ(*sm->CurrentBgm(), "C");
  ASSERT_NE(Source("C"), nullptr);
  EXPECT_NEAR(Source("C")->volume(), 0.36f, 1e-5);
}

TEST_F(SoundManagerTest, MusicOffStopsItAndOneShotMusicKeepsItsName) {
  sm->PlayBGM("A", true, 0);
  Ticks(30);
  sm->set_IsBGMOpen(false);
  sm->PlayBGM("B", true, 0);  // A fades out; nothing new starts
  Ticks(60);
  EXPECT_EQ(Source("A"), nullptr);
  EXPECT_EQ(*sm->CurrentBgm(), "");
  EXPECT_EQ(Objects("B"), 0);
  sm->set_IsBGMOpen(true);
  // Turning music back on does not bring back the request that was refused while it was off.
  Ticks(10);
  EXPECT_EQ(*sm->CurrentBgm(), "");

  sm->PlayBGM("once", false, 0);
  EXPECT_EQ(Objects("once"), 1);
  EXPECT_EQ(sm->SoundObject("once"), nullptr);  // one-shot music is not in the map
  // 40 frames are about 1.33 s, longer than the one-second clip, so its object is gone.
  Ticks(40);
  EXPECT_EQ(Objects("once"), 0);
  EXPECT_EQ(*sm->CurrentBgm(), "once");
  // The finished track still counts as current, so asking for the same name again plays nothing.
  sm->PlayBGM("once", false, 0);
  EXPECT_EQ(Objects("once"), 0);
}

TEST_F(SoundManagerTest, MutedMusicStaysUntilAnotherIsAskedFor) {
  sm->PlayBGM("A", true, 0);
  Ticks(60);
  sm->MuteBGM();
  Ticks(60);
  EXPECT_TRUE(Source("A")->mute());
  // A request for the current track is ignored, so it does not lift the mute either.
  sm->PlayBGM("A", true, 0);
  Ticks(5);
  EXPECT_TRUE(Source("A")->mute());
  sm->PlayBGM("B", true, 0);
  // The muted track's fade-out ends on its first step: B starts at once.
  EXPECT_EQ(Source("A"), nullptr);
  EXPECT_EQ(*sm->CurrentBgm(), "B");
  EXPECT_FLOAT_EQ(Source("B")->volume(), 0.02f);
}

TEST_F(SoundManagerTest, AFadeToAVolumeBeyondTheRangeStillEnds) {
  sm->set_AudioVolume(1);
  sm->set_BGMVolume(3);  // the fade-in target is 3, the volume stops at 1
  sm->PlayBGM("A", true, 0);
  // Reaching 1 in steps of 0.02 takes 50 steps. If the fade waited for 3 it would never end, and B
  // could not follow A.
  Ticks(200);
  EXPECT_FLOAT_EQ(Source("A")->volume(), 1.0f);
  sm->PlayBGM("B", true, 0);
  Ticks(200);
  EXPECT_EQ(*sm->CurrentBgm(), "B");
  ASSERT_NE(Source("B"), nullptr);
  bool called = false;
  // The gap of 0.0001 is far smaller than a step. The fade has to count this as arrived, and it
  // calls back before SetBGMVolume returns.
  Source("B")->set_volume(0.3501f);
  sm->SetBGMVolume(0.35f, [&] { called = true; });
  EXPECT_TRUE(called);
}

TEST_F(SoundManagerTest, OneShotEffectsLeaveTheMapAfterTheirLength) {
  // Effects of the same name overlap: each call makes its own object, while the map holds one
  // object per name.
  for (int i = 0; i < 3; ++i) sm->PlaySound("X", false, 0);
  EXPECT_EQ(Objects("X"), 3);
  SceneObject* first = sm->SoundObject("X");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetComponent<AudioSource>()->volume(), 0.8f);
  // This reference keeps the source readable after StopSound has taken its object out of the map.
  Ref<AudioSource> firstSource = first->GetComponent<AudioSource>();
  sm->StopSound("X");  // only the mapped object
  EXPECT_EQ(sm->SoundObject("X"), nullptr);
  EXPECT_FALSE(firstSource->isPlaying());
  // One second is twice the clip's length, so the two unmapped effects have ended as well.
  Ticks(30);
  EXPECT_EQ(Objects("X"), 0);

  sm->PlaySound("X", false, 0);
  Ticks(30);
  EXPECT_EQ(sm->SoundObject("X"), nullptr);
  sm->set_IsSoundFxOpen(false);
  // With effects off even a looping sound creates no object.
  sm->PlaySound("X", true, 0);
  EXPECT_EQ(Objects("X"), 0);
}

TEST_F(SoundManagerTest, DelaysBecomeDefiniteSampleCounts) {
  // Fractions are cut off, negative values and NaN give 0, and values too large for the type stop
  // at its maximum. Converting such floats directly to an unsigned integer would be undefined in
  // C++.
  const std::pair<float, uint64_t> cases[] = {
      {0, 0}, {2.9f, 2}, {48000.5f, 48000}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::infinity(), 0}, {1e30f, UINT64_MAX},
      {std::numeric_limits<float>::infinity(), UINT64_MAX}};
  for (auto [delay, samples] : cases) EXPECT_EQ(SoundManager::DelaySamples(delay), samples) << delay;
  sm->PlaySound("X", true, 48000);  // a second of samples
  AudioSource* x = Source("X");
  EXPECT_TRUE(x->isPlaying());
  // Half of the one-second delay: the source already reports playing, but its time stands at 0.
  // The next 30 frames carry it past the delay.
  Ticks(15);
  EXPECT_FLOAT_EQ(x->time(), 0);
  Ticks(30);
  EXPECT_GT(x->time(), 0);
}

TEST_F(SoundManagerTest, TheBinderAndTheSoundsOfUiEvents) {
  auto button = MakeRef<SceneObject>("Button");
  Quick::SoundBinder* binder = sm->Binder();
  binder->BindGameObjectSound(button.get(), "X", UIEventType::POINT_DOUBLE_CLICK);
  // A sound bound to the double click does not answer a click; the false result says that nothing
  // was played.
  EXPECT_FALSE(sm->PlayGameObjectClickSound(button.get()));
  EXPECT_EQ(Objects("X"), 0);
  binder->BindGameObjectClickSound(button.get(), "X");
  EXPECT_EQ(binder->GetGameObjectSoundName(button.get(), UIEventType::POINT_CLICK), "X");
  EXPECT_TRUE(sm->PlayGameObjectClickSound(button.get()));
  EXPECT_EQ(Objects("X"), 1);
  // Binding again replaces the name for this event alone; the double click keeps its sound.
  binder->BindGameObjectSound(button.get(), "", UIEventType::POINT_CLICK);
  EXPECT_EQ(binder->GetGameObjectSoundName(button.get(), UIEventType::POINT_CLICK), "");
  EXPECT_EQ(binder->GetGameObjectSoundName(button.get(), UIEventType::POINT_DOUBLE_CLICK), "X");
  binder->UnbindGameObjectAllSounds(button.get());
  EXPECT_EQ(binder->GetGameObjectSoundName(button.get(), UIEventType::POINT_DOUBLE_CLICK), "");
  EXPECT_THROW(binder->GetGameObjectSoundName(nullptr, UIEventType::POINT_CLICK), System::ArgumentNullException);
  EXPECT_THROW(binder->BindGameObjectClickSound(nullptr, "X"), System::ArgumentNullException);
  EXPECT_THROW(sm->PlayGameObjectClickSound(nullptr), System::ArgumentNullException);
}

}  // namespace
