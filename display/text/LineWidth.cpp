// The running one-line width: paragraphs, rich-text tags and surrogate pairs read as the generator reads them.
#include "display/text/LineWidth.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using HalvaneEngine::TextGenerator;

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::u32string_view kTags[] = {U"b", U"i", U"size", U"color", U"material", U"quad"};
constexpr size_t kLongestTag = 8;

bool IsHigh(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

LineWidth::LineWidth(const HalvaneEngine::TextGenerationSettings& settings)
    : _font(settings.font), _richText(settings.richText) {
  // The generator's own pixel size and scale.
  _scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
  int32_t size = static_cast<int32_t>(std::lround(static_cast<float>(settings.fontSize) * _scale));
  _pixels = size > 0 ? size : 1;
}

void LineWidth::Reset() {
  _chars.clear();
  _settled = 0;
  _settledSum = _sum = _beforeLast = Sum();
  _pendingHigh = false;
}

void LineWidth::Emit(Sum& sum, char32_t c) const {
  if (c == U'\n') {
    sum.widest = std::max(sum.widest, sum.current);
    sum.current = 0;
  } else if (c != U'\r') {
    sum.current += TextGenerator::CharWidth(_font.get(), c, _pixels);
  }
}

bool LineWidth::IsTag(size_t at, size_t close) const {
  size_t nameStart = at + 1;
  if (nameStart < close && _chars[nameStart] == U'/') ++nameStart;
  size_t nameEnd = nameStart;
  while (nameEnd < close && nameEnd - nameStart <= kLongestTag) {
    char32_t c = _chars[nameEnd];
    if (c == U'=' || c == U' ' || c == U'/') break;
    ++nameEnd;
  }
  std::u32string_view name(_chars.data() + nameStart, nameEnd - nameStart);
  return std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
}

// The '>' just pushed is the first one after every character since _settled: a '<' there may now open a tag.
void LineWidth::Rescan() {
  const size_t close = _chars.size() - 1;
  Sum sum = _settledSum;
  for (size_t i = _settled; i < _chars.size();) {
    if (_chars[i] == U'<' && IsTag(i, close)) {
      i = close + 1;
      continue;
    }
    Emit(sum, _chars[i++]);
  }
  _sum = sum;
  _settled = _chars.size();
  _settledSum = sum;
}

void LineWidth::Push(char16_t unit) {
  const bool pairs = _pendingHigh && IsLow(unit);
  _pendingHigh = false;
  if (pairs) {
    // The first half stood alone as the replacement character until now; the pair is one character.
    char32_t c = 0x10000 + ((_highUnit - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
    _chars.back() = c;
    _sum = _beforeLast;
    Emit(_sum, c);
    return;
  }
  char32_t c = unit;
  if (IsHigh(c)) {
    _pendingHigh = true;
    _highUnit = c;
    c = kReplacement;
  } else if (IsLow(c)) {
    c = kReplacement;
  }
  _chars.push_back(c);
  _beforeLast = _sum;
  if (_richText && c == U'>') {
    Rescan();
  } else {
    Emit(_sum, c);
  }
}

float LineWidth::Width() const { return std::max(_sum.widest, _sum.current) / _scale; }
