// GZipHelper over zlib's gzip wrapper, reading in 1024-byte pieces.
#include "app/GZipHelper.h"

#include <zlib.h>

#include <algorithm>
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
std::string Base64Bytes(std::string_view text) {
  std::string bytes;
  if (System::Base64Decode(text, bytes, true) != System::Base64Fault::None)
    throw System::FormatException("The input is not a valid Base-64 string.");
  return bytes;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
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

namespace {

// Inflates into `out` (a byte vector or a text), which never holds more than the cap: room is taken once, from
// the size the stream's trailer gives, and grows only as far as the cap, so the result is never copied on its
// way to its full size.
template <typename Out>
void Inflate(std::span<const uint8_t> bytes, Out& out) {
  out.clear();
  if (bytes.empty()) return;
  const size_t cap = GZipHelper::MaxUncompressedBytes();
  // The last four bytes of a gzip member are its size modulo 2^32: only a first guess, never trusted as a bound,
  // and never above what deflate can make of the input (at most about 1,032 bytes out for each byte in).
  if (bytes.size() >= 18) {
    const size_t said = size_t{bytes[bytes.size() - 4]} | size_t{bytes[bytes.size() - 3]} << 8 |
                        size_t{bytes[bytes.size() - 2]} << 16 | size_t{bytes[bytes.size() - 1]} << 24;
    out.reserve(std::min({said, cap, bytes.size() * size_t{1032}}));
  }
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
    if (out.size() + got > out.capacity()) out.reserve(std::min(cap, std::max(out.capacity() * 2, out.size() + got)));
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
  // A trailer that promised far more than came: give back what was taken for it.
  if (out.capacity() > 2 * out.size() + (size_t{1} << 20)) out.shrink_to_fit();
}

}  // namespace

std::vector<uint8_t> GZipHelper::UncompressBuffer(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  Inflate(bytes, out);
  return out;
}

void GZipHelper::SetMaxUncompressedBytes(size_t bytes) {
  MaxUncompressed().store(bytes == 0 ? kDefaultMaxUncompressedBytes : bytes);
}

size_t GZipHelper::MaxUncompressedBytes() { return MaxUncompressed().load(); }

std::string GZipHelper::UncompressString(std::span<const uint8_t> bytes) {
  std::string text;
  Inflate(bytes, text);
  // Most texts are plain UTF-8 already: they are returned as inflated, without a second copy.
  const uint8_t first = text.empty() ? 0 : static_cast<uint8_t>(text.front());
  if (first != 0xEF && first != 0xFF && first != 0xFE && first != 0x00 && System::IsWellFormedUtf8(text)) return text;
  return FileUtils::DecodeText(AsBytes(text));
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
  // Each stage goes as soon as the next has it: the decoded bytes once inflated, the inflated text once mended.
  std::string text;
  {
    const std::string decoded = Base64Bytes(*zipped);
    Inflate(AsBytes(decoded), text);
  }
  // Plain UTF-8: a mark at the start decodes as U+FEFF and stays.
  if (System::IsWellFormedUtf8(text)) return text;
  std::string mended = System::ToWellFormedUtf8(text);
  return mended;
}

std::vector<uint8_t> GZipUtils::Decompress(const std::optional<std::vector<uint8_t>>& zipped) {
  if (!zipped) throw System::ArgumentNullException("Value cannot be null.", "buffer");
  return GZipHelper::UncompressBuffer(*zipped);
}

}  // namespace Quick
