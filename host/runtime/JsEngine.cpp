// The runtime registry, its reader-writer lock and the default-runtime fast path.
#include "host/runtime/JsEngine.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "host/modules/FileResolver.h"
#include "host/runtime/NativeGuard.h"
#include "platform/system/Exception.h"

namespace Quick {

// Constant-initialised: a callback reads it without any guard.
std::atomic<ScriptRuntime*> RuntimeDetail::defaultRuntime{nullptr};

namespace {

struct Registry {
  std::shared_mutex lock;
  std::vector<JsEngine::RuntimeRef> runtimes;
  // Destroyed runtimes whose engine is still allocated: what a full teardown frees. Under the write lock.
  std::vector<System::Ref<ScriptRuntime>> destroyed;
  // The fast path reads the raw pointer (RuntimeDetail::defaultRuntime); the Ref that owns it is written on the
  // main thread only.
  System::Ref<ScriptRuntime> defaultRef;
  std::mutex hooksLock;
  std::vector<std::function<void()>> teardownHooks;
};

Registry& Reg() {
  // Never destroyed: handles and late frees may still look runtimes up while the process exits.
  static Registry* registry = new Registry();
  return *registry;
}

void SetDefault(System::Ref<ScriptRuntime> runtime) {
  Registry& r = Reg();
  RuntimeDetail::defaultRuntime.store(runtime.get(), std::memory_order_release);
  r.defaultRef = std::move(runtime);
}

}  // namespace

System::Ref<ScriptRuntime> JsEngine::defaultRuntime() {
  return System::Ref<ScriptRuntime>(RuntimeDetail::defaultRuntime.load(std::memory_order_acquire));
}

System::Ref<JsContext> JsEngine::defaultJsContext() {
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  return d ? d->ctx() : nullptr;
}

System::Ref<JsRuntime> JsEngine::defaultJsRuntime() {
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  return d ? d->runtime() : nullptr;
}

JSContext* JsEngine::defaultNativeContext() {
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  return d ? d->nativeContext() : nullptr;
}

JSRuntime* JsEngine::defaultNativeRuntime() {
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  return d ? d->nativeRuntime() : nullptr;
}

void JsEngine::Initialize(System::Ref<IFileSystem> fileSystem, System::Ref<IFileResolver> fileResolver) {
  SetDefault(CreateRuntime(DEFAULT_RUNTIME_ID, std::move(fileSystem), std::move(fileResolver)));
}

System::Ref<ScriptRuntime> JsEngine::CreateRuntime(int32_t id, System::Ref<IFileSystem> fileSystem,
                                                   System::Ref<IFileResolver> fileResolver) {
  Registry& r = Reg();
  // Built and initialised (scripts evaluated) before the registry is locked: lookups on other threads never wait
  // for a script, and the set-up's own lookups take the lock like any other. Until it is registered below, the
  // new runtime is found by no lookup.
  System::Ref<ScriptRuntime> runtime = System::MakeRef<ScriptRuntime>(id);
  if (!fileResolver) fileResolver = System::MakeRef<FileResolver>();
  runtime->Initialize(std::move(fileSystem), std::move(fileResolver));
  bool duplicate = false;
  {
    std::unique_lock<std::shared_mutex> lock(r.lock);
    JSContext* key = runtime->nativeContext();
    for (const RuntimeRef& entry : r.runtimes) duplicate = duplicate || entry.runtime()->nativeContext() == key;
    if (!duplicate) r.runtimes.emplace_back(id, runtime);
  }
  if (duplicate) throw System::ArgumentException("An item with the same key has already been added.");
  return runtime;
}

System::Ref<ScriptRuntime> JsEngine::GetRuntime(JSContext* ctx) {
  Registry& r = Reg();
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  if (d && ctx && d->nativeContext() == ctx) return System::Ref<ScriptRuntime>(d);
  if (!ctx) return nullptr;
  std::shared_lock<std::shared_mutex> lock(r.lock);
  for (const RuntimeRef& entry : r.runtimes) {
    if (entry.runtime()->nativeContext() == ctx) return entry.runtime();
  }
  return nullptr;
}

System::Ref<ScriptRuntime> JsEngine::GetRuntime(int32_t id) {
  Registry& r = Reg();
  std::shared_lock<std::shared_mutex> lock(r.lock);
  for (const RuntimeRef& entry : r.runtimes) {
    if (entry.id() == id) return entry.runtime();
  }
  return nullptr;
}

System::Ref<ScriptRuntime> JsEngine::GetRuntimeByNativeRuntime(JSRuntime* rt) {
  if (!rt) return nullptr;
  Registry& r = Reg();
  std::shared_lock<std::shared_mutex> lock(r.lock);
  for (const RuntimeRef& entry : r.runtimes) {
    if (entry.runtime()->nativeRuntime() == rt) return entry.runtime();
  }
  return nullptr;
}

std::vector<System::Ref<ScriptRuntime>> JsEngine::GetAllRuntime() {
  Registry& r = Reg();
  std::vector<System::Ref<ScriptRuntime>> all;
  std::shared_lock<std::shared_mutex> lock(r.lock);
  all.reserve(r.runtimes.size());
  for (const RuntimeRef& entry : r.runtimes) all.push_back(entry.runtime());
  return all;
}

void JsEngine::DestroyRuntime(int32_t id) {
  System::Ref<ScriptRuntime> runtime = GetRuntime(id);
  if (!runtime) return;
  Registry& r = Reg();
  {
    std::unique_lock<std::shared_mutex> lock(r.lock);
    JSContext* key = runtime->nativeContext();
    std::erase_if(r.runtimes, [&](const RuntimeRef& e) { return e.runtime()->nativeContext() == key; });
    r.destroyed.push_back(runtime);
  }
  runtime->Destroy();
}

void JsEngine::Destroy() {
  Registry& r = Reg();
  std::vector<System::Ref<ScriptRuntime>> all = GetAllRuntime();
  for (const System::Ref<ScriptRuntime>& runtime : all) runtime->Destroy();
  {
    std::unique_lock<std::shared_mutex> lock(r.lock);
    r.runtimes.clear();
    r.destroyed.insert(r.destroyed.end(), all.begin(), all.end());
  }
  SetDefault(nullptr);
}

void JsEngine::OnScriptRuntimeUpdate() {
  // Every frame: the runtimes are gathered into a list the thread keeps, so a frame allocates nothing. An update
  // that reaches here again (a job that pumps the runtimes) gathers into a list of its own.
  thread_local std::vector<System::Ref<ScriptRuntime>> kept;
  thread_local bool keptInUse = false;
  if (keptInUse) {
    for (const System::Ref<ScriptRuntime>& runtime : GetAllRuntime()) runtime->OnUpdate();
    return;
  }
  struct Use {
    Use() { keptInUse = true; }
    ~Use() {
      kept.clear();
      keptInUse = false;
    }
  } use;
  {
    Registry& r = Reg();
    std::shared_lock<std::shared_mutex> lock(r.lock);
    kept.reserve(r.runtimes.size());
    for (const RuntimeRef& entry : r.runtimes) kept.push_back(entry.runtime());
  }
  for (const System::Ref<ScriptRuntime>& runtime : kept) runtime->OnUpdate();
}

void JsEngine::AddTeardownHook(std::function<void()> hook) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.hooksLock);
  r.teardownHooks.push_back(std::move(hook));
}

void JsEngine::Shutdown(Teardown mode) {
  Registry& r = Reg();
  if (mode == Teardown::Full) {
    std::vector<std::function<void()>> hooks;
    {
      std::lock_guard<std::mutex> lock(r.hooksLock);
      hooks.swap(r.teardownHooks);
    }
    for (auto& hook : hooks) hook();
  }
  Destroy();
  if (mode != Teardown::Full) return;
  std::vector<System::Ref<ScriptRuntime>> destroyed;
  {
    std::unique_lock<std::shared_mutex> lock(r.lock);
    destroyed.swap(r.destroyed);
  }
  for (const System::Ref<ScriptRuntime>& runtime : destroyed) runtime->FreeNative();
}

ScriptRuntime& CallingRuntime(JSContext* ctx) {
  // The default context first, without a reference count: it is the bound classes' context and the hot path.
  ScriptRuntime* d = RuntimeDetail::defaultRuntime.load(std::memory_order_acquire);
  if (d && ctx && d->nativeContext() == ctx) [[likely]]
    return *d;
  System::Ref<ScriptRuntime> runtime = JsEngine::GetRuntime(ctx);
  if (!runtime) throw System::InvalidOperationException("No script runtime is registered for this context.");
  // The registry holds another reference for as long as the runtime is registered.
  return *runtime;
}

}  // namespace Quick
