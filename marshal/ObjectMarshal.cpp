// Host objects and values to cached script objects, and script objects back to host values.
#include "marshal/ObjectMarshal.h"

#include <utility>

#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/QuickJsUtils.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "marshal/JsBindingRegistry.h"
#include "marshal/ObjectCache.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

[[noreturn, gnu::noinline]] void ThrowNoBinding(const System::Type* type) {
  throw System::Exception("Can not found the binding info: " + type->FullName());
}

[[noreturn, gnu::noinline]] void ThrowNoObjects() {
  throw System::InvalidOperationException("The script runtime is not initialised or is already destroyed.");
}

// Inline: every new script object asks it at least once.
[[gnu::always_inline]] inline HostObjects& ObjectsOf(ScriptRuntime& rt) {
  HostObjects* objects = rt.hostObjects();
  if (objects == nullptr) [[unlikely]]
    ThrowNoObjects();
  return *objects;
}

// The class of type in this runtime: the binding's class, or an error when there is none here.
[[gnu::always_inline]] inline uint32_t ClassIdFor(HostObjects& objects, const System::Type* type) {
  uint32_t classId = objects.ClassOf(type);
  // A class defined in another runtime has no prototype here: the type has no binding info in this one.
  if (classId == 0) [[unlikely]]
    ThrowNoBinding(type);
  return classId;
}

}  // namespace

bool ObjectMarshal::FindValue(ScriptRuntime& rt, const System::Type* type, const void* value, JSValue& found) {
  HostObjects& objects = ObjectsOf(rt);
  JSValue cached;
  if (!objects.cache().TryGetJSValue(type, value, cached)) return false;
  found = QuickJs::JS_DupValue(objects.nativeContext(), cached);
  return true;
}

uint32_t ObjectMarshal::ValueClassId(ScriptRuntime& rt, const System::Type* type) {
  return ClassIdFor(ObjectsOf(rt), type);
}

JSValue ObjectMarshal::Publish(ScriptRuntime& rt, uint32_t classId, HostData&& record, const uint32_t* valueHash) {
  HostObjects& objects = ObjectsOf(rt);
  JSValue obj = objects.NewObject(classId, std::move(record));
  try {
    if (valueHash != nullptr) {
      objects.cache().AddValueRecord(*HostObjects::RecordOf(obj), obj, *valueHash);
    } else {
      objects.cache().AddRecord(*HostObjects::RecordOf(obj), obj);
    }
  } catch (...) {
    QuickJs::JS_FreeValue(objects.nativeContext(), obj);
    throw;
  }
  return obj;
}

JSValue ObjectMarshal::NewObject(ScriptRuntime& rt, System::Object* object) {
  if (object == nullptr) return JSValue::Null;
  HostObjects& objects = ObjectsOf(rt);
  // The type is read once for the lookup, the class and the record.
  const System::Type* type = object->GetType();
  JSValue cached;
  if (objects.cache().UsesSlots() && ObjectCache::KeepsInSlot(type)) {
    if (objects.cache().TryGetByPointer(object, cached)) return QuickJs::JS_DupValue(objects.nativeContext(), cached);
    return objects.NewSlotObject(ClassIdFor(objects, type), object, type);
  }
  if (objects.cache().TryGetJSValue(object, type, cached)) {
    return QuickJs::JS_DupValue(objects.nativeContext(), cached);
  }
  return objects.NewCachedObject(ClassIdFor(objects, type), object, type);
}

JSValue ObjectMarshal::NewValueObject(ScriptRuntime& rt, const System::Type* type, const void* value) {
  HostObjects& objects = ObjectsOf(rt);
  JSValue cached;
  if (objects.cache().TryGetJSValue(type, value, cached)) return QuickJs::JS_DupValue(objects.nativeContext(), cached);
  uint32_t classId = ClassIdFor(objects, type);
  if (QuickJsUtils::IsStruct(type)) return Publish(rt, classId, HostData::NewStructCopy(type, value));
  System::Ref<System::Object> box = type->Value()->box(value);
  return Publish(rt, classId, HostData::NewHandle(box.get()));
}

System::Any ObjectMarshal::GetObjectValue(ScriptRuntime& rt, const System::Type* type, JSValue value) {
  JSContext* ctx = rt.nativeContext();
  if (QuickJsUtils::IsStruct(type)) return System::Any::FromBox(QuickJs::quick_struct(ctx, value, type));
  if (type == System::TypeOf<JsObject>()) return System::Any::ScriptValue(System::MakeRef<JsObject>(ctx, value));
  if (type->IsArray()) {
    throw System::NotSupportedException("A script array becomes a typed host array only (" + type->FullName() + ").");
  }
  // A value-backed object given for the root object type arrives as a boxed copy of its value.
  if (type == System::TypeOf<System::Object>()) {
    int32_t classId = 0;
    HostData* record = HostObjects::ReadRecord(ctx, value, classId);
    if (record != nullptr && record->IsStructCopy()) return System::Any::FromBox(record->BoxedCopy());
  }
  // Primitives and enums: the value boxed behind a handle; classes and interfaces: the host object.
  return System::Any(QuickJs::quick_class(ctx, value));
}

}  // namespace Quick
