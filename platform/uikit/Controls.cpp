// Buttons, labels, combo boxes, progress bars and sliders.
#include "platform/uikit/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Exception.h"
#include "platform/uikit/ListWidget.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/uikit/WidgetTween.h"

namespace Lumerel {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;
using System::Ref;

void SetTitleText(Widget* titleObject, const std::optional<std::string>& text) {
  if (titleObject != nullptr) titleObject->set_text(text);
}

// Tries the object itself first, then the inner title of a label or a button, so a title that is
// itself a label or button resolves through its GetTextField(). Gives null when nothing on that
// path is a text field, and callers must test for it.
TextFieldWidget* FindTextField(Widget* titleObject) {
  if (auto* t = dynamic_cast<TextFieldWidget*>(titleObject)) return t;
  if (auto* l = dynamic_cast<LabelWidget*>(titleObject)) return l->GetTextField();
  if (auto* b = dynamic_cast<ButtonWidget*>(titleObject)) return b->GetTextField();
  return nullptr;
}

namespace {
// Does nothing without a text field. Changing the size in the format object isn't enough: the
// format has to be set back for the text to be measured with it.
void SetFontSize(TextFieldWidget* tf, int32_t size) {
  if (tf == nullptr) return;
  Ref<TextFormat> f = tf->textFormat();
  f->size = size;
  tf->set_textFormat(f);  // measures again
}
void PlaySound(WidgetAudioClip* clip, float volume) {
  if (clip != nullptr) WidgetRoot::inst()->PlayOneShotSound(clip, volume);
}
}  // namespace

// ---- ButtonWidget -----------------------------------------------------------------------------------------------

ButtonWidget::ButtonWidget() {
  // The listeners are registered under this button as their owner. The touch and roll handlers
  // only record a flag and let SetCurrentState() choose the page, so the order in which they
  // arrive doesn't matter.
  GetListener(Widget::Click)->Add(this, [this] { OnClick(); });
  GetListener(Widget::TouchBegin)->Add(this, [this] {
    _down = true;
    SetCurrentState();
  });
  GetListener(Widget::TouchEnd)->Add(this, [this] {
    _down = false;
    SetCurrentState();
  });
  GetListener(Widget::RollOver)->Add(this, [this] {
    _over = true;
    SetCurrentState();
  });
  GetListener(Widget::RollOut)->Add(this, [this] {
    _over = false;
    SetCurrentState();
  });
}

ButtonWidget::~ButtonWidget() {
  // The timer's callback captures a raw this, so it must not outlive the button.
  if (_downTimer != nullptr) _downTimer->Kill();
  if (_onChanged != nullptr) _onChanged->Detach();
}

WidgetEventListener* ButtonWidget::onChanged() {
  // Made on first use, so a button nobody listens to carries no listener until a click changes its
  // selection.
  if (_onChanged == nullptr) _onChanged = WidgetEventListener::MakeOwned(this, "onChanged");
  return _onChanged.get();
}

void ButtonWidget::set_icon(const std::optional<std::string>& v) {
  _icon = v;
  UpdateIcon();
}
void ButtonWidget::set_title(const std::optional<std::string>& v) {
  _title = v;
  UpdateTitle();
}
void ButtonWidget::set_selectedIcon(const std::optional<std::string>& v) {
  _selectedIcon = v;
  UpdateIcon();
}
void ButtonWidget::set_selectedTitle(const std::optional<std::string>& v) {
  _selectedTitle = v;
  UpdateTitle();
}

Color ButtonWidget::titleColor() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->color() : Color(0, 0, 0, 1);
}
void ButtonWidget::set_titleColor(Color c) {
  if (TextFieldWidget* tf = FindTextField(GetChild("title"))) tf->set_color(c);
}
// Reads the live text field; 0 means there is none.
int32_t ButtonWidget::titleFontSize() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->textFormat()->size : 0;
}
void ButtonWidget::set_titleFontSize(int32_t v) { SetFontSize(FindTextField(GetChild("title")), v); }

// The selected title counts only while the button is selected and one has been set. The test is
// for presence, so a selected title set to empty text still replaces the normal one. UpdateIcon()
// follows the same rule.
void ButtonWidget::UpdateTitle() {
  SetTitleText(GetChild("title"), _selected && _selectedTitle ? _selectedTitle : _title);
}
void ButtonWidget::UpdateIcon() {
  if (Widget* i = GetChild("icon")) i->set_icon(_selected && _selectedIcon ? _selectedIcon : _icon);
}

void ButtonWidget::set_mode(ButtonMode v) {
  if (_mode == v) return;
  // A Common button can't stay selected: set_selected() refuses that mode, so the flag has to be
  // cleared here on the way in, and the title and icon put back to their unselected form.
  if (v == ButtonMode::Common && _selected) {
    _selected = false;
    UpdateTitle();
    UpdateIcon();
  }
  _mode = v;
  SetCurrentState();
}

void ButtonWidget::set_selected(bool v) {
  // The equality test also ends the round trip with the controller: selecting moves the
  // controller, whose change may come back through HandleControllerChanged() with the same value.
  // No onChanged is fired from here; OnClick() does that, so changes made by code stay silent.
  if (_mode == ButtonMode::Common || _selected == v) return;
  _selected = v;
  SetCurrentState();
  UpdateTitle();
  UpdateIcon();
  // Only selecting drives the controller. Deselecting leaves its page alone, because another
  // page's button is expected to take over.
  if (_relatedController != nullptr && _relatedPageId && v) {
    // The page with the related id becomes the controller's.
    for (int32_t i = 0; i < _relatedController->pageCount(); ++i)
      if (_relatedController->GetPageId(i) == _relatedPageId) {
        if (_relatedController->selectedIndex() != i) _relatedController->set_selectedIndex(i);
        break;
      }
  }
}

void ButtonWidget::set_relatedController(Controller* c) {
  // The button takes its selection from the controller at once, but only if the related page id is
  // already set; without the id, HandleControllerChanged() leaves the selection as it is.
  _relatedController = Ref<Controller>(c);
  if (c != nullptr) HandleControllerChanged(c);
}

// Selection follows the page: the button is selected exactly while the related controller shows
// the related page. Other controllers only get the base class handling, and set_selected() still
// ignores the call for a Common button.
void ButtonWidget::HandleControllerChanged(Controller* c) {
  CompositeWidget::HandleControllerChanged(c);
  if (c != nullptr && c == _relatedController.get() && _relatedPageId)
    set_selected(c->selectedPageId() == _relatedPageId);
}

void ButtonWidget::SetState(const std::string& s) {
  // The state asked for is stored even when there is no "button" controller or when a fallback
  // page is shown instead.
  _state = s;
  Controller* c = GetController("button");
  if (c == nullptr) return;
  std::string page = s;
  // Falls back to a simpler page when the skin lacks the wanted one: SELECTED_OVER and
  // SELECTED_DISABLED become DOWN, OVER and DISABLED become UP. If the fallback is missing too,
  // the controller keeps its current page.
  if (!c->HasPage(page)) {
    if (page == SELECTED_OVER) page = DOWN;
    else if (page == OVER) page = UP;
    else if (page == SELECTED_DISABLED) page = DOWN;
    else if (page == DISABLED) page = UP;
  }
  if (c->HasPage(page)) c->SetSelectedPage(page);
}

// Earlier cases win. Graying counts only if the controller has a DISABLED page; otherwise a grayed
// button runs through the normal states. Selection comes before pressing, so pressing a selected
// button that the pointer is over shows SELECTED_OVER rather than DOWN.
void ButtonWidget::SetCurrentState() {
  if (grayed() && GetController("button") != nullptr && GetController("button")->HasPage(DISABLED))
    SetState(_selected ? SELECTED_DISABLED : DISABLED);
  else if (_selected)
    SetState(_over ? SELECTED_OVER : DOWN);
  else if (_down)
    SetState(DOWN);
  else
    SetState(_over ? OVER : UP);
}

void ButtonWidget::OnClick() {
  // Popup and onChanged handlers may release the last outside reference, so the button holds
  // itself until the method ends.
  Ref<ButtonWidget> keep(this);
  // A button without a sound of its own plays the toolkit's button sound.
  if (sound != nullptr)
    PlaySound(sound.get(), soundVolumeScale);
  else if (WidgetConfig::buttonSound != nullptr)
    PlaySound(WidgetConfig::buttonSound.get(), WidgetConfig::buttonSoundVolumeScale);
  // The sound and the popup come before the changeStateOnClick test, so they happen even for a
  // button whose state doesn't change on a click.
  if (linkedPopup != nullptr) WidgetRoot::inst()->TogglePopup(linkedPopup.get(), this);
  if (!changeStateOnClick) return;
  if (_mode == ButtonMode::Check) {
    set_selected(!_selected);
    onChanged()->Call();
  } else if (_mode == ButtonMode::Radio) {
    // Clicking a radio button that is already selected does nothing and fires no event; it is
    // deselected through its controller or by code.
    if (!_selected) {
      set_selected(true);
      onChanged()->Call();
    }
  } else if (_relatedController != nullptr && _relatedPageId) {
    // A Common button with a related page acts as a page switch: it has no selection of its own
    // and moves the controller directly to the first page with the related id.
    for (int32_t i = 0; i < _relatedController->pageCount(); ++i)
      if (_relatedController->GetPageId(i) == _relatedPageId) {
        _relatedController->set_selectedIndex(i);
        break;
      }
  }
}

// Simulates a click from code. downEffect shows the pressed page briefly, and only for Common
// buttons, since the others show their selection; clickCall runs the Click listeners, OnClick()
// among them.
void ButtonWidget::FireClick(bool downEffect, bool clickCall) {
  Ref<ButtonWidget> keep(this);
  if (downEffect && _mode == ButtonMode::Common) {
    SetState(DOWN);
    // A second call within the 0.1 seconds restarts the wait, so the earlier timer can't end the
    // pressed look too soon.
    if (_downTimer != nullptr) _downTimer->Kill();
    _downTimer = WidgetTween::DelayedCall(0.1f);
    _downTimer->SetTarget(this, TweenPropType::None);
    _downTimer->OnComplete([this](WidgetTweener*) {
      // Dropped first, so that neither the destructor nor the next FireClick() kills a timer that
      // has already finished.
      _downTimer = nullptr;
      SetCurrentState();
    });
  }
  if (clickCall) GetListener(Widget::Click)->Call();
}

TextFieldWidget* ButtonWidget::GetTextField() { return FindTextField(GetChild("title")); }


// ---- LabelWidget ------------------------------------------------------------------------------------------------

void LabelWidget::set_icon(const std::optional<std::string>& v) {
  _icon = v;
  if (Widget* i = GetChild("icon")) i->set_icon(v);
}
void LabelWidget::set_title(const std::optional<std::string>& v) {
  _title = v;
  SetTitleText(GetChild("title"), v);
}
// True only when the title resolves to a text input that is editable; plain text fields answer
// false, and set_editable() ignores them.
bool LabelWidget::editable() const {
  auto* in = dynamic_cast<TextInputWidget*>(FindTextField(GetChild("title")));
  return in != nullptr && in->editable;
}
void LabelWidget::set_editable(bool v) {
  if (auto* in = dynamic_cast<TextInputWidget*>(FindTextField(GetChild("title")))) in->editable = v;
}
Color LabelWidget::titleColor() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->color() : _titleColor;
}
void LabelWidget::set_titleColor(Color c) {
  // Kept as well as applied, so the getter has an answer when the label has no text field. The
  // font size works the same way.
  _titleColor = c;
  if (TextFieldWidget* tf = GetTextField()) tf->set_color(c);
}
int32_t LabelWidget::titleFontSize() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->textFormat()->size : _titleFontSize;
}
void LabelWidget::set_titleFontSize(int32_t v) {
  _titleFontSize = v;
  SetFontSize(GetTextField(), v);
}
TextFieldWidget* LabelWidget::GetTextField() { return FindTextField(GetChild("title")); }

// ---- ComboBoxWidget ---------------------------------------------------------------------------------------------

ComboBoxWidget::ComboBoxWidget() : visibleItemCount(WidgetConfig::defaultComboBoxVisibleItemCount) {
  GetListener(Widget::Click)->Add(this, [this] {
    // Only opens. ShowDropdown() toggles the popup, so calling it while the list is showing would
    // act on an open popup.
    if (!dropdownShowing()) ShowDropdown();
  });
}

ComboBoxWidget::~ComboBoxWidget() {
  // The list's click handler captures this combo box, and the dropdown can be referenced from
  // outside, so the handler has to go before the combo box does.
  if (ListWidget* l = dropdownList()) l->onClickItem()->Remove(this);
  if (_onChanged != nullptr) _onChanged->Detach();
}

WidgetEventListener* ComboBoxWidget::onChanged() {
  if (_onChanged == nullptr) _onChanged = WidgetEventListener::MakeOwned(this, "onChanged");
  return _onChanged.get();
}

void ComboBoxWidget::set_icon(const std::optional<std::string>& v) {
  _icon = v;
  if (Widget* i = GetChild("icon")) i->set_icon(v);
}
void ComboBoxWidget::set_title(const std::optional<std::string>& v) {
  _title = v;
  SetTitleText(GetChild("title"), v);
}
Color ComboBoxWidget::titleColor() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->color() : Color(0, 0, 0, 1);
}
void ComboBoxWidget::set_titleColor(Color c) {
  if (TextFieldWidget* tf = GetTextField()) tf->set_color(c);
}
int32_t ComboBoxWidget::titleFontSize() const {
  TextFieldWidget* tf = FindTextField(GetChild("title"));
  return tf != nullptr ? tf->textFormat()->size : 0;
}
void ComboBoxWidget::set_titleFontSize(int32_t v) { SetFontSize(GetTextField(), v); }

namespace {
// Bounds-checked read: a missing list, -1 or an index past the end gives no text. Callers can
// therefore pass the selected index unchecked, and icons or values may be shorter than the items.
std::optional<std::string> At(const ComboBoxWidget::Texts& list, int32_t i) {
  if (!list || i < 0 || i >= static_cast<int32_t>(list->size())) return std::nullopt;
  return (*list)[static_cast<size_t>(i)];
}
int32_t SizeOf(const ComboBoxWidget::Texts& list) { return list ? static_cast<int32_t>(list->size()) : 0; }
}  // namespace

// Keeps the selected index valid for the new list. With 3 items an index of 4 becomes 2 and -1
// becomes 0; an empty or missing list gives -1. Rows are not rebuilt here but when the dropdown
// next opens. No onChanged is fired.
void ComboBoxWidget::set_items(const Texts& v) {
  _items = v;
  int32_t n = SizeOf(_items);
  if (n > 0) {
    if (_selectedIndex >= n)
      _selectedIndex = n - 1;
    else if (_selectedIndex < 0)
      _selectedIndex = 0;
  } else {
    _selectedIndex = -1;
  }
  _itemsUpdated = true;
  UpdateSelection();
}

void ComboBoxWidget::set_icons(const Texts& v) {
  _icons = v;
  _itemsUpdated = true;
  if (_selectedIndex >= 0) set_icon(At(_icons, _selectedIndex));
}

void ComboBoxWidget::set_values(const Texts& v) { _values = v; }

// Copies the selected item to the title, icon and controller. With no valid selection the title is
// emptied. The icon is touched only when an icon list exists, so one set through set_icon()
// survives otherwise.
void ComboBoxWidget::UpdateSelection() {
  if (_selectedIndex >= 0 && _selectedIndex < SizeOf(_items)) {
    set_title(At(_items, _selectedIndex));
    if (_icons) set_icon(At(_icons, _selectedIndex));
  } else {
    set_title(std::string());
  }
  // The controller moves only if it has such a page and isn't there yet, which keeps the two from
  // calling each other without end.
  if (_selectionController != nullptr && _selectedIndex >= 0 && _selectedIndex < _selectionController->pageCount() &&
      _selectionController->selectedIndex() != _selectedIndex)
    _selectionController->set_selectedIndex(_selectedIndex);
}

void ComboBoxWidget::set_selectedIndex(int32_t v) {
  // An index outside the items selects nothing, so value and the index stay in step.
  if (v < 0 || v >= SizeOf(_items)) v = -1;
  if (v == _selectedIndex) return;
  _selectedIndex = v;
  UpdateSelection();
}

// Gives nothing when no item is selected or the values list is shorter than the index.
std::optional<std::string> ComboBoxWidget::value() const { return At(_values, _selectedIndex); }

// Selects the first entry equal to v, so later duplicates can't be reached this way. When none
// matches, the selection is cleared.
void ComboBoxWidget::set_value(const std::optional<std::string>& v) {
  int32_t found = -1;
  for (int32_t i = 0; i < SizeOf(_values); ++i)
    if ((*_values)[static_cast<size_t>(i)] == v) {
      found = i;
      break;
    }
  set_selectedIndex(found);
}

// The combo box pushes its current selection to the new controller, the reverse of ButtonWidget,
// which takes its selection from the controller.
void ComboBoxWidget::set_selectionController(Controller* c) {
  _selectionController = Ref<Controller>(c);
  UpdateSelection();
}

void ComboBoxWidget::HandleControllerChanged(Controller* c) {
  CompositeWidget::HandleControllerChanged(c);
  // A page index beyond the items clears the selection. UpdateSelection() doesn't write -1 back,
  // so the controller stays on its page.
  if (c != nullptr && c == _selectionController.get()) set_selectedIndex(c->selectedIndex());
}

ListWidget* ComboBoxWidget::dropdownList() const {
  return dropdown != nullptr ? dynamic_cast<ListWidget*>(dropdown->GetChild("list")) : nullptr;
}

// A dropdown counts as showing while it has a parent; hidden, the object stays alive for reuse.
bool ComboBoxWidget::dropdownShowing() const { return dropdown != nullptr && dropdown->parent() != nullptr; }

void ComboBoxWidget::UpdateDropdownList() {
  // Without a dropdown from a skin, a bare one is built. The child must be named "list", because
  // dropdownList() finds it by that name.
  if (dropdown == nullptr) {
    dropdown = Ref<CompositeWidget>(new CompositeWidget());
    dropdown->name = "dropdown";
    Ref<ListWidget> list(new ListWidget());
    list->name = "list";
    dropdown->AddChild(list.get());
  }
  ListWidget* list = dropdownList();
  if (list == nullptr) return;
  // Removing before adding leaves one handler from this combo box however often the rows are
  // rebuilt.
  list->onClickItem()->Remove(this);
  list->onClickItem()->Add(this, [this](EventContext* c) {
    ListWidget* l = dropdownList();
    auto* item = dynamic_cast<Widget*>(c->data.ToObject().get());
    // The clicked row's child index is turned into an item index before Pick(), as that is what
    // the selection counts in.
    if (l != nullptr && item != nullptr) Pick(l->ChildIndexToItemIndex(l->GetChildIndex(item)));
  });
  // Old rows go back to the pool first, so AddItemFromPool() can hand them out again.
  list->RemoveChildrenToPool();
  int32_t n = SizeOf(_items);
  float rowHeight = 0;
  for (int32_t i = 0; i < n; ++i) {
    Widget* w = list->AddItemFromPool();
    if (w == nullptr) {
      // No item resource: a plain button with a title.
      Ref<ButtonWidget> b(new ButtonWidget());
      Ref<TextFieldWidget> t(new TextFieldWidget());
      t->name = "title";
      b->AddChild(t.get());
      // Rows are as wide as the combo box and at least 20 high: a text height of 14 gives 20, one
      // of 32 gives 32.
      b->SetSize(width(), std::max(20.f, t->textHeight()));
      w = list->AddChild(b.get());
    }
    w->set_text(At(_items, i));
    if (_icons) w->set_icon(At(_icons, i));
    // The row's name carries the item's value, or is empty when there is none.
    w->name = At(_values, i).value_or("");
    rowHeight = std::max(rowHeight, w->height());
  }
  // The width is set before the height is fitted to visibleItemCount rows, and the popup is sized
  // last from the result. It is never narrower than the combo box: 120 with a list of 150 gives
  // 150.
  list->set_width(width());
  list->ResizeToFit(visibleItemCount);
  dropdown->SetSize(std::max(width(), list->width()), list->height());
  _itemsUpdated = false;
}

void ComboBoxWidget::ApplyListChange() { _itemsUpdated = true; }

void ComboBoxWidget::ShowDropdown() {
  // Rows are rebuilt only after items or icons changed, or when no dropdown exists yet. Change an
  // item list in place and ApplyListChange() is needed to mark it.
  if (_itemsUpdated || dropdown == nullptr) UpdateDropdownList();
  // Set on each opening, so the highlight follows selections made by code since the last time; -1
  // is passed on when nothing is selected.
  if (ListWidget* list = dropdownList()) list->set_selectedIndex(_selectedIndex);
  WidgetRoot::inst()->TogglePopup(dropdown.get(), this, popupDirection);
}

void ComboBoxWidget::Pick(int32_t index) {
  // An onChanged handler may release the combo box; this reference keeps it alive to the end.
  Ref<ComboBoxWidget> keep(this);
  if (dropdown != nullptr && dropdownShowing()) WidgetRoot::inst()->HidePopup(dropdown.get());
  int32_t old = _selectedIndex;
  set_selectedIndex(index);
  // Compared after the set, since set_selectedIndex() may turn the index into -1. Picking the
  // current item again closes the list with neither sound nor event.
  if (_selectedIndex != old) {
    if (sound != nullptr) PlaySound(sound.get(), soundVolumeScale);
    onChanged()->Call();
  }
}

TextFieldWidget* ComboBoxWidget::GetTextField() { return FindTextField(GetChild("title")); }


void ComboBoxWidget::Dispose() {
  if (_disposed) return;
  Ref<ComboBoxWidget> keep(this);
  // The handler is removed while the list can still be reached; once dropdown is cleared,
  // dropdownList() returns null and the destructor has nothing left to do there.
  if (ListWidget* l = dropdownList()) l->onClickItem()->Remove(this);
  if (dropdown != nullptr) dropdown->Dispose();
  dropdown = nullptr;
  CompositeWidget::Dispose();
}

// ---- Progress bars and sliders ----------------------------------------------------------------------------------

std::string ProgressTitle(ProgressTitleType type, double value, double max, double percent) {
  // Rounds to the nearest whole number, halves away from zero: 2.5 shows as 3.
  auto whole = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
  switch (type) {
    // Rounded down, so 0.999 shows 99% and 100% appears only when the range is really full.
    case ProgressTitleType::Percent: return std::to_string(static_cast<long long>(std::floor(percent * 100))) + "%";
    case ProgressTitleType::ValueAndMax: return whole(value) + "/" + whole(max);
    case ProgressTitleType::Value: return whole(value);
    case ProgressTitleType::Max: return whole(max);
  }
  return std::string();
}

namespace {
// The part of min..max that value is; 0 when the range is empty.
double PercentOf(double value, double min, double max) {
  // Written as a negation so that a NaN bound also counts as an empty range. Otherwise a value of
  // 30 in 20..70 gives 10 / 50 = 0.2, and values outside the range are held to 0 or 1.
  if (!(max > min) || std::isnan(value)) return 0;
  return std::clamp((value - min) / (max - min), 0.0, 1.0);
}

}  // namespace

void BarGeometry::Capture(CompositeWidget* owner) {
  // Taken only once, from the full-size bars. Place() shrinks them afterwards, so a second capture
  // would take a shrunken bar for the full length.
  if (captured) return;
  Widget* h = owner->GetChild("bar");
  Widget* v = owner->GetChild("bar_v");
  // Not marked as captured, so a later call tries again once the bars have been added.
  if (h == nullptr && v == nullptr) return;
  if (h != nullptr) {
    maxWidth = h->width();
    startX = h->x();
  }
  if (v != nullptr) {
    maxHeight = v->height();
    startY = v->y();
  }
  captured = true;
}

void BarGeometry::Place(CompositeWidget* owner, double percent, bool reverse) const {
  if (Widget* bar = owner->GetChild("bar")) {
    // With a full width of 200 and 0.25, the bar becomes 50 wide. In reverse, starting at 10, it
    // moves to 10 + 200 - 50 = 160, which keeps its right edge at 210. The vertical bar works the
    // same way with height and y.
    float bw = std::round(maxWidth * static_cast<float>(percent));
    bar->set_width(bw);
    if (reverse) bar->set_x(startX + maxWidth - bw);
  }
  if (Widget* bar = owner->GetChild("bar_v")) {
    float bh = std::round(maxHeight * static_cast<float>(percent));
    bar->set_height(bh);
    if (reverse) bar->set_y(startY + maxHeight - bh);
  }
}

ProgressBarWidget::~ProgressBarWidget() {
  // The tween's callbacks capture a raw this, so the tween must stop before the bar is gone.
  if (_tweener != nullptr) _tweener->Kill();
}

void ProgressBarWidget::set_titleType(ProgressTitleType v) {
  _titleType = v;
  // Redraws from the value on screen rather than the target, so a running tween doesn't jump.
  Update(_shownValue);
}
void ProgressBarWidget::set_min(double v) {
  _min = v;
  Update(_value);
}
void ProgressBarWidget::set_max(double v) {
  _max = v;
  Update(_value);
}
void ProgressBarWidget::set_value(double v) {
  // A direct set beats a running tween, whose next step would otherwise overwrite it.
  if (_tweener != nullptr) {
    _tweener->Kill();
    _tweener = nullptr;
  }
  _value = v;
  Update(v);
}
void ProgressBarWidget::set_reverse(bool v) {
  _reverse = v;
  Update(_shownValue);
}

// Every change of look passes through here. Bar and title use the value held to the range, while
// _shownValue keeps it as given: 130 in 0..100 fills the bar and reads 100/100, but 130 is
// remembered. An empty range shows _min and an empty bar.
void ProgressBarWidget::Update(double newValue) {
  _bars.Capture(this);
  _shownValue = newValue;
  _shownPercent = PercentOf(newValue, _min, _max);
  double shown = _max > _min ? std::clamp(newValue, _min, _max) : _min;
  _shownTitle = ProgressTitle(_titleType, shown, _max, _shownPercent);
  SetTitleText(GetChild("title"), _shownTitle);
  _bars.Place(this, _shownPercent, _reverse);
}

Ref<WidgetTweener> ProgressBarWidget::TweenValue(double value, float duration) {
  // Starts from what is shown, so a new tween begun halfway through another carries on from there
  // without a jump.
  double from = _shownValue;
  if (_tweener != nullptr) _tweener->Kill();
  // The value is the target at once; only the display lags behind.
  _value = value;
  _tweener = WidgetTween::To(static_cast<float>(from), static_cast<float>(value), duration);
  _tweener->SetTarget(this, TweenPropType::None);
  _tweener->OnUpdate([this](WidgetTweener* t) { Update(t->value()->x); });
  _tweener->OnComplete([this](WidgetTweener*) {
    _tweener = nullptr;
    // The tween runs in float, so the last step redraws from the exact double.
    Update(_value);
  });
  return _tweener;
}


SliderWidget::SliderWidget() {
  GetListener(Widget::TouchBegin)->Add(this, [this](EventContext* c) {
    if (c->inputEvent() == nullptr || _dragging) return;
    Widget* grip = GetChild("grip");
    Vector2 local = GlobalToLocal(c->inputEvent()->position());
    // Touches on the grip, edges included, belong to its own handlers; only the rest counts as a
    // click on the bar. Everything is compared in the slider's own coordinates.
    if (grip != nullptr && local.x >= grip->xMin() && local.x <= grip->xMin() + grip->actualWidth() &&
        local.y >= grip->yMin() && local.y <= grip->yMin() + grip->actualHeight())
      return;
    BarClick(c->inputEvent()->position());
  });
}

SliderWidget::~SliderWidget() {
  // The remembered pointer is used only if it is still the current grip child; a grip that was
  // removed may no longer exist.
  if (_hookedGrip != nullptr && GetChild("grip") == _hookedGrip)
    for (auto kind : {Widget::TouchBegin, Widget::TouchMove, Widget::TouchEnd}) _hookedGrip->GetListener(kind)->Remove(this);
  if (_onChanged != nullptr) _onChanged->Detach();
  if (_onGripTouchEnd != nullptr) _onGripTouchEnd->Detach();
}

WidgetEventListener* SliderWidget::onChanged() {
  if (_onChanged == nullptr) _onChanged = WidgetEventListener::MakeOwned(this, "onChanged");
  return _onChanged.get();
}
WidgetEventListener* SliderWidget::onGripTouchEnd() {
  if (_onGripTouchEnd == nullptr) _onGripTouchEnd = WidgetEventListener::MakeOwned(this, "onGripTouchEnd");
  return _onGripTouchEnd.get();
}

void SliderWidget::HookGrip() {
  Widget* grip = GetChild("grip");
  // Update() calls this each time, so the test against _hookedGrip keeps the same grip from being
  // hooked twice, while a replaced grip gets its handlers.
  if (grip == nullptr || grip == _hookedGrip) return;
  _hookedGrip = grip;
  grip->GetListener(Widget::TouchBegin)->Add(this, [this](EventContext* c) {
    if (c->inputEvent() != nullptr) GripTouchBegin(c->inputEvent()->position());
    // Captured only if canDrag let the drag begin, so moves and the release reach the grip even
    // when the pointer leaves it.
    if (_dragging) c->CaptureTouch();
    // Keeps the touch from bubbling to the slider, which would look at it as a possible bar click.
    c->StopPropagation();
  });
  grip->GetListener(Widget::TouchMove)->Add(this, [this](EventContext* c) {
    if (c->inputEvent() != nullptr) GripTouchMove(c->inputEvent()->position());
  });
  grip->GetListener(Widget::TouchEnd)->Add(this, [this] { GripTouchEnd(); });
}

void SliderWidget::ConstructExtension() {
  // The full bar lengths must be read before Update() resizes the bars.
  _bars.Capture(this);
  HookGrip();
  Update();
}

void SliderWidget::set_titleType(ProgressTitleType v) {
  _titleType = v;
  Update();
}
void SliderWidget::set_min(double v) {
  _min = v;
  Update();
}
void SliderWidget::set_max(double v) {
  _max = v;
  Update();
}
void SliderWidget::set_value(double v) {
  // Rounded if whole numbers are wanted but not held to the range; Update() limits only what is
  // shown. Only SetFromPercent() fires onChanged.
  _value = _wholeNumbers ? std::round(v) : v;
  Update();
}
void SliderWidget::set_wholeNumbers(bool v) {
  _wholeNumbers = v;
  if (v) _value = std::round(_value);
  Update();
}

void SliderWidget::Update() {
  _bars.Capture(this);
  HookGrip();
  _shownPercent = PercentOf(_value, _min, _max);
  double shown = _max > _min ? std::clamp(_value, _min, _max) : _min;
  _shownTitle = ProgressTitle(_titleType, shown, _max, _shownPercent);
  SetTitleText(GetChild("title"), _shownTitle);
  _bars.Place(this, _shownPercent, false);
  // The grip's centre sits at the end of the bar.
  if (Widget* grip = GetChild("grip")) {
    // Uses the captured geometry, not the resized bar: start 10, length 200, 0.25 and a grip 20
    // wide give 10 + 50 - 10 = 50. A horizontal bar takes precedence if both exist.
    if (GetChild("bar") != nullptr)
      grip->set_x(std::round(_bars.startX + _bars.maxWidth * static_cast<float>(_shownPercent) - grip->width() / 2));
    else if (GetChild("bar_v") != nullptr)
      grip->set_y(std::round(_bars.startY + _bars.maxHeight * static_cast<float>(_shownPercent) - grip->height() / 2));
  }
}

void SliderWidget::SetFromPercent(double percent, bool fire) {
  // NaN is replaced first, because clamp would let it through.
  percent = std::clamp(std::isnan(percent) ? 0.0 : percent, 0.0, 1.0);
  double v = _min + percent * (_max - _min);
  if (_wholeNumbers) v = std::round(v);
  // Rounding can leave the range, so it is limited again: with 0..2.5 in whole numbers, 1.0 gives
  // 2.5, rounds to 3 and comes back to 2.5.
  v = _max > _min ? std::clamp(v, _min, _max) : _min;
  // Movement within the same step neither redraws nor fires. In 0..10 with whole numbers, 0.31 and
  // 0.34 both give 3.
  if (v == _value) return;
  _value = v;
  Update();
  if (fire) onChanged()->Call();
}

void SliderWidget::GripTouchBegin(Vector2 global) {
  if (!canDrag) return;
  _dragging = true;
  // The start point and start percentage are kept so that the grip doesn't jump under the finger
  // when it is touched off-centre.
  _dragStart = GlobalToLocal(global);
  _dragStartPercent = _shownPercent;
}

void SliderWidget::GripTouchMove(Vector2 global) {
  if (!_dragging) return;
  // onChanged handlers run inside SetFromPercent() and may release the slider.
  Ref<SliderWidget> keep(this);
  Vector2 local = GlobalToLocal(global);
  // Each move is measured from the start of the drag, so rounding to whole steps doesn't add up.
  // From 0.5, moving 30 along a bar of 200 gives 0.65. A length of 0 is skipped to avoid dividing
  // by it.
  if (GetChild("bar") != nullptr && _bars.maxWidth > 0)
    SetFromPercent(_dragStartPercent + (local.x - _dragStart.x) / _bars.maxWidth, true);
  else if (GetChild("bar_v") != nullptr && _bars.maxHeight > 0)
    SetFromPercent(_dragStartPercent + (local.y - _dragStart.y) / _bars.maxHeight, true);
}

void SliderWidget::GripTouchEnd() {
  if (!_dragging) return;
  // Cleared before the event, so handlers run with the drag already over. A release without a drag
  // fires nothing.
  _dragging = false;
  Ref<SliderWidget> keep(this);
  onGripTouchEnd()->Call();
}

void SliderWidget::BarClick(Vector2 global) {
  if (!changeOnClick) return;
  _bars.Capture(this);
  Ref<SliderWidget> keep(this);
  // Here the position itself counts, not a distance moved: a click at 60 on a bar starting at 10
  // and 200 long gives 50 / 200 = 0.25. Clicks beyond either end are held to 0 or 1 by
  // SetFromPercent().
  Vector2 local = GlobalToLocal(global);
  if (GetChild("bar") != nullptr && _bars.maxWidth > 0)
    SetFromPercent((local.x - _bars.startX) / _bars.maxWidth, true);
  else if (GetChild("bar_v") != nullptr && _bars.maxHeight > 0)
    SetFromPercent((local.y - _bars.startY) / _bars.maxHeight, true);
}


}  // namespace Lumerel
