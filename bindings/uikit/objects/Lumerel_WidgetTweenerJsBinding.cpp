// Lumerel.WidgetTweener: one tween of the toolkit's tweener, read through its values and changed through its
// chainable setters; the step and completion callbacks come by hand.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using Lumerel::CustomEase;
using Lumerel::EaseType;
using Lumerel::TweenPropType;
using Lumerel::WidgetTweener;
using System::Any;

// Publishes the native WidgetTweener class, so that scripts can read a tween's timing and values
// and adjust it while they hold it. Scripts get such objects from WidgetTween, whose to returns a
// new reference and whose getTween returns a pointer to a tweener. Reading goes through the
// properties and changing through the set methods, which are bound straight to the native members.
DRUNE_JS_BINDING(Lumerel_WidgetTweenerJsBinding, WidgetTweener);

void Lumerel_WidgetTweenerJsBinding::Export() {
  using T = WidgetTweener;
  ClassBuilder<WidgetTweener> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("delay", &T::delay);
  c.property("duration", &T::duration);
  c.property("repeat", &T::repeat);
  c.property("target", &T::target);
  c.property("userData", &T::userData);
  c.property("startValue", &T::startValue);
  c.property("endValue", &T::endValue);
  c.property("value", &T::value);
  c.property("deltaValue", &T::deltaValue);
  c.property("normalizedTime", &T::normalizedTime);
  c.property("completed", &T::completed);
  c.property("allCompleted", &T::allCompleted);
  c.method("setDelay", &T::SetDelay);
  c.method("setDuration", &T::SetDuration);
  c.method("setBreakpoint", &T::SetBreakpoint);
  // SetEase is overloaded, so its bare address is ambiguous and overload names the exact
  // signature. Both return a T*, which lets a script chain the next setter onto the result.
  c.method("setEase", overload<T* (T::*)(EaseType)>(&T::SetEase),
           overload<T* (T::*)(EaseType, CustomEase*)>(&T::SetEase));
  c.method("setEasePeriod", &T::SetEasePeriod);
  c.method("setEaseOvershootOrAmplitude", &T::SetEaseOvershootOrAmplitude);
  c.method("setRepeat", &T::SetRepeat);
  c.method("setTimeScale", &T::SetTimeScale);
  c.method("setIgnoreEngineTimeScale", &T::SetIgnoreEngineTimeScale);
  c.method("setSnapping", &T::SetSnapping);
  c.method("setPath", &T::SetPath);
  // The target is an Any, so it is not limited to widgets. The second form also names the property
  // being tweened.
  c.method("setTarget", overload<T* (T::*)(const Any&)>(&T::SetTarget),
           overload<T* (T::*)(const Any&, TweenPropType)>(&T::SetTarget));
  c.method("setUserData", &T::SetUserData);
  c.method("setListener", &T::SetListener);
  c.method("setPaused", &T::SetPaused);
  c.method("seek", &T::Seek);
  c.method("kill", &T::Kill);
}

}  // namespace Quick
