// Quick.Fps: the frame-rate component's device report.
#include "bindings/JsBindingClass.h"

#include "app/Fps.h"
#include "binding/ClassBuilder.h"

namespace Quick {

DRUNE_JS_BINDING(Quick_FpsJsBinding, Fps);

void Quick_FpsJsBinding::Export() {
  ClassBuilder<Fps> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.method("GetSystemInfo", &Fps::GetSystemInfo);
}

}  // namespace Quick
