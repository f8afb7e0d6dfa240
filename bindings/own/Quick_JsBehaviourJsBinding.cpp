// Quick.JsBehaviour: the script component as scripts see it.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "host/services/JsBehaviour.h"

namespace Quick {

// Gives scripts the component's script value and component name to read, and Init to call. Neither
// property has a setter, so scripts cannot reassign them here.
DRUNE_JS_BINDING(Quick_JsBehaviourJsBinding, JsBehaviour);

void Quick_JsBehaviourJsBinding::Export() {
  ClassBuilder<JsBehaviour> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.property("jsValue", [](const JsBehaviour& self) { return self.jsValue(); });
  c.property("jsComponentName", &JsBehaviour::jsComponentName);
  c.method("Init", &JsBehaviour::Init);
}

}  // namespace Quick
