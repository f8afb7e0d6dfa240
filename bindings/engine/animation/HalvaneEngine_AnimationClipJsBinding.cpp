// HalvaneEngine.AnimationClip: a clip's events, timing and flags, posing an object, and its curves.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AnimationClip.h"

namespace Quick {

using HalvaneEngine::AnimationClip;

// Exposes AnimationClip to scripts by pairing each script name with a member of the C++ class on
// one ClassBuilder. State goes through getters and setters, while posing and curve edits are
// methods; no logic is added between script and clip.
DRUNE_JS_BINDING(HalvaneEngine_AnimationClipJsBinding, AnimationClip);

void HalvaneEngine_AnimationClipJsBinding::Export() {
  using C = AnimationClip;
  ClassBuilder<C> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("events", &C::events, &C::set_events);
  // Registered without a setter, as are humanMotion, empty and the has... flags: scripts can read
  // these but not assign them.
  c.property("length", &C::length);
  c.property("frameRate", &C::frameRate, &C::set_frameRate);
  c.property("wrapMode", &C::wrapMode, &C::set_wrapMode);
  c.property("localBounds", &C::localBounds, &C::set_localBounds);
  c.property("legacy", &C::legacy, &C::set_legacy);
  c.property("humanMotion", &C::humanMotion);
  c.property("empty", &C::empty);
  c.property("hasGenericRootTransform", &C::hasGenericRootTransform);
  c.property("hasMotionFloatCurves", &C::hasMotionFloatCurves);
  c.property("hasMotionCurves", &C::hasMotionCurves);
  c.property("hasRootCurves", &C::hasRootCurves);
  c.method("AddEvent", &C::AddEvent);
  // Passed as a bare member pointer, which carries no default arguments, so the full parameter
  // list applies.
  c.method("SampleAnimation", &C::SampleAnimation);
  c.method("SetCurve", &C::SetCurve);
  c.method("EnsureQuaternionContinuity", &C::EnsureQuaternionContinuity);
  c.method("ClearCurves", &C::ClearCurves);
}

}  // namespace Quick
