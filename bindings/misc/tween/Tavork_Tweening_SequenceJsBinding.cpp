// Tavork.Tweening.Sequence: a timeline of tweens and callbacks; its members come from the hand-written exporter.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/tween/Tween.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Tavork_Tweening_SequenceJsBinding);

using Tavork::Tweening::Sequence;

Tavork_Tweening_SequenceJsBinding::Tavork_Tweening_SequenceJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<Sequence>()) {}

void Tavork_Tweening_SequenceJsBinding::Export() {
  ClassBuilder<Sequence> c(*this, "Tavork.Tweening");
  c.no_constructor();
}

}  // namespace Quick
