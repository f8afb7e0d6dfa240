// Lumerel.BlurFilter: a filter that blurs what a display object draws (kept as state).
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Filters.h"

namespace Quick {

using namespace Lumerel;

DRUNE_JS_BINDING(Lumerel_BlurFilterJsBinding, BlurFilter);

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
