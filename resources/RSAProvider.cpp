// RSAProvider over OpenSSL 3's key objects.
#include "resources/RSAProvider.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>

namespace {

// Binds an OpenSSL free function to unique_ptr as a type, so each handle is released on any exit,
// including the throws below.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BigNum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using OwnedKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using DecodeContext = std::unique_ptr<EVP_ENCODE_CTX, Deleter<EVP_ENCODE_CTX, EVP_ENCODE_CTX_free>>;

// Reads the first queued OpenSSL error, which is normally the root cause, and appends it to the
// message. With an empty queue, the message is the given text alone.
[[noreturn]] void ThrowCrypto(const std::string& what) {
  unsigned long code = ERR_get_error();
  std::string reason;
  if (code != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    reason = std::string(": ") + buffer;
  }
  // The queue is kept per thread. Errors left in it would show up as the reason for some later,
  // unrelated failure.
  ERR_clear_error();
  throw CryptographicException(what + reason);
}

// The builder keeps only a pointer to the number until OSSL_PARAM_BLD_to_param runs. The number
// therefore moves into `keep`, which must outlive that call; freeing it here would leave the
// builder with a dangling pointer.
void Push(OSSL_PARAM_BLD* builder, const char* name, const std::vector<uint8_t>& bytes, std::vector<BigNum>& keep) {
  BigNum number(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  if (!number || OSSL_PARAM_BLD_push_BN(builder, name, number.get()) != 1) {
    ThrowCrypto("Bad Data.");
  }
  keep.push_back(std::move(number));
}

std::vector<uint8_t> GetNumber(EVP_PKEY* key, const char* name) {
  // Starting from null makes OpenSSL allocate the number, and the caller then owns it.
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) {
    ThrowCrypto("Key parameter unavailable");
  }
  BigNum number(raw);
  // BN_num_bytes counts no leading zeros, so 65537 gives the three bytes 01 00 01, and a modulus
  // supplied with a leading 00 comes back without it.
  std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(number.get())));
  BN_bn2bin(number.get(), bytes.data());
  return bytes;
}

}  // namespace

System::Ref<RSAProvider> RSAProvider::FromParameters(const Parameters& p) {
  // D alone decides the kind of key. If it is empty, the other private fields are ignored and a
  // public key results.
  const bool hasPrivate = !p.D.empty();
  if (p.Modulus.empty() || p.Exponent.empty() ||
      (hasPrivate && (p.P.empty() || p.Q.empty() || p.DP.empty() || p.DQ.empty() || p.InverseQ.empty()))) {
    throw CryptographicException("Bad Data.");
  }
  ParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!builder) {
    ThrowCrypto("Bad Data.");
  }
  // Must stay alive until the parameters are built below, because the builder refers to these
  // numbers.
  std::vector<BigNum> numbers;
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_N, p.Modulus, numbers);
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_E, p.Exponent, numbers);
  if (hasPrivate) {
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_D, p.D, numbers);
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.P, numbers);
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, p.Q, numbers);
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, p.DP, numbers);
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, p.DQ, numbers);
    Push(builder.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, p.InverseQ, numbers);
  }
  Params params(OSSL_PARAM_BLD_to_param(builder.get()));
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1) {
    ThrowCrypto("Bad Data.");
  }
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_fromdata(context.get(), &raw, hasPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    ThrowCrypto("Bad Data.");
  }
  OwnedKey key(raw);
  // Importing the numbers does not prove that they belong together, so the finished key is checked
  // as well: the full pair for a private key, the public part otherwise.
  KeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!check || (hasPrivate ? EVP_PKEY_check(check.get()) : EVP_PKEY_public_check(check.get())) != 1) {
    ThrowCrypto("Bad Data.");
  }
  // The new object takes over the raw key and frees it in its destructor.
  return System::Ref<RSAProvider>(new RSAProvider(key.release(), hasPrivate));
}

RSAProvider::~RSAProvider() { EVP_PKEY_free(_key); }

int32_t RSAProvider::KeySize() const { return EVP_PKEY_get_bits(_key); }

RSAProvider::Parameters RSAProvider::ExportParameters(bool includePrivateParameters) const {
  // Refused before anything is read, so a public key never yields a half-filled structure.
  if (includePrivateParameters && !_private) {
    throw CryptographicException("Key not valid for use in specified state.");
  }
  Parameters p;
  p.Modulus = GetNumber(_key, OSSL_PKEY_PARAM_RSA_N);
  p.Exponent = GetNumber(_key, OSSL_PKEY_PARAM_RSA_E);
  if (includePrivateParameters) {
    p.D = GetNumber(_key, OSSL_PKEY_PARAM_RSA_D);
    p.P = GetNumber(_key, OSSL_PKEY_PARAM_RSA_FACTOR1);
    p.Q = GetNumber(_key, OSSL_PKEY_PARAM_RSA_FACTOR2);
    p.DP = GetNumber(_key, OSSL_PKEY_PARAM_RSA_EXPONENT1);
    p.DQ = GetNumber(_key, OSSL_PKEY_PARAM_RSA_EXPONENT2);
    p.InverseQ = GetNumber(_key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
  }
  return p;
}

std::vector<uint8_t> RSAProvider::Encrypt(std::span<const uint8_t> data) const {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, _key, nullptr));
  size_t size = 0;
  // The call with a null output only asks for the buffer size. The padding takes at least 11
  // bytes, so a 2048-bit key (256 bytes) encrypts at most 245 bytes of data.
  if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(context.get(), nullptr, &size, data.data(), data.size()) != 1) {
    ThrowCrypto("Bad Length.");
  }
  std::vector<uint8_t> out(size);
  if (EVP_PKEY_encrypt(context.get(), out.data(), &size, data.data(), data.size()) != 1) {
    ThrowCrypto("Bad Length.");
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> RSAProvider::Decrypt(std::span<const uint8_t> data) const {
  if (!_private) {
    throw CryptographicException("Key does not exist.");
  }
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, _key, nullptr));
  size_t size = 0;
  // The size reported here is an upper bound. The real length is known only once the padding is
  // removed, hence the resize after the second call.
  if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_decrypt(context.get(), nullptr, &size, data.data(), data.size()) != 1) {
    ThrowCrypto("Bad Data.");
  }
  std::vector<uint8_t> out(size);
  if (EVP_PKEY_decrypt(context.get(), out.data(), &size, data.data(), data.size()) != 1) {
    ThrowCrypto("Bad Data.");
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> RSAProvider::DecodeBase64(std::string_view text) {
  DecodeContext context(EVP_ENCODE_CTX_new());
  if (!context) {
    throw System::OutOfMemoryException();
  }
  EVP_DecodeInit(context.get());
  // Four characters decode to at most three bytes, and the extra three cover a partial group: 8
  // characters reserve 9 bytes and fill at most 6.
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  int written = 0;
  int finalWritten = 0;
  // The length is tested first because OpenSSL takes an int. EVP_DecodeUpdate returns 0 at the end
  // of the data, so only a negative result is an error; EVP_DecodeFinal rejects an incomplete last
  // group.
  if (text.size() > static_cast<size_t>(INT32_MAX) ||
      EVP_DecodeUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size())) < 0 ||
      EVP_DecodeFinal(context.get(), out.data() + written, &finalWritten) != 1) {
    throw System::FormatException("The input is not a valid Base-64 string.");
  }
  out.resize(static_cast<size_t>(written + finalWritten));
  return out;
}
