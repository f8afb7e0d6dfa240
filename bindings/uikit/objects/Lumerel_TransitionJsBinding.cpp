// Lumerel.Transition: a composite widget's timeline of labelled items; play with a callback and the label hooks
// come by hand.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using Lumerel::ByteBuffer;
using Lumerel::CompositeWidget;
using Lumerel::Transition;

// Exposes transitions to scripts as Lumerel.Transition. A script builds one for a composite
// widget, or gets one from that widget's getTransition, then plays, pauses, stops and adjusts it
// here. Lambdas and an explicit overload choice pick single forms of functions that have several.
DRUNE_JS_BINDING(Lumerel_TransitionJsBinding, Transition);

void Lumerel_TransitionJsBinding::Export() {
  using T = Transition;
  ClassBuilder<Transition> c(*this, "Lumerel");
  c.constructors<Ctor<CompositeWidget*>>();
  c.property("name", &T::name);
  c.property("playing", &T::playing);
  c.property("timeScale", &T::timeScale, &T::set_timeScale);
  c.property("ignoreEngineTimeScale", &T::ignoreEngineTimeScale, &T::set_ignoreEngineTimeScale);
  c.property("invalidateBatchingEveryFrame", &T::invalidateBatchingEveryFrame);
  // Binds the form without arguments.
  c.method("play", [](T& t) { t.Play(); });
  c.method("playReverse", [](T& t) { t.PlayReverse(); });
  c.method("changePlayTimes", &T::ChangePlayTimes);
  c.method("setAutoPlay", &T::SetAutoPlay);
  // Takes no arguments or both flags; a lone setToComplete matches neither form.
  c.method("stop", [](T& t) { t.Stop(); }, [](T& t, bool setToComplete, bool processCallback) {
    t.Stop(setToComplete, processCallback);
  });
  c.method("setPaused", &T::SetPaused);
  c.method("dispose", &T::Dispose);
  c.method("setValue", &T::SetValue);
  c.method("clearHooks", &T::ClearHooks);
  c.method("setTarget", &T::SetTarget);
  c.method("setDuration", &T::SetDuration);
  c.method("getLabelTime", &T::GetLabelTime);
  c.method("onTweenStart", &T::OnTweenStart);
  c.method("onTweenUpdate", &T::OnTweenUpdate);
  c.method("onTweenComplete", &T::OnTweenComplete);
  // Setup has more than one overload, so a bare &T::Setup would be ambiguous; the cast names the
  // one taking a ByteBuffer*.
  c.method("setup", overload<void (T::*)(ByteBuffer*)>(&T::Setup));
}

}  // namespace Quick
