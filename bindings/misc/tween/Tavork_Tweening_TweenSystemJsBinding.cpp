// Tavork.Tweening.TweenSystem: the tweening library's global settings and its operations on all tweens.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

using System::Any;
using Tavork::Tweening::TweenSystem;

// Puts the static side of TweenSystem on one script class: properties read through C++ getters,
// operations go straight to the C++ functions, and the binding keeps no state of its own. Just
// logBehaviour and instance also get a setter, so the other properties are read-only here. Where
// several C++ forms of one name are offered, they are listed one by one, the longest argument list
// first.
DRUNE_JS_BINDING(Tavork_Tweening_TweenSystemJsBinding, TweenSystem);

void Tavork_Tweening_TweenSystemJsBinding::Export() {
  ClassBuilder<TweenSystem> c(*this, "Tavork.Tweening");
  // The empty Ctor allows construction without arguments, though everything bound below is static
  // and is reached through the class, not through an instance.
  c.constructors<Ctor<>>();
  // The second pointer is the setter, so assigning logBehaviour runs set_logBehaviour. A property
  // given one pointer, such as timeScale below, has no setter to run.
  c.static_property("logBehaviour", &TweenSystem::logBehaviour, &TweenSystem::set_logBehaviour);
  c.static_property("Version", &TweenSystem::Version);
  c.static_property("useSafeMode", &TweenSystem::useSafeMode);
  c.static_property("showHalvaneEditorReport", &TweenSystem::showHalvaneEditorReport);
  c.static_property("timeScale", &TweenSystem::timeScale);
  c.static_property("useSmoothDeltaTime", &TweenSystem::useSmoothDeltaTime);
  c.static_property("maxSmoothUnscaledTime", &TweenSystem::maxSmoothUnscaledTime);
  c.static_property("drawGizmos", &TweenSystem::drawGizmos);
  c.static_property("defaultUpdateType", &TweenSystem::defaultUpdateType);
  c.static_property("defaultTimeScaleIndependent", &TweenSystem::defaultTimeScaleIndependent);
  c.static_property("defaultAutoPlay", &TweenSystem::defaultAutoPlay);
  c.static_property("defaultAutoKill", &TweenSystem::defaultAutoKill);
  c.static_property("defaultLoopType", &TweenSystem::defaultLoopType);
  c.static_property("defaultRecyclable", &TweenSystem::defaultRecyclable);
  c.static_property("defaultEaseType", &TweenSystem::defaultEaseType);
  c.static_property("defaultEaseOvershootOrAmplitude", &TweenSystem::defaultEaseOvershootOrAmplitude);
  c.static_property("defaultEasePeriod", &TweenSystem::defaultEasePeriod);
  c.static_property("instance", &TweenSystem::instance, &TweenSystem::set_instance);

  c.static_method("SetTweensCapacity", &TweenSystem::SetTweensCapacity);
  c.static_method("Clear", &TweenSystem::Clear);
  c.static_method("ClearCachedTweens", &TweenSystem::ClearCachedTweens);
  c.static_method("Validate", &TweenSystem::Validate);
  c.static_method("ManualUpdate", &TweenSystem::ManualUpdate);
  c.static_method("Sequence", &TweenSystem::Sequence);
  c.static_method("CompleteAll", &TweenSystem::CompleteAll);
  c.static_method("Complete", &TweenSystem::Complete);
  c.static_method("FlipAll", &TweenSystem::FlipAll);
  c.static_method("Flip", &TweenSystem::Flip);
  c.static_method("GotoAll", &TweenSystem::GotoAll);
  c.static_method("Goto", &TweenSystem::Goto);
  // KillAll is overloaded, so its bare address names no single function and each cast has to pick
  // one. KillAll(true) fits the form with just a bool; KillAll(true, list) fits the form that also
  // takes an optional vector of mixed values.
  c.static_method("KillAll",
                  overload<int32_t (*)(bool, const std::optional<std::vector<Any>>&)>(&TweenSystem::KillAll),
                  overload<int32_t (*)(bool)>(&TweenSystem::KillAll));
  c.static_method("Kill", &TweenSystem::Kill);
  c.static_method("PauseAll", &TweenSystem::PauseAll);
  c.static_method("Pause", &TweenSystem::Pause);
  c.static_method("PlayAll", &TweenSystem::PlayAll);
  // The argument count separates these forms, two values or one. Their types could not, since each
  // parameter is an Any.
  c.static_method("Play", overload<int32_t (*)(const Any&, const Any&)>(&TweenSystem::Play),
                  overload<int32_t (*)(const Any&)>(&TweenSystem::Play));
  c.static_method("PlayBackwardsAll", &TweenSystem::PlayBackwardsAll);
  c.static_method("PlayBackwards", overload<int32_t (*)(const Any&, const Any&)>(&TweenSystem::PlayBackwards),
                  overload<int32_t (*)(const Any&)>(&TweenSystem::PlayBackwards));
  c.static_method("PlayForwardAll", &TweenSystem::PlayForwardAll);
  c.static_method("PlayForward", overload<int32_t (*)(const Any&, const Any&)>(&TweenSystem::PlayForward),
                  overload<int32_t (*)(const Any&)>(&TweenSystem::PlayForward));
  c.static_method("RestartAll", &TweenSystem::RestartAll);
  // A function pointer type carries no default arguments, so both casts spell out the full list.
  // Restart(a, b, true, 0.5) has four values and fits the first form; Restart(a, true, 0.5) has
  // three and fits the second.
  c.static_method("Restart",
                  overload<int32_t (*)(const Any&, const Any&, bool, float)>(&TweenSystem::Restart),
                  overload<int32_t (*)(const Any&, bool, float)>(&TweenSystem::Restart));
  c.static_method("RewindAll", &TweenSystem::RewindAll);
  c.static_method("Rewind", &TweenSystem::Rewind);
  c.static_method("SmoothRewindAll", &TweenSystem::SmoothRewindAll);
  c.static_method("SmoothRewind", &TweenSystem::SmoothRewind);
  c.static_method("TogglePauseAll", &TweenSystem::TogglePauseAll);
  c.static_method("TogglePause", &TweenSystem::TogglePause);
  c.static_method("IsTweening", &TweenSystem::IsTweening);
  c.static_method("TotalPlayingTweens", &TweenSystem::TotalPlayingTweens);
}

}  // namespace Quick
