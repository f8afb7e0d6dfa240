// GZipHelper over zlib's gzip wrapper, reading in 1024-byte pieces.
#include "app/GZipHelper.h"

#include <zlib.h>

#include <atomic>
#include <string>

#include "app/Utils.h"
#include "host/util/FileUtils.h"
#include "platform/system/Base64.h"
#include "platform/system/Utf16.h"

namespace Quick {
namespace {

constexpr size_t kPiece = 1024;
// zlib's window bits for a gzip wrapper (and only that) around deflate data.
constexpr int kGzipWindow = 15 + 16;

std::vector<uint8_t> Deflate(std::span<const uint8_t> input) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw System::InvalidOperationException("gzip: the compressor could not start.");
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(input.size())));
  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = static_cast<uInt>(input.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw System::InvalidOperationException("gzip: compression did not finish.");
  return out;
}

// Standard base64 to raw bytes (the text helpers read the result as UTF-8, which binary data cannot survive).
// White space is skipped; anything else that is not base64 raises FormatException.
std::vector<uint8_t> Base64Bytes(std::string_view text) {
  std::string bytes;
  if (System::Base64Decode(text, bytes, true) != System::Base64Fault::None)
    throw System::FormatException("The input is not a valid Base-64 string.");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::atomic<size_t>& MaxUncompressed() {
  static std::atomic<size_t> bytes{GZipHelper::kDefaultMaxUncompressedBytes};
  return bytes;
}

}  // namespace

std::vector<uint8_t> GZipHelper::CompressString(const std::string& text) {
  return CompressBuffer(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<uint8_t> GZipHelper::CompressBuffer(std::span<const uint8_t> bytes) { return Deflate(bytes); }

std::vector<uint8_t> GZipHelper::UncompressBuffer(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  if (bytes.empty()) return out;
  const size_t cap = MaxUncompressedBytes();
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindow) != Z_OK) throw System::InvalidOperationException("gzip: the reader could not start.");
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  uint8_t piece[kPiece];
  int rc = Z_OK;
  while (true) {
    zs.next_out = piece;
    zs.avail_out = kPiece;
    rc = inflate(&zs, Z_NO_FLUSH);
    const size_t got = kPiece - zs.avail_out;
    if (got > cap - out.size()) {
      inflateEnd(&zs);
      throw InvalidDataException("The gzip stream inflates to more than " + std::to_string(cap) + " bytes.");
    }
    out.insert(out.end(), piece, piece + got);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      // Another member follows.
      if (inflateReset(&zs) != Z_OK) break;
      continue;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      inflateEnd(&zs);
      throw InvalidDataException("The gzip stream ends before its end.");
    }
    std::string why = zs.msg ? zs.msg : "corrupt data";
    inflateEnd(&zs);
    throw InvalidDataException("The gzip stream is not valid: " + why + ".");
  }
  inflateEnd(&zs);
  return out;
}

void GZipHelper::SetMaxUncompressedBytes(size_t bytes) {
  MaxUncompressed().store(bytes == 0 ? kDefaultMaxUncompressedBytes : bytes);
}

size_t GZipHelper::MaxUncompressedBytes() { return MaxUncompressed().load(); }

std::string GZipHelper::UncompressString(std::span<const uint8_t> bytes) {
  return FileUtils::DecodeText(UncompressBuffer(bytes));
}

std::string GZipUtils::CompressString(const std::optional<std::string>& text) {
  if (!text) throw System::ArgumentNullException("Value cannot be null.", "s");
  std::vector<uint8_t> zipped = GZipHelper::CompressString(*text);
  return Utils::Base64Encode(std::string_view(reinterpret_cast<const char*>(zipped.data()), zipped.size()));
}

std::vector<uint8_t> GZipUtils::Compress(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes) throw System::ArgumentNullException("Value cannot be null.", "buffer");
  return GZipHelper::CompressBuffer(*bytes);
}

std::string GZipUtils::DecompressString(const std::optional<std::string>& zipped) {
  if (!zipped) throw System::ArgumentNullException("Value cannot be null.", "s");
  std::vector<uint8_t> bytes = GZipHelper::UncompressBuffer(Base64Bytes(*zipped));
  // Plain UTF-8: a mark at the start decodes as U+FEFF and stays.
  return System::ToWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> GZipUtils::Decompress(const std::optional<std::vector<uint8_t>>& zipped) {
  if (!zipped) throw System::ArgumentNullException("Value cannot be null.", "buffer");
  return GZipHelper::UncompressBuffer(*zipped);
}

}  // namespace Quick
