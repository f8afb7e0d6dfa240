// Ossivars.ColorTransform: the runtime's colour transform record.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Geometry.h"

namespace Quick {

using Ossivars::ColorTransform;

// Exposes a colour record as eight properties, a multiplier and an offset for each of alpha, red,
// green and blue. A script creates one with no arguments and sets the properties singly, or calls
// copyFrom or identity on the record.
DRUNE_JS_BINDING(Ossivars_ColorTransformJsBinding, ColorTransform);

void Ossivars_ColorTransformJsBinding::Export() {
  ClassBuilder<ColorTransform> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("alphaMultiplier", &ColorTransform::alphaMultiplier);
  c.property("redMultiplier", &ColorTransform::redMultiplier);
  c.property("greenMultiplier", &ColorTransform::greenMultiplier);
  c.property("blueMultiplier", &ColorTransform::blueMultiplier);
  // The offsets are bound to members of their own, so redOffset and redMultiplier are set
  // independently.
  c.property("alphaOffset", &ColorTransform::alphaOffset);
  c.property("redOffset", &ColorTransform::redOffset);
  c.property("greenOffset", &ColorTransform::greenOffset);
  c.property("blueOffset", &ColorTransform::blueOffset);
  c.method("copyFrom", &ColorTransform::CopyFrom);
  c.method("identity", &ColorTransform::Identity);
}

}  // namespace Quick
