// The engine's Java object handle over the stand-in bridge.
#include "platform/engine/JniObject.h"

namespace HalvaneEngine {

using System::Any;
using System::Ref;

// Construct records the call before it looks the class up, so an unknown class raises JniException
// but still leaves a New record.
JniObject::JniObject(const std::string& className, std::vector<Any> args)
    : _className(className), _instance(JniRegistry::Construct(className, args)) {}

JniObject::JniObject(Ref<JniInstance> instance) : _instance(std::move(instance)) {
  if (!_instance) throw System::ArgumentNullException("Value cannot be null.", "instance");
  _className = _instance->ClassName();
}

// The id is thrown away, as only the lookup matters here. ClassRawId records nothing, so making a
// class handle leaves no trace in the call record.
JniObject::JniObject(ClassHandleTag, const std::string& className) : _className(className) {
  JniRegistry::ClassRawId(className);  // raises ClassNotFoundException for an unknown class
}

// Drops this handle's reference only; other handles on the same Java object keep working. The
// class name stays, so ToString can still be used afterwards.
void JniObject::Dispose() {
  _disposed = true;
  _instance = nullptr;
}

void JniObject::ThrowIfDisposed() const {
  if (_disposed) throw System::ObjectDisposedException("Cannot access a disposed object.\nObject name: 'JniObject'.");
}

void JniObject::Call(const std::string& method, std::vector<Any> args) { InvokeInstance(method, args); }

void JniObject::CallStatic(const std::string& method, std::vector<Any> args) { InvokeStatic(method, args); }

void JniObject::Set(const std::string& field, const Any& value) { SetInstanceField(field, value); }

void JniObject::SetStatic(const std::string& field, const Any& value) {
  ThrowIfDisposed();
  JniRegistry::SetField(_className, nullptr, field, value);
}

Any JniObject::InvokeInstance(const std::string& method, std::span<const Any> args) {
  // This check must come first: Dispose clears _instance, and a null instance tells the registry
  // to look among the static methods. It also keeps calls on a disposed handle out of the record.
  ThrowIfDisposed();
  return JniRegistry::Invoke(_className, _instance, method, args);
}

Any JniObject::InvokeStatic(const std::string& method, std::span<const Any> args) {
  ThrowIfDisposed();
  return JniRegistry::Invoke(_className, nullptr, method, args);
}

Any JniObject::GetInstanceField(const std::string& field) {
  ThrowIfDisposed();
  return JniRegistry::GetField(_className, _instance, field);
}

void JniObject::SetInstanceField(const std::string& field, const Any& value) {
  ThrowIfDisposed();
  JniRegistry::SetField(_className, _instance, field, value);
}

Any JniObject::GetStaticField(const std::string& field) {
  ThrowIfDisposed();
  return JniRegistry::GetField(_className, nullptr, field);
}

intptr_t JniObject::GetRawObject() const {
  ThrowIfDisposed();
  return _instance ? _instance->RawId() : 0;
}

intptr_t JniObject::GetRawClass() const {
  ThrowIfDisposed();
  return JniRegistry::ClassRawId(_className);
}

std::string JniObject::ToString() const { return GetType()->FullName() + " (" + _className + ")"; }

// Java objects get a fresh handle on each call, so disposing the result leaves other handles on
// the same object usable.
Ref<JniObject> JniObject::Wrap(const Any& value) {
  if (value.IsNull()) return nullptr;
  if (value.Is<Ref<JniInstance>>()) return System::MakeRef<JniObject>(value.As<Ref<JniInstance>>());
  if (value.Is<Ref<JniObject>>()) {
    auto handle = value.As<Ref<JniObject>>();
    if (handle->Instance()) return System::MakeRef<JniObject>(handle->Instance());
    // A handle with no Java object behind it cannot be rewrapped, so the caller shares this one,
    // and disposing it affects both.
    return handle;
  }
  // Names the actual kind in the base library's wording.
  return value.As<Ref<JniObject>>();
}

}  // namespace HalvaneEngine
