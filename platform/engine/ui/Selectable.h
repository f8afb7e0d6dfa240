// The controls: the selectable base with its transitions and navigation, buttons, toggles and their groups,
// sliders and scrollbars.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"

namespace HalvaneEngine::UI {

using EventSystems::AxisEventData;
using EventSystems::BaseEventData;
using EventSystems::PointerEventData;

// Needed ahead of its definition because Navigation refers to Selectable, while Selectable stores
// a Navigation by value and so needs that struct complete first.
class Selectable;

struct ColorBlock {
  DRUNE_STRUCT("HalvaneEngine.UI", ColorBlock);

  Color normalColor;
  Color highlightedColor;
  Color pressedColor;
  Color disabledColor;
  // The zero here and in fadeDuration is what a plainly constructed ColorBlock holds. Selectable
  // starts its own block from defaultColorBlock() instead of relying on these.
  float colorMultiplier = 0;
  float fadeDuration = 0;

  static ColorBlock defaultColorBlock();
  // Equality and GetHashCode() have to agree: two blocks that compare equal must hash alike. A
  // field added to the struct therefore has to be considered in both.
  bool operator==(const ColorBlock& o) const;
  int32_t GetHashCode() const;
};

struct Navigation {
  DRUNE_STRUCT("HalvaneEngine.UI", Navigation);

  // Horizontal (1) and Vertical (2) combine bitwise to Automatic (3), and Explicit (4) is a bit of
  // its own, so renumbering the modes would break that relation.
  enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  // The all-zero record (what null gives) is mode None.
  Mode mode = Mode::None;
  System::Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

  // The braces fill the fields by position, so mode has to stay the first member and the four
  // references must follow it. The result differs from Navigation{}, whose mode is None.
  static Navigation defaultNavigation() { return Navigation{Mode::Automatic, {}, {}, {}, {}}; }
  bool operator==(const Navigation& o) const;
  int32_t GetHashCode() const;
};

struct SpriteState {
  DRUNE_STRUCT("HalvaneEngine.UI", SpriteState);

  System::Ref<Sprite> highlightedSprite, pressedSprite, disabledSprite;
  bool operator==(const SpriteState& o) const;
  int32_t GetHashCode() const;
};

// Unlike the structs above, this is an object held through a reference, so two controls given the
// same instance share its trigger names, and a change made through one shows in the other.
class AnimationTriggers : public System::Object {
  DRUNE_CLASS("HalvaneEngine.UI", AnimationTriggers, System::Object);

public:
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string disabledTrigger = "Disabled";
};

// A control's state follows the pointer and the selection: disabled when not interactable (its own flag and
// every canvas group above), else pressed while a pointer is down on it, highlighted while the pointer is over
// it or it is selected, normal otherwise. Each change runs the transition on the target graphic.
class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IMoveHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler {
  DRUNE_CLASS("HalvaneEngine.UI", Selectable, EventSystems::UIBehaviour);

public:
  enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  // The precedence in the class comment runs from the highest number down: a control that is
  // selected with the pointer held down on it is Pressed (2), and once it stops being interactable
  // it is Disabled (3), whatever the pointer does.
  enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  Selectable();
  ~Selectable() override;

  // Hands out the list itself and not a copy, with plain pointers in it. A loop whose body may
  // change the list should run over its own copy.
  static const std::vector<Selectable*>& allSelectables();

  const Navigation& navigation() const { return _navigation; }
  // A plain store, unlike the setters for the transition, colors and sprites, which are defined
  // out of line. The same holds for set_animationTriggers, which keeps the reference it is given.
  void set_navigation(const Navigation& value) { _navigation = value; }
  Transition transition() const { return _transition; }
  void set_transition(Transition value);
  const ColorBlock& colors() const { return _colors; }
  void set_colors(const ColorBlock& value);
  const SpriteState& spriteState() const { return _spriteState; }
  void set_spriteState(const SpriteState& value);
  const System::Ref<AnimationTriggers>& animationTriggers() const { return _animationTriggers; }
  void set_animationTriggers(const System::Ref<AnimationTriggers>& value) { _animationTriggers = value; }
  Graphic* targetGraphic() const { return _targetGraphic.get(); }
  void set_targetGraphic(Graphic* value);
  // Reports the control's own flag alone. IsInteractable() also counts the canvas groups above, so
  // this can be true while the control is disabled.
  bool interactable() const { return _interactable; }
  void set_interactable(bool value);
  // A view of the target graphic and not a separate slot: it is null when there is no target or
  // when the target is some other kind of Graphic, even though targetGraphic() is then not null.
  // set_image() likewise replaces the target graphic.
  Image* image() const { return dynamic_cast<Image*>(_targetGraphic.get()); }
  void set_image(Image* value) { set_targetGraphic(value); }
  // The object's component of type HalvaneEngine.Animator, when that type exists and the object has one.
  Component* animator() const;

  virtual bool IsInteractable() const;
  Selectable* FindSelectable(const Vector3& dir) const;
  // The four directional lookups are virtual so that a control can answer differently for each
  // direction, as Slider does by overriding all of them. FindSelectable() is not virtual and stays
  // the same for every control.
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  void OnMove(AxisEventData* eventData) override;
  void OnPointerDown(PointerEventData* eventData) override;
  void OnPointerUp(PointerEventData* eventData) override;
  void OnPointerEnter(PointerEventData* eventData) override;
  void OnPointerExit(PointerEventData* eventData) override;
  void OnSelect(BaseEventData* eventData) override;
  void OnDeselect(BaseEventData* eventData) override;
  virtual void Select();

  SelectionState currentSelectionState() const;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // A derived control that adds fields needs its own override, as Button, Toggle, Slider and
  // Scrollbar have, since this one cannot know about fields declared further down.
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition(bool instant = false);

private:
  void Navigate(AxisEventData* eventData, Selectable* target);
  // Without this initializer a new control would start with mode None, the struct's own default,
  // instead of Automatic.
  Navigation _navigation = Navigation::defaultNavigation();
  Transition _transition = Transition::ColorTint;
  ColorBlock _colors = ColorBlock::defaultColorBlock();
  SpriteState _spriteState;
  // The initializer runs for each control constructed, so each starts with its own object and
  // renaming a trigger on one leaves the others alone.
  System::Ref<AnimationTriggers> _animationTriggers = System::MakeRef<AnimationTriggers>();
  System::Ref<Graphic> _targetGraphic;
  bool _interactable = true;
  // These hold the pointer and selection inputs to the state. They are separate because they
  // overlap: when the pointer leaves a selected control, the inside flag drops but the selection
  // still keeps it highlighted.
  bool _pointerInside = false, _pointerDown = false, _hasSelection = false;
  bool _lastInteractable = true;
  SelectionState _lastState = SelectionState::Normal;
  // _lastState starts at Normal, which is also a real state, so it cannot by itself tell "Normal
  // was shown" from "nothing shown yet". This flag starts false and can carry that difference.
  bool _stateShown = false;
};

class Button : public Selectable, public EventSystems::IPointerClickHandler, public EventSystems::ISubmitHandler {
  DRUNE_CLASS("HalvaneEngine.UI", Button, Selectable);

public:
  class ButtonClickedEvent : public UIEventBase<> {
    DRUNE_CLASS("HalvaneEngine.UI", ButtonClickedEvent, System::Object);
  };

  Button() = default;
  const System::Ref<ButtonClickedEvent>& onClick() const { return _onClick; }
  // Swaps the whole event object. Listeners added to the previous one stay with it and are not
  // carried over, and code that kept the old reference no longer reaches this button.
  void set_onClick(const System::Ref<ButtonClickedEvent>& value) { _onClick = value; }
  void OnPointerClick(PointerEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  // Takes no event data, so it fits both a pointer click and a submit, whose handlers receive
  // different event types.
  void Press();
  System::Ref<ButtonClickedEvent> _onClick = System::MakeRef<ButtonClickedEvent>();
};

class Toggle;

// At most one of its toggles is on; with allowSwitchOff false one stays on once one has been.
class ToggleGroup : public EventSystems::UIBehaviour {
  DRUNE_CLASS("HalvaneEngine.UI", ToggleGroup, EventSystems::UIBehaviour);

public:
  ToggleGroup() = default;
  ~ToggleGroup() override;
  bool allowSwitchOff() const { return _allowSwitchOff; }
  // Only stores the flag. Going from true to false while every toggle is off turns none of them on
  // here; EnsureValidState() is a separate call.
  void set_allowSwitchOff(bool value) { _allowSwitchOff = value; }
  // Keeps the one-on rule when a toggle comes on: with A on and B just switched on, B stays on and
  // A has to go off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void UnregisterToggle(Toggle* toggle);
  void RegisterToggle(Toggle* toggle);
  void EnsureValidState();
  bool AnyTogglesOn() const;
  // Builds a new vector for the caller, so it stays unchanged while toggles are switched.
  // toggles() returns the live member list instead.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  const std::vector<Toggle*>& toggles() const { return _toggles; }

private:
  bool _allowSwitchOff = false;
  // Plain pointers, while each Toggle holds its group through a Ref. An entry does not stand for
  // ownership, so a toggle must be unregistered before it is destroyed or the list would keep a
  // dangling pointer.
  std::vector<Toggle*> _toggles;
};

class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler,
               public ICanvasElement {
  DRUNE_CLASS("HalvaneEngine.UI", Toggle, Selectable);

public:
  enum class ToggleTransition : int32_t { None = 0, Fade = 1 };
  class ToggleEvent : public UIEventBase<bool> {
    DRUNE_CLASS("HalvaneEngine.UI", ToggleEvent, System::Object);
  };

  Toggle() = default;
  ~Toggle() override;
  ToggleGroup* group() const { return _group.get(); }
  void set_group(ToggleGroup* value);
  bool isOn() const { return _isOn; }
  // Both public setters end in Set() and differ only in the callback flag, so a rule about
  // changing the state belongs in Set().
  void set_isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  // A public field with no setter, as is toggleTransition: assigning it runs no code, so a new
  // graphic is not brought into line with isOn by the assignment itself.
  System::Ref<Graphic> graphic;
  System::Ref<ToggleEvent> onValueChanged = System::MakeRef<ToggleEvent>();

  // The canvas update steps are deliberately empty: the toggle meets the ICanvasElement interface
  // but does no work during those passes.
  void Rebuild(CanvasUpdate) override {}
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }
  void OnPointerClick(PointerEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  // Lets the group call the private Set() directly and hand its own sendCallback value through.
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void PlayEffect(bool instant);
  void InternalToggle();
  System::Ref<ToggleGroup> _group;
  bool _isOn = false;
};

// Declared outside the controls because Slider and Scrollbar share it, each under the alias
// Direction.
enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// The value is kept within [minValue, maxValue] (whole when asked); a slider whose bounds are equal reads a
// normalized value of 0. The fill and the handle follow the value through their anchors.
class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler,
               public ICanvasElement {
  DRUNE_CLASS("HalvaneEngine.UI", Slider, Selectable);

public:
  using Direction = SliderDirection;
  class SliderEvent : public UIEventBase<float> {
    DRUNE_CLASS("HalvaneEngine.UI", SliderEvent, System::Object);
  };

  Slider() = default;
  RectTransform* fillRect() const { return _fillRect.get(); }
  void set_fillRect(RectTransform* value);
  RectTransform* handleRect() const { return _handleRect.get(); }
  void set_handleRect(RectTransform* value);
  Direction direction() const { return _direction; }
  void set_direction(Direction value);
  float minValue() const { return _minValue; }
  void set_minValue(float value);
  float maxValue() const { return _maxValue; }
  void set_maxValue(float value);
  bool wholeNumbers() const { return _wholeNumbers; }
  void set_wholeNumbers(bool value);
  virtual float value() const;
  // Virtual, and it goes through Set(), which is virtual too. SetValueWithoutNotify() calls Set()
  // directly, so an override of set_value alone does not see silent changes.
  virtual void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void set_normalizedValue(float value);
  const System::Ref<SliderEvent>& onValueChanged() const { return _onValueChanged; }
  void set_onValueChanged(const System::Ref<SliderEvent>& value) { _onValueChanged = value; }

  void Rebuild(CanvasUpdate) override {}
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }
  void OnPointerDown(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnMove(AxisEventData* eventData) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;
  void OnInitializePotentialDrag(PointerEventData* eventData) override;
  void SetDirection(Direction direction, bool includeRectLayouts);
  void OnEnable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  // Both public value setters pass through here, so an override sees notifying and silent writes
  // alike and has to respect sendCallback.
  virtual void Set(float input, bool sendCallback);

private:
  // Gives 0 for the horizontal directions and 1 for the vertical ones. Together with reverse() it
  // describes a direction fully: TopToBottom is axis 1 reversed, LeftToRight is axis 0 not
  // reversed.
  int32_t axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
  bool reverse() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
  float ClampValue(float input) const;
  // A tenth of the range, or exactly 1 for whole numbers whatever the range. Bounds of 20 and 70
  // give 5, the default 0 and 1 give 0.1, and equal bounds give 0 unless whole numbers are on.
  float stepSize() const { return _wholeNumbers ? 1 : (_maxValue - _minValue) * 0.1f; }
  void UpdateVisuals();
  void UpdateDrag(PointerEventData* eventData, Camera* cam);
  bool MayDrag(PointerEventData* eventData) const;
  System::Ref<RectTransform> _fillRect, _handleRect;
  Direction _direction = Direction::LeftToRight;
  float _minValue = 0, _maxValue = 1;
  bool _wholeNumbers = false;
  // Starts equal to the default _minValue, so a new slider is within its bounds before any setter
  // runs.
  float _value = 0;
  Vector2 _offset;
  System::Ref<SliderEvent> _onValueChanged = System::MakeRef<SliderEvent>();
};

// A bar whose handle covers `size` of its length and sits at `value`; dragging the handle moves the value.
class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
                  public EventSystems::IDragHandler,
                  public EventSystems::IInitializePotentialDragHandler {
  DRUNE_CLASS("HalvaneEngine.UI", Scrollbar, Selectable);

public:
  using Direction = SliderDirection;
  class ScrollEvent : public UIEventBase<float> {
    DRUNE_CLASS("HalvaneEngine.UI", ScrollEvent, System::Object);
  };

  Scrollbar() = default;
  RectTransform* handleRect() const { return _handleRect.get(); }
  void set_handleRect(RectTransform* value);
  Direction direction() const { return _direction; }
  void set_direction(Direction value);
  float value() const;
  // The same pairing as in Slider, but Set() is private and not virtual here, so a class derived
  // from Scrollbar cannot step into value changes.
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float size() const { return _size; }
  void set_size(float value);
  void set_numberOfSteps(int32_t value);
  // There is no setter to replace the event, unlike in Slider, so callers work with the object
  // returned here.
  const System::Ref<ScrollEvent>& onValueChanged() const { return _onValueChanged; }

  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnPointerDown(PointerEventData* eventData) override;
  void OnInitializePotentialDrag(PointerEventData* eventData) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  // A separate copy of Slider's mapping, as is reverse(). A direction added to SliderDirection
  // would count as vertical and not reversed in both classes until each copy is changed.
  int32_t axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
  bool reverse() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(PointerEventData* eventData);
  System::Ref<RectTransform> _handleRect;
  Direction _direction = Direction::LeftToRight;
  // With the default size of 0.2, a bar 100 units long has a handle of 20, which leaves 80 units
  // for it to travel.
  float _value = 0, _size = 0.2f;
  int32_t _numberOfSteps = 0;
  Vector2 _offset;
  System::Ref<ScrollEvent> _onValueChanged = System::MakeRef<ScrollEvent>();
};

// These lines follow the class bodies because a nested enum cannot be named from outside until its
// enclosing type is defined. SliderDirection sits directly in the namespace and so uses the plain
// form.
DRUNE_NESTED_ENUM("HalvaneEngine.UI", Selectable, Transition);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", Selectable, SelectionState);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", Navigation, Mode);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", Toggle, ToggleTransition);
DRUNE_ENUM("HalvaneEngine.UI", SliderDirection);

}  // namespace HalvaneEngine::UI
