// HalvaneEngine.JniObject: a Java object made or reached through the bridge, its calls and raw references.
#include "bindings/JsBindingClass.h"

#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/JniObject.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::JniObject;
using System::Any;

namespace {

System::Ref<JniObject> Make(std::string className, std::vector<Any> args) {
  return System::MakeRef<JniObject>(className, std::move(args));
}

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_JniObjectJsBinding, JniObject);

void HalvaneEngine_JniObjectJsBinding::Export() {
  ClassBuilder<JniObject> c(*this, "HalvaneEngine");
  c.constructors(&Make);
  c.method("Dispose", &JniObject::Dispose);
  // Replaced after start-up by the forms that take the Java arguments one by one.
  c.method("Call", [](JniObject& self, std::string method, std::vector<Any> args) { self.Call(method, args); });
  c.method("CallStatic",
           [](JniObject& self, std::string method, std::vector<Any> args) { self.CallStatic(method, args); });
  // Pointer-sized integers have no type of their own here: the references cross as numbers.
  c.method("GetRawObject", [](const JniObject& self) { return static_cast<int64_t>(self.GetRawObject()); });
  c.method("GetRawClass", [](const JniObject& self) { return static_cast<int64_t>(self.GetRawClass()); });
}

}  // namespace Quick
