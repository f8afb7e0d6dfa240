// CsvBaseLoader's file read.
#include "resources/CsvBaseLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Loads a regular file's bytes unchanged as one string, throwing when it is absent or unreadable.
std::string CsvBaseLoader::ReadAllText(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw System::FileNotFoundException("Could not find file '" + path + "'.");
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream, not text: an empty file sets failbit on text, yet is valid and returns
  // an empty string.
  if (!in) {
    throw System::IOException("Could not read file '" + path + "'.");
  }
  return std::move(text).str();
}
