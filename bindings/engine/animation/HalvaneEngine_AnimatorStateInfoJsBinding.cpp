// HalvaneEngine.AnimatorStateInfo: a read-only snapshot of one animator layer's state.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"

namespace Quick {

using HalvaneEngine::AnimatorStateInfo;

// Registers a host type with the script engine by handing getters and two query methods to a
// ClassBuilder, so that scripts can read an instance the host gives them but cannot make one.
DRUNE_JS_BINDING(HalvaneEngine_AnimatorStateInfoJsBinding, AnimatorStateInfo);

void HalvaneEngine_AnimatorStateInfoJsBinding::Export() {
  using S = AnimatorStateInfo;
  ClassBuilder<S> c(*this, "HalvaneEngine");
  c.no_constructor();
  c.property("fullPathHash", &S::fullPathHash);
  c.property("shortNameHash", &S::shortNameHash);
  c.property("normalizedTime", &S::normalizedTime);
  c.property("length", &S::length);
  c.property("speed", &S::speed);
  c.property("speedMultiplier", &S::speedMultiplier);
  c.property("tagHash", &S::tagHash);
  c.property("loop", &S::loop);
  // IsName and IsTag are bound by plain address, so each must stay a single overload in the engine
  // type.
  c.method("IsName", &S::IsName);
  c.method("IsTag", &S::IsTag);
}

}  // namespace Quick
