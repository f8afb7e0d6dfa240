// Lumerel.ColorFilter: a filter that passes what a display object draws through a colour matrix.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Filters.h"

namespace Quick {

using namespace Lumerel;

// Exposes a colour filter: a script assigns its target, then calls the adjusting methods on it.
// Some adjusters are bound straight to their C++ members, while target, dispose, update and tint
// go through lambdas that spell out the arguments.
DRUNE_JS_BINDING(Lumerel_ColorFilterJsBinding, ColorFilter);

void Lumerel_ColorFilterJsBinding::Export() {
  using F = ColorFilter;
  ClassBuilder<ColorFilter> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("target", [](F& f) { return f.target(); }, [](F& f, DisplayObject* t) { f.set_target(t); });
  c.method("dispose", [](F& f) { f.Dispose(); });
  c.method("update", [](F& f) { f.Update(); });
  c.method("invert", &F::Invert);
  c.method("adjustSaturation", &F::AdjustSaturation);
  c.method("adjustContrast", &F::AdjustContrast);
  c.method("adjustBrightness", &F::AdjustBrightness);
  c.method("adjustHue", &F::AdjustHue);
  c.method("tint", [](F& f, HalvaneEngine::Color color, float amount) { f.Tint(color, amount); });
  c.method("reset", &F::Reset);
  // An empty optional is refused with an exception before it is dereferenced, since *values
  // without a value is undefined behaviour. An empty array is not the same as null: it passes this
  // check and reaches ConcatValues as a vector of size 0.
  c.method("concatValues", [](F& f, const std::optional<std::vector<float>>& values) {
    if (!values) throw System::ArgumentNullException("A colour matrix needs its values.", "values");
    f.ConcatValues(*values);
  });
}

}  // namespace Quick
