// HalvaneEngine.JniClass: a Java class for static calls; everything else comes from JniObject.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/JniClass.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(HalvaneEngine_JniClassJsBinding);

using HalvaneEngine::JniClass;

HalvaneEngine_JniClassJsBinding::HalvaneEngine_JniClassJsBinding(JSContext* ctx)
    : QuickJsBinding(ctx, System::TypeOf<JniClass>()) {}

void HalvaneEngine_JniClassJsBinding::Export() {
  ClassBuilder<JniClass> c(*this, "HalvaneEngine");
  c.constructors<Ctor<std::string>>();
}

}  // namespace Quick
