// Quick.SoundManager: music, effects and the stored audio settings; the two members that take a completion
// callback stay host-only.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/SoundManager.h"

namespace Quick {

// Gives scripts the sound manager's settings as properties and its playback operations as methods.
// Construction needs two floats, as no default constructor is registered.
DRUNE_JS_BINDING(Quick_SoundManagerJsBinding, SoundManager);

void Quick_SoundManagerJsBinding::Export() {
  using M = SoundManager;
  ClassBuilder<M> c(*this, "Quick");
  c.constructors<Ctor<float, float>>();
  c.property("Binder", &M::Binder);
  c.property("SoundsContainer", &M::SoundsContainer);
  // Where a set_ function is given, a script assignment runs that function and not a plain store,
  // so whatever the host does on a change also happens for scripts. The same holds for the volumes
  // and the other switches.
  c.property("IsAudioOpen", &M::IsAudioOpen, &M::set_IsAudioOpen);
  c.property("AudioVolume", &M::AudioVolume, &M::set_AudioVolume);
  c.property("CurrentBgm", &M::CurrentBgm);
  c.property("BGMVolume", &M::BGMVolume, &M::set_BGMVolume);
  c.property("SoundVolume", &M::SoundVolume, &M::set_SoundVolume);
  c.property("IsBGMOpen", &M::IsBGMOpen, &M::set_IsBGMOpen);
  c.property("IsSoundFxOpen", &M::IsSoundFxOpen, &M::set_IsSoundFxOpen);
  c.method("PlayBGM", &M::PlayBGM);
  c.method("MuteBGM", &M::MuteBGM);
  c.method("SetBGMSetting", &M::SetBGMSetting);
  c.method("PlaySound", &M::PlaySound);
  c.method("StopSound", &M::StopSound);
  c.method("PlayGameObjectSound", &M::PlayGameObjectSound);
  c.method("PlayGameObjectClickSound", &M::PlayGameObjectClickSound);
}

}  // namespace Quick
