// Lumerel.LabelWidget: a title with an icon, its colour, size and text field.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Publishes the native LabelWidget class, giving scripts its icon, title, text, colours and font
// size. Values are written through native setters, so the label can react to each change. The text
// field is reached through getTextField.
DRUNE_JS_BINDING(Lumerel_LabelWidgetJsBinding, LabelWidget);

void Lumerel_LabelWidgetJsBinding::Export() {
  using L = LabelWidget;
  ClassBuilder<LabelWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // Text lets a script assign no icon at all, which a std::string parameter could not express.
  c.property("icon", [](L& l) { return l.icon(); }, [](L& l, const Text& v) { l.set_icon(v); });
  c.property("title", &L::title, &L::set_title);
  c.property("text", [](L& l) { return l.text(); }, [](L& l, const Text& v) { l.set_text(v); });
  c.property("editable", &L::editable, &L::set_editable);
  c.property("titleColor", &L::titleColor, &L::set_titleColor);
  c.property("titleFontSize", &L::titleFontSize, &L::set_titleFontSize);
  c.property("color", &L::color, &L::set_color);
  c.method("getTextField", &L::GetTextField);
  c.method("setup_AfterAdd", [](L& l, ByteBuffer* b, int32_t pos) { l.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
