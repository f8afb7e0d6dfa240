// Lumerel.WidgetAudioClip: the toolkit's wrapper of an engine audio clip.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Display.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Lumerel_WidgetAudioClipJsBinding);

using namespace Lumerel;

Lumerel_WidgetAudioClipJsBinding::Lumerel_WidgetAudioClipJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<WidgetAudioClip>()) {}

void Lumerel_WidgetAudioClipJsBinding::Export() {
  using A = WidgetAudioClip;
  ClassBuilder<WidgetAudioClip> c(*this, "Lumerel");
  c.constructors<Ctor<HalvaneEngine::AudioClip*>>();
  c.property("destroyMethod", &A::destroyMethod);
  c.property("nativeClip", &A::nativeClip);
  c.method("unload", &A::Unload);
  c.method("reload", &A::Reload);
}

}  // namespace Quick
