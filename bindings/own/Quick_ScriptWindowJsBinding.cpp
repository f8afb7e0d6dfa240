// Quick.ScriptWindow: a toolkit window driven by a script object given to its constructor.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/ScriptWindow.h"

namespace Quick {

DRUNE_JS_BINDING(Quick_ScriptWindowJsBinding, ScriptWindow);

void Quick_ScriptWindowJsBinding::Export() {
  ClassBuilder<ScriptWindow> c(*this, "Quick");
  c.constructors<Ctor<JSValue>>();
  c.property("scriptInstance", [](const ScriptWindow& self) { return self.scriptInstance(); });
}

}  // namespace Quick
