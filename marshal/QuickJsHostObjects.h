// The doorway's typed reads and creation of host-backed script objects: quick_class<T>, quick_struct<T> and
// quick_new_cs_object<T>, which every binding wrapper instantiates.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/quickjs/QuickJs.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "platform/system/Any.h"
#include "platform/system/Box.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

namespace HostObjectDetail {

// "[quick_class] Zero pointer exception. (classId: N)" as a general host error.
[[noreturn]] void ThrowClassZeroPointer(int32_t classId);
// "[quick_struct] Zero pointer exception. (Type: <full name>)" as a general host error.
[[noreturn]] void ThrowStructZeroPointer(const System::Type* type);
// InvalidCastException "Unable to cast object of type 'from' to type 'to'."
[[noreturn]] void ThrowInvalidCast(const System::Type* from, const System::Type* to);
[[noreturn]] void ThrowNoHostObjects();

// The host object of a handle record as a T, or null: the object's recorded type decides the exact match without
// a dynamic cast; derived classes and interfaces take one.
template <class T>
T* Cast(System::Object* object, const System::Type* type) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, System::Object>) {
    (void)type;
    return object;
  } else if constexpr (std::is_base_of_v<System::Object, T> && System::detail::DeclaresOwnType<std::remove_cv_t<T>>) {
    // The declaration macros keep the type's chain and the C++ bases alike, so the exact type is a safe static cast.
    if (type == System::TypeOf<T>()) return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
  } else {
    (void)type;
    return dynamic_cast<T*>(object);
  }
}

// The object an argument of quick_new_cs_object stands for, or null.
template <class T>
System::Object* ObjectOf(T* p) {
  if constexpr (std::is_base_of_v<System::Object, T>) {
    return const_cast<System::Object*>(static_cast<const System::Object*>(p));
  } else {
    return const_cast<System::Object*>(dynamic_cast<const System::Object*>(p));
  }
}

}  // namespace HostObjectDetail

template <class T>
struct HostObjectTemplates {
  static constexpr bool defined = true;
};

// Inline: every receiver of a bound member is read here.
template <class T>
  requires HostObjectTemplates<T>::defined
[[gnu::always_inline]] inline T* QuickJs::quick_class(JSContext* ctx, JSValue value) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecordOf<std::remove_cv_t<T>>(ctx, value, classId);
  if (record == nullptr) HostObjectDetail::ThrowClassZeroPointer(classId);
  if (!record->IsHandle()) return nullptr;
  return HostObjectDetail::Cast<T>(record->object(), record->type());
}

template <class T>
  requires HostObjectTemplates<T>::defined
[[gnu::always_inline]] inline T QuickJs::quick_struct(JSContext* ctx, JSValue value) {
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecordOf<std::remove_cv_t<T>>(ctx, value, classId);
  if (record == nullptr) HostObjectDetail::ThrowStructZeroPointer(System::TypeOf<T>());
  if (const T* copy = record->StructPtr<T>()) return *copy;
  HostObjectDetail::ThrowInvalidCast(record->type(), System::TypeOf<T>());
}

template <class T>
  requires HostObjectTemplates<T>::defined
JSValue QuickJs::quick_new_cs_object(JSContext* ctx, const T& value, uint32_t classId) {
  HostObjects* objects = HostObjects::Of(ctx);
  if (objects == nullptr) HostObjectDetail::ThrowNoHostObjects();
  using U = std::remove_cv_t<T>;
  if constexpr (System::IsRef<U>) {
    if (!value) throw System::ArgumentNullException("Value cannot be null.", "value");
    return objects->NewObject(classId, HostObjects::RecordFor(value.get()));
  } else if constexpr (std::is_pointer_v<U>) {
    System::Object* object = value ? HostObjectDetail::ObjectOf(value) : nullptr;
    if (object == nullptr) throw System::ArgumentNullException("Value cannot be null.", "value");
    return objects->NewObject(classId, HostObjects::RecordFor(object));
  } else if constexpr (std::is_same_v<U, System::Any>) {
    System::Ref<System::Object> object = value.ToObject();
    if (!object) throw System::ArgumentNullException("Value cannot be null.", "value");
    return objects->NewObject(classId, HostObjects::RecordFor(object.get()));
  } else if constexpr (System::detail::DeclaredStruct<U>) {
    return objects->NewObject(classId, HostData::NewStructCopy<U>(value));
  } else {
    // A primitive, an enum or text: held as a boxed host object.
    auto box = System::MakeBox(value);
    return objects->NewObject(classId, HostData::NewHandle(box.get()));
  }
}

}  // namespace Quick
