// RSA key readers: the two DER layouts, their error texts and a round trip through the keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "resources/RSA.h"
#include "resources/RSAProvider.h"

namespace {

// A 1024-bit test key: PKCS #1 RSAPrivateKey and X.509 SubjectPublicKeyInfo, base64.
const std::string kPrivateKey =
    "MIICNUSTQWAImZEVsSPZ6mmgWybAqrKDVFwV0pqB0SlXA2Ti0q5fnr+ja1MHRRbtujW8oHPlCNQ73Q2w7iqXQ77Unde5WT+z"
    "XaZyxYWNGez34dIWaohiMd5GvlmwF89SSVR/0Af+ckwRjmjh5r8rBCzoJn/Qu8Xh8edGkq7BRzORkPAna9uychymjwIDAQAB"
    "AoGBAJeWVGawCePqMb/mAYdDL7wbkwxD3YFnhYIoj7n9jyKBmY4Ywvzv/Xlq+/G1T5EKLCG82+hbRL60po757gsF3Xi2DPp9"
    "pfJ1d4D+A/3UjiEBNe0YRmWwi+zaxbxn7E5aR5eHlHr7loxqcfxZxiOdDRXREMFtuIVczCMdzJ+uvUgBAkEA9P+CcVKOabA/"
    "0v46VQJJWKVVL1A+S2G/ZYivaBVepqtEEkkOIQKEpR422+zBmKay8NuU1SO/V93gbFNvftQ3sQJBAM2TGTSbJDhTNGoW/jUN"
    "XGL+GPh1WsU9jZqV504k5xwxMls21HN2RaZgwWYpmyQeQBe7t/i+cmYVMqtBN54gkj8CQFKy9OsfvOa8Ea89FZ+gV/XOSUTh"
    "R0XWxu6VBvCRVhPYd+/cLSLDYNcDrezqrCbFDl3zIPgZSvtz789hEp+zLuECQQCaqWK7O0VCwwaaEnZqP4UUTQtIUjJaVnbk"
    "qIb/ObBOe4zhJx0rSP4ZsI2QaRj5UXDy6h39HHtA5g3a3hQT+XlNAkB1WSCAjN+sBgOiuOOUCYOFK4MuC3W/d2DoOqV9Up5D"
    "5QmDRcypJYSS/kkKfaGUonKOckd41ZZuDl29RUKd+6VB";
// The public half of the key above; the round trip test compares the two moduli.
const std::string kPublicKey =
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDEvWJL8ktgTfsFouMHKXxD3qhF4BcQP6Ek5c8udx+io9VALImufoL3xOTk"
    "BYW11C7x7neXJ30Mntm7YP+zXaZyxYWNGez34dIWaohiMd5GvlmwF89SSVR/0Af+ckwRjmjh5r8rBCzoJn/Qu8Xh8edGkq7B"
    "RzORkPAna9uychymjwIDAQAB";

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Missing bytes at the end
// count as zero and their digits become "=". The single byte 0x30 gives 0x300000, whose first two
// digits are 12 and 0, so the text is "MA==".
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

// Turns the outcome into text: the exception's message, or "no error" if the key was accepted. An
// exception that is not a System::Exception passes through and fails the test.
std::string PrivateKeyError(const std::vector<uint8_t>& der) {
  try {
    RSA::CreateRsaProviderFromPrivateKey(Base64(der));
  } catch (const System::Exception& e) {
    return e.Message();
  }
  return "no error";
}

TEST(RSA, KeysRoundTrip) {
  System::Ref<RSAProvider> privateKey = RSA::CreateRsaProviderFromPrivateKey(kPrivateKey);
  System::Ref<RSAProvider> publicKey = RSA::CreateRsaProviderFromPublicKey(kPublicKey);
  ASSERT_TRUE(privateKey);
  ASSERT_TRUE(publicKey);
  EXPECT_TRUE(privateKey->HasPrivateKey());
  EXPECT_FALSE(publicKey->HasPrivateKey());
  EXPECT_EQ(privateKey->KeySize(), 1024);
  EXPECT_EQ(publicKey->KeySize(), 1024);
  EXPECT_EQ(privateKey->ExportParameters(false).Modulus, publicKey->ExportParameters(false).Modulus);
  // Big-endian bytes: 1, 0, 1 is 65537.
  EXPECT_EQ(publicKey->ExportParameters(false).Exponent, (std::vector<uint8_t>{1, 0, 1}));
  const std::vector<uint8_t> message = {'d', 'r', 'u', 'n', 'e'};
  EXPECT_EQ(privateKey->Decrypt(publicKey->Encrypt(message)), message);
  // The private key object also holds the public part, so it can encrypt; the public one has
  // nothing to decrypt with.
  EXPECT_THROW(publicKey->Decrypt(privateKey->Encrypt(message)), CryptographicException);
}

TEST(RSA, PrivateKeyLayoutErrors) {
  // After the sequence tag 0x30 the reader wants a long-form length, marked 0x81 or 0x82. The
  // short form 0x10 is refused.
  EXPECT_EQ(PrivateKeyError({0x30, 0x10, 0x02, 0x01, 0x00}), "Unexpected value read binr.ReadUInt16()");
  // The length is accepted here, but the version integer is two bytes long instead of one.
  EXPECT_EQ(PrivateKeyError({0x30, 0x81, 0x10, 0x02, 0x02, 0x00, 0x00}), "Unexpected version");
  // The version has the right size but the value 1, where 0 is required.
  EXPECT_EQ(PrivateKeyError({0x30, 0x82, 0x01, 0x00, 0x02, 0x01, 0x01}), "Unexpected value read binr.ReadByte()");
  // The header and version are right; the data ends where the length byte after 0x81 should
  // follow.
  EXPECT_THROW(RSA::CreateRsaProviderFromPrivateKey(Base64({0x30, 0x81, 0x10, 0x02, 0x01, 0x00, 0x02, 0x81})),
               System::EndOfStreamException);
  EXPECT_THROW(RSA::CreateRsaProviderFromPrivateKey("not base64!"), System::FormatException);
  // A well-formed structure whose numbers are no key.
  std::vector<uint8_t> der = {0x30, 0x81, 0x1B, 0x02, 0x01, 0x00};
  for (int i = 0; i < 8; ++i) {
    der.insert(der.end(), {0x02, 0x01, 0x05});
  }
  EXPECT_THROW(RSA::CreateRsaProviderFromPrivateKey(Base64(der)), CryptographicException);
}

TEST(RSA, PublicKeyOfAnotherLayoutIsNone) {
  const std::vector<uint8_t> der = RSAProvider::DecodeBase64(kPublicKey);
  std::vector<uint8_t> otherAlgorithm = der;
  // One bit changes and all lengths stay right, so only the comparison of the algorithm identifier
  // can refuse the key.
  otherAlgorithm[3 + 12] ^= 0x01;  // a byte of the rsaEncryption identifier
  // The public key reader reports a wrong layout by returning null, where the private key reader
  // throws.
  EXPECT_FALSE(RSA::CreateRsaProviderFromPublicKey(Base64(otherAlgorithm)));
  // The first 40 bytes still begin like a proper key, but the data ends before the structure does.
  const std::vector<uint8_t> cut(der.begin(), der.begin() + 40);
  EXPECT_FALSE(RSA::CreateRsaProviderFromPublicKey(Base64(cut)));
  EXPECT_FALSE(RSA::CreateRsaProviderFromPublicKey(Base64({0x30, 0x59, 0x30, 0x13})));
}

}  // namespace
