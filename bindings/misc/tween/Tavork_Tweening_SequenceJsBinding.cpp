// Tavork.Tweening.Sequence: a timeline of tweens and callbacks; its members come from the hand-written exporter.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/tween/Tween.h"

namespace Quick {

using Tavork::Tweening::Sequence;

DRUNE_JS_BINDING(Tavork_Tweening_SequenceJsBinding, Sequence);

void Tavork_Tweening_SequenceJsBinding::Export() {
  ClassBuilder<Sequence> c(*this, "Tavork.Tweening");
  c.no_constructor();
}

}  // namespace Quick
