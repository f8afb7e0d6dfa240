// The object road of the conversions: host objects and values to script objects through the object cache, and
// script objects back to the host values behind them.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/HostObjects.h"
#include "marshal/HostData.h"
#include "platform/system/Box.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {


class ObjectMarshal {
public:
  ObjectMarshal() = delete;

  // The script object of a host object (a new reference): null for none; the cached script object when the
  // object, or one equal to it, has one; else a new object of the class bound to its run-time type or its nearest
  // bound base type, cached. "Can not found the binding info: " and the type's full name when that class does
  // not exist in this runtime.
  static JSValue NewObject(ScriptRuntime& rt, System::Object* object);
  // The same for a value of a value type (a struct, or a primitive without a script number form), looked up by
  // type and value: a hit costs no allocation; a new struct object holds one copy, a new primitive one box.
  static JSValue NewValueObject(ScriptRuntime& rt, const System::Type* type, const void* value);
  // The same with the value's type known here: a struct copy is made by its own copy constructor, and a struct
  // without a destructor is freed as soon as its script object goes.
  template <class T>
  static JSValue NewValue(ScriptRuntime& rt, const T& value) {
    const System::Type* type = System::TypeOf<T>();
    JSValue found;
    HostObjects* objects = rt.hostObjects();
    if (objects != nullptr && type->Value() == System::detail::ValueOpsOf<T>()) [[likely]] {
      // The usual case, looked up with T's own rules inline; a miss hands its hash on to the new entry.
      uint32_t hash = ObjectCache::ValueHashOf(type, value);
      if (objects->cache().TryGetValueOf(type, value, hash, found)) {
        return QuickJs::JS_DupValue(objects->nativeContext(), found);
      }
      return PublishValue(rt, type, value, &hash);
    }
    if (FindValue(rt, type, &value, found)) return found;
    return PublishValue(rt, type, value, nullptr);
  }

  // The host value behind a script object for a requested type: a copy of exactly that struct, the boxed
  // primitive behind a handle, a JsObject handle, or the host object (none for a struct copy). Arrays convert
  // only to typed host arrays (ScriptRuntime::GetArray).
  static System::Any GetObjectValue(ScriptRuntime& rt, const System::Type* type, JSValue value);

private:
  // A new reference to the cached script object of a value, when there is one.
  static bool FindValue(ScriptRuntime& rt, const System::Type* type, const void* value, JSValue& found);
  // The class of type in rt, or "Can not found the binding info: " with its full name.
  static uint32_t ValueClassId(ScriptRuntime& rt, const System::Type* type);
  // The script object for a new record, cached; the record is the object's from the start. valueHash, when
  // given, is the hash of the record's value key that the cache's typed lookup just missed with.
  static JSValue Publish(ScriptRuntime& rt, uint32_t classId, HostData&& record, const uint32_t* valueHash = nullptr);
  // NewValue's miss, out of its way: a new script object for value, of type.
  template <class T>
  [[gnu::noinline]] static JSValue PublishValue(ScriptRuntime& rt, const System::Type* type, const T& value,
                                                const uint32_t* valueHash) {
    uint32_t classId = ValueClassId(rt, type);
    if constexpr (System::detail::DeclaredStruct<T>) {
      return Publish(rt, classId, HostData::NewStructCopy<T>(value), valueHash);
    } else {
      return Publish(rt, classId, HostData::NewHandle(System::MakeBox(value).get()), valueHash);
    }
  }
};

}  // namespace Quick
