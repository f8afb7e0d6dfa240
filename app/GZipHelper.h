// GZipHelper and GZipUtils: gzip streams of bytes and texts (deflate at level 9), and their base64 form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/Type.h"

namespace Quick {

// Raised for input that is not a whole gzip stream (bad header, corrupt data, cut short, bad checksum).
DRUNE_EXCEPTION_MSG(InvalidDataException, System::SystemException, "Found invalid data while decoding.");

class GZipHelper {
public:
  GZipHelper() = delete;

  static std::vector<uint8_t> CompressString(const std::string& text);
  static std::vector<uint8_t> CompressBuffer(std::span<const uint8_t> bytes);
  // UTF-8 unless a leading byte-order mark names UTF-8, UTF-16 or UTF-32; the mark is dropped.
  static std::string UncompressString(std::span<const uint8_t> bytes);
  // Empty input is an empty stream; a stream followed by more gzip members decodes them all, as a reader of
  // concatenated files does. InvalidDataException for anything else that is not gzip, and for a stream that
  // inflates past MaxUncompressedBytes() (the reading stops there).
  static std::vector<uint8_t> UncompressBuffer(std::span<const uint8_t> bytes);

  // The most one stream may inflate to in memory, so a few megabytes cannot become gigabytes; 0 restores the
  // default.
  static constexpr size_t kDefaultMaxUncompressedBytes = size_t{256} << 20;
  static void SetMaxUncompressedBytes(size_t bytes);
  static size_t MaxUncompressedBytes();
};

class GZipUtils : public System::Object {
  DRUNE_CLASS("Quick", GZipUtils, System::Object);

public:
  GZipUtils() = default;

  // Standard base64 with padding of the gzip of the UTF-8 bytes.
  static std::string CompressString(const std::optional<std::string>& text);
  // ArgumentNullException for null.
  static std::vector<uint8_t> Compress(const std::optional<std::vector<uint8_t>>& bytes);
  // FormatException for text that is not base64; a byte-order mark stays in the text as a character.
  static std::string DecompressString(const std::optional<std::string>& zipped);
  static std::vector<uint8_t> Decompress(const std::optional<std::vector<uint8_t>>& zipped);
};

}  // namespace Quick
