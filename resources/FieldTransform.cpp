// FieldTransform's splits.
#include "resources/FieldTransform.h"

#include "platform/system/Exception.h"
#include "resources/CsvColumn.h"

// Splits the text of one cell at a separator and builds the other conversions on that split: the
// pieces become integers, and the first two integers become a vector. Empty pieces are kept so
// that positions stay aligned with the cell: "3,,5" split at "," gives 3, 0, 5.
std::vector<std::string> FieldTransform::StringArrayTransform(const std::optional<std::string>& text,
                                                              char separator) {
  std::vector<std::string> pieces;
  if (!text || text->empty()) {
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text->find(separator, start);
    if (at == std::string::npos) {
      // The last piece has no separator after it. For "a;" start equals the length here, and
      // substr gives an empty second piece.
      pieces.push_back(text->substr(start));
      return pieces;
    }
    pieces.push_back(text->substr(start, at - start));
    start = at + 1;
  }
}

std::vector<int32_t> FieldTransform::IntArrayTransform(const std::optional<std::string>& text, char separator) {
  std::vector<int32_t> values;
  for (const std::string& piece : StringArrayTransform(text, separator)) {
    values.push_back(CsvColumn::ToInt32(piece).As<int32_t>());
  }
  return values;
}

HalvaneEngine::Vector2 FieldTransform::Vector2Transform(const std::optional<std::string>& text, char separator) {
  std::vector<int32_t> values = IntArrayTransform(text, separator);
  // Pieces past the second are ignored: "7" throws, "7,x" gives (7, 0).
  if (values.size() < 2) {
    throw System::IndexOutOfRangeException();
  }
  return HalvaneEngine::Vector2(static_cast<float>(values[0]), static_cast<float>(values[1]));
}
