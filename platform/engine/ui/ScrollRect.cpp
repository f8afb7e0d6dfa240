// Scroll rects: bounds, dragging, elastic and clamped movement, inertia, the wheel and the scrollbars.
#include "platform/engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

namespace HalvaneEngine::UI {

namespace {

// Turns the distance past an edge into the distance the content is allowed to show past it. The
// result grows ever more slowly and stays below viewSize: with a view of 200, an overshoot of 100
// gives (1 - 1 / 1.275) * 200, about 43. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  // Written as a negation so that a NaN size also ends here, before the division.
  if (!(viewSize > 0)) return 0;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

// A critically damped spring towards the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // An elasticity of 0 would otherwise divide by zero on the next line.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x with a polynomial. For a smoothTime of 0.1 and a step of 0.02, omega is 20,
  // x is 0.4 and the factor about 0.67; starting 50 away at rest, one step covers about 3 units
  // and leaves a velocity of about 268.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Past the target the result snaps onto it, so a long frame cannot make the spring swing to the
  // other side.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
  }
  return output;
}

bool Left(const PointerEventData* d) { return d != nullptr && d->button() == PointerEventData::InputButton::Left; }

}  // namespace

ScrollRect::~ScrollRect() {
  // The registry and both scrollbars hold ways back to this object: the bars' listeners capture
  // this, and a bar may outlive the scroll rect. Passing nullptr to the setters removes those
  // listeners.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  set_horizontalScrollbar(nullptr);
  set_verticalScrollbar(nullptr);
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value) {
  // The listener id belongs to the bar held now, so it must be used before the reference is
  // replaced.
  if (_horizontalScrollbar) _horizontalScrollbar->onValueChanged()->RemoveListener(_hListener);
  _horizontalScrollbar = System::Ref<Scrollbar>(value);
  _hasPrev = false;  // the next update sets the new bar
  if (_horizontalScrollbar)
    _hListener = _horizontalScrollbar->onValueChanged()->AddPersistentListener(
        [this](float v) { SetNormalizedPosition(v, 0); });
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value) {
  if (_verticalScrollbar) _verticalScrollbar->onValueChanged()->RemoveListener(_vListener);
  _verticalScrollbar = System::Ref<Scrollbar>(value);
  _hasPrev = false;
  // Only a change the bar reports comes back through this listener; UpdateScrollbars writes the
  // bar silently.
  if (_verticalScrollbar)
    _vListener = _verticalScrollbar->onValueChanged()->AddPersistentListener(
        [this](float v) { SetNormalizedPosition(v, 1); });
}

RectTransform* ScrollRect::viewRect() const { return _viewport ? _viewport.get() : rectTransformOrNull(); }

// Counting a rect without content as inactive is what lets the wheel and drag handlers use
// _content after this one check.
bool ScrollRect::IsActive() const { return UIBehaviour::IsActive() && _content; }

ScrollRect::Box ScrollRect::ContentBounds() const {
  RectTransform* view = viewRect();
  if (!_content || view == nullptr) return Box{};
  auto corners = _content->WorldCorners();
  // Starts inside out, so the first corner sets both ends. Rotated content gets the upright box
  // around its four corners.
  Box b{Vector2(INFINITY, INFINITY), Vector2(-INFINITY, -INFINITY)};
  for (const Vector3& c : corners) {
    Vector3 p = view->InverseTransformPoint(c);
    b.min = Vector2(std::min(b.min.x, p.x), std::min(b.min.y, p.y));
    b.max = Vector2(std::max(b.max.x, p.x), std::max(b.max.y, p.y));
  }
  return b;
}

// Refreshes both cached boxes, which the other methods read without recomputing. Call it after
// anything that moves or resizes the content or view. Without a view the old boxes stay.
void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  if (view == nullptr) return;
  Rect r = view->rect();
  _viewBounds = Box{r.min(), Vector2(r.xMax(), r.yMax())};
  _contentBounds = ContentBounds();
  if (!_content) return;
  // A content smaller than the view counts as the view's size, placed by the content's pivot.
  Vector2 size = _contentBounds.size(), viewSize = _viewBounds.size();
  Vector2 centre((_contentBounds.min.x + _contentBounds.max.x) / 2, (_contentBounds.min.y + _contentBounds.max.y) / 2);
  Vector2 pivot = _content->pivot();
  for (int32_t a = 0; a < 2; ++a) {
    float excess = viewSize[a] - size[a];
    if (excess > 0) {
      // Keeps the edge the pivot favours in place. Content from 0 to 100 in a view of 200 has an
      // excess of 100; with pivot 0 the centre moves from 50 to 100, giving 0 to 200, so the left
      // edge stays.
      centre[a] -= excess * (pivot[a] - 0.5f);
      size[a] = viewSize[a];
    }
  }
  _contentBounds = Box{Vector2(centre.x - size.x / 2, centre.y - size.y / 2),
                       Vector2(centre.x + size.x / 2, centre.y + size.y / 2)};
}

// Gives the correction to add after moving the content by delta so that no gap opens at an edge.
// With the view at 0 to 200 and content at 0 to 500, a delta of 30 puts the left edge at 30, and
// the result is -30. Gaps up to 0.001 are ignored, so rounding does not keep resting content
// moving. A locked axis gets no correction.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset;
  if (_movementType == MovementType::Unrestricted) return offset;
  Vector2 min = _contentBounds.min, max = _contentBounds.max;
  if (_horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    float maxOffset = _viewBounds.max.x - max.x, minOffset = _viewBounds.min.x - min.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (_vertical) {
    min.y += delta.y;
    max.y += delta.y;
    float maxOffset = _viewBounds.max.y - max.y, minOffset = _viewBounds.min.y - min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (!_content) return;
  // A locked axis keeps its present position whatever the caller worked out for it.
  if (!_horizontal) position.x = _content->anchoredPosition().x;
  if (!_vertical) position.y = _content->anchoredPosition().y;
  if (position != _content->anchoredPosition()) {
    _content->set_anchoredPosition(position);
    // Callers go on to read the cached boxes, so they must match the new position.
    UpdateBounds();
  }
}

float ScrollRect::NormalizedOn(int32_t axis) const {
  UpdateBounds();
  float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
  // Content that fits reads 0, never a division by zero.
  if (!(hidden > 0) || Mathf::Approximately(_contentBounds.size()[axis], _viewBounds.size()[axis])) return 0;
  // With the view at 0 to 200 and content at -75 to 225, 75 of the 100 hidden units lie before the
  // view, giving 0.75. The result is not clamped: content pulled past an edge reads below 0 or
  // above 1.
  return (_viewBounds.min[axis] - _contentBounds.min[axis]) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOn(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOn(1); }
Vector2 ScrollRect::normalizedPosition() const { return Vector2(NormalizedOn(0), NormalizedOn(1)); }
void ScrollRect::set_normalizedPosition(const Vector2& value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis) {
  if (!_content || std::isnan(value)) return;
  UpdateBounds();
  float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
  float contentMin = _viewBounds.min[axis] - value * hidden;
  Vector3 local = _content->localPosition();
  float newLocal = local[axis] + contentMin - _contentBounds.min[axis];
  // Smaller differences are treated as rounding, which leaves both the position and the velocity
  // alone.
  if (std::abs(local[axis] - newLocal) > 0.01f) {
    local[axis] = newLocal;
    _content->set_localPosition(local);
    // The content-move step runs too (the content is already in place), so subclasses that lay out their
    // content see the move.
    if (axis == 0 ? _horizontal : _vertical) SetContentAnchoredPosition(_content->anchoredPosition());
    // Leftover inertia would carry the content away from the position just set.
    _velocity[axis] = 0;
    UpdateBounds();
  }
}

// The handle covers the visible share of the content and shrinks while the content is pulled past
// an edge: a view of 200 over content of 500 gives 0.4, and with an offset of 50 it gives 0.3.
void ScrollRect::UpdateScrollbars(const Vector2& offset) {
  if (_horizontalScrollbar) {
    float size = _contentBounds.size().x > 0
                     ? Mathf::Clamp01((_viewBounds.size().x - std::abs(offset.x)) / _contentBounds.size().x)
                     : 1.0f;
    _horizontalScrollbar->set_size(size);
    // Notifying here would call the listener added in set_horizontalScrollbar, which would move
    // the content and stop its inertia.
    _horizontalScrollbar->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (_verticalScrollbar) {
    float size = _contentBounds.size().y > 0
                     ? Mathf::Clamp01((_viewBounds.size().y - std::abs(offset.y)) / _contentBounds.size().y)
                     : 1.0f;
    _verticalScrollbar->set_size(size);
    _verticalScrollbar->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

void ScrollRect::UpdatePrevData() {
  _prevPosition = _content ? _content->anchoredPosition() : Vector2::zero;
  _prevViewBounds = _viewBounds;
  _prevContentBounds = _contentBounds;
  _hasPrev = true;
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
  // Waits until layout is done, when the sizes are final. Recording them here also keeps
  // LateUpdate from reporting the layout's own change as a scroll.
  if (executing == CanvasUpdate::PostLayout) {
    UpdateBounds();
    UpdateScrollbars(Vector2::zero);
    UpdatePrevData();
  }
}

void ScrollRect::OnScroll(PointerEventData* data) {
  if (!IsActive() || data == nullptr) return;
  UpdateBounds();
  Vector2 delta = data->scrollDelta();
  // Wheel up moves the content down, as a page scrolls.
  delta.y *= -1;
  if (_vertical && !_horizontal) {
    // With one axis free, the stronger wheel direction drives it. A wheel delta of (3, 1) has
    // become (3, -1) here, so a vertical rect moves by 3.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (_horizontal && !_vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (data->IsScrolling()) _scrolling = true;
  Vector2 position = _content->anchoredPosition();
  position = Vector2(position.x + delta.x * _scrollSensitivity, position.y + delta.y * _scrollSensitivity);
  // Elastic content may be wheeled past the edge; LateUpdate brings it back.
  if (_movementType == MovementType::Clamped) {
    Vector2 off = CalculateOffset(Vector2(position.x - _content->anchoredPosition().x,
                                          position.y - _content->anchoredPosition().y));
    position = Vector2(position.x + off.x, position.y + off.y);
  }
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData* eventData) {
  if (!Left(eventData)) return;
  // Pressing on content that is still coasting stops it, even if no drag follows.
  _velocity = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData) {
  if (!Left(eventData) || !IsActive()) return;
  UpdateBounds();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData->position(),
                                                               eventData->pressEventCamera(), local))
    return;
  // OnDrag measures from these two starting points rather than from the last event, so errors do
  // not add up over a drag. If the pointer cannot be mapped into the view, no drag is started.
  _pointerStartLocalCursor = local;
  _contentStartPosition = _content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData* eventData) {
  if (!Left(eventData)) return;
  _dragging = false;
}

void ScrollRect::OnDrag(PointerEventData* eventData) {
  if (!_dragging || !Left(eventData) || !IsActive()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData->position(),
                                                               eventData->pressEventCamera(), local))
    return;
  UpdateBounds();
  Vector2 pointerDelta(local.x - _pointerStartLocalCursor.x, local.y - _pointerStartLocalCursor.y);
  Vector2 position(_contentStartPosition.x + pointerDelta.x, _contentStartPosition.y + pointerDelta.y);
  // CalculateOffset expects a move relative to where the content is now, not to where the drag
  // began.
  Vector2 offset = CalculateOffset(Vector2(position.x - _content->anchoredPosition().x,
                                           position.y - _content->anchoredPosition().y));
  position = Vector2(position.x + offset.x, position.y + offset.y);
  // Adding the offset has put the content exactly on the edge; the rubber amount then lets it out
  // again. Dragged 100 past the left edge of a view of 200, the offset is -100 and the content
  // rests about 43 past the edge.
  if (_movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  if (!_content) return;
  UpdateBounds();
  float deltaTime = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero);
  // While a drag is on, OnDrag alone places the content.
  if (deltaTime > 0 && !_dragging && (offset != Vector2::zero || _velocity != Vector2::zero)) {
    Vector2 position = _content->anchoredPosition();
    for (int32_t a = 0; a < 2; ++a) {
      if (_movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = _velocity[a];
        // The wheel gets a spring three times slower, so scrolling past the edge is not undone at
        // once.
        float smoothTime = _scrolling ? _elasticity * 3.0f : _elasticity;
        position[a] = SmoothDamp(_content->anchoredPosition()[a], _content->anchoredPosition()[a] + offset[a], speed,
                                 smoothTime, deltaTime);
        // The spring nears its target ever more slowly; cutting off speeds below 1 unit per second
        // lets it come to rest.
        if (std::abs(speed) < 1) speed = 0;
        _velocity[a] = speed;
      } else if (_inertia) {
        // Raising the rate to the elapsed time makes the slowdown independent of the frame rate:
        // at 0.135, a speed of 1000 is 135 after one second.
        _velocity[a] *= std::pow(_decelerationRate, deltaTime);
        if (std::abs(_velocity[a]) < 1) _velocity[a] = 0;
        position[a] += _velocity[a] * deltaTime;
      } else {
        _velocity[a] = 0;
      }
    }
    if (_movementType == MovementType::Clamped) {
      Vector2 off = CalculateOffset(Vector2(position.x - _content->anchoredPosition().x,
                                            position.y - _content->anchoredPosition().y));
      position = Vector2(position.x + off.x, position.y + off.y);
    }
    SetContentAnchoredPosition(position);
  }
  // Follows the pointer's speed during a drag so that releasing it leaves a velocity to coast on.
  // At a step of 0.02 each frame takes a fifth of the new speed, which evens out jitter. It needs
  // last frame's _prevPosition, so it must run before UpdatePrevData.
  if (_dragging && _inertia && deltaTime > 0) {
    Vector2 p = _content->anchoredPosition();
    Vector2 newVelocity((p.x - _prevPosition.x) / deltaTime, (p.y - _prevPosition.y) / deltaTime);
    _velocity = Vector2::Lerp(_velocity, newVelocity, deltaTime * 10);
  }
  if (!_hasPrev || !(_viewBounds == _prevViewBounds) || !(_contentBounds == _prevContentBounds) ||
      _content->anchoredPosition() != _prevPosition) {
    UpdateScrollbars(offset);
    // The first pass only sets the baseline and raises no event.
    if (_hasPrev && _onValueChanged) _onValueChanged->Invoke(normalizedPosition());
    // Recorded after the event, so a move made by a listener is not reported again next frame.
    UpdatePrevData();
  }
  _scrolling = false;
}

void ScrollRect::OnEnable() {
  CanvasUpdateRegistry::Install();
  // Queues the Rebuild that takes the first bounds and sets the scrollbars.
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  // The end of a drag may never arrive once disabled, so the rect must not wake up in the middle
  // of one.
  _dragging = false;
  _scrolling = false;
  _velocity = Vector2::zero;
}

void ScrollRect::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& s = static_cast<ScrollRect&>(clone);
  s._content = map.Map(_content);
  s._viewport = map.Map(_viewport);
  s._horizontal = _horizontal;
  s._vertical = _vertical;
  s._movementType = _movementType;
  s._elasticity = _elasticity;
  s._inertia = _inertia;
  s._decelerationRate = _decelerationRate;
  s._scrollSensitivity = _scrollSensitivity;
  // The setters are needed here, as they give the clone its own listener on its bar; copying the
  // references alone would leave the bar unable to move the clone's content.
  s.set_horizontalScrollbar(map.Map(_horizontalScrollbar).get());
  s.set_verticalScrollbar(map.Map(_verticalScrollbar).get());
  s._hVisibility = _hVisibility;
  s._vVisibility = _vVisibility;
  s._hSpacing = _hSpacing;
  s._vSpacing = _vSpacing;
}

}  // namespace HalvaneEngine::UI
