// RSAProvider: an RSA key (public, or with its private part) and the PKCS #1 v1.5 operations on it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

// OpenSSL's key type, named without its headers (they declare a global `RSA` of their own).
struct evp_pkey_st;

// A key the crypto library refuses, or an operation that fails on it.
DRUNE_EXCEPTION(CryptographicException, System::SystemException);

class RSAProvider : public System::Object {
  DRUNE_CLASS("", RSAProvider, System::Object);

public:
  // Unsigned big-endian integers, as the key structures hold them. The private fields are empty for a public
  // key.
  struct Parameters {
    std::vector<uint8_t> Modulus;
    std::vector<uint8_t> Exponent;
    std::vector<uint8_t> D;
    std::vector<uint8_t> P;
    std::vector<uint8_t> Q;
    std::vector<uint8_t> DP;
    std::vector<uint8_t> DQ;
    std::vector<uint8_t> InverseQ;
  };

  // A public key from modulus and exponent; with D set, a private key, which needs every field and passes the
  // library's consistency check. CryptographicException otherwise.
  static System::Ref<RSAProvider> FromParameters(const Parameters& parameters);

  ~RSAProvider() override;

  bool HasPrivateKey() const noexcept { return _private; }
  // The modulus length in bits.
  int32_t KeySize() const;
  Parameters ExportParameters(bool includePrivateParameters) const;

  // PKCS #1 v1.5 padding. Decrypt needs the private key.
  std::vector<uint8_t> Encrypt(std::span<const uint8_t> data) const;
  std::vector<uint8_t> Decrypt(std::span<const uint8_t> data) const;

  // The key, owned by this object.
  evp_pkey_st* Key() const noexcept { return _key; }

  // Base64 text (line breaks and blanks allowed, as in PEM bodies) to bytes; FormatException when invalid.
  static std::vector<uint8_t> DecodeBase64(std::string_view text);

private:
  RSAProvider(evp_pkey_st* key, bool hasPrivate) : _key(key), _private(hasPrivate) {}

  evp_pkey_st* _key;
  bool _private;
};
