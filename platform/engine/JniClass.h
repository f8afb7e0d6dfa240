// The engine's handle on an Android Java class, for its static methods and fields.
#pragma once

#include <string>

#include "platform/engine/JniObject.h"

namespace HalvaneEngine {

// CallStatic, GetStatic and SetStatic reach the class's statics. Instance calls and fields have no object to
// act on and raise JniException, as they would on the Java class object. An unknown class raises JniException
// ("java.lang.ClassNotFoundException: <name>") at construction.
class JniClass : public JniObject {
  DRUNE_CLASS("HalvaneEngine", JniClass, JniObject);

public:
  explicit JniClass(const std::string& className);

  // The class reference stands for the object too.
  intptr_t GetRawObject() const override;

protected:
  System::Any InvokeInstance(const std::string& method, std::span<const System::Any> args) override;
  System::Any GetInstanceField(const std::string& field) override;
  void SetInstanceField(const std::string& field, const System::Any& value) override;
};

}  // namespace HalvaneEngine
