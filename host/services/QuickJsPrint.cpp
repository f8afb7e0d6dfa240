// The console object and its one native callback.
#include "host/services/QuickJsPrint.h"

#include <string>

#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"

namespace Quick {
namespace {

// Builds a script console whose functions share one native callback, told apart by their magic
// number. Init first settles, for the whole process, whether lines carry a script stack, then
// publishes the object. Each call then runs from the level test through joining the arguments and
// adding the stack to a single log line, and swallows C++ exceptions on the way.
bool BuiltWithoutNDEBUG() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

}  // namespace

void QuickJsPrint::Init(JSContext* ctx) {
  // A probe that is set decides alone; the build's own setting counts only when it is null.
  bool (*probe)() = IsEditorOrDevelopmentBuild.load();
  LOG_STACK_TRACE.store(probe ? probe() : BuiltWithoutNDEBUG());
  JSValue console = QuickJs::JS_NewObject(ctx);
  static const QuickFunctionEntry functions[] = {
      QuickMagicFunction("log", &JsPrintCallback, 0, DEBUG),  QuickMagicFunction("debug", &JsPrintCallback, 0, DEBUG),
      QuickMagicFunction("info", &JsPrintCallback, 0, INFO),  QuickMagicFunction("warn", &JsPrintCallback, 0, WARN),
      QuickMagicFunction("error", &JsPrintCallback, 0, ERROR),
  };
  QuickJs::quick_define_functions(ctx, console, functions);
  QuickJs::quick_set_global_prop_str(ctx, "console", console);
}

JSValue QuickJsPrint::JsPrintCallback(JSContext* ctx, JSValue, int32_t argc, JSValue* argv, int32_t magic) {
  try {
    Log::Level level = magic == WARN ? Log::Level::WARN : magic == ERROR ? Log::Level::ERROR : Log::Level::DEBUG;
    // Tested before any argument is converted, so a disabled level costs no string work. INFO is
    // tested as DEBUG because it is also written with Log::Debug.
    if (!Log::Enabled(level)) return JSValue::Undefined;

    std::string text;
    for (int32_t i = 0; i < argc; ++i) {
      std::optional<std::string> part = QuickJs::quick_to_cs_string_from_args(ctx, argv, i);
      // A value without text (a symbol) prints as nothing, and its error is not left pending.
      if (part) text += *part;
      else QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
      // Spaces go between arguments even when one printed as nothing: "a", a symbol and "b" give a
      // and b with two spaces between.
      if (i + 1 < argc) text += ' ';
    }

    if (magic == ERROR || LOG_STACK_TRACE.load(std::memory_order_relaxed)) {
      ScopedValue errorCtor(ctx, QuickJs::quick_get_global_prop_str(ctx, "Error"));
      // This Error is never thrown; it is made only for its stack property.
      ScopedValue error(ctx, QuickJs::JS_CallConstructor(ctx, errorCtor.get(), 0, nullptr));
      ScopedValue stack(ctx, QuickJs::JS_GetPropertyStr(ctx, error.get(), "stack"));
      std::optional<std::string> stackText = QuickJs::quick_to_cs_string(ctx, stack.get());
      text += '\n';
      if (stackText) text += *stackText;
    }

    switch (magic) {
      case INFO: Log::Debug("[JS][INFO]: " + text); break;
      case WARN: Log::Warn("[JS][WARN]: " + text); break;
      case ERROR: Log::Error("[JS][ERROR]: " + text); break;
      default: Log::Debug("[JS]: " + text); break;
    }
  } catch (...) {
    // A console call never throws into the script.
  }
  return JSValue::Undefined;
}

}  // namespace Quick
