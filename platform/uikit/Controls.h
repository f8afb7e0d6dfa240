// Composite controls: buttons, labels, combo boxes, progress bars and sliders. Each finds its parts among its
// children by name ("title", "icon", "bar", "bar_v", "grip", "ani") and its look by its "button" controller.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_CONTROLS_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_CONTROLS_H
#define LUMEREL_CONTROLS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Events.h"

namespace Lumerel {

class ListWidget;
class WidgetTweener;

enum class ButtonMode : int32_t { Common = 0, Check = 1, Radio = 2 };
DRUNE_ENUM("Lumerel", ButtonMode);
enum class ProgressTitleType : int32_t { Percent = 0, ValueAndMax = 1, Value = 2, Max = 3 };
DRUNE_ENUM("Lumerel", ProgressTitleType);

// The text a title child shows, whatever kind it is (a text field, a label, a button).
void SetTitleText(Widget* titleObject, const std::optional<std::string>& text);
TextFieldWidget* FindTextField(Widget* titleObject);

// A clickable composite with a title and an icon (each with a selected variant) and a state its "button"
// controller shows: up, down, over, selectedOver, disabled, selectedDisabled. Check buttons toggle on click,
// radio buttons select; both tell their related controller page, and follow it.
class ButtonWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", ButtonWidget, CompositeWidget);

public:
  static constexpr const char* UP = "up";
  static constexpr const char* DOWN = "down";
  static constexpr const char* OVER = "over";
  static constexpr const char* SELECTED_OVER = "selectedOver";
  static constexpr const char* DISABLED = "disabled";
  static constexpr const char* SELECTED_DISABLED = "selectedDisabled";

  ButtonWidget();
  ~ButtonWidget() override;

  WidgetEventListener* onChanged();
  std::optional<std::string> icon() const override { return _icon; }
  void set_icon(const std::optional<std::string>& v) override;
  std::optional<std::string> title() const { return _title; }
  void set_title(const std::optional<std::string>& v);
  std::optional<std::string> text() const override { return _title; }
  void set_text(const std::optional<std::string>& v) override { set_title(v); }
  std::optional<std::string> selectedIcon() const { return _selectedIcon; }
  void set_selectedIcon(const std::optional<std::string>& v);
  std::optional<std::string> selectedTitle() const { return _selectedTitle; }
  void set_selectedTitle(const std::optional<std::string>& v);
  HalvaneEngine::Color titleColor() const;
  void set_titleColor(HalvaneEngine::Color c);
  HalvaneEngine::Color color() const { return titleColor(); }
  void set_color(HalvaneEngine::Color c) { set_titleColor(c); }
  int32_t titleFontSize() const;
  void set_titleFontSize(int32_t v);
  bool selected() const { return _selected; }
  // Only check and radio buttons keep a selection.
  void set_selected(bool v);
  ButtonMode mode() const { return _mode; }
  void set_mode(ButtonMode v);
  Controller* relatedController() const { return _relatedController.get(); }
  void set_relatedController(Controller* c);
  std::optional<std::string> relatedPageId() const { return _relatedPageId; }
  void set_relatedPageId(const std::optional<std::string>& v) { _relatedPageId = v; }
  System::Ref<WidgetAudioClip> sound;
  float soundVolumeScale = 1;
  bool changeStateOnClick = true;
  System::Ref<Widget> linkedPopup;

  // The state its controller shows (or would show).
  const std::string& state() const { return _state; }
  // With downEffect a common button shows "down" briefly; with clickCall the click runs as a real one.
  void FireClick(bool downEffect, bool clickCall);
  TextFieldWidget* GetTextField();
  void HandleControllerChanged(Controller* c) override;
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;

private:
  void SetState(const std::string& s);
  void SetCurrentState();
  void UpdateTitle();
  void UpdateIcon();
  void OnClick();
  bool _selected = false;
  ButtonMode _mode = ButtonMode::Common;
  std::optional<std::string> _icon, _title, _selectedIcon, _selectedTitle;
  System::Ref<Controller> _relatedController;
  std::optional<std::string> _relatedPageId;
  std::string _state = UP;
  bool _down = false, _over = false;
  System::Ref<WidgetEventListener> _onChanged;
  System::Ref<WidgetTweener> _downTimer;
};

// A title with an optional icon.
class LabelWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", LabelWidget, CompositeWidget);

public:
  LabelWidget() = default;
  std::optional<std::string> icon() const override { return _icon; }
  void set_icon(const std::optional<std::string>& v) override;
  std::optional<std::string> title() const { return _title; }
  void set_title(const std::optional<std::string>& v);
  std::optional<std::string> text() const override { return _title; }
  void set_text(const std::optional<std::string>& v) override { set_title(v); }
  // An input title can be edited.
  bool editable() const;
  void set_editable(bool v);
  HalvaneEngine::Color titleColor() const;
  void set_titleColor(HalvaneEngine::Color c);
  HalvaneEngine::Color color() const { return titleColor(); }
  void set_color(HalvaneEngine::Color c) { set_titleColor(c); }
  int32_t titleFontSize() const;
  void set_titleFontSize(int32_t v);
  TextFieldWidget* GetTextField();
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;

private:
  std::optional<std::string> _icon, _title;
  HalvaneEngine::Color _titleColor{0, 0, 0, 1};
  int32_t _titleFontSize = 12;
};

// A title over a dropdown list of items. values stand beside items, so value and selectedIndex move together;
// the dropdown opens as a root popup and a pick fires onChanged.
class ComboBoxWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", ComboBoxWidget, CompositeWidget);

public:
  using Texts = std::optional<std::vector<std::optional<std::string>>>;
  ComboBoxWidget();
  ~ComboBoxWidget() override;

  WidgetEventListener* onChanged();
  std::optional<std::string> icon() const override { return _icon; }
  void set_icon(const std::optional<std::string>& v) override;
  std::optional<std::string> title() const { return _title; }
  void set_title(const std::optional<std::string>& v);
  std::optional<std::string> text() const override { return _title; }
  void set_text(const std::optional<std::string>& v) override { set_title(v); }
  HalvaneEngine::Color titleColor() const;
  void set_titleColor(HalvaneEngine::Color c);
  int32_t titleFontSize() const;
  void set_titleFontSize(int32_t v);
  const Texts& items() const { return _items; }
  void set_items(const Texts& v);
  const Texts& icons() const { return _icons; }
  void set_icons(const Texts& v);
  const Texts& values() const { return _values; }
  void set_values(const Texts& v);
  std::vector<std::optional<std::string>> itemList() const { return _items.value_or(std::vector<std::optional<std::string>>()); }
  std::vector<std::optional<std::string>> valueList() const { return _values.value_or(std::vector<std::optional<std::string>>()); }
  std::vector<std::optional<std::string>> iconList() const { return _icons.value_or(std::vector<std::optional<std::string>>()); }
  int32_t selectedIndex() const { return _selectedIndex; }
  void set_selectedIndex(int32_t v);
  Controller* selectionController() const { return _selectionController.get(); }
  void set_selectionController(Controller* c);
  std::optional<std::string> value() const;
  void set_value(const std::optional<std::string>& v);
  PopupDirection popupDirection = PopupDirection::Auto;
  int32_t visibleItemCount;
  System::Ref<CompositeWidget> dropdown;
  System::Ref<WidgetAudioClip> sound;
  float soundVolumeScale = 1;

  // Rebuilds the dropdown's list from the items (a new dropdown when there is none).
  void UpdateDropdownList();
  void ApplyListChange();
  // Opens the dropdown under (or over) the combo box.
  void ShowDropdown();
  bool dropdownShowing() const;
  // The list inside the dropdown: its child "list".
  ListWidget* dropdownList() const;
  // A pick in the dropdown: selects, closes the dropdown and fires onChanged.
  void Pick(int32_t index);
  TextFieldWidget* GetTextField();
  void HandleControllerChanged(Controller* c) override;
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;
  void Dispose() override;

private:
  void UpdateSelection();
  Texts _items, _icons, _values;
  std::optional<std::string> _icon, _title;
  int32_t _selectedIndex = -1;
  System::Ref<Controller> _selectionController;
  bool _itemsUpdated = true;
  System::Ref<WidgetEventListener> _onChanged;
};

// Where a bar control's "bar" (horizontal) and "bar_v" (vertical) children start and how far they reach, taken
// from the children once they exist.
struct BarGeometry {
  bool captured = false;
  float maxWidth = 0, maxHeight = 0, startX = 0, startY = 0;
  // Reads the children's sizes the first time either child is there.
  void Capture(CompositeWidget* owner);
  // Sizes the bars to percent of their reach; reverse fills from the far end.
  void Place(CompositeWidget* owner, double percent, bool reverse) const;
};

// A bar between min and max showing value: its "bar" child's width (or "bar_v"'s height) follows the part, and
// its "title" child the text by titleType. reverse fills from the far end.
class ProgressBarWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", ProgressBarWidget, CompositeWidget);

public:
  ProgressBarWidget() = default;
  ~ProgressBarWidget() override;
  ProgressTitleType titleType() const { return _titleType; }
  void set_titleType(ProgressTitleType v);
  double min() const { return _min; }
  void set_min(double v);
  double max() const { return _max; }
  void set_max(double v);
  double value() const { return _value; }
  // Set at once (a running tween stops).
  void set_value(double v);
  bool reverse() const { return _reverse; }
  void set_reverse(bool v);
  // Moves the shown value to value over duration on the frame clock; value reads the target at once.
  System::Ref<WidgetTweener> TweenValue(double value, float duration);
  // Shows newValue (clamped to min..max) without changing value.
  void Update(double newValue);
  // What shows now: the part of the bar (0..1) and the title.
  double shownPercent() const { return _shownPercent; }
  std::string shownTitle() const { return _shownTitle; }
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;

private:
  ProgressTitleType _titleType = ProgressTitleType::Percent;
  double _min = 0, _max = 100, _value = 50;
  bool _reverse = false;
  double _shownPercent = 0, _shownValue = 50;
  std::string _shownTitle;
  BarGeometry _bars;
  System::Ref<WidgetTweener> _tweener;
};

// A bar with a grip dragged between min and max; whole numbers round the value.
class SliderWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", SliderWidget, CompositeWidget);

public:
  SliderWidget();
  ~SliderWidget() override;
  WidgetEventListener* onChanged();
  WidgetEventListener* onGripTouchEnd();
  ProgressTitleType titleType() const { return _titleType; }
  void set_titleType(ProgressTitleType v);
  double min() const { return _min; }
  void set_min(double v);
  double max() const { return _max; }
  void set_max(double v);
  double value() const { return _value; }
  void set_value(double v);
  bool wholeNumbers() const { return _wholeNumbers; }
  void set_wholeNumbers(bool v);
  bool changeOnClick = true;
  bool canDrag = true;

  double shownPercent() const { return _shownPercent; }
  std::string shownTitle() const { return _shownTitle; }
  // Grip drags and bar clicks, in global coordinates (the input layer raises them on the parts).
  void GripTouchBegin(HalvaneEngine::Vector2 global);
  void GripTouchMove(HalvaneEngine::Vector2 global);
  void GripTouchEnd();
  void BarClick(HalvaneEngine::Vector2 global);
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;
  void ConstructExtension() override;

private:
  void Update();
  void HookGrip();
  void SetFromPercent(double percent, bool fire);
  ProgressTitleType _titleType = ProgressTitleType::Percent;
  double _min = 0, _max = 100, _value = 50;
  bool _wholeNumbers = false;
  double _shownPercent = 0;
  std::string _shownTitle;
  BarGeometry _bars;
  HalvaneEngine::Vector2 _dragStart;
  double _dragStartPercent = 0;
  bool _dragging = false;
  Widget* _hookedGrip = nullptr;
  System::Ref<WidgetEventListener> _onChanged, _onGripTouchEnd;
};

// The title text by titleType: percent floored, the value and max rounded.
std::string ProgressTitle(ProgressTitleType type, double value, double max, double percent);

}  // namespace Lumerel

#endif  // LUMEREL_CONTROLS_H
