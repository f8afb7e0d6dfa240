// CS.TextStyleFactory: the style registry and its font fallback.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "display/text/TextStyle.h"

namespace Quick {

DRUNE_JS_BINDING(TextStyleFactoryJsBinding, TextStyleFactory);

void TextStyleFactoryJsBinding::Export() {
  ClassBuilder<TextStyleFactory> c(*this, "CS");
  c.constructors<Ctor<>>();
  c.static_property("SYSTEM_FONT", &TextStyleFactory::SYSTEM_FONT);
  c.static_method("GetInstance", &TextStyleFactory::GetInstance);
  // The style as the object it is, so a registered TextStyle arrives as a CS.TextStyle.
  c.method("GetStyle", &TextStyleFactory::GetStyleObject);
  c.method("GetFont", &TextStyleFactory::GetFont);
}

}  // namespace Quick
