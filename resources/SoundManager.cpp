// The sound manager's music, effects, fades and stored settings, and the sound binder's table.
#include "resources/SoundManager.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/Coroutine.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/system/Exception.h"
#include "resources/AudioFactory.h"

namespace Quick {

using HalvaneEngine::AudioClip;
using HalvaneEngine::AudioListener;
using HalvaneEngine::AudioSource;
using HalvaneEngine::FrameBehaviour;
using HalvaneEngine::PreferenceStore;
using HalvaneEngine::SceneObject;
using System::Ref;

namespace {

// Plays music and effects on scene objects made for each sound, stores the audio settings and maps
// scene objects to sound names. Playing makes an object with a source, asks AudioFactory for the
// clip and starts it in the callback, which first checks that the source still lives. Music
// follows one current name: a switch fades the old track out and starts the new one from the
// fade's handler. The name map lets later calls find a sound's object again. Starting a fade stops
// the one before it, and the routine host and timeout service are static, so managers share them.
Ref<FrameBehaviour>& RoutineHostRef() {
  static Ref<FrameBehaviour> host;
  return host;
}

SoundManager::Timeout& TimeoutRef() {
  static SoundManager::Timeout timeout;
  return timeout;
}

// An inactive host counts as none, so FadeInOutHandler then finishes its fade at once instead of
// starting a routine.
FrameBehaviour* RoutineHost() {
  FrameBehaviour* host = RoutineHostRef().get();
  return HalvaneEngine::IsAlive(host) && host->sceneObject() != nullptr && host->sceneObject()->activeInHierarchy()
             ? host
             : nullptr;
}

void RequireObject(const SceneObject* go) {
  if (go == nullptr) throw System::ArgumentNullException("Value cannot be null.", "key");
}

// No name and an empty name give the same key, "".
std::string Key(const std::optional<std::string>& name) { return name.value_or(std::string()); }

}  // namespace

// ---- SoundBinder

void SoundBinder::BindGameObjectSound(SceneObject* go, const std::optional<std::string>& soundName, UIEventType type) {
  RequireObject(go);
  // Empty names are never stored, so an empty result from GetGameObjectSoundName can only mean
  // that nothing is bound.
  if (!soundName || soundName->empty()) {
    UnbindGameObjectSound(go, type);
    return;
  }
  Bound& bound = _gameObjectEventBindSounds[go];
  // The map key is a bare pointer; the Ref beside it holds the object for as long as the entry
  // exists.
  bound.object = Ref<SceneObject>(go);
  bound.names[type] = *soundName;
}

void SoundBinder::BindGameObjectClickSound(SceneObject* go, const std::optional<std::string>& soundName) {
  BindGameObjectSound(go, soundName, UIEventType::POINT_CLICK);
}

void SoundBinder::UnbindGameObjectSound(SceneObject* go, UIEventType type) {
  RequireObject(go);
  auto it = _gameObjectEventBindSounds.find(go);
  if (it == _gameObjectEventBindSounds.end()) return;
  it->second.names.erase(type);
  // The entry goes with its last name, which also lets go of the Ref to the object.
  if (it->second.names.empty()) _gameObjectEventBindSounds.erase(it);
}

void SoundBinder::UnbindGameObjectAllSounds(SceneObject* go) {
  RequireObject(go);
  _gameObjectEventBindSounds.erase(go);
}

std::string SoundBinder::GetGameObjectSoundName(SceneObject* go, UIEventType type) const {
  RequireObject(go);
  auto it = _gameObjectEventBindSounds.find(go);
  if (it == _gameObjectEventBindSounds.end()) return {};
  auto name = it->second.names.find(type);
  return name == it->second.names.end() ? std::string() : name->second;
}

// ---- SoundManager: services, settings

SoundManager::SoundManager(float bgmVolumn, float soundVolumn)
    : _bgmVolumn(bgmVolumn), _soundVolumn(soundVolumn), _binder(System::MakeRef<SoundBinder>()) {}

void SoundManager::SetRoutineHost(FrameBehaviour* host) { RoutineHostRef() = Ref<FrameBehaviour>(host); }

void SoundManager::SetTimeout(Timeout timeout) { TimeoutRef() = std::move(timeout); }

HalvaneEngine::Transform* SoundManager::SoundsContainer() {
  // The transform is cached but searched for again once it has been destroyed. If "APIGame" is not
  // found the result is null and the next call searches again.
  if (!HalvaneEngine::IsAlive(_soundsContainer)) {
    Ref<SceneObject> host = SceneObject::Find("APIGame");
    _soundsContainer = host ? Ref<HalvaneEngine::Transform>(host->transform()) : nullptr;
  }
  return _soundsContainer.get();
}

bool SoundManager::IsAudioOpen() const { return PreferenceStore::GetInt(PREFS_KEY_AUDIO, 1) != 0; }

void SoundManager::set_IsAudioOpen(bool value) {
  PreferenceStore::SetInt(PREFS_KEY_AUDIO, value ? 1 : 0);
  // The stored flag only keeps new sounds from starting; pausing the listener acts on those
  // already playing.
  AudioListener::set_pause(!value);
}

float SoundManager::AudioVolume() const {
  return PreferenceStore::GetFloat(PREFS_KEY_AUDIO_VOLUME, AudioListener::volume());
}

void SoundManager::set_AudioVolume(float value) {
  PreferenceStore::SetFloat(PREFS_KEY_AUDIO_VOLUME, value);
  AudioListener::set_volume(value);
}

float SoundManager::BGMVolume() const { return PreferenceStore::GetFloat(PREFS_KEY_BGM_VOLUME, _bgmVolumn); }

void SoundManager::set_BGMVolume(float value) {
  // The preference keeps the plain value and the field the scaled one: with an audio volume of
  // 0.8, setting 0.5 stores 0.5 and makes the effective volume 0.4.
  _bgmVolumn = AudioVolume() * value;
  PreferenceStore::SetFloat(PREFS_KEY_BGM_VOLUME, value);
  if (AudioSource* source = CurrentSource()) source->set_volume(_bgmVolumn);
}

float SoundManager::SoundVolume() const { return PreferenceStore::GetFloat(PREFS_KEY_SOUND_VOLUME, _soundVolumn); }

void SoundManager::set_SoundVolume(float value) {
  // PlaySound reads this field when a clip arrives, so effects already playing keep their volume.
  _soundVolumn = AudioVolume() * value;
  PreferenceStore::SetFloat(PREFS_KEY_SOUND_VOLUME, value);
}

bool SoundManager::IsBGMOpen() const { return PreferenceStore::GetInt(PREFS_KEY_MUSIC, 1) != 0; }

void SoundManager::set_IsBGMOpen(bool value) {
  PreferenceStore::SetInt(PREFS_KEY_MUSIC, value ? 1 : 0);
  // Switching off stops the current track; switching on only stores the setting and starts
  // nothing.
  SetBGMSetting(value);
}

bool SoundManager::IsSoundFxOpen() const { return PreferenceStore::GetInt(PREFS_KEY_SOUND, 1) != 0; }

void SoundManager::set_IsSoundFxOpen(bool value) { PreferenceStore::SetInt(PREFS_KEY_SOUND, value ? 1 : 0); }

// The object found may already be destroyed, so callers check IsAlive before they use it.
SceneObject* SoundManager::SoundObject(std::string_view name) const {
  auto it = _gameObjectsDict.find(name);
  return it == _gameObjectsDict.end() ? nullptr : it->second.get();
}

AudioSource* SoundManager::CurrentSource() const {
  if (!_currentBGM || _currentBGM->empty()) return nullptr;
  SceneObject* object = SoundObject(*_currentBGM);
  if (!HalvaneEngine::IsAlive(object)) return nullptr;
  return object->GetComponent<AudioSource>().get();
}

// The first test is written as "not greater than 0" because NaN fails every comparison and so
// gives 0 too. A delay of 2.7 gives 2, and 0.9 gives 0.
uint64_t SoundManager::DelaySamples(float delayTime) {
  // Truncated as a count, with the ends that a float-to-integer conversion leaves undefined made definite.
  if (!(delayTime > 0)) return 0;
  // The constant is 2 to the power of 64, one above UINT64_MAX, and a float holds it exactly.
  if (delayTime >= 18446744073709551616.0f) return UINT64_MAX;
  return static_cast<uint64_t>(delayTime);
}

// ---- Sound objects

Ref<AudioSource> SoundManager::GetAudioSource(const std::string& keyName) {
  auto object = System::MakeRef<SceneObject>(keyName);
  object->transform()->SetParent(SoundsContainer());
  object->transform()->set_localPosition(HalvaneEngine::Vector3(0, 0, 0));
  return object->AddComponent<AudioSource>();
}

// ---- Music

void SoundManager::PlayBGM(const std::optional<std::string>& name, bool loop, float delayTime) {
  if (!IsAudioOpen() || name == _currentBGM) return;
  if (!_currentBGM || _currentBGM->empty()) {
    PlayBackgroundMusic(name, loop, delayTime);
    return;
  }
  Ref<SoundManager> self(this);
  // The new track waits for the old one's fade. If the old name is not in the map, StopBGM calls
  // the handler at once, so the switch still goes through.
  StopBGM(_currentBGM, [self, name, loop, delayTime] { self->PlayBackgroundMusic(name, loop, delayTime); });
}

void SoundManager::PlayBackgroundMusic(const std::optional<std::string>& res, bool loop, float delay) {
  if (!IsBGMOpen()) return;
  // Set before the clip arrives, so that PlayBGM ignores a repeated request for the same name
  // during the load.
  _currentBGM = res;
  std::string key = Key(res);
  if (SceneObject* existing = SoundObject(key)) {
    Ref<AudioSource> source = HalvaneEngine::IsAlive(existing) ? existing->GetComponent<AudioSource>() : nullptr;
    // A track silenced by MuteBGM is faded back in; one that is not muted is left as it is.
    if (source && source->mute()) {
      source->set_mute(false);
      FadeIn(source.get(), nullptr);
    }
    return;
  }
  Ref<AudioSource> source = GetAudioSource(key);
  // Only looping music enters the map. A one-shot track is destroyed by the timed Destroy in the
  // callback below.
  if (loop) _gameObjectsDict[key] = Ref<SceneObject>(source->sceneObject());
  Ref<SoundManager> self(this);
  AudioFactory::Instance()->GetClip(
      key,
      [self, source, loop, delay](Ref<AudioClip> clip) {
        if (!clip || !HalvaneEngine::IsAlive(source) || !HalvaneEngine::IsAlive(source->sceneObject())) return;
        // Silent before Play, so that FadeIn climbs from 0 to the effective music volume.
        source->set_volume(0);
        source->set_clip(clip);
        source->set_loop(loop);
        source->Play(DelaySamples(delay));
        self->FadeIn(source.get(), nullptr);
        if (!loop) HalvaneEngine::EngineObject::Destroy(source->sceneObject(), clip->length());
      },
      false);
}

void SoundManager::StopBGM(const std::optional<std::string>& name, Handler handler) {
  std::string key = Key(name);
  auto it = _gameObjectsDict.find(key);
  if (it == _gameObjectsDict.end()) {
    if (handler) handler();
    return;
  }
  // This Ref keeps the object held until finish is done, which erases the map entry on its way.
  Ref<SceneObject> object = it->second;
  Ref<AudioSource> source = HalvaneEngine::IsAlive(object) ? object->GetComponent<AudioSource>() : nullptr;
  Ref<SoundManager> self(this);
  auto finish = [self, object, source, key, handler] {
    if (source && source->clip() != nullptr) AudioFactory::Instance()->RemoveClip(source->clip());
    HalvaneEngine::EngineObject::Destroy(object.get());
    self->_gameObjectsDict.erase(key);
    // Cleared before the handler runs, because the handler may start the next track and set the
    // name anew.
    self->_currentBGM = std::string();
    if (handler) handler();
  };
  if (!source) {
    finish();
    return;
  }
  FadeOut(source.get(), finish);
}

void SoundManager::MuteBGM() {
  AudioSource* source = CurrentSource();
  if (source == nullptr) return;
  // The handler runs only when the fade ends, so it holds its own Ref to the source. The map entry
  // stays, which lets PlayBackgroundMusic unmute the track later.
  Ref<AudioSource> held(source);
  FadeOut(source, [held] { held->set_mute(true); });
}

void SoundManager::SetBGMSetting(bool isOn) {
  if (!isOn && _currentBGM && !_currentBGM->empty()) StopBGM(_currentBGM, [] {});
}

void SoundManager::SetBGMVolume(float targetVolume, Handler handler) {
  AudioSource* source = CurrentSource();
  // With nothing to fade the handler is still called, so a caller waiting for it goes on.
  if (source == nullptr) {
    if (handler) handler();
    return;
  }
  FadeTo(source, targetVolume, [handler] {
    if (handler) handler();
  });
}

// ---- Effects

void SoundManager::PlaySound(const std::optional<std::string>& name, bool loop, float delayTime) {
  if (!IsAudioOpen() || !IsSoundFxOpen()) return;
  std::string key = Key(name);
  Ref<AudioSource> source = GetAudioSource(key);
  // An entry already present is kept: when an effect overlaps itself, the later object is not the
  // one found by name.
  if (_gameObjectsDict.find(key) == _gameObjectsDict.end()) _gameObjectsDict[key] = Ref<SceneObject>(source->sceneObject());
  Ref<SoundManager> self(this);
  AudioFactory::Instance()->GetClip(key, [self, source, key, loop, delayTime](Ref<AudioClip> clip) {
    if (!clip || !HalvaneEngine::IsAlive(source) || !HalvaneEngine::IsAlive(source->sceneObject())) return;
    source->set_clip(clip);
    source->set_loop(loop);
    source->set_volume(self->_soundVolumn);
    source->Play(DelaySamples(delayTime));
    if (loop) return;
    HalvaneEngine::EngineObject::Destroy(source->sceneObject(), clip->length());
    Handler leave = [self, key] { self->_gameObjectsDict.erase(key); };
    if (TimeoutRef()) {
      TimeoutRef()(leave, clip->length());
    } else if (FrameBehaviour* host = RoutineHost()) {
      // The routine body is called repeatedly: the first call returns the wait, the second removes
      // the entry and ends. The flag is shared so that copies of the closure see the same state.
      auto waited = std::make_shared<bool>(false);
      float length = clip->length();
      host->StartCoroutine([waited, leave, length]() -> std::optional<System::Any> {
        if (!*waited) {
          *waited = true;
          return System::Any(Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForSeconds>(length)));
        }
        leave();
        return std::nullopt;
      });
    }
  });
}

void SoundManager::StopSound(const std::optional<std::string>& name) {
  auto it = _gameObjectsDict.find(Key(name));
  if (it == _gameObjectsDict.end()) return;
  Ref<SceneObject> object = it->second;
  _gameObjectsDict.erase(it);
  // A one-shot effect's destruction may be pending already (at its clip's end), which a second Destroy does not
  // bring forward: its source stops now.
  if (HalvaneEngine::IsAlive(object))
    if (Ref<AudioSource> source = object->GetComponent<AudioSource>()) source->Stop();
  HalvaneEngine::EngineObject::Destroy(object.get());
}

bool SoundManager::PlayGameObjectSound(SceneObject* go, UIEventType type) {
  std::string name = _binder->GetGameObjectSoundName(go, type);
  if (name.empty()) return false;
  // True tells that a sound is bound, not that it is heard: PlaySound returns silently when audio
  // or effects are off.
  PlaySound(name, false, 0);
  return true;
}

bool SoundManager::PlayGameObjectClickSound(SceneObject* go) {
  return PlayGameObjectSound(go, UIEventType::POINT_CLICK);
}

// ---- Fades

void SoundManager::StopFadeInOut() {
  // Takes the host itself, not RoutineHost, so fades are also stopped on a host that has become
  // inactive. A fade stopped here does not call its handler.
  FrameBehaviour* host = RoutineHostRef().get();
  if (HalvaneEngine::IsAlive(host)) {
    if (_fadeIn) host->StopCoroutine(_fadeIn.get());
    if (_fadeOut) host->StopCoroutine(_fadeOut.get());
  }
  _fadeIn = nullptr;
  _fadeOut = nullptr;
}

void SoundManager::FadeIn(AudioSource* source, Handler handler) {
  StopFadeInOut();
  _fadeIn = FadeInOutHandler(source, _bgmVolumn, std::move(handler));
}

void SoundManager::FadeOut(AudioSource* source, Handler handler) {
  StopFadeInOut();
  _fadeOut = FadeInOutHandler(source, 0, std::move(handler));
}

void SoundManager::FadeTo(AudioSource* source, float targetVolume, Handler handler) {
  StopFadeInOut();
  // Close enough counts as there: 0.5 and 0.5005 differ by 0.0005, so the handler runs at once and
  // no fade starts.
  if (std::fabs(source->volume() - targetVolume) < 0.001f) {
    if (handler) handler();
    return;
  }
  // Held as _fadeOut whether the volume rises or falls; StopFadeInOut clears both fields, so the
  // choice does not matter.
  _fadeOut = FadeInOutHandler(source, targetVolume, std::move(handler));
}

Ref<HalvaneEngine::Coroutine> SoundManager::FadeInOutHandler(AudioSource* source, float targetVolume, Handler handler) {
  struct Fade {
    Ref<AudioSource> source;
    float target;
    Handler handler;
    bool started = false;
    float step = 0;
    // One pass; true when the fade has ended.
    bool Pass() {
      // A source destroyed during the fade ends it without calling the handler.
      if (!HalvaneEngine::IsAlive(source)) return true;
      if (!started) {
        started = true;
        // The direction is fixed on the first pass, from the volume at that time. Steps are not
        // trimmed to the target: from 0.49 to 0.5 the fade ends at about 0.51.
        step = source->volume() < target ? 0.02f : -0.02f;
      }
      float before = source->volume();
      source->set_volume(before + step);
      // Read back because the source may have bounded the value it was given.
      float now = source->volume();
      // A volume held at its bound (a target beyond 0 to 1) would never reach the target: the fade ends there.
      bool reached = (step < 0 && now <= target) || (step > 0 && now >= target) || now == before;
      if (!reached) return false;
      // Moved out before the call, so it runs at most once even if it starts another fade.
      Handler done = std::move(handler);
      handler = nullptr;
      if (done) done();
      return true;
    }
  };
  auto fade = std::make_shared<Fade>(Fade{Ref<AudioSource>(source), targetVolume, std::move(handler)});
  FrameBehaviour* host = RoutineHost();
  if (host == nullptr) {
    // Without the frame loop the fade ends at once, passes and handler alike.
    while (!fade->Pass()) {
    }
    return nullptr;
  }
  return host->StartCoroutine([fade]() -> std::optional<System::Any> {
    if (fade->Pass()) return std::nullopt;
    // One step of 0.02 each 0.1 seconds is 0.2 a second, so a fade from 0 to 0.4 takes about two
    // seconds.
    return System::Any(Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForSeconds>(0.1f)));
  });
}

}  // namespace Quick
