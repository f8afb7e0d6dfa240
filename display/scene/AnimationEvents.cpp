// The bus side of animation events.
#include "display/scene/AnimationEvents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animator.h"
#include "resources/SuperFunction.h"

namespace {

using namespace HalvaneEngine;

// Links animation events, the event bus and animator triggers. A dispatcher sends a named event
// with its own object as target, and a receiver listening on that object turns the event into a
// trigger on its animator. The receiver adds one listener per binder in Awake and has to remove
// them in OnDestroy, because each captures a raw pointer to it. A third component deactivates its
// own object on request.
[[maybe_unused]] const bool registered = [] {
  ComponentRegistry::Register<AnimationEventDispatcher>();
  ComponentRegistry::Register<AnimationEventReceiver>();
  ComponentRegistry::Register<AnimatorDisableSelf>();
  return true;
}();

}  // namespace

AnimationEventDispatcher::AnimationEventDispatcher() {
  RegisterMethod("Dispatcher", [this](const std::string& msg) { Dispatcher(msg); });
}

void AnimationEventDispatcher::Dispatcher(const std::string& msg) {
  superFunction::SuperFunction::Instance()->DispatchEvent(sceneObject(), msg);
}

void AnimationEventReceiver::Awake() {
  // The target has to be set before the receiver wakes; without a live one no listener is added,
  // and nothing here tries again later.
  if (!IsAlive(target)) return;
  auto* bus = superFunction::SuperFunction::Instance();
  for (size_t i = 0; i < binders.size(); ++i) {
    // Captures the index, not the binder, so OnEvent uses the trigger the binder holds when the
    // event arrives.
    superFunction::SuperFunction::SuperFunctionCallBack0 callBack([this, i](int32_t) { OnEvent(i); });
    registrations.push_back(bus->AddEventListener(target.get(), binders[i].eventName, std::move(callBack)));
  }
}

void AnimationEventReceiver::OnDestroy() {
  // The target outlives this component; its listeners must not call back into a destroyed one.
  auto* bus = superFunction::SuperFunction::Instance();
  for (int32_t id : registrations) bus->RemoveEventListener(id);
  registrations.clear();
}

void AnimationEventReceiver::OnEvent(size_t binder) {
  // The index dates from Awake, and the public binder list may have become shorter since.
  if (!IsAlive(animator) || binder >= binders.size()) return;
  // Also clears a trigger that was set earlier and not yet consumed. With triggers "open" and
  // "close", an event for "close" soon after one for "open" leaves only "close" set.
  for (const EventToTrigger& b : binders) animator->ResetTrigger(b.trigger);
  animator->SetTrigger(binders[binder].trigger);
}

// The registrations are left out: their ids belong to this receiver's listeners, and a clone that
// copied them would remove those when destroyed.
void AnimationEventReceiver::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<AnimationEventReceiver&>(clone);
  c.animator = map.Map(animator);
  c.target = map.Map(target);
  c.binders = binders;
}

AnimatorDisableSelf::AnimatorDisableSelf() { RegisterMethod("DisableSelf", [this] { DisableSelf(); }); }

void AnimatorDisableSelf::DisableSelf() { sceneObject()->SetActive(false); }
