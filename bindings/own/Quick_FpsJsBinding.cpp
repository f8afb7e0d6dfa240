// Quick.Fps: the frame-rate component's device report.
#include "bindings/own/Quick_FpsJsBinding.h"

#include "app/Fps.h"
#include "binding/ClassBuilder.h"

namespace Quick {

Quick_FpsJsBinding::Quick_FpsJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Fps>()) {}

void Quick_FpsJsBinding::Export() {
  ClassBuilder<Fps> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.method("GetSystemInfo", &Fps::GetSystemInfo);
}

}  // namespace Quick
