// Ossivars.Rectangle: the runtime's float rectangle record.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Geometry.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Ossivars_RectangleJsBinding);

using Ossivars::Rectangle;

Ossivars_RectangleJsBinding::Ossivars_RectangleJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<Rectangle>()) {}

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
