// Utils: digests, base64, files, the tolerant integer conversion and property names.
#include "app/Utils.h"

#include <openssl/evp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "host/util/Log.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Base64.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"
#include "resources/ZipHelper.h"

namespace fs = std::filesystem;

namespace Quick {

namespace {

// Does not return, so the last case of the switch in Base64Decode needs no break after calling it.
[[noreturn]] void ThrowBadBase64() {
  throw System::FormatException(
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
      "characters, or an illegal character among the padding characters.");
}

// Signal from the converters below that a value has no 32-bit form. CheckInt is the one place that
// catches it, and it does not derive from std::exception, so a new caller of ToInt32 must catch it
// by this type.
struct ConversionFailed {};

// Int32.Parse with the integer style: white space around, one leading sign, decimal digits.
int32_t ParseInt32(std::string_view text) {
  text = System::TrimAscii(text);
  bool negative = false;
  // Takes one sign at most: in "+-5" the minus is left over and fails the digit test.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Blank text or a lone sign ends here; without this test it would come out of the loop as 0.
  if (text.empty()) throw ConversionFailed{};
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw ConversionFailed{};
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the int64 from overflowing however long the text is. The
    // limit is one above INT32_MAX because the sign is not applied yet: "-2147483648" has to get
    // through.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) throw ConversionFailed{};
  }
  value = negative ? -value : value;
  // Stops the one value the loop lets through too generously, 2147483648 without a minus.
  if (value > INT32_MAX || value < INT32_MIN) throw ConversionFailed{};
  return static_cast<int32_t>(value);
}

// Convert.ToInt32(double): round to nearest, halves to even; out of range and NaN fail.
int32_t RoundToInt32(double value) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused. The lower
  // bound is included because -2147483648.5 rounds to the even -2147483648; the upper one is not,
  // as 2147483647.5 would round to 2147483648.
  if (!(value >= -2147483648.5 && value < 2147483647.5)) throw ConversionFailed{};
  // So 2.5 gives 2 and 3.5 gives 4. The range test above has to come first, since casting a double
  // outside int32_t is undefined.
  const double rounded = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
  return static_cast<int32_t>(rounded);
}

// Range check for the kinds that int64_t holds without loss, which is why uint32_t can come this
// way and uint64_t cannot.
int32_t FromInteger(int64_t value) {
  if (value > INT32_MAX || value < INT32_MIN) throw ConversionFailed{};
  return static_cast<int32_t>(value);
}

int32_t ToInt32(const System::Any& value) {
  using System::AnyKind;
  switch (value.Kind()) {
    // No value is a normal 0 here, so CheckInt logs no warning for it.
    case AnyKind::Null: return 0;
    case AnyKind::Bool: return value.As<bool>() ? 1 : 0;
    case AnyKind::SByte: return value.As<int8_t>();
    case AnyKind::Byte: return value.As<uint8_t>();
    case AnyKind::Int16: return value.As<int16_t>();
    case AnyKind::UInt16: return value.As<uint16_t>();
    // The character's code, not the digit it shows: '7' gives 55.
    case AnyKind::Char: return value.As<char16_t>();
    case AnyKind::Int32: return value.As<int32_t>();
    case AnyKind::UInt32: return FromInteger(value.As<uint32_t>());
    case AnyKind::Int64: return FromInteger(value.As<int64_t>());
    // Compared while still unsigned: as an int64_t the largest value would turn into -1 and pass
    // FromInteger.
    case AnyKind::UInt64: {
      const uint64_t v = value.As<uint64_t>();
      if (v > static_cast<uint64_t>(INT32_MAX)) throw ConversionFailed{};
      return static_cast<int32_t>(v);
    }
    case AnyKind::Single: return RoundToInt32(static_cast<double>(value.As<float>()));
    case AnyKind::Double: return RoundToInt32(value.As<double>());
    case AnyKind::String: return ParseInt32(value.AsString());
    case AnyKind::Enum: {
      // An unsigned 64-bit enum keeps its bits; its underlying type decides the range.
      const System::Type* underlying = value.GetType()->UnderlyingType();
      // Same trap as UInt64 above: with all 64 bits set, the value would reach FromInteger as -1
      // and be accepted.
      if (underlying == System::TypeOf<uint64_t>()) {
        if (static_cast<uint64_t>(value.EnumValue()) > static_cast<uint64_t>(INT32_MAX)) throw ConversionFailed{};
      }
      return FromInteger(value.EnumValue());
    }
    default: throw ConversionFailed{};
  }
}

// Bytes from 0x80 up count as word characters, so a name with UTF-8 letters passes without being
// decoded. Spaces, brackets and operators do not, which is how GetPropertyName turns down calls
// and longer expressions.
bool IsIdentifier(std::string_view name) {
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  for (char c : name) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      static_cast<unsigned char>(c) >= 0x80;
    if (!word) return false;
  }
  return true;
}

// Lets unique_ptr release the context on every way out of MD5, the throw included.
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

// Views the same bytes without copying them; the length comes from the view, so zero bytes inside
// the text are hashed too.
std::string Utils::MD5(std::string_view text, bool upperCase) {
  return MD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), upperCase);
}

std::string Utils::MD5(std::span<const uint8_t> bytes, bool upperCase) {
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // The steps must run in this order, and the short circuit stops at the first that fails, so a
  // null context never reaches the library.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
    throw System::InvalidOperationException("MD5 is not available from the crypto library.");
  }
  // The buffer has room for the largest digest the library knows; only the size bytes written, 16
  // for MD5, are turned into hex.
  return BytesToHex(std::span<const uint8_t>(digest, size), upperCase);
}

std::string Utils::BytesToHex(std::span<const uint8_t> bytes, bool upperCase) {
  return System::BytesToHex(bytes, upperCase);
}

std::string Utils::Base64Encode(std::string_view text) { return System::Base64Encode(text); }

std::string Utils::Base64Decode(std::string_view text) {
  std::string bytes;
  switch (System::Base64Decode(text, bytes, true)) {
    case System::Base64Fault::None: break;
    case System::Base64Fault::Length: throw System::FormatException("Invalid length for a Base-64 char array or string.");
    case System::Base64Fault::Character: ThrowBadBase64();
  }
  // Bytes that are not UTF-8 read as replacement characters, as a UTF-8 decoder gives them.
  return System::ToWellFormedUtf8(bytes);
}

void Utils::DeleteFileIfExist(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, not its target: a dangling link is still found and deleted, and a
  // link to a directory goes without touching that directory. Real directories and missing paths
  // are left alone silently.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) {
    return;
  }
  // A false result without an error code means the file was already gone by then, which is as good
  // as deleted.
  if (!fs::remove(path, ec) && ec) {
    throw System::IOException("Could not delete '" + path + "': " + ec.message());
  }
}

bool Utils::UnZip(const std::string& zipFile, const std::string& folder) {
  try {
    ZipHelper::UnZip(zipFile, folder, std::nullopt, true);
  } catch (const ZipException& e) {
    Log::Error("UnZip file failed:", zipFile, folder);
    Log::Error("UnZip exception:", e);
    return false;
  }
  return true;
}

bool Utils::CheckFileIsAssetbundle(const std::string& path) {
  static constexpr std::string_view kSignature = "HalvaneFS";
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw System::IOException("Could not read '" + path + "'.");
  }
  // Twelve bytes, enough for the three-byte mark and the nine-byte signature together.
  char head[kByteOrderMark.size() + kSignature.size()] = {};
  in.read(head, sizeof head);
  // A shorter file makes read fail, but gcount still tells how much arrived, so the comparison
  // sees just those bytes and gives false.
  std::string_view start(head, static_cast<size_t>(in.gcount()));
  if (start.starts_with(kByteOrderMark)) {
    start.remove_prefix(kByteOrderMark.size());
  }
  return start.starts_with(kSignature);
}

int32_t Utils::CheckInt(const System::Any& value) {
  try {
    return ToInt32(value);
  } catch (const ConversionFailed&) {
    // The caller gets the same 0 as for a real zero; the log line is the only difference.
    Log::Warn("Convert to int32 failed! Return zero.");
    return 0;
  }
}

std::string Utils::GetPropertyName(std::string_view memberAccess) {
  std::string_view text = memberAccess;
  if (size_t arrow = text.find("=>"); arrow != std::string_view::npos) {
    text.remove_prefix(arrow + 2);
  }
  text = System::TrimAscii(text);
  size_t cut = std::string_view::npos;
  size_t width = 0;
  // The separator furthest right wins, whatever its kind. In "a.b->c" the dot is at 1 and the
  // arrow at 3, so the cut is 3, the width 2 and the name "c".
  for (std::string_view separator : {".", "->", "::"}) {
    const size_t at = text.rfind(separator);
    if (at != std::string_view::npos && (cut == std::string_view::npos || at > cut)) {
      cut = at;
      width = separator.size();
    }
  }
  std::string_view owner = cut == std::string_view::npos ? std::string_view() : text.substr(0, cut);
  std::string_view name = cut == std::string_view::npos ? std::string_view() : text.substr(cut + width);
  while (!name.empty() && System::IsAsciiWhiteSpace(name.front())) name.remove_prefix(1);
  while (!owner.empty() && System::IsAsciiWhiteSpace(owner.back())) owner.remove_suffix(1);
  // Without a separator both parts are empty, so a bare "level" throws, as do ".level" for its
  // missing owner and "player.level + 1" for its spaces and plus.
  if (owner.empty() || !IsIdentifier(name)) {
    throw System::ArgumentException(
        "You must pass a lambda of the form: '() => Class.Property' or '() => object.Property'");
  }
  return std::string(name);
}

}  // namespace Quick
