// HalvaneEngine.UI.Graphic: colour, materials, dirty marking, hit tests and colour fades of a graphic.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Graphic.h"

namespace Quick {

using HalvaneEngine::Camera;
using HalvaneEngine::CanvasRenderer;
using HalvaneEngine::Color;
using HalvaneEngine::UI::Graphic;

// Exposes Graphic, the base that drawn UI elements share, to scripts: appearance, links to its
// canvas and renderer, dirty marking, rebuild steps, hit tests and fades. The type itself cannot
// be created from script. Members are bound directly except where a result needs a fixed type or a
// name has several signatures.
DRUNE_JS_BINDING(HalvaneEngine_UI_GraphicJsBinding, Graphic);

void HalvaneEngine_UI_GraphicJsBinding::Export() {
  ClassBuilder<Graphic> c(*this, "HalvaneEngine.UI");
  c.not_instantiable();
  c.static_property("defaultGraphicMaterial", &Graphic::defaultGraphicMaterial);
  c.property("color", &Graphic::color, &Graphic::set_color);
  c.property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget);
  c.property("depth", &Graphic::depth);
  c.property("rectTransform", &Graphic::rectTransform);
  c.property("canvas", &Graphic::canvas);
  // The explicit return type makes the result a plain CanvasRenderer pointer, whatever the native
  // getter returns that converts to one.
  c.property("canvasRenderer", [](Graphic& g) -> CanvasRenderer* { return g.canvasRenderer(); });
  c.property("defaultMaterial", &Graphic::defaultMaterial);
  // The only material entry that can be assigned; defaultMaterial and materialForRendering are
  // getters only.
  c.property("material", &Graphic::material, &Graphic::set_material);
  c.property("materialForRendering", &Graphic::materialForRendering);
  c.property("mainTexture", &Graphic::mainTexture);
  // Layout, vertices and material can each be marked separately with the three methods after this
  // one.
  c.method("SetAllDirty", &Graphic::SetAllDirty);
  c.method("SetLayoutDirty", &Graphic::SetLayoutDirty);
  c.method("SetVerticesDirty", &Graphic::SetVerticesDirty);
  c.method("SetMaterialDirty", &Graphic::SetMaterialDirty);
  c.method("OnCullingChanged", &Graphic::OnCullingChanged);
  c.method("Rebuild", &Graphic::Rebuild);
  c.method("LayoutComplete", &Graphic::LayoutComplete);
  c.method("GraphicUpdateComplete", &Graphic::GraphicUpdateComplete);
  c.method("SetNativeSize", &Graphic::SetNativeSize);
  c.method("Raycast", &Graphic::Raycast);
  c.method("PixelAdjustPoint", &Graphic::PixelAdjustPoint);
  c.method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect);
  // The forms differ by one trailing bool, so four or five arguments decide which runs.
  // CrossFadeAlpha has a single signature and needs no overload<>.
  c.method("CrossFadeColor", overload<void (Graphic::*)(const Color&, float, bool, bool)>(&Graphic::CrossFadeColor),
           overload<void (Graphic::*)(const Color&, float, bool, bool, bool)>(&Graphic::CrossFadeColor));
  c.method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
}

}  // namespace Quick
