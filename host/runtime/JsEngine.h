// The process-wide registry of script runtimes: creation, lookups by native context, id or native runtime, the
// per-frame pump and destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/modules/IFileResolver.h"
#include "host/modules/IFileSystem.h"
#include "host/quickjs/JSValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Ref.h"

namespace Quick {

class JsEngine {
public:
  JsEngine() = delete;

  static constexpr int32_t DEFAULT_RUNTIME_ID = 0;

  // One registered runtime, under the key of its native context.
  class RuntimeRef {
  public:
    RuntimeRef(int32_t id, System::Ref<ScriptRuntime> runtime) : _id(id), _runtime(std::move(runtime)) {}
    int32_t id() const { return _id; }
    const System::Ref<ScriptRuntime>& runtime() const { return _runtime; }

  private:
    int32_t _id;
    System::Ref<ScriptRuntime> _runtime;
  };

  // The default runtime (id 0), made by Initialize; none before and after Destroy.
  static System::Ref<ScriptRuntime> defaultRuntime();
  static System::Ref<JsContext> defaultJsContext();
  static System::Ref<JsRuntime> defaultJsRuntime();
  static JSContext* defaultNativeContext();
  static JSRuntime* defaultNativeRuntime();

  // Start-up, on the main thread: the default runtime with the application's file system and resolver.
  static void Initialize(System::Ref<IFileSystem> fileSystem, System::Ref<IFileResolver> fileResolver);
  // Builds and initialises a runtime, then registers it under the registry's write lock. Ids are not checked for
  // uniqueness. A failure leaves nothing registered and goes to the caller.
  static System::Ref<ScriptRuntime> CreateRuntime(int32_t id, System::Ref<IFileSystem> fileSystem,
                                                  System::Ref<IFileResolver> fileResolver);

  // The default context is answered by one pointer comparison, without a lock; others under the read lock.
  static System::Ref<ScriptRuntime> GetRuntime(JSContext* ctx);
  // The first registered runtime with that id, in registry (creation) order.
  static System::Ref<ScriptRuntime> GetRuntime(int32_t id);
  static System::Ref<ScriptRuntime> GetRuntimeByNativeRuntime(JSRuntime* rt);
  static std::vector<System::Ref<ScriptRuntime>> GetAllRuntime();

  // Unregisters and destroys the runtime with that id; nothing when there is none. defaultRuntime stays.
  static void DestroyRuntime(int32_t id);
  // The quit hook: destroys every runtime in registry order, empties the registry, drops the default runtime.
  // The engine runtimes stay allocated until the process ends.
  static void Destroy();

  // Once per frame: each registered runtime's update, in registry order.
  static void OnScriptRuntimeUpdate();

  // What tests and tools use instead of Destroy: the teardown hooks run first (so holders of script values let
  // go while the runtimes live), then Destroy, then every destroyed runtime releases what is still held and frees
  // its engine context and runtime. On the main thread.
  enum class Teardown { Quit, Full };
  static void Shutdown(Teardown mode);
  // Run at the start of a full teardown, in the order added; each is removed once run.
  static void AddTeardownHook(std::function<void()> hook);
};

}  // namespace Quick
