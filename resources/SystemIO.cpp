// Whole-file saves and loads.
#include "resources/SystemIO.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/system/Exception.h"

namespace Quick {

namespace fs = std::filesystem;

void SystemIO::SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::path file(path);
  std::error_code ec;
  // The error code keeps these calls from throwing filesystem errors. If the folder can't be made,
  // the open below fails and raises the IOException.
  if (file.has_parent_path() && !fs::exists(file.parent_path(), ec)) fs::create_directories(file.parent_path(), ec);
  // Open for writing without truncation, creating the file when it is missing.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  // Opening with `in` fails when the file does not exist; `out` alone creates it.
  if (!out) out.open(file, std::ios::binary | std::ios::out);
  if (!out) throw System::IOException("Could not write '" + path + "'.");
  out.seekp(0);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw System::IOException("Could not write '" + path + "'.");
}

std::vector<uint8_t> SystemIO::LoadFile(const std::string& path) {
  std::error_code ec;
  // A directory, like a missing path, is reported as file not found.
  if (!fs::is_regular_file(path, ec)) throw System::FileNotFoundException("Could not find file '" + path + "'.");
  uintmax_t size = fs::file_size(path, ec);
  if (ec) throw System::IOException("Could not read '" + path + "'.");
  // Refuses anything above 2147483647 bytes before a buffer of that size is allocated.
  if (size > static_cast<uintmax_t>(INT32_MAX)) throw System::OverflowException();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read sets the stream's fail state, so a file that shrank after its size was taken
  // throws instead of returning partial data. An empty file reads zero bytes and gives an empty
  // vector.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw System::IOException("Could not read '" + path + "'.");
  return bytes;
}

}  // namespace Quick
