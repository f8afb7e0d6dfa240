// The base of everything a canvas draws, and the graphic that masks and clipping act on.
#pragma once

#include <cstdint>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasUpdate.h"
#include "platform/engine/ui/UIBehaviour.h"
#include "platform/engine/ui/UIEvent.h"
#include "platform/engine/ui/VertexHelper.h"

namespace HalvaneEngine::UI {

// Changes mark the graphic dirty (layout, vertices, material); the canvas update rebuilds a dirty graphic's mesh
// in the PreRender phase: OnPopulateMesh, then every mesh modifier on the object in component order. Dirty
// callbacks registered with Register*DirtyCallback run when the matching part is marked.
class Graphic : public EventSystems::UIBehaviour, public ICanvasElement {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.UI", Graphic, EventSystems::UIBehaviour);

public:
  ~Graphic() override;

  virtual const Color& color() const { return _color; }
  virtual void set_color(const Color& value);
  virtual bool raycastTarget() const { return _raycastTarget; }
  virtual void set_raycastTarget(bool value) { _raycastTarget = value; }
  // The index among the graphics of its canvas in drawing order (hierarchy order); -1 outside a canvas.
  int32_t depth() const;
  RectTransform* rectTransform() const { return rectTransformOrNull(); }
  Canvas* canvas() const { return Canvas::Find(transform()); }
  // Added to the object on first use.
  CanvasRenderer* canvasRenderer();
  // The engine's material for UI graphics ("UI/Default"), one for the run.
  static const System::Ref<Material>& defaultGraphicMaterial();
  virtual System::Ref<Material> defaultMaterial() const { return defaultGraphicMaterial(); }
  // The graphic's own material, or the default one when none is set.
  virtual System::Ref<Material> material() const { return _material ? _material : defaultMaterial(); }
  virtual void set_material(const System::Ref<Material>& value);
  // The material after every material modifier on the object (masks) has had its say.
  virtual System::Ref<Material> materialForRendering() const;
  // The white texture unless a subclass draws one of its own.
  virtual System::Ref<Texture> mainTexture() const;

  virtual void SetAllDirty();
  virtual void SetLayoutDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  virtual void OnCullingChanged() {}
  void Rebuild(CanvasUpdate update) override;
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}
  virtual void SetNativeSize() {}
  // Inside the rectangle (screen point read in the canvas's space), and passed by every raycast filter on the
  // object and above it up to a group that ignores its parents.
  virtual bool Raycast(const Vector2& sp, Camera* eventCamera);
  Vector2 PixelAdjustPoint(const Vector2& point) const;
  Rect GetPixelAdjustedRect() const;
  // The fades run on the frame clock (scaled or unscaled) and set the canvas renderer's colour, not `color`.
  virtual void CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
  virtual void CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                              bool useRGB);
  virtual void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  void RegisterDirtyLayoutCallback(std::function<void()> action) { _layoutCallbacks.push_back(std::move(action)); }

  // The mesh last built.
  const VertexHelper& mesh() const { return _mesh; }

  // ICanvasElement
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

  // Advances running fades (the canvas update calls it).
  static void StepFades();

protected:
  Graphic();
  // A quad over the rectangle in the graphic's colour; subclasses make their own.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void UpdateGeometry();

private:
  struct Fade {
    Color from, to;
    float duration = 0, elapsed = 0;
    bool unscaled = false, active = false;
  };
  Color _color = Color::white;
  System::Ref<Material> _material;
  bool _raycastTarget = true;
  bool _vertsDirty = false;
  bool _materialDirty = false;
  VertexHelper _mesh;
  Fade _fade;
  std::vector<std::function<void()>> _layoutCallbacks;
};

// A component that changes the material a graphic draws with (masks).
class IMaterialModifier {
public:
  virtual ~IMaterialModifier() = default;
  virtual System::Ref<Material> GetModifiedMaterial(const System::Ref<Material>& baseMaterial) = 0;
};

// Masks and clip rectangles hide what falls outside them; a hidden (culled) graphic is not hit by the pointer.
class MaskableGraphic : public Graphic, public IMaterialModifier {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.UI", MaskableGraphic, Graphic);

public:
  class CullStateChangedEvent : public UIEventBase<bool> {
    DRUNE_CLASS("HalvaneEngine.UI", CullStateChangedEvent, System::Object);
  };

  const System::Ref<CullStateChangedEvent>& onCullStateChanged() const { return _onCullStateChanged; }
  void set_onCullStateChanged(System::Ref<CullStateChangedEvent> value) { _onCullStateChanged = std::move(value); }
  bool maskable() const { return _maskable; }
  void set_maskable(bool value) { _maskable = value; }
  // Culls when the clip is valid and the graphic's rectangle (canvas space) does not overlap it.
  virtual void Cull(const Rect& clipRect, bool validRect);
  virtual void SetClipRect(const Rect& clipRect, bool validRect);
  virtual void RecalculateClipping() {}
  virtual void RecalculateMasking() {}
  System::Ref<Material> GetModifiedMaterial(const System::Ref<Material>& baseMaterial) override { return baseMaterial; }
  bool culled() const { return _culled; }
  bool Raycast(const Vector2& sp, Camera* eventCamera) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  MaskableGraphic();

private:
  System::Ref<CullStateChangedEvent> _onCullStateChanged;
  bool _maskable = true;
  bool _culled = false;
  Rect _clipRect;
  bool _clipValid = false;
};

// Screen points and rectangle points.
class RectTransformUtility {
public:
  // The screen point in the rectangle's local space (the canvases here draw in screen units times the scale
  // factor, so no camera is needed); false when it cannot be converted.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                 Camera* cam, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint, Camera* cam);
  // The point in screen pixels of a world point.
  static Vector2 WorldToScreenPoint(Camera* cam, const Vector3& worldPoint);
};

}  // namespace HalvaneEngine::UI
