// The process-wide registries of bindings and script class ids by host type, and namespace objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "host/quickjs/JSValue.h"
#include "platform/system/TypeFwd.h"

namespace Quick {

// What the marshalling reads of a binding: the host type it binds and the script class id that its Export
// defined (0 until then). The binding base class derives from it; bindings live for the whole process.
class JsBindingData {
public:
  explicit JsBindingData(const System::Type* type) : _csType(type) {}
  JsBindingData(const JsBindingData&) = delete;
  JsBindingData& operator=(const JsBindingData&) = delete;
  virtual ~JsBindingData();

  const System::Type* csType() const { return _csType; }
  // 0 until the class is defined; a class that awaits its first use is defined first.
  uint32_t classId() const {
    if (_awaiting) const_cast<JsBindingData*>(this)->DefineAwaited();
    return _classId;
  }
  // Whether the class awaits its definition at its first use.
  bool awaiting() const { return _awaiting; }
  // Defines an awaiting class now, where that is safe (never while the engine frees or collects): what the host
  // does when it needs the class (its class id or prototype). Never fails: a class whose definition fails stays
  // awaiting. Nothing here; the binding layer defines it.
  virtual void DefineAwaited() noexcept {}

protected:
  void SetClassId(uint32_t classId);
  void SetAwaiting(bool awaiting) { _awaiting = awaiting; }
  // What a binding does once the glue has registered its class (with HostObjects::Finalizer) in ctx's runtime:
  // the class becomes one whose objects may carry host data there, the binding's class id, and the type's
  // recorded class id when it has none yet.
  void ClassDefined(JSContext* ctx, uint32_t classId);

private:
  const System::Type* _csType;
  uint32_t _classId = 0;
  bool _awaiting = false;
};

// Both maps are plain statics written on the main thread while the bindings are constructed and exported, and
// read afterwards (conversions and finalizers). Nothing is ever unregistered, except by Reset at a full
// teardown.
class JsBindingRegistry {
public:
  JsBindingRegistry() = delete;

  // The binding for its type, replacing one registered earlier for the same type.
  static void Register(JsBindingData* binding);
  // The class id of the first class defined for a type; a later one for the same type is not recorded.
  static void RecordClassId(const System::Type* type, uint32_t classId);

  // The class id of the binding registered for type or, failing that, for its nearest base type that has one;
  // 0 when no type up to the root has a binding (an interface without a binding of its own has none). Never
  // fails.
  static uint32_t GetClassId(const System::Type* type);
  template <class T>
  static uint32_t GetClassId() {
    return GetClassId(System::TypeOf<T>());
  }
  // The binding registered for exactly this type, or null.
  static JsBindingData* GetJsBindingData(const System::Type* type);
  template <class T>
  static JsBindingData* GetJsBindingData() {
    return GetJsBindingData(System::TypeOf<T>());
  }
  // For defining subclasses: the binding, or the recorded class id, of the nearest strict base type that has
  // one (the type itself is never looked up); null or 0 when none.
  static JsBindingData* GetParentClassBinding(const System::Type* type);
  static uint32_t GetParentClassId(const System::Type* type);
  // The recorded class id of exactly this type, 0 when none (a class that awaits its first use is defined first).
  static uint32_t RecordedClassId(const System::Type* type);

  // The namespace object of a dotted name (a new reference, the caller's): the global object for a null name;
  // otherwise each piece split at "." is read from the current object, starting at the global object, and an
  // undefined piece is made a new empty object set under that name. Any other value already there is walked
  // into as it is. When a read raises, the result is the exception marker with the error left pending.
  static JSValue quick_namespace(JSContext* ctx, const char* name);
  static JSValue quick_namespace(JSContext* ctx, const std::string& name) { return quick_namespace(ctx, name.c_str()); }

  // Empties both maps: for a full teardown, after which the bindings are made again.
  static void Reset();

  // Moves on whenever a binding is registered, a binding's class id changes or the maps are reset: what an answer
  // kept elsewhere (the class id of a type's own binding) is checked against. Never 0.
  static uint32_t Generation() { return s_generation.load(std::memory_order_acquire); }
  static void Changed() { s_generation.fetch_add(1, std::memory_order_acq_rel); }

private:
  static inline std::atomic<uint32_t> s_generation{1};
};

}  // namespace Quick
