// Lumerel.TextFieldWidget: text, format, alignment, auto-size, measured sizes and template variables.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Makes the native text field usable from script as Lumerel.TextFieldWidget. Formatting, alignment
// and sizing forward to the widget's accessors, while the text and the template variables pass
// through lambdas that handle optional strings in two different ways.
DRUNE_JS_BINDING(Lumerel_TextFieldWidgetJsBinding, TextFieldWidget);

void Lumerel_TextFieldWidgetJsBinding::Export() {
  using T = TextFieldWidget;
  ClassBuilder<TextFieldWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // The optional is handed to set_text as it is, so the widget itself sees whether a text was
  // given.
  c.property("text", [](T& t) { return t.text(); }, [](T& t, const Text& v) { t.set_text(v); });
  c.property("textFormat", &T::textFormat, &T::set_textFormat);
  c.property("color", &T::color, &T::set_color);
  c.property("align", &T::align, &T::set_align);
  c.property("verticalAlign", &T::verticalAlign, &T::set_verticalAlign);
  c.property("singleLine", &T::singleLine, &T::set_singleLine);
  c.property("stroke", &T::stroke, &T::set_stroke);
  c.property("strokeColor", &T::strokeColor, &T::set_strokeColor);
  c.property("shadowOffset", &T::shadowOffset, &T::set_shadowOffset);
  c.property("UBBEnabled", &T::UBBEnabled, &T::set_UBBEnabled);
  c.property("autoSize", &T::autoSize, &T::set_autoSize);
  c.property("textWidth", &T::textWidth);
  c.property("textHeight", &T::textHeight);
  // Here an absent name or value is replaced before the call, so SetVar receives two real strings
  // and cannot tell a missing one from the fallback. Its result goes back to the script as a Ref
  // to a text field.
  c.method("setVar", [](T& t, const Text& name, const Text& value) {
    return System::Ref<T>(t.SetVar(name.value_or(""), value.value_or("")));
  });
  c.method("flushVars", &T::FlushVars);
  c.method("hasCharacter", &T::HasCharacter);
  c.method("setup_BeforeAdd", [](T& t, ByteBuffer* b, int32_t pos) { t.Setup_BeforeAdd(b, pos); });
  c.method("setup_AfterAdd", [](T& t, ByteBuffer* b, int32_t pos) { t.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
