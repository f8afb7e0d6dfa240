// Text widgets: markup parsing, line layout over the engine font, text fields, rich text and input fields.
#include "platform/system/AsciiText.h"
#include "platform/system/Utf16.h"
#include "platform/uikit/TextWidgets.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/engine/text/Font.h"
#include "platform/system/Exception.h"

namespace Lumerel {

using HalvaneEngine::Color;
using HalvaneEngine::Font;
using System::Ref;

// ---- UTF-8 ------------------------------------------------------------------------------------------------------

std::u32string DecodeUtf8(const std::string& s) { return System::ToUtf32(s); }

// Works in code points: layout, caret and length limits count char32_t, while stored and shown
// text is UTF-8, so text passes through here on its way back.
std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  // A code point takes at least one byte, so this is a lower bound and the string still grows for
  // non-ASCII text.
  out.reserve(s.size());
  for (char32_t c : s) System::AppendUtf8(out, c);
  return out;
}

// Copies field by field into a new object, so changing the clone leaves fields that share the
// original untouched. A member added to TextFormat must be added here too, or clones fall back to
// its default.
System::Ref<TextFormat> TextFormat::Clone() const {
  Ref<TextFormat> f(new TextFormat());
  f->font = font;
  f->size = size;
  f->color = color;
  f->lineSpacing = lineSpacing;
  f->letterSpacing = letterSpacing;
  f->bold = bold;
  f->italic = italic;
  f->underline = underline;
  f->strikethrough = strikethrough;
  return f;
}

// ---- Markup -----------------------------------------------------------------------------------------------------

namespace {

// Takes #rrggbb or #rrggbbaa and gives channels from 0 to 1; anything else gives nullopt, which
// makes ParseMarkup leave the tag as text. For #ff8000 the channels are 255/255 = 1, 128/255 =
// about 0.5 and 0, with alpha 1.
std::optional<Color> ParseColor(const std::string& v) {
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  // strtol would accept a sign or a space and stop quietly at a bad digit, so the digits are
  // checked first. The cast matters because isxdigit is undefined for negative char values.
  for (size_t i = 1; i < v.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return std::nullopt;
  auto byte = [&](size_t at) { return static_cast<float>(std::strtol(v.substr(at, 2).c_str(), nullptr, 16)) / 255.f; };
  return Color(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.f);
}

// Accepts one to four decimal digits with a value above zero. The length cap keeps atoi within
// range, and zero is refused because a run size of 0 means the format's size.
std::optional<int32_t> ParseSize(const std::string& v) {
  if (v.empty() || v.size() > 4) return std::nullopt;
  for (char c : v)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int32_t n = std::atoi(v.c_str());
  if (n <= 0) return std::nullopt;
  return n;
}

// One entry of the parser's stack: the complete look in force inside an open tag, not just what
// that tag changed. Closing a tag therefore needs no undoing, since the entry below already holds
// the earlier look.
struct Style {
  std::string tag;
  bool bold = false, italic = false, underline = false;
  std::optional<Color> color;
  int32_t size = 0;
  std::optional<std::string> link;
};

}  // namespace

namespace {

// The next occurrence of a closing tag at or after a position, remembered: a text with many openings and no
// closing would otherwise be searched to its end once per opening.
class NextClosing {
public:
  // Keeps a reference to the text and a view of the tag, so both must outlive this object.
  NextClosing(const std::string& text, std::string_view tag) : _text(text), _tag(tag) {}
  // The remembered hit answers for a start between the last searched position and the hit itself.
  // If a search from 10 found 50, a call with 30 reuses 50 and a call with 51 searches again. A
  // search that found nothing also holds for later starts, which is what spares the repeated
  // scans.
  size_t From(size_t from) {
    if (!_searched || from < _from || (_at != std::string::npos && _at < from)) {
      _at = _text.find(_tag, from);
      _from = from;
      _searched = true;
    }
    return _at;
  }

private:
  const std::string& _text;
  std::string_view _tag;
  bool _searched = false;
  size_t _from = 0, _at = std::string::npos;
};

}  // namespace

// Makes one pass over the text, gathering plain characters in pending and keeping the open tags on
// a stack whose top is the current look. A run is emitted whenever the look changes, so adjacent
// runs may differ in a single attribute. Tags left open at the end keep their effect up to the end
// of the text.
std::vector<TextRun> ParseMarkup(const std::string& text) {
  NextClosing imgEnd(text, "[/img]"), urlEnd(text, "[/url]");
  std::vector<TextRun> runs;
  // The bottom entry is the unstyled base. The closing loop stops above index 0, so it is not
  // popped and stack.back() stays valid.
  std::vector<Style> stack{Style{}};
  std::string pending;
  // Emits the gathered text in the look at the top of the stack. It must run before the stack is
  // changed, or text written before a tag would take on the look after it. With nothing gathered
  // it does nothing, so no empty text runs arise.
  auto flush = [&] {
    if (pending.empty()) return;
    const Style& s = stack.back();
    TextRun r;
    r.text = std::move(pending);
    // A moved-from string has an unspecified value, so it is cleared before being filled again.
    pending.clear();
    r.bold = s.bold;
    r.italic = s.italic;
    r.underline = s.underline;
    r.color = s.color;
    r.size = s.size;
    r.link = s.link;
    runs.push_back(std::move(r));
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      pending.push_back(text[i++]);
      continue;
    }
    size_t close = text.find(']', i + 1);
    // Without a closing bracket no further tag can follow, so the rest is taken as text in one go.
    if (close == std::string::npos) {
      pending.append(text, i, std::string::npos);
      break;
    }
    std::string body = text.substr(i + 1, close - i - 1);
    // Length of the tag with both brackets: for [b] at position 4 the bracket closes at 6, giving
    // 3. It serves both for copying an unhandled tag verbatim and for stepping past it.
    size_t whole = close + 1 - i;
    bool closing = !body.empty() && body[0] == '/';
    std::string name = closing ? body.substr(1) : body;
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign only, so a link such as a?b=c keeps its own. Closing tags
    // are not split.
    if (size_t eq = name.find('='); !closing && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    // Tag names match in either case; the value was split off before this and keeps its case,
    // which matters for links.
    name = System::AsciiToLower(name);
    bool handled = false;
    if (closing) {
      // Closes the innermost open tag of that name; a tag that closes nothing is text.
      for (size_t k = stack.size(); k-- > 1;)
        if (stack[k].tag == name) {
          flush();
          // Drops the matching tag and whatever was opened inside it. In [b][i]x[/b]y[/i] the [/b]
          // ends the italics as well, so y is plain and the [/i] stays as text.
          stack.resize(k);
          handled = true;
          break;
        }
    } else if (name == "img" && !hasValue) {
      size_t end = imgEnd.From(close + 1);
      if (end != std::string::npos) {
        flush();
        TextRun r;
        // The source is taken raw, so brackets inside it are not read as tags. The run inherits
        // the surrounding link but not the size, so layout gives it the format's size.
        r.image = text.substr(close + 1, end - close - 1);
        r.link = stack.back().link;
        runs.push_back(std::move(r));
        // Six is the length of [/img]. The source and its closing tag are skipped together, which
        // is why images do not go on the stack.
        i = end + 6;
        continue;
      }
    } else {
      // Starts from the enclosing look so that nested tags add up. The copy is pushed only if the
      // tag proves valid.
      Style s = stack.back();
      s.tag = name;
      if (name == "b" && !hasValue) {
        s.bold = true;
        handled = true;
      } else if (name == "i" && !hasValue) {
        s.italic = true;
        handled = true;
      } else if (name == "u" && !hasValue) {
        s.underline = true;
        handled = true;
      } else if (name == "color" && hasValue) {
        if (auto c = ParseColor(value)) {
          s.color = c;
          handled = true;
        }
      } else if (name == "size" && hasValue) {
        if (auto n = ParseSize(value)) {
          s.size = *n;
          handled = true;
        }
      } else if (name == "url") {
        if (hasValue && !value.empty()) {
          s.link = value;
          handled = true;
        } else if (!hasValue) {
          // [url]href[/url]: the text is the link.
          size_t end = urlEnd.From(close + 1);
          if (end != std::string::npos) {
            // Only the link is read ahead here. Parsing goes on right after the opening tag, so
            // the same characters also become the visible text, and the [/url] is met later as an
            // ordinary closing tag.
            s.link = text.substr(close + 1, end - close - 1);
            handled = true;
          }
        }
      }
      if (handled) {
        flush();
        stack.push_back(std::move(s));
      }
    }
    if (!handled) pending.append(text, i, whole);
    i += whole;
  }
  flush();
  return runs;
}

// ---- Layout -----------------------------------------------------------------------------------------------------

namespace {

// Keeps one Font per name for the life of the process, so repeated layouts do not build it again.
// The reference into the map lets the first request fill its slot in place.
Ref<Font> FontOf(const TextFormat& f) {
  if (f.font.empty()) return Font::Builtin();
  static std::map<std::string, Ref<Font>> fonts;
  auto& slot = fonts[f.font];
  if (slot == nullptr) slot = Ref<Font>(new Font(f.font));
  return slot;
}

struct Glyph {
  char32_t ch;
  float advance;
  int32_t size;
};

}  // namespace

// Works in two steps: the runs are flattened into glyphs with an advance and a size, then the
// glyphs are placed greedily into lines. The result has text and measures but no styles or
// colours. Bold and italic do not affect the widths.
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextFormat& format, float wrapWidth, float sizeScale) {
  Ref<Font> font = FontOf(format);
  auto sizeOf = [&](const TextRun& r) {
    int32_t s = r.size > 0 ? r.size : format.size;
    // Rounds down to a whole font size of at least 1: size 12 at scale 0.8 is 9.6 and becomes 9.
    return std::max(1, static_cast<int32_t>(std::floor(static_cast<float>(s) * sizeScale)));
  };
  std::vector<Glyph> glyphs;
  for (const TextRun& r : runs) {
    int32_t size = sizeOf(r);
    if (r.image) {
      // An image is a square of the line's size until its source is known.
      glyphs.push_back({U'\uFFFC', static_cast<float>(size), size});
      continue;
    }
    std::u32string cs = DecodeUtf8(r.text);
    for (size_t k = 0; k < cs.size(); ++k) {
      char32_t c = cs[k];
      if (c == U'\r') continue;
      float adv = c == U'\n' ? 0 : static_cast<float>(font->Advance(c, size) + format.letterSpacing);
      // Kerning is folded into the advance of the left character. The pair must lie in one run, so
      // nothing is kerned across a change of look.
      if (k + 1 < cs.size() && c != U'\n') adv += static_cast<float>(font->Kerning(c, cs[k + 1], size));
      glyphs.push_back({c, adv, size});
    }
  }
  TextLayout out;
  TextLayout::Line line;
  int32_t lineSize = 0;
  // Closes the current line and starts an empty one. A line without characters takes its height
  // from the format's size, so blank lines keep their room.
  auto endLine = [&] {
    int32_t s = lineSize > 0 ? lineSize : static_cast<int32_t>(std::floor(static_cast<float>(format.size) * sizeScale));
    line.height = static_cast<float>(font->LineHeightAt(std::max(1, s)));
    out.lines.push_back(std::move(line));
    line = TextLayout::Line();
    lineSize = 0;
  };
  size_t lastSpace = std::string::npos;  // index in line.text after which the line may break
  // Runs parallel to line.text and has to be cut and moved along with it, because a word that
  // moves down takes its widths with it.
  std::vector<float> advances;            // per character of the line
  for (const Glyph& g : glyphs) {
    if (g.ch == U'\n') {
      endLine();
      advances.clear();
      lastSpace = std::string::npos;
      continue;
    }
    // A space does not start a new line; it may hang past the edge. The check for an empty line
    // lets a character wider than the wrap width stand alone instead of leaving a blank line
    // before it. With width 50 and advances of 10, "hello world" fits "hello", lets the space
    // hang, and wraps at the w.
    bool wraps = wrapWidth > 0 && line.width + g.advance > wrapWidth && !line.text.empty() && g.ch != U' ';
    if (wraps) {
      if (lastSpace != std::string::npos) {
        // Break after the last space: the rest of the word moves down.
        std::u32string rest = line.text.substr(lastSpace + 1);
        std::vector<float> restAdv(advances.begin() + static_cast<long>(lastSpace) + 1, advances.end());
        // The space stays in the text of the line it ends, though its width is taken off below, so
        // the shown text keeps its characters.
        line.text.resize(lastSpace + 1);
        advances.resize(lastSpace + 1);
        float w = 0;
        for (float a : advances) w += a;
        // The space that ends the line takes no room.
        line.width = w - advances.back();
        endLine();
        line.text = rest;
        advances = restAdv;
        for (float a : advances) line.width += a;
        lineSize = g.size;
      } else {
        endLine();
        advances.clear();
      }
      // The break just used lies on the finished line; the moved part holds no space, so the new
      // line has no break position yet.
      lastSpace = std::string::npos;
    }
    line.text.push_back(g.ch);
    advances.push_back(g.advance);
    line.width += g.advance;
    lineSize = std::max(lineSize, g.size);
    if (g.ch == U' ') lastSpace = line.text.size() - 1;
  }
  // Closes the last line even when it is empty, so an empty text still has one line with a height,
  // and a text ending in a line feed gets a blank last line.
  endLine();
  for (size_t k = 0; k < out.lines.size(); ++k) {
    out.width = std::max(out.width, out.lines[k].width);
    // Spacing falls between lines only: three lines of 15 with a spacing of 3 make 51.
    out.height += out.lines[k].height + (k > 0 ? static_cast<float>(format.lineSpacing) : 0.f);
  }
  if (glyphs.empty()) out.width = 0;
  return out;
}

// Skips a link equal to the one just listed, since a single link with mixed styles inside spans
// several runs. The same link used again after a different one is listed again.
std::vector<std::string> RichTextField::Links() const {
  std::vector<std::string> out;
  for (const auto& r : runs)
    if (r.link && (out.empty() || out.back() != *r.link)) out.push_back(*r.link);
  return out;
}

// ---- TextFieldWidget --------------------------------------------------------------------------------------------

TextFieldWidget::TextFieldWidget() : TextFieldWidget(Ref<DisplayObject>(new TextField())) {}

TextFieldWidget::TextFieldWidget(Ref<DisplayObject> display) : Widget(std::move(display)), _format(new TextFormat()) {
  // During construction the virtual calls resolve to this class's own Runs and Publish. Derived
  // constructors therefore lay out again once their own parts exist.
  Relayout();
}

TextFieldWidget::~TextFieldWidget() = default;

void TextFieldWidget::set_text(const std::optional<std::string>& v) {
  _text = v;
  Relayout();
}

void TextFieldWidget::set_textFormat(const Ref<TextFormat>& f) {
  if (f == nullptr) return;
  _format = f;
  Relayout();
}

void TextFieldWidget::set_color(Color c) {
  // On the format itself: fields that share it share the colour, as they share the rest of the look.
  _format->color = c;
}

void TextFieldWidget::set_singleLine(bool v) {
  _singleLine = v;
  Relayout();
}

void TextFieldWidget::set_UBBEnabled(bool v) {
  _ubbEnabled = v;
  Relayout();
}

void TextFieldWidget::set_autoSize(AutoSizeType v) {
  _autoSize = v;
  Relayout();
}

float TextFieldWidget::textWidth() { return _layout.width; }
float TextFieldWidget::textHeight() { return _layout.height; }
std::string TextFieldWidget::shownText() { return _shown; }

TextFieldWidget* TextFieldWidget::SetVar(const std::string& name, const std::string& value) {
  // Stores the value without a new layout, so several variables can be set before one FlushVars.
  templateVars[name] = value;
  return this;
}

void TextFieldWidget::FlushVars() {
  // Stays set, so texts given later have their variables filled in without another flush.
  _varsFlushed = true;
  Relayout();
}

bool TextFieldWidget::HasCharacter(char16_t ch) const { return FontOf(*_format)->HasCharacter(ch); }

// Scans once from left to right; inserted values are not searched for further variables. With n
// set to 5 and m unset, "{n=3} of {m}" gives "5 of {m}". Runs reads markup after this, so a value
// may itself contain tags.
std::string TextFieldWidget::ParsedText() const {
  std::string src = _text.value_or("");
  if (!_varsFlushed || templateVars.empty()) return src;
  // {name} or {name=default}; a name with no value and no default stays as written.
  std::string out;
  size_t i = 0;
  while (i < src.size()) {
    size_t open = src.find('{', i);
    if (open == std::string::npos) break;
    size_t close = src.find('}', open + 1);
    if (close == std::string::npos) break;
    out.append(src, i, open - i);
    std::string body = src.substr(open + 1, close - open - 1);
    std::string name = body;
    std::optional<std::string> def;
    if (size_t eq = body.find('='); eq != std::string::npos) {
      name = body.substr(0, eq);
      def = body.substr(eq + 1);
    }
    if (auto it = templateVars.find(name); it != templateVars.end())
      out += it->second;
    else if (def)
      out += *def;
    else
      out.append(src, open, close - open + 1);
    i = close + 1;
  }
  // Takes the remainder from the last handled position, including an opening brace that has no
  // closing one.
  out.append(src, i, std::string::npos);
  return out;
}

std::vector<TextRun> TextFieldWidget::Runs() const {
  std::string parsed = ParsedText();
  if (_ubbEnabled) return ParseMarkup(parsed);
  TextRun r;
  r.text = std::move(parsed);
  return {r};
}

// The central step behind the setters: gets the runs, lays them out, applies the auto-size mode,
// then stores and publishes the result. Both and Height change the widget's size, while Shrink and
// Ellipsis change what is shown to suit the size.
void TextFieldWidget::Relayout() {
  // Resizing below comes back through SetSize; the flag keeps that from starting another layout
  // inside this one.
  if (_relayingOut) return;
  _relayingOut = true;
  std::vector<TextRun> runs = Runs();
  if (_singleLine)
    for (auto& r : runs) std::replace(r.text.begin(), r.text.end(), '\n', ' ');
  // Both takes its width from the text, and Shrink needs the natural unwrapped width to compare
  // with, so neither wraps.
  bool wraps = !_singleLine && _autoSize != AutoSizeType::Both && _autoSize != AutoSizeType::Shrink;
  TextLayout layout = LayoutText(runs, *_format, wraps ? width() : 0);
  _shrinkScale = 1;
  if (_autoSize == AutoSizeType::Both) {
    // Rounded up so that a fractional measure does not leave the widget smaller than its text.
    SetSize(std::ceil(layout.width), std::ceil(layout.height), false);
  } else if (_autoSize == AutoSizeType::Height) {
    SetSize(width(), std::ceil(layout.height), false);
  } else if (_autoSize == AutoSizeType::Shrink && layout.width > width() && width() > 0) {
    // The font size drops until the widest line fits.
    _shrinkScale = width() / layout.width;
    layout = LayoutText(runs, *_format, 0, _shrinkScale);
    // The guess can still be too wide, since letter spacing is not scaled and font sizes are whole
    // numbers. Each round takes off 5 percent, and the floor on the scale ends the loop when
    // nothing fits.
    while (layout.width > width() && _shrinkScale > 0.05f) {
      _shrinkScale *= 0.95f;
      layout = LayoutText(runs, *_format, 0, _shrinkScale);
    }
  } else if (_autoSize == AutoSizeType::Ellipsis && width() > 0 && !layout.lines.empty()) {
    // Lines that do not fit the height go; the last line kept ends in an ellipsis when anything was cut.
    size_t keep = layout.lines.size();
    float h = 0;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
      h += layout.lines[k].height + (k > 0 ? static_cast<float>(_format->lineSpacing) : 0.f);
      // The first line is kept even if it alone is too high, so something remains to carry the
      // ellipsis.
      if (h > height() && k > 0) {
        keep = k;
        break;
      }
    }
    bool cut = keep < layout.lines.size() || layout.width > width();
    if (cut) {
      std::u32string kept;
      for (size_t k = 0; k < keep; ++k) kept += layout.lines[k].text + (k + 1 < keep ? U"\n" : U"");
      std::vector<TextRun> one(1);
      // Drops one code point at a time until the text with its ellipsis wraps into no more lines
      // than were kept. Each try is a full layout, so the cost grows with the number of characters
      // removed.
      while (!kept.empty()) {
        one[0].text = EncodeUtf8(kept) + "\u2026";
        layout = LayoutText(one, *_format, width());
        if (layout.lines.size() <= keep) break;
        kept.pop_back();
      }
      // The published runs must match the shortened text, so they become one plain run without
      // styles or links.
      runs = one;
    }
  }
  _layout = layout;
  std::u32string shown;
  // Lines are joined with line feeds, so the shown text also has breaks where wrapping made them,
  // unlike the text that was set.
  for (size_t k = 0; k < layout.lines.size(); ++k) shown += layout.lines[k].text + (k + 1 < layout.lines.size() ? U"\n" : U"");
  // Must be set before Publish, which copies it to the display object.
  _shown = EncodeUtf8(shown);
  Publish(layout, runs);
  _relayingOut = false;
}

void TextFieldWidget::Publish(const TextLayout& layout, const std::vector<TextRun>& runs) {
  (void)runs;
  // Derived widgets pass other display objects, and this version runs for them during base
  // construction; the cast then fails and nothing is published.
  if (auto* tf = dynamic_cast<TextField*>(_displayObject.get())) {
    tf->layout = layout;
    tf->shownText = _shown;
  }
}

void TextFieldWidget::SetSize(float wv, float hv, bool ignorePivot) {
  float ow = width();
  Widget::SetSize(wv, hv, ignorePivot);
  // A new width re-wraps the lines (an auto width follows the text instead).
  if (!_relayingOut && ow != width() && _autoSize != AutoSizeType::Both) Relayout();
}


// ---- RichTextFieldWidget ----------------------------------------------------------------------------------------

RichTextFieldWidget::RichTextFieldWidget() : TextFieldWidget(Ref<DisplayObject>(new RichTextField())) {
  _ubbEnabled = true;
  // The layout made by the base constructor used the base Runs and reached no RichTextField, so it
  // is repeated here.
  Relayout();
}

std::vector<TextRun> RichTextFieldWidget::Runs() const { return ParseMarkup(ParsedText()); }

void RichTextFieldWidget::Publish(const TextLayout& layout, const std::vector<TextRun>& runs) {
  if (auto* rt = dynamic_cast<RichTextField*>(_displayObject.get())) {
    rt->layout = layout;
    rt->runs = runs;
  }
}

// ---- TextInputWidget --------------------------------------------------------------------------------------------

struct TextInputWidget::RestrictSet {
  // The header only declares this struct, which keeps the ICU types out of it. Code that deletes
  // it must therefore sit in this file, where the type is complete.
  icu::UnicodeSet set;
};

TextInputWidget::TextInputWidget() : TextFieldWidget(Ref<DisplayObject>(new InputTextField())) {
  // An input field keeps the size it is given, and its text wraps to that width.
  _autoSize = AutoSizeType::None;
  _singleLine = false;
  focusable = true;
  // Key events on the focused field: editing keys, and the characters they type.
  GetListener(Widget::KeyDown)->Add(this, [this](EventContext* c) {
    InputEvent* e = c->inputEvent();
    if (e == nullptr) return;
    char16_t ch = e->character();
    // Control characters, delete and command combinations go on to HandleKey. Surrogate halves are
    // kept out of the typed text because one half alone is not a character.
    if (ch >= 0x20 && ch != 0x7f && (ch < 0xD800 || ch > 0xDFFF) && !e->ctrlOrCmd())
      ReceiveInput(EncodeUtf8(std::u32string(1, static_cast<char32_t>(ch))));
    else
      HandleKey(e->keyCode(), e->modifiers());
  });
  Relayout();
}

TextInputWidget::~TextInputWidget() {
  delete _restrictSet;
  // The listeners are made on first request, so either may still be null here.
  if (_onChanged != nullptr) _onChanged->Detach();
  if (_onSubmit != nullptr) _onSubmit->Detach();
}

WidgetEventListener* TextInputWidget::onChanged() {
  if (_onChanged == nullptr) _onChanged = WidgetEventListener::MakeOwned(this, "onChanged");
  return _onChanged.get();
}

WidgetEventListener* TextInputWidget::onSubmit() {
  if (_onSubmit == nullptr) _onSubmit = WidgetEventListener::MakeOwned(this, "onSubmit");
  return _onSubmit.get();
}

// Caret, selection and length limit are counted in these code points, not in UTF-8 bytes.
std::u32string TextInputWidget::Chars() const { return DecodeUtf8(_text.value_or("")); }

// Stores edited text and pulls caret and selection back into its range, so later substr and erase
// calls stay within bounds. It fires no event; that is left to the callers that handle user input.
void TextInputWidget::SetChars(const std::u32string& chars) {
  _text = EncodeUtf8(chars);
  int32_t n = static_cast<int32_t>(chars.size());
  _caret = std::clamp(_caret, 0, n);
  _selStart = std::clamp(_selStart, 0, n);
  _selEnd = std::clamp(_selEnd, 0, n);
  Relayout();
}

void TextInputWidget::set_text(const std::optional<std::string>& v) {
  std::u32string chars = DecodeUtf8(v.value_or(""));
  if (_maxLength > 0 && static_cast<int32_t>(chars.size()) > _maxLength) chars.resize(static_cast<size_t>(_maxLength));
  // A null text stays null instead of becoming an empty string, though the two show alike.
  _text = v ? std::optional<std::string>(EncodeUtf8(chars)) : std::nullopt;
  _caret = _selStart = _selEnd = static_cast<int32_t>(chars.size());
  Relayout();
}

void TextInputWidget::set_maxLength(int32_t v) {
  _maxLength = std::max(0, v);
  std::u32string chars = Chars();
  if (_maxLength > 0 && static_cast<int32_t>(chars.size()) > _maxLength) {
    chars.resize(static_cast<size_t>(_maxLength));
    SetChars(chars);
  }
}

// Governs later typing only; text already in the field is not filtered again. The new set is built
// and checked before the old one is deleted, so a failing pattern leaves the field as it was.
void TextInputWidget::set_restrict(const std::optional<std::string>& v) {
  if (!v || v->empty()) {
    delete _restrictSet;
    _restrictSet = nullptr;
    _restrict = v;
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  auto fresh = std::make_unique<RestrictSet>();
  fresh->set.applyPattern(icu::UnicodeString::fromUTF8(*v), status);
  if (U_FAILURE(status))
    throw System::ArgumentException("The restriction is not a valid character set pattern: " + *v, "restrict");
  delete _restrictSet;
  _restrictSet = fresh.release();
  _restrict = v;
}

void TextInputWidget::set_displayAsPassword(bool v) {
  _password = v;
  Relayout();
}

void TextInputWidget::set_caretPosition(int32_t v) {
  _caret = std::clamp(v, 0, static_cast<int32_t>(Chars().size()));
  _selStart = _selEnd = _caret;
}

void TextInputWidget::set_promptText(const std::optional<std::string>& v) {
  _prompt = v;
  Relayout();
}

bool TextInputWidget::promptShowing() const { return _text.value_or("").empty() && _prompt && !_prompt->empty(); }

void TextInputWidget::SetSelection(int32_t start, int32_t length) {
  int32_t n = static_cast<int32_t>(Chars().size());
  _selStart = std::clamp(start, 0, n);
  // With 10 characters, start 4 and length 3 select 4 to 7, while start 8 and length 5 stop at 10.
  _selEnd = length < 0 ? n : std::clamp(_selStart + length, _selStart, n);
  _caret = _selEnd;
}

// Goes straight to Insert, so the restriction and the editable flag, which govern typing, do not
// apply here; the length limit still does.
void TextInputWidget::ReplaceSelection(const std::optional<std::string>& value) { Insert(DecodeUtf8(value.value_or(""))); }

// Drops refused characters one by one, so the rest of a longer input still goes in. A single-line
// field also drops line breaks, whatever the pattern says.
std::u32string TextInputWidget::Filter(const std::u32string& typed) const {
  std::u32string out;
  for (char32_t c : typed) {
    if (!_singleLine || (c != U'\n' && c != U'\r'))
      if (_restrictSet == nullptr || _restrictSet->set.contains(static_cast<UChar32>(c))) out.push_back(c);
  }
  return out;
}

void TextInputWidget::Insert(const std::u32string& chars) {
  std::u32string text = Chars();
  // The selection may be stored in either direction, so its ends are sorted first. An empty one
  // gives way to the caret position.
  int32_t a = std::min(_selStart, _selEnd), b = std::max(_selStart, _selEnd);
  if (a == b) a = b = _caret;
  std::u32string add = chars;
  if (_maxLength > 0) {
    // The selected characters are about to go, so their room counts as free: a limit of 10 with 8
    // characters, 3 of them selected, leaves 10 - 5 = 5. Input beyond that is cut off at its end.
    int32_t room = _maxLength - (static_cast<int32_t>(text.size()) - (b - a));
    if (room < 0) room = 0;
    if (static_cast<int32_t>(add.size()) > room) add.resize(static_cast<size_t>(room));
  }
  text = text.substr(0, static_cast<size_t>(a)) + add + text.substr(static_cast<size_t>(b));
  _caret = _selStart = _selEnd = a + static_cast<int32_t>(add.size());
  SetChars(text);
}

void TextInputWidget::ReceiveInput(const std::string& typed) {
  if (!editable || _disposed) return;
  std::string before = _text.value_or("");
  Insert(Filter(DecodeUtf8(typed)));
  // Compares the text rather than trusting that something was typed: input that was filtered out,
  // or that replaced a character with the same one, raises no event.
  if (_text.value_or("") != before) onChanged()->Call();
}

void TextInputWidget::HandleKey(HalvaneEngine::KeyCode key, int32_t modifiers) {
  (void)modifiers;
  using HalvaneEngine::KeyCode;
  if (_disposed) return;
  std::u32string text = Chars();
  int32_t n = static_cast<int32_t>(text.size());
  int32_t a = std::min(_selStart, _selEnd), b = std::max(_selStart, _selEnd);
  bool hasSel = a != b;
  switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete: {
      if (!editable) return;
      // Without a selection, one character beside the caret is treated as selected, so both cases
      // share the erase below. At the edge of the text nothing happens and no event fires.
      if (!hasSel) {
        if (key == KeyCode::Backspace && _caret > 0) {
          a = _caret - 1;
          b = _caret;
        } else if (key == KeyCode::Delete && _caret < n) {
          a = _caret;
          b = _caret + 1;
        } else {
          return;
        }
      }
      text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
      _caret = _selStart = _selEnd = a;
      SetChars(text);
      onChanged()->Call();
      return;
    }
    // With a selection, the left and right arrows go to its edge instead of moving one step: for 2
    // to 5, left gives 2 and right gives 5.
    case KeyCode::LeftArrow: _caret = hasSel ? a : std::max(0, _caret - 1); break;
    case KeyCode::RightArrow: _caret = hasSel ? b : std::min(n, _caret + 1); break;
    case KeyCode::Home: _caret = 0; break;
    case KeyCode::End: _caret = n; break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (_singleLine) {
        onSubmit()->Call();
      } else if (editable) {
        // Goes through the typing path, so the line feed is subject to the restriction and the
        // length limit and raises onChanged if it goes in.
        ReceiveInput("\n");
      }
      return;
    default: return;
  }
  // Reached only by the caret keys, which drop the selection. No layout is needed, as the text has
  // not changed.
  _selStart = _selEnd = _caret;
}

std::vector<TextRun> TextInputWidget::Runs() const {
  TextRun r;
  // Comes before the password check, so the prompt of an empty password field stays readable. Only
  // the prompt may carry markup; typed brackets are shown as they are.
  if (promptShowing()) {
    r.text = *_prompt;
    return _ubbEnabled ? ParseMarkup(r.text) : std::vector<TextRun>{r};
  }
  if (_password) {
    // One asterisk per code point rather than per byte, so the mask is as long as the text. Line
    // feeds are masked too.
    r.text = std::string(Chars().size(), '*');
    return {r};
  }
  r.text = _text.value_or("");
  return {r};
}

void TextInputWidget::Publish(const TextLayout& layout, const std::vector<TextRun>& runs) {
  (void)runs;
  inputTextField()->layout = layout;
  inputTextField()->shownText = _shown;
}


}  // namespace Lumerel
