// Base64 encoding and the strict and tolerant decoders.
#include "platform/system/Base64.h"

#include <cstdint>

namespace System {
namespace {

// Converts between bytes and 6-bit digits by shifting them through a 32-bit accumulator. The
// encoder takes three bytes at a time and emits four digits; both decoders collect six bits per
// digit and emit a byte once eight are held. They share StandardValue, whose -1 marks a character
// outside the alphabet.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int StandardValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsBase64WhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Going through uint8_t keeps a byte of 0x80 or more from sign-extending over the other bits
    // where char is signed.
    uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (left > 1) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (left > 2) n |= static_cast<uint8_t>(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += left > 1 ? kAlphabet[n >> 6 & 63] : '=';
    out += left > 2 ? kAlphabet[n & 63] : '=';
  }
  return out;
}

Base64Fault Base64Decode(std::string_view text, std::string& bytes, bool skipWhiteSpace) {
  std::string kept;
  if (skipWhiteSpace) {
    kept.reserve(text.size());
    for (char c : text)
      if (!IsBase64WhiteSpace(c)) kept += c;
    // From here text views kept, which must therefore live until the loop below ends.
    text = kept;
  }
  bytes.clear();
  if (text.size() % 4 != 0) return Base64Fault::Length;
  std::size_t padding = 0;
  while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') ++padding;
  // The count stops at three, enough to reject "A===".
  if (padding > 2) return Base64Fault::Character;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int v = StandardValue(text[i]);
    if (v < 0) return Base64Fault::Character;
    bits = bits << 6 | static_cast<uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // Older bits stay above the held ones and the mask removes them. "TWE=" brings 18 bits: two
      // bytes, "Ma", and two bits left over.
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return Base64Fault::None;
}

std::optional<std::string> Base64DecodeTolerant(std::string_view text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    int v = c == '-' ? 62 : c == '_' ? 63 : StandardValue(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // A single digit holds only 6 bits, so it yields an empty string, not nullopt.
  return out;
}

}  // namespace System
