// Text styles: building them from texts, setting fields by key, the colour cache and the registry.
#include "display/text/TextStyle.h"

#include <charconv>
#include <vector>

#include "platform/system/Exception.h"
#include "resources/ColorUtils.h"

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;

namespace {

// Splits at each bar and keeps empty pieces: "3|" gives "3" and an empty piece, and a text without
// a bar gives one piece. The pieces are views into the text and must not outlive it.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

// A decimal number with blanks around it and an optional sign.
float ParseFloat(std::string_view piece) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
  // std::from_chars accepts a leading minus but no plus, so the plus is removed first. It also
  // ignores the locale, so the decimal separator is always a dot.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  float value = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be used up: "1.5x" parses as 1.5 but stops at the x and is refused. An
  // empty piece and a number out of float's range are refused too.
  if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
    throw System::FormatException("Input string was not in a correct format.");
  return value;
}

}  // namespace

// Styles made without a font id get id 0.
UITextStyle::UITextStyle(int32_t fontSize, const Color& color, const Color& strokeColor,
                         const Vector2& strokeEffectDistance, const Vector2& shadowEffectDistance)
    : UITextStyle(0, fontSize, color, strokeColor, strokeEffectDistance, shadowEffectDistance) {}

UITextStyle::UITextStyle(int32_t fontId, int32_t fontSize, const Color& color, const Color& strokeColor,
                         const Vector2& strokeEffectDistance, const Vector2& shadowEffectDistance)
    : _fontId(fontId),
      _fontSize(fontSize),
      _color(color),
      _strokeColor(strokeColor),
      _strokeEffectDistance(strokeEffectDistance),
      _shadowEffectDistance(shadowEffectDistance) {}

UITextStyle::UITextStyle(const UITextStyle* style, int32_t fontSize) {
  // Checked before the first read of the source style; after this everything but the size is taken
  // from it.
  if (style == nullptr) throw System::NullReferenceException("Object reference not set to an instance of an object.");
  _fontId = style->_fontId;
  _fontSize = fontSize;
  _color = style->_color;
  _strokeColor = style->_strokeColor;
  _strokeEffectDistance = style->_strokeEffectDistance;
  _shadowEffectDistance = style->_shadowEffectDistance;
}

TextStyle::TextStyle(const std::optional<std::string>& code, int32_t fontId, int32_t fontSize,
                     const std::optional<std::string>& colorHex, const std::optional<std::string>& strokeColorHex,
                     const std::optional<std::string>& strokeEffectDistanceStr,
                     const std::optional<std::string>& shadowEffectDistanceStr) {
  _code = code;
  set_fontId(fontId);
  set_fontSize(fontSize);
  // Colours given here are parsed directly and do not enter the shared cache, which only
  // SetValueForKey uses.
  set_color(Quick::ColorUtils::HexToColor(colorHex.value_or("")));
  set_strokeColor(Quick::ColorUtils::HexToColor(strokeColorHex.value_or("")));
  // Uses the strict parser, so a bad distance throws out of the constructor, unlike the same text
  // given later through SetValueForKey, where a missing piece means (0, 0).
  set_strokeEffectDistance(ToVector2(strokeEffectDistanceStr));
  set_shadowEffectDistance(ToVector2(shadowEffectDistanceStr));
}

std::unordered_map<std::string, Color>& TextStyle::colors() {
  // Never destroyed: styles may be read while the process shuts down.
  static auto* const cache = new std::unordered_map<std::string, Color>();
  return *cache;
}

// The key is the text as written, so two spellings of one colour take two entries. A text that
// failed to parse is answered from the cache the next time, without another call to HexToColor.
Color TextStyle::CachedColor(const std::string& text) {
  auto& cache = colors();
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  Color c = Quick::ColorUtils::HexToColor(text);
  cache.emplace(text, c);
  return c;
}

Vector2 TextStyle::ToVector2(const std::optional<std::string>& str) {
  if (!str) throw System::ArgumentNullException("Value cannot be null.", "str");
  auto pieces = Pieces(*str);
  // Only a shortage is an error; pieces after the second are ignored, so "4|-2|9" gives (4, -2).
  if (pieces.size() < 2) throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  float x = ParseFloat(pieces[0]);
  float y = ParseFloat(pieces[1]);
  return Vector2(x, y);
}

Vector2 TextStyle::Vector2FromString(const std::optional<std::string>& str) {
  if (!str || str->empty()) return Vector2::zero;
  auto pieces = Pieces(*str);
  // A lone "5" gives (0, 0), but "5|" has two pieces, and its empty second one makes ParseFloat
  // throw.
  if (pieces.size() < 2) return Vector2::zero;
  float x = ParseFloat(pieces[0]);
  float y = ParseFloat(pieces[1]);
  return Vector2(x, y);
}

void TextStyle::SetValueForKey(const std::optional<std::string>& key, const System::Any& val) {
  if (!key) return;
  static const char* const known[] = {"code",        "fontId",         "fontSize",           "color",
                                      "strokeColor", "strokeEffectDistance", "shadowEffectDistance"};
  bool isKnown = false;
  for (const char* k : known) isKnown = isKnown || *key == k;
  // Unknown keys leave before the null check, so a null value raises only for a known key.
  if (!isKnown) return;
  if (val.IsNull()) throw System::NullReferenceException("Object reference not set to an instance of an object.");
  auto integer = [&]() -> int32_t {
    // No conversion is tried: the text "12" or a wider integer type is refused, and the field
    // keeps its old value because the throw comes before the setter.
    if (val.Kind() != System::AnyKind::Int32) throw System::InvalidCastException("Specified cast is not valid.");
    return val.As<int32_t>();
  };
  if (*key == "code") {
    _code = val.ToString();
  } else if (*key == "fontId") {
    set_fontId(integer());
  } else if (*key == "fontSize") {
    set_fontSize(integer());
  } else if (*key == "color") {
    set_color(CachedColor(val.ToString()));
  } else if (*key == "strokeColor") {
    set_strokeColor(CachedColor(val.ToString()));
  } else if (*key == "strokeEffectDistance") {
    set_strokeEffectDistance(Vector2FromString(val.ToString()));
  } else {
    // Only "shadowEffectDistance" can get here, since the table above let no other name through. A
    // name added to that table needs its own branch, or its value would land in this field.
    set_shadowEffectDistance(Vector2FromString(val.ToString()));
  }
}

TextStyleFactory* TextStyleFactory::GetInstance() {
  // Lives for the process, as the registry the whole system shares: the held reference outlasts every script
  // object that stands for it, so collecting one never frees the registry.
  static const auto* const instance = new System::Ref<TextStyleFactory>(System::MakeRef<TextStyleFactory>());
  // The pointer is borrowed: the static reference keeps ownership, so callers must not release it.
  return instance->get();
}

const System::Ref<HalvaneEngine::Font>& TextStyleFactory::SYSTEM_FONT() { return HalvaneEngine::Font::Builtin(); }

System::Ref<HalvaneEngine::Font> TextStyleFactory::GetFont(int32_t fontId) const {
  if (_fonts) {
    // An id missing from the table and a missing table both fall through to the built-in font
    // below.
    if (auto it = _fonts->find(fontId); it != _fonts->end()) return it->second;
  }
  return SYSTEM_FONT();
}

System::Ref<TextStyle> TextStyleFactory::GetStyleObject(const std::optional<std::string>& name) const {
  // The null name is checked before the table, so it raises even when no styles have been set.
  if (!name) throw System::ArgumentNullException("Value cannot be null.", "key");
  if (!_styles) return nullptr;
  auto it = _styles->find(*name);
  return it == _styles->end() ? nullptr : it->second;
}

const ITextStyle* TextStyleFactory::GetStyle(const std::optional<std::string>& name) const {
  // The temporary reference is released on return, so the raw pointer lives only as long as the
  // style table or another holder keeps the style. Do not keep it across a SetStyles call or a
  // change to the table.
  return GetStyleObject(name).get();
}
