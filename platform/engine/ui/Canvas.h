// The canvas that draws UI elements, the group that fades and blocks them, the renderer record and the scaler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace HalvaneEngine {

class Camera;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
DRUNE_ENUM("HalvaneEngine", RenderMode);

// The canvas's drawing settings are kept so that they read back; nothing is drawn. A root canvas that draws over
// the screen (overlay or camera) spans the screen: its rectangle is the screen size divided by the scale factor,
// anchored at the lower-left corner, and it follows the screen when the UI layer updates.
class Canvas : public Behaviour {
  DRUNE_CLASS("HalvaneEngine", Canvas, Behaviour);

public:
  Canvas();
  ~Canvas() override;
  // Every canvas made and not yet freed, in order of creation.
  static const std::vector<Canvas*>& All();

  RenderMode renderMode() const { return _renderMode; }
  void set_renderMode(RenderMode value) { _renderMode = value; }
  bool isRootCanvas() const;
  // The screen rectangle in pixels for a root screen canvas; the rectangle scaled by the scale factor otherwise.
  Rect pixelRect() const;
  float scaleFactor() const;
  // Values at or below zero are ignored, as a canvas never has a degenerate scale.
  void set_scaleFactor(float value);
  float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
  void set_referencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }
  bool overridePixelPerfect() const { return _overridePixelPerfect; }
  void set_overridePixelPerfect(bool value) { _overridePixelPerfect = value; }
  bool pixelPerfect() const;
  void set_pixelPerfect(bool value) { _pixelPerfect = value; }
  float planeDistance() const { return _planeDistance; }
  void set_planeDistance(float value) { _planeDistance = value; }
  // The canvas's index among the root canvases, drawn in order of sorting order then creation.
  int32_t renderOrder() const;
  bool overrideSorting() const { return _overrideSorting; }
  void set_overrideSorting(bool value) { _overrideSorting = value; }
  // A nested canvas that does not override sorting uses its root's.
  int32_t sortingOrder() const;
  void set_sortingOrder(int32_t value) { _sortingOrder = value; }
  int32_t targetDisplay() const { return _targetDisplay; }
  void set_targetDisplay(int32_t value) { _targetDisplay = value; }
  int32_t sortingLayerID() const { return _sortingLayerID; }
  void set_sortingLayerID(int32_t value) { _sortingLayerID = value; }
  int32_t cachedSortingLayerValue() const { return 0; }
  int32_t additionalShaderChannels() const { return _additionalShaderChannels; }
  void set_additionalShaderChannels(int32_t value) { _additionalShaderChannels = value; }
  const std::string& sortingLayerName() const { return _sortingLayerName; }
  void set_sortingLayerName(std::string value) { _sortingLayerName = std::move(value); }
  Canvas* rootCanvas() const;
  // The camera of a camera or world canvas; an overlay canvas keeps it but does not use it.
  Camera* worldCamera() const { return _worldCamera.get(); }
  void set_worldCamera(Camera* value) { _worldCamera = System::Ref<Camera>(value); }
  // The default material of canvas elements, and the one for textures that keep alpha apart.
  static const System::Ref<Material>& GetDefaultCanvasMaterial();
  static const System::Ref<Material>& GetETC1SupportedCanvasMaterial();
  float normalizedSortingGridSize() const { return _normalizedSortingGridSize; }
  void set_normalizedSortingGridSize(float value) { _normalizedSortingGridSize = value; }

  // Runs the layout and graphic rebuilds that are due at once.
  static void ForceUpdateCanvases();

  // The canvas above a transform (enabled, on an active object), or null.
  static Canvas* Find(const Transform* t);
  // A root screen canvas's rectangle made to span the screen.
  void FitToScreen();

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
  float _scaleFactor = 1.0f;
  float _referencePixelsPerUnit = 100.0f;
  bool _overridePixelPerfect = false;
  bool _pixelPerfect = false;
  float _planeDistance = 100.0f;
  bool _overrideSorting = false;
  int32_t _sortingOrder = 0;
  int32_t _targetDisplay = 0;
  int32_t _sortingLayerID = 0;
  int32_t _additionalShaderChannels = 0;
  std::string _sortingLayerName = "Default";
  float _normalizedSortingGridSize = 0.1f;
  System::Ref<Camera> _worldCamera;
};

class Camera;

// Its alpha multiplies into every graphic below; interactable and blocksRaycasts are and-ed down the hierarchy
// until a group that ignores its parents.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
  DRUNE_CLASS("HalvaneEngine", CanvasGroup, Behaviour);

public:
  float alpha() const { return _alpha; }
  void set_alpha(float value) { _alpha = value; }
  bool interactable() const { return _interactable; }
  void set_interactable(bool value) { _interactable = value; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void set_blocksRaycasts(bool value) { _blocksRaycasts = value; }
  bool ignoreParentGroups() const { return _ignoreParentGroups; }
  void set_ignoreParentGroups(bool value) { _ignoreParentGroups = value; }
  // A hit passes the group when it blocks raycasts.
  bool IsRaycastLocationValid(const Vector2& sp, Camera* eventCamera) const override;

  // Whether the groups above and at a transform let input through.
  static bool GroupsAllowInteraction(const Transform* t);

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

// What a graphic last handed to be drawn: its colour, alpha, vertex count and cull state. Kept for tests.
class CanvasRenderer : public Component {
  DRUNE_CLASS("HalvaneEngine", CanvasRenderer, Component);

public:
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& value) { _color = value; }
  bool cull() const { return _cull; }
  void set_cull(bool value) { _cull = value; }
  int32_t vertexCount() const { return _vertexCount; }
  void set_vertexCount(int32_t value) { _vertexCount = value; }
  void Clear() { _vertexCount = 0; }

private:
  Color _color = Color::white;
  bool _cull = false;
  int32_t _vertexCount = 0;
};

}  // namespace HalvaneEngine

namespace HalvaneEngine::UI {

enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
DRUNE_ENUM("HalvaneEngine.UI", ScaleMode);
enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
DRUNE_ENUM("HalvaneEngine.UI", ScreenMatchMode);

// Sets its canvas's scale factor from the screen size each time the UI layer updates.
class CanvasScaler : public EventSystems::UIBehaviour {
  DRUNE_CLASS("HalvaneEngine.UI", CanvasScaler, EventSystems::UIBehaviour);

public:
  CanvasScaler() = default;
  ScaleMode uiScaleMode() const { return _mode; }
  void set_uiScaleMode(ScaleMode value) { _mode = value; }
  float scaleFactor() const { return _scaleFactor; }
  void set_scaleFactor(float value) { _scaleFactor = value > 0.01f ? value : 0.01f; }
  const Vector2& referenceResolution() const { return _referenceResolution; }
  // A zero component would divide by zero; such a component is kept at 0.00001.
  void set_referenceResolution(const Vector2& value);
  ScreenMatchMode screenMatchMode() const { return _matchMode; }
  void set_screenMatchMode(ScreenMatchMode value) { _matchMode = value; }
  float matchWidthOrHeight() const { return _match; }
  void set_matchWidthOrHeight(float value) { _match = value; }
  float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
  void set_referencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

  // The factor for a screen of that size.
  float ScaleFor(Vector2 screenSize) const;
  // Applies the factor to the canvas on this object.
  void Handle();

  void OnEnable() override { Handle(); }
  void Update() override { Handle(); }
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  ScaleMode _mode = ScaleMode::ConstantPixelSize;
  float _scaleFactor = 1.0f;
  Vector2 _referenceResolution{800.0f, 600.0f};
  ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
  float _match = 0.0f;
  float _referencePixelsPerUnit = 100.0f;
};

}  // namespace HalvaneEngine::UI
