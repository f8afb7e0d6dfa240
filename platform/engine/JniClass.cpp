// The engine's Java class handle over the stand-in bridge.
#include "platform/engine/JniClass.h"

namespace HalvaneEngine {

using System::Any;

JniClass::JniClass(const std::string& className) : JniObject(ClassHandleTag{}, className) {}

intptr_t JniClass::GetRawObject() const { return GetRawClass(); }

// A class handle's instance members are those of java.lang.Class, which the stand-in does not model.
Any JniClass::InvokeInstance(const std::string& method, std::span<const Any>) {
  ThrowIfDisposed();
  throw JniException("java.lang.NoSuchMethodError: no non-static method with name='" + method +
                     "' in class java.lang.Class");
}

Any JniClass::GetInstanceField(const std::string& field) {
  ThrowIfDisposed();
  throw JniException("java.lang.NoSuchFieldError: no non-static field with name='" + field +
                     "' in class java.lang.Class");
}

void JniClass::SetInstanceField(const std::string& field, const Any&) { GetInstanceField(field); }

}  // namespace HalvaneEngine
