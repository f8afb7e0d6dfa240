// The host's handle on one script value: one engine reference, its context and runtime, released exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

// Held through Ref<JsBase> (or a derived handle) by as many holders as need it; the reference goes back when the
// last holder drops the handle or calls Dispose, on whatever thread: the runtime defers a release made off its
// creating thread to its next update. Reads and calls belong on the runtime's thread. A handle whose runtime is
// gone, or that was disposed, logs and gives defaults instead of touching the engine.
class JsBase : public System::Object {
  DRUNE_CLASS("Quick", JsBase, System::Object);

public:
  // Takes its own reference (the caller keeps its one) and finds the runtime registered for ctx.
  JsBase(JSContext* ctx, JSValue value);
  ~JsBase() override;

  // Zero once released (by Dispose, or by the full teardown of its runtime).
  JSContext* ctx() const { return _ctx.load(std::memory_order_acquire); }
  // Lent: no new reference. Undefined once released, so a released handle never hands out a freed value.
  JSValue value() const { return ctx() ? _value : JSValue::Undefined; }
  // The bits of the value held, kept after release for identity comparisons only.
  JSValue identity() const { return _value; }

  // A new reference to the held value for the runtime `target`, to be written into its context. A released
  // handle, or one whose runtime is destroyed, raises ObjectDisposedException; a handle of another runtime
  // raises InvalidOperationException naming both runtimes' ids. Never hands a foreign or freed object over.
  JSValue NewReferenceFor(const ScriptRuntime& target) const;
  // None when no runtime was registered for ctx, and after release.
  const System::Ref<ScriptRuntime>& runtime() const { return _runtime; }

  // Releases the reference now (or queues it); later calls do nothing.
  void Dispose() { Dispose(true); }

  // The runtime when the handle can reach the engine (not released, its runtime registered and not destroyed);
  // null otherwise. Nothing is logged.
  ScriptRuntime* LiveRuntimeOrNull() const {
    ScriptRuntime* rt = _runtime.get();
    JSContext* c = ctx();
    if (c && rt && rt->nativeContext() == c) [[likely]]
      return rt;
    return nullptr;
  }

  // The context for a call through this handle: the handle is live and its runtime neither destroyed nor freed.
  // Set when the handle is made and cleared by its release and by its runtime's destruction, so a call pays one
  // load for its liveness instead of asking the runtime each time. Null also for a handle without a runtime.
  JSContext* CallContext() const { return _callCtx.load(std::memory_order_acquire); }

  // Held by every host-to-script call while it runs; calls take neither a reference on their handle nor one on
  // the function. A handle released on this thread meanwhile keeps its runtime, and its value waits in the
  // runtime's release queue, until the thread's outermost call returns: a callee that drops the last handle on
  // itself (or on whatever holds its runtime) never frees the function or the runtime its call still runs in.
  // Nothing after the engine call reads the handle.
  class CallScope {
  public:
    CallScope() noexcept { ++t_calls; }
    ~CallScope() {
      // Zero: the outermost call ended and nothing was kept, the common case in one test.
      if (--t_calls != 0) [[unlikely]]
        EndNested();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
  };
  // Whether a host-to-script call runs on this thread.
  static bool InCall() { return (t_calls & ~kKeptFlag) != 0; }

  // Changes whenever a watched handle is released and whenever a runtime is destroyed or its engine freed: a list
  // that found its handles live at one value knows they still are while the value stays the same.
  static uint64_t LivenessGeneration() { return s_liveness.load(std::memory_order_acquire); }
  static void BumpLivenessGeneration() { s_liveness.fetch_add(1, std::memory_order_acq_rel); }
  // From now on, for good, releasing this handle changes LivenessGeneration.
  void Watch() { _watched.store(true, std::memory_order_relaxed); }

protected:
  virtual void Dispose(bool disposing);

  // The runtime, when the handle can still reach the engine; otherwise one error line "[site] ..." and null.
  ScriptRuntime* LiveRuntime(std::string_view site) const;

private:
  friend class ScriptRuntime;

  // A runtime released during a call, held until the outermost call of the thread returns.
  static void KeepForCall(System::Ref<ScriptRuntime> runtime);
  static void ReleaseKept();
  // Out of line, so that the end of an outermost call with nothing kept is one decrement and one branch.
  [[gnu::noinline]] static void EndNested();

  // The calls running on this thread, with kKeptFlag set while runtimes are kept for them.
  static constexpr uint32_t kKeptFlag = 1u << 31;
  static inline thread_local uint32_t t_calls = 0;
  // How many runtimes are kept: the first few in t_kept (one counted reference each), the rest in t_keptMore.
  static inline thread_local uint32_t t_keptCount = 0;
  static constexpr uint32_t kKeptInline = 4;
  static inline thread_local ScriptRuntime* t_kept[kKeptInline] = {};
  static inline thread_local std::vector<System::Ref<ScriptRuntime>>* t_keptMore = nullptr;
  static inline std::atomic<uint64_t> s_liveness{0};

  std::atomic<JSContext*> _ctx;
  std::atomic<JSContext*> _callCtx{nullptr};
  JSValue _value;
  System::Ref<ScriptRuntime> _runtime;
  // The runtime's list of its handles (under its queue mutex).
  JsBase* _prevHandle = nullptr;
  JsBase* _nextHandle = nullptr;
  bool _tracked = false;
  std::atomic<bool> _watched{false};
};

}  // namespace Quick
