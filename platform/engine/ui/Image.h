// Graphics that draw a sprite (Image) or a whole texture (RawImage), and the mask that clips what lies below it.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <cstdint>

#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace HalvaneEngine::UI {

// The drawing settings are kept and read back; the mesh is a quad over the drawn part (a filled image's quad
// shrinks with a horizontal or vertical fill; radial fills keep the whole quad while the amount is above 0).
class Image : public MaskableGraphic, public ILayoutElement, public ICanvasRaycastFilter {
  DRUNE_CLASS("HalvaneEngine.UI", Image, MaskableGraphic);

public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Image() = default;

  static const System::Ref<Material>& defaultETC1GraphicMaterial();
  const System::Ref<Sprite>& sprite() const { return _sprite; }
  void set_sprite(const System::Ref<Sprite>& value);
  const System::Ref<Sprite>& overrideSprite() const { return _overrideSprite ? _overrideSprite : _sprite; }
  void set_overrideSprite(const System::Ref<Sprite>& value);
  Type type() const { return _type; }
  void set_type(Type value);
  bool preserveAspect() const { return _preserveAspect; }
  void set_preserveAspect(bool value);
  bool fillCenter() const { return _fillCenter; }
  void set_fillCenter(bool value);
  FillMethod fillMethod() const { return _fillMethod; }
  void set_fillMethod(FillMethod value);
  // Clamped to [0, 1]; NaN reads as 0.
  float fillAmount() const { return _fillAmount; }
  void set_fillAmount(float value);
  bool fillClockwise() const { return _fillClockwise; }
  void set_fillClockwise(bool value);
  int32_t fillOrigin() const { return _fillOrigin; }
  void set_fillOrigin(int32_t value);
  float alphaHitTestMinimumThreshold() const { return _alphaThreshold; }
  void set_alphaHitTestMinimumThreshold(float value) { _alphaThreshold = value; }
  bool useSpriteMesh() const { return _useSpriteMesh; }
  void set_useSpriteMesh(bool value);
  System::Ref<Texture> mainTexture() const override;
  bool hasBorder() const;
  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
  float pixelsPerUnit() const;
  System::Ref<Material> material() const override;
  void set_material(const System::Ref<Material>& value) override { MaskableGraphic::set_material(value); }

  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}
  void SetNativeSize() override;
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int32_t layoutPriority() const override { return 0; }
  // With a threshold above 0, the sprite's pixel under the point must be at least that opaque (its texture
  // must be readable; an unreadable one logs and lets the hit through).
  bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  void OnPopulateMesh(VertexHelper& vh) override;

private:
  System::Ref<Sprite> _sprite, _overrideSprite;
  Type _type = Type::Simple;
  bool _preserveAspect = false;
  bool _fillCenter = true;
  FillMethod _fillMethod = FillMethod::Radial360;
  float _fillAmount = 1.0f;
  bool _fillClockwise = true;
  int32_t _fillOrigin = 0;
  float _alphaThreshold = 0;
  bool _useSpriteMesh = false;
};

class RawImage : public MaskableGraphic {
  DRUNE_CLASS("HalvaneEngine.UI", RawImage, MaskableGraphic);

public:
  RawImage() = default;
  const System::Ref<Texture>& texture() const { return _texture; }
  void set_texture(const System::Ref<Texture>& value);
  const Rect& uvRect() const { return _uvRect; }
  void set_uvRect(const Rect& value);
  System::Ref<Texture> mainTexture() const override;
  void SetNativeSize() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  void OnPopulateMesh(VertexHelper& vh) override;

private:
  System::Ref<Texture> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

// Clips the maskable graphics below it to its rectangle: those outside are culled (and not hit), and a pointer
// outside it hits nothing below it.
class Mask : public EventSystems::UIBehaviour, public ICanvasRaycastFilter {
  DRUNE_CLASS("HalvaneEngine.UI", Mask, EventSystems::UIBehaviour);

public:
  Mask();
  ~Mask() override;
  bool showMaskGraphic() const { return _showMaskGraphic; }
  void set_showMaskGraphic(bool value) { _showMaskGraphic = value; }
  bool IsRaycastLocationValid(const Vector2& sp, Camera* eventCamera) const override;
  // The rectangle in its canvas's space.
  Rect CanvasRect() const;
  // The canvas update's clipping step: each maskable graphic culled against the masks above it.
  static void PerformClipping();
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  bool _showMaskGraphic = true;
};

DRUNE_NESTED_ENUM("HalvaneEngine.UI", Image, Type);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", Image, FillMethod);

}  // namespace HalvaneEngine::UI
