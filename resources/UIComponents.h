// The small components of the engine UI and scene: the growing badge button, the element lists of a template,
// the atlas mask, the invisible raycast target and the camera shake.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"

namespace HalvaneEngine {
class Sprite;
class Transform;
namespace UI {
class Image;
class InputField;
class ScrollRect;
class Text;
}  // namespace UI
}  // namespace HalvaneEngine

// A button that grows while pressed and can show a red badge at its top-right corner.
class UIButton : public HalvaneEngine::UI::Button {
  DRUNE_CLASS("", UIButton, HalvaneEngine::UI::Button);

public:
  UIButton();

  bool redPoint() const { return _isRedPoint; }
  void set_redPoint(bool value);
  void SetSpriteSwapTransition(const System::Ref<HalvaneEngine::Sprite>& highlighted,
                               const System::Ref<HalvaneEngine::Sprite>& pressed,
                               const System::Ref<HalvaneEngine::Sprite>& disabled);
  void OnPointerDown(HalvaneEngine::EventSystems::PointerEventData* eventData) override;
  void OnPointerUp(HalvaneEngine::EventSystems::PointerEventData* eventData) override;

  bool ignoreTouchedScale = false;
  float touchedScale = 1.1f;
  System::Ref<HalvaneEngine::UI::Text> buttonText;

private:
  HalvaneEngine::Vector3 _presetScale{-1, -1, -1};
  HalvaneEngine::Vector3 _downScale{1, 1, 1};
  bool _isRedPoint = false;
  System::Ref<HalvaneEngine::Transform> _redPointImage;
};

// References to the UI elements of a template, for scripts; no behaviour of its own. Each array may be null, as
// it is on a new component.
class UIComponents : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", UIComponents, HalvaneEngine::FrameBehaviour);

public:
  template <class T>
  using Array = std::optional<std::vector<System::Ref<T>>>;

  UIComponents() = default;
  Array<HalvaneEngine::UI::Button> buttons;
  Array<HalvaneEngine::UI::Text> texts;
  Array<HalvaneEngine::UI::Image> images;
  Array<HalvaneEngine::UI::Toggle> toggles;
  Array<HalvaneEngine::UI::Slider> sliders;
  Array<HalvaneEngine::UI::InputField> inputs;
  Array<HalvaneEngine::UI::ScrollRect> scrollRects;
  Array<HalvaneEngine::SceneObject> objs;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

// Hands the image's material the atlas rectangle of its sprite ("fix" and "fix2").
class TextureMask : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", TextureMask, HalvaneEngine::FrameBehaviour);

public:
  TextureMask() = default;
  void SetImage(HalvaneEngine::UI::Image* image);
  void Awake() override;
};

namespace Quick {

// Draws nothing and still takes pointer hits.
class EmptyRaycast : public HalvaneEngine::UI::MaskableGraphic {
  DRUNE_CLASS("Quick", EmptyRaycast, HalvaneEngine::UI::MaskableGraphic);

public:
  EmptyRaycast() = default;

protected:
  void OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) override;
};

// A decaying sinusoidal shake of its object's local position and angles.
class ShakeCamera : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", ShakeCamera, HalvaneEngine::FrameBehaviour);

public:
  ShakeCamera() = default;

  HalvaneEngine::Vector3 positionShake;
  HalvaneEngine::Vector3 angleShake;
  float cycleTime = 0.2f;
  int32_t cycleCount = 6;
  bool fixShake = false;
  bool unscaleTime = false;
  bool bothDir = true;
  float fCycleCount = 0;
  bool autoDisable = true;

  void Restart();
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  int32_t curCycle() const { return _curCycle; }

private:
  void ResetShake();
  void RestorePose();

  float _currentTime = 0;
  int32_t _curCycle = 0;
  HalvaneEngine::Vector3 _curPositonShake, _curAngleShake;
  HalvaneEngine::Vector3 _startPosition, _startAngles;
  HalvaneEngine::Transform* _myTransform = nullptr;
};

}  // namespace Quick
