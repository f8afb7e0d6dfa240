// SoundManager and SoundBinder: background music with fades, sound effects by name, the six stored audio
// settings, and the sounds bound to scene objects for UI events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class Coroutine;
class FrameBehaviour;
}  // namespace HalvaneEngine

namespace Quick {

enum class UIEventType : int32_t { POINT_CLICK = 1, POINT_DOUBLE_CLICK = 2 };
DRUNE_ENUM("Quick", UIEventType);

// Entries stay until unbound, also for objects that were destroyed.
class SoundBinder final : public System::Object {
  DRUNE_CLASS("Quick", SoundBinder, System::Object);

public:
  SoundBinder() = default;

  // A null or empty name unbinds. A null object is refused with ArgumentNullException.
  void BindGameObjectSound(HalvaneEngine::SceneObject* go, const std::optional<std::string>& soundName, UIEventType type);
  void BindGameObjectClickSound(HalvaneEngine::SceneObject* go, const std::optional<std::string>& soundName);
  void UnbindGameObjectSound(HalvaneEngine::SceneObject* go, UIEventType type);
  void UnbindGameObjectAllSounds(HalvaneEngine::SceneObject* go);
  // The bound name, or "" when there is none.
  std::string GetGameObjectSoundName(HalvaneEngine::SceneObject* go, UIEventType type) const;

private:
  struct Bound {
    System::Ref<HalvaneEngine::SceneObject> object;
    std::map<UIEventType, std::string> names;
  };
  std::map<const HalvaneEngine::SceneObject*, Bound> _gameObjectEventBindSounds;
};

// Every sound is a scene object of its own under "APIGame" with one audio source. Clips come from AudioFactory.
// Fades run as routines on the routine host that the frame loop hands down at wake-up, and one-shot effects
// leave the map through its timeout service; without them (a manager made before the frame loop woke), fades
// end at once and one-shot effects leave the map when the next one of their name starts.
class SoundManager final : public System::Object {
  DRUNE_CLASS("Quick", SoundManager, System::Object);

public:
  using Handler = std::function<void()>;
  using Timeout = std::function<void(Handler handler, float seconds)>;

  SoundManager(float bgmVolumn, float soundVolumn);

  // Handed down by the frame loop when it wakes (null and none when it goes).
  static void SetRoutineHost(HalvaneEngine::FrameBehaviour* host);
  static void SetTimeout(Timeout timeout);

  static constexpr const char* PREFS_KEY_MUSIC = "prefs_key_music";
  static constexpr const char* PREFS_KEY_SOUND = "prefs_key_sound";
  static constexpr const char* PREFS_KEY_AUDIO = "prefs_key_audio";
  static constexpr const char* PREFS_KEY_AUDIO_VOLUME = "prefs_key_audio_volume";
  static constexpr const char* PREFS_KEY_BGM_VOLUME = "prefs_key_bgm_volume";
  static constexpr const char* PREFS_KEY_SOUND_VOLUME = "prefs_key_sound_volume";

  SoundBinder* Binder() const { return _binder.get(); }
  HalvaneEngine::Transform* SoundsContainer();

  bool IsAudioOpen() const;
  void set_IsAudioOpen(bool value);
  float AudioVolume() const;
  void set_AudioVolume(float value);
  std::optional<std::string> CurrentBgm() const { return _currentBGM; }
  float BGMVolume() const;
  void set_BGMVolume(float value);
  float SoundVolume() const;
  void set_SoundVolume(float value);
  bool IsBGMOpen() const;
  void set_IsBGMOpen(bool value);
  bool IsSoundFxOpen() const;
  void set_IsSoundFxOpen(bool value);

  // The effective volumes.
  float musicVolume() const { return _bgmVolumn; }
  float soundVolume() const { return _soundVolumn; }

  void PlayBGM(const std::optional<std::string>& name, bool loop, float delayTime);
  void StopBGM(const std::optional<std::string>& name, Handler handler);
  void MuteBGM();
  void SetBGMSetting(bool isOn);
  void PlaySound(const std::optional<std::string>& name, bool loop, float delayTime);
  void StopSound(const std::optional<std::string>& name);
  bool PlayGameObjectSound(HalvaneEngine::SceneObject* go, UIEventType type);
  bool PlayGameObjectClickSound(HalvaneEngine::SceneObject* go);
  void SetBGMVolume(float targetVolume, Handler handler);

  // The sound object of a name, or null (for tests and tools).
  HalvaneEngine::SceneObject* SoundObject(std::string_view name) const;
  // A delay in seconds as the audio source's sample count: a negative or non-number delay is none, a huge one
  // the largest count.
  static uint64_t DelaySamples(float delayTime);

private:
  void StopFadeInOut();
  void FadeIn(HalvaneEngine::AudioSource* source, Handler handler);
  void FadeOut(HalvaneEngine::AudioSource* source, Handler handler);
  void FadeTo(HalvaneEngine::AudioSource* source, float targetVolume, Handler handler);
  System::Ref<HalvaneEngine::Coroutine> FadeInOutHandler(HalvaneEngine::AudioSource* source, float targetVolume,
                                                         Handler handler);
  System::Ref<HalvaneEngine::AudioSource> GetAudioSource(const std::string& keyName);
  void PlayBackgroundMusic(const std::optional<std::string>& res, bool loop, float delay);
  HalvaneEngine::AudioSource* CurrentSource() const;

  float _bgmVolumn;
  float _soundVolumn;
  std::optional<std::string> _currentBGM;
  System::Ref<SoundBinder> _binder;
  std::map<std::string, System::Ref<HalvaneEngine::SceneObject>, std::less<>> _gameObjectsDict;
  System::Ref<HalvaneEngine::Transform> _soundsContainer;
  System::Ref<HalvaneEngine::Coroutine> _fadeIn;
  System::Ref<HalvaneEngine::Coroutine> _fadeOut;
};

}  // namespace Quick
