// The doorway's untyped reads of host-backed script objects and their errors.
#include "marshal/QuickJsHostObjects.h"

#include <string>

namespace Quick {

namespace HostObjectDetail {

// The id is whatever ReadRecord left in the caller's variable, which starts at 0.
void ThrowClassZeroPointer(int32_t classId) {
  throw System::Exception("[quick_class] Zero pointer exception. (classId: " + std::to_string(classId) + ")");
}

void ThrowStructZeroPointer(const System::Type* type) {
  throw System::Exception("[quick_struct] Zero pointer exception. (Type: " + type->FullName() + ")");
}

void ThrowInvalidCast(const System::Type* from, const System::Type* to) {
  throw System::InvalidCastException("Unable to cast object of type '" + from->FullName() + "' to type '" +
                                     to->FullName() + "'.");
}

void ThrowNoHostObjects() {
  throw System::InvalidOperationException("Host-backed script objects are made in the context of a script runtime.");
}

}  // namespace HostObjectDetail

bool QuickJs::quick_is_cs_object(JSContext* ctx, JSValue value) {
  // True means: not host-backed. The overload test relies on this sense.
  return !HostObjects::HasClassIdProperty(ctx, value);
}

// The result is a bare pointer, not a Ref as quick_struct gives. Unlike the typed quick_class,
// this one does not test IsHandle before it reads the object.
System::Object* QuickJs::quick_class(JSContext* ctx, JSValue value) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecord(ctx, value, classId);
  // ReadRecord fills classId even though the record itself is not found, so the message can name
  // it; the 0 above keeps it defined otherwise.
  if (record == nullptr) HostObjectDetail::ThrowClassZeroPointer(classId);
  return record->object();
}

System::Ref<System::Object> QuickJs::quick_struct(JSContext* ctx, JSValue value, const System::Type* structType) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecord(ctx, value, classId);
  if (record == nullptr) HostObjectDetail::ThrowStructZeroPointer(structType);
  // The null check must come first, because the record is read here. Types are compared by
  // pointer, so only exactly structType passes, and a handle record is refused whatever its type
  // is.
  if (!record->IsStructCopy() || record->type() != structType) {
    HostObjectDetail::ThrowInvalidCast(record->type(), structType);
  }
  return record->BoxedCopy();
}

uint32_t QuickJs::quick_native_class_id(JSContext* ctx, JSValue value) {
  JSValue v = HostObjects::GetClassIdProperty(ctx, value);
  // Only an Int tag counts as a class id. A property that is missing or holds another kind of
  // value gives 0, so callers can read 0 as no class.
  uint32_t classId = v.tag == static_cast<int32_t>(JSTag::Int) ? static_cast<uint32_t>(v.int32()) : 0;
  // The property value is released on both paths, after the id was copied out of it.
  JS_FreeValue(ctx, v);
  return classId;
}

}  // namespace Quick
