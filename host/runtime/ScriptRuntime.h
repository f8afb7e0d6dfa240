// One script runtime: an engine runtime and context with the host's state beside them (id, creating thread,
// deferred releases, file system and resolver), its per-frame update and its conversions.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/modules/IFileResolver.h"
#include "host/modules/IFileSystem.h"
#include "host/quickjs/JSValue.h"
#include "host/runtime/JsContext.h"
#include "host/runtime/JsRuntime.h"
#include "marshal/MarshalFwd.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace System {
class Any;
}

namespace Quick {

class HostObjects;
class JsBase;
class ObjectCache;
class ObjectTranslator;

class ScriptRuntime : public System::Object {
  DRUNE_CLASS("Quick", ScriptRuntime, System::Object);

public:
  // Engine settings of every script runtime: no memory limit, a collection threshold of 512 KiB, 5 MiB of stack.
  static constexpr int32_t MemoryLimit = 0;
  static constexpr int32_t GCThreshold = 0x80000;
  static constexpr int32_t StackSize = 0x500000;

  // Remembers the calling thread as the creating thread.
  explicit ScriptRuntime(int32_t id);
  ~ScriptRuntime() override;

  int32_t id() const { return _id; }
  // None after Destroy. Read on the creating thread, or under the runtime lock.
  const System::Ref<JsRuntime>& runtime() const { return _runtime; }
  const System::Ref<JsContext>& ctx() const { return _ctx; }
  std::thread::id mainThreadId() const { return _mainThreadId; }
  const System::Ref<IFileResolver>& fileResolver() const { return _fileResolver; }
  const System::Ref<IFileSystem>& fileSystem() const { return _fileSystem; }
  // Zero before Initialize and after Destroy; safe to read from any thread.
  JSContext* nativeContext() const { return _nativeContext.load(std::memory_order_acquire); }
  JSRuntime* nativeRuntime() const { return _nativeRuntime.load(std::memory_order_acquire); }

  // Builds the engine runtime and context, aliases the global object as `window` and `global`, and installs the
  // context services. Once only.
  void Initialize(System::Ref<IFileSystem> fileSystem, System::Ref<IFileResolver> fileResolver);

  // Evaluations as global scripts; the result (the exception marker after a logged script error) is the caller's.
  JSValue EvalString(const std::string& source);
  void EvalStringNoResult(const std::string& source);
  JSValue EvalBuff(std::span<const uint8_t> buffer);

  // Releases a value holding one reference: at once on the creating thread, else at the next update. A value
  // released on the creating thread while another thread runs this runtime's scripts, or after Destroy, waits in
  // the queue too (the engine is never entered by two threads; a full teardown still releases it).
  void FreeScriptValue(JSValue value);
  // Releases each value at once, in order, on the calling thread (a thread that may use the context).
  void FreeValues(std::span<const JSValue> values);

  // The per-frame update: deferred releases, then every pending job (promise reactions). Skipped for the frame
  // while another thread holds the runtime lock.
  void OnUpdate();

  // The runtime lock: held for the whole update, and by any other thread for the whole time it runs this
  // runtime's scripts. Re-entrant. Taken before the registry lock, never after it.
  std::recursive_mutex& runtimeLockObject() { return _runtimeLock; }

  // Runs this runtime's scripts on the current thread: holds the runtime lock and, when the thread differs from
  // the last one that ran them, moves the engine's stack check to this thread.
  class ScriptScope {
  public:
    explicit ScriptScope(ScriptRuntime& runtime);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

  private:
    ScriptRuntime& _runtime;
    std::lock_guard<std::recursive_mutex> _lock;
    std::thread::id _previousHolder;
  };

  // Whether the calling thread may run this runtime's scripts: it is the creating thread, or it holds the
  // runtime lock through a ScriptScope.
  bool MayRunScripts() const;
  // Builds without NDEBUG stop with a message naming the site when the calling thread may not run scripts here.
  void AssertMayRunScripts(const char* site) const {
#ifndef NDEBUG
    if (!MayRunScripts()) FailScriptThread(site);
#else
    (void)site;
#endif
  }

  // One debug line "[quickjs] MemoryUsage:" with the engine's counters.
  void DumpMemoryUsage();

  // Releases what is deferred and lets go of the engine runtime and context (which stay allocated). A script
  // another thread is running at the time is stopped first (RequestInterrupt), so Destroy never waits on it.
  virtual void Destroy();
  // Stops whatever script of this runtime runs now or later with an uncatchable error ("interrupted"), from any
  // thread; for good: the runtime is on its way out. A stop request of the process (System::Interrupt, the
  // player's SIGINT and SIGTERM) does the same for every runtime.
  void RequestInterrupt() { _interruptRequested.store(true, std::memory_order_relaxed); }
  // The stack limit the engine was given: StackSize, or less when the creating thread's stack is smaller.
  size_t stackLimit() const { return _stackLimit; }
  // Full teardown, after Destroy, on the creating thread: releases every value still held by handles or queued,
  // then frees the native context and runtime. Handles of the runtime stay safe to drop and to call (they log and
  // do nothing). Does nothing when there is nothing to free.
  void FreeNative();

  // Releases waiting for the next update.
  size_t PendingReleaseCount() const;

  // Conversions between host and script values (host/Marshal.h). The value read stays the caller's; a value
  // made is a new reference the caller owns.
  template <class T>
  T GetValue(JSValue value) {
    return Marshal<T>::FromJs(*this, value);
  }
  template <class T>
  T GetValue(JSValue* argv, int32_t index) {
    return Marshal<T>::FromJs(*this, argv[index]);
  }
  template <class T>
  JSValue NewJsValue(const T& value) {
    return Marshal<T>::ToJs(*this, value);
  }

  // The host value behind a script object, for a requested host type (marshal/ObjectMarshal.h): a copy of exactly
  // that struct, the value behind a handle for a primitive, a JsObject handle for exactly JsObject, else the host
  // object (none for a struct copy).
  System::Any GetObjectValue(const System::Type* type, JSValue value);
  // The script object of a host object: one per live host object (per equal value) through the object cache.
  JSValue NewJsObject(const System::Ref<System::Object>& object);
  JSValue NewJsObject(System::Object* object);

  // Script arrays and maps, forwarded to the object marshalling (marshal/MarshalObjects.h). GetArray reads
  // "length" and each element as an E (a raw JSValue element keeps its reference for the receiver); NewJsArray
  // and NewJsMap convert each item or value by its type. Results are the caller's.
  template <class E>
  std::vector<E> GetArray(JSValue value) {
    return MarshalDetail::GetArray<E>(*this, value);
  }
  // The longest script array (or array-like "length") the host reads element by element: beyond it a read
  // would loop over holes and allocate for elements that are not there. Longer ones raise
  // ArgumentOutOfRangeException naming the length and the limit, before any element is read.
  static constexpr uint32_t MaxArrayLength = 1u << 22;
  static void CheckArrayLength(uint32_t length);
  template <class Range>
  JSValue NewJsArray(const Range& items) {
    return MarshalDetail::NewJsArray(*this, items);
  }
  template <class Map>
  JSValue NewJsMap(const Map& map) {
    return MarshalDetail::NewJsMap(*this, map);
  }
  // Each own enumerable key to its value's text (none for null and undefined); none for a value that is not an
  // object.
  std::optional<std::map<std::string, std::optional<std::string>>> GetDictionary(JSValue value);

  // The object cache and the translator, made by Initialize; the host-backed objects' side of this runtime, made
  // with its context (none before Initialize and after a full teardown).
  ObjectCache& GetCache();
  ObjectTranslator& translator() { return *_translator; }
  HostObjects* hostObjects() const { return _hostObjects.get(); }

  // The host types the conversions compare by identity.
  static const System::Type* IntType() { return System::TypeOf<int32_t>(); }
  static const System::Type* LongType() { return System::TypeOf<int64_t>(); }
  static const System::Type* DoubleType() { return System::TypeOf<double>(); }
  static const System::Type* FloatType() { return System::TypeOf<float>(); }
  static const System::Type* BoolType() { return System::TypeOf<bool>(); }
  static const System::Type* CharType() { return System::TypeOf<char16_t>(); }
  static const System::Type* StringType() { return System::TypeOf<std::string>(); }
  static const System::Type* IntArrayType() { return System::TypeOf<std::vector<int32_t>>(); }
  static const System::Type* ByteArrayType() { return System::TypeOf<std::vector<uint8_t>>(); }
  static const System::Type* StringArrayType() { return System::TypeOf<std::vector<std::string>>(); }
  static const System::Type* JsValueType() { return System::TypeOf<JSValue>(); }

private:
  friend class JsBase;

  // Handles of this runtime, so a full teardown can release what they still hold.
  void TrackHandle(JsBase* handle);
  // Unlinks the handle and releases its value: queued when off the creating thread, after Destroy, or when
  // `deferred` (a call runs on this thread and may still use the value).
  void ReleaseHandle(JsBase* handle, JSValue value, bool deferred);
  // At the end of the outermost call on the creating thread: releases what waits in the queue, when the runtime
  // lock is free to take.
  void ReleaseDeferred();
  void Enqueue(JSValue value);
  void ExecutePendingActions();
  void ExecuteJsPendingJob();
  // Under the runtime lock: points the engine's stack check at the calling thread when needed.
  void EnterThread();
  [[noreturn]] void FailScriptThread(const char* site) const;
  static int32_t OnInterrupt(JSRuntime* rt, void* opaque);

  const int32_t _id;
  System::Ref<ObjectTranslator> _translator;
  System::Ref<ObjectCache> _cache;
  std::unique_ptr<HostObjects> _hostObjects;
  const std::thread::id _mainThreadId;
  System::Ref<JsRuntime> _runtime;
  System::Ref<JsContext> _ctx;
  System::Ref<IFileResolver> _fileResolver;
  System::Ref<IFileSystem> _fileSystem;
  std::atomic<JSContext*> _nativeContext{nullptr};
  std::atomic<JSRuntime*> _nativeRuntime{nullptr};
  // The thread the engine's stack check currently points at (under the runtime lock).
  std::thread::id _stackThread;
  size_t _stackLimit = 0;
  std::atomic<bool> _interruptRequested{false};
  // Kept from Destroy for a full teardown.
  System::Ref<JsRuntime> _retiredRuntime;
  System::Ref<JsContext> _retiredCtx;
  bool _initialized = false;

  std::recursive_mutex _runtimeLock;
  // The thread inside a ScriptScope of this runtime, if any.
  std::atomic<std::thread::id> _scopeHolder{};
  // Guards the queue, the handle list and the two flags; held only for an append, a link or a swap.
  mutable std::mutex _queueMutex;
  std::deque<JSValue> _pendingFreeActions;
  JsBase* _handles = nullptr;
  bool _destroyed = false;
  bool _nativeFreed = false;
};

}  // namespace Quick
