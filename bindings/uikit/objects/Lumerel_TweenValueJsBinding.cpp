// Lumerel.TweenValue: the four components and the double a tween runs on, also whole as vectors and a colour.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using Lumerel::TweenValue;

DRUNE_JS_BINDING(Lumerel_TweenValueJsBinding, TweenValue);

void Lumerel_TweenValueJsBinding::Export() {
  using T = TweenValue;
  ClassBuilder<TweenValue> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // An assigned struct converts only from an object holding exactly that struct: a Vector3 given to vec2 is an
  // invalid cast rather than a silent loss of its z.
  c.property("vec2", &T::vec2, &T::set_vec2);
  c.property("vec3", &T::vec3, &T::set_vec3);
  c.property("vec4", &T::vec4, &T::set_vec4);
  c.property("color", &T::color, &T::set_color);
  c.property("x", &T::x);
  c.property("y", &T::y);
  c.property("z", &T::z);
  c.property("w", &T::w);
  c.property("d", &T::d);
  c.method("setZero", &T::SetZero);
}

}  // namespace Quick
