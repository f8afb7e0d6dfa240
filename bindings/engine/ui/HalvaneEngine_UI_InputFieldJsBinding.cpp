// HalvaneEngine.UI.InputField: text, editing state, validation, caret and selection, and the handlers.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/InputField.h"

namespace Quick {

using HalvaneEngine::UI::InputField;
using F = InputField;

namespace {

// Exposes InputField to scripts under HalvaneEngine.UI, with no constructor. Export binds the
// entries straight to InputField's members, through the alias F, except for writes to text, which
// go through SetText. It takes an optional string because set_text needs a real one: an absent
// value becomes an empty string, while "abc" passes on unchanged. The event and drag handlers are
// ordinary script methods here, so a script can call them directly.
void SetText(F& f, std::optional<std::string> value) { f.set_text(value.value_or(std::string())); }

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_UI_InputFieldJsBinding, InputField);

void HalvaneEngine_UI_InputFieldJsBinding::Export() {
  ClassBuilder<InputField> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("shouldHideMobileInput", &F::shouldHideMobileInput, &F::set_shouldHideMobileInput);
  // Only the write side is adapted: reads come straight from InputField, so a script that assigned
  // no value reads back whatever the field holds after set_text ran with an empty string.
  c.property("text", &F::text, &SetText);
  // Getter only, so focus can't be assigned; ActivateInputField and DeactivateInputField are
  // registered below as methods.
  c.property("isFocused", &F::isFocused);
  c.property("caretBlinkRate", &F::caretBlinkRate, &F::set_caretBlinkRate);
  c.property("caretWidth", &F::caretWidth, &F::set_caretWidth);
  c.property("textComponent", &F::textComponent, &F::set_textComponent);
  c.property("placeholder", &F::placeholder, &F::set_placeholder);
  c.property("caretColor", &F::caretColor, &F::set_caretColor);
  c.property("customCaretColor", &F::customCaretColor, &F::set_customCaretColor);
  c.property("selectionColor", &F::selectionColor, &F::set_selectionColor);
  // The handler objects have setters as well, so a script may replace one whole and not just read
  // it.
  c.property("onEndEdit", &F::onEndEdit, &F::set_onEndEdit);
  c.property("onValueChanged", &F::onValueChanged, &F::set_onValueChanged);
  c.property("characterLimit", &F::characterLimit, &F::set_characterLimit);
  c.property("contentType", &F::contentType, &F::set_contentType);
  c.property("lineType", &F::lineType, &F::set_lineType);
  c.property("inputType", &F::inputType, &F::set_inputType);
  // The keyboard object can be read but not replaced, unlike the keyboardType setting that
  // follows.
  c.property("touchScreenKeyboard", &F::touchScreenKeyboard);
  c.property("keyboardType", &F::keyboardType, &F::set_keyboardType);
  c.property("characterValidation", &F::characterValidation, &F::set_characterValidation);
  c.property("readOnly", &F::readOnly, &F::set_readOnly);
  // Reported only; lineType above is the entry with a setter.
  c.property("multiLine", &F::multiLine);
  c.property("asteriskChar", &F::asteriskChar, &F::set_asteriskChar);
  c.property("wasCanceled", &F::wasCanceled);
  // The caret and the two ends of the selection are three separate getter and setter pairs, and
  // nothing in this binding keeps them in step or within the text; that is left to the setters.
  c.property("caretPosition", &F::caretPosition, &F::set_caretPosition);
  c.property("selectionAnchorPosition", &F::selectionAnchorPosition, &F::set_selectionAnchorPosition);
  c.property("selectionFocusPosition", &F::selectionFocusPosition, &F::set_selectionFocusPosition);
  // The layout figures carry no setters, so scripts read them and can't override them here.
  c.property("minWidth", &F::minWidth);
  c.property("preferredWidth", &F::preferredWidth);
  c.property("flexibleWidth", &F::flexibleWidth);
  c.property("minHeight", &F::minHeight);
  c.property("preferredHeight", &F::preferredHeight);
  c.property("flexibleHeight", &F::flexibleHeight);
  c.property("layoutPriority", &F::layoutPriority);
  c.method("MoveTextEnd", &F::MoveTextEnd);
  c.method("MoveTextStart", &F::MoveTextStart);
  // Bound by plain member pointer, which works only while the name has one overload; a second one
  // would make the address ambiguous and need an explicit choice of signature.
  c.method("OnBeginDrag", &F::OnBeginDrag);
  c.method("OnDrag", &F::OnDrag);
  c.method("OnEndDrag", &F::OnEndDrag);
  c.method("OnPointerDown", &F::OnPointerDown);
  c.method("ProcessEvent", &F::ProcessEvent);
  c.method("OnUpdateSelected", &F::OnUpdateSelected);
  c.method("ForceLabelUpdate", &F::ForceLabelUpdate);
  c.method("Rebuild", &F::Rebuild);
  c.method("LayoutComplete", &F::LayoutComplete);
  c.method("GraphicUpdateComplete", &F::GraphicUpdateComplete);
  c.method("ActivateInputField", &F::ActivateInputField);
  c.method("OnSelect", &F::OnSelect);
  c.method("OnPointerClick", &F::OnPointerClick);
  c.method("DeactivateInputField", &F::DeactivateInputField);
  c.method("OnDeselect", &F::OnDeselect);
  c.method("OnSubmit", &F::OnSubmit);
  c.method("CalculateLayoutInputHorizontal", &F::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &F::CalculateLayoutInputVertical);
}

}  // namespace Quick
