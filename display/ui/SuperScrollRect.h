// Scroll rects for touch screens: a counted drag switch, one-finger and restrained drags, page snaps, pinch zoom.
#pragma once

#include <cstdint>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/system/Ref.h"

namespace superList {

// Holds the drag switch shared by every SuperScrollRect of the scene: drags are allowed while it is above 0.
// It lives on a scene object of the current scene, so a new scene starts with the switch at 1.
class SuperScrollRectScript : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superList", SuperScrollRectScript, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* ObjectName = "SuperScrollRectGameObject";
  SuperScrollRectScript() = default;
  // Made on the scene object "SuperScrollRectGameObject" whenever the kept one is missing or gone.
  static SuperScrollRectScript* Instance();

  int32_t canDrag = 1;

private:
  static System::Ref<SuperScrollRectScript> _Instance;
};

// Ignores drags while the switch is off or two fingers are down; a second finger freezes the rest of the drag.
// With isRestrain, leaving the rectangle ends the drag (the content coasts) and later moves of it are ignored.
class SuperScrollRect : public HalvaneEngine::UI::ScrollRect, public HalvaneEngine::EventSystems::IPointerExitHandler {
  DRUNE_CLASS("superList", SuperScrollRect, HalvaneEngine::UI::ScrollRect);

public:
  using PointerEventData = HalvaneEngine::EventSystems::PointerEventData;

  SuperScrollRect() = default;

  // Reading: the switch is above 0. Writing true adds one, false takes one away.
  static bool canDrag();
  static void set_canDrag(bool value);

  // The content's anchored position set straight, without velocity or a clamp of its own.
  void DirectContentAnchoredPosition(const HalvaneEngine::Vector2& position) { SetContentAnchoredPosition(position); }

  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnPointerExit(PointerEventData* eventData) override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  bool isRestrain = false;

protected:
  bool isRestrainDrag = false;
  bool isOneTouchDrag = false;
};

}  // namespace superList

// Snaps to evenly spaced pages when a drag ends, moving there through a float tween. Inertia is off.
class SuperPageScrollRect : public superList::SuperScrollRect {
  DRUNE_CLASS("", SuperPageScrollRect, superList::SuperScrollRect);

public:
  SuperPageScrollRect() = default;

  // Page counts of 0 or 1 give a step of 0: drags never snap and a page move goes to 0.
  void SetVerticalNum(int32_t num);
  void SetHorizontalNum(int32_t num);
  // Seconds of animation per whole normalized range.
  void SetSpeedFix(float fix) { speedFix = fix; }
  void SetVerticalPosIndex(int32_t index, bool instant);
  void SetHorizontalPosIndex(int32_t index, bool instant);
  void SetVerticalPos(float value) { set_verticalNormalizedPosition(value); }
  void SetHorizontalPos(float value) { set_horizontalNormalizedPosition(value); }
  void VerticalTweenOver() { verticalTweenID = -1; }
  void HorizontalTweenOver() { horizontalTweenID = -1; }

  int32_t verticalTweenId() const { return verticalTweenID; }

  void Awake() override;
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnEndDrag(PointerEventData* eventData) override;
  // A snap still running would call into a component that is gone.
  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void RemoveTweens();

  int32_t verticalNum = 0, horizontalNum = 0;
  float speedFix = 0;
  float verticalStep = 0, verticalHalfStep = 0, horizontalStep = 0, horizontalHalfStep = 0;
  int32_t verticalTweenID = -1, horizontalTweenID = -1;
};

namespace superList {

// Makes its child zoomable by pinching inside a clamped two-way scroll rect: the child scales around the pinch
// centre within [minScale, maxScale] and, when shrinking, is pulled back so that it still covers the view.
class SuperScaleScrollRect : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superList", SuperScaleScrollRect, HalvaneEngine::FrameBehaviour);

public:
  SuperScaleScrollRect() = default;

  void Start() override;
  // The listener goes with the component, as the screen-scale object may outlive it.
  void OnDestroy() override;
  // (listener id, factor, screen position) from the screen-scale gestures.
  void ScaleChange(int32_t id, float scale, HalvaneEngine::Vector2 pos);
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  System::Ref<HalvaneEngine::RectTransform> childTransform;
  float minScale = 0, maxScale = 0;

private:
  float childWidth = 0, childHeight = 0;
  HalvaneEngine::Vector2 containerHalfRect;
  int32_t listenerId = 0;
};

}  // namespace superList
