// The engine's compression settings for rewriting asset packs.
#pragma once

#include <cstdint>

#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class CompressionType : int32_t { None = 0, Lzma = 1, Lz4 = 2, Lz4HC = 3 };
DRUNE_ENUM("HalvaneEngine", CompressionType);
enum class CompressionLevel : int32_t { None = 0, Fastest = 1, Fast = 2, Normal = 3, High = 4, Maximum = 5 };
DRUNE_ENUM("HalvaneEngine", CompressionLevel);

// The stand-in's packs are zip archives: None stores the entries, every other type deflates them, the level
// choosing the deflate level (Normal and None the library's default).
struct BuildCompression {
  DRUNE_STRUCT("HalvaneEngine", BuildCompression);

  CompressionType compression = CompressionType::None;
  CompressionLevel level = CompressionLevel::None;
  uint32_t blockSize = 0;

  bool operator==(const BuildCompression& o) const {
    return compression == o.compression && level == o.level && blockSize == o.blockSize;
  }
  bool Equals(const BuildCompression& o) const { return *this == o; }
  int32_t GetHashCode() const {
    return static_cast<int32_t>(compression) * 31 * 31 + static_cast<int32_t>(level) * 31 +
           static_cast<int32_t>(blockSize);
  }

  static constexpr BuildCompression Uncompressed() { return {CompressionType::None, CompressionLevel::Maximum, 131072}; }
  static constexpr BuildCompression LZ4() { return {CompressionType::Lz4HC, CompressionLevel::Maximum, 131072}; }
  static constexpr BuildCompression LZMA() { return {CompressionType::Lzma, CompressionLevel::Maximum, 131072}; }
};

}  // namespace HalvaneEngine
