// The audio stand-in's play state, the clip cache and the legacy player's stored settings, music and effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/anim/AudioSource.h"
#include "resources/AudioFactory.h"
#include "resources/AudioPlay.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using audio::AudioPlay;
using HalvaneEngine::AudioClip;
using HalvaneEngine::AudioSource;
using HalvaneEngine::PreferenceStore;
using HalvaneEngine::SceneObject;

// Drives an audio source, the clip cache and the music and effects player frame by frame, with a
// loader that makes clips from a table in place of real assets. SetUp points the stored
// preferences at an empty folder and resets player and cache before it installs the loader. The
// loader notes each name in requests and answers at once, or puts the answer in pending while
// holdBack is set, until Deliver runs. The player reads its preferences when Instance creates it,
// so a test that stores settings must do so before that call.
class AudioTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The process id gives each running test process its own folder, so that parallel runs do not
    // delete each other's preferences.
    dir = fs::temp_directory_path() / ("drune-audio-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HalvaneEngine::Application::SetPersistentDataPath(dir.string());
    // Comes after the path change, so that the store reads from the new, empty folder.
    PreferenceStore::Reload();
    AudioPlay::ResetStatics();
    AudioFactory::ResetStatics();
    // Clips of the table load at once, unless held back for a later Deliver.
    AudioFactory::SetLoader([this](const std::string& name, AudioClipCallback deliver) {
      // Names are noted before the lookup, so unknown clips count too, while a request the cache
      // answers itself leaves no entry here.
      requests.push_back(name);
      auto found = lengths.find(name);
      // A name missing from lengths yields a null clip, which plays the part of a failed load. The
      // clip is called "asset" so that a test which later reads "bgm" proves the cache renamed it.
      auto clip = found == lengths.end() ? nullptr : System::MakeRef<AudioClip>("asset", found->second);
      // The clip exists already when it is held back; only its delivery waits.
      if (holdBack) pending.emplace_back(std::move(deliver), clip);
      else deliver(clip);
    });
  }
  void TearDown() override {
    // Player and cache are static and would otherwise carry clips and settings into the next test.
    AudioPlay::ResetStatics();
    AudioFactory::ResetStatics();
    EngineFixture::TearDown();
    PreferenceStore::Reload();
    HalvaneEngine::Application::Reset();
    fs::remove_all(dir);
  }
  void Deliver() {
    // The list is moved out first, because a callback may request another clip and so append to
    // pending during the loop. Such a request waits for the next Deliver.
    auto now = std::move(pending);
    pending.clear();
    for (auto& [deliver, clip] : now) deliver(clip);
  }
  // Counts the components on the scene object itself, so a source that left the script's list but
  // was never removed would still show up.
  static size_t Sources(const AudioPlay& player) {
    return player.sceneObject()->GetComponents<AudioSource>().size();
  }

  fs::path dir;
  // Lengths are in seconds. The music clips outlast every test here, while "hit" is short enough
  // to end within a few frames.
  std::map<std::string, float> lengths{{"bgm", 30}, {"town", 20}, {"hit", 0.1f}};
  std::vector<std::string> requests;
  bool holdBack = false;
  std::vector<std::pair<AudioClipCallback, System::Ref<AudioClip>>> pending;
};

TEST_F(AudioTest, SourcePlaysForItsClipsLengthAtItsPitch) {
  auto object = System::MakeRef<SceneObject>("speaker");
  auto source = object->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying());  // no clip
  source->set_clip(System::MakeRef<AudioClip>("c", 0.2f));
  // Pitch 2 halves the playing time of the 0.2 s clip to 0.1 s. Two frames of 1/30 s cover about
  // 0.13 s of the clip, four cover about 0.27 s and so pass its end.
  source->set_pitch(2);
  source->Play();
  Ticks(2);
  EXPECT_TRUE(source->isPlaying());
  Ticks(2);  // 0.13 s at pitch 2 covers the clip
  EXPECT_FALSE(source->isPlaying());

  source->set_loop(true);
  source->Play();
  // Thirty frames are one second, about ten passes through the clip, so only looping can keep it
  // playing.
  Ticks(30);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->set_volume(3);
  EXPECT_EQ(source->volume(), 1.0f);
}

TEST_F(AudioTest, ClipCacheLoadsOnceAndKeepsWhatARequestAskedToKeep) {
  // Holding back lets the second request for "bgm" arrive while the first is still loading.
  holdBack = true;
  std::vector<std::string> got;
  auto note = [&](std::string who) {
    // The name is captured by value, since the parameter is gone by the time the callback runs;
    // got is the test's own list.
    return [&got, who](System::Ref<AudioClip> clip) { got.push_back(who + "=" + (clip ? clip->name() : "null")); };
  };
  AudioFactory& cache = *AudioFactory::Instance();
  EXPECT_EQ(cache.GetClip("bgm", note("a")), nullptr);
  // Passing false asks the cache to keep the clip. One such request is enough, even though the
  // first one for "bgm" did not ask, and this is why "bgm" outlives Dispose(false) below.
  EXPECT_EQ(cache.GetClip("bgm", note("b"), false), nullptr);
  Deliver();
  // One load; the clip takes its key as its name; waiting callbacks in request order; later requests at once.
  EXPECT_EQ(requests, std::vector<std::string>{"bgm"});
  EXPECT_EQ(got, (std::vector<std::string>{"a=bgm", "b=bgm"}));
  EXPECT_NE(cache.GetClip("bgm", note("c")), nullptr);
  EXPECT_EQ(got.back(), "c=bgm");

  // A failed load still calls back, with null, and leaves an entry that the plain Dispose clears.
  cache.GetClip("nothing", note("d"));
  Deliver();
  EXPECT_EQ(got.back(), "d=null");
  EXPECT_TRUE(log.Contains("[AudioFactoryUnit] Get asset failed:"));

  cache.GetClip("hit", nullptr);
  Deliver();
  cache.Dispose(false);
  EXPECT_TRUE(cache.Has("bgm"));
  EXPECT_FALSE(cache.Has("hit"));
  EXPECT_FALSE(cache.Has("nothing"));
  // Removal by clip ignores the wish to keep it. The reference returned by GetClip lives until the
  // end of the statement, so the raw pointer stays valid during the call.
  cache.RemoveClip(cache.GetClip("bgm", nullptr).get());
  EXPECT_FALSE(cache.Has("bgm"));
  cache.RemoveClip(nullptr);
}

// One row of preferences to store before the player is created, with the switches and volumes it
// must then show.
struct StoredCase {
  const char* name;
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, float>> floats;
  bool music, effects;
  float musicVol, effectVol;
};

TEST_F(AudioTest, PlayerTakesItsStoredSettingsAtCreation) {
  // A missing switch means on, a stored 1 means on, and 0 and 2 both mean off. A stored volume of
  // 0 is kept and not taken for a missing one, which would give 0.5; a stored 7 is clamped to 1.
  const std::vector<StoredCase> cases = {
      {"nothing stored", {}, {}, true, true, 0.6f, 0.5f},
      {"switches of 1", {{"MUSIC_PLAY_KEY", 1}, {"EFFECT_PLAY_KEY", 1}}, {}, true, true, 0.6f, 0.5f},
      {"switches of 2", {{"MUSIC_PLAY_KEY", 2}, {"EFFECT_PLAY_KEY", 2}}, {}, false, false, 0.6f, 0.5f},
      {"switches of 0", {{"MUSIC_PLAY_KEY", 0}}, {}, false, true, 0.6f, 0.5f},
      {"volumes", {}, {{"MUSIC_PLAY_KEY_VOL", 0.25f}, {"EFFECT_PLAY_KEY_VOL", 0}}, true, true, 0.25f, 0.0f},
      {"volume out of range", {}, {{"MUSIC_PLAY_KEY_VOL", 7}}, true, true, 1.0f, 0.5f},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::SetPersistentDataPath(dir.string());
    AudioPlay::ResetStatics();
    // Keys of the previous case must go: the effect switch of 2 would otherwise still be there for
    // "switches of 0", which expects effects to be on.
    PreferenceStore::DeleteAll();
    for (auto& [k, v] : c.ints) PreferenceStore::SetInt(k, v);
    for (auto& [k, v] : c.floats) PreferenceStore::SetFloat(k, v);
    AudioPlay& player = *AudioPlay::Instance();
    EXPECT_EQ(player.sceneObject()->name(), "AudioPlayGameObject");
    EXPECT_EQ(player.isMusicPlay, c.music);
    EXPECT_EQ(player.isEffectPlay, c.effects);
    EXPECT_EQ(player.musicVol(), c.musicVol);
    EXPECT_EQ(player.effectVol(), c.effectVol);
    // The stored volume must reach the source that plays and the script, not just the player's own
    // getters.
    EXPECT_EQ(player.musicSource->volume(), c.musicVol);
    EXPECT_TRUE(player.musicSource->loop());
    EXPECT_EQ(player.script->volume, c.effectVol);
  }
}

TEST_F(AudioTest, VolumesAreClampedStoredAndApplied) {
  AudioPlay& player = *AudioPlay::Instance();
  // The setters clamp to the range 0 to 1 before they store, so 1.5 is saved as 1 and -2 as 0.
  player.set_musicVol(1.5f);
  player.set_effectVol(-2);
  PreferenceStore::Reload();  // what was saved
  EXPECT_EQ(PreferenceStore::GetFloat("MUSIC_PLAY_KEY_VOL"), 1.0f);
  EXPECT_EQ(PreferenceStore::GetFloat("EFFECT_PLAY_KEY_VOL"), 0.0f);
  EXPECT_EQ(player.musicSource->volume(), 1.0f);
  EXPECT_EQ(player.musicVol(), 1.0f);
  EXPECT_EQ(player.script->volume, 0.0f);
}

TEST_F(AudioTest, MusicKeepsOneClipAndFollowsItsSwitch) {
  AudioPlay& player = *AudioPlay::Instance();
  player.PlayMusic("bgm");
  ASSERT_NE(player.musicSource->clip(), nullptr);
  EXPECT_EQ(player.musicSource->clip()->name(), "bgm");
  EXPECT_TRUE(player.musicSource->isPlaying());
  player.PlayMusic("bgm");
  // Playing the current piece again causes no second load.
  EXPECT_EQ(requests.size(), 1u);

  // Another piece releases the current clip from the cache; music clips survive a plain clear.
  player.PlayMusic("town");
  EXPECT_FALSE(AudioFactory::Instance()->Has("bgm"));
  EXPECT_EQ(player.musicSource->clip()->name(), "town");
  AudioFactory::Instance()->Dispose(false);
  EXPECT_TRUE(AudioFactory::Instance()->Has("town"));

  player.SetIsMusicPlay(false);
  EXPECT_FALSE(player.musicSource->isPlaying());
  EXPECT_EQ(PreferenceStore::GetInt("MUSIC_PLAY_KEY"), 0);
  // While the switch is off a new piece still replaces the clip, but silently. Switching on then
  // starts "bgm", the piece asked for last, and not "town".
  player.PlayMusic("bgm");
  EXPECT_EQ(player.musicSource->clip()->name(), "bgm");
  EXPECT_FALSE(player.musicSource->isPlaying());
  player.SetIsMusicPlay(true);
  EXPECT_TRUE(player.musicSource->isPlaying());
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("MUSIC_PLAY_KEY"), 1);
}

TEST_F(AudioTest, EffectSourcesLeaveOnceTheirClipsEnd) {
  AudioPlay& player = *AudioPlay::Instance();
  player.SetPlayEffectSpeed(0.5f);
  const size_t base = Sources(player);  // the music source
  player.PlayEffect("hit");
  player.PlayEffect("hit");
  ASSERT_EQ(player.script->effectSources.size(), 2u);
  EXPECT_EQ(Sources(player), base + 2);
  EXPECT_EQ(player.script->effectSources[0]->pitch(), 0.5f);
  // This 0.5 is the default effect volume with nothing stored, not the speed set above, which
  // shows up as the pitch.
  EXPECT_EQ(player.script->effectSources[0]->volume(), 0.5f);
  EXPECT_EQ(requests.size(), 1u);  // the clip is cached after the first

  // 0.1 s at half speed lasts 0.2 s: six frames, then gone at the end of the frame that finds it done.
  Ticks(6);
  EXPECT_EQ(player.script->effectSources.size(), 2u);
  Ticks(1);
  EXPECT_TRUE(player.script->effectSources.empty());
  EXPECT_EQ(Sources(player), base);

  player.SetIsEffectPlay(false);
  // With the switch off no source is made at all. "town" lasts 20 s, so a source made by mistake
  // would still be in the list.
  player.PlayEffect("town");
  EXPECT_TRUE(player.script->effectSources.empty());
  EXPECT_EQ(PreferenceStore::GetInt("EFFECT_PLAY_KEY"), 0);
}

}  // namespace
