// Lumerel.WidgetTweener: one tween of the toolkit's tweener; the packages side completes its members.
#include "bindings/uikit/objects/Lumerel_WidgetTweenerJsBinding.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using Lumerel::WidgetTweener;
using T = WidgetTweener;

Lumerel_WidgetTweenerJsBinding::Lumerel_WidgetTweenerJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<WidgetTweener>()) {}

void Lumerel_WidgetTweenerJsBinding::Export() {
  ClassBuilder<WidgetTweener> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("duration", &T::duration);
  c.property("delay", &T::delay);
  c.property("normalizedTime", &T::normalizedTime);
  c.property("completed", &T::completed);
  c.property("allCompleted", &T::allCompleted);
  c.method("setDelay", [](T& t, float v) { return System::Ref<T>(t.SetDelay(v)); });
  c.method("setDuration", [](T& t, float v) { return System::Ref<T>(t.SetDuration(v)); });
  c.method("setPaused", [](T& t, bool v) { return System::Ref<T>(t.SetPaused(v)); });
  c.method("setTimeScale", [](T& t, float v) { return System::Ref<T>(t.SetTimeScale(v)); });
  c.method("kill", [](T& t) { t.Kill(); }, [](T& t, bool complete) { t.Kill(complete); });
}

}  // namespace Quick
