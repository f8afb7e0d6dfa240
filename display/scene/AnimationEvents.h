// Animation events onto the event bus and back: a dispatcher, a receiver that turns bus events into animator
// triggers, and a component that lets an animation deactivate its object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/system/Ref.h"

// One bus event name and the animator trigger it sets.
struct EventToTrigger {
  std::string eventName;
  std::string trigger;
};

// Sends the argument-less bus event `msg` with its own object as target; "Dispatcher" is also the target of
// animation events, which pass their string as `msg`.
class AnimationEventDispatcher : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", AnimationEventDispatcher, HalvaneEngine::FrameBehaviour);

public:
  AnimationEventDispatcher();
  void Dispatcher(const std::string& msg);
};

// Listens, from when it wakes, for each binder's event on `target`; an event resets every binder's trigger on
// `animator` and sets its own. Its registrations go when it is destroyed, so a later event calls nothing of it.
class AnimationEventReceiver : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", AnimationEventReceiver, HalvaneEngine::FrameBehaviour);

public:
  AnimationEventReceiver() = default;

  System::Ref<HalvaneEngine::Animator> animator;
  System::Ref<HalvaneEngine::SceneObject> target;
  std::vector<EventToTrigger> binders;

  void Awake() override;
  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void OnEvent(size_t binder);
  std::vector<int32_t> registrations;
};

// "DisableSelf", a target for animation events.
class AnimatorDisableSelf : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", AnimatorDisableSelf, HalvaneEngine::FrameBehaviour);

public:
  AnimatorDisableSelf();
  void DisableSelf();
};
