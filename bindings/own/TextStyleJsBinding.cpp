// CS.TextStyle: a text style built from texts, with fields set by key.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "display/text/TextStyle.h"

namespace Quick {

using Text = std::optional<std::string>;

DRUNE_JS_BINDING(TextStyleJsBinding, TextStyle);

void TextStyleJsBinding::Export() {
  ClassBuilder<TextStyle> c(*this, "CS");
  c.constructors<Ctor<Text, int32_t, int32_t, Text, Text, Text, Text>, Ctor<>>();
  c.property("code", &TextStyle::code, &TextStyle::set_code);
  c.method("SetValueForKey", &TextStyle::SetValueForKey);
}

}  // namespace Quick
