// The CSV reader's one pass over the text.
#include "resources/CsvReader.h"

#include "platform/system/Exception.h"

CsvTable CsvReader::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  CsvTable table;
  CsvRow row;
  std::string cell;
  // Whether the current line holds anything at all; a line with no characters gives no row.
  bool lineHasContent = false;
  // Quotes open a quoted cell only as the cell's first character.
  bool atCellStart = true;
  size_t line = 1;
  size_t i = 0;
  const size_t n = text.size();

  auto endRow = [&] {
    if (lineHasContent) {
      row.push_back(std::move(cell));
      table.push_back(std::move(row));
    }
    row.clear();
    cell.clear();
    lineHasContent = false;
    atCellStart = true;
    ++line;
  };

  while (i < n) {
    const char c = text[i];
    if (c == '"' && atCellStart) {
      atCellStart = false;
      lineHasContent = true;
      const size_t openedAt = line;
      ++i;
      for (;;) {
        if (i >= n) {
          throw System::FormatException("CSV text ends inside a quoted cell opened on line " +
                                        std::to_string(openedAt) + ".");
        }
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') {
          ++line;
        }
        cell += text[i++];
      }
      continue;
    }
    if (c == ',') {
      lineHasContent = true;
      row.push_back(std::move(cell));
      cell.clear();
      atCellStart = true;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      endRow();
      continue;
    }
    lineHasContent = true;
    atCellStart = false;
    cell += c;
    ++i;
  }
  endRow();
  return table;
}
