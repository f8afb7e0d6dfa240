// Text measuring with the face's advances and the Unicode line-break rules.
#include "platform/engine/text/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/system/Utf16.h"

namespace HalvaneEngine {

bool TextGenerationSettings::operator==(const TextGenerationSettings& o) const {
  return font.get() == o.font.get() && color == o.color && fontSize == o.fontSize &&
         System::FloatEquals(lineSpacing, o.lineSpacing) && richText == o.richText &&
         System::FloatEquals(scaleFactor, o.scaleFactor) && fontStyle == o.fontStyle && textAnchor == o.textAnchor &&
         alignByGeometry == o.alignByGeometry && resizeTextForBestFit == o.resizeTextForBestFit &&
         resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
         updateBounds == o.updateBounds && verticalOverflow == o.verticalOverflow &&
         horizontalOverflow == o.horizontalOverflow && generationExtents == o.generationExtents && pivot == o.pivot &&
         generateOutOfBounds == o.generateOutOfBounds;
}

int32_t TextGenerationSettings::GetHashCode() const {
  return System::HashCombine(fontSize, static_cast<int32_t>(fontStyle), textAnchor, generationExtents.GetHashCode());
}

namespace {

constexpr std::u32string_view kTags[] = {U"b", U"i", U"size", U"color", U"material", U"quad"};

// The length of a rich-text tag starting at i ("<b>", "</color>", "<size=20>", "<quad .../>"), 0 if none.
size_t TagLength(const std::u32string& s, size_t i) {
  if (s[i] != U'<') return 0;
  size_t end = s.find(U'>', i);
  if (end == std::u32string::npos) return 0;
  size_t nameStart = i + 1;
  if (nameStart < end && s[nameStart] == U'/') ++nameStart;
  size_t nameEnd = nameStart;
  while (nameEnd < end && s[nameEnd] != U'=' && s[nameEnd] != U' ' && s[nameEnd] != U'/') ++nameEnd;
  std::u32string_view name(s.data() + nameStart, nameEnd - nameStart);
  for (auto tag : kTags) {
    if (name == tag) return end - i + 1;
  }
  return 0;
}

std::u32string Decode(std::string_view utf8) {
  std::u16string u16 = System::ToUtf16(utf8);
  std::u32string out;
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

int32_t PixelSize(const TextGenerationSettings& s) {
  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
  int32_t size = static_cast<int32_t>(std::lround(static_cast<float>(s.fontSize) * scale));
  return size > 0 ? size : 1;
}

float Scale(const TextGenerationSettings& s) { return s.scaleFactor > 0 ? s.scaleFactor : 1.0f; }

float Width(const Font* font, std::u32string_view text, int32_t size) {
  float w = 0;
  for (char32_t c : text) w += TextGenerator::CharWidth(font, c, size);
  return w;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// The number of lines of one paragraph wrapped at `width` pixels.
int32_t WrapParagraph(const Font* font, const std::u32string& text, int32_t size, float width) {
  if (text.empty()) return 1;
  std::u16string u16;
  std::vector<size_t> indexOf;  // UTF-16 index -> code point index
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0x10000) {
      indexOf.push_back(i);
      indexOf.push_back(i);
      u16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      u16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      indexOf.push_back(i);
      u16.push_back(static_cast<char16_t>(c));
    }
  }
  indexOf.push_back(text.size());
  // Segments between break opportunities.
  std::vector<std::u32string_view> segments;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  std::u32string_view all(text);
  if (U_FAILURE(status) || !it) {
    segments.push_back(all);
  } else {
    icu::UnicodeString us(false, reinterpret_cast<const UChar*>(u16.data()), static_cast<int32_t>(u16.size()));
    it->setText(us);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
      size_t a = indexOf[static_cast<size_t>(start)], b = indexOf[static_cast<size_t>(end)];
      if (b > a) segments.push_back(all.substr(a, b - a));
    }
  }
  int32_t lines = 1;
  float lineWidth = 0;
  for (std::u32string_view seg : segments) {
    // Trailing spaces hang past the edge.
    size_t visible = seg.size();
    while (visible > 0 && IsSpace(seg[visible - 1])) --visible;
    float segVisible = Width(font, seg.substr(0, visible), size);
    float segFull = Width(font, seg, size);
    if (lineWidth > 0 && lineWidth + segVisible > width) {
      ++lines;
      lineWidth = 0;
    }
    if (segVisible > width) {
      // A word wider than the line is broken between characters.
      for (size_t k = 0; k < seg.size(); ++k) {
        float w = TextGenerator::CharWidth(font, seg[k], size);
        if (lineWidth > 0 && lineWidth + w > width && !IsSpace(seg[k])) {
          ++lines;
          lineWidth = 0;
        }
        lineWidth += w;
      }
      continue;
    }
    lineWidth += segFull;
  }
  return lines;
}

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

}  // namespace

std::u32string TextGenerator::PlainText(std::string_view str, bool richText) {
  std::u32string s = Decode(str);
  if (!richText) return s;
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t tag = TagLength(s, i);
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
  int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
  bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH;
  return wide ? static_cast<float>(size) : static_cast<float>(size) / 2.0f;
}

float TextGenerator::GetPreferredWidth(std::string_view str, const TextGenerationSettings& settings) const {
  const Font* font = settings.font.get();
  int32_t size = PixelSize(settings);
  float widest = 0;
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
  float height = lineHeight + static_cast<float>(lines - 1) * lineHeight * settings.lineSpacing;
  return height / Scale(settings);
}

}  // namespace HalvaneEngine
