// RSA: readers of RSA keys in their standard DER encodings, given as base64 text.
#pragma once

#include <string_view>

#include "platform/system/Ref.h"
#include "resources/RSAProvider.h"

// OpenSSL's headers declare a global `RSA` type as well: a file that includes them cannot include this one
// (RSAProvider.h is safe with them).
class RSA {
public:
  RSA() = delete;

  // A PKCS #1 RSAPrivateKey. Throws System::Exception "Unexpected value read binr.ReadUInt16()" when the outer
  // SEQUENCE has no long-form length, "Unexpected version" when the version is not an INTEGER of one byte,
  // "Unexpected value read binr.ReadByte()" when it is not 0; EndOfStreamException for a structure cut short,
  // CryptographicException for a field that is no INTEGER or a key the crypto library refuses, FormatException
  // for text that is not base64.
  static System::Ref<RSAProvider> CreateRsaProviderFromPrivateKey(std::string_view privateKey);

  // An X.509 SubjectPublicKeyInfo holding an rsaEncryption key; none (a null Ref) for any other layout and for
  // a structure cut short. FormatException for text that is not base64, CryptographicException for a key the
  // crypto library refuses.
  static System::Ref<RSAProvider> CreateRsaProviderFromPublicKey(std::string_view publicKeyString);
};
