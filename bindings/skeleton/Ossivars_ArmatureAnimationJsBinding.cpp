// Ossivars.ArmatureAnimation: the animation player of one armature.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

using Ossivars::ArmatureAnimation;

// Exposes the animation player of an armature: what is playing and which animations exist as
// properties, and the ways to start, stop and look up animations as methods. Settings of a single
// running animation belong to the separate AnimationState binding.
DRUNE_JS_BINDING(Ossivars_ArmatureAnimationJsBinding, ArmatureAnimation);

void Ossivars_ArmatureAnimationJsBinding::Export() {
  ClassBuilder<ArmatureAnimation> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("isPlaying", &ArmatureAnimation::isPlaying);
  c.property("isCompleted", &ArmatureAnimation::isCompleted);
  c.property("lastAnimationName", &ArmatureAnimation::lastAnimationName);
  c.property("animationNames", &ArmatureAnimation::animationNames);
  c.property("animationConfig", &ArmatureAnimation::animationConfig);
  c.property("lastAnimationState", &ArmatureAnimation::lastAnimationState);
  c.property("timeScale", &ArmatureAnimation::timeScale);
  c.method("Reset", &ArmatureAnimation::Reset);
  c.method("Stop", &ArmatureAnimation::Stop);
  // PlayConfig and Play have different script names, so no choice by argument type is needed
  // between them.
  c.method("PlayConfig", &ArmatureAnimation::PlayConfig);
  c.method("Play", &ArmatureAnimation::Play);
  c.method("FadeIn", &ArmatureAnimation::FadeIn);
  // Time, frame and progress each get their own name, since a script number carries no unit and
  // one overloaded name couldn't tell them apart: 1 could be a time, a frame or a progress value.
  c.method("GotoAndPlayByTime", &ArmatureAnimation::GotoAndPlayByTime);
  c.method("GotoAndPlayByFrame", &ArmatureAnimation::GotoAndPlayByFrame);
  c.method("GotoAndPlayByProgress", &ArmatureAnimation::GotoAndPlayByProgress);
  c.method("GotoAndStopByTime", &ArmatureAnimation::GotoAndStopByTime);
  c.method("GotoAndStopByFrame", &ArmatureAnimation::GotoAndStopByFrame);
  c.method("GotoAndStopByProgress", &ArmatureAnimation::GotoAndStopByProgress);
  c.method("GetState", &ArmatureAnimation::GetState);
  c.method("HasAnimation", &ArmatureAnimation::HasAnimation);
  c.method("GetStates", &ArmatureAnimation::GetStates);
}

}  // namespace Quick
