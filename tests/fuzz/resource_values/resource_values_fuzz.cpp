// Fuzz target: values the resource helpers read from tables, packs and servers: RSA keys in base64 DER (both
// readers, and the operations on a key they accept), hex colours, typed table cells and their splits, and the
// animator table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/util/Log.h"
#include "platform/system/Exception.h"
#include "resources/AnimatorFactory.h"
#include "resources/ColorUtils.h"
#include "resources/CsvColumn.h"
#include "resources/FieldTransform.h"
#include "resources/RSA.h"

namespace {

template <typename F>
void Try(F&& f) {
  try {
    f();
  } catch (const System::Exception&) {
  }
}

// A key a reader accepted must also take a message and, with its private part, give it back.
void UseKey(const System::Ref<RSAProvider>& key) {
  if (!key) return;
  if (key->KeySize() <= 0) std::abort();
  const std::vector<uint8_t> message{'h', 'i'};
  Try([&] {
    std::vector<uint8_t> sealed = key->Encrypt(message);
    if (key->HasPrivateKey() && key->Decrypt(sealed) != message) std::abort();
  });
  (void)key->ExportParameters(key->HasPrivateKey());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quick::Log::SetLevel(Quick::Log::Level::OFF);
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (mode % 4) {
    case 0:
      Try([&] { UseKey(RSA::CreateRsaProviderFromPrivateKey(text)); });
      Try([&] { UseKey(RSA::CreateRsaProviderFromPublicKey(text)); });
      break;
    case 1: {
      HalvaneEngine::Color c = Quick::ColorUtils::HexToColor(text);
      (void)Quick::ColorUtils::ColorToHex(c);
      (void)Quick::ColorUtils::ColorToUint(c);
      break;
    }
    case 2: {
      (void)CsvColumn::ToInt32(text);
      (void)CsvColumn::ToSingle(text);
      (void)CsvColumn::ToBoolean(text);
      const char separator = "|,;#"[(mode >> 2) % 4];
      (void)FieldTransform::StringArrayTransform(text, separator);
      (void)FieldTransform::IntArrayTransform(text, separator);
      Try([&] { (void)FieldTransform::Vector2Transform(text, separator); });
      break;
    }
    default:
      Try([&] {
        System::Ref<animatorFactoty::AnimatorControllerManager> table =
            animatorFactoty::AnimatorControllerManager::FromJson(text);
        if (table) table->InitDic();
      });
      break;
  }
  return 0;
}
