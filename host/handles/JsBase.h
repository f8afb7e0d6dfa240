// The host's handle on one script value: one engine reference, its context and runtime, released exactly once.
#pragma once

#include <atomic>
#include <string_view>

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

protected:
  virtual void Dispose(bool disposing);

  // The runtime, when the handle can still reach the engine; otherwise one error line "[site] ..." and null.
  ScriptRuntime* LiveRuntime(std::string_view site) const;

private:
  friend class ScriptRuntime;

  std::atomic<JSContext*> _ctx;
  JSValue _value;
  System::Ref<ScriptRuntime> _runtime;
  // The runtime's list of its handles (under its queue mutex).
  JsBase* _prevHandle = nullptr;
  JsBase* _nextHandle = nullptr;
  bool _tracked = false;
};

}  // namespace Quick
