// Text widgets: the text format, text fields with template variables and auto-size, rich text over
// bulletin-board markup, and editable input fields; all measured with the engine font's advances.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_TEXTWIDGETS_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_TEXTWIDGETS_H
#define LUMEREL_TEXTWIDGETS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Input.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

enum class AlignType : int32_t { Left = 0, Center = 1, Right = 2 };
DRUNE_ENUM("Lumerel", AlignType);
enum class VertAlignType : int32_t { Top = 0, Middle = 1, Bottom = 2 };
DRUNE_ENUM("Lumerel", VertAlignType);
enum class AutoSizeType : int32_t { None = 0, Both = 1, Height = 2, Shrink = 3, Ellipsis = 4 };
DRUNE_ENUM("Lumerel", AutoSizeType);

// The look of a text: one object shared by reference, so one format can serve several fields.
class TextFormat : public System::Object {
  DRUNE_CLASS("Lumerel", TextFormat, System::Object);

public:
  TextFormat() = default;
  // An empty font name is the engine's built-in face.
  std::string font;
  int32_t size = 12;
  HalvaneEngine::Color color{0, 0, 0, 1};
  // Pixels between lines, and added after every character.
  int32_t lineSpacing = 3;
  int32_t letterSpacing = 0;
  bool bold = false, italic = false, underline = false, strikethrough = false;
  System::Ref<TextFormat> Clone() const;
};

// One stretch of text with one look, as the markup parser gives it. An image run holds its source in `image`.
struct TextRun {
  std::string text;
  bool bold = false, italic = false, underline = false;
  std::optional<HalvaneEngine::Color> color;
  int32_t size = 0;  // 0: the format's
  std::optional<std::string> link;
  std::optional<std::string> image;
};

// Bulletin-board markup: [b] [i] [u] [color=#rrggbb] [size=n] [url] [url=href] [img]src[/img], each closed by its
// [/tag]. A tag that is unknown, malformed or closes nothing stays in the text as it was written.
std::vector<TextRun> ParseMarkup(const std::string& text);

// The measured lines of a text: each line's width and height in pixels.
struct TextLayout {
  struct Line {
    std::u32string text;
    float width = 0, height = 0;
  };
  std::vector<Line> lines;
  float width = 0, height = 0;
};

// Lays the runs out in lines: line feeds break, and with a positive wrap width so do spaces (a word wider than
// the width breaks between characters). A line is as high as its tallest size's line height; lines are
// lineSpacing apart.
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextFormat& format, float wrapWidth, float sizeScale = 1);

// The display object of a text field: the text it shows and its layout.
class TextField : public DisplayObject {
  DRUNE_CLASS("Lumerel", TextField, DisplayObject);

public:
  TextField() = default;
  std::string shownText;
  TextLayout layout;
};

// The display object of a rich text widget: the runs it shows, links included.
class RichTextField : public DisplayContainer {
  DRUNE_CLASS("Lumerel", RichTextField, DisplayContainer);

public:
  RichTextField() = default;
  std::vector<TextRun> runs;
  TextLayout layout;
  std::vector<std::string> Links() const;
};

// The display object of an input widget: the edited text, caret and selection.
class InputTextField : public DisplayContainer {
  DRUNE_CLASS("Lumerel", InputTextField, DisplayContainer);

public:
  InputTextField() = default;
  TextLayout layout;
  std::string shownText;
};

// A widget that shows one text. The text set is kept as given; what shows has the template variables filled
// in (after flushVars) and, with UBBEnabled, the markup taken out.
class TextFieldWidget : public Widget {
  DRUNE_CLASS("Lumerel", TextFieldWidget, Widget);

public:
  TextFieldWidget();
  ~TextFieldWidget() override;

  std::optional<std::string> text() const override { return _text; }
  void set_text(const std::optional<std::string>& v) override;
  System::Ref<TextFormat> textFormat() const { return _format; }
  // Null keeps the current format.
  void set_textFormat(const System::Ref<TextFormat>& f);
  HalvaneEngine::Color color() const { return _format->color; }
  void set_color(HalvaneEngine::Color c);
  AlignType align() const { return _align; }
  void set_align(AlignType v) { _align = v; }
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void set_verticalAlign(VertAlignType v) { _verticalAlign = v; }
  bool singleLine() const { return _singleLine; }
  void set_singleLine(bool v);
  float stroke() const { return _stroke; }
  void set_stroke(float v) { _stroke = v; }
  HalvaneEngine::Color strokeColor() const { return _strokeColor; }
  void set_strokeColor(HalvaneEngine::Color c) { _strokeColor = c; }
  HalvaneEngine::Vector2 shadowOffset() const { return _shadowOffset; }
  void set_shadowOffset(HalvaneEngine::Vector2 v) { _shadowOffset = v; }
  bool UBBEnabled() const { return _ubbEnabled; }
  void set_UBBEnabled(bool v);
  AutoSizeType autoSize() const { return _autoSize; }
  void set_autoSize(AutoSizeType v);
  // The size of what shows, in pixels (the widest line, all lines).
  float textWidth();
  float textHeight();
  // With Shrink, the factor the font is drawn at so the text fits the width (1 otherwise).
  float shrinkScale() const { return _shrinkScale; }
  // What shows, after variables, markup, password masking and ellipsis.
  std::string shownText();

  std::map<std::string, std::string> templateVars;
  TextFieldWidget* SetVar(const std::string& name, const std::string& value);
  void FlushVars();
  bool HasCharacter(char16_t ch) const;

  using Widget::SetSize;
  void SetSize(float wv, float hv, bool ignorePivot) override;
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;

protected:
  explicit TextFieldWidget(System::Ref<DisplayObject> display);
  // The text that shows before markup: the variables filled in.
  std::string ParsedText() const;
  // The runs to lay out.
  virtual std::vector<TextRun> Runs() const;
  // Lays the text out again and, by the auto-size mode, resizes the widget.
  virtual void Relayout();
  virtual void Publish(const TextLayout& layout, const std::vector<TextRun>& runs);

  std::optional<std::string> _text;
  System::Ref<TextFormat> _format;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  bool _singleLine = false;
  float _stroke = 0;
  HalvaneEngine::Color _strokeColor{0, 0, 0, 1};
  HalvaneEngine::Vector2 _shadowOffset;
  bool _ubbEnabled = false;
  AutoSizeType _autoSize = AutoSizeType::Both;
  float _shrinkScale = 1;
  bool _varsFlushed = false;
  bool _relayingOut = false;
  TextLayout _layout;
  std::string _shown;
};

// A text field over a RichTextField: markup is always read.
class RichTextFieldWidget : public TextFieldWidget {
  DRUNE_CLASS("Lumerel", RichTextFieldWidget, TextFieldWidget);

public:
  RichTextFieldWidget();
  RichTextField* richTextField() const { return static_cast<RichTextField*>(_displayObject.get()); }

protected:
  std::vector<TextRun> Runs() const override;
  void Publish(const TextLayout& layout, const std::vector<TextRun>& runs) override;
};

// An editable text field over an InputTextField. Focused, it takes typed text (key events carrying a character,
// or ReceiveInput with a string the stage's text input gives) and editing keys; programmatic changes fire no
// events.
class TextInputWidget : public TextFieldWidget {
  DRUNE_CLASS("Lumerel", TextInputWidget, TextFieldWidget);

public:
  TextInputWidget();
  ~TextInputWidget() override;

  InputTextField* inputTextField() const { return static_cast<InputTextField*>(_displayObject.get()); }
  WidgetEventListener* onChanged();
  WidgetEventListener* onSubmit();
  void set_text(const std::optional<std::string>& v) override;

  bool editable = true;
  bool hideInput = false;
  // Characters at most; 0 is no limit.
  int32_t maxLength() const { return _maxLength; }
  void set_maxLength(int32_t v);
  // A Unicode set pattern of the characters typing may enter (null or empty: any). An invalid pattern raises
  // ArgumentException and keeps the one before.
  std::optional<std::string> restrictPattern() const { return _restrict; }
  void set_restrict(const std::optional<std::string>& v);
  bool displayAsPassword() const { return _password; }
  void set_displayAsPassword(bool v);
  int32_t caretPosition() const { return _caret; }
  void set_caretPosition(int32_t v);
  std::optional<std::string> promptText() const { return _prompt; }
  void set_promptText(const std::optional<std::string>& v);
  bool keyboardInput = true;
  int32_t keyboardType = 0;
  bool disableIME = false;
  int32_t border = 0, corner = 0;
  HalvaneEngine::Color borderColor{0, 0, 0, 1}, backgroundColor{0, 0, 0, 0};
  bool mouseWheelEnabled = true;

  // Selection in characters: start and length (-1 or past the end: to the end).
  void SetSelection(int32_t start, int32_t length);
  // Puts value in place of the selection (or at the caret); the caret goes after it.
  void ReplaceSelection(const std::optional<std::string>& value);
  // Typing: restricted and limited, then onChanged. Ignored unless editable.
  void ReceiveInput(const std::string& typed);
  // Editing keys: backspace, delete, arrows, home, end; return submits a single-line field.
  void HandleKey(HalvaneEngine::KeyCode key, int32_t modifiers);
  // The prompt shows while the text is empty.
  bool promptShowing() const;

  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;

protected:
  std::vector<TextRun> Runs() const override;
  void Publish(const TextLayout& layout, const std::vector<TextRun>& runs) override;

private:
  std::u32string Chars() const;
  void SetChars(const std::u32string& chars);
  std::u32string Filter(const std::u32string& typed) const;
  void Insert(const std::u32string& chars);
  int32_t _maxLength = 0;
  std::optional<std::string> _restrict;
  struct RestrictSet;
  RestrictSet* _restrictSet = nullptr;
  bool _password = false;
  int32_t _caret = 0, _selStart = 0, _selEnd = 0;
  std::optional<std::string> _prompt;
  System::Ref<WidgetEventListener> _onChanged, _onSubmit;
};

// UTF-8 and code points.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace Lumerel

#endif  // LUMEREL_TEXTWIDGETS_H
