// CsvColumn: how one table column reaches the record: another key, a conversion of the cell text, or both.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/system/Any.h"

class CsvColumn {
public:
  using TransformFunc = std::function<System::Any(const std::string& cell)>;

  explicit CsvColumn(TransformFunc transform) : Transform(std::move(transform)) {}
  CsvColumn(std::optional<std::string> name_, TransformFunc transform)
      : name(std::move(name_)), Transform(std::move(transform)) {}

  // The key to use instead of the header text; none keeps the header's.
  std::optional<std::string> name;
  // The cell text to the value handed over; none hands over the text.
  TransformFunc Transform;

  // The text as a decimal 32-bit integer (white space around it and a sign allowed), 0 when it does not parse.
  static System::Any ToInt32(const std::string& text);
  // The text as a 32-bit float by the base library's rules (white space, sign, thousands separators, decimal
  // point, exponent, "NaN", "Infinity"), 0 when it does not parse.
  static System::Any ToSingle(const std::string& text);
  // The same 32-bit integer as ToInt32: tables write flags as 0 and 1.
  static System::Any ToBoolean(const std::string& text);
};

// Column settings by header text.
using CsvColumns = std::map<std::string, CsvColumn>;
