// Ossivars.Rectangle: the runtime's float rectangle record.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Geometry.h"

namespace Quick {

using Ossivars::Rectangle;

// Exposes a rectangle by position and size, not by edges: with x at 10 and width at 5, a script
// works out the far edge, 15, itself.
DRUNE_JS_BINDING(Ossivars_RectangleJsBinding, Rectangle);

void Ossivars_RectangleJsBinding::Export() {
  ClassBuilder<Rectangle> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("x", &Rectangle::x);
  c.property("y", &Rectangle::y);
  c.property("width", &Rectangle::width);
  c.property("height", &Rectangle::height);
  c.method("copyFrom", &Rectangle::CopyFrom);
  c.method("clear", &Rectangle::Clear);
}

}  // namespace Quick
