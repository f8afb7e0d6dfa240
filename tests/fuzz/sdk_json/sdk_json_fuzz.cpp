// Fuzz target: the support SDK's messages as it hands them over: a user, an authentication failure's reason and
// a clicked action, each JSON text.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/SupportSdk.h"
#include "platform/system/Exception.h"

namespace {

// The readers' one documented failure is the JSON library's exception (the depth check's is a host exception).
template <typename F>
void Try(F&& f) {
  try {
    f();
  } catch (const nlohmann::ordered_json::exception&) {
  } catch (const System::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Try([&] { (void)Platform::Services::SupportSdk::DecodeUser(text); });
  Try([&] { (void)Platform::Services::SupportSdk::DecodeAuthenticationFailureReason(text); });
  Try([&] { (void)Platform::Services::SupportSdk::DecodeAction(text); });
  return 0;
}
