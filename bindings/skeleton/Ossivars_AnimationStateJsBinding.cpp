// Ossivars.AnimationState: the state of one playing animation.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

using Ossivars::AnimationState;

// Gives scripts a view of one animation's playback together with control over it. Progress and
// fade status are properties, as are the blending and timing values, while starting, stopping,
// fading out and bone masking are method calls. All of it acts on the single state object the
// script holds; the player for a whole armature has its own binding.
DRUNE_JS_BINDING(Ossivars_AnimationStateJsBinding, AnimationState);

void Ossivars_AnimationStateJsBinding::Export() {
  ClassBuilder<AnimationState> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("isFadeIn", &AnimationState::isFadeIn);
  c.property("isFadeOut", &AnimationState::isFadeOut);
  c.property("isFadeComplete", &AnimationState::isFadeComplete);
  c.property("isPlaying", &AnimationState::isPlaying);
  c.property("isCompleted", &AnimationState::isCompleted);
  c.property("currentPlayTimes", &AnimationState::currentPlayTimes);
  c.property("totalTime", &AnimationState::totalTime);
  // Of the properties here, only currentTime has a setter function, so a script that assigns a
  // time runs set_currentTime.
  c.property("currentTime", &AnimationState::currentTime, &AnimationState::set_currentTime);
  c.property("actionEnabled", &AnimationState::actionEnabled);
  c.property("additiveBlending", &AnimationState::additiveBlending);
  c.property("displayControl", &AnimationState::displayControl);
  c.property("resetToPose", &AnimationState::resetToPose);
  c.property("playTimes", &AnimationState::playTimes);
  c.property("layer", &AnimationState::layer);
  c.property("timeScale", &AnimationState::timeScale);
  c.property("weight", &AnimationState::weight);
  c.property("autoFadeOutTime", &AnimationState::autoFadeOutTime);
  c.property("fadeTotalTime", &AnimationState::fadeTotalTime);
  c.property("name", &AnimationState::name);
  c.property("group", &AnimationState::group);
  // The leading underscore is part of the script name too: scripts read state._animationData and
  // state._parent.
  c.property("_animationData", &AnimationState::_animationData);
  c.property("_parent", &AnimationState::_parent);
  c.method("Play", &AnimationState::Play);
  c.method("Stop", &AnimationState::Stop);
  c.method("FadeOut", &AnimationState::FadeOut);
  // The bone mask has no property of its own, so scripts test and change it through these four
  // methods, one bone at a time or, with RemoveAllBoneMask, all at once.
  c.method("ContainsBoneMask", &AnimationState::ContainsBoneMask);
  c.method("AddBoneMask", &AnimationState::AddBoneMask);
  c.method("RemoveBoneMask", &AnimationState::RemoveBoneMask);
  c.method("RemoveAllBoneMask", &AnimationState::RemoveAllBoneMask);
}

}  // namespace Quick
