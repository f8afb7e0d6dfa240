// The legacy player's stored settings, music and effects.
#include "resources/AudioPlay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneObject.h"
#include "resources/AudioFactory.h"

namespace audio {

using HalvaneEngine::AudioClip;
using HalvaneEngine::AudioSource;
using HalvaneEngine::PreferenceStore;

// Plays one looping music track on a source of its own and hands effects to AudioPlayScript, which
// gives each effect a separate source. Awake creates both players and then applies the stored
// switches and volumes, so it has to run before the other methods, which use musicSource and
// script unchecked. Clips come from AudioFactory through callbacks, at once or later. Switches and
// volumes are saved on change; the effect speed is not stored.
System::Ref<AudioPlay> AudioPlay::_Instance;

namespace {
// NaN becomes 0 because clamp would pass it through, and NaN never equals the current volume in
// the setters. Otherwise 1.7 gives 1 and -0.2 gives 0.
float Clamp01(float v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioPlay* AudioPlay::Instance() {
  if (!_Instance) {
    auto object = System::MakeRef<HalvaneEngine::SceneObject>("AudioPlayGameObject");
    HalvaneEngine::EngineObject::DontDestroyOnLoad(object.get());
    _Instance = object->AddComponent<AudioPlay>();
  }
  return _Instance.get();
}

void AudioPlay::ResetStatics() { _Instance = nullptr; }

void AudioPlay::Awake() {
  musicSource = sceneObject()->AddComponent<AudioSource>();
  musicSource->set_loop(true);
  // Sets the source to the initial 0 here, because set_musicVol returns early when the stored
  // volume is 0 too and would leave the source untouched.
  musicSource->set_volume(musicVolumn);
  script = sceneObject()->AddComponent<AudioPlayScript>();
  if (PreferenceStore::HasKey(MUSIC_PLAY_KEY)) isMusicPlay = PreferenceStore::GetInt(MUSIC_PLAY_KEY) == 1;
  set_musicVol(PreferenceStore::HasKey(MUSIC_PLAY_KEY_VOL) ? PreferenceStore::GetFloat(MUSIC_PLAY_KEY_VOL)
                                                           : defaultMusicVolumn);
  if (PreferenceStore::HasKey(EFFECT_PLAY_KEY)) isEffectPlay = PreferenceStore::GetInt(EFFECT_PLAY_KEY) == 1;
  set_effectVol(PreferenceStore::HasKey(EFFECT_PLAY_KEY_VOL) ? PreferenceStore::GetFloat(EFFECT_PLAY_KEY_VOL)
                                                             : defaultEffectVolumn);
}

void AudioPlay::set_musicVol(float value) {
  value = Clamp01(value);
  if (value == musicVolumn) return;
  PreferenceStore::SetFloat(MUSIC_PLAY_KEY_VOL, value);
  PreferenceStore::Save();
  musicSource->set_volume(value);
  musicVolumn = value;
}

void AudioPlay::set_effectVol(float value) {
  value = Clamp01(value);
  if (value == effectVolumn) return;
  PreferenceStore::SetFloat(EFFECT_PLAY_KEY_VOL, value);
  PreferenceStore::Save();
  // Reaches the effects now playing and is kept by the script for those started later.
  script->SetPlayEffectVol(value);
  effectVolumn = value;
}

void AudioPlay::PlayMusic(std::string_view _path) {
  if (AudioClip* current = musicSource->clip()) {
    // The names compare because the cache gives each delivered clip its request name. A repeated
    // request neither reloads nor restarts the track.
    if (current->name() == _path) return;
    AudioFactory::Instance()->RemoveClip(current);
  }
  System::Ref<AudioPlay> self(this);
  // The final false marks the music as kept, so an unforced Dispose of the cache passes over it.
  AudioFactory::Instance()->GetClip(
      _path,
      [self](System::Ref<AudioClip> clip) {
        // Set even while music is switched off, so that SetIsMusicPlay(true) has a clip to start.
        self->musicSource->set_clip(std::move(clip));
        if (self->isMusicPlay) self->musicSource->Play();
      },
      false);
}

void AudioPlay::PlayEffect(std::string_view _path) {
  if (!isEffectPlay) return;
  System::Ref<AudioPlayScript> player = script;
  AudioFactory::Instance()->GetClip(_path, [player](System::Ref<AudioClip> clip) { player->PlayEffect(std::move(clip)); });
}

void AudioPlay::SetIsMusicPlay(bool _b) {
  isMusicPlay = _b;
  PreferenceStore::SetInt(MUSIC_PLAY_KEY, _b ? 1 : 0);
  PreferenceStore::Save();
  if (_b) {
    if (musicSource->clip() != nullptr) musicSource->Play();
  } else if (musicSource->isPlaying()) {
    musicSource->Stop();
  }
}

// Only later PlayEffect calls see the switch; effects already playing run on.
void AudioPlay::SetIsEffectPlay(bool _b) {
  isEffectPlay = _b;
  PreferenceStore::SetInt(EFFECT_PLAY_KEY, _b ? 1 : 0);
  PreferenceStore::Save();
}

void AudioPlay::SetPlayEffectSpeed(float _speed) { script->SetPlayEffectSpeed(_speed); }

void AudioPlayScript::PlayEffect(System::Ref<AudioClip> _clip) {
  HalvaneEngine::SceneObject* object = sceneObject();
  if (object == nullptr) return;
  // A new source per effect lets effects overlap, even with the same clip; Update removes it after
  // it stops.
  System::Ref<AudioSource> source = object->AddComponent<AudioSource>();
  source->set_clip(std::move(_clip));
  source->set_pitch(pitch);
  source->set_volume(volume);
  source->Play();
  effectSources.push_back(source);
}

void AudioPlayScript::SetPlayEffectVol(float _vol) {
  volume = _vol;
  for (auto& source : effectSources) source->set_volume(_vol);
}

void AudioPlayScript::SetPlayEffectSpeed(float _speed) {
  pitch = _speed;
  for (auto& source : effectSources) source->set_pitch(_speed);
}

void AudioPlayScript::Update() {
  // Runs backwards so an erase moves only entries already visited: erasing index 1 of 3 shifts old
  // index 2, and index 0 comes next. An empty list ends the loop at once.
  for (size_t i = effectSources.size(); i-- > 0;) {
    if (effectSources[i]->isPlaying()) continue;
    HalvaneEngine::EngineObject::Destroy(effectSources[i].get());
    effectSources.erase(effectSources.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace audio
