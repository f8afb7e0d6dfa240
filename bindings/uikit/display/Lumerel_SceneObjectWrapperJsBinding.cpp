// Lumerel.SceneObjectWrapper: a display object that shows an engine scene object in the widget tree.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Display.h"

namespace Quick {

using namespace Lumerel;

// Lets scripts create a SceneObjectWrapper, set its target, and drive its update and disposal
// through the native object.
DRUNE_JS_BINDING(Lumerel_SceneObjectWrapperJsBinding, SceneObjectWrapper);

void Lumerel_SceneObjectWrapperJsBinding::Export() {
  using W = SceneObjectWrapper;
  ClassBuilder<SceneObjectWrapper> c(*this, "Lumerel");
  // A wrapper built without arguments can get its target later, through wrapTarget or
  // setWrapTarget.
  c.constructors<Ctor<>, Ctor<HalvaneEngine::SceneObject*>>();
  c.property("wrapTarget", &W::wrapTarget, &W::set_wrapTarget);
  // Both lambdas call the accessors on SceneObjectWrapper itself, so its own versions are the ones
  // named here.
  c.property("renderingOrder", [](W& w) { return w.renderingOrder(); },
             [](W& w, int32_t v) { w.set_renderingOrder(v); });
  c.method("setWrapTarget", &W::SetWrapTarget);
  c.method("cacheRenderers", &W::CacheRenderers);
  c.method("update", [](W& w, UpdateContext* ctx) { w.Update(ctx); });
  c.method("dispose", [](W& w) { w.Dispose(); });
}

}  // namespace Quick
