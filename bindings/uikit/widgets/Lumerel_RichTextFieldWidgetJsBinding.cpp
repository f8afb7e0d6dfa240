// Lumerel.RichTextFieldWidget: a text field that reads markup, over its rich text display object.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;

DRUNE_JS_BINDING(Lumerel_RichTextFieldWidgetJsBinding, RichTextFieldWidget);

void Lumerel_RichTextFieldWidgetJsBinding::Export() {
  ClassBuilder<RichTextFieldWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("richTextField", [](RichTextFieldWidget& r) { return static_cast<DisplayObject*>(r.richTextField()); });
}

}  // namespace Quick
