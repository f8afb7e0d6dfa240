// HalvaneEngine.JniClass: a Java class for static calls; everything else comes from JniObject.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/JniClass.h"

namespace Quick {

using HalvaneEngine::JniClass;

DRUNE_JS_BINDING(HalvaneEngine_JniClassJsBinding, JniClass);

void HalvaneEngine_JniClassJsBinding::Export() {
  ClassBuilder<JniClass> c(*this, "HalvaneEngine");
  c.constructors<Ctor<std::string>>();
}

}  // namespace Quick
