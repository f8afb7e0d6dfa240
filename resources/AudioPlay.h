// A music-and-effects player with its own stored switches and volumes, apart from the sound manager.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace audio {

// Plays effects, each on an audio source of its own on this object, and drops the sources whose clips ended.
class AudioPlayScript final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("audio", AudioPlayScript, HalvaneEngine::FrameBehaviour);

public:
  void PlayEffect(System::Ref<HalvaneEngine::AudioClip> _clip);
  // Also for the sources that play already.
  void SetPlayEffectVol(float _vol);
  void SetPlayEffectSpeed(float _speed);

  void Update() override;

  std::vector<System::Ref<HalvaneEngine::AudioSource>> effectSources;
  float pitch = 1;
  float volume = 0;
};

class AudioPlay final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("audio", AudioPlay, HalvaneEngine::FrameBehaviour);

public:
  // Made on first use on the scene object "AudioPlayGameObject", kept across scene loads.
  static AudioPlay* Instance();
  // For tests: the next Instance makes a new player.
  static void ResetStatics();

  // Reads the stored switches and volumes.
  void Awake() override;

  float musicVol() const { return musicVolumn; }
  // Kept within 0 to 1; a new value is stored (and saved) and applied.
  void set_musicVol(float value);
  float effectVol() const { return effectVolumn; }
  void set_effectVol(float value);

  void PlayMusic(std::string_view _path);
  void PlayEffect(std::string_view _path);
  void SetIsMusicPlay(bool _b);
  void SetIsEffectPlay(bool _b);
  void SetPlayEffectSpeed(float _speed);

  static constexpr float defaultMusicVolumn = 0.6f;
  static constexpr float defaultEffectVolumn = 0.5f;
  static constexpr const char* MUSIC_PLAY_KEY = "MUSIC_PLAY_KEY";
  static constexpr const char* MUSIC_PLAY_KEY_VOL = "MUSIC_PLAY_KEY_VOL";
  static constexpr const char* EFFECT_PLAY_KEY = "EFFECT_PLAY_KEY";
  static constexpr const char* EFFECT_PLAY_KEY_VOL = "EFFECT_PLAY_KEY_VOL";

  System::Ref<AudioPlayScript> script;
  System::Ref<HalvaneEngine::AudioSource> musicSource;
  float musicVolumn = 0;
  float effectVolumn = 0;
  bool isMusicPlay = true;
  bool isEffectPlay = true;

private:
  static System::Ref<AudioPlay> _Instance;
};

}  // namespace audio
