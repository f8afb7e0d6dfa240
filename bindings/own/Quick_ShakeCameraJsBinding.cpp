// Quick.ShakeCamera: the camera shake's nine settings, read and written as plain fields, and its restart.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/UIComponents.h"

namespace Quick {

// Binds the ShakeCamera members one to one, with no adapter code between script and host. The
// member pointers are checked when this is compiled, but the script names are plain strings, so
// renaming a host member leaves the name scripts use unchanged.
DRUNE_JS_BINDING(Quick_ShakeCameraJsBinding, ShakeCamera);

void Quick_ShakeCameraJsBinding::Export() {
  ClassBuilder<ShakeCamera> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.property("positionShake", &ShakeCamera::positionShake);
  c.property("angleShake", &ShakeCamera::angleShake);
  c.property("cycleTime", &ShakeCamera::cycleTime);
  c.property("cycleCount", &ShakeCamera::cycleCount);
  c.property("fixShake", &ShakeCamera::fixShake);
  c.property("unscaleTime", &ShakeCamera::unscaleTime);
  c.property("bothDir", &ShakeCamera::bothDir);
  // This is a separate member from cycleCount above; writing one through its binding doesn't write
  // the other.
  c.property("fCycleCount", &ShakeCamera::fCycleCount);
  c.property("autoDisable", &ShakeCamera::autoDisable);
  c.method("Restart", &ShakeCamera::Restart);
}

}  // namespace Quick
