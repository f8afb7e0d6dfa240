// Lumerel.StageCamera: the component of the camera that draws the UI layer, and the UI camera statics.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Display.h"

namespace Quick {

using namespace Lumerel;
using SC = StageCamera;

// Gives scripts the StageCamera class in two groups: statics that are reached through the class,
// among them the main camera, the default sizes and the camera checks, and members that belong to
// one component instance.
DRUNE_JS_BINDING(Lumerel_StageCameraJsBinding, StageCamera);

void Lumerel_StageCameraJsBinding::Export() {
  ClassBuilder<StageCamera> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("main", &SC::main);
  c.static_property("screenSizeVer", &SC::screenSizeVer);
  // This text and the layer name below are literals written out here, not values read from
  // StageCamera.
  c.constant("Name", "Stage Camera");
  c.constant("LayerName", "UI");
  c.static_property("DefaultCameraSize", &SC::DefaultCameraSize);
  c.static_property("DefaultUnitsPerPixel", &SC::DefaultUnitsPerPixel);
  c.static_method("checkMainCamera", &SC::CheckMainCamera);
  c.static_method("checkCaptureCamera", &SC::CheckCaptureCamera);
  c.static_method("createCamera", &SC::CreateCamera);
  // From here on the members need a StageCamera instance.
  c.property("constantSize", &SC::constantSize);
  c.property("unitsPerPixel", &SC::unitsPerPixel);
  c.property("cachedTransform", &SC::cachedTransform);
  c.property("cachedCamera", &SC::cachedCamera);
  c.method("applyModifiedProperties", &SC::ApplyModifiedProperties);
}

}  // namespace Quick
