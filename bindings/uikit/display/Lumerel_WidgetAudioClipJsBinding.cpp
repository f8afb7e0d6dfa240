// Lumerel.WidgetAudioClip: the toolkit's wrapper of an engine audio clip.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Display.h"

namespace Quick {

using namespace Lumerel;

// Makes WidgetAudioClip usable from scripts, which build one around an engine clip and can then
// unload or reload it.
DRUNE_JS_BINDING(Lumerel_WidgetAudioClipJsBinding, WidgetAudioClip);

void Lumerel_WidgetAudioClipJsBinding::Export() {
  using A = WidgetAudioClip;
  ClassBuilder<WidgetAudioClip> c(*this, "Lumerel");
  // This is the sole constructor offered, so a script has to pass a clip argument.
  c.constructors<Ctor<HalvaneEngine::AudioClip*>>();
  c.property("destroyMethod", &A::destroyMethod);
  c.property("nativeClip", &A::nativeClip);
  c.method("unload", &A::Unload);
  c.method("reload", &A::Reload);
}

}  // namespace Quick
