// A script runtime: set-up, releases across threads, the per-frame update, teardown and the conversions it forwards.
#include "host/runtime/ScriptRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/runtime/JsBase.h"
#include "host/util/Log.h"
#include "host/util/ThreadStack.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/QuickJsExtenstion.h"
#include "marshal/HostObjects.h"
#include "marshal/MarshalObjects.h"
#include "marshal/ObjectCache.h"
#include "marshal/ObjectMarshal.h"
#include "marshal/ObjectTranslator.h"
#include "platform/system/Exception.h"
#include "platform/system/Interrupt.h"

namespace Quick {

ScriptRuntime::ScriptRuntime(int32_t id) : _id(id), _mainThreadId(std::this_thread::get_id()) {}

ScriptRuntime::~ScriptRuntime() {
  // A retired engine outlives this object until the process ends: it must not call back into it.
  if (_retiredRuntime && _retiredRuntime->NativeInstance()) {
    QuickJs::JS_SetInterruptHandler(_retiredRuntime->NativeInstance(), nullptr, nullptr);
  }
}

int32_t ScriptRuntime::OnInterrupt(JSRuntime*, void* opaque) {
  auto* self = static_cast<ScriptRuntime*>(opaque);
  return self->_interruptRequested.load(std::memory_order_relaxed) || System::Interrupt::Requested() ? 1 : 0;
}

void ScriptRuntime::Initialize(System::Ref<IFileSystem> fileSystem, System::Ref<IFileResolver> fileResolver) {
  if (_initialized) throw System::InvalidOperationException("A script runtime is initialised once.");
  _initialized = true;
  _translator = System::MakeRef<ObjectTranslator>();
  _cache = System::MakeRef<ObjectCache>();
  _fileResolver = std::move(fileResolver);
  _fileSystem = std::move(fileSystem);
  // A limit deeper than the thread's stack would let deep recursion run off its end instead of failing.
  _stackLimit = ThreadStack::ScriptLimit(static_cast<size_t>(StackSize));
  _runtime = System::MakeRef<JsRuntime>(MemoryLimit, GCThreshold, static_cast<int32_t>(_stackLimit));
  QuickJs::JS_SetInterruptHandler(_runtime->NativeInstance(), &ScriptRuntime::OnInterrupt, this);
  _ctx = _runtime->CreateContext();
  _stackThread = std::this_thread::get_id();
  _nativeRuntime.store(_runtime->NativeInstance(), std::memory_order_release);
  _hostObjects = std::make_unique<HostObjects>(_ctx->NativeInstance(), _cache);
  _nativeContext.store(_ctx->NativeInstance(), std::memory_order_release);
  EvalStringNoResult("window = this.global = this;");
  QuickJsExtenstion::Init(nativeContext());
}

JSValue ScriptRuntime::EvalString(const std::string& source) {
  AssertMayRunScripts("EvalString");
  return _ctx->Eval(source, "<eval_string>", 0);
}

void ScriptRuntime::EvalStringNoResult(const std::string& source) {
  JSValue result = EvalString(source);
  _ctx->FreeValue(result);
}

JSValue ScriptRuntime::EvalBuff(std::span<const uint8_t> buffer) {
  AssertMayRunScripts("EvalBuff");
  return _ctx->Eval(buffer, "<eval_buff>", 0);
}

void ScriptRuntime::FreeScriptValue(JSValue value) {
  if (std::this_thread::get_id() == _mainThreadId) {
    std::unique_lock<std::recursive_mutex> lock(_runtimeLock, std::try_to_lock);
    JSContext* ctx = nativeContext();
    if (lock.owns_lock() && ctx) {
      QuickJs::JS_FreeValue(ctx, value);
      return;
    }
  }
  Enqueue(value);
}

void ScriptRuntime::FreeValues(std::span<const JSValue> values) {
  JSContext* ctx = nativeContext();
  if (!ctx) return;
  for (JSValue v : values) QuickJs::JS_FreeValue(ctx, v);
}

void ScriptRuntime::Enqueue(JSValue value) {
  std::lock_guard<std::mutex> lock(_queueMutex);
  // Once the engine is freed there is nothing left to release.
  if (!_nativeFreed) _pendingFreeActions.push_back(value);
}

void ScriptRuntime::TrackHandle(JsBase* handle) {
  std::lock_guard<std::mutex> lock(_queueMutex);
  if (_nativeFreed) return;
  handle->_prevHandle = nullptr;
  handle->_nextHandle = _handles;
  if (_handles) _handles->_prevHandle = handle;
  _handles = handle;
  handle->_tracked = true;
  JSContext* c = handle->ctx();
  if (!_destroyed && c && c == nativeContext()) handle->_callCtx.store(c, std::memory_order_release);
}

void ScriptRuntime::ReleaseDeferred() {
  if (std::this_thread::get_id() != _mainThreadId) return;
  std::unique_lock<std::recursive_mutex> lock(_runtimeLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  bool pending;
  {
    std::lock_guard<std::mutex> queueLock(_queueMutex);
    pending = !_pendingFreeActions.empty();
  }
  if (pending) ExecutePendingActions();
}

void ScriptRuntime::ReleaseHandle(JsBase* handle, JSValue value, bool deferred) {
  bool creatingThread = std::this_thread::get_id() == _mainThreadId;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // A full teardown already released what this handle held.
    if (!handle->_tracked) return;
    if (handle->_prevHandle) handle->_prevHandle->_nextHandle = handle->_nextHandle;
    else _handles = handle->_nextHandle;
    if (handle->_nextHandle) handle->_nextHandle->_prevHandle = handle->_prevHandle;
    handle->_prevHandle = handle->_nextHandle = nullptr;
    handle->_tracked = false;
    if (!creatingThread || _destroyed || deferred) {
      _pendingFreeActions.push_back(value);
      return;
    }
  }
  FreeScriptValue(value);
}

void ScriptRuntime::CheckArrayLength(uint32_t length) {
  if (length <= MaxArrayLength) return;
  throw System::ArgumentOutOfRangeException("An array of length " + std::to_string(length) +
                                                " is longer than the host reads (at most " +
                                                std::to_string(MaxArrayLength) + " elements).",
                                            "length");
}

size_t ScriptRuntime::PendingReleaseCount() const {
  std::lock_guard<std::mutex> lock(_queueMutex);
  return _pendingFreeActions.size();
}

void ScriptRuntime::OnUpdate() {
  // The frame never waits for another thread's long run of this runtime's scripts: it updates again next frame.
  std::unique_lock<std::recursive_mutex> lock(_runtimeLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  if (!nativeContext()) return;
  EnterThread();
  bool pending;
  {
    std::lock_guard<std::mutex> queueLock(_queueMutex);
    pending = !_pendingFreeActions.empty();
  }
  if (pending) ExecutePendingActions();
  // Host objects whose script objects the engine collected since the last update.
  if (_hostObjects) _hostObjects->DropPending();
  ExecuteJsPendingJob();
}

void ScriptRuntime::ExecutePendingActions() {
  // A call running on this thread may still use what waits (its function, its `this`): the outermost call's
  // end, or a later update, releases it.
  if (JsBase::InCall()) return;
  std::lock_guard<std::recursive_mutex> lock(_runtimeLock);
  JSContext* ctx = nativeContext();
  if (!ctx) return;
  // A release may run finalizers that queue more; the loop ends when the queue stays empty.
  for (;;) {
    std::deque<JSValue> batch;
    {
      std::lock_guard<std::mutex> queueLock(_queueMutex);
      batch.swap(_pendingFreeActions);
    }
    if (batch.empty()) return;
    for (JSValue v : batch) QuickJs::JS_FreeValue(ctx, v);
  }
}

void ScriptRuntime::ExecuteJsPendingJob() {
  JSRuntime* rt = nativeRuntime();
  for (;;) {
    // Jobs that keep queueing jobs (each too short for the engine's own check) end with the frame once a stop
    // is asked for; they stay queued.
    if (_interruptRequested.load(std::memory_order_relaxed) || System::Interrupt::Requested()) return;
    JSContext* jobContext = nullptr;
    int32_t r = QuickJs::JS_ExecutePendingJob(rt, &jobContext);
    if (r == 0) return;
    if (r < 0) QuickJs::quick_dump_exception(jobContext, "ExecuteJsPendingJob");
  }
}

void ScriptRuntime::EnterThread() {
  std::thread::id self = std::this_thread::get_id();
  if (_stackThread == self) return;
  JSRuntime* rt = nativeRuntime();
  if (rt) QuickJs::JS_UpdateStackTop(rt);
  _stackThread = self;
}

ScriptRuntime::ScriptScope::ScriptScope(ScriptRuntime& runtime)
    : _runtime(runtime), _lock(runtime._runtimeLock),
      _previousHolder(runtime._scopeHolder.exchange(std::this_thread::get_id())) {
  runtime.EnterThread();
}

ScriptRuntime::ScriptScope::~ScriptScope() { _runtime._scopeHolder.store(_previousHolder); }

bool ScriptRuntime::MayRunScripts() const {
  std::thread::id self = std::this_thread::get_id();
  return self == _mainThreadId || _scopeHolder.load() == self;
}

void ScriptRuntime::FailScriptThread(const char* site) const {
  std::fprintf(stderr,
               "[%s] script runtime %d runs scripts on a thread that neither created it nor holds its lock.\n",
               site, static_cast<int>(_id));
  std::abort();
}

void ScriptRuntime::DumpMemoryUsage() {
  JSMemoryUsage usage{};
  QuickJs::JS_ComputeMemoryUsage(nativeRuntime(), &usage);
  Log::Debug("[quickjs] MemoryUsage:", usage.ToString());
}

void ScriptRuntime::Destroy() {
  Log::Debug("destroy ScriptRuntime.");
  // A script running on another thread holds the runtime lock: it is stopped, not waited for.
  RequestInterrupt();
  std::lock_guard<std::recursive_mutex> lock(_runtimeLock);
  if (!_ctx) return;
  ExecutePendingActions();
  if (_hostObjects) _hostObjects->DropPending();
  {
    std::lock_guard<std::mutex> queueLock(_queueMutex);
    _destroyed = true;
    // Calls through this runtime's handles stop at their first check from now on.
    for (JsBase* h = _handles; h; h = h->_nextHandle) h->_callCtx.store(nullptr, std::memory_order_release);
  }
  _nativeContext.store(nullptr, std::memory_order_release);
  _nativeRuntime.store(nullptr, std::memory_order_release);
  // Lists that found this runtime's handles live look again.
  JsBase::BumpLivenessGeneration();
  _retiredCtx = std::move(_ctx);
  _retiredRuntime = std::move(_runtime);
}

void ScriptRuntime::FreeNative() {
  if (std::this_thread::get_id() != _mainThreadId) {
    throw System::InvalidOperationException("A script runtime's engine is freed on the thread that created it.");
  }
  std::lock_guard<std::recursive_mutex> lock(_runtimeLock);
  if (!_retiredCtx) return;
  std::vector<JSValue> held;
  size_t liveHandles = 0;
  {
    std::lock_guard<std::mutex> queueLock(_queueMutex);
    _nativeFreed = true;
    for (JsBase* h = _handles; h;) {
      JsBase* next = h->_nextHandle;
      held.push_back(h->_value);
      ++liveHandles;
      h->_prevHandle = h->_nextHandle = nullptr;
      h->_tracked = false;
      // The context is about to be freed, and a later one may get its address: the handle no longer names it.
      h->_callCtx.store(nullptr, std::memory_order_release);
      h->_ctx.store(nullptr, std::memory_order_release);
      h = next;
    }
    _handles = nullptr;
    held.insert(held.end(), _pendingFreeActions.begin(), _pendingFreeActions.end());
    _pendingFreeActions.clear();
  }
  JsBase::BumpLivenessGeneration();
  // Like any leak report at shutdown: the holders outlived the engine (their handles now do nothing).
  if (liveHandles > 0) {
    Log::Warn("[ScriptRuntime] " + std::to_string(liveHandles) +
              " script value handle(s) still held at teardown; their values were released.");
  }
  JSContext* ctx = _retiredCtx->NativeInstance();
  for (JSValue v : held) QuickJs::JS_FreeValue(ctx, v);
  if (_hostObjects) _hostObjects->DetachContext();
  _retiredCtx->Dispose();
  _retiredRuntime->Dispose();
  // The engine's last finalizers handed over the records of every host-backed object that was still alive.
  if (_hostObjects) _hostObjects->RuntimeFreed();
  _hostObjects.reset();
  _retiredCtx = nullptr;
  _retiredRuntime = nullptr;
}

// ---- Conversions forwarded to the object marshalling.

System::Any ScriptRuntime::GetObjectValue(const System::Type* type, JSValue value) {
  return ObjectMarshal::GetObjectValue(*this, type, value);
}

JSValue ScriptRuntime::NewJsObject(const System::Ref<System::Object>& object) {
  return ObjectMarshal::NewObject(*this, object.get());
}

JSValue ScriptRuntime::NewJsObject(System::Object* object) { return ObjectMarshal::NewObject(*this, object); }

std::optional<std::map<std::string, std::optional<std::string>>> ScriptRuntime::GetDictionary(JSValue value) {
  return MarshalDetail::GetDictionary(*this, value);
}

ObjectCache& ScriptRuntime::GetCache() {
  if (!_cache) throw System::InvalidOperationException("The script runtime is not initialised.");
  return *_cache;
}

}  // namespace Quick
