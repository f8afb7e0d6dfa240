// The engine's report of exceptions thrown by callbacks.
#include "platform/engine/CallbackGuard.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

void CallbackGuard::Report(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const System::Exception& e) {
      Debug::LogError(e.ToString());
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception: ") + e.what());
    } catch (...) {
      Debug::LogError("Exception: unknown error");
    }
  } catch (...) {
    // Building the text failed (out of memory): nothing more can be said.
  }
}

}  // namespace HalvaneEngine
