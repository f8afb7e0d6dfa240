// Selectable controls: state transitions, navigation, buttons, toggles, sliders and scrollbars.
#include "platform/engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Mathf.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/SceneObject.h"

namespace HalvaneEngine::UI {

using EventSystems::EventSystem;
using EventSystems::MoveDirection;

namespace {

// Holds plain pointers in order of creation, from construction to destruction. Disabled controls
// stay in the list, so whoever searches it must filter them out.
std::vector<Selectable*>& All() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<Selectable*>();
  return *list;
}

// Scales alpha along with the colours and does not clamp, so a multiplier above 1 can give
// components above 1.
Color Times(const Color& c, float m) { return Color(c.r * m, c.g * m, c.b * m, c.a * m); }

bool LeftButton(const PointerEventData* d) {
  return d != nullptr && d->button() == PointerEventData::InputButton::Left;
}

// Finds where a direction from the centre meets the rectangle's border, in the rectangle's own
// space. The larger component is stretched to 1: for a 100 by 40 rectangle centred on 0, (0.6,
// 0.8) becomes (0.75, 1) and gives (37.5, 20). A zero direction gives the centre.
Vector2 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
  if (rect == nullptr) return Vector2::zero;
  Rect r = rect->rect();
  if (dir.x != 0 || dir.y != 0) {
    float m = std::max(std::abs(dir.x), std::abs(dir.y));
    dir = Vector2(dir.x / m, dir.y / m);
  }
  return Vector2(r.center().x + r.width * dir.x * 0.5f, r.center().y + r.height * dir.y * 0.5f);
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------------------------

ColorBlock ColorBlock::defaultColorBlock() {
  ColorBlock b;
  b.normalColor = Color(1, 1, 1, 1);
  b.highlightedColor = Color(245.0f / 255, 245.0f / 255, 245.0f / 255, 1);
  b.pressedColor = Color(200.0f / 255, 200.0f / 255, 200.0f / 255, 1);
  b.disabledColor = Color(200.0f / 255, 200.0f / 255, 200.0f / 255, 128.0f / 255);
  b.colorMultiplier = 1;
  b.fadeDuration = 0.1f;
  return b;
}

bool ColorBlock::operator==(const ColorBlock& o) const {
  return normalColor == o.normalColor && highlightedColor == o.highlightedColor && pressedColor == o.pressedColor &&
         disabledColor == o.disabledColor && System::FloatEquals(colorMultiplier, o.colorMultiplier) &&
         System::FloatEquals(fadeDuration, o.fadeDuration);
}
int32_t ColorBlock::GetHashCode() const {
  // Leaves out the multiplier and the fade time. Equal blocks still hash alike, as every field
  // used here is also compared by the equality.
  return System::HashCombine(normalColor.GetHashCode(), highlightedColor.GetHashCode(), pressedColor.GetHashCode(),
                             disabledColor.GetHashCode());
}

bool Navigation::operator==(const Navigation& o) const {
  // Targets are compared by identity, not by content.
  return mode == o.mode && selectOnUp.get() == o.selectOnUp.get() && selectOnDown.get() == o.selectOnDown.get() &&
         selectOnLeft.get() == o.selectOnLeft.get() && selectOnRight.get() == o.selectOnRight.get();
}
// Navigations that differ only in their targets share a hash, which costs lookups some speed but
// stays consistent with the equality.
int32_t Navigation::GetHashCode() const { return static_cast<int32_t>(mode); }

bool SpriteState::operator==(const SpriteState& o) const {
  return highlightedSprite.get() == o.highlightedSprite.get() && pressedSprite.get() == o.pressedSprite.get() &&
         disabledSprite.get() == o.disabledSprite.get();
}
int32_t SpriteState::GetHashCode() const {
  return static_cast<int32_t>(std::hash<const void*>{}(highlightedSprite.get()));
}

// ---- Selectable -----------------------------------------------------------------------------------------------

Selectable::Selectable() { All().push_back(this); }
Selectable::~Selectable() { std::erase(All(), this); }

const std::vector<Selectable*>& Selectable::allSelectables() { return All(); }

void Selectable::set_transition(Transition value) {
  _transition = value;
  // Changes to the look are shown without a fade, as the control's state has not changed.
  EvaluateAndTransition(true);
}
void Selectable::set_colors(const ColorBlock& value) {
  _colors = value;
  EvaluateAndTransition(true);
}
void Selectable::set_spriteState(const SpriteState& value) {
  _spriteState = value;
  EvaluateAndTransition(true);
}
void Selectable::set_targetGraphic(Graphic* value) {
  _targetGraphic = System::Ref<Graphic>(value);
  EvaluateAndTransition(true);
}
void Selectable::set_interactable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  // A control that can no longer be used must not keep the selection. This runs before the state
  // is evaluated again below.
  if (!_interactable && EventSystem::current() != nullptr &&
      EventSystem::current()->currentSelectedGameObject() == sceneObject())
    EventSystem::current()->SetSelectedGameObject(nullptr);
  EvaluateAndTransition();
}

Component* Selectable::animator() const {
  const System::Type* type = System::Type::Find("HalvaneEngine.Animator");
  // Looked up by name at run time; without a registered animator type the result is null and the
  // animation transition does nothing.
  if (type == nullptr || sceneObject() == nullptr) return nullptr;
  return GetComponent(type).get();
}

bool Selectable::IsInteractable() const {
  // Both the control's own switch and the canvas groups above it must allow interaction.
  return _interactable && CanvasGroup::GroupsAllowInteraction(transform());
}

// The order of the checks is the ranking: disabled hides a press, and a press hides selection and
// hover. A press still counts after the pointer has moved off the control, until the button is
// released.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_pointerDown) return SelectionState::Pressed;
  if (_hasSelection || _pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// Shows a state without checking it against the flags, so a caller may pass one that does not
// hold, as Button::OnSubmit does; the next Update then puts back the real one.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!isActiveAndEnabled()) return;
  // Recorded before the early returns below. A control with no graphic or animator thus counts as
  // shown, and Update does not try again every frame.
  _lastState = state;
  _stateShown = true;
  switch (_transition) {
    case Transition::ColorTint: {
      if (!_targetGraphic) return;
      const Color& c = state == SelectionState::Disabled      ? _colors.disabledColor
                       : state == SelectionState::Pressed     ? _colors.pressedColor
                       : state == SelectionState::Highlighted ? _colors.highlightedColor
                                                              : _colors.normalColor;
      _targetGraphic->CrossFadeColor(Times(c, _colors.colorMultiplier), instant ? 0.0f : _colors.fadeDuration, true,
                                     true);
      break;
    }
    case Transition::SpriteSwap: {
      Image* img = image();
      if (img == nullptr) return;
      // The normal state passes an empty reference, as there is no sprite of its own for it.
      System::Ref<Sprite> s = state == SelectionState::Disabled      ? _spriteState.disabledSprite
                              : state == SelectionState::Pressed     ? _spriteState.pressedSprite
                              : state == SelectionState::Highlighted ? _spriteState.highlightedSprite
                                                                     : System::Ref<Sprite>();
      img->set_overrideSprite(s);
      break;
    }
    case Transition::Animation: {
      // The animator hears the state as a trigger of the state's name; the other three are reset.
      auto* anim = static_cast<Animator*>(animator());
      // The cast above relies on animator() having searched for exactly this type.
      if (anim == nullptr || !anim->isActiveAndEnabled() || anim->runtimeAnimatorController() == nullptr) return;
      const AnimationTriggers& t = *_animationTriggers;
      const std::string& trigger = state == SelectionState::Disabled      ? t.disabledTrigger
                                   : state == SelectionState::Pressed     ? t.pressedTrigger
                                   : state == SelectionState::Highlighted ? t.highlightedTrigger
                                                                          : t.normalTrigger;
      // Clears triggers left over from earlier states, the wanted one included, so setting it must
      // come afterwards.
      for (const std::string* name : {&t.normalTrigger, &t.highlightedTrigger, &t.pressedTrigger, &t.disabledTrigger})
        anim->ResetTrigger(*name);
      anim->SetTrigger(trigger);
      break;
    }
    default:
      break;
  }
}

// Works out the state from the current flags, so the event handlers only have to change their flag
// and call this.
void Selectable::EvaluateAndTransition(bool instant) {
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState(), instant);
}

// Searches from the point where the direction leaves this control's rectangle to the centres of
// the others, and returns the best match or null. Only x and y of the direction count.
Selectable* Selectable::FindSelectable(const Vector3& dirIn) const {
  Vector2 dir(dirIn.x, dirIn.y);
  float m = dir.magnitude();
  // Catches a zero direction and NaN before the division.
  if (!(m > 0)) return nullptr;
  dir = Vector2(dir.x / m, dir.y / m);
  auto* rt = rectTransformOrNull();
  Vector3 pos = transform() != nullptr ? transform()->TransformPoint(Vector3(PointOnRectEdge(rt, dir).x,
                                                                             PointOnRectEdge(rt, dir).y, 0))
                                       : Vector3();
  float best = -INFINITY;
  Selectable* found = nullptr;
  for (Selectable* sel : All()) {
    // Controls that cannot be used, are inactive or have navigation turned off are never found,
    // though an explicit link can still name them.
    if (sel == this || sel->IsDestroyed() || !sel->IsInteractable() || !sel->IsActive() ||
        sel->_navigation.mode == Navigation::Mode::None || sel->transform() == nullptr)
      continue;
    auto* srt = sel->rectTransformOrNull();
    Vector2 centre = srt != nullptr ? srt->rect().center() : Vector2::zero;
    Vector3 p = sel->transform()->TransformPoint(Vector3(centre.x, centre.y, 0));
    Vector2 v(p.x - pos.x, p.y - pos.y);
    float dot = dir.x * v.x + dir.y * v.y;
    // Skips what lies behind or exactly sideways. It also skips a centre at the starting point,
    // which would divide by zero below.
    if (dot <= 0) continue;
    // The cosine of the angle divided by the distance, so both nearness and alignment count.
    // Looking right, a centre at (100, 0) scores 100 / 10000 = 0.01, while (60, 60) is nearer but
    // scores 60 / 7200, about 0.0083, and loses.
    float score = dot / v.sqrMagnitude();
    // On a tie the control created first stays.
    if (score > best) {
      best = score;
      found = sel;
    }
  }
  return found;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned as it is, even when null; no search takes its place.
  if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnLeft.get();
  // Bit 1 of the mode allows searching left and right, bit 2 up and down.
  if ((static_cast<int32_t>(_navigation.mode) & 1) != 0) return FindSelectable(Vector3(-1, 0, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnRight.get();
  if ((static_cast<int32_t>(_navigation.mode) & 1) != 0) return FindSelectable(Vector3(1, 0, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnUp.get();
  if ((static_cast<int32_t>(_navigation.mode) & 2) != 0) return FindSelectable(Vector3(0, 1, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnDown.get();
  if ((static_cast<int32_t>(_navigation.mode) & 2) != 0) return FindSelectable(Vector3(0, -1, 0));
  return nullptr;
}

void Selectable::Navigate(AxisEventData* eventData, Selectable* target) {
  // Moves the selection by writing it to the event. The activity check matters for explicit links,
  // which FindSelectable has not filtered.
  if (target != nullptr && target->IsActive() && eventData != nullptr) eventData->set_selectedObject(target->sceneObject());
}

void Selectable::OnMove(AxisEventData* eventData) {
  if (eventData == nullptr) return;
  switch (eventData->moveDir) {
    // The lookups are overridden by Slider, which returns null along its own axis to keep those
    // moves for itself.
    case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
    case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
    case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
    default: break;
  }
}

void Selectable::OnPointerDown(PointerEventData* eventData) {
  if (!LeftButton(eventData)) return;
  // Controls without navigation react to the press but do not take the selection.
  if (IsInteractable() && _navigation.mode != Navigation::Mode::None && EventSystem::current() != nullptr)
    EventSystem::current()->SetSelectedGameObject(sceneObject(), eventData);
  // Set even while the control is not interactable. The disabled state outranks it, so the press
  // shows only if interaction is allowed before the release.
  _pointerDown = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData* eventData) {
  if (!LeftButton(eventData)) return;
  // Clears the press wherever the pointer is now; the state then falls back to highlighted or
  // normal.
  _pointerDown = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData*) {
  _pointerInside = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData*) {
  _pointerInside = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData*) {
  _hasSelection = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData*) {
  _hasSelection = false;
  EvaluateAndTransition();
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while a change of selection is under way, so a selection handler cannot start
  // another one inside it.
  if (es == nullptr || es->alreadySelecting()) return;
  es->SetSelectedGameObject(sceneObject());
}

void Selectable::OnEnable() {
  // A target graphic set beforehand wins; otherwise a graphic on the same object is used.
  if (!_targetGraphic && sceneObject() != nullptr) {
    System::Ref<Component> g = GetComponent(System::TypeOf<Graphic>());
    _targetGraphic = System::StaticRefCast<Graphic>(g);
  }
  _lastInteractable = IsInteractable();
  // Shown at once, so a control does not fade in from whatever look it had before.
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  // The matching release, exit or deselect event may never come while disabled, and a leftover
  // flag would show the control pressed or highlighted on its return.
  _pointerDown = _pointerInside = _hasSelection = false;
  _stateShown = false;
}

void Selectable::Update() {
  // Canvas groups give no notice when they change, so the state is re-read each frame.
  bool now = IsInteractable();
  // Besides changed groups, this catches a state not shown yet since enabling and one forced by
  // DoStateTransition that does not match the flags.
  if (now != _lastInteractable || !_stateShown || currentSelectionState() != _lastState) {
    _lastInteractable = now;
    EvaluateAndTransition();
  }
}

void Selectable::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& s = static_cast<Selectable&>(clone);
  // Takes over the mode along with the links; the four links are then replaced by their mapped
  // counterparts, or the clone would navigate by the original's.
  s._navigation = _navigation;
  s._navigation.selectOnUp = map.Map(_navigation.selectOnUp);
  s._navigation.selectOnDown = map.Map(_navigation.selectOnDown);
  s._navigation.selectOnLeft = map.Map(_navigation.selectOnLeft);
  s._navigation.selectOnRight = map.Map(_navigation.selectOnRight);
  s._transition = _transition;
  s._colors = _colors;
  s._spriteState = _spriteState;
  s._targetGraphic = map.Map(_targetGraphic);
  s._interactable = _interactable;
}

// ---- Button ---------------------------------------------------------------------------------------------------

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  // The event reference may be empty.
  if (_onClick) _onClick->Invoke();
}

void Button::OnPointerClick(PointerEventData* eventData) {
  // Clicks with other buttons are ignored, while a submit has no button to check.
  if (!LeftButton(eventData)) return;
  Press();
}

void Button::OnSubmit(BaseEventData*) {
  Press();
  // Checked again because a click handler may have just disabled the button.
  if (!IsActive() || !IsInteractable()) return;
  // Submitting has no press and release of its own. This starts the pressed look without setting
  // _pointerDown, and the next Update returns to the real state.
  DoStateTransition(SelectionState::Pressed, false);
}

void Button::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Selectable::CopyFieldsTo(clone, map);
}

// ---- ToggleGroup ----------------------------------------------------------------------------------------------

ToggleGroup::~ToggleGroup() {
  // The destructor of a toggle calls back into its group, so toggles still listed must lose their
  // link first.
  for (Toggle* t : _toggles) t->_group = nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // A toggle that is not registered has no say over the others, which is why callers register
  // first.
  if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) return;
  // Walks a copy, as callbacks from set_isOn may register or unregister toggles and so change the
  // list. The toggle that came on must already read as on, or the others could not switch off when
  // the group needs one.
  for (Toggle* t : std::vector<Toggle*>(_toggles)) {
    if (t == toggle) continue;
    if (sendCallback)
      t->set_isOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(_toggles, toggle); }

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  // Both set_group and OnEnable register, so repeats are dropped.
  if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.push_back(toggle);
}

// Brings the group in line with its rule: if one toggle must be on and none is, the first
// registered is turned on; if several are on, the first of them stays.
void ToggleGroup::EnsureValidState() {
  if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) {
    _toggles.front()->set_isOn(true);
    NotifyToggleOn(_toggles.front());
  }
  auto on = ActiveToggles();
  if (on.size() > 1) {
    Toggle* first = on.front();
    for (Toggle* t : on) {
      if (t != first) t->set_isOn(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  // Toggles unregister when disabled, so only enabled ones normally count here.
  return std::any_of(_toggles.begin(), _toggles.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : _toggles) {
    if (t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = _allowSwitchOff;
  // Without this, Toggle::Set would find no other toggle on and turn the last one straight back
  // on. The old setting returns after the loop.
  _allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(_toggles)) {
    if (sendCallback)
      t->set_isOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  _allowSwitchOff = old;
}

// ---- Toggle ---------------------------------------------------------------------------------------------------

Toggle::~Toggle() {
  // The group keeps plain pointers and would be left with a dangling one.
  if (_group) _group->UnregisterToggle(this);
}

void Toggle::set_group(ToggleGroup* value) {
  // Leaves the old group before joining the new one, so the toggle is never listed in both. An
  // inactive toggle joins later, in OnEnable.
  if (_group) _group->UnregisterToggle(this);
  _group = System::Ref<ToggleGroup>(value);
  if (_group && IsActive()) {
    _group->RegisterToggle(this);
    // A toggle that arrives switched on turns off the others in the group.
    if (_isOn) _group->NotifyToggleOn(this);
  }
}

// Applies a new value under the group's rule, then shows and reports the result. An inactive
// toggle, or one without a group, takes the value as given.
void Toggle::Set(bool value, bool sendCallback) {
  if (_isOn == value) return;
  _isOn = value;
  if (_group && IsActive()) {
    // Keeps one toggle on where the group requires it. Switching off the only one that is on finds
    // no other, so _isOn goes back to true, and the callback below receives true rather than the
    // requested false.
    if (_isOn || (!_group->AnyTogglesOn() && !_group->allowSwitchOff())) {
      _isOn = true;
      _group->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (sendCallback && onValueChanged) onValueChanged->Invoke(_isOn);
}

void Toggle::PlayEffect(bool instant) {
  if (!graphic) return;
  // Fades the check mark over 0.1 seconds, or shows it at once.
  graphic->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  set_isOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData* eventData) {
  if (!LeftButton(eventData)) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData*) { InternalToggle(); }

// Entry point for toggles that got their group while inactive, clones among them.
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (_group) {
    // Must come before NotifyToggleOn, which ignores toggles that are not registered.
    _group->RegisterToggle(this);
    if (_isOn) _group->NotifyToggleOn(this);
  }
  PlayEffect(true);
}

void Toggle::OnDisable() {
  // A disabled toggle no longer counts towards the group's one that is on, but keeps its link so
  // that OnEnable can rejoin.
  if (_group) _group->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Selectable::CopyFieldsTo(clone, map);
  auto& t = static_cast<Toggle&>(clone);
  t.toggleTransition = toggleTransition;
  t.graphic = map.Map(graphic);
  t._isOn = _isOn;
  // Only the link is copied. The clone is listed in its group when it is enabled.
  t._group = map.Map(_group);
}

// ---- Slider ---------------------------------------------------------------------------------------------------

void Slider::set_fillRect(RectTransform* value) {
  _fillRect = System::Ref<RectTransform>(value);
  UpdateVisuals();
}
void Slider::set_handleRect(RectTransform* value) {
  _handleRect = System::Ref<RectTransform>(value);
  UpdateVisuals();
}
void Slider::set_direction(Direction value) {
  _direction = value;
  UpdateVisuals();
}
void Slider::set_minValue(float value) {
  if (System::FloatEquals(_minValue, value)) return;
  _minValue = value;
  // Brings the value into the new range and reports it if it changed. If it did not, Set returns
  // before redrawing, yet the handle still has to move: 5 sits at 0.5 in a range of 0 to 10 but at
  // 0.25 once the maximum is 20. Hence the extra UpdateVisuals, here and in set_maxValue.
  Set(_value, true);
  UpdateVisuals();
}
void Slider::set_maxValue(float value) {
  if (System::FloatEquals(_maxValue, value)) return;
  _maxValue = value;
  Set(_value, true);
  UpdateVisuals();
}
void Slider::set_wholeNumbers(bool value) {
  if (_wholeNumbers == value) return;
  _wholeNumbers = value;
  // Rounds the stored value, so a fraction lost here does not come back when whole numbers are
  // turned off again.
  Set(_value, true);
  UpdateVisuals();
}

// Rounds on reading as well, which covers a stored fraction that has not yet gone through Set.
float Slider::value() const { return _wholeNumbers ? std::round(_value) : _value; }

float Slider::ClampValue(float input) const {
  // The minimum may be the larger of the two, which makes the slider run backwards; the clamp
  // needs them in order. NaN becomes the lower bound.
  float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  float v = std::isnan(input) ? lo : Mathf::Clamp(input, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(_minValue, _maxValue)) return 0;
  // Works for a backwards range too: from 10 to 0, a value of 8 gives (8 - 10) / (0 - 10) = 0.2.
  // An empty range has returned 0 above, before it could divide by zero.
  float t = (value() - _minValue) / (_maxValue - _minValue);
  return Mathf::Clamp01(t);
}

void Slider::set_normalizedValue(float v) {
  // NaN is taken as 0, the minimum end.
  set_value(Mathf::Lerp(_minValue, _maxValue, std::isnan(v) ? 0.0f : v));
}

void Slider::Set(float input, bool sendCallback) {
  float v = ClampValue(input);
  if (_value == v) return;
  _value = v;
  // Redrawn before the callback, so listeners see the handle and fill in their new place.
  UpdateVisuals();
  if (sendCallback && _onValueChanged) _onValueChanged->Invoke(v);
}

// Places the fill and handle through their anchors, as fractions of their parents, so they need no
// update when the slider is resized.
void Slider::UpdateVisuals() {
  float nv = normalizedValue();
  int32_t a = axis();
  if (_fillRect) {
    Vector2 min = Vector2::zero, max = Vector2::one;
    System::Ref<Component> ic = _fillRect->GetComponent(System::TypeOf<Image>());
    auto* fillImage = static_cast<Image*>(ic.get());
    if (fillImage != nullptr && fillImage->type() == Image::Type::Filled) {
      // A filled image shows the value itself, and its rectangle stays stretched over the whole
      // parent.
      fillImage->set_fillAmount(nv);
    } else if (reverse()) {
      // At 0.3 a reversed fill spans 0.7 to 1; a normal one spans 0 to 0.3.
      min[a] = 1 - nv;
    } else {
      max[a] = nv;
    }
    _fillRect->set_anchorMin(min);
    _fillRect->set_anchorMax(max);
  }
  if (_handleRect) {
    Vector2 min = Vector2::zero, max = Vector2::one;
    // Both anchors meet in one point along the slider's axis, while across it the handle stays
    // stretched.
    min[a] = max[a] = reverse() ? 1 - nv : nv;
    _handleRect->set_anchorMin(min);
    _handleRect->set_anchorMax(max);
  }
}

bool Slider::MayDrag(PointerEventData* eventData) const {
  return IsActive() && IsInteractable() && LeftButton(eventData);
}

void Slider::UpdateDrag(PointerEventData* eventData, Camera* cam) {
  RectTransform* clickRect = nullptr;
  // The parent's rectangle is the track. The handle's parent is preferred, and the fill's serves a
  // slider without a handle.
  if (_handleRect) clickRect = dynamic_cast<RectTransform*>(_handleRect->parent());
  if (clickRect == nullptr && _fillRect) clickRect = dynamic_cast<RectTransform*>(_fillRect->parent());
  if (clickRect == nullptr) return;
  Rect r = clickRect->rect();
  float length = r.size()[axis()];
  if (!(length > 0)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position(), cam, local)) return;
  // The distance from the start of the track, less the point where the handle was grabbed. On a
  // track from -100 to 100, a pointer at 20 gives 120 of 200, so 0.6, or 0.4 when reversed.
  float along = local[axis()] - r.min()[axis()] - _offset[axis()];
  float v = Mathf::Clamp01(along / length);
  set_normalizedValue(reverse() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData* eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  // Cleared for each press, so a press on the track is not shifted by an earlier grab.
  _offset = Vector2::zero;
  Camera* cam = eventData->pressEventCamera();
  if (_handleRect && RectTransformUtility::RectangleContainsScreenPoint(_handleRect.get(), eventData->position(), cam)) {
    Vector2 local;
    // Grabbing the handle leaves the value alone and remembers the grabbed point, so the handle
    // does not jump when the drag begins. A press elsewhere moves it there at once.
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(_handleRect.get(), eventData->position(), cam, local))
      _offset = local;
  } else {
    UpdateDrag(eventData, cam);
  }
}

void Slider::OnDrag(PointerEventData* eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData, eventData->pressEventCamera());
}

// Moves along the slider's axis change the value by one step when there is no neighbour that way;
// other moves go to navigation. Reversed sliders flip the sign, so the handle still follows the
// direction pressed.
void Slider::OnMove(AxisEventData* eventData) {
  if (!IsActive() || !IsInteractable() || eventData == nullptr) {
    Selectable::OnMove(eventData);
    return;
  }
  bool horizontal = axis() == 0;
  switch (eventData->moveDir) {
    case MoveDirection::Left:
      if (horizontal && FindSelectableOnLeft() == nullptr)
        Set(reverse() ? value() + stepSize() : value() - stepSize(), true);
      else
        Selectable::OnMove(eventData);
      break;
    case MoveDirection::Right:
      if (horizontal && FindSelectableOnRight() == nullptr)
        Set(reverse() ? value() - stepSize() : value() + stepSize(), true);
      else
        Selectable::OnMove(eventData);
      break;
    case MoveDirection::Up:
      if (!horizontal && FindSelectableOnUp() == nullptr)
        Set(reverse() ? value() - stepSize() : value() + stepSize(), true);
      else
        Selectable::OnMove(eventData);
      break;
    case MoveDirection::Down:
      if (!horizontal && FindSelectableOnDown() == nullptr)
        Set(reverse() ? value() + stepSize() : value() - stepSize(), true);
      else
        Selectable::OnMove(eventData);
      break;
    default:
      break;
  }
}

Selectable* Slider::FindSelectableOnLeft() const {
  // Under automatic navigation a horizontal slider always reports no neighbour to the left or
  // right, which makes OnMove change the value instead of leaving the control. The up and down
  // versions do the same for a vertical one.
  if (navigation().mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
  return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  if (navigation().mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
  return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  if (navigation().mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
  return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  if (navigation().mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
  return Selectable::FindSelectableOnDown();
}

void Slider::OnInitializePotentialDrag(PointerEventData* eventData) {
  // Without a threshold the handle follows the pointer from its first movement.
  if (eventData != nullptr) eventData->set_useDragThreshold(false);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts) {
  // Read before _direction is replaced, as the layout changes below depend on what differs between
  // old and new.
  int32_t oldAxis = axis();
  bool oldReverse = reverse();
  _direction = direction;
  if (includeRectLayouts) {
    RectTransform* rt = rectTransformOrNull();
    if (rt != nullptr) {
      // Mirrors a rectangle along one axis within its parent: anchors 0.2 to 0.5 become 0.5 to
      // 0.8, a pivot of 0.3 becomes 0.7, and the position changes sign.
      auto flip = [](RectTransform* r, int32_t a) {
        Vector2 pivot = r->pivot(), pos = r->anchoredPosition(), mn = r->anchorMin(), mx = r->anchorMax();
        pivot[a] = 1 - pivot[a];
        pos[a] = -pos[a];
        // Minimum and maximum trade places in the mirror, so the new maximum is kept here before
        // the old minimum is overwritten.
        float t = 1 - mn[a];
        mn[a] = 1 - mx[a];
        mx[a] = t;
        r->set_pivot(pivot);
        r->set_anchorMin(mn);
        r->set_anchorMax(mx);
        r->set_anchoredPosition(pos);
      };
      auto swapAxes = [](RectTransform* r) {
        auto sw = [](Vector2 v) { return Vector2(v.y, v.x); };
        r->set_pivot(sw(r->pivot()));
        r->set_anchorMin(sw(r->anchorMin()));
        r->set_anchorMax(sw(r->anchorMax()));
        r->set_sizeDelta(sw(r->sizeDelta()));
        r->set_anchoredPosition(sw(r->anchoredPosition()));
      };
      if (axis() != oldAxis) {
        // Turns the direct children as well as the slider itself, so fill and handle areas fit the
        // new shape. Deeper descendants are not touched.
        for (int32_t i = 0; i < rt->childCount(); ++i)
          if (auto* c = dynamic_cast<RectTransform*>(rt->GetChild(i))) swapAxes(c);
        swapAxes(rt);
      }
      // Only the children are mirrored, along the new axis; the slider stays where it is.
      if (reverse() != oldReverse) {
        for (int32_t i = 0; i < rt->childCount(); ++i)
          if (auto* c = dynamic_cast<RectTransform*>(rt->GetChild(i))) flip(c, axis());
      }
    }
  }
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings a value set directly, as by cloning, into range without telling listeners. Set returns
  // early when nothing changed, so the visuals are refreshed separately.
  Set(_value, false);
  UpdateVisuals();
}

void Slider::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Selectable::CopyFieldsTo(clone, map);
  auto& s = static_cast<Slider&>(clone);
  // Fields are written directly rather than through setters, so cloning raises no callbacks.
  s._fillRect = map.Map(_fillRect);
  s._handleRect = map.Map(_handleRect);
  s._direction = _direction;
  s._minValue = _minValue;
  s._maxValue = _maxValue;
  s._wholeNumbers = _wholeNumbers;
  s._value = _value;
}

// ---- Scrollbar ------------------------------------------------------------------------------------------------

void Scrollbar::set_handleRect(RectTransform* value) {
  _handleRect = System::Ref<RectTransform>(value);
  UpdateVisuals();
}
void Scrollbar::set_direction(Direction value) {
  _direction = value;
  UpdateVisuals();
}

float Scrollbar::value() const {
  float v = _value;
  // Snaps to evenly spaced stops, the ends included. With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and
  // gives 0.25. Step counts of 0 and 1 leave the value continuous and avoid dividing by zero.
  if (_numberOfSteps > 1) v = std::round(v * static_cast<float>(_numberOfSteps - 1)) / static_cast<float>(_numberOfSteps - 1);
  return v;
}

void Scrollbar::set_size(float value) {
  // NaN becomes 0 here, since it could otherwise spread into the handle's anchors.
  _size = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
  UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value) {
  _numberOfSteps = value;
  Set(_value, true);
  UpdateVisuals();
}

void Scrollbar::Set(float input, bool sendCallback) {
  float old = value();
  _value = std::isnan(input) ? 0.0f : Mathf::Clamp01(input);
  // Compares the snapped values while _value keeps the exact input. With 5 steps, going from 0.27
  // to 0.3 stays at 0.25 and raises no event.
  if (old == value()) {
    UpdateVisuals();
    return;
  }
  UpdateVisuals();
  if (sendCallback && _onValueChanged) _onValueChanged->Invoke(value());
}

void Scrollbar::UpdateVisuals() {
  if (!_handleRect) return;
  Vector2 min = Vector2::zero, max = Vector2::one;
  // The handle can travel only the part of the track it does not cover. A value of 0.25 and a size
  // of 0.4 give 0.25 * 0.6 = 0.15, so the handle spans 0.15 to 0.55, or 0.45 to 0.85 when
  // reversed.
  float movement = Mathf::Clamp01(value()) * (1 - _size);
  int32_t a = axis();
  if (reverse()) {
    min[a] = 1 - movement - _size;
    max[a] = 1 - movement;
  } else {
    min[a] = movement;
    max[a] = movement + _size;
  }
  _handleRect->set_anchorMin(min);
  _handleRect->set_anchorMax(max);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData) {
  if (!LeftButton(eventData) || !_handleRect) return;
  auto* container = dynamic_cast<RectTransform*>(_handleRect->parent());
  if (container == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, eventData->position(), nullptr, local)) return;
  Rect r = container->rect();
  int32_t a = axis();
  float handleLength = r.size()[a] * _size;
  float remaining = r.size()[a] - handleLength;
  // A handle that fills its track has nowhere to go, and the division below would fail.
  if (!(remaining > 0)) return;
  // The position the handle's near edge should take, with the pointer at its grabbed point. On a
  // track of 200 with a size of 0.4, a pointer 100 along and no offset give 100 - 40 = 60 of the
  // 120 left, so 0.5.
  float handleCorner = local[a] - r.min()[a] - _offset[a] - handleLength * 0.5f;
  float v = Mathf::Clamp01(handleCorner / remaining);
  set_value(reverse() ? 1 - v : v);
}

void Scrollbar::OnBeginDrag(PointerEventData* eventData) {
  if (!IsActive() || !IsInteractable() || !LeftButton(eventData) || !_handleRect) return;
  _offset = Vector2::zero;
  Vector2 local;
  if (RectTransformUtility::RectangleContainsScreenPoint(_handleRect.get(), eventData->position(), nullptr) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(_handleRect.get(), eventData->position(), nullptr, local))
    _offset = Vector2(local.x - _handleRect->rect().center().x, local.y - _handleRect->rect().center().y);
}

void Scrollbar::OnDrag(PointerEventData* eventData) {
  if (!IsActive() || !IsInteractable()) return;
  UpdateDrag(eventData);
}

void Scrollbar::OnPointerDown(PointerEventData* eventData) {
  // A press selects the control and shows it pressed but does not move the handle; that waits for
  // OnDrag.
  Selectable::OnPointerDown(eventData);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData* eventData) {
  if (eventData != nullptr) eventData->set_useDragThreshold(false);
}

void Scrollbar::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Selectable::CopyFieldsTo(clone, map);
  auto& s = static_cast<Scrollbar&>(clone);
  s._handleRect = map.Map(_handleRect);
  s._direction = _direction;
  // The exact value is copied rather than the snapped one, so the clone behaves the same if its
  // step count changes later.
  s._value = _value;
  s._size = _size;
  s._numberOfSteps = _numberOfSteps;
}

}  // namespace HalvaneEngine::UI
