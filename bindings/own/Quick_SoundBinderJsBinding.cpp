// Quick.SoundBinder: the sounds bound to scene objects for UI events.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/SoundManager.h"

namespace Quick {

// Makes the binding, unbinding and lookup calls of SoundBinder available on script objects. No
// property is exported, so scripts work with the bound sounds through these methods alone, and
// GetGameObjectSoundName is the one named for reading.
DRUNE_JS_BINDING(Quick_SoundBinderJsBinding, SoundBinder);

void Quick_SoundBinderJsBinding::Export() {
  ClassBuilder<SoundBinder> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.method("BindGameObjectSound", &SoundBinder::BindGameObjectSound);
  c.method("BindGameObjectClickSound", &SoundBinder::BindGameObjectClickSound);
  c.method("UnbindGameObjectSound", &SoundBinder::UnbindGameObjectSound);
  c.method("UnbindGameObjectAllSounds", &SoundBinder::UnbindGameObjectAllSounds);
  c.method("GetGameObjectSoundName", &SoundBinder::GetGameObjectSoundName);
}

}  // namespace Quick
