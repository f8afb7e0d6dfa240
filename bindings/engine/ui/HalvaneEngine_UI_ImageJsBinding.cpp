// HalvaneEngine.UI.Image: the sprite, drawing type and fill of an image, its layout sizes and its hit test.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Image.h"

namespace Quick {

using HalvaneEngine::UI::Image;

// Publishes Image to scripts under the HalvaneEngine.UI name, without a constructor. Export gives
// a ClassBuilder one script name after another, paired with the C++ accessors or methods behind
// it, so a script's read, write or call ends in the native Image. Entries given a getter alone
// offer scripts nothing to write through.
DRUNE_JS_BINDING(HalvaneEngine_UI_ImageJsBinding, Image);

void HalvaneEngine_UI_ImageJsBinding::Export() {
  ClassBuilder<Image> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  // Static, so scripts reach it on the class and not on an image, and it has no setter.
  c.static_property("defaultETC1GraphicMaterial", &Image::defaultETC1GraphicMaterial);
  // The string is what scripts look up, while the compiler checks only the member pointers;
  // changing the string breaks scripts without a build error.
  c.property("sprite", &Image::sprite, &Image::set_sprite);
  c.property("overrideSprite", &Image::overrideSprite, &Image::set_overrideSprite);
  c.property("type", &Image::type, &Image::set_type);
  c.property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect);
  c.property("fillCenter", &Image::fillCenter, &Image::set_fillCenter);
  c.property("fillMethod", &Image::fillMethod, &Image::set_fillMethod);
  c.property("fillAmount", &Image::fillAmount, &Image::set_fillAmount);
  c.property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise);
  c.property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin);
  c.property("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold,
             &Image::set_alphaHitTestMinimumThreshold);
  c.property("useSpriteMesh", &Image::useSpriteMesh, &Image::set_useSpriteMesh);
  // This entry and the two after it pass no setter, so a script can read them but changes them
  // only indirectly, if at all.
  c.property("mainTexture", &Image::mainTexture);
  c.property("hasBorder", &Image::hasBorder);
  c.property("pixelsPerUnit", &Image::pixelsPerUnit);
  c.property("material", &Image::material, &Image::set_material);
  // The layout figures, from here to layoutPriority, are read-only; the two CalculateLayoutInput
  // methods are registered separately below.
  c.property("minWidth", &Image::minWidth);
  c.property("preferredWidth", &Image::preferredWidth);
  c.property("flexibleWidth", &Image::flexibleWidth);
  c.property("minHeight", &Image::minHeight);
  c.property("preferredHeight", &Image::preferredHeight);
  c.property("flexibleHeight", &Image::flexibleHeight);
  c.property("layoutPriority", &Image::layoutPriority);
  c.method("OnBeforeSerialize", &Image::OnBeforeSerialize);
  c.method("OnAfterDeserialize", &Image::OnAfterDeserialize);
  c.method("SetNativeSize", &Image::SetNativeSize);
  c.method("CalculateLayoutInputHorizontal", &Image::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &Image::CalculateLayoutInputVertical);
  c.method("IsRaycastLocationValid", &Image::IsRaycastLocationValid);
}

}  // namespace Quick
