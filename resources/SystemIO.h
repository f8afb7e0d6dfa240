// SystemIO: whole-file saves and loads of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quick {

class SystemIO {
public:
  // Creates the file's folder when missing and writes the bytes from the file's start; a longer file keeps its
  // tail (the file is not truncated). Raises IOException when the file cannot be written.
  static void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
  // Every byte of the file; FileNotFoundException when there is none, OverflowException beyond 2 GiB.
  static std::vector<uint8_t> LoadFile(const std::string& path);
};

}  // namespace Quick
