// JsBindingManualScriptRuntime: Quick.ScriptRuntime, one background script runtime with its worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/handles/JsFunction.h"
#include "platform/system/Ref.h"

namespace Quick {

// One script value in the engine's serialised form; none for a value the writer could not serialise. The shared
// array buffers it names are kept alive until the last copy of it goes, so memory a reader is still to map never
// disappears with the writer's object.
class ShareValue {
public:
  ShareValue() = default;
  explicit ShareValue(std::optional<std::vector<uint8_t>> buff) : _buff(std::move(buff)) {}

  const std::optional<std::vector<uint8_t>>& buff() const { return _buff; }

private:
  friend class JsBindingManualScriptRuntime;
  struct SharedMemory;

  std::optional<std::vector<uint8_t>> _buff;
  std::shared_ptr<const SharedMemory> _shared;
};

// One call waiting for the worker.
struct PendingJsCall {
  JSContext* mainCtx = nullptr;
  System::Ref<JsFunction> mainCallback;
  int32_t runtimeId = 0;
  std::string objName;
  std::string funcName;
  std::vector<ShareValue> args;
};

class JsBindingManualScriptRuntime {
public:
  JsBindingManualScriptRuntime() = delete;

  // A shared array buffer travels as a reference to its memory; an object met twice (or in a cycle) comes back
  // as one object.
  static constexpr int32_t SHARE_OBJ_WRITE_FLAGS = 12;
  static constexpr int32_t SHARE_OBJ_READ_FLAGS = 12;

  // Quick.ScriptRuntime with CreateRuntime, Eval, Call and Destroy; also gives the calling runtime shared memory
  // that other runtimes can map.
  static void Export(JSContext* ctx);

  // Each value serialised in ctx, in order (the values stay the caller's).
  static std::vector<ShareValue> ToShareValues(JSContext* ctx, std::span<const JSValue> values);
  // Each buffer read into ctx, in order; none or empty reads as undefined. The values are the caller's.
  static std::vector<JSValue> ToJSValues(JSContext* ctx, const std::vector<ShareValue>& values);

  // Under the background runtime's lock: serialises an outcome (value, or the pending error when it is the
  // exception marker) and posts the callback to the main thread. No callback: the outcome is dropped.
  static void CallJsFunctionOnMainThread(JSContext* backgroundCtx, JSContext* mainCtx,
                                         const System::Ref<JsFunction>& callback, JSValue value);

  // Whether a worker thread is running, and the calls waiting for it (tests and tools).
  static bool HasWorker();
  static size_t PendingCallCount();
  // Whether the running worker has been told to stop.
  static bool StopRequested();

private:
  static JSValue JsScriptRuntimeCreateRuntime(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsScriptRuntimeEval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsScriptRuntimeCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsScriptRuntimeDestroy(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);

  static void BackgroundRuntimeRun();
  static void RunPendingCall(PendingJsCall& call);
  static ShareValue Write(JSContext* ctx, JSValue value);
  static JSValue Read(JSContext* ctx, const ShareValue& value);
  static void InstallSharedMemory(JSRuntime* rt);
  static void StopWorker();
};

}  // namespace Quick
