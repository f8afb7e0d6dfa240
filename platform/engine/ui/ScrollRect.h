// The scroll rect: content moved inside a viewport by drags and the wheel, held in bounds, with inertia.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <cstdint>

#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Selectable.h"

namespace HalvaneEngine::UI {

// Bounds are the content's corners in the viewport's space. A content that fits its viewport along an axis reads
// a normalized position of 0 on it. Movement settles in LateUpdate on the unscaled clock: elastic content
// springs back, clamped content never leaves the bounds, released content keeps its speed and slows by the
// deceleration rate per second.
class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup {
  DRUNE_CLASS("HalvaneEngine.UI", ScrollRect, EventSystems::UIBehaviour);

public:
  // Decides what happens past an edge. Unrestricted content gets no correction at all, elastic
  // content may pass the edge and is sprung back, and clamped content is corrected in the same
  // step that moves it.
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility : int32_t { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
  // Carries the normalized position on both axes.
  class ScrollRectEvent : public UIEventBase<Vector2> {
    DRUNE_CLASS("HalvaneEngine.UI", ScrollRectEvent, System::Object);
  };

  ScrollRect() = default;
  ~ScrollRect() override;

  RectTransform* content() const { return _content.get(); }
  // The cached bounds are not refreshed here; the next LateUpdate, or any method that calls
  // UpdateBounds, takes in the new content.
  void set_content(RectTransform* value) { _content = System::Ref<RectTransform>(value); }
  bool horizontal() const { return _horizontal; }
  void set_horizontal(bool value) { _horizontal = value; }
  bool vertical() const { return _vertical; }
  void set_vertical(bool value) { _vertical = value; }
  MovementType movementType() const { return _movementType; }
  void set_movementType(MovementType value) { _movementType = value; }
  float elasticity() const { return _elasticity; }
  void set_elasticity(float value) { _elasticity = value; }
  bool inertia() const { return _inertia; }
  void set_inertia(bool value) { _inertia = value; }
  float decelerationRate() const { return _decelerationRate; }
  void set_decelerationRate(float value) { _decelerationRate = value; }
  float scrollSensitivity() const { return _scrollSensitivity; }
  void set_scrollSensitivity(float value) { _scrollSensitivity = value; }
  RectTransform* viewport() const { return _viewport.get(); }
  // Null makes the scroll rect's own rectangle the view.
  void set_viewport(RectTransform* value) { _viewport = System::Ref<RectTransform>(value); }
  Scrollbar* horizontalScrollbar() const { return _horizontalScrollbar.get(); }
  void set_horizontalScrollbar(Scrollbar* value);
  Scrollbar* verticalScrollbar() const { return _verticalScrollbar.get(); }
  void set_verticalScrollbar(Scrollbar* value);
  ScrollbarVisibility horizontalScrollbarVisibility() const { return _hVisibility; }
  void set_horizontalScrollbarVisibility(ScrollbarVisibility value) { _hVisibility = value; }
  ScrollbarVisibility verticalScrollbarVisibility() const { return _vVisibility; }
  void set_verticalScrollbarVisibility(ScrollbarVisibility value) { _vVisibility = value; }
  float horizontalScrollbarSpacing() const { return _hSpacing; }
  void set_horizontalScrollbarSpacing(float value) { _hSpacing = value; }
  float verticalScrollbarSpacing() const { return _vSpacing; }
  void set_verticalScrollbarSpacing(float value) { _vSpacing = value; }
  const System::Ref<ScrollRectEvent>& onValueChanged() const { return _onValueChanged; }
  // Null is allowed and means that no event is raised.
  void set_onValueChanged(const System::Ref<ScrollRectEvent>& value) { _onValueChanged = value; }
  const Vector2& velocity() const { return _velocity; }
  // In units per second. It takes effect in the next LateUpdate, where inertia or the spring
  // carries it on; with inertia off it is dropped on an axis that is within bounds.
  void set_velocity(const Vector2& value) { _velocity = value; }
  Vector2 normalizedPosition() const;
  // Sets x and then y. Each stops the movement on its axis if it shifts the content.
  void set_normalizedPosition(const Vector2& value);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // Acts on the PostLayout step and ignores the others.
  void Rebuild(CanvasUpdate executing) override;
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }
  // False without content, even on an enabled object.
  bool IsActive() const override;
  // Stops coasting but does not end a drag or hold back elastic content, which still springs home
  // from past an edge.
  void StopMovement() { _velocity = Vector2::zero; }
  void OnScroll(PointerEventData* data) override;
  void OnInitializePotentialDrag(PointerEventData* eventData) override;
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnEndDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  // These layout values are fixed, so resizing the content does not change what the scroll rect
  // itself reports.
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return -1; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  int32_t layoutPriority() const override { return -1; }
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  // The step that moves the content (drags, inertia, normalized-position changes); subclasses that lay out
  // their own content override it and call this one first.
  virtual void SetContentAnchoredPosition(Vector2 position);
  // The viewport, or the scroll rect's own rectangle without one.
  RectTransform* viewRect() const;

private:
  // A box in the view's space. The size is meaningful only while min does not exceed max on either
  // axis.
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return Vector2(max.x - min.x, max.y - min.y); }
    bool operator==(const Box& o) const { return min == o.min && max == o.max; }
  };
  // Const because plain reads such as normalizedPosition need fresh bounds too; this is why the
  // two boxes are mutable.
  void UpdateBounds() const;
  Box ContentBounds() const;
  // Takes a planned move and returns what to add to it; zero means the move is allowed as it is.
  Vector2 CalculateOffset(const Vector2& delta) const;
  // The axis is 0 for x and 1 for y, here and in NormalizedOn.
  void SetNormalizedPosition(float value, int32_t axis);
  void UpdateScrollbars(const Vector2& offset);
  void UpdatePrevData();
  float NormalizedOn(int32_t axis) const;

  System::Ref<RectTransform> _content, _viewport;
  bool _horizontal = true, _vertical = true;
  MovementType _movementType = MovementType::Elastic;
  // The spring's smoothing time in seconds: smaller is stiffer.
  float _elasticity = 0.1f;
  bool _inertia = true;
  // The share of its speed that coasting content still has after one second; 1 would never slow
  // down and 0 stops at once.
  float _decelerationRate = 0.135f;
  // Content units moved for each unit of wheel delta.
  float _scrollSensitivity = 1.0f;
  System::Ref<Scrollbar> _horizontalScrollbar, _verticalScrollbar;
  // Ids for removing this object's listeners. Each is valid only with the bar held at the moment,
  // so bar and id must change together in the setters.
  int32_t _hListener = 0, _vListener = 0;
  ScrollbarVisibility _hVisibility = ScrollbarVisibility::Permanent, _vVisibility = ScrollbarVisibility::Permanent;
  float _hSpacing = 0, _vSpacing = 0;
  System::Ref<ScrollRectEvent> _onValueChanged = System::MakeRef<ScrollRectEvent>();
  Vector2 _velocity;
  // _dragging lasts from an accepted OnBeginDrag to OnEndDrag or OnDisable. _scrolling is set by
  // the wheel and cleared at the end of every LateUpdate that has content.
  bool _dragging = false, _scrolling = false;
  // Meaningful only while _dragging. The cursor is in the view's space, the content position is an
  // anchored position, and OnDrag adds the cursor's travel to the latter.
  Vector2 _pointerStartLocalCursor, _contentStartPosition;
  // The content box is widened to at least the view's size, so it may be larger than the content
  // itself.
  mutable Box _viewBounds, _contentBounds;
  // The state last shown on the scrollbars. LateUpdate compares against it to decide whether to
  // update them and raise the event.
  Box _prevViewBounds, _prevContentBounds;
  Vector2 _prevPosition;
  // False makes the next LateUpdate refresh the scrollbars without raising the event, as after a
  // new bar is set.
  bool _hasPrev = false;
};

DRUNE_NESTED_ENUM("HalvaneEngine.UI", ScrollRect, MovementType);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", ScrollRect, ScrollbarVisibility);

}  // namespace HalvaneEngine::UI
