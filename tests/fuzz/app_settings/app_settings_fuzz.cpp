// Fuzz target: the game's settings and SDK texts the app reads as JSON: the web view's allowed origins, the
// support SDK's install values and config, and the crash reporter's user info. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CrelwinUtils.h"
#include "app/HalvaneWebView.h"
#include "app/TovaMerle.h"
#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The user-info reader logs what it refuses; the log stays out of the fuzzer's output.
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  if (size < 1) return 0;
  log->Clear();
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      // Too deep a text is the readers' one documented failure (FormatException).
      try {
        for (const std::string& origin : Quick::HalvaneWebView::ReadAllowedOrigins(text)) {
          // Each origin is what a message's origin is compared in: it reads back as itself.
          if (origin.empty() || Quick::HalvaneWebView::OriginOf(origin) != origin) std::abort();
        }
      } catch (const System::FormatException&) {
      }
      break;
    case 1:
      try {
        auto values = Quick::TovaMerleScript::ReadInstallValues(text);
        if (values && (values->apiKey.empty() || values->domain.empty() || values->platformId.empty())) std::abort();
      } catch (const System::FormatException&) {
      }
      try {
        Quick::TovaMerleScript::SetInstallConfig(text);
      } catch (const System::FormatException&) {
      }
      Quick::TovaMerleScript::ResetStatics();
      break;
    default:
      // Never throws: what it cannot read leaves the properties empty (or those before a faulty member).
      Quick::CrelwinUtils::SetUserInfo(text);
      if (!Quick::CrelwinUtils::UserInfo()) std::abort();
      Quick::CrelwinUtils::Reset();
      break;
  }
  return 0;
}
