// A runtime's host-backed objects: reading their records, making them, and ending them outside the collector.
#include "marshal/HostObjects.h"

#include <new>
#include <string>
#include <utility>

#include "host/quickjs/QuickJs.h"
#include "platform/system/Box.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

// What a read of the hidden property found: the record (or null), the class id and whether it was there.
struct ClassIdRead {
  HostData* record;
  int32_t classId;
  bool present;
};

ClassIdRead Read(JSContext* ctx, JSValue value) {
  int32_t classId = 0;
  int32_t present = 0;
  void* record = nullptr;
  if (HostObjects* self = HostObjects::Of(ctx)) {
    record = self->ReadObjectRecord(ctx, value, classId, present);
  } else {
    // A context without registered classes: the property is read by name, and no record is ever read.
    JSAtom atom = QuickJs::JS_NewAtom(ctx, QuickJs::NativeClassIdProp.data());
    (void)QuickJs::quick_get_host_record(ctx, value, atom, nullptr, 0, &classId, &present);
    QuickJs::JS_FreeAtom(ctx, atom);
  }
  return ClassIdRead{static_cast<HostData*>(record), classId, present != 0};
}

}  // namespace

HostObjects::HostObjects(JSContext* ctx, System::Ref<ObjectCache> cache)
    : _ctx(ctx), _rt(QuickJs::JS_GetRuntime(ctx)), _cache(std::move(cache)) {
  if (!_cache) _cache = System::MakeRef<ObjectCache>();
  _classIdAtom = QuickJs::JS_NewAtom(ctx, QuickJs::NativeClassIdProp.data());
  if (_classIdAtom._value == 0) {
    QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    throw System::OutOfMemoryException();
  }
  QuickJs::JS_SetContextOpaque(_ctx, this);
  QuickJs::JS_SetRuntimeOpaque(_rt, this);
  // The first runtime keeps its script objects in their host objects' slots; any other uses the table alone.
  _cache->ClaimSlots();
  Invalidate();
}

HostObjects* HostObjects::OfEngine(JSContext* ctx) {
  // The generation is read first: a change after it makes the kept answer stale at once.
  uint64_t generation = s_generation.load(std::memory_order_acquire);
  auto* objects = static_cast<HostObjects*>(QuickJsNativeTable.JS_GetContextOpaque(ctx));
  t_memo = Memo{ctx, objects, generation};
  return objects;
}

HostObjects::~HostObjects() {
  _cache->ReleaseSlots();
  DetachContext();
  if (_rt && QuickJs::JS_GetRuntimeOpaque(_rt) == this) QuickJs::JS_SetRuntimeOpaque(_rt, nullptr);
  _rt = nullptr;
  DropPending();
}

void HostObjects::RegisterClass(uint32_t classId) {
  if (classId == 0) return;
  uint32_t word = classId / 64;
  if (word >= _classes.size()) {
    _classes.resize(word + 1, 0);
    _shapes.resize(_classes.size() * 64, nullptr);
  }
  _classes[word] |= uint64_t{1} << (classId % 64);
}

void HostObjects::RegisterClass(JSContext* ctx, uint32_t classId) {
  HostObjects* self = Of(ctx);
  if (!self) {
    throw System::InvalidOperationException("Host-backed classes are registered in the context of a script runtime.");
  }
  self->RegisterClass(classId);
}

bool HostObjects::IsRegisteredClass(JSContext* ctx, uint32_t classId) {
  HostObjects* self = Of(ctx);
  return self && self->IsRegistered(classId);
}

HostData* HostObjects::ReadRecordSlow(JSContext* ctx, JSValue value, int32_t& classId) {
  if (!value.IsObject()) {
    classId = 0;
    return nullptr;
  }
  ClassIdRead read = Read(ctx, value);
  classId = read.classId;
  return read.record;
}

bool HostObjects::HasClassIdProperty(JSContext* ctx, JSValue value) {
  if (!value.IsObject()) return false;
  return Read(ctx, value).present;
}

JSValue HostObjects::GetClassIdProperty(JSContext* ctx, JSValue value) {
  if (!value.IsObject()) return JSValue::Undefined;
  HostObjects* self = Of(ctx);
  JSAtom atom = self ? self->classIdAtom() : QuickJs::JS_NewAtom(ctx, QuickJs::NativeClassIdProp.data());
  JSValue v = QuickJs::JS_GetPropertyInternal(ctx, value, atom, value, 0);
  if (!self) QuickJs::JS_FreeAtom(ctx, atom);
  if (v.IsException()) {
    QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    return JSValue::Undefined;
  }
  return v;
}

HostData HostObjects::RecordFor(System::Object* object) { return RecordFor(object, object->GetType()); }

HostData HostObjects::RecordFor(System::Object* object, const System::Type* type) {
  if (type->Kind() == System::TypeKind::Struct && type->Value() != nullptr) {
    if (const auto* box = dynamic_cast<const System::BoxBase*>(object)) {
      return HostData::NewStructCopy(type, box->ValuePtr());
    }
  }
  return HostData::NewHandle(object, type);
}

JSValue HostObjects::NewCachedObject(uint32_t classId, System::Object* object, const System::Type* type) {
  JSValue obj = NewObject(classId, RecordFor(object, type));
  try {
    _cache->AddRecord(*RecordOf(obj), obj);
  } catch (...) {
    QuickJs::JS_FreeValue(_ctx, obj);
    throw;
  }
  return obj;
}

JSValue HostObjects::NewSlotObject(uint32_t classId, System::Object* object, const System::Type* type) {
  JSValue obj = NewBareObject(classId);
  // The record is made in place, its reference on the host object taken once the object exists.
  HostData* record = ::new (NativeRecordOf(obj)) HostData(HostData::NewHandle(object, type));
  _cache->EnterSlot(*record, obj);
  return obj;
}

uint32_t HostObjects::LearnClass(const System::Type* type) {
  // The generation is read first: a change after it makes the kept answer stale at once.
  uint32_t generation = JsBindingRegistry::Generation();
  uint32_t classId = JsBindingRegistry::GetClassId(type);
  // A class defined in another runtime has no prototype here.
  if (classId == 0 || !IsRegistered(classId)) return 0;
  _known[(reinterpret_cast<uintptr_t>(type) >> 4) % kKnownClasses] = KnownClass{type, generation, classId};
  return classId;
}

JSValue HostObjects::NewObject(uint32_t classId, HostData&& record) {
  if (!IsRegistered(classId)) {
    throw System::ArgumentOutOfRangeException("No host-backed class has the id " + std::to_string(classId) +
                                                  " in this runtime.",
                                              "classId");
  }
  JSValue obj = NewBareObject(classId);
  // The engine leaves the room behind the opaque pointer of this class's objects to us.
  ::new (NativeRecordOf(obj)) HostData(std::move(record));
  return obj;
}

JSValue HostObjects::NewBareObject(uint32_t classId) {
  JSValue id = classId <= static_cast<uint32_t>(INT32_MAX)
                   ? JSValue::JS_MKVAL(JSTag::Int, static_cast<int32_t>(classId))
                   : JSValue::MakeFloat64(static_cast<double>(classId));
  // The hidden property comes with the object, from the shape kept for the class.
  JSValue obj = QuickJsNativeTable.quick_new_object_with_id(_ctx, classId, _classIdAtom, id, &_shapes[classId]);
  if (obj.IsException()) [[unlikely]] {
    QuickJs::JS_FreeValue(_ctx, QuickJs::JS_GetException(_ctx));
    throw System::OutOfMemoryException();
  }
  return obj;
}

void HostObjects::Finalizer(JSRuntime* rt, JSValue obj) {
  // The engine gives a finalizer its objects only: the class id is read in place.
  uint16_t classId;
  __builtin_memcpy(&classId, static_cast<const unsigned char*>(obj.pointer()) + kNativeObjectClassIdOffset,
                   sizeof classId);
  Finalize(rt, obj, classId);
}

void HostObjects::Finalize(JSRuntime* rt, JSValue obj, uint32_t classId) noexcept {
  auto* record = static_cast<HostData*>(NativeRecordOfClass(obj, classId));
  if (!record) return;
  // The record leaves the object, which the engine frees next; the room is left empty (a null opaque pointer).
  HostObjects* self = Of(rt);
  // Without its runtime's side the record cannot be ended safely here; at that point the process is ending, and
  // what it holds stays alive. Its host object may live on: it must not keep pointing at this object.
  if (!self) {
    ObjectCache::LeaveSlot(*record, obj);
    record->Abandon();
    record->~HostData();
    return;
  }
  self->_cache->RemoveRecord(*record, obj);
  // A copy of a struct without a destructor runs no host code when it goes: only its memory is freed.
  if (!(record->IsStructCopy() && record->trivial())) {
    try {
      self->_pendingRecords.push_back(std::move(*record));
    } catch (...) {
      // No memory to defer the drop: what the record holds stays alive rather than run host destructors in the
      // collector (a failed push leaves the record with us).
      record->Abandon();
    }
  }
  record->~HostData();
}

void HostObjects::DropPending() {
  if (_pendingRecords.empty()) return;
  // A drop may free script values whose finalizers hand over more: the records end outside the list they came
  // in, and the two lists keep their room from frame to frame.
  std::vector<HostData> records;
  records.swap(_spareRecords);
  while (!_pendingRecords.empty()) {
    records.swap(_pendingRecords);
    records.clear();
  }
  if (records.capacity() > _spareRecords.capacity()) records.swap(_spareRecords);
}

void HostObjects::DetachContext() {
  if (!_ctx) return;
  // Objects made from a kept shape hold references of their own on it.
  for (void*& shape : _shapes) {
    QuickJsNativeTable.quick_free_shape(_rt, shape);
    shape = nullptr;
  }
  QuickJs::JS_FreeAtom(_ctx, _classIdAtom);
  _classIdAtom = JSAtom{0};
  if (QuickJs::JS_GetContextOpaque(_ctx) == this) QuickJs::JS_SetContextOpaque(_ctx, nullptr);
  Invalidate();
  _ctx = nullptr;
}

void HostObjects::RuntimeFreed() {
  _rt = nullptr;
  DropPending();
}

}  // namespace Quick
