// Quick.ScriptRuntime: the background runtime's script functions, its worker thread, the queue of calls, the
// shared-memory allocator of both runtimes and the road of outcomes back to the main thread.
#include "bindings/manual/JsBindingManualScriptRuntime.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "app/Main.h"
#include "binding/NativeCall.h"
#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "host/util/ThreadStack.h"
#include "host/services/Loom.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

// ---- Shared array buffers: one reference-counted block per buffer, whichever runtime made or mapped it.

struct alignas(16) SabHeader {
  std::atomic<int64_t> refs;
};

void* SabAlloc(void*, size_t size) {
  void* block = std::calloc(1, sizeof(SabHeader) + size);
  if (!block) return nullptr;
  auto* header = new (block) SabHeader{};
  header->refs.store(1, std::memory_order_relaxed);
  return header + 1;
}

void SabFree(void*, void* ptr) {
  auto* header = static_cast<SabHeader*>(ptr) - 1;
  if (header->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    header->~SabHeader();
    std::free(header);
  }
}

void SabDup(void*, void* ptr) { (static_cast<SabHeader*>(ptr) - 1)->refs.fetch_add(1, std::memory_order_relaxed); }

// The engine's JSSharedArrayBufferFunctions, field for field.
struct SharedArrayBufferFunctions {
  void* (*sab_alloc)(void* opaque, size_t size);
  void (*sab_free)(void* opaque, void* ptr);
  void (*sab_dup)(void* opaque, void* ptr);
  void* sab_opaque;
};

constexpr SharedArrayBufferFunctions SabFunctions{&SabAlloc, &SabFree, &SabDup, nullptr};

// ---- Process-wide state.

struct State {
  std::mutex queueLock;
  std::condition_variable wake;
  std::deque<PendingJsCall> pendingJsCalls;
  // Read by the worker under queueLock.
  bool stop = false;
  // The worker; only the main thread starts, stops and joins it.
  ThreadStack::Thread backgroundThread;
  // The id of the runtime CreateRuntime made, while it lives.
  std::optional<int32_t> runtimeId;
  // Evaluations handed to the dispatcher and not finished.
  std::atomic<int32_t> evaluations{0};
  std::mutex evaluationsLock;
  std::condition_variable evaluationsDone;
  bool teardownHookAdded = false;
};

State& S() {
  // Never destroyed: the queue outlives every worker, and a worker may still be running as the process ends.
  static State* state = new State();
  return *state;
}

// The runtime CreateRuntime made, when id names it; scripts may name no other runtime.
System::Ref<ScriptRuntime> BackgroundRuntime(int32_t id) {
  if (!S().runtimeId || *S().runtimeId != id) return nullptr;
  return JsEngine::GetRuntime(id);
}

JSValue ThrowNotFound(JSContext* ctx, int32_t id) {
  std::string message = "runtime not found by id: " + std::to_string(id);
  return QuickJs::quick_throw_internal_error(ctx, message.c_str());
}

// Drops the context's pending error, if any: a failed serialisation must not surface later as another's error.
void ClearPendingError(JSContext* ctx) { QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx)); }

// Owned values of one context, lent as the plain array a call takes.
std::vector<JSValue> Lent(const std::vector<ScopedValue>& values) {
  std::vector<JSValue> lent;
  lent.reserve(values.size());
  for (const ScopedValue& v : values) lent.push_back(v.get());
  return lent;
}

// Takes over each value of a plain array, so that all are released together at the end of a scope (also when
// the list cannot be made).
std::vector<ScopedValue> Owned(JSContext* ctx, std::vector<JSValue> values) {
  std::vector<ScopedValue> owned;
  try {
    owned.reserve(values.size());
  } catch (...) {
    for (JSValue v : values) QuickJs::JS_FreeValue(ctx, v);
    throw;
  }
  for (JSValue v : values) owned.emplace_back(ctx, v);
  return owned;
}

// The main-thread end of a call: the callback with (ok, value); the caller's runtime may be gone by now. An error
// the callback throws is dropped, as a callback's outcome has nowhere to go.
void CallBack(JSContext* mainCtx, const System::Ref<JsFunction>& callback, bool ok, JSValue value) {
  JSValue args[2] = {ok ? JSValue::True : JSValue::False, value};
  ScopedValue result(mainCtx, callback->CallArgs(JSValue::Undefined, args));
  if (result.get().IsException()) ClearPendingError(mainCtx);
}

bool MainContextAlive(JSContext* mainCtx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(mainCtx);
  return rt && rt->nativeContext() == mainCtx;
}

}  // namespace

// The shared-array-buffer blocks one serialised value names, each holding one reference.
struct ShareValue::SharedMemory {
  std::vector<void*> blocks;
  SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  ~SharedMemory() {
    for (void* block : blocks) SabFree(nullptr, block);
  }
};

void JsBindingManualScriptRuntime::InstallSharedMemory(JSRuntime* rt) {
  if (rt) QuickJs::JS_SetSharedArrayBufferFunctions(rt, &SabFunctions);
}

void JsBindingManualScriptRuntime::Export(JSContext* ctx) {
  // Before any script of the default runtime runs, so every shared buffer it makes comes from these blocks.
  InstallSharedMemory(QuickJs::JS_GetRuntime(ctx));
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("CreateRuntime", &JsScriptRuntimeCreateRuntime, 1),
      QuickFunction("Eval", &JsScriptRuntimeEval, 2),
      QuickFunction("Call", &JsScriptRuntimeCall, 5),
      QuickFunction("Destroy", &JsScriptRuntimeDestroy, 1),
  };
  NativeCall::DefineObject(ctx, "Quick", "ScriptRuntime", functions);
}

ShareValue JsBindingManualScriptRuntime::Write(JSContext* ctx, JSValue value) {
  SizeT size;
  uint8_t** sabTab = nullptr;
  SizeT sabCount;
  uint8_t* bytes = QuickJs::JS_WriteObject2(ctx, &size, value, SHARE_OBJ_WRITE_FLAGS, &sabTab, &sabCount);
  if (!bytes) {
    ClearPendingError(ctx);
    return ShareValue();
  }
  ShareValue share;
  try {
    share._buff.emplace(bytes, bytes + size.Value());
    if (sabCount.Value() > 0) {
      auto shared = std::make_shared<ShareValue::SharedMemory>();
      shared->blocks.reserve(sabCount.Value());
      for (size_t i = 0; i < sabCount.Value(); ++i) {
        SabDup(nullptr, sabTab[i]);
        shared->blocks.push_back(sabTab[i]);
      }
      share._shared = std::move(shared);
    }
  } catch (...) {
    QuickJs::js_free(ctx, bytes);
    QuickJs::js_free(ctx, sabTab);
    throw;
  }
  QuickJs::js_free(ctx, bytes);
  QuickJs::js_free(ctx, sabTab);
  return share;
}

JSValue JsBindingManualScriptRuntime::Read(JSContext* ctx, const ShareValue& value) {
  JSValue v = QuickJs::quick_read_object(ctx, value.buff() ? &*value.buff() : nullptr, SHARE_OBJ_READ_FLAGS);
  if (v.IsException()) {
    ClearPendingError(ctx);
    return JSValue::Undefined;
  }
  return v;
}

std::vector<ShareValue> JsBindingManualScriptRuntime::ToShareValues(JSContext* ctx, std::span<const JSValue> values) {
  std::vector<ShareValue> shares;
  shares.reserve(values.size());
  for (JSValue v : values) shares.push_back(Write(ctx, v));
  return shares;
}

std::vector<JSValue> JsBindingManualScriptRuntime::ToJSValues(JSContext* ctx, const std::vector<ShareValue>& values) {
  std::vector<ScopedValue> read;
  read.reserve(values.size());
  for (const ShareValue& share : values) read.emplace_back(ctx, Read(ctx, share));
  std::vector<JSValue> result = Lent(read);
  for (ScopedValue& v : read) v.release();
  return result;
}

void JsBindingManualScriptRuntime::CallJsFunctionOnMainThread(JSContext* backgroundCtx, JSContext* mainCtx,
                                                              const System::Ref<JsFunction>& callback,
                                                              JSValue value) {
  if (!callback) {
    // Nobody waits for the outcome; an error must not stay pending for the runtime's next run.
    if (value.IsException()) ClearPendingError(backgroundCtx);
    return;
  }
  if (!value.IsException()) {
    ShareValue result = Write(backgroundCtx, value);
    Loom::QueueOnMainThread([mainCtx, callback, result] {
      if (!MainContextAlive(mainCtx)) return;
      ScopedValue v(mainCtx, Read(mainCtx, result));
      CallBack(mainCtx, callback, true, v.get());
    });
    return;
  }
  // Held while they are written: a write that throws (out of memory) must not leak the error of its runtime.
  ScopedValue error(backgroundCtx, QuickJs::JS_GetException(backgroundCtx));
  bool isError = QuickJs::JS_IsError(backgroundCtx, error.get()) != 0;
  ShareValue message;
  ShareValue stack;
  if (isError) {
    ScopedValue m(backgroundCtx, QuickJs::JS_GetPropertyStr(backgroundCtx, error.get(), "message"));
    ScopedValue s(backgroundCtx, QuickJs::JS_GetPropertyStr(backgroundCtx, error.get(), "stack"));
    message = Write(backgroundCtx, m.get());
    stack = Write(backgroundCtx, s.get());
  } else {
    message = Write(backgroundCtx, error.get());
  }
  Loom::QueueOnMainThread([mainCtx, callback, message, stack, isError] {
    if (!MainContextAlive(mainCtx)) return;
    ScopedValue errorValue;
    if (isError) {
      ScopedValue m(mainCtx, Read(mainCtx, message));
      ScopedValue s(mainCtx, Read(mainCtx, stack));
      ScopedValue ctor(mainCtx, QuickJs::quick_get_global_prop_str(mainCtx, "Error"));
      errorValue = ScopedValue(mainCtx, QuickJs::JS_CallConstructor(mainCtx, ctor.get(), 0, nullptr));
      if (errorValue.get().IsException()) {
        ClearPendingError(mainCtx);
        errorValue = ScopedValue(mainCtx, JSValue::Null);
      } else {
        QuickJs::JS_SetPropertyStr(mainCtx, errorValue.get(), "message", m.release());
        QuickJs::JS_SetPropertyStr(mainCtx, errorValue.get(), "stack", s.release());
      }
    } else {
      errorValue = ScopedValue(mainCtx, Read(mainCtx, message));
    }
    QuickJs::quick_dump_error(mainCtx, errorValue.get(),
                              std::string("background call - ") + (isError ? "Generic" : "Custom"));
    CallBack(mainCtx, callback, false, errorValue.get());
  });
}

JSValue JsBindingManualScriptRuntime::JsScriptRuntimeCreateRuntime(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                   JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) -> JSValue {
    int32_t id = call.Arg<int32_t>(0);
    State& s = S();
    if (s.backgroundThread.joinable()) {
      throw System::NotImplementedException("TODO: Not implemented multiple background runtime.");
    }
    if (JsEngine::GetRuntime(id)) {
      Log::Error("The runtime id is existed => " + std::to_string(id));
      return JSValue::Undefined;
    }
    // Outcomes are posted from other threads, which cannot make the dispatcher: it must exist first.
    Loom::Current();
    System::Ref<ScriptRuntime> runtime =
        JsEngine::CreateRuntime(id, Main::defaultFileSystem(), Main::defaultFileResolver());
    InstallSharedMemory(runtime->nativeRuntime());
    if (!s.teardownHookAdded) {
      s.teardownHookAdded = true;
      // A full teardown stops the worker and lets the queued calls' handles go while their runtimes live.
      JsEngine::AddTeardownHook([] {
        State& st = S();
        st.teardownHookAdded = false;
        if (st.runtimeId) {
          if (System::Ref<ScriptRuntime> target = JsEngine::GetRuntime(*st.runtimeId)) target->RequestInterrupt();
        }
        StopWorker();
        {
          std::unique_lock<std::mutex> lock(st.evaluationsLock);
          st.evaluationsDone.wait(lock, [&st] { return st.evaluations.load() == 0; });
        }
        std::deque<PendingJsCall> dropped;
        {
          std::lock_guard<std::mutex> lock(st.queueLock);
          dropped.swap(st.pendingJsCalls);
        }
        st.runtimeId.reset();
      });
    }
    s.runtimeId = id;
    {
      std::lock_guard<std::mutex> lock(s.queueLock);
      s.stop = false;
    }
    // Its scripts run under the runtime's stack limit: the thread's stack must hold it.
    s.backgroundThread = ThreadStack::Thread(ThreadStack::ForScripts(runtime->stackLimit()), &BackgroundRuntimeRun);
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualScriptRuntime::JsScriptRuntimeEval(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) -> JSValue {
    int32_t id = call.Arg<int32_t>(0);
    std::string source = call.Arg<std::string>(1);
    System::Ref<JsFunction> callback =
        call.argc() > 2 ? call.Arg<System::Ref<JsFunction>>(2) : System::Ref<JsFunction>();
    System::Ref<ScriptRuntime> target = BackgroundRuntime(id);
    if (!target) return ThrowNotFound(ctx, id);
    State& s = S();
    s.evaluations.fetch_add(1);
    struct Done {
      ~Done() {
        State& st = S();
        {
          std::lock_guard<std::mutex> lock(st.evaluationsLock);
          st.evaluations.fetch_sub(1);
        }
        st.evaluationsDone.notify_all();
      }
    };
    auto done = std::make_shared<Done>();
    Loom::RunAsync([target, source, callback, mainCtx = ctx, done] {
      ScriptRuntime::ScriptScope scope(*target);
      JSContext* backgroundCtx = target->nativeContext();
      // Destroyed while this evaluation waited for it.
      if (!backgroundCtx) return;
      ScopedValue result(backgroundCtx, target->EvalString(source));
      CallJsFunctionOnMainThread(backgroundCtx, mainCtx, callback, result.get());
    });
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualScriptRuntime::JsScriptRuntimeCall(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) -> JSValue {
    int32_t id = call.Arg<int32_t>(0);
    std::string objName = call.Arg<std::string>(1);
    std::string funcName = call.Arg<std::string>(2);
    std::vector<ScopedValue> args = Owned(ctx, call.Arg<std::vector<JSValue>>(3));
    System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(4);
    if (!BackgroundRuntime(id)) return ThrowNotFound(ctx, id);
    PendingJsCall pending{ctx, std::move(callback), id, std::move(objName), std::move(funcName),
                          ToShareValues(ctx, Lent(args))};
    State& s = S();
    {
      std::lock_guard<std::mutex> lock(s.queueLock);
      s.pendingJsCalls.push_back(std::move(pending));
    }
    s.wake.notify_one();
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualScriptRuntime::JsScriptRuntimeDestroy(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                             JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) -> JSValue {
    int32_t id = call.Arg<int32_t>(0);
    State& s = S();
    if (!s.runtimeId || *s.runtimeId != id) {
      // Only the runtime CreateRuntime made may go; the default runtime, above all, never from its own script.
      if (JsEngine::GetRuntime(id)) return ThrowNotFound(ctx, id);
      return JSValue::Undefined;
    }
    // The worker first: the call it is running is stopped (a script that never returns would hold the main
    // thread here for good), and what it has not taken stays queued.
    if (System::Ref<ScriptRuntime> target = JsEngine::GetRuntime(id)) target->RequestInterrupt();
    StopWorker();
    JsEngine::DestroyRuntime(id);
    s.runtimeId.reset();
    return JSValue::Undefined;
  });
}

void JsBindingManualScriptRuntime::StopWorker() {
  State& s = S();
  if (!s.backgroundThread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.stop = true;
  }
  s.wake.notify_all();
  s.backgroundThread.join();
}

void JsBindingManualScriptRuntime::BackgroundRuntimeRun() {
  // The lowest priority a thread of this process can take (nice 19 applies to the calling thread on Linux).
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  State& s = S();
  for (;;) {
    PendingJsCall call;
    {
      std::unique_lock<std::mutex> lock(s.queueLock);
      s.wake.wait(lock, [&s] { return s.stop || !s.pendingJsCalls.empty(); });
      if (s.stop) return;
      call = std::move(s.pendingJsCalls.front());
      s.pendingJsCalls.pop_front();
    }
    try {
      RunPendingCall(call);
    } catch (...) {
      LogCurrentException("JsScriptRuntimeCall exception:");
    }
  }
}

void JsBindingManualScriptRuntime::RunPendingCall(PendingJsCall& call) {
  System::Ref<ScriptRuntime> runtime = JsEngine::GetRuntime(call.runtimeId);
  if (!runtime) return;
  ScriptRuntime::ScriptScope scope(*runtime);
  JSContext* ctx = runtime->nativeContext();
  if (!ctx) return;

  // The path from the global object; empty parts are property names like any other.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t dot = call.objName.find('.', start);
    parts.push_back(call.objName.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  ScopedValue current(ctx, runtime->ctx()->GetGlobal(parts[0]));
  for (size_t i = 1; i < parts.size() && !current.get().IsException(); ++i) {
    current = ScopedValue(ctx, QuickJs::JS_GetPropertyStr(ctx, current.get(), parts[i].c_str()));
  }
  if (current.get().IsException()) {
    // A part read from undefined or through a throwing getter: the path leads to no object.
    ClearPendingError(ctx);
    current.reset();
  }
  if (!current.get().IsObject()) {
    Log::Error("JsScriptRuntimeCall exception: The value is not an object.", call.objName);
    return;
  }
  System::Ref<JsFunction> function = runtime->ctx()->GetFunction(current.get(), call.funcName);
  if (!function) {
    Log::Error("The function not found of object (" + call.objName + "):", call.funcName);
    return;
  }
  std::vector<ScopedValue> args = Owned(ctx, ToJSValues(ctx, call.args));
  ScopedValue result(ctx, function->CallArgs(current.get(), Lent(args)));
  function->Dispose();
  // The callback goes with the posted action, so its last reference drops on the main thread.
  CallJsFunctionOnMainThread(ctx, call.mainCtx, std::exchange(call.mainCallback, nullptr), result.get());
}

bool JsBindingManualScriptRuntime::HasWorker() { return S().backgroundThread.joinable(); }

size_t JsBindingManualScriptRuntime::PendingCallCount() {
  std::lock_guard<std::mutex> lock(S().queueLock);
  return S().pendingJsCalls.size();
}

bool JsBindingManualScriptRuntime::StopRequested() {
  std::lock_guard<std::mutex> lock(S().queueLock);
  return S().stop;
}

}  // namespace Quick
