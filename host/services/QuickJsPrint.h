// The scripts' console: every console call becomes one host log line, with the script stack where wanted.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class QuickJsPrint {
public:
  QuickJsPrint() = delete;

  // Console levels, passed to the native callback as its magic number.
  static constexpr int32_t DEBUG = 1;  // log, debug
  static constexpr int32_t INFO = 2;   // info
  static constexpr int32_t WARN = 3;   // warn
  static constexpr int32_t ERROR = 4;  // error

  // Whether every console line carries the script stack (errors always do): in the editor or a development
  // build. Set by Init, process-wide.
  static inline std::atomic<bool> LOG_STACK_TRACE{false};

  // Where Init reads the build information. The default says "development build" when the host was built
  // without NDEBUG; the engine layer (or a test) may point it elsewhere before the first context is made.
  static inline std::atomic<bool (*)()> IsEditorOrDevelopmentBuild{nullptr};

  // Builds the global `console` with log, debug, info, warn and error.
  static void Init(JSContext* ctx);

private:
  static JSValue JsPrintCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic);
};

}  // namespace Quick
