// Lumerel.BlurFilter: a filter that blurs what a display object draws (kept as state).
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Filters.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Lumerel_BlurFilterJsBinding);

using namespace Lumerel;

Lumerel_BlurFilterJsBinding::Lumerel_BlurFilterJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<BlurFilter>()) {}

void Lumerel_BlurFilterJsBinding::Export() {
  using F = BlurFilter;
  ClassBuilder<BlurFilter> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("target", [](F& f) { return f.target(); }, [](F& f, DisplayObject* t) { f.set_target(t); });
  c.property("blurSize", &F::blurSize);
  c.method("dispose", [](F& f) { f.Dispose(); });
  c.method("update", [](F& f) { f.Update(); });
}

}  // namespace Quick
