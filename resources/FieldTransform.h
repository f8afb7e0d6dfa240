// FieldTransform: splits of one table cell into arrays and vectors, for record code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Vector2.h"

class FieldTransform {
public:
  FieldTransform() = delete;

  // An empty array for none or the empty text; otherwise every piece between separators, empty ones kept.
  static std::vector<std::string> StringArrayTransform(const std::optional<std::string>& text, char separator);
  // The pieces as decimal integers, 0 for a piece that does not parse.
  static std::vector<int32_t> IntArrayTransform(const std::optional<std::string>& text, char separator);
  // (first integer, second integer); fewer than two pieces throw IndexOutOfRangeException, as indexing the
  // missing piece does.
  static HalvaneEngine::Vector2 Vector2Transform(const std::optional<std::string>& text, char separator);
};
