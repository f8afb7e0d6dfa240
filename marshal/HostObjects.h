// HostObjects: one runtime's side of host-backed script objects: the hidden class-id property's atom, the classes
// its bindings registered, its object cache and the records that wait to be dropped after a collection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJsNative.h"
#include "marshal/HostData.h"
#include "marshal/JsBindingRegistry.h"
#include "marshal/ObjectCache.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class HostObjects;

// The class id of the binding registered for exactly T (0 when T has none), kept per T and asked again after any
// binding or class id changed. The engine gives each id out once per process, and only a binding defines a class
// with its id, always with the host-object finalizer: an object of that class, in any runtime, holds a record or
// nothing where the engine keeps its opaque pointer.
template <class T>
struct BoundClass {
  [[gnu::always_inline]] static uint32_t Id() {
    uint64_t kept = s_kept.load(std::memory_order_acquire);
    if (static_cast<uint32_t>(kept >> 32) == JsBindingRegistry::Generation()) [[likely]]
      return static_cast<uint32_t>(kept);
    return Refresh();
  }

private:
  [[gnu::noinline]] static uint32_t Refresh() {
    // The generation is read first: a change after it makes the kept answer stale at once.
    uint32_t generation = JsBindingRegistry::Generation();
    JsBindingData* binding = JsBindingRegistry::GetJsBindingData<T>();
    uint32_t id = binding != nullptr ? binding->classId() : 0;
    s_kept.store(static_cast<uint64_t>(generation) << 32 | id, std::memory_order_release);
    return id;
  }
  static inline std::atomic<uint64_t> s_kept{0};
};

// A thread's last answer of HostObjects::Of(JSContext*), and the generation it was read in.
struct HostObjectsMemo {
  JSContext* ctx = nullptr;
  HostObjects* objects = nullptr;
  uint64_t generation = 0;
};

// Made for a runtime's one context once both exist; the context's and the engine runtime's opaque pointers lead
// to it, so reads that know only a native context and finalizers that know only a native runtime find it without
// a lookup. Everything here runs on the thread that runs the runtime's scripts (finalizers included).
//
// A record is read only from an object whose class the bindings registered in this runtime and whose class is
// exactly the id in its hidden property: an ordinary object into which a script wrote a class id (or an object
// of an engine class that keeps other data behind its opaque pointer) never has its bits read as a record.
class HostObjects {
public:
  HostObjects(JSContext* ctx, System::Ref<ObjectCache> cache);
  HostObjects(const HostObjects&) = delete;
  HostObjects& operator=(const HostObjects&) = delete;
  // Detaches from a context and engine runtime that are still alive (their objects keep their records) and
  // drops the records that wait.
  ~HostObjects();

  // Null for a context or runtime that has none (made outside a script runtime, or detached).
  // Every record read asks this: the thread's last answer is kept, and any HostObjects made or detached anywhere
  // makes every thread ask the engine again.
  [[gnu::always_inline]] static HostObjects* Of(JSContext* ctx) {
    if (ctx == nullptr) return nullptr;
    const Memo& memo = t_memo;
    if (memo.ctx == ctx && memo.generation == s_generation.load(std::memory_order_acquire)) [[likely]]
      return memo.objects;
    return OfEngine(ctx);
  }
  static HostObjects* Of(JSRuntime* rt) {
    return rt ? static_cast<HostObjects*>(QuickJsNativeTable.JS_GetRuntimeOpaque(rt)) : nullptr;
  }

  JSContext* nativeContext() const { return _ctx; }
  JSAtom classIdAtom() const { return _classIdAtom; }
  ObjectCache& cache() const { return *_cache; }

  // Classes the bindings defined in this runtime (with the host-object finalizer).
  void RegisterClass(uint32_t classId);
  bool IsRegistered(uint32_t classId) const {
    uint32_t word = classId / 64;
    return word < _classes.size() && ((_classes[word] >> (classId % 64)) & 1u) != 0;
  }
  // The same for the runtime of ctx: registering raises InvalidOperationException when ctx has no HostObjects,
  // the test answers false.
  static void RegisterClass(JSContext* ctx, uint32_t classId);
  static bool IsRegisteredClass(JSContext* ctx, uint32_t classId);

  // The record of a script value (borrowed): the ToInt32 value of its hidden property (0 when missing) goes to
  // classId, and the result is the record when the value is an object of exactly that class and the class is
  // registered, else null. Nothing is left pending in the engine.
  [[gnu::always_inline]] static HostData* ReadRecord(JSContext* ctx, JSValue value, int32_t& classId) {
    // Every receiver and host-object argument comes here: one call into the engine library, no allocation.
    HostObjects* self;
    if (!value.IsObject() || (self = Of(ctx)) == nullptr) return ReadRecordSlow(ctx, value, classId);
    int32_t present = 0;
    return self->ReadObjectRecord(ctx, value, classId, present);
  }
  // ReadRecord for a value read as a T: an object of exactly the class of T's own binding is recognised by the
  // engine's class id in place, without a call; every other value takes ReadRecord.
  template <class T>
  [[gnu::always_inline]] static HostData* ReadRecordOf(JSContext* ctx, JSValue value, int32_t& classId) {
    uint32_t id = BoundClass<T>::Id();
    if (void* record = NativeRecordOfClass(value, id)) [[likely]] {
      classId = static_cast<int32_t>(id);
      return static_cast<HostData*>(record);
    }
    return ReadRecord(ctx, value, classId);
  }
  // The same for an object value read through this runtime's HostObjects, telling also whether the hidden property
  // gave anything but undefined.
  [[gnu::always_inline]] HostData* ReadObjectRecord(JSContext* ctx, JSValue object, int32_t& classId,
                                                    int32_t& present) const {
    return static_cast<HostData*>(QuickJsNativeTable.quick_get_host_record(
        ctx, object, _classIdAtom, _classes.data(), static_cast<uint32_t>(_classes.size()), &classId, &present));
  }
  // Whether reading the hidden property gives anything but undefined (objects only; other values have none).
  static bool HasClassIdProperty(JSContext* ctx, JSValue value);
  // The hidden property's value as it stands (a new reference): undefined for a value that is not an object and
  // when the read raised (nothing is left pending).
  static JSValue GetClassIdProperty(JSContext* ctx, JSValue value);

  // The record for a host object: a copy for a boxed struct, else a handle on the object.
  static HostData RecordFor(System::Object* object);
  // The same for an object whose run-time type is type.
  static HostData RecordFor(System::Object* object, const System::Type* type);
  // A new script object of class classId (registered here) holding record, moved into the object, with the
  // hidden property set as its first property. When the object cannot be made the record stays the caller's (and
  // ends with it); once made, it is the object's, and ends with it on a later failure. Failures raise a host error.
  // The result is the caller's.
  JSValue NewObject(uint32_t classId, HostData&& record);
  // NewObject for the record of object (of run-time type type), entered into the cache: the cache's miss.
  JSValue NewCachedObject(uint32_t classId, System::Object* object, const System::Type* type);
  // The same for an object the cache keeps in its script slot (ObjectCache::KeepsInSlot, a cache that UsesSlots)
  // and a class ClassOf gave: the miss of most host objects.
  JSValue NewSlotObject(uint32_t classId, System::Object* object, const System::Type* type);
  // The class of the binding for type (its own or its nearest base's) when the class is registered here, else 0.
  // Answers are kept per runtime until the registry changes: a new wrapper would otherwise walk the type's bases
  // through the registry's map each time.
  [[gnu::always_inline]] uint32_t ClassOf(const System::Type* type) {
    const KnownClass& known = _known[(reinterpret_cast<uintptr_t>(type) >> 4) % kKnownClasses];
    if (known.type == type && known.generation == JsBindingRegistry::Generation()) [[likely]]
      return known.classId;
    return LearnClass(type);
  }
  // The record inside an object that NewObject made (borrowed, valid while the object lives).
  static HostData* RecordOf(JSValue object) { return static_cast<HostData*>(NativeRecordOf(object)); }

  // The finalizer of every class of host-backed objects: removes the object's cache entry and hands its record
  // to the runtime, which drops it in its next update, so no host destructor runs inside the collection.
  static void Finalizer(JSRuntime* rt, JSValue obj);
  // The same for an object of class classId.
  static void Finalize(JSRuntime* rt, JSValue obj, uint32_t classId) noexcept;

  // Records waiting to be dropped.
  std::size_t PendingDropCount() const { return _pendingRecords.size(); }
  // Drops what waits, outside any collection, until nothing more waits (a drop may free script values whose
  // finalizers hand over more).
  void DropPending();

  // Before the context is freed: releases the atom and detaches from the context. Finalizers still find this
  // through the engine runtime.
  void DetachContext();
  // After the engine runtime is freed, so its last finalizers have run: drops every record they handed over.
  void RuntimeFreed();

private:
  using Memo = HostObjectsMemo;
  static inline thread_local Memo t_memo{};
  // Starts at 1, so an empty memo never matches.
  static inline std::atomic<uint64_t> s_generation{1};
  static HostObjects* OfEngine(JSContext* ctx);
  // After a context gains or loses its HostObjects.
  static void Invalidate() { s_generation.fetch_add(1, std::memory_order_acq_rel); }

  // Non-objects, and contexts without a HostObjects (which never yield a record).
  static HostData* ReadRecordSlow(JSContext* ctx, JSValue value, int32_t& classId);
  // A new object of class classId (registered here) with its hidden property and no record yet; raises
  // OutOfMemoryException when the engine cannot make it.
  JSValue NewBareObject(uint32_t classId);
  [[gnu::noinline]] uint32_t LearnClass(const System::Type* type);

  // A registered class and the registry's generation it was asked in; only registered answers are kept, as a
  // class once registered here stays so.
  struct KnownClass {
    const System::Type* type = nullptr;
    uint32_t generation = 0;
    uint32_t classId = 0;
  };
  static constexpr std::size_t kKnownClasses = 64;

  JSContext* _ctx;
  JSRuntime* _rt;
  JSAtom _classIdAtom{0};
  System::Ref<ObjectCache> _cache;
  std::vector<uint64_t> _classes;
  // By class id: the engine shape new objects of a registered class start from (the glue's reference), or null.
  std::vector<void*> _shapes;
  std::vector<HostData> _pendingRecords;
  // Empty; the room DropPending ends records in.
  std::vector<HostData> _spareRecords;
  KnownClass _known[kKnownClasses];
};

}  // namespace Quick
