// HalvaneEngine.Canvas: a canvas's drawing mode, scale, sorting and camera, and the forced canvas update.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Canvas.h"

namespace Quick {

using HalvaneEngine::Canvas;

// Exposes Canvas to scripts: static helpers that need no canvas object, then the properties of one
// canvas. Export() passes native getters and setters straight through, adding no conversion or
// checks of its own, so range handling rests with the native setters.
DRUNE_JS_BINDING(HalvaneEngine_CanvasJsBinding, Canvas);

void HalvaneEngine_CanvasJsBinding::Export() {
  ClassBuilder<Canvas> c(*this, "HalvaneEngine");
  // Scripts can construct a canvas, and only without arguments.
  c.constructors<Ctor<>>();
  c.static_method("GetDefaultCanvasMaterial", &Canvas::GetDefaultCanvasMaterial);
  c.static_method("GetETC1SupportedCanvasMaterial", &Canvas::GetETC1SupportedCanvasMaterial);
  c.static_method("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
  c.property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode);
  // Read-only, as are pixelRect, renderOrder, cachedSortingLayerValue and rootCanvas; the other
  // properties of this class have setters.
  c.property("isRootCanvas", &Canvas::isRootCanvas);
  c.property("pixelRect", &Canvas::pixelRect);
  c.property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor);
  c.property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::set_referencePixelsPerUnit);
  // The override flag and pixelPerfect itself are independent entries, so setting one here does
  // not write the other. The same goes for overrideSorting and sortingOrder.
  c.property("overridePixelPerfect", &Canvas::overridePixelPerfect, &Canvas::set_overridePixelPerfect);
  c.property("pixelPerfect", &Canvas::pixelPerfect, &Canvas::set_pixelPerfect);
  c.property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance);
  c.property("renderOrder", &Canvas::renderOrder);
  c.property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting);
  c.property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder);
  c.property("targetDisplay", &Canvas::targetDisplay, &Canvas::set_targetDisplay);
  // The sorting layer can be assigned by ID here or by name through sortingLayerName. Each goes to
  // its own native setter, with no translation between them in this binding.
  c.property("sortingLayerID", &Canvas::sortingLayerID, &Canvas::set_sortingLayerID);
  c.property("cachedSortingLayerValue", &Canvas::cachedSortingLayerValue);
  c.property("additionalShaderChannels", &Canvas::additionalShaderChannels, &Canvas::set_additionalShaderChannels);
  c.property("sortingLayerName", &Canvas::sortingLayerName, &Canvas::set_sortingLayerName);
  c.property("rootCanvas", &Canvas::rootCanvas);
  c.property("worldCamera", &Canvas::worldCamera, &Canvas::set_worldCamera);
  c.property("normalizedSortingGridSize", &Canvas::normalizedSortingGridSize, &Canvas::set_normalizedSortingGridSize);
}

}  // namespace Quick
