// Input fields: focus, key and text editing, validation, limits, caret and selection.
#include "platform/engine/ui/InputField.h"

#include <algorithm>

#include "platform/system/Utf16.h"

namespace HalvaneEngine::UI {

using EventSystems::EventSystem;

namespace {

// Edits a line or block of text from key, character and focus events. The text is kept as UTF-8,
// while the anchor and focus positions count UTF-16 units, so edits convert the text, change it
// and convert it back. While focused, OnUpdateSelected polls the input, sends editing keys through
// ProcessEvent and typed characters through Append, which validates before inserting; a change
// then goes to the listeners and the label. ActivateInputField remembers the text so that Escape
// can restore it, and DeactivateInputField reports the end of editing.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLetter(char16_t c) { return IsLower(c) || IsUpper(c); }
// Punctuation accepted anywhere in an email address; '@' and '.' have their own rules in Validate.
constexpr std::u16string_view kEmailSpecial = u"!#$%&'*+-/=?^_`{|}~";

}  // namespace

InputField::InputField() { CanvasUpdateRegistry::Install(); }
// Leaves the rebuild registry so that no pending rebuild reaches a destroyed field.
InputField::~InputField() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. The text
// must not contain the new character yet, and pos is the index it would take.
char16_t InputField::Validate(CharacterValidation validation, const std::u16string& text, int32_t pos, char16_t ch) {
  // Gives 0 outside the text, so the rules below can look at neighbours without checking bounds.
  auto at = [&](int32_t i) -> char16_t { return i >= 0 && i < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(i)] : 0; };
  switch (validation) {
    case CharacterValidation::None:
      return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      bool minusFirst = at(0) == u'-';
      // Nothing may go in front of a leading minus: with "-5", a digit at position 0 is refused.
      if (IsDigit(ch)) return pos == 0 && minusFirst ? 0 : ch;
      if (ch == u'-') return pos == 0 && !minusFirst ? ch : 0;
      // One separator in all, dot or comma: once the text holds "1,5", a further '.' is refused.
      if (validation == CharacterValidation::Decimal && (ch == u'.' || ch == u',') &&
          text.find(u'.') == std::u16string::npos && text.find(u',') == std::u16string::npos &&
          !(pos == 0 && minusFirst))
        return ch;
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return IsLetter(ch) || IsDigit(ch) ? ch : 0;
    case CharacterValidation::Name: {
      char16_t prev = at(pos - 1);
      if (IsLetter(ch)) {
        // Words start with a capital and go on in lower case.
        if (pos == 0 || prev == u' ') return IsLower(ch) ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
        // Typing "joHN" gives "John". A capital right after an apostrophe is kept, so "O'Neil" can
        // be typed.
        return IsUpper(ch) && prev != u'\'' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
      }
      // One apostrophe in the whole text, not at the start and not after a space.
      if (ch == u'\'') return prev != u' ' && prev != u'\'' && text.find(u'\'') == std::u16string::npos && pos > 0 ? ch : 0;
      // Refuses a space at the start, after an apostrophe or beside another space; at(pos) is the
      // character that would follow it.
      if (ch == u' ') return pos > 0 && prev != u' ' && prev != u'\'' && at(pos) != u' ' ? ch : 0;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsLetter(ch) || IsDigit(ch)) return ch;
      if (ch == u'@') return text.find(u'@') == std::u16string::npos ? ch : 0;
      if (kEmailSpecial.find(ch) != std::u16string_view::npos) return ch;
      // A dot can't come first or stand next to another dot on either side.
      if (ch == u'.') return pos > 0 && at(pos - 1) != u'.' && at(pos) != u'.' ? ch : 0;
      return 0;
    }
  }
  return ch;
}

// Counts UTF-16 units, the same measure as the caret and the character limit, so a character
// outside the basic plane counts as 2.
int32_t InputField::Length() const { return static_cast<int32_t>(System::Utf16Length(_text)); }

void InputField::ClampPositions() {
  int32_t n = Length();
  _anchor = std::clamp(_anchor, 0, n);
  _focus = std::clamp(_focus, 0, n);
}

void InputField::SetText(const std::string& value, bool sendCallback) {
  std::u16string in = System::ToUtf16(value);
  std::u16string out;
  for (char16_t c : in) {
    if (_validation != CharacterValidation::None) {
      // Each character is checked as if typed at the end of what was accepted so far. With integer
      // validation "a1-2" becomes "12": the letter is refused, and so is a minus after the first
      // position.
      c = Validate(_validation, out, static_cast<int32_t>(out.size()), c);
      if (c == 0) continue;
    }
    if (_characterLimit > 0 && static_cast<int32_t>(out.size()) >= _characterLimit) break;
    if (_lineType == LineType::SingleLine && (c == u'\n' || c == u'\r')) continue;
    out.push_back(c);
  }
  std::string next = System::ToUtf8(out);
  // Text that comes out unchanged sends no callback, so a listener that sets the same text again
  // doesn't loop.
  if (next == _text) return;
  _text = std::move(next);
  // Done before the callback, so listeners find the caret inside the new text.
  ClampPositions();
  if (sendCallback) SendValueChanged();
  UpdateLabel();
}

void InputField::SendValueChanged() {
  if (_onValueChanged) _onValueChanged->Invoke(_text);
}

void InputField::set_characterLimit(int32_t value) {
  _characterLimit = value;
  // Lowering the limit cuts the present text and notifies listeners. A limit of 0 or less means no
  // limit.
  if (_characterLimit > 0 && Length() > _characterLimit) SetText(System::Utf16Substring(_text, 0, static_cast<size_t>(_characterLimit)), true);
}

void InputField::set_contentType(ContentType value) {
  _contentType = value;
  EnforceContentType();
}

// Derives input type and validation from the content type. Standard and Autocorrected leave the
// line type alone, the other listed types force a single line, and an unlisted type keeps all
// settings as they are.
void InputField::EnforceContentType() {
  switch (_contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
      _inputType = _contentType == ContentType::Standard ? InputType::Standard : InputType::AutoCorrect;
      _validation = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
      _lineType = LineType::SingleLine;
      _inputType = _contentType == ContentType::Pin ? InputType::Password : InputType::Standard;
      _validation = CharacterValidation::Integer;
      break;
    case ContentType::DecimalNumber:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _validation = CharacterValidation::Decimal;
      break;
    case ContentType::Alphanumeric:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _validation = CharacterValidation::Alphanumeric;
      break;
    case ContentType::Name:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _validation = CharacterValidation::Name;
      break;
    case ContentType::EmailAddress:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _validation = CharacterValidation::EmailAddress;
      break;
    case ContentType::Password:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Password;
      _validation = CharacterValidation::None;
      break;
    default:
      break;
  }
}

void InputField::set_lineType(LineType value) {
  _lineType = value;
  // The other content types stand for single-line input, so choosing a multi-line type turns them
  // back to Standard.
  if (_lineType != LineType::SingleLine &&
      (_contentType != ContentType::Standard && _contentType != ContentType::Autocorrected))
    _contentType = ContentType::Standard;
}

void InputField::set_asteriskChar(char16_t value) {
  _asteriskChar = value;
  UpdateLabel();
}

void InputField::set_caretPosition(int32_t value) {
  _anchor = _focus = value;
  // Out-of-range positions are pulled to the nearest end, so the string edits can use them as
  // indices.
  ClampPositions();
}
void InputField::set_selectionAnchorPosition(int32_t value) {
  _anchor = value;
  ClampPositions();
}
void InputField::set_selectionFocusPosition(int32_t value) {
  _focus = value;
  ClampPositions();
}

void InputField::set_textComponent(Text* value) {
  _textComponent = System::Ref<Text>(value);
  UpdateLabel();
}

void InputField::set_placeholder(Graphic* value) {
  _placeholder = System::Ref<Graphic>(value);
  UpdateLabel();
}

void InputField::UpdateLabel() {
  // Comes before the text component check, so the placeholder follows the text even when no
  // component is set.
  if (_placeholder) _placeholder->set_enabled(_text.empty());
  if (!_textComponent) return;
  if (_inputType == InputType::Password) {
    // One mask character for each UTF-16 unit keeps the shown length in step with the caret
    // positions.
    std::u16string masked(static_cast<size_t>(Length()), _asteriskChar);
    _textComponent->set_text(System::ToUtf8(masked));
  } else {
    _textComponent->set_text(_text);
  }
}

float InputField::preferredWidth() const {
  if (!_textComponent) return 0;
  TextGenerationSettings s = _textComponent->GetGenerationSettings(Vector2::zero);
  float w = _textComponent->cachedTextGeneratorForLayout()->GetPreferredWidth(_text, s);
  RectTransform* rt = _textComponent->rectTransform();
  // Adds the text's insets within the field: offsets of 10 and -10 make the field 20 wider than
  // its text.
  return rt != nullptr ? w + rt->offsetMin().x - rt->offsetMax().x : w;
}

float InputField::preferredHeight() const {
  if (!_textComponent) return 0;
  // Height depends on wrapping, so it is measured at the text's present width.
  TextGenerationSettings s =
      _textComponent->GetGenerationSettings(Vector2(_textComponent->GetPixelAdjustedRect().width, 0));
  float h = _textComponent->cachedTextGeneratorForLayout()->GetPreferredHeight(_text, s);
  RectTransform* rt = _textComponent->rectTransform();
  return rt != nullptr ? h + rt->offsetMin().y - rt->offsetMax().y : h;
}

void InputField::MoveTextEnd(bool shift) {
  _focus = Length();
  // With shift the anchor stays where it was, which extends the selection.
  if (!shift) _anchor = _focus;
}

void InputField::MoveTextStart(bool shift) {
  _focus = 0;
  if (!shift) _anchor = _focus;
}

void InputField::OnBeginDrag(PointerEventData*) {}
void InputField::OnDrag(PointerEventData*) {}
void InputField::OnEndDrag(PointerEventData*) {}

void InputField::OnPointerDown(PointerEventData* eventData) {
  Selectable::OnPointerDown(eventData);
}

// Changes only text and positions; the caller must notify listeners and refresh the label. The
// selection may run either way: "hello" with anchor 4 and focus 1 becomes "ho" with the caret at
// 1.
void InputField::DeleteSelection() {
  if (!HasSelection()) return;
  std::u16string s = System::ToUtf16(_text);
  int32_t a = std::min(_anchor, _focus), b = std::max(_anchor, _focus);
  s.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  _text = System::ToUtf8(s);
  _anchor = _focus = a;
}

void InputField::Insert(const std::u16string& piece) {
  // Must come first: it replaces the selection and leaves the focus at the insertion point.
  // Validation and limit are up to the caller, as in Append.
  DeleteSelection();
  std::u16string s = System::ToUtf16(_text);
  s.insert(static_cast<size_t>(_focus), piece);
  _text = System::ToUtf8(s);
  _focus += static_cast<int32_t>(piece.size());
  _anchor = _focus;
}

void InputField::Append(char16_t c) {
  if (_readOnly || c == 0) return;
  // Drops control characters other than newline and tab; a carriage return is refused here too.
  if (c < 0x20 && c != u'\n' && c != u'\t') return;
  if (c == 0x7F) return;
  if ((c == u'\n' || c == u'\r') && _lineType != LineType::MultiLineNewline) return;
  std::u16string s = System::ToUtf16(_text);
  int32_t replaced = std::abs(_anchor - _focus);
  // Selected units don't count, since they are about to be replaced: with limit 5, "hello" and 2
  // units selected, 3 remain and the character fits.
  if (_characterLimit > 0 && static_cast<int32_t>(s.size()) - replaced >= _characterLimit) return;
  // Validation sees the text as it will be around the new character.
  int32_t at = std::min(_anchor, _focus);
  std::u16string around = s;
  around.erase(static_cast<size_t>(at), static_cast<size_t>(replaced));
  c = Validate(_validation, around, at, c);
  if (c == 0) return;
  // Text first, then the callback, then the label, so the label also shows a change made by a
  // listener.
  Insert(std::u16string(1, c));
  SendValueChanged();
  UpdateLabel();
}

void InputField::Backspace() {
  if (_readOnly) return;
  if (HasSelection()) {
    DeleteSelection();
  } else if (_focus > 0) {
    std::u16string s = System::ToUtf16(_text);
    // If the unit before the caret is a low surrogate, both halves of the pair go, so an emoji
    // isn't left half deleted.
    int32_t n = _focus >= 2 && s[static_cast<size_t>(_focus - 1)] >= 0xDC00 && s[static_cast<size_t>(_focus - 1)] < 0xE000 ? 2 : 1;
    s.erase(static_cast<size_t>(_focus - n), static_cast<size_t>(n));
    _text = System::ToUtf8(s);
    _focus -= n;
    _anchor = _focus;
  } else {
    // Nothing to delete at the start of the text, so no change is reported.
    return;
  }
  SendValueChanged();
  UpdateLabel();
}

void InputField::ForwardSpace() {
  if (_readOnly) return;
  if (HasSelection()) {
    DeleteSelection();
  } else if (_focus < Length()) {
    std::u16string s = System::ToUtf16(_text);
    // Mirrors Backspace: a high surrogate at the caret takes its second half with it. The caret
    // doesn't move.
    int32_t n = s[static_cast<size_t>(_focus)] >= 0xD800 && s[static_cast<size_t>(_focus)] < 0xDC00 && _focus + 1 < Length() ? 2 : 1;
    s.erase(static_cast<size_t>(_focus), static_cast<size_t>(n));
    _text = System::ToUtf8(s);
  } else {
    return;
  }
  SendValueChanged();
  UpdateLabel();
}

void InputField::ProcessEvent(UIKeyEvent* e) {
  if (e == nullptr || !_focused) return;
  switch (e->keyCode) {
    case KeyCode::Backspace: Backspace(); return;
    case KeyCode::Delete: ForwardSpace(); return;
    case KeyCode::Home: MoveTextStart(e->shift); return;
    case KeyCode::End: MoveTextEnd(e->shift); return;
    case KeyCode::LeftArrow:
      // A plain arrow with a selection only collapses it to the edge on that side: from a
      // selection of 2 to 5, left goes to 2 and right to 5.
      if (HasSelection() && !e->shift) {
        _anchor = _focus = std::min(_anchor, _focus);
      } else {
        _focus = std::max(0, _focus - 1);
        if (!e->shift) _anchor = _focus;
      }
      return;
    case KeyCode::RightArrow:
      if (HasSelection() && !e->shift) {
        _anchor = _focus = std::max(_anchor, _focus);
      } else {
        _focus = std::min(Length(), _focus + 1);
        if (!e->shift) _anchor = _focus;
      }
      return;
    case KeyCode::A:
      if (e->control) {
        _anchor = 0;
        _focus = Length();
        return;
      }
      // Without control, A is ordinary text and goes on to the character handling at the end.
      break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      // Only the newline type inserts a line break; for the others Enter ends the editing.
      if (_lineType != LineType::MultiLineNewline) {
        DeactivateInputField();
        return;
      }
      Append(u'\n');
      return;
    case KeyCode::Escape:
      // Set before the end-edit callback runs, so the flag already holds while listeners react.
      // Restoring through SetText also reports the change if the text differs.
      _wasCanceled = true;
      SetText(_originalText, true);
      DeactivateInputField();
      return;
    default:
      break;
  }
  if (e->character != 0) Append(e->character);
}

void InputField::OnUpdateSelected(BaseEventData* eventData) {
  if (!_focused) return;
  // Callbacks run during the edits below and may drop the last other reference, so this one keeps
  // the field alive until the end.
  System::Ref<InputField> keep(this);
  bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  // Keys pressed in the same frame are handled in this fixed order, not in the order they were
  // pressed.
  const KeyCode keys[] = {KeyCode::Backspace, KeyCode::Delete,     KeyCode::Home,   KeyCode::End,
                          KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A,      KeyCode::Return,
                          KeyCode::KeypadEnter, KeyCode::Escape};
  for (KeyCode k : keys) {
    // Enter, Escape or a listener may have ended the focus, and the remaining keys must then not
    // edit the text.
    if (!_focused) break;
    if (!Input::GetKeyDown(k)) continue;
    // A alone arrives as text through the input string below.
    if (k == KeyCode::A && !control) continue;
    UIKeyEvent e;
    e.keyCode = k;
    e.shift = shift;
    e.control = control;
    ProcessEvent(&e);
  }
  if (_focused) {
    for (char16_t c : System::ToUtf16(Input::inputString())) {
      if (!_focused) break;
      if (c < 0x20 || c == 0x7F) continue;  // keys above handle the control characters
      Append(c);
    }
  }
  if (eventData != nullptr) eventData->Use();
}

void InputField::Rebuild(CanvasUpdate update) {
  if (update == CanvasUpdate::LatePreRender) UpdateLabel();
}

void InputField::ActivateInputField() {
  if (!_textComponent || !IsActive() || !IsInteractable() || _focused) return;
  // Set before the object is selected below: selection can lead to OnSelect, which calls this
  // method again, and the focus check then returns at once.
  _focused = true;
  _wasCanceled = false;
  // Escape puts this text back.
  _originalText = _text;
  // Focus selects the whole text, so typing replaces it.
  _anchor = 0;
  _focus = Length();
  if (EventSystem* es = EventSystem::current(); es != nullptr && es->currentSelectedGameObject() != sceneObject())
    es->SetSelectedGameObject(sceneObject());
}

void InputField::OnSelect(BaseEventData* eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData* eventData) {
  // Other buttons are ignored, while a call without an event counts as a left click.
  if (eventData != nullptr && eventData->button() != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the callback, so a listener that deactivates the field again doesn't cause a
  // second end-edit.
  _focused = false;
  // The selection collapses to the focus end.
  _anchor = _focus = std::clamp(_focus, 0, Length());
  UpdateLabel();
  if (_onEndEdit) _onEndEdit->Invoke(_text);
}

void InputField::OnDeselect(BaseEventData* eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnSubmit(BaseEventData*) {
  if (!IsActive() || !IsInteractable()) return;
  if (!_focused) ActivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Disabling a focused field ends the edit and reports it before the base class shuts down.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Selectable::CopyFieldsTo(clone, map);
  auto& f = static_cast<InputField&>(clone);
  f._text = _text;
  f._hideMobileInput = _hideMobileInput;
  f._caretBlinkRate = _caretBlinkRate;
  f._caretWidth = _caretWidth;
  // Mapped, so that the clone can point to its own copies of the label and placeholder. Focus,
  // caret and selection are not copied, as they belong to the editing in progress.
  f._textComponent = map.Map(_textComponent);
  f._placeholder = map.Map(_placeholder);
  f._caretColor = _caretColor;
  f._customCaretColor = _customCaretColor;
  f._selectionColor = _selectionColor;
  f._characterLimit = _characterLimit;
  f._contentType = _contentType;
  f._lineType = _lineType;
  f._inputType = _inputType;
  f._keyboardType = _keyboardType;
  f._validation = _validation;
  f._readOnly = _readOnly;
  f._asteriskChar = _asteriskChar;
}

}  // namespace HalvaneEngine::UI
