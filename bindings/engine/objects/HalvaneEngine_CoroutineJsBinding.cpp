// HalvaneEngine.Coroutine: the handle StartCoroutine gives and StopCoroutine takes; scripts cannot make one.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Coroutine.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_CoroutineJsBinding);

using HalvaneEngine::Coroutine;

HalvaneEngine_CoroutineJsBinding::HalvaneEngine_CoroutineJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<Coroutine>()) {}

void HalvaneEngine_CoroutineJsBinding::Export() {
  ClassBuilder<Coroutine> c(*this, "HalvaneEngine");
  c.no_constructor();
}

}  // namespace Quick
