// RSA's DER readers: the fixed layouts of the two key structures, read byte by byte.
#include "resources/RSA.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/Exception.h"

namespace {

// Reads little-endian as the base library's binary reader does, which is how the two-byte tag-and-length
// checks below compare (0x8130 is the bytes 30 81).
class DerReader {
public:
  explicit DerReader(const std::vector<uint8_t>& bytes) : _bytes(bytes) {}

  uint8_t ReadByte() {
    Need(1);
    return _bytes[_at++];
  }
  uint16_t ReadUInt16() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(_bytes[_at] | (_bytes[_at + 1] << 8));
    _at += 2;
    return v;
  }
  std::vector<uint8_t> ReadBytes(size_t count) {
    Need(count);
    std::vector<uint8_t> out(_bytes.begin() + static_cast<std::ptrdiff_t>(_at),
                             _bytes.begin() + static_cast<std::ptrdiff_t>(_at + count));
    _at += count;
    return out;
  }
  std::optional<uint8_t> Peek() const {
    return _at < _bytes.size() ? std::optional<uint8_t>(_bytes[_at]) : std::nullopt;
  }

  // An INTEGER's value with its leading zero bytes skipped: tag 2, then a one-byte length, or 0x81 and one
  // length byte, or 0x82 and two (big-endian).
  std::vector<uint8_t> ReadInteger() {
    if (ReadByte() != 0x02) {
      throw CryptographicException("Bad Data.");
    }
    size_t count = ReadByte();
    if (count == 0x81) {
      count = ReadByte();
    } else if (count == 0x82) {
      const uint8_t high = ReadByte();
      const uint8_t low = ReadByte();
      count = static_cast<size_t>(high) << 8 | low;
    }
    while (count > 0 && Peek() == uint8_t{0}) {
      ++_at;
      --count;
    }
    return ReadBytes(count);
  }

private:
  void Need(size_t count) const {
    if (count > _bytes.size() - _at) {
      throw System::EndOfStreamException("Unable to read beyond the end of the stream.");
    }
  }

  const std::vector<uint8_t>& _bytes;
  size_t _at = 0;
};

// SEQUENCE with a long-form length (one or two bytes); false for anything else.
bool SkipLongSequence(DerReader& in, uint8_t tag) {
  const uint16_t twoBytes = in.ReadUInt16();
  if (twoBytes == (0x81 << 8 | tag)) {
    in.ReadByte();
  } else if (twoBytes == (0x82 << 8 | tag)) {
    in.ReadUInt16();
  } else {
    return false;
  }
  return true;
}

// SEQUENCE { OBJECT IDENTIFIER rsaEncryption, NULL }.
constexpr std::array<uint8_t, 15> kRsaAlgorithm = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                   0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};

}  // namespace

System::Ref<RSAProvider> RSA::CreateRsaProviderFromPrivateKey(std::string_view privateKey) {
  const std::vector<uint8_t> bytes = RSAProvider::DecodeBase64(privateKey);
  DerReader in(bytes);
  if (!SkipLongSequence(in, 0x30)) {
    throw System::Exception("Unexpected value read binr.ReadUInt16()");
  }
  if (in.ReadUInt16() != 0x0102) {
    throw System::Exception("Unexpected version");
  }
  if (in.ReadByte() != 0x00) {
    throw System::Exception("Unexpected value read binr.ReadByte()");
  }
  RSAProvider::Parameters p;
  p.Modulus = in.ReadInteger();
  p.Exponent = in.ReadInteger();
  p.D = in.ReadInteger();
  p.P = in.ReadInteger();
  p.Q = in.ReadInteger();
  p.DP = in.ReadInteger();
  p.DQ = in.ReadInteger();
  p.InverseQ = in.ReadInteger();
  return RSAProvider::FromParameters(p);
}

System::Ref<RSAProvider> RSA::CreateRsaProviderFromPublicKey(std::string_view publicKeyString) {
  const std::vector<uint8_t> bytes = RSAProvider::DecodeBase64(publicKeyString);
  RSAProvider::Parameters p;
  try {
    DerReader in(bytes);
    if (!SkipLongSequence(in, 0x30)) {
      return nullptr;
    }
    const std::vector<uint8_t> algorithm = in.ReadBytes(kRsaAlgorithm.size());
    if (!std::equal(algorithm.begin(), algorithm.end(), kRsaAlgorithm.begin())) {
      return nullptr;
    }
    // BIT STRING with its unused-bits byte 0.
    if (!SkipLongSequence(in, 0x03) || in.ReadByte() != 0x00) {
      return nullptr;
    }
    if (!SkipLongSequence(in, 0x30)) {
      return nullptr;
    }
    // The modulus INTEGER, long-form length, then its leading zero byte dropped.
    const uint16_t twoBytes = in.ReadUInt16();
    size_t size = 0;
    if (twoBytes == 0x8102) {
      size = in.ReadByte();
    } else if (twoBytes == 0x8202) {
      const uint8_t high = in.ReadByte();
      const uint8_t low = in.ReadByte();
      size = static_cast<size_t>(high) << 8 | low;
    } else {
      return nullptr;
    }
    if (size > 0 && in.Peek() == uint8_t{0}) {
      in.ReadByte();
      --size;
    }
    p.Modulus = in.ReadBytes(size);
    if (in.ReadByte() != 0x02) {
      return nullptr;
    }
    p.Exponent = in.ReadBytes(in.ReadByte());
  } catch (const System::EndOfStreamException&) {
    return nullptr;
  }
  return RSAProvider::FromParameters(p);
}
