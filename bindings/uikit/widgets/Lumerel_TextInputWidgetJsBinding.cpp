// Lumerel.TextInputWidget: an editable text field with limits, restriction, password, caret and selection.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Makes the native text input usable from script as Lumerel.TextInputWidget. Limits, caret and
// prompt go through paired accessors, the remaining settings are bound by a single member pointer,
// and the selection methods forward directly.
DRUNE_JS_BINDING(Lumerel_TextInputWidgetJsBinding, TextInputWidget);

void Lumerel_TextInputWidgetJsBinding::Export() {
  using T = TextInputWidget;
  ClassBuilder<TextInputWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // The inner field is given to the builder as a DisplayObject*, so its own type does not appear
  // in this binding. A null pointer stays null.
  c.property("inputTextField", [](T& t) { return static_cast<DisplayObject*>(t.inputTextField()); });
  c.property("onChanged", &T::onChanged);
  c.property("onSubmit", &T::onSubmit);
  c.property("editable", &T::editable);
  c.property("hideInput", &T::hideInput);
  c.property("maxLength", &T::maxLength, &T::set_maxLength);
  // The getter's name differs from the script name: reads call restrictPattern and writes call
  // set_restrict. Both must be kept in step when either is renamed.
  c.property("restrict", &T::restrictPattern, &T::set_restrict);
  c.property("displayAsPassword", &T::displayAsPassword, &T::set_displayAsPassword);
  c.property("caretPosition", &T::caretPosition, &T::set_caretPosition);
  c.property("promptText", &T::promptText, &T::set_promptText);
  c.property("keyboardInput", &T::keyboardInput);
  c.property("keyboardType", &T::keyboardType);
  c.property("disableIME", &T::disableIME);
  c.property("border", &T::border);
  c.property("corner", &T::corner);
  c.property("borderColor", &T::borderColor);
  c.property("backgroundColor", &T::backgroundColor);
  c.property("mouseWheelEnabled", &T::mouseWheelEnabled);
  c.method("setSelection", &T::SetSelection);
  c.method("replaceSelection", &T::ReplaceSelection);
  c.method("setup_BeforeAdd", [](T& t, ByteBuffer* b, int32_t pos) { t.Setup_BeforeAdd(b, pos); });
}

}  // namespace Quick
