// Text layout over a font: the settings of a layout, the generator's preferred width and height, and the glyph
// quads that a text draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/text/Font.h"
#include "platform/engine/text/UIVertex.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
DRUNE_ENUM("HalvaneEngine", HorizontalWrapMode);
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };
DRUNE_ENUM("HalvaneEngine", VerticalWrapMode);

struct TextGenerationSettings {
  DRUNE_STRUCT("HalvaneEngine", TextGenerationSettings);

  System::Ref<Font> font;
  Color color;
  int32_t fontSize = 0;
  float lineSpacing = 0;
  bool richText = false;
  float scaleFactor = 0;
  FontStyle fontStyle = FontStyle::Normal;
  int32_t textAnchor = 0;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int32_t resizeTextMinSize = 0;
  int32_t resizeTextMaxSize = 0;
  bool updateBounds = false;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  Vector2 generationExtents;
  Vector2 pivot;
  bool generateOutOfBounds = false;

  bool operator==(const TextGenerationSettings& o) const;
  int32_t GetHashCode() const;
};

// Measures in the font's pixels at fontSize x scaleFactor and reports in units (divided by the scale factor).
// Advances come from the face; a character the face lacks is one em wide when it is East Asian wide or full
// width, half an em otherwise. With rich text the tags b, i, size, color, material and quad take no width.
// Lines break at line feeds and, when wrapping, at the line-break opportunities of the text (Unicode rules, so
// CJK text breaks between characters); a word longer than the width is broken between characters. Line height
// is the face's at that size; lines after the first add line height x line spacing.
//
// Drawing (Populate) lays the same lines out and gives four vertices per drawn character (top left, top right,
// bottom right, bottom left) and one glyph per quad tag: blanks and markup draw nothing, so a character's
// vertices are numbered by the drawn characters before it. A quad is a square of its size attribute times its
// width attribute, standing on the line's descent. Colour and size tags change the vertices' colour and the
// glyphs' size; the other tags only vanish. Lines are placed by the anchor inside the extents (positions in
// units around the pivot), lines that do not fit the height are dropped when the vertical overflow truncates,
// and best fit takes the largest size between the limits whose lines fit the extents.
struct UILineInfo {
  int32_t startCharIdx = 0;  // the first glyph of the line
  float height = 0;
  float topY = 0;
};

class TextGenerator : public System::Object {
  DRUNE_CLASS("HalvaneEngine", TextGenerator, System::Object);

public:
  TextGenerator() = default;

  // The widest line, with no wrapping.
  float GetPreferredWidth(std::string_view str, const TextGenerationSettings& settings) const;
  // All lines, wrapped at the settings' extents' width when wrapping is on and that width is positive.
  float GetPreferredHeight(std::string_view str, const TextGenerationSettings& settings) const;
  // The lines of the last measuring of a height or of the last Populate.
  int32_t lineCount() const { return _lineCount; }

  // Lays the text out for drawing; the results below stay until the next Populate.
  void Populate(std::string_view str, const TextGenerationSettings& settings);
  const std::vector<UIVertex>& verts() const { return _verts; }
  int32_t vertexCount() const { return static_cast<int32_t>(_verts.size()); }
  // Drawn glyphs: characters that are not blanks, and quads.
  int32_t characterCountVisible() const { return static_cast<int32_t>(_verts.size() / 4); }
  const std::vector<UILineInfo>& lines() const { return _lines; }
  int32_t fontSizeUsedForBestFit() const { return _fontSizeUsedForBestFit; }

  // The text cut into the lines it takes wrapped at the settings' extents' width (line feeds end lines too and
  // are dropped); every character is measured, markup included.
  static std::vector<std::u32string> WrapLines(std::string_view str, const TextGenerationSettings& settings);
  // The text with rich-text tags removed.
  static std::u32string PlainText(std::string_view str, bool richText);
  // Width of one character in pixels at that size.
  static float CharWidth(const Font* font, char32_t c, int32_t size);

private:
  mutable int32_t _lineCount = 0;
  std::vector<UIVertex> _verts;
  std::vector<UILineInfo> _lines;
  int32_t _fontSizeUsedForBestFit = 0;
};

}  // namespace HalvaneEngine
