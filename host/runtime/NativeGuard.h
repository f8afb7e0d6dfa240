// The runtime a native function runs with, and the guard that keeps host exceptions from leaving it.
#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

class ScriptRuntime;

// The runtime whose context is calling: the default one by a pointer comparison, any other from the registry,
// which keeps it alive for the call (borrowed). InvalidOperationException when the context has no runtime, such
// as a context that is being built or has been destroyed.
ScriptRuntime& CallingRuntime(JSContext* ctx);

namespace RuntimeDetail {
// The default runtime, or null: what CallingRuntime compares first. Callers that see ScriptRuntime's definition
// may make the same comparison inline (binding/BindingDispatch.cpp does).
extern std::atomic<ScriptRuntime*> defaultRuntime;
}  // namespace RuntimeDetail

// Raised by a body when a script error is already pending in the context (a getter or a constructor it called
// raised): the native function returns the exception marker and the error reaches the script as it is.
struct PendingScriptError {};

// Runs body() -> JSValue, or body(ScriptRuntime&) with the calling runtime, for a native function of ctx. A
// context without a runtime, and whatever host exception leaves it becomes the pending
// script error "<simple type name>: <message>\n<stack>" (QuickJs::quick_throw_current_exception), and the
// function returns the exception marker. Native functions of the binding layer and above use NativeCall
// (binding/NativeCall.h), which builds on this.
// Always inlined: it is the frame of every native function, and a call of its own would cost as much as its body.
template <class F>
[[gnu::always_inline]] inline JSValue GuardNative(JSContext* ctx, F&& body) noexcept {
  try {
    if constexpr (std::is_invocable_v<F&, ScriptRuntime&>) {
      return body(CallingRuntime(ctx));
    } else {
      return body();
    }
  } catch (const PendingScriptError&) {
    return JSValue::Exception;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
