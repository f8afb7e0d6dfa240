// The CSV reader: comma-separated text to rows of cell texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One row is a list of cell texts; a table is a list of rows, the header row included.
using CsvRow = std::vector<std::string>;
using CsvTable = std::vector<CsvRow>;

class CsvReader {
public:
  CsvReader() = delete;

  // Rows end at "\r\n", "\n" or "\r"; cells at ",". A cell that starts with '"' runs to the next lone '"' and may
  // hold commas and line ends; '""' inside it stands for one '"'. Text after the closing quote is kept as it
  // stands ("a"b gives ab). A quote inside an unquoted cell is an ordinary character. A UTF-8 byte-order mark
  // before the first cell is dropped. Empty lines give no row, so a final line end adds nothing. Nothing is
  // trimmed. Text that ends inside a quoted cell throws FormatException, since everything after the quote
  // would otherwise vanish into one cell.
  static CsvTable Parse(std::string_view text);
};
