// HalvaneEngine.Coroutine: the handle StartCoroutine gives and StopCoroutine takes; scripts cannot make one.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Coroutine.h"

namespace Quick {

using HalvaneEngine::Coroutine;

DRUNE_JS_BINDING(HalvaneEngine_CoroutineJsBinding, Coroutine);

void HalvaneEngine_CoroutineJsBinding::Export() {
  ClassBuilder<Coroutine> c(*this, "HalvaneEngine");
  c.no_constructor();
}

}  // namespace Quick
