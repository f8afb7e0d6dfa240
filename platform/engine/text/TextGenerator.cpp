// Text measuring with the face's advances and the Unicode line-break rules.
#include "platform/engine/text/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/system/AsciiText.h"
#include "platform/system/Utf16.h"

namespace HalvaneEngine {

// Measures and wraps text and turns it into positioned vertices for a given font, size, box and
// anchor. A string is decoded from UTF-8 to code points; the preferred width and height are then
// taken from the text without its rich-text tags, while Populate turns the tags into sized,
// coloured items, lays those out in lines and emits four vertices for each drawn one. Both routes
// take character widths from CharWidth and wrap through BreakLines. Layout runs in pixels with the
// scale factor applied, and sizes and positions are divided by it at the end. GetPreferredHeight
// and Populate both overwrite the stored line count, so it reflects whichever ran last.
bool TextGenerationSettings::operator==(const TextGenerationSettings& o) const {
  // Fonts are compared by object, so settings with two separate Font objects of the same name are
  // unequal.
  return font.get() == o.font.get() && color == o.color && fontSize == o.fontSize &&
         System::FloatEquals(lineSpacing, o.lineSpacing) && richText == o.richText &&
         System::FloatEquals(scaleFactor, o.scaleFactor) && fontStyle == o.fontStyle && textAnchor == o.textAnchor &&
         alignByGeometry == o.alignByGeometry && resizeTextForBestFit == o.resizeTextForBestFit &&
         resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
         updateBounds == o.updateBounds && verticalOverflow == o.verticalOverflow &&
         horizontalOverflow == o.horizontalOverflow && generationExtents == o.generationExtents && pivot == o.pivot &&
         generateOutOfBounds == o.generateOutOfBounds;
}

// Hashes only four of the fields that operator== compares. Settings that differ only in colour or
// font, for example, share a hash and have to be told apart by operator==.
int32_t TextGenerationSettings::GetHashCode() const {
  return System::HashCombine(fontSize, static_cast<int32_t>(fontStyle), textAnchor, generationExtents.GetHashCode());
}

namespace {

constexpr std::u32string_view kTags[] = {U"b", U"i", U"size", U"color", U"material", U"quad"};
// The length of "material". Adding a longer name to kTags means raising this too, because Length
// stops reading a name soon after this many characters.
constexpr size_t kLongestTag = 8;

// Finds the rich-text tags of a text as its readers walk it front to back: a tag starts at a '<' and runs to the
// first '>' after it ("<b>", "</color>", "<size=20>", "<quad .../>"). The '>' found for one '<' stands for every
// '<' before it, and a name is read no further than the longest tag's, so a text full of '<' is read once, not
// once for each '<'.
class TagScanner {
public:
  // Keeps a reference to the string, so the string must outlive the scanner and stay unchanged
  // while it is walked.
  explicit TagScanner(const std::u32string& s) : _s(s), _close(s.find(U'>')) {}

  // The length of the tag starting at i, 0 if none; i never goes back between calls.
  size_t Length(size_t i) {
    // Reads _s[i] directly, so i must be below the string's size. For "a<b>c" and i = 1, the '>'
    // is at 3, the name is "b" and the length is 3 - 1 + 1 = 3.
    if (_s[i] != U'<') return 0;
    // Searches again only once the known '>' lies behind i. When none is left, _close stays npos
    // and later calls return without searching.
    if (_close != std::u32string::npos && _close < i) _close = _s.find(U'>', i);
    if (_close == std::u32string::npos) return 0;
    size_t nameStart = i + 1;
    if (nameStart < _close && _s[nameStart] == U'/') ++nameStart;
    size_t nameEnd = nameStart;
    // The limit lets one character more than the longest tag through, so "<materials>" yields a
    // nine-letter name that matches nothing instead of being cut down to "material".
    while (nameEnd < _close && nameEnd - nameStart <= kLongestTag && _s[nameEnd] != U'=' && _s[nameEnd] != U' ' &&
           _s[nameEnd] != U'/')
      ++nameEnd;
    std::u32string_view name(_s.data() + nameStart, nameEnd - nameStart);
    for (auto tag : kTags) {
      // The comparison is case-sensitive: "<B>" is not a tag and stays in the text as ordinary
      // characters.
      if (name == tag) return _close - i + 1;
    }
    return 0;
  }

private:
  const std::u32string& _s;
  // The first '>' at or after the last '<' looked at; npos when none is left.
  size_t _close;
};

// Turns UTF-8 into one element per code point, by way of UTF-16, so that indexes into the text,
// its widths and its items line up one to one.
std::u32string Decode(std::string_view utf8) {
  std::u16string u16 = System::ToUtf16(utf8);
  std::u32string out;
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
      // surrogate without its partner fails the test above and is passed on unchanged.
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// The font size in whole pixels, at least 1: size 14 at scale 1.5 gives 21, and size 0 gives 1.
int32_t PixelSize(const TextGenerationSettings& s) {
  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
  int32_t size = static_cast<int32_t>(std::lround(static_cast<float>(s.fontSize) * scale));
  return size > 0 ? size : 1;
}

// A zero or negative scale factor counts as 1, which also keeps the divisions back to units away
// from zero.
float Scale(const TextGenerationSettings& s) { return s.scaleFactor > 0 ? s.scaleFactor : 1.0f; }

float Width(const Font* font, std::u32string_view text, int32_t size) {
  float w = 0;
  for (char32_t c : text) w += TextGenerator::CharWidth(font, c, size);
  return w;
}

// The spaces that may hang past the end of a line. This set is narrower than IsBlank, which
// decides what is not drawn; a no-break space, for instance, is not drawn but still counts towards
// the line's width.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Where the lines of one paragraph start, wrapped at `width` pixels; widths[i] is the width of text[i].
std::vector<size_t> BreakLines(const std::u32string& text, const std::vector<float>& widths, float width) {
  // The first line starts at 0 whatever follows, so an empty paragraph still counts as one line.
  std::vector<size_t> starts{0};
  if (text.empty()) return starts;
  std::u16string u16;
  std::vector<size_t> indexOf;  // UTF-16 index -> code point index
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0x10000) {
      // Both halves of a surrogate pair map to the same code point, since ICU reports positions in
      // UTF-16 units while the widths are held per code point.
      indexOf.push_back(i);
      indexOf.push_back(i);
      u16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      u16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      indexOf.push_back(i);
      u16.push_back(static_cast<char16_t>(c));
    }
  }
  // The last boundary ICU reports is the end of the text, one past the last unit, so the map needs
  // an entry for it.
  indexOf.push_back(text.size());
  // Segments [a, b) between break opportunities.
  std::vector<std::pair<size_t, size_t>> segments;
  // Making a line-break iterator loads its rules, which cost more than most measurements; an iterator serves
  // one thread at a time, so each thread keeps its own.
  thread_local std::unique_ptr<icu::BreakIterator> lineBreaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  icu::BreakIterator* it = lineBreaks.get();
  if (it == nullptr) {
    // Without an iterator the whole paragraph is one segment; if it is too wide, the loop below
    // breaks it between characters.
    segments.emplace_back(0, text.size());
  } else {
    // This constructor aliases the buffer instead of copying it, so u16 must stay alive and
    // unchanged until the loop over the boundaries has finished.
    icu::UnicodeString us(false, reinterpret_cast<const UChar*>(u16.data()), static_cast<int32_t>(u16.size()));
    it->setText(us);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
      size_t a = indexOf[static_cast<size_t>(start)], b = indexOf[static_cast<size_t>(end)];
      if (b > a) segments.emplace_back(a, b);
    }
  }
  auto sum = [&](size_t a, size_t b) {
    float w = 0;
    for (size_t i = a; i < b; ++i) w += widths[i];
    return w;
  };
  float lineWidth = 0;
  for (auto [a, b] : segments) {
    // Trailing spaces hang past the edge.
    size_t visible = b;
    while (visible > a && IsSpace(text[visible - 1])) --visible;
    float segVisible = sum(a, visible);
    float segFull = sum(a, b);
    // Only the visible part has to fit. With a width of 14, 8 pixels already on the line and a
    // segment of 6 plus a space of 2, the segment stays, because 8 + 6 is not above 14. The test
    // for lineWidth > 0 prevents an empty line before a segment that is too wide by itself.
    if (lineWidth > 0 && lineWidth + segVisible > width) {
      starts.push_back(a);
      lineWidth = 0;
    }
    if (segVisible > width) {
      // A word wider than the line is broken between characters.
      for (size_t k = a; k < b; ++k) {
        // With a width of 10 and five characters of 4 pixels, lines start at 0, 2 and 4. Each line
        // takes at least one character even if that one is wider than the line, and a space never
        // starts a new line here.
        if (lineWidth > 0 && lineWidth + widths[k] > width && !IsSpace(text[k])) {
          starts.push_back(k);
          lineWidth = 0;
        }
        lineWidth += widths[k];
      }
      continue;
    }
    // The full width is added, spaces included, because they take up room once another segment
    // follows on the same line.
    lineWidth += segFull;
  }
  return starts;
}

// The number of lines of one paragraph wrapped at `width` pixels.
int32_t WrapParagraph(const Font* font, const std::u32string& text, int32_t size, float width) {
  std::vector<float> widths;
  widths.reserve(text.size());
  for (char32_t c : text) widths.push_back(TextGenerator::CharWidth(font, c, size));
  return static_cast<int32_t>(BreakLines(text, widths, width).size());
}

// Splits at line feeds and drops carriage returns, so CR LF ends a paragraph once. The result has
// at least one entry: an empty text gives one empty paragraph, and "a" with a line feed after it
// gives two.
std::vector<std::u32string> Paragraphs(const std::u32string& text) {
  std::vector<std::u32string> out(1);
  for (char32_t c : text) {
    if (c == U'\n') {
      out.emplace_back();
    } else if (c != U'\r') {
      out.back().push_back(c);
    }
  }
  return out;
}

// One drawable item of a text: a character or a quad, with the size and colour the tags around it give.
struct Item {
  char32_t c = 0;
  bool quad = false;
  // A multiple of the quad's pixel size, not a length: ItemWidth makes a quad of 20 pixels with a
  // width of 0.5 advance by 10.
  float quadWidth = 1;
  int32_t px = 0;
  Color color;
};

std::u32string Lower(std::u32string_view v) {
  std::u32string out(v);
  for (char32_t& c : out) {
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  }
  return out;
}

// Puts out one char per code point, with '?' for anything outside ASCII, so the length is kept and
// ParseHexColor can count digits on the result.
std::string Narrow(std::u32string_view v) {
  std::string out;
  for (char32_t c : v) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u32string_view Unquote(std::u32string_view v) {
  if (v.size() >= 2 && (v.front() == U'"' || v.front() == U'\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Takes '#' and six or eight hex digits. On failure out is left as it was, which ParseItems relies
// on when it goes on to try the colour names.
bool ParseHexColor(std::u32string_view v, Color& out) {
  if (v.empty() || v[0] != U'#') return false;
  std::string digits = Narrow(v.substr(1));
  if (digits.size() != 6 && digits.size() != 8) return false;
  uint32_t value = 0;
  for (char ch : digits) {
    int d = System::HexDigitValue(ch);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  // Six digits carry no alpha, so an opaque one is appended: "#FF8000" becomes 0xFF8000FF.
  if (digits.size() == 6) value = (value << 8) | 0xFFu;
  out = Color(static_cast<float>((value >> 24) & 0xFF) / 255.0f, static_cast<float>((value >> 16) & 0xFF) / 255.0f,
              static_cast<float>((value >> 8) & 0xFF) / 255.0f, static_cast<float>(value & 0xFF) / 255.0f);
  return true;
}

// The colour names rich text knows, as RRGGBB.
bool ParseColorName(std::u32string_view v, Color& out) {
  static const std::pair<std::u32string_view, uint32_t> names[] = {
      {U"aqua", 0x00FFFF},      {U"black", 0x000000},  {U"blue", 0x0000FF},   {U"brown", 0xA52A2A},
      {U"cyan", 0x00FFFF},      {U"darkblue", 0x0000A0}, {U"fuchsia", 0xFF00FF}, {U"green", 0x008000},
      {U"grey", 0x808080},      {U"gray", 0x808080},   {U"lightblue", 0xADD8E6}, {U"lime", 0x00FF00},
      {U"magenta", 0xFF00FF},   {U"maroon", 0x800000}, {U"navy", 0x000080},   {U"olive", 0x808000},
      {U"orange", 0xFFA500},    {U"purple", 0x800080}, {U"red", 0xFF0000},    {U"silver", 0xC0C0C0},
      {U"teal", 0x008080},      {U"white", 0xFFFFFF},  {U"yellow", 0xFFFF00}};
  std::u32string lower = Lower(v);
  for (auto [name, rgb] : names) {
    if (lower == name) {
      out = Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
      return true;
    }
  }
  return false;
}

// The value of `key=` inside a tag body, up to the next blank or '/'; empty when absent.
std::u32string_view Attribute(std::u32string_view body, std::u32string_view key) {
  // A match counts only at the start of the body or after a blank, so a key that is the tail of a
  // longer attribute name is passed over. A '/' ends the value only as the last character of the
  // body: "quad width=0.5/" gives "0.5".
  for (size_t pos = body.find(key); pos != std::u32string_view::npos; pos = body.find(key, pos + 1)) {
    if (pos > 0 && body[pos - 1] != U' ') continue;
    size_t start = pos + key.size();
    size_t end = start;
    while (end < body.size() && body[end] != U' ' && !(body[end] == U'/' && end + 1 == body.size())) ++end;
    return Unquote(body.substr(start, end - start));
  }
  return {};
}

// A percentage is taken of the fallback: "150%" with a fallback of 20 gives 30. Text after the
// number is ignored, so "20px" gives 20, and text that does not start with a number gives the
// fallback.
float Number(std::u32string_view v, float fallback) {
  std::string text = Narrow(v);
  bool percent = !text.empty() && text.back() == '%';
  if (percent) text.pop_back();
  if (text.empty()) return fallback;
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return fallback;
  return percent ? fallback * value / 100.0f : value;
}

std::vector<Item> ParseItems(const std::u32string& s, bool rich, int32_t basePx, float scale, const Color& baseColor) {
  std::vector<Item> items;
  items.reserve(s.size());
  // Open size and colour tags form two separate stacks whose top applies to the next item. The
  // bottom entry is never popped, so a stray closing tag does no harm and back() is valid
  // throughout.
  std::vector<int32_t> sizes{basePx};
  std::vector<Color> colors{baseColor};
  TagScanner tags(s);
  for (size_t i = 0; i < s.size();) {
    size_t tag = rich ? tags.Length(i) : 0;
    if (tag == 0) {
      items.push_back(Item{s[i], false, 1, sizes.back(), colors.back()});
      ++i;
      continue;
    }
    std::u32string_view body(s.data() + i + 1, tag - 2);
    i += tag;
    bool closing = !body.empty() && body[0] == U'/';
    if (closing) {
      std::u32string_view name = body.substr(1);
      if (name == U"size" && sizes.size() > 1) sizes.pop_back();
      if (name == U"color" && colors.size() > 1) colors.pop_back();
      continue;
    }
    if (body.starts_with(U"size=")) {
      // Sizes in tags are in units but the stack holds pixels, so the current size is divided by
      // the scale first. With 30 pixels at scale 1.5 the current size is 20 units, and "50%" gives
      // 10 units, pushed as 15 pixels.
      float units = Number(Unquote(body.substr(5)), static_cast<float>(sizes.back()) / scale);
      sizes.push_back(std::max(1, static_cast<int32_t>(std::lround(units * scale))));
    } else if (body.starts_with(U"color=")) {
      Color c = colors.back();
      std::u32string_view value = Unquote(body.substr(6));
      // An unknown colour leaves c at the current colour, which is still pushed so that the
      // closing tag has its own entry to pop.
      if (!ParseHexColor(value, c)) ParseColorName(value, c);
      colors.push_back(c);
    } else if (body.starts_with(U"quad")) {
      float units = Number(Attribute(body, U"size="), static_cast<float>(sizes.back()) / scale);
      float width = Number(Attribute(body, U"width="), 1.0f);
      // A quad stands in the item list as U+FFFC, the object replacement character, so that line
      // breaking sees one character for it.
      items.push_back(Item{0xFFFC, true, width, std::max(1, static_cast<int32_t>(std::lround(units * scale))),
                           colors.back()});
    }
  }
  return items;
}

float ItemWidth(const Font* font, const Item& item) {
  if (item.quad) return static_cast<float>(item.px) * item.quadWidth;
  return TextGenerator::CharWidth(font, item.c, item.px);
}

bool IsBlank(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\t' || u_isUWhiteSpace(static_cast<UChar32>(c)); }

struct LaidLine {
  size_t begin = 0, end = 0;  // items
  float width = 0;            // without trailing blanks
};

// Lines of the items in pixels: paragraphs at line feeds, wrapped at `width` when it is positive.
std::vector<LaidLine> LayLines(const Font* font, const std::vector<Item>& items, float width) {
  std::vector<LaidLine> lines;
  size_t start = 0;
  // Runs one step past the last item so that the final paragraph is laid out as well. The line
  // feeds themselves belong to no line.
  for (size_t i = 0; i <= items.size(); ++i) {
    if (i < items.size() && items[i].c != U'\n') continue;
    std::u32string text;
    std::vector<float> widths;
    for (size_t k = start; k < i; ++k) {
      text.push_back(items[k].quad ? char32_t{0xFFFC} : items[k].c);
      widths.push_back(ItemWidth(font, items[k]));
    }
    // BreakLines gives starts relative to the paragraph; start is added below to turn them into
    // item indexes.
    std::vector<size_t> starts = width > 0 ? BreakLines(text, widths, width) : std::vector<size_t>{0};
    for (size_t n = 0; n < starts.size(); ++n) {
      LaidLine line;
      line.begin = start + starts[n];
      line.end = start + (n + 1 < starts.size() ? starts[n + 1] : text.size());
      size_t visible = line.end;
      while (visible > line.begin && IsSpace(items[visible - 1].c)) --visible;
      // Trailing spaces stay within the line's items but not in its width, so they do not shift
      // centred or right-aligned text.
      for (size_t k = line.begin; k < visible; ++k) line.width += widths[k - start];
      lines.push_back(line);
    }
    start = i + 1;
  }
  return lines;
}

float LineHeightPx(const Font* font, int32_t px) {
  return font != nullptr && font->dynamic() ? static_cast<float>(font->LineHeightAt(px)) : static_cast<float>(px);
}

}  // namespace

std::u32string TextGenerator::PlainText(std::string_view str, bool richText) {
  std::u32string s = Decode(str);
  if (!richText) return s;
  std::u32string out;
  out.reserve(s.size());
  TagScanner tags(s);
  for (size_t i = 0; i < s.size();) {
    size_t tag = tags.Length(i);
    if (tag > 0) {
      i += tag;
      continue;
    }
    out.push_back(s[i++]);
  }
  return out;
}

float TextGenerator::CharWidth(const Font* font, char32_t c, int32_t size) {
  if (c == U'\n' || c == U'\r') return 0;
  if (font != nullptr && font->HasCodePoint(c)) return static_cast<float>(font->Advance(c, size));
  // For characters the font lacks, the width comes from the Unicode East Asian width: wide and
  // fullwidth ones take the full size, others half. At size 16 that is 16 or 8 pixels.
  int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
  bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH;
  return wide ? static_cast<float>(size) : static_cast<float>(size) / 2.0f;
}

float TextGenerator::GetPreferredWidth(std::string_view str, const TextGenerationSettings& settings) const {
  const Font* font = settings.font.get();
  int32_t size = PixelSize(settings);
  float widest = 0;
  // No wrapping is applied here: the widest paragraph sets the width, and the box's extents play
  // no part.
  for (const auto& line : Paragraphs(PlainText(str, settings.richText))) widest = std::max(widest, Width(font, line, size));
  return widest / Scale(settings);
}

float TextGenerator::GetPreferredHeight(std::string_view str, const TextGenerationSettings& settings) const {
  const Font* font = settings.font.get();
  int32_t size = PixelSize(settings);
  float width = settings.generationExtents.x * Scale(settings);
  bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
  int32_t lines = 0;
  for (const auto& paragraph : Paragraphs(PlainText(str, settings.richText)))
    lines += wrap ? WrapParagraph(font, paragraph, size, width) : 1;
  _lineCount = lines;
  float lineHeight = font != nullptr ? static_cast<float>(font->LineHeightAt(size)) : static_cast<float>(size);
  // Line spacing applies only between lines. Three lines of height 20 with spacing 1.5 give 20 + 2
  // * 20 * 1.5 = 80.
  float height = lineHeight + static_cast<float>(lines - 1) * lineHeight * settings.lineSpacing;
  return height / Scale(settings);
}

std::vector<std::u32string> TextGenerator::WrapLines(std::string_view str, const TextGenerationSettings& settings) {
  const Font* font = settings.font.get();
  int32_t size = PixelSize(settings);
  float width = settings.generationExtents.x * Scale(settings);
  bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
  std::vector<std::u32string> out;
  for (const auto& paragraph : Paragraphs(Decode(str))) {
    if (!wrap) {
      out.push_back(paragraph);
      continue;
    }
    std::vector<float> widths;
    for (char32_t c : paragraph) widths.push_back(CharWidth(font, c, size));
    std::vector<size_t> starts = BreakLines(paragraph, widths, width);
    for (size_t n = 0; n < starts.size(); ++n) {
      size_t end = n + 1 < starts.size() ? starts[n + 1] : paragraph.size();
      // Spaces at a wrap stay at the end of the earlier piece, so the pieces of a paragraph joined
      // together give it back whole.
      out.push_back(paragraph.substr(starts[n], end - starts[n]));
    }
  }
  return out;
}

void TextGenerator::Populate(std::string_view str, const TextGenerationSettings& settings) {
  _verts.clear();
  _lines.clear();
  const Font* font = settings.font.get();
  float scale = Scale(settings);
  float w = settings.generationExtents.x * scale, h = settings.generationExtents.y * scale;
  bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && w > 0;
  std::u32string text = Decode(str);

  auto pixels = [&](int32_t units) {
    return std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(units) * scale)));
  };
  auto height = [](float lh, float spacing, size_t n) {
    return n == 0 ? 0.0f : lh + static_cast<float>(n - 1) * lh * spacing;
  };

  int32_t units = settings.fontSize;
  if (settings.resizeTextForBestFit && w > 0 && h > 0) {
    // If the minimum is above the maximum, low equals the maximum and just that one size is tried.
    // low is also the result when no size fits.
    int32_t low = std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize);
    int32_t chosen = low;
    for (int32_t candidate = settings.resizeTextMaxSize; candidate >= low; --candidate) {
      int32_t px = pixels(candidate);
      // The items are parsed again for each candidate because percentage sizes in tags depend on
      // the base size, and line breaks change with them.
      auto items = ParseItems(text, settings.richText, px, scale, settings.color);
      auto lines = LayLines(font, items, wrap ? w : 0);
      bool fits = height(LineHeightPx(font, px), settings.lineSpacing, lines.size()) <= h + 0.001f;
      for (const auto& line : lines) fits = fits && line.width <= w + 0.001f;
      if (fits) {
        chosen = candidate;
        break;
      }
    }
    units = chosen;
  }
  // Held in font units before scaling, and set to the plain font size when best fit is off.
  _fontSizeUsedForBestFit = units;

  int32_t px = pixels(units);
  std::vector<Item> items = ParseItems(text, settings.richText, px, scale, settings.color);
  std::vector<LaidLine> lines = LayLines(font, items, wrap ? w : 0);
  float lh = LineHeightPx(font, px);
  float step = lh * settings.lineSpacing;
  size_t kept = lines.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate && h > 0) {
    // Only whole lines are kept. With a line height of 20, spacing 1 and a box height of 50, two
    // lines (40) fit and a third (60) does not.
    kept = 0;
    while (kept < lines.size() && height(lh, settings.lineSpacing, kept + 1) <= h + 0.001f) ++kept;
  }
  _lineCount = static_cast<int32_t>(kept);
  float total = height(lh, settings.lineSpacing, kept);
  int32_t anchor = std::clamp(settings.textAnchor, 0, 8);
  // The nine anchors run row by row, so 5 gives row 1 and column 2, the middle right.
  int32_t row = anchor / 3, col = anchor % 3;
  // The distance from the box's top edge down to the first line. It turns negative for middle and
  // lower rows when the text is taller than the box, which then overflows at both ends or at the
  // top.
  float top = row == 0 ? 0.0f : row == 1 ? (h - total) / 2.0f : h - total;
  // Positions are relative to the pivot with y up. A 200 by 100 box with its pivot at 0.5, 0.5 has
  // its left edge at -100 and its top at 50.
  float originX = -settings.pivot.x * w, originY = (1.0f - settings.pivot.y) * h;
  auto vertex = [&](float x, float y, const Color& c, Vector2 uv) {
    UIVertex v;
    v.position = Vector3(x / scale, y / scale, 0);
    v.color = c;
    v.uv0 = uv;
    _verts.push_back(v);
  };
  for (size_t n = 0; n < kept; ++n) {
    const LaidLine& line = lines[n];
    float lineTop = top + static_cast<float>(n) * step;
    _lines.push_back(UILineInfo{characterCountVisible(), lh / scale, (originY - lineTop) / scale});
    float ascent = font != nullptr && font->dynamic() ? static_cast<float>(font->AscentAt(px)) : static_cast<float>(px) * 0.8f;
    // The descent is negative, as DescentAt returns it. Without a face the ascent and descent are
    // 0.8 and 0.2 of the size, which together match the line height LineHeightPx gives in that
    // case.
    float descent = font != nullptr && font->dynamic() ? static_cast<float>(font->DescentAt(px)) : -static_cast<float>(px) * 0.2f;
    float baseline = originY - lineTop - ascent;
    float pen = originX + (col == 0 ? 0.0f : col == 1 ? (w - line.width) / 2.0f : w - line.width);
    for (size_t k = line.begin; k < line.end; ++k) {
      const Item& item = items[k];
      float advance = ItemWidth(font, item);
      if (item.quad) {
        // A quad stands on the descent line rather than the baseline and rises by its own pixel
        // size.
        float x1 = pen + advance, y0 = baseline + descent, y1 = y0 + static_cast<float>(item.px);
        vertex(pen, y1, item.color, Vector2(0, 1));
        vertex(x1, y1, item.color, Vector2(1, 1));
        vertex(x1, y0, item.color, Vector2(1, 0));
        vertex(pen, y0, item.color, Vector2(0, 0));
      } else if (!IsBlank(item.c)) {
        CharacterInfo info;
        if (font == nullptr || !font->GlyphMetrics(item.c, item.px, info)) {
          // A character the face lacks draws as an empty box of its width.
          info.minX = 0;
          info.maxX = static_cast<int32_t>(advance);
          info.minY = 0;
          info.maxY = static_cast<int32_t>(ascent);
        }
        float x0 = pen + static_cast<float>(info.minX), x1 = pen + static_cast<float>(info.maxX);
        float y0 = baseline + static_cast<float>(info.minY), y1 = baseline + static_cast<float>(info.maxY);
        // The corners go top left, top right, bottom right, bottom left, the same order as for
        // quads, so users of the vertices can treat every group of four alike.
        vertex(x0, y1, item.color, info.uvTopLeft);
        vertex(x1, y1, item.color, info.uvTopRight);
        vertex(x1, y0, item.color, info.uvBottomRight);
        vertex(x0, y0, item.color, info.uvBottomLeft);
      }
      // Blanks add no vertices but still move the pen, which keeps the characters after them in
      // place.
      pen += advance;
    }
  }
}

}  // namespace HalvaneEngine
