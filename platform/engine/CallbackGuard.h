// Runs engine callbacks so that an exception is logged and stops only that callback, as the engine does.
#pragma once

#include <exception>
#include <utility>

namespace HalvaneEngine {

class CallbackGuard {
public:
  // Calls fn; any exception it throws is written to the engine's error log. Returns false when it threw.
  template <class F>
  static bool Run(F&& fn) noexcept {
    try {
      std::forward<F>(fn)();
      return true;
    } catch (...) {
      Report(std::current_exception());
      return false;
    }
  }

  // Logs an exception as the engine does: a host exception as its ToString() (type, message, stack), anything
  // else as "Exception: " and its what().
  static void Report(std::exception_ptr error) noexcept;
};

}  // namespace HalvaneEngine
