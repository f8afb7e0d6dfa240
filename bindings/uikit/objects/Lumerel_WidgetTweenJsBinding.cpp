// Lumerel.WidgetTween: the tween facade, its static members only.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using HalvaneEngine::Vector4;
using Lumerel::TweenPropType;
using Lumerel::WidgetTween;
using Lumerel::WidgetTweener;
using System::Any;
using System::Ref;

DRUNE_JS_BINDING(Lumerel_WidgetTweenJsBinding, WidgetTween);

void Lumerel_WidgetTweenJsBinding::Export() {
  using T = WidgetTween;
  ClassBuilder<WidgetTween> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("catchCallbackExceptions", &T::catchCallbackExceptions);
  // Every host-backed object passes a struct test, so the Vector2 form takes vectors and colours of every size;
  // one that holds another struct then fails its conversion instead of losing components unseen.
  c.static_method("to", overload<Ref<WidgetTweener> (*)(float, float, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Vector2, Vector2, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Vector3, Vector3, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Vector4, Vector4, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Color, Color, float)>(&T::To));
  c.static_method("toDouble", &T::ToDouble);
  c.static_method("delayedCall", &T::DelayedCall);
  c.static_method("shake", &T::Shake);
  c.static_method("isTweening", overload<bool (*)(const Any&)>(&T::IsTweening),
                  overload<bool (*)(const Any&, TweenPropType)>(&T::IsTweening));
  c.static_method("kill", overload<void (*)(const Any&)>(&T::Kill), overload<void (*)(const Any&, bool)>(&T::Kill),
                  overload<void (*)(const Any&, TweenPropType, bool)>(&T::Kill));
  c.static_method("getTween", overload<WidgetTweener* (*)(const Any&)>(&T::GetTween),
                  overload<WidgetTweener* (*)(const Any&, TweenPropType)>(&T::GetTween));
  c.static_method("clean", &T::Clean);
}

}  // namespace Quick
