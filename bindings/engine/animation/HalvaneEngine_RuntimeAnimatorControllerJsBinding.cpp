// HalvaneEngine.RuntimeAnimatorController: the controller an animator runs, with its clips.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_RuntimeAnimatorControllerJsBinding);

using HalvaneEngine::RuntimeAnimatorController;

HalvaneEngine_RuntimeAnimatorControllerJsBinding::HalvaneEngine_RuntimeAnimatorControllerJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<RuntimeAnimatorController>()) {}

void HalvaneEngine_RuntimeAnimatorControllerJsBinding::Export() {
  ClassBuilder<RuntimeAnimatorController> c(*this, "HalvaneEngine");
  c.no_constructor();
  c.property("animationClips", &RuntimeAnimatorController::animationClips);
}

}  // namespace Quick
