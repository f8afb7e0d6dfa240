// HalvaneEngine.RuntimeAnimatorController: the controller an animator runs, with its clips.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"

namespace Quick {

using HalvaneEngine::RuntimeAnimatorController;

// Exposes an animator controller to scripts as an object they can receive but not construct, whose
// list of clips has a getter and no setter, so it cannot be assigned.
DRUNE_JS_BINDING(HalvaneEngine_RuntimeAnimatorControllerJsBinding, RuntimeAnimatorController);

void HalvaneEngine_RuntimeAnimatorControllerJsBinding::Export() {
  ClassBuilder<RuntimeAnimatorController> c(*this, "HalvaneEngine");
  c.no_constructor();
  c.property("animationClips", &RuntimeAnimatorController::animationClips);
}

}  // namespace Quick
