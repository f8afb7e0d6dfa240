// Scroll rects for touch screens: a counted drag switch, one-finger and restrained drags, page snaps, pinch zoom.
#include "display/ui/SuperScrollRect.h"

#include <cmath>
#include <string>

#include "display/ScreenScale.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ValueText.h"
#include "platform/engine/Vector3.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"

namespace superList {

using HalvaneEngine::Input;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;

// Shared by the static switch functions of SuperScrollRect. The kept reference may outlast the
// component it points to, which is why Instance() tests it with IsAlive and not just for null.
System::Ref<SuperScrollRectScript> SuperScrollRectScript::_Instance;

// A newly made script starts with canDrag at 1, so counts taken on a destroyed one are forgotten.
SuperScrollRectScript* SuperScrollRectScript::Instance() {
  if (!HalvaneEngine::IsAlive(_Instance)) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>(ObjectName);
    _Instance = go->AddComponent<SuperScrollRectScript>();
  }
  return _Instance.get();
}

bool SuperScrollRect::canDrag() { return SuperScrollRectScript::Instance()->canDrag > 0; }

// This counts and does not assign, so calls must come in pairs. From 1, two calls with false give
// -1; one true then gives 0, which still blocks drags, and a second true gives 1 and allows them.
void SuperScrollRect::set_canDrag(bool value) { SuperScrollRectScript::Instance()->canDrag += value ? 1 : -1; }

// A refused drag returns before the flags and the base class are touched, so the base class does
// not learn of it.
void SuperScrollRect::OnBeginDrag(PointerEventData* eventData) {
  if (!canDrag() || Input::touchCount() >= 2) return;
  if (isRestrain) isRestrainDrag = true;
  isOneTouchDrag = true;
  ScrollRect::OnBeginDrag(eventData);
}

void SuperScrollRect::OnDrag(PointerEventData* eventData) {
  if (!canDrag()) return;
  if (Input::touchCount() >= 2) {
    // OnBeginDrag is the one place that sets this flag again, so lifting the second finger does
    // not resume the drag and the content cannot jump to the remaining finger.
    isOneTouchDrag = false;
    return;
  }
  if (isOneTouchDrag && (!isRestrain || isRestrainDrag)) ScrollRect::OnDrag(eventData);
}

// Ends the drag early through the base class. Clearing isRestrainDrag makes OnDrag drop the moves
// that follow until a new drag begins. The qualified call bypasses overrides, so the page snap of
// SuperPageScrollRect does not start here.
void SuperScrollRect::OnPointerExit(PointerEventData* eventData) {
  if (!isRestrain) return;
  ScrollRect::OnEndDrag(eventData);
  isRestrainDrag = false;
}

// The two drag flags are left out, so a clone starts with no drag under way.
void SuperScrollRect::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  ScrollRect::CopyFieldsTo(clone, map);
  static_cast<SuperScrollRect&>(clone).isRestrain = isRestrain;
}

}  // namespace superList

namespace {

// Pages sit at both ends of the 0 to 1 range, so num pages have num - 1 gaps: 5 pages give a step
// of 0.25 and a half step of 0.125. Fewer than 2 pages would divide by zero or less, hence the
// step of 0.
void Steps(int32_t num, float& step, float& halfStep) {
  step = num >= 2 ? 1.0f / static_cast<float>(num - 1) : 0.0f;
  halfStep = step * 0.5f;
}

}  // namespace

void SuperPageScrollRect::SetVerticalNum(int32_t num) {
  verticalNum = num;
  Steps(num, verticalStep, verticalHalfStep);
}

void SuperPageScrollRect::SetHorizontalNum(int32_t num) {
  horizontalNum = num;
  Steps(num, horizontalStep, horizontalHalfStep);
}

// The index counts from position 0 and is not clamped here. The time grows with the distance: with
// 5 pages, speedFix 2 and a current position of 0.25, index 3 has the target 0.75 and takes 0.5 *
// 2 = 1 second.
void SuperPageScrollRect::SetVerticalPosIndex(int32_t index, bool instant) {
  float target = verticalStep * static_cast<float>(index);
  if (instant) {
    set_verticalNormalizedPosition(target);
    return;
  }
  float current = verticalNormalizedPosition();
  // The id is kept so that RemoveTweens can cancel the move; VerticalTweenOver resets it to -1 at
  // the end.
  verticalTweenID = superTween::SuperTween::Instance()->To(
      current, target, std::abs(target - current) * speedFix, superTween::Setter::Of(this, &SuperPageScrollRect::SetVerticalPos),
      superTween::Action::Of(this, &SuperPageScrollRect::VerticalTweenOver));
}

void SuperPageScrollRect::SetHorizontalPosIndex(int32_t index, bool instant) {
  float target = horizontalStep * static_cast<float>(index);
  if (instant) {
    set_horizontalNormalizedPosition(target);
    return;
  }
  float current = horizontalNormalizedPosition();
  horizontalTweenID = superTween::SuperTween::Instance()->To(
      current, target, std::abs(target - current) * speedFix,
      superTween::Setter::Of(this, &SuperPageScrollRect::SetHorizontalPos),
      superTween::Action::Of(this, &SuperPageScrollRect::HorizontalTweenOver));
}

void SuperPageScrollRect::Awake() {
  SuperScrollRect::Awake();
  // Coasting after release would work against the snap that OnEndDrag starts.
  set_inertia(false);
}

// An id of -1 means that no tween is held. Resetting it after the removal keeps a later call from
// removing the same id again.
void SuperPageScrollRect::RemoveTweens() {
  if (verticalTweenID != -1) {
    superTween::SuperTween::Instance()->Remove(verticalTweenID);
    verticalTweenID = -1;
  }
  if (horizontalTweenID != -1) {
    superTween::SuperTween::Instance()->Remove(horizontalTweenID);
    horizontalTweenID = -1;
  }
}

void SuperPageScrollRect::OnBeginDrag(PointerEventData* eventData) {
  SuperScrollRect::OnBeginDrag(eventData);
  // A snap still running would move the content against the finger. It is dropped even when the
  // base class refuses the drag; OnEndDrag then chooses a page anew.
  RemoveTweens();
}

// Picks the nearest page on each enabled axis: the first whose position plus half a step lies
// above p. With 5 pages, p = 0.4 fails against 0.125 and 0.375 and passes against 0.625, so page 2
// at 0.5 is taken. A p of exactly 0.375 also goes to page 2, as the test is strict.
void SuperPageScrollRect::OnEndDrag(PointerEventData* eventData) {
  SuperScrollRect::OnEndDrag(eventData);
  StopMovement();
  if (vertical()) {
    float p = verticalNormalizedPosition();
    // At 0 or 1 the content already rests on an end page, and beyond them no snap is started.
    if (p > 0.0f && p < 1.0f) {
      for (int32_t i = 0; i < verticalNum; ++i) {
        if (p < verticalStep * static_cast<float>(i) + verticalHalfStep) {
          SetVerticalPosIndex(i, false);
          break;
        }
      }
    }
  }
  if (horizontal()) {
    float p = horizontalNormalizedPosition();
    if (p > 0.0f && p < 1.0f) {
      for (int32_t i = 0; i < horizontalNum; ++i) {
        if (p < horizontalStep * static_cast<float>(i) + horizontalHalfStep) {
          SetHorizontalPosIndex(i, false);
          break;
        }
      }
    }
  }
}

void SuperPageScrollRect::OnDestroy() {
  RemoveTweens();
  SuperScrollRect::OnDestroy();
}

// The tween ids stay behind: with them, a clone's RemoveTweens would cancel a move that belongs to
// this component.
void SuperPageScrollRect::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  SuperScrollRect::CopyFieldsTo(clone, map);
  auto& copy = static_cast<SuperPageScrollRect&>(clone);
  copy.verticalNum = verticalNum;
  copy.horizontalNum = horizontalNum;
  copy.speedFix = speedFix;
  copy.verticalStep = verticalStep;
  copy.verticalHalfStep = verticalHalfStep;
  copy.horizontalStep = horizontalStep;
  copy.horizontalHalfStep = horizontalHalfStep;
}

namespace superList {

// childTransform must be set before this runs. The rectangles are measured once here, so later
// size changes do not reach ScaleChange.
void SuperScaleScrollRect::Start() {
  auto scroll = sceneObject()->AddComponent<SuperScrollRect>();
  scroll->set_content(childTransform.get());
  scroll->set_horizontal(true);
  scroll->set_vertical(true);
  scroll->set_movementType(HalvaneEngine::UI::ScrollRect::MovementType::Clamped);
  auto* own = dynamic_cast<HalvaneEngine::RectTransform*>(transform());
  if (own == nullptr) throw System::NullReferenceException();
  HalvaneEngine::Rect r = own->rect();
  containerHalfRect = Vector2(r.width / 2.0f, r.height / 2.0f);
  listenerId = superFunction::SuperFunction::Instance()->AddEventListener<float, Vector2>(
      screenScale::ScreenScale::Instance()->go(), screenScale::ScreenScale::SCALE_CHANGE,
      MethodCallback<void(int32_t, float, Vector2)>::Of(this, &SuperScaleScrollRect::ScaleChange));
  HalvaneEngine::Rect child = childTransform->rect();
  childWidth = child.width;
  childHeight = child.height;
  // Zero means not set. The larger of the two ratios is taken so that the child covers the view on
  // both axes, with 0.1% to spare: a 1000 x 800 view and a 2000 x 1000 child give max(0.5005,
  // 0.8008) = 0.8008.
  if (minScale == 0.0f) {
    minScale = std::max(2.0f * containerHalfRect.x / childWidth * 1.001f, 2.0f * containerHalfRect.y / childHeight * 1.001f);
  }
  if (maxScale == 0.0f) maxScale = 1.0f;
  HalvaneEngine::Debug::Log("SuperScaleScrollRect  minScale:" + HalvaneEngine::FormatSingle(minScale, "") +
                            "   maxScale:" + HalvaneEngine::FormatSingle(maxScale, ""));
}

void SuperScaleScrollRect::OnDestroy() {
  if (listenerId != 0) {
    superFunction::SuperFunction::Instance()->RemoveEventListener(listenerId);
    listenerId = 0;
  }
}

void SuperScaleScrollRect::ScaleChange(int32_t id, float scale, Vector2 pos) {
  (void)id;
  HalvaneEngine::RectTransform& child = *childTransform;
  Vector3 local = child.localScale();
  const float s = local.x;
  float f = scale;
  // The factor is cut, not the resulting scale, because the position below must use the same
  // factor. At scale 0.8 with a maximum of 1, a factor of 1.5 becomes 1.25.
  if (s * f < minScale) {
    f = minScale / s;
  } else if (s * f > maxScale) {
    f = maxScale / s;
  }
  // Screen pixels become container units through the width ratio, used for both axes; subtracting
  // the half size then measures from the container's centre.
  Vector2 q = pos * (2.0f * containerHalfRect.x / static_cast<float>(HalvaneEngine::Screen::width()));
  Vector2 c = q - containerHalfRect;
  Vector2 a = child.anchoredPosition();
  // Keeps the point under the pinch centre in place. With a = 0, c = 100 and f = 1.5, n is -50;
  // the point that was 100 from the child's centre is now 150 from it, again at 100.
  Vector2 n = c - (c - a) * f;
  // Growing around a point inside the view cannot uncover an edge that was covered, so the
  // pull-back is needed for shrinking alone.
  if (f < 1.0f) {
    const float hw = f * childWidth * 0.5f * s;
    const float hh = f * childHeight * 0.5f * s;
    // hw is half the child's width after the change. With a half view of 500 and hw = 600, n.x =
    // -150 puts the right edge at 450, so n.x becomes -100; the other branch mirrors this for the
    // left edge.
    if (n.x + hw < containerHalfRect.x) {
      n.x = containerHalfRect.x - hw;
    } else if (n.x - hw + containerHalfRect.x > 0.0f) {
      n.x = hw - containerHalfRect.x;
    }
    if (n.y + hh < containerHalfRect.y) {
      n.y = containerHalfRect.y - hh;
    } else if (n.y - hh + containerHalfRect.y > 0.0f) {
      n.y = hh - containerHalfRect.y;
    }
  }
  child.set_anchoredPosition(n);
  child.set_localScale(Vector3(local.x * f, local.y * f, local.z * f));
}

// The listener id and measured sizes are left out, since the clone's own Start obtains them.
// Limits already worked out by Start are copied and so count as set in the clone.
void SuperScaleScrollRect::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<SuperScaleScrollRect&>(clone);
  copy.childTransform = System::Ref<HalvaneEngine::RectTransform>(map.Map(childTransform.get()));
  copy.minScale = minScale;
  copy.maxScale = maxScale;
}

}  // namespace superList
