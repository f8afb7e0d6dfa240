// The engine's handle on an Android Java object: method calls, field access and disposal over the bridge.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/JniRegistry.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Arguments are host values (System::Any): booleans, numbers, strings, null and other handles. Results convert
// to the asked type: Call<int32_t>, Call<std::string>, Call<System::Ref<JniObject>> (a new handle, or null for a
// Java null), Call<System::Any> (as the Java side gave it). A result of another kind raises the base library's
// InvalidCastException; unknown classes, methods and fields raise JniException.
class JniObject : public System::Object {
  DRUNE_CLASS("HalvaneEngine", JniObject, System::Object);

public:
  // A new Java object of the class, made with its constructor.
  JniObject(const std::string& className, std::vector<System::Any> args);
  explicit JniObject(const std::string& className) : JniObject(className, {}) {}
  // A handle on an existing Java object (what Call<Ref<JniObject>> gives).
  explicit JniObject(System::Ref<JniInstance> instance);

  // Releases the Java reference; any later use raises ObjectDisposedException. Disposing twice is harmless.
  void Dispose();
  bool IsDisposed() const { return _disposed; }

  void Call(const std::string& method, std::vector<System::Any> args = {});
  template <class T>
  T Call(const std::string& method, std::vector<System::Any> args = {}) {
    return Convert<T>(InvokeInstance(method, args));
  }
  // A static method of this object's class.
  void CallStatic(const std::string& method, std::vector<System::Any> args = {});
  template <class T>
  T CallStatic(const std::string& method, std::vector<System::Any> args = {}) {
    return Convert<T>(InvokeStatic(method, args));
  }

  template <class T>
  T Get(const std::string& field) {
    return Convert<T>(GetInstanceField(field));
  }
  void Set(const std::string& field, const System::Any& value);
  template <class T>
  T GetStatic(const std::string& field) {
    return Convert<T>(GetStaticField(field));
  }
  void SetStatic(const std::string& field, const System::Any& value);

  // The raw Java references, as pointer-sized integers (stable for the object's life, distinct per object).
  virtual intptr_t GetRawObject() const;
  intptr_t GetRawClass() const;

  const std::string& ClassName() const { return _className; }
  // The Java object behind the handle; null for a class handle.
  const System::Ref<JniInstance>& Instance() const { return _instance; }

  std::string ToString() const override;

protected:
  // A class handle (JniClass): no Java object of its own.
  struct ClassHandleTag {};
  JniObject(ClassHandleTag, const std::string& className);

  virtual System::Any InvokeInstance(const std::string& method, std::span<const System::Any> args);
  System::Any InvokeStatic(const std::string& method, std::span<const System::Any> args);
  virtual System::Any GetInstanceField(const std::string& field);
  virtual void SetInstanceField(const std::string& field, const System::Any& value);
  System::Any GetStaticField(const std::string& field);
  void ThrowIfDisposed() const;

  template <class T>
  static T Convert(const System::Any& value) {
    if constexpr (std::is_void_v<T>) {
      return;
    } else if constexpr (std::is_same_v<T, System::Ref<JniObject>>) {
      return Wrap(value);
    } else if constexpr (std::is_same_v<T, System::Any>) {
      return value;
    } else {
      return value.As<T>();
    }
  }
  static System::Ref<JniObject> Wrap(const System::Any& value);

  std::string _className;
  System::Ref<JniInstance> _instance;
  bool _disposed = false;
};

}  // namespace HalvaneEngine
