// The input field: a selectable that edits its text while focused, from the keys and text the engine's Input
// receives, with validation, a character limit, a caret and a selection.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <cstdint>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"

namespace HalvaneEngine {

// One key press as an input event (a field's ProcessEvent takes it). Its script name is the engine's "Event".
class UIKeyEvent : public System::Object {
  DRUNE_CLASS_EX("HalvaneEngine", "Event", UIKeyEvent, System::Object, ::System::TypeFlags::None);

public:
  UIKeyEvent() = default;
  KeyCode keyCode = KeyCode::None;
  // The character typed (UTF-16 unit), 0 for none.
  char16_t character = 0;
  bool shift = false;
  bool control = false;
};

}  // namespace HalvaneEngine

namespace HalvaneEngine::UI {

// Indices (caret, selection) count UTF-16 units. While focused, each frame's OnUpdateSelected applies the keys
// pressed that frame (Backspace, Delete, the arrows, Home, End, Return, Escape, Control+A) and then the text
// typed (Input.inputString, control characters left out). Return ends a single-line field (and a multi-line one
// that submits) with onEndEdit; Escape restores the text editing began with, sets wasCanceled and ends editing.
// Typed text passes the character validation and the limit; text set by code is cut to the limit and filtered.
class InputField : public Selectable,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::ISubmitHandler,
                   public ICanvasElement,
                   public ILayoutElement {
  DRUNE_CLASS("HalvaneEngine.UI", InputField, Selectable);

public:
  enum class ContentType : int32_t {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
    EmailAddress = 6, Password = 7, Pin = 8, Custom = 9
  };
  enum class LineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  enum class InputType : int32_t { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation : int32_t { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
  class SubmitEvent : public UIEventBase<std::string> {
    DRUNE_CLASS("HalvaneEngine.UI", SubmitEvent, System::Object);
  };
  class OnChangeEvent : public UIEventBase<std::string> {
    DRUNE_CLASS("HalvaneEngine.UI", OnChangeEvent, System::Object);
  };

  InputField();
  ~InputField() override;

  bool shouldHideMobileInput() const { return _hideMobileInput; }
  void set_shouldHideMobileInput(bool value) { _hideMobileInput = value; }
  const std::string& text() const { return _text; }
  void set_text(const std::string& value) { SetText(value, true); }
  void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
  bool isFocused() const { return _focused; }
  float caretBlinkRate() const { return _caretBlinkRate; }
  void set_caretBlinkRate(float value) { _caretBlinkRate = value; }
  int32_t caretWidth() const { return _caretWidth; }
  void set_caretWidth(int32_t value) { _caretWidth = value; }
  Text* textComponent() const { return _textComponent.get(); }
  void set_textComponent(Text* value);
  Graphic* placeholder() const { return _placeholder.get(); }
  void set_placeholder(Graphic* value);
  const Color& caretColor() const { return _caretColor; }
  void set_caretColor(const Color& value) { _caretColor = value; }
  bool customCaretColor() const { return _customCaretColor; }
  void set_customCaretColor(bool value) { _customCaretColor = value; }
  const Color& selectionColor() const { return _selectionColor; }
  void set_selectionColor(const Color& value) { _selectionColor = value; }
  const System::Ref<SubmitEvent>& onEndEdit() const { return _onEndEdit; }
  void set_onEndEdit(const System::Ref<SubmitEvent>& value) { _onEndEdit = value; }
  const System::Ref<OnChangeEvent>& onValueChanged() const { return _onValueChanged; }
  void set_onValueChanged(const System::Ref<OnChangeEvent>& value) { _onValueChanged = value; }
  int32_t characterLimit() const { return _characterLimit; }
  void set_characterLimit(int32_t value);
  ContentType contentType() const { return _contentType; }
  void set_contentType(ContentType value);
  LineType lineType() const { return _lineType; }
  void set_lineType(LineType value);
  InputType inputType() const { return _inputType; }
  void set_inputType(InputType value) { _inputType = value; }
  // No on-screen keyboard opens in a headless run.
  System::Object* touchScreenKeyboard() const { return nullptr; }
  int32_t keyboardType() const { return _keyboardType; }
  void set_keyboardType(int32_t value) { _keyboardType = value; }
  CharacterValidation characterValidation() const { return _validation; }
  void set_characterValidation(CharacterValidation value) { _validation = value; }
  bool readOnly() const { return _readOnly; }
  void set_readOnly(bool value) { _readOnly = value; }
  bool multiLine() const { return _lineType != LineType::SingleLine; }
  char16_t asteriskChar() const { return _asteriskChar; }
  void set_asteriskChar(char16_t value);
  bool wasCanceled() const { return _wasCanceled; }
  int32_t caretPosition() const { return _focus; }
  void set_caretPosition(int32_t value);
  int32_t selectionAnchorPosition() const { return _anchor; }
  void set_selectionAnchorPosition(int32_t value);
  int32_t selectionFocusPosition() const { return _focus; }
  void set_selectionFocusPosition(int32_t value);

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int32_t layoutPriority() const override { return 1; }

  void MoveTextEnd(bool shift);
  void MoveTextStart(bool shift);
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnEndDrag(PointerEventData* eventData) override;
  void OnPointerDown(PointerEventData* eventData) override;
  // Applies one key press; a null event does nothing.
  void ProcessEvent(UIKeyEvent* e);
  void OnUpdateSelected(BaseEventData* eventData) override;
  void ForceLabelUpdate() { UpdateLabel(); }
  void Rebuild(CanvasUpdate update) override;
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }
  void ActivateInputField();
  void OnSelect(BaseEventData* eventData) override;
  void OnPointerClick(PointerEventData* eventData) override;
  void DeactivateInputField();
  void OnDeselect(BaseEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  void OnEnable() override;
  void OnDisable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

  // The character as validation lets it into the text at that index, or 0 when refused.
  static char16_t Validate(CharacterValidation validation, const std::u16string& text, int32_t pos, char16_t ch);

private:
  void SetText(const std::string& value, bool sendCallback);
  void Append(char16_t c);
  void Insert(const std::u16string& s);
  void DeleteSelection();
  void Backspace();
  void ForwardSpace();
  void SendValueChanged();
  void UpdateLabel();
  int32_t Length() const;
  bool HasSelection() const { return _anchor != _focus; }
  void ClampPositions();
  void EnforceContentType();

  std::string _text;
  std::string _originalText;
  bool _hideMobileInput = false;
  bool _focused = false;
  float _caretBlinkRate = 0.85f;
  int32_t _caretWidth = 1;
  System::Ref<Text> _textComponent;
  System::Ref<Graphic> _placeholder;
  Color _caretColor{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};
  bool _customCaretColor = false;
  Color _selectionColor{168.0f / 255, 206.0f / 255, 1, 192.0f / 255};
  System::Ref<SubmitEvent> _onEndEdit = System::MakeRef<SubmitEvent>();
  System::Ref<OnChangeEvent> _onValueChanged = System::MakeRef<OnChangeEvent>();
  int32_t _characterLimit = 0;
  ContentType _contentType = ContentType::Standard;
  LineType _lineType = LineType::SingleLine;
  InputType _inputType = InputType::Standard;
  int32_t _keyboardType = 0;
  CharacterValidation _validation = CharacterValidation::None;
  bool _readOnly = false;
  char16_t _asteriskChar = u'*';
  bool _wasCanceled = false;
  int32_t _anchor = 0, _focus = 0;
};

DRUNE_NESTED_ENUM("HalvaneEngine.UI", InputField, ContentType);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", InputField, LineType);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", InputField, InputType);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", InputField, CharacterValidation);

}  // namespace HalvaneEngine::UI
