// Reading and writing the zip archive inside an asset pack, over libzip.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/BuildCompression.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Raised for an archive libzip cannot read or write; `decrypt` says the failure was a missing or wrong password.
class AssetPackArchiveError : public std::exception {
public:
  AssetPackArchiveError(std::string message, bool decrypt) : _message(std::move(message)), _decrypt(decrypt) {}
  const char* what() const noexcept override { return _message.c_str(); }
  bool decrypt() const { return _decrypt; }

private:
  std::string _message;
  bool _decrypt;
};

struct AssetPackArchive {
  // The most a pack's entries may inflate to together; each entry also stops at the size it declares.
  static constexpr uint64_t MaxInflatedSize = uint64_t{256} << 20;

  struct File {
    std::string path;
    std::string contents;
  };
  // Every file entry (directories skipped) in archive order, read with the password when it is not empty.
  // Throws AssetPackArchiveError, also for an entry with an encryption libzip cannot undo, an entry that
  // inflates beyond its declared size, and a pack beyond MaxInflatedSize. Safe on any thread.
  static std::vector<File> Read(const uint8_t* data, size_t size, const std::string& password);
  // A new zip archive of the files in order, each stored or deflated as `compression` says, and encrypted with
  // AES-256 when the password is not empty. Throws AssetPackArchiveError.
  static std::vector<uint8_t> Write(const std::vector<File>& files, const BuildCompression& compression,
                                    const std::string& password = {});
  // A whole pack (header, then the archive) holding the manifest {"format":1,"name":name,"scenes":scenes}
  // followed by the files; for tests, tools and the demo.
  static std::vector<uint8_t> BuildPack(const std::string& name, const std::vector<File>& files,
                                        const std::vector<std::string>& scenes = {},
                                        const BuildCompression& compression = BuildCompression::LZ4(),
                                        const std::string& password = {});
  // The CRC-32 an asset pack's checksum parameters compare with.
  static uint32_t Crc32(const uint8_t* data, size_t size);
};

}  // namespace HalvaneEngine
