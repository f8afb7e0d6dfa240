// HalvaneEngine.UI.MaskableGraphic: masking and clipping of a graphic.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Graphic.h"

namespace Quick {

using HalvaneEngine::UI::MaskableGraphic;

// Exposes the masking and clipping side of graphics to scripts as a base that is not instantiable.
// Export binds its two properties and five methods directly to MaskableGraphic.
DRUNE_JS_BINDING(HalvaneEngine_UI_MaskableGraphicJsBinding, MaskableGraphic);

void HalvaneEngine_UI_MaskableGraphicJsBinding::Export() {
  ClassBuilder<MaskableGraphic> c(*this, "HalvaneEngine.UI");
  c.not_instantiable();
  // Has a setter, so a script can swap the whole event object.
  c.property("onCullStateChanged", &MaskableGraphic::onCullStateChanged, &MaskableGraphic::set_onCullStateChanged);
  c.property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::set_maskable);
  // These methods are callable by scripts as well as by native code, with no check added here.
  c.method("GetModifiedMaterial", &MaskableGraphic::GetModifiedMaterial);
  c.method("Cull", &MaskableGraphic::Cull);
  c.method("SetClipRect", &MaskableGraphic::SetClipRect);
  c.method("RecalculateClipping", &MaskableGraphic::RecalculateClipping);
  c.method("RecalculateMasking", &MaskableGraphic::RecalculateMasking);
}

}  // namespace Quick
