// Windows and the root: stacking, the modal layer, popups, tooltips, focus, content scale; drag state; the ticker.
#include "platform/uikit/WidgetRoot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetTween.h"

namespace Lumerel {

using HalvaneEngine::Vector2;
using System::Ref;

void ResetWidgetIdsForTests();

// ---- Window ----------------------------------------------------------------------------------------------------

Window::Window() { focusable = true; }

// The click listener holds a bare pointer to this window, so it must come off the button, which
// may outlive the window.
Window::~Window() {
  if (_closeButton != nullptr) _closeButton->GetListener(Widget::Click)->Remove(this);
}

void Window::set_contentPane(CompositeWidget* pane) {
  if (_contentPane.get() == pane) return;
  if (_contentPane != nullptr) RemoveChild(_contentPane.get());
  _contentPane = pane;
  _frame = nullptr;
  if (pane != nullptr) {
    AddChild(pane);
    SetSize(pane->width(), pane->height());
    // The window takes the pane's size before the relation is added, so the two start out equal
    // and later resizes of the window carry over to the pane.
    pane->AddRelation(this, RelationType::Size);
    // The frame's parts are found by fixed child names. A "frame" child that is not a
    // CompositeWidget counts as no frame.
    _frame = dynamic_cast<CompositeWidget*>(pane->GetChild("frame"));
    if (_frame != nullptr) {
      set_closeButton(_frame->GetChild("closeButton"));
      dragArea = _frame->GetChild("dragArea");
      contentArea = _frame->GetChild("contentArea");
    }
  }
}

void Window::set_closeButton(Widget* w) {
  // The listener is filed under this window, so removing it by that key stops the former button
  // from closing the window. Passing null only detaches.
  if (_closeButton != nullptr) _closeButton->GetListener(Widget::Click)->Remove(this);
  _closeButton = w;
  if (w != nullptr) w->GetListener(Widget::Click)->Add(this, [this](EventContext* c) { CloseEventHandler(c); });
}

// Top means above the other windows of the root; a child that is not a window may still lie over
// it.
bool Window::isTop() const {
  WidgetRoot* r = parent() != nullptr ? dynamic_cast<WidgetRoot*>(parent()) : nullptr;
  return r != nullptr && r->GetTopWindow() == this;
}

void Window::Show() { ShowOn(WidgetRoot::inst()); }

void Window::ShowOn(WidgetRoot* r) {
  if (r == nullptr) throw System::ArgumentNullException("A root to show the window on is needed.", "r");
  r->ShowWindow(this);
}

void Window::Hide() {
  if (isShowing()) DoHideAnimation();
}

// A window that is on no root falls back to the shared one, and instOrNull avoids creating a root
// merely to hide something.
void Window::HideImmediately() {
  WidgetRoot* r = parent() != nullptr ? dynamic_cast<WidgetRoot*>(parent()) : nullptr;
  if (r == nullptr) r = WidgetRoot::instOrNull();
  if (r != nullptr) r->HideWindowImmediately(this);
}

// A 400 by 300 window on a 1136 by 640 root goes to (368, 170). With restraint, the two relations
// keep it centred after later size changes; without it, this is a one-time placement.
void Window::CenterOn(WidgetRoot* r, bool restraint) {
  if (r == nullptr) throw System::ArgumentNullException("A root to centre on is needed.", "r");
  SetXY(std::round((r->width() - width()) / 2), std::round((r->height() - height()) / 2), true);
  if (restraint) {
    AddRelation(r, RelationType::Center_Center);
    AddRelation(r, RelationType::Middle_Middle);
  }
}

// A window that is showing but lies under another window is shown again, not hidden, since isTop
// is false for it.
void Window::ToggleStatus() {
  if (isTop())
    Hide();
  else
    Show();
}

void Window::BringToFront() {
  WidgetRoot* r = parent() != nullptr ? dynamic_cast<WidgetRoot*>(parent()) : nullptr;
  if (r != nullptr) r->BringToFront(this);
}

void Window::AddUISource(IWidgetSource* source) {
  if (source == nullptr) throw System::ArgumentNullException("A content source is needed.", "source");
  // The list holds references to host objects, which keeps the sources alive, so a source must be
  // one. Init casts each entry back to the interface, relying on this check.
  auto* object = dynamic_cast<System::Object*>(source);
  if (object == nullptr) throw System::ArgumentException("A content source must be a host object.", "source");
  _uiSources.emplace_back(object);
}

void Window::Init() {
  // ShowWindow calls this on every show, so a window that is ready or still waiting for its
  // sources must not start over.
  if (_inited || _loading) return;
  std::vector<System::Ref<System::Object>> pending;
  for (const auto& object : _uiSources)
    if (!dynamic_cast<IWidgetSource*>(object.get())->loaded()) pending.push_back(object);
  if (pending.empty()) {
    FinishInit(false);
    return;
  }
  _loading = true;
  // The window waits for its sources; the last one to call back initialises it. Sources that load within Load
  // are counted once all have been started, so the show that called Init is the only one.
  Ref<Window> self(this);
  // While this is set SourceLoaded returns at once, so a source that calls back within Load cannot
  // finish the window in the middle of the loop.
  _startingLoads = true;
  try {
    for (const auto& object : pending)
      dynamic_cast<IWidgetSource*>(object.get())->Load([self] { self->SourceLoaded(); });
  } catch (...) {
    // Both flags are cleared so that a later show can try again. Callbacks from sources already
    // started are then ignored, because _loading is false.
    _startingLoads = false;
    _loading = false;
    throw;
  }
  _startingLoads = false;
  // If a source is still loading, _loading stays set and the window is finished by SourceLoaded
  // instead.
  for (const auto& object : _uiSources)
    if (!dynamic_cast<IWidgetSource*>(object.get())->loaded()) return;
  _loading = false;
  FinishInit(false);
}

// Every callback checks the whole list, so the order of loading does not matter: with sources A
// and B, A's callback returns while B is unloaded and B's finishes the window.
void Window::SourceLoaded() {
  if (!_loading || _startingLoads) return;
  for (const auto& object : _uiSources)
    if (!dynamic_cast<IWidgetSource*>(object.get())->loaded()) return;
  _loading = false;
  // True, because ShowWindow has already run and skipped the show animation of a window that was
  // not initialised.
  FinishInit(true);
}

void Window::FinishInit(bool showNow) {
  if (_inited) return;
  // Set before OnInit, so an OnInit that shows the window again does not initialise it a second
  // time.
  _inited = true;
  OnInit();
  // A window that was shown while its sources loaded shows now; otherwise the root's show follows this.
  if (showNow && isShowing()) DoShowAnimation();
}

void Window::ShowModalWait(int32_t requestingCmd) {
  // Zero stands for no particular command and leaves the one already recorded in place.
  if (requestingCmd != 0) _requestingCmd = requestingCmd;
  _modalWaiting = true;
}

bool Window::CloseModalWait(int32_t requestingCmd) {
  // A command other than zero must match the one recorded. After ShowModalWait(5),
  // CloseModalWait(7) returns false and the wait goes on, while 5 or 0 ends it.
  if (requestingCmd != 0 && _requestingCmd != requestingCmd) return false;
  _requestingCmd = 0;
  _modalWaiting = false;
  return true;
}

void Window::CloseEventHandler(EventContext* context) {
  (void)context;
  Hide();
}

void Window::NotifyShown() { OnShown(); }
void Window::NotifyHidden() { OnHide(); }

// ---- WidgetContentScaler ---------------------------------------------------------------------------------------

void WidgetContentScaler::Recompute() {
  float sw = static_cast<float>(HalvaneEngine::Screen::width());
  float sh = static_cast<float>(HalvaneEngine::Screen::height());
  float f = 1;
  if (activeUseDesignResolution && activeDesignResolutionX > 0 && activeDesignResolutionY > 0 && sw > 0 && sh > 0) {
    // The design resolution is taken in the screen's orientation.
    float dx = static_cast<float>(activeDesignResolutionX), dy = static_cast<float>(activeDesignResolutionY);
    // A design of 1136 by 640 on a 1080 by 1920 screen is read as 640 by 1136, giving min(1.6875,
    // 1.69) = 1.6875.
    if (!activeIgnoreOrientation && (sw > sh) != (dx > dy)) std::swap(dx, dy);
    switch (activeScreenMatchMode) {
      // The smaller ratio lets the whole design fit on the screen; the other two modes fit one
      // side and let the other run over or fall short.
      case ScreenMatchMode::MatchWidthOrHeight: f = std::min(sw / dx, sh / dy); break;
      case ScreenMatchMode::MatchWidth: f = sw / dx; break;
      case ScreenMatchMode::MatchHeight: f = sh / dy; break;
    }
  } else if (!activeUseDesignResolution) {
    f = activeConstantScaleFactor;
  }
  // Catches zero, negative, NaN and infinite factors, as the root divides the screen size by this
  // value.
  if (!(f > 0) || !std::isfinite(f)) f = 1;
  scaleFactor = f;
  // The limits are exclusive: a factor of 2 gives level 1, 2.5 gives level 2, and anything above 3
  // gives level 3.
  scaleLevel = f > 3 ? 3 : (f > 2 ? 2 : (f > 1 ? 1 : 0));
}

// ---- WidgetRoot ------------------------------------------------------------------------------------------------

namespace {
// A static inside a function is made on first use, so the slot is ready whatever order the
// program's statics are built in.
Ref<WidgetRoot>& RootSlot() {
  static Ref<WidgetRoot> root;
  return root;
}
}  // namespace

WidgetRoot::WidgetRoot() {
  name = "WidgetRoot";
  displayObject()->name = "WidgetRoot";
}

WidgetRoot* WidgetRoot::inst() {
  Ref<WidgetRoot>& r = RootSlot();
  if (r == nullptr || r->isDisposed()) {
    // The slot is filled before the root is attached and scaled, so code that asks for the root
    // during those steps gets this one and does not make another.
    r = Ref<WidgetRoot>(new WidgetRoot());
    Stage::inst()->AddChild(r->displayObject());
    r->ApplyContentScaleFactor();
    WidgetUpdater::EnsureRunning();
  }
  return r.get();
}

WidgetRoot* WidgetRoot::instOrNull() {
  Ref<WidgetRoot>& r = RootSlot();
  return r != nullptr && !r->isDisposed() ? r.get() : nullptr;
}

void WidgetRoot::Dispose() {
  if (_disposed) return;
  // Clearing the slot at the end may drop the last other reference, and the root must live until
  // this method returns.
  Ref<WidgetRoot> keep(this);
  _popups.clear();
  _tooltipWin = nullptr;
  _pendingTooltip = nullptr;
  _focus = nullptr;
  // The layer is a child only while a modal window is showing, so disposing the children would
  // miss it at other times.
  if (_modalLayer != nullptr) _modalLayer->Dispose();
  CompositeWidget::Dispose();
  // The slot may be empty already or hold a newer root, which must stay.
  if (RootSlot().get() == this) RootSlot() = nullptr;
}

// Made on first use and then kept, on or off the root. The size relation keeps it covering the
// root when the content scale changes.
ShapeWidget* WidgetRoot::modalLayer() {
  if (_modalLayer == nullptr) {
    _modalLayer = Ref<ShapeWidget>(new ShapeWidget());
    _modalLayer->name = "ModalLayer";
    _modalLayer->SetSize(width(), height());
    _modalLayer->DrawRect(0, HalvaneEngine::Color(), WidgetConfig::modalLayerColor);
    _modalLayer->AddRelation(this, RelationType::Size);
  }
  return _modalLayer.get();
}

// Reads the layer's place instead of searching the windows, so it is as current as the last
// AdjustModalLayer call.
bool WidgetRoot::hasModalWindow() const {
  return _modalLayer != nullptr && _modalLayer->parent() == this;
}

void WidgetRoot::set_focus(Widget* w) {
  if (w == _focus) return;
  // Keeps the old widget alive while the focus handlers run, even if they remove it.
  Ref<Widget> old(_focus);
  // Changed before the events go out, so handlers already see the new focus.
  _focus = w;
  if (old != nullptr && !old->isDisposed()) old->DispatchEvent(std::string("onFocusOut"));
  if (w != nullptr) w->DispatchEvent(std::string("onFocusIn"));
  // Passes _focus and not w: a handler above may have moved the focus on, and the stage should get
  // the final one.
  if (Stage* s = Stage::instOrNull()) s->OnRootFocusChanged(_focus);
}

Widget* WidgetRoot::touchTarget() const {
  Stage* s = Stage::instOrNull();
  return s != nullptr ? DisplayObjectToWidget(s->touchTarget()) : nullptr;
}

// Overrides whatever a WidgetContentScaler set, until that component applies its settings again,
// for example after a change of screen size.
void WidgetRoot::SetContentScaleFactor(float constantScaleFactor) {
  WidgetContentScaler::activeUseDesignResolution = false;
  WidgetContentScaler::activeConstantScaleFactor = constantScaleFactor;
  ApplyContentScaleFactor();
}

void WidgetRoot::SetContentScaleFactor(int32_t dx, int32_t dy) {
  SetContentScaleFactor(dx, dy, ScreenMatchMode::MatchWidthOrHeight);
}

// The ignore-orientation setting is not touched here, so a value left by a scaler still counts.
void WidgetRoot::SetContentScaleFactor(int32_t dx, int32_t dy, ScreenMatchMode mode) {
  WidgetContentScaler::activeUseDesignResolution = true;
  WidgetContentScaler::activeDesignResolutionX = dx;
  WidgetContentScaler::activeDesignResolutionY = dy;
  WidgetContentScaler::activeScreenMatchMode = mode;
  ApplyContentScaleFactor();
}

void WidgetRoot::ApplyContentScaleFactor() {
  WidgetContentScaler::Recompute();
  float f = WidgetContentScaler::scaleFactor;
  SetScale(f, f);
  // Rounded up so the scaled root covers the whole screen. A width of 1000 at factor 3 gives 334,
  // which spans 1002 pixels; 333 would leave one pixel bare.
  SetSize(std::ceil(static_cast<float>(HalvaneEngine::Screen::width()) / f),
          std::ceil(static_cast<float>(HalvaneEngine::Screen::height()) / f));
}

void WidgetRoot::ShowWindow(Window* win) {
  if (win == nullptr) throw System::ArgumentNullException("A window to show is needed.", "win");
  Ref<Window> keep(win);
  // Must be read before AddChild, after which the parent is this root in every case. It keeps the
  // show animation from running again for a window already showing.
  bool wasShowing = win->parent() == this;
  AddChild(win);
  // Init comes after AddChild so OnInit finds the window on its root, and before the position
  // checks because OnInit may change the size.
  win->Init();
  // Only a window wholly outside is pulled back. On a root 1000 wide, a window 200 wide at x =
  // 1100 moves to 800 and one at -250 moves to 0, while one partly in view stays.
  if (win->x() > width())
    win->set_x(width() - win->width());
  else if (win->x() + win->width() < 0)
    win->set_x(0);
  if (win->y() > height())
    win->set_y(height() - win->height());
  else if (win->y() + win->height() < 0)
    win->set_y(0);
  AdjustModalLayer();
  // A window still loading its sources shows once they are loaded.
  if (!wasShowing && win->inited()) win->DoShowAnimation();
}

void WidgetRoot::HideWindow(Window* win) {
  if (win == nullptr) throw System::ArgumentNullException("A window to hide is needed.", "win");
  win->Hide();
}

void WidgetRoot::HideWindowImmediately(Window* win, bool dispose) {
  if (win == nullptr) throw System::ArgumentNullException("A window to hide is needed.", "win");
  // The root may hold the last reference, and the window is still needed after its removal for the
  // hidden notice and the dispose.
  Ref<Window> keep(win);
  bool shown = win->parent() == this;
  if (shown) RemoveChild(win, false);
  // Done before NotifyHidden, so an OnHide that asks hasModalWindow gets the state without this
  // window.
  AdjustModalLayer();
  if (shown) win->NotifyHidden();
  if (dispose) win->Dispose();
}

void WidgetRoot::BringToFront(Window* win) {
  if (win == nullptr) throw System::ArgumentNullException("A window is needed.", "win");
  int32_t cnt = numChildren();
  // While the modal layer is up, a window that is not modal can rise only to just below it; modal
  // windows may go to the very top.
  int32_t i = (_modalLayer != nullptr && _modalLayer->parent() == this && !win->modal)
                  ? GetChildIndex(_modalLayer.get()) - 1
                  : cnt - 1;
  for (; i >= 0; --i) {
    Widget* c = GetChildAt(i);
    // Reaching the window before any other one means nothing in its range lies above it, so there
    // is nothing to move.
    if (c == win) return;
    if (dynamic_cast<Window*>(c) != nullptr) break;
  }
  // For the children A, B, layer, M, bringing A forward starts at index 1, stops at B and moves A
  // there, giving B, A, layer, M.
  if (i >= 0) SetChildIndex(win, i);
}

// Puts the layer directly under the topmost modal window, so everything below that window is
// covered, or takes it off when there is no modal window. It must run after each change to the
// windows on the root.
void WidgetRoot::AdjustModalLayer() {
  ShapeWidget* layer = modalLayer();
  for (int32_t i = numChildren() - 1; i >= 0; --i) {
    auto* w = dynamic_cast<Window*>(GetChildAt(i));
    if (w != nullptr && w->modal) {
      int32_t at = GetChildIndex(w);
      if (layer->parent() == this) {
        // Moving the layer from below the window shifts the window down by one. With layer, A, M
        // the window is at 2, so the layer goes to 1, giving A, layer, M.
        if (GetChildIndex(layer) < at) --at;
        SetChildIndex(layer, at);
      } else {
        AddChildAt(layer, at);
      }
      return;
    }
  }
  if (layer->parent() == this) RemoveChild(layer);
}

void WidgetRoot::ShowModalWait() { _modalWaiting = true; }
void WidgetRoot::CloseModalWait() { _modalWaiting = false; }

void WidgetRoot::CloseAllExceptModals() {
  // Works on a copy because hiding a window changes the child list, and the references keep the
  // windows alive meanwhile. Children that are not windows stay.
  for (auto& c : std::vector<Ref<Widget>>(children()))
    if (auto* w = dynamic_cast<Window*>(c.get()); w != nullptr && !w->modal) HideWindowImmediately(w);
}

void WidgetRoot::CloseAllWindows() {
  for (auto& c : std::vector<Ref<Widget>>(children()))
    if (auto* w = dynamic_cast<Window*>(c.get())) HideWindowImmediately(w);
}

Window* WidgetRoot::GetTopWindow() const {
  for (int32_t i = numChildren() - 1; i >= 0; --i)
    if (auto* w = dynamic_cast<Window*>(GetChildAt(i))) return w;
  return nullptr;
}

Widget* WidgetRoot::DisplayObjectToWidget(DisplayObject* obj) const {
  // A display object deep inside a widget may have no owner of its own, so the nearest ancestor
  // with one is taken. Null means the object belongs to no widget.
  for (DisplayObject* d = obj; d != nullptr; d = d->parent())
    if (d->gOwner != nullptr) return d->gOwner;
  return nullptr;
}

Vector2 WidgetRoot::GetPoupPosition(Widget* popup, Widget* target, PopupDirection dir) {
  if (popup == nullptr) throw System::ArgumentNullException("A popup is needed.", "popup");
  Vector2 pos, size;
  if (target != nullptr) {
    pos = target->LocalToRoot(Vector2(0, 0), this);
    // Both corners are converted to root space, so the size takes in any scale between the target
    // and the root.
    Vector2 far = target->LocalToRoot(Vector2(target->width(), target->height()), this);
    size = Vector2(far.x - pos.x, far.y - pos.y);
  } else {
    pos = GlobalToLocal(Stage::inst()->touchPosition);
  }
  float xx = pos.x, yy;
  // Lines the popup's right edge up with the target's. On a root 1000 wide, a popup 200 wide for a
  // target at 900 that is 80 wide goes to 780.
  if (xx + popup->width() > width()) xx = xx + size.x - popup->width();
  yy = pos.y + size.y;
  // Auto opens below and turns upwards only when the bottom would be passed. With a height of 640,
  // a target at 600 that is 30 high and a popup 100 high give y = 600 - 100 - 1 = 499.
  if ((dir == PopupDirection::Auto && yy + popup->height() > height()) || dir == PopupDirection::Up) {
    yy = pos.y - popup->height() - 1;
    if (yy < 0) {
      // With no room above either, the popup is held at the top edge and moved right by half the
      // target's width, so it covers less of the target.
      yy = 0;
      xx += size.x / 2;
    }
  }
  return Vector2(std::round(std::max(0.0f, xx)), std::round(yy));
}

void WidgetRoot::ShowPopup(Widget* popup, Widget* target, PopupDirection dir, bool closeUntilUpEvent) {
  if (popup == nullptr) throw System::ArgumentNullException("A popup is needed.", "popup");
  Ref<Widget> keep(popup);
  auto it = std::find_if(_popups.begin(), _popups.end(), [&](auto& p) { return p.get() == popup; });
  // A popup that is already open is taken out and added again at the end, so it is listed once, as
  // the newest.
  if (it != _popups.end()) _popups.erase(it);
  _popups.emplace_back(popup);
  if (target != nullptr) {
    // Popups opened from inside another popup keep it; the others close.
    std::vector<Ref<Widget>> keepOpen;
    for (auto& p : _popups) {
      auto* pc = dynamic_cast<CompositeWidget*>(p.get());
      if (p.get() == popup || (pc != nullptr && pc->IsAncestorOf(target))) keepOpen.push_back(p);
      else ClosePopup(p.get());
    }
    _popups = std::move(keepOpen);
  }
  _closeUntilUpEvent = closeUntilUpEvent;
  AddChild(popup);
  AdjustModalLayer();
  if (auto* w = dynamic_cast<Window*>(popup); w != nullptr && target == nullptr) w->Init();
  // Placed last because the position depends on the popup's size, which Init may have set.
  popup->SetXY(GetPoupPosition(popup, target, dir).x, GetPoupPosition(popup, target, dir).y, true);
}

void WidgetRoot::TogglePopup(Widget* popup, Widget* target, PopupDirection dir, bool closeUntilUpEvent) {
  if (popup == nullptr) throw System::ArgumentNullException("A popup is needed.", "popup");
  if (std::any_of(_popups.begin(), _popups.end(), [&](auto& p) { return p.get() == popup; })) {
    HidePopup(popup);
    return;
  }
  ShowPopup(popup, target, dir, closeUntilUpEvent);
}

// Windows go through Hide and so may play their hide animation; other widgets leave at once. A
// popup already off its parent is skipped.
void WidgetRoot::ClosePopup(Widget* popup) {
  if (popup == nullptr || popup->parent() == nullptr) return;
  if (auto* w = dynamic_cast<Window*>(popup))
    w->Hide();
  else
    popup->RemoveFromParent();
}

void WidgetRoot::HidePopup(Widget* popup) {
  if (popup == nullptr) {
    // The list is emptied before anything closes, so handlers that open or hide popups change a
    // fresh list and not the one being walked.
    auto all = std::move(_popups);
    _popups.clear();
    for (auto& p : all) ClosePopup(p.get());
    return;
  }
  auto it = std::find_if(_popups.begin(), _popups.end(), [&](auto& p) { return p.get() == popup; });
  if (it == _popups.end()) return;
  // The list may hold the last reference, so the popup is kept alive across the erase.
  Ref<Widget> keep = *it;
  _popups.erase(it);
  ClosePopup(popup);
}

void WidgetRoot::ShowTooltips(const std::optional<std::string>& msg, float delay) {
  _tooltipText = msg;
  Ref<Widget> win(new TextFieldWidget());
  win->set_text(msg);
  // The width is an estimate of 8 units per byte of text, not a measurement: "Hello" gives a box
  // of 40 by 20. ShowTooltipsNow uses this size to keep the box on the root.
  win->SetSize(static_cast<float>(msg.value_or("").size()) * 8.0f, 20.0f);
  ShowTooltipsWin(win.get(), delay);
}

void WidgetRoot::ShowTooltipsWin(Widget* tooltipWin, float delay) {
  if (tooltipWin == nullptr) throw System::ArgumentNullException("A tooltip widget is needed.", "tooltipWin");
  // One tooltip at a time: the one on show and the one still waiting both give way to the new one.
  HideTooltips();
  _pendingTooltip = tooltipWin;
  _tooltipDelay = delay;
  if (delay <= 0) ShowTooltipsNow();
}

void WidgetRoot::ShowTooltipsNow() {
  Ref<Widget> w = std::move(_pendingTooltip);
  _pendingTooltip = nullptr;
  // A negative delay means no countdown is running, which is what Update tests for.
  _tooltipDelay = -1;
  if (w == nullptr) return;
  Vector2 at = GlobalToLocal(Stage::inst()->touchPosition);
  float xx = at.x + 10, yy = at.y + 20;
  // At the right edge the tooltip flips to the left. On a root 1000 wide with the pointer at 950,
  // one 100 wide would start at 960, so it goes to 859.
  if (xx + w->width() > width()) xx = std::max(0.0f, xx - w->width() - 1);
  if (yy + w->height() > height()) yy = std::max(0.0f, yy - w->height() - 1);
  _tooltipWin = w;
  w->SetXY(std::round(xx), std::round(yy));
  AddChild(w.get());
}

void WidgetRoot::HideTooltips() {
  _pendingTooltip = nullptr;
  _tooltipDelay = -1;
  if (_tooltipWin != nullptr) {
    _tooltipWin->RemoveFromParent();
    _tooltipWin = nullptr;
  }
}

void WidgetRoot::PlayOneShotSound(System::Object* clip, float volumeScale) {
  if (!_soundEnabled || clip == nullptr) return;
  // Recorded before the clip's kind is looked at, so the last sound is known even if nothing can
  // be played. With sound off, nothing is recorded.
  _lastSound = clip;
  _lastSoundVolume = soundVolume * volumeScale;
  HalvaneEngine::AudioClip* audio = dynamic_cast<HalvaneEngine::AudioClip*>(clip);
  // Accepts the toolkit's own clip object too, and plays the engine clip it wraps.
  if (auto* w = dynamic_cast<WidgetAudioClip*>(clip)) audio = w->nativeClip.get();
  if (audio != nullptr) Stage::inst()->PlayOneShotSound(audio, _lastSoundVolume);
}

void WidgetRoot::Update(float deltaTime) {
  if (_tooltipDelay >= 0 && _pendingTooltip != nullptr) {
    // A delay of 0.5 with steps of 0.2 runs 0.3, 0.1, -0.1, so the tooltip appears on the third
    // update.
    _tooltipDelay -= deltaTime;
    if (_tooltipDelay <= 0) ShowTooltipsNow();
  }
}

void WidgetRoot::ResetForTests() {
  // The slot is emptied before Dispose, so code running during disposal does not find the old root
  // through instOrNull.
  Ref<WidgetRoot> r = std::move(RootSlot());
  RootSlot() = nullptr;
  if (r != nullptr) r->Dispose();
}

// ---- DragDropManager -------------------------------------------------------------------------------------------

namespace {
Ref<DragDropManager>& DragSlot() {
  static Ref<DragDropManager> inst;
  return inst;
}
Ref<Widget>& DraggingSlot() {
  static Ref<Widget> dragging;
  return dragging;
}
}  // namespace

DragDropManager::DragDropManager() {
  _agent = Ref<LoaderWidget>(new LoaderWidget());
  _agent->name = "DragDropAgent";
  // The icon lies right under the pointer, so it must not take touches, or it would hide the
  // widget being dropped on.
  _agent->set_touchable(false);
  _agent->SetSize(100, 100);
  _agent->SetPivot(0.5f, 0.5f, true);
  _agent->set_sortingOrder(INT32_MAX);
}

DragDropManager* DragDropManager::inst() {
  if (DragSlot() == nullptr) DragSlot() = Ref<DragDropManager>(new DragDropManager());
  return DragSlot().get();
}

void DragDropManager::StartDrag(Widget* source, const std::optional<std::string>& icon, const System::Any& sourceData,
                                int32_t touchPointID) {
  (void)touchPointID;
  // A second drag is ignored while one is running, so the first keeps its source and data until
  // Cancel.
  if (dragging()) return;
  _source = source;
  _sourceData = sourceData;
  _agent->set_icon(icon);
  WidgetRoot* r = WidgetRoot::inst();
  r->AddChild(_agent.get());
  // The touch position is in stage space, and the root is scaled, so it is converted before the
  // icon is placed.
  Vector2 p = r->GlobalToLocal(Stage::inst()->touchPosition);
  _agent->SetXY(p.x, p.y);
}

void DragDropManager::Cancel() {
  if (_agent->parent() != nullptr) _agent->RemoveFromParent();
  _source = nullptr;
  _sourceData = System::Any();
}

Widget* DragDropManager::draggingWidget() { return DraggingSlot().get(); }

void DragDropManager::BeginWidgetDrag(Widget* w, int32_t touchId) {
  (void)touchId;
  // Beginning again with the same widget is no new drag and sends no second onDragStart.
  if (DraggingSlot().get() == w) return;
  // There is one slot, so the widget dragged until now is stopped before the new one takes its
  // place.
  if (DraggingSlot() != nullptr) DraggingSlot()->StopDrag();
  DraggingSlot() = w;
  w->DispatchEvent(std::string("onDragStart"));
}

void DragDropManager::EndWidgetDrag(Widget* w) {
  if (DraggingSlot().get() != w) return;
  Ref<Widget> keep = std::move(DraggingSlot());
  // Emptied before onDragEnd, so a handler may begin another drag; keep holds the widget until the
  // event is done.
  DraggingSlot() = nullptr;
  if (!w->isDisposed()) w->DispatchEvent(std::string("onDragEnd"));
}

void DragDropManager::ResetForTests() {
  DraggingSlot() = nullptr;
  DragSlot() = nullptr;
}

// ---- The ticker and the reset ----------------------------------------------------------------------------------

namespace {
Ref<WidgetUpdater>& UpdaterSlot() {
  static Ref<WidgetUpdater> u;
  return u;
}
}  // namespace

void WidgetUpdater::Update() {
  if (Stage* s = Stage::inst()) {
    int32_t w = s->stageWidth(), h = s->stageHeight();
    // The stage's size is compared in whole pixels with the size it should have. The stage is
    // corrected first, then the root is scaled, both before this frame's updates.
    if (w != static_cast<int32_t>(s->width()) || h != static_cast<int32_t>(s->height())) {
      s->CheckSize();
      if (WidgetRoot* r = WidgetRoot::instOrNull()) r->ApplyContentScaleFactor();
    }
  }
  if (Stage* s = Stage::instOrNull()) s->InternalUpdate();
  float dt = HalvaneEngine::Time::unscaledDeltaTime();
  // Tweens get both the scaled and the unscaled step. Widget kinds and the tooltip delay get only
  // the unscaled one, so time scaling does not affect them.
  WidgetTween::Update(HalvaneEngine::Time::deltaTime(), dt);
  UpdateWidgetKinds(dt);
  if (WidgetRoot* r = WidgetRoot::instOrNull()) r->Update(dt);
}

void WidgetUpdater::EnsureRunning() {
  Ref<WidgetUpdater>& u = UpdaterSlot();
  // A reference to a component whose scene object was destroyed is not null but no longer alive,
  // so this test lets a lost ticker be made again.
  if (HalvaneEngine::IsAlive(u)) return;
  Ref<HalvaneEngine::SceneObject> holder(new HalvaneEngine::SceneObject("[WidgetUpdater]"));
  u = holder->AddComponent<WidgetUpdater>();
  // The ticker must outlast scene changes, since the root and the stage are not tied to a scene.
  HalvaneEngine::EngineObject::DontDestroyOnLoad(holder.get());
}

// Puts the toolkit's shared state back to its starting values. Tweens, drags and the root go
// before the stage they rely on, and the ticker is destroyed after them.
void ResetToolkitForTests() {
  WidgetTween::Clear();
  ResetWidgetKindsForTests();
  DragDropManager::ResetForTests();
  WidgetRoot::ResetForTests();
  Stage::ResetForTests();
  Ref<WidgetUpdater> u = std::move(UpdaterSlot());
  UpdaterSlot() = nullptr;
  if (HalvaneEngine::IsAlive(u) && u->sceneObject() != nullptr)
    HalvaneEngine::EngineObject::DestroyImmediate(u->sceneObject());
  WidgetContentScaler::scaleFactor = 1;
  WidgetContentScaler::scaleLevel = 0;
  WidgetContentScaler::activeDesignResolutionX = WidgetContentScaler::activeDesignResolutionY = 0;
  WidgetContentScaler::activeScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  WidgetContentScaler::activeConstantScaleFactor = 1;
  WidgetContentScaler::activeUseDesignResolution = false;
  WidgetContentScaler::activeIgnoreOrientation = false;
  // Panels cannot make a UI until WidgetPackage::InstallHooks or a test sets this again.
  WidgetPanel::createObjectHook = nullptr;
  WidgetPackage::ResetForTests();
  WidgetFactory::clear();
  WidgetConfig::ResetDefaults();
  EventContext::ClearPool();
  Controller::_nextPageId = 0;
  ResetWidgetIdsForTests();
}

}  // namespace Lumerel
