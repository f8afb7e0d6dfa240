// Tavork.Tweening.Tweener: a tween of one value, whose start and end values scripts can change.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/tween/Tween.h"

namespace Quick {

using System::Any;
using Tavork::Tweening::Tweener;

DRUNE_JS_BINDING(Tavork_Tweening_TweenerJsBinding, Tweener);

void Tavork_Tweening_TweenerJsBinding::Export() {
  ClassBuilder<Tweener> c(*this, "Tavork.Tweening");
  c.not_instantiable();
  c.method("ChangeStartValue", &Tweener::ChangeStartValue);
  c.method("ChangeEndValue", overload<Tweener* (Tweener::*)(const Any&, float, bool)>(&Tweener::ChangeEndValue),
           overload<Tweener* (Tweener::*)(const Any&, bool)>(&Tweener::ChangeEndValue));
  c.method("ChangeValues", &Tweener::ChangeValues);
}

}  // namespace Quick
