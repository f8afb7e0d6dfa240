// The scroll pane and its scroll bars.
#include "platform/uikit/ScrollPane.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/system/Exception.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using System::Ref;

namespace {
// Raw pointers that own nothing: the constructor adds a pane and the destructor removes it, so
// membership does not keep a pane alive. As a function static, the set exists from its first use,
// whatever the order of static initialisation.
std::set<ScrollPane*>& LivePanes() {
  static std::set<ScrollPane*> panes;
  return panes;
}
}  // namespace

// The offset is the negated scroll position, plus room for a locked header or footer. An unchanged
// offset returns early, which spares placing every child again.
void CompositeWidget::SetContentOffset(Vector2 offset) {
  if (offset.x == _contentOffset.x && offset.y == _contentOffset.y) return;
  _contentOffset = offset;
  for (auto& c : _children) c->UpdateDisplayPlacement();
}

// ---- ScrollBarWidget --------------------------------------------------------------------------------------------

void ScrollBarWidget::SetScrollPane(ScrollPane* target, bool vertical) {
  _target = target;
  _vertical = vertical;
  Place();
}

void ScrollBarWidget::set_displayPerc(float v) {
  // NaN is replaced before clamping because std::clamp would let it through. An unknown share
  // counts as everything being visible, so the grip fills the bar.
  _displayPerc = std::clamp(std::isnan(v) ? 1.f : v, 0.f, 1.f);
  Place();
}

void ScrollBarWidget::set_scrollPerc(float v) {
  _scrollPerc = std::clamp(std::isnan(v) ? 0.f : v, 0.f, 1.f);
  Place();
}

// The grip's own minimum along the scrolling axis; Place uses it as a floor so that very long
// content does not shrink the grip to nothing.
float ScrollBarWidget::minSize() const {
  Widget* grip = GetChild("grip");
  return grip != nullptr ? (_vertical ? grip->minHeight : grip->minWidth) : 0.f;
}

// Sizes the grip by the visible share, then moves it along what is left of the track. With a bar
// at y 10 and height 100, a displayPerc of 0.25 gives size 25, and a scrollPerc of 0.5 puts it at
// 10 + floor(75 * 0.5) = 47. Without a "bar" child the track is the whole widget, starting at 0.
void ScrollBarWidget::Place() {
  Widget* grip = GetChild("grip");
  if (grip == nullptr) return;
  Widget* bar = GetChild("bar");
  float start = bar != nullptr ? (_vertical ? bar->y() : bar->x()) : 0.f;
  float length = bar != nullptr ? (_vertical ? bar->height() : bar->width()) : (_vertical ? height() : width());
  float size = std::max(std::floor(length * _displayPerc), minSize());
  float at = start + std::floor((length - size) * _scrollPerc);
  if (_vertical) {
    grip->set_height(size);
    grip->set_y(at);
  } else {
    grip->set_width(size);
    grip->set_x(at);
  }
}

// ---- ScrollPane -------------------------------------------------------------------------------------------------

ScrollPane::ScrollPane(CompositeWidget* owner) : _owner(owner) {
  if (owner == nullptr) throw System::ArgumentNullException("A scroll pane needs its owner.", "owner");
  // These defaults are copied once, so changing them in WidgetConfig later does not affect panes
  // that already exist. The drag sensitivity is different: OnTouchMove reads it from WidgetConfig
  // directly.
  scrollStep = WidgetConfig::defaultScrollStep;
  decelerationRate = WidgetConfig::defaultScrollDecelerationRate;
  touchEffect = WidgetConfig::defaultScrollTouchEffect;
  bouncebackEffect = WidgetConfig::defaultScrollBounceEffect;
  softnessOnTopOrLeftSide = WidgetConfig::allowSoftnessOnTopOrLeftSide;
  Ref<ScrollPane> keep(this);  // the owner's reference; the caller holds its own
  // The earlier pane must let go of the owner before the assignment below drops the owner's
  // reference to it; otherwise its callbacks would stay on the owner.
  if (owner->_scrollPane != nullptr && owner->_scrollPane.get() != this) owner->_scrollPane->OwnerGone();
  owner->_scrollPane = keep;
  // The pane keeps the touch it began with, so moves and the end reach it outside the owner too.
  owner->GetListener(Widget::TouchBegin)->Add(this, [this](EventContext* c) {
    if (c->inputEvent() == nullptr) return;
    OnTouchBegin(c->inputEvent()->position());
    // OnTouchBegin refuses the touch when touchEffect is off, and then the touch is not captured
    // either.
    if (_touching) c->CaptureTouch();
  });
  owner->GetListener(Widget::TouchMove)->Add(this, [this](EventContext* c) {
    if (c->inputEvent() != nullptr) OnTouchMove(c->inputEvent()->position());
  });
  owner->GetListener(Widget::TouchEnd)->Add(this, [this] { OnTouchEnd(); });
  owner->GetListener(Widget::SizeChanged)->Add(this, [this] { OnOwnerSizeChanged(); });
  // The stage sends the wheel over the owner (or over something inside it) up the display chain.
  owner->AddEventListener("onMouseWheel", this, EventCallback1([this](EventContext* c) {
    if (c != nullptr && c->inputEvent() != nullptr) OnMouseWheel(c->inputEvent()->mouseWheelDelta());
  }));
  // Done last: if anything above throws, the destructor does not run, and a pointer added earlier
  // would be left dangling in the set.
  LivePanes().insert(this);
}

ScrollPane::~ScrollPane() {
  // UpdateScrollPanes walks this set, so the pane has to leave it before its memory goes.
  LivePanes().erase(this);
  if (_draggingPane == this) _draggingPane = nullptr;
  // The listeners are created on first use, so any of them may still be null here.
  for (auto* l : {_onScroll.get(), _onScrollEnd.get(), _onPullDownRelease.get(), _onPullUpRelease.get()})
    if (l != nullptr) l->Detach();
  // The controller can outlive the pane, and its callback holds a raw pointer to it.
  if (_pageController != nullptr) _pageController->onChanged()->Remove(this);
}

// Cuts the pane off from its owner, either because another pane replaced it or from Dispose.
// Clearing _owner first makes a second call return at once, and the movement and touch methods do
// nothing from then on.
void ScrollPane::OwnerGone() {
  if (_owner == nullptr) return;
  CompositeWidget* o = _owner;
  _owner = nullptr;
  _tweening = false;
  for (auto kind : {Widget::TouchBegin, Widget::TouchMove, Widget::TouchEnd, Widget::SizeChanged})
    o->GetListener(kind)->Remove(this);
  o->RemoveEventListener("onMouseWheel", this);
  contentMoved = nullptr;
}

ScrollPane* ScrollPane::draggingPane() { return _draggingPane; }

// Like the three accessors after it, this makes the listener at the first request and returns the
// same one afterwards. The pane keeps the reference; callers get a plain pointer.
WidgetEventListener* ScrollPane::onScroll() {
  if (_onScroll == nullptr) _onScroll = WidgetEventListener::MakeOwned(this, "onScroll");
  return _onScroll.get();
}
WidgetEventListener* ScrollPane::onScrollEnd() {
  if (_onScrollEnd == nullptr) _onScrollEnd = WidgetEventListener::MakeOwned(this, "onScrollEnd");
  return _onScrollEnd.get();
}
WidgetEventListener* ScrollPane::onPullDownRelease() {
  if (_onPullDownRelease == nullptr) _onPullDownRelease = WidgetEventListener::MakeOwned(this, "onPullDownRelease");
  return _onPullDownRelease.get();
}
WidgetEventListener* ScrollPane::onPullUpRelease() {
  if (_onPullUpRelease == nullptr) _onPullUpRelease = WidgetEventListener::MakeOwned(this, "onPullUpRelease");
  return _onPullUpRelease.get();
}

// Either bar may be null, which leaves that axis without one. The final SyncBars gives new bars
// their grip size and place without waiting for a scroll.
void ScrollPane::SetScrollBars(ScrollBarWidget* hz, ScrollBarWidget* vt) {
  _hzBar = Ref<ScrollBarWidget>(hz);
  _vtBar = Ref<ScrollBarWidget>(vt);
  if (hz != nullptr) hz->SetScrollPane(this, false);
  if (vt != nullptr) vt->SetScrollPane(this, true);
  SyncBars();
}

// The pane reads the heights of these two at release, as the distance a pull must reach before
// OnTouchEnd reports it.
void ScrollPane::SetHeaderFooter(CompositeWidget* header, CompositeWidget* footer) {
  _header = Ref<CompositeWidget>(header);
  _footer = Ref<CompositeWidget>(footer);
}

void ScrollPane::set_pageController(Controller* c) {
  // Setting the same controller again must not add the callback a second time.
  if (_pageController.get() == c) return;
  if (_pageController != nullptr) _pageController->onChanged()->Remove(this);
  _pageController = Ref<Controller>(c);
  if (c != nullptr)
    c->onChanged()->Add(this, [this] {
      // The callback stays registered while page mode is off or the owner is gone, so it checks
      // both each time it runs.
      if (_pageController == nullptr || _owner == nullptr || !_pageMode) return;
      int32_t page = _pageController->selectedIndex();
      if (page < 0) return;
      // Pages run sideways if the content is wider than the view, otherwise downwards;
      // SyncPageController picks the axis the same way. contentWidth() also refreshes the
      // measurements first.
      if (contentWidth() > viewWidth())
        SetCurrentPageX(page, true);
      else
        SetCurrentPageY(page, true);
    });
}

// Measures the content on demand and pulls the position back when the content has shrunk. With a
// view of 200 and content going from 500 to 400, the limit drops from 300 to 200, and a _yPos of
// 300 becomes 200. Public getters and setters call it first because child changes are not reported
// to the pane.
void ScrollPane::Refresh() {
  if (_owner == nullptr) return;
  if (!_fixedContent) {
    float w = 0, h = 0;
    for (auto& c : _owner->children()) {
      // The bars can be children of the owner too; counting them would let a bar enlarge the
      // content it measures.
      if (!c->visible() || c.get() == _hzBar.get() || c.get() == _vtBar.get()) continue;
      w = std::max(w, c->xMin() + c->actualWidth());
      h = std::max(h, c->yMin() + c->actualHeight());
    }
    _contentW = w;
    _contentH = h;
  }
  float mx = MaxX(), my = MaxY();
  if (_xPos > mx || _yPos > my) {
    _xPos = std::min(_xPos, mx);
    _yPos = std::min(_yPos, my);
    // During a tween or a drag the drawn offset belongs to that movement, so only the stored
    // position is corrected.
    if (!_tweening && !_dragged) ApplyOffset(_xPos, _yPos);
  }
}

// The largest scroll position, 0 when the content fits. It uses the last measured size, so callers
// run Refresh first when children may have changed.
float ScrollPane::MaxX() { return std::max(0.f, _contentW - viewWidth()); }
float ScrollPane::MaxY() { return std::max(0.f, _contentH - viewHeight()); }

// A size set explicitly wins over the owner's. Otherwise a visible vertical bar takes its width
// away: an owner of 200 with a bar of 20 leaves 180.
float ScrollPane::viewWidth() {
  if (_viewW) return *_viewW;
  if (_owner == nullptr) return 0;
  float w = _owner->width();
  if (_vtBar != nullptr && _vtBar->visible()) w -= _vtBar->width();
  return std::max(0.f, w);
}
float ScrollPane::viewHeight() {
  if (_viewH) return *_viewH;
  if (_owner == nullptr) return 0;
  float h = _owner->height();
  if (_hzBar != nullptr && _hzBar->visible()) h -= _hzBar->height();
  return std::max(0.f, h);
}
// From here on the view no longer follows the owner's width, nor the bar's visibility. Negative
// values and NaN become 0.
void ScrollPane::set_viewWidth(float v) {
  _viewW = std::max(0.f, std::isnan(v) ? 0.f : v);
  Refresh();
  SyncBars();
}
void ScrollPane::set_viewHeight(float v) {
  _viewH = std::max(0.f, std::isnan(v) ? 0.f : v);
  Refresh();
  SyncBars();
}

float ScrollPane::contentWidth() {
  Refresh();
  return _contentW;
}
float ScrollPane::contentHeight() {
  Refresh();
  return _contentH;
}

// The settled position: MoveTo sets it to the destination as soon as an animation starts, and a
// drag keeps it within the limits. scrollingPosX gives the place drawn at the moment.
float ScrollPane::posX() {
  Refresh();
  return _xPos;
}
float ScrollPane::posY() {
  Refresh();
  return _yPos;
}
float ScrollPane::percX() {
  Refresh();
  float m = MaxX();
  // With nothing to scroll the limit is 0, and the test avoids dividing by it.
  return m > 0 ? std::clamp(_xPos / m, 0.f, 1.f) : 0.f;
}
float ScrollPane::percY() {
  Refresh();
  float m = MaxY();
  return m > 0 ? std::clamp(_yPos / m, 0.f, 1.f) : 0.f;
}
bool ScrollPane::isBottomMost() {
  Refresh();
  return _yPos >= MaxY() || MaxY() == 0;
}
bool ScrollPane::isRightMost() {
  Refresh();
  return _xPos >= MaxX() || MaxX() == 0;
}
// Clamped because _curX runs below 0 or past the limit while the content is pulled beyond an end.
float ScrollPane::scrollingPosX() {
  Refresh();
  return std::clamp(_curX, 0.f, MaxX());
}
float ScrollPane::scrollingPosY() {
  Refresh();
  return std::clamp(_curY, 0.f, MaxY());
}

namespace {
// Rounds to the nearest page, with an exact half staying on the lower one: for a view of 100,
// position 150 is page 1 and 151 is page 2. An empty view counts as page 0.
int32_t PageOf(float pos, float view) {
  if (view <= 0) return 0;
  auto page = static_cast<int32_t>(std::floor(pos / view));
  if (pos - static_cast<float>(page) * view > view * 0.5f) ++page;
  return page;
}
}  // namespace

int32_t ScrollPane::currentPageX() {
  Refresh();
  return PageOf(_xPos, viewWidth());
}
int32_t ScrollPane::currentPageY() {
  Refresh();
  return PageOf(_yPos, viewHeight());
}

void ScrollPane::SetPercX(float value, bool ani) {
  Refresh();
  // NaN is turned into 0 first, since std::clamp does not stop it and it would end up in the
  // stored position.
  value = std::clamp(std::isnan(value) ? 0.f : value, 0.f, 1.f);
  MoveTo(MaxX() * value, _yPos, ani, TWEEN_TIME_GO);
}
void ScrollPane::SetPercY(float value, bool ani) {
  Refresh();
  value = std::clamp(std::isnan(value) ? 0.f : value, 0.f, 1.f);
  MoveTo(_xPos, MaxY() * value, ani, TWEEN_TIME_GO);
}
void ScrollPane::SetPosX(float value, bool ani) {
  Refresh();
  MoveTo(std::clamp(std::isnan(value) ? 0.f : value, 0.f, MaxX()), _yPos, ani, TWEEN_TIME_GO);
}
void ScrollPane::SetPosY(float value, bool ani) {
  Refresh();
  MoveTo(_xPos, std::clamp(std::isnan(value) ? 0.f : value, 0.f, MaxY()), ani, TWEEN_TIME_GO);
}
void ScrollPane::SetCurrentPageX(int32_t value, bool ani) {
  if (!_pageMode) return;
  Refresh();
  // A negative page becomes page 0, and a page past the end stops at the limit: with a view of 100
  // and content of 350, page 3 asks for 300 and gets 250.
  float pos = static_cast<float>(std::max(0, value)) * viewWidth();
  MoveTo(std::min(pos, MaxX()), _yPos, ani, TWEEN_TIME_GO);
}
void ScrollPane::SetCurrentPageY(int32_t value, bool ani) {
  if (!_pageMode) return;
  Refresh();
  float pos = static_cast<float>(std::max(0, value)) * viewHeight();
  MoveTo(_xPos, std::min(pos, MaxY()), ani, TWEEN_TIME_GO);
}

// The ratio counts views in page mode and scrollStep units otherwise. Steps start from _yPos, the
// destination, so repeated calls during an animation add up; SetPosY keeps the result in range.
void ScrollPane::ScrollUp(float ratio, bool ani) {
  if (_pageMode)
    SetPosY(_yPos - viewHeight() * ratio, ani);
  else
    SetPosY(_yPos - scrollStep * ratio, ani);
}
void ScrollPane::ScrollDown(float ratio, bool ani) {
  if (_pageMode)
    SetPosY(_yPos + viewHeight() * ratio, ani);
  else
    SetPosY(_yPos + scrollStep * ratio, ani);
}
void ScrollPane::ScrollLeft(float ratio, bool ani) {
  if (_pageMode)
    SetPosX(_xPos - viewWidth() * ratio, ani);
  else
    SetPosX(_xPos - scrollStep * ratio, ani);
}
void ScrollPane::ScrollRight(float ratio, bool ani) {
  if (_pageMode)
    SetPosX(_xPos + viewWidth() * ratio, ani);
  else
    SetPosX(_xPos + scrollStep * ratio, ani);
}

void ScrollPane::ScrollToView(Widget* obj, bool ani, bool setFirst) {
  if (obj == nullptr) throw System::ArgumentNullException("A widget to show is needed.", "obj");
  if (_owner == nullptr) return;
  Rect r(obj->xMin(), obj->yMin(), obj->actualWidth(), obj->actualHeight());
  if (obj->parent() != _owner) {
    // A deeper widget: its rectangle in the owner, where the children are drawn shifted by the offset.
    r = obj->TransformRect(Rect(0, 0, obj->width(), obj->height()), _owner);
    // The offset is negative when scrolled, so subtracting it gives content coordinates: a widget
    // drawn at y 30 under an offset of -50 lies at 80.
    Vector2 off = _owner->contentOffset();
    r.x -= off.x;
    r.y -= off.y;
  }
  ScrollToView(r, ani, setFirst);
}

void ScrollPane::ScrollToView(const Rect& rect, bool ani, bool setFirst) {
  Refresh();
  float vw = viewWidth(), vh = viewHeight();
  float nx = _xPos, ny = _yPos;
  // An axis whose content fits keeps its position, whatever the rectangle.
  if (_contentH > vh) {
    float bottom = _yPos + vh;
    // The rectangle's top goes to the top of the view if asked for, if it starts at or above the
    // view, or if it is too tall to fit. Page mode goes to the page holding that top edge instead.
    if (setFirst || rect.y <= _yPos || rect.height >= vh) {
      ny = _pageMode ? std::floor(rect.y / vh) * vh : rect.y;
    } else if (rect.y + rect.height > bottom) {
      // Scrolls just far enough to show the lower edge: with a view of 100 at position 0, a
      // rectangle from 120 to 150 gives 50.
      ny = _pageMode ? std::floor(rect.y / vh) * vh : rect.y + rect.height - vh;
    }
  }
  if (_contentW > vw) {
    float right = _xPos + vw;
    if (setFirst || rect.x <= _xPos || rect.width >= vw) {
      nx = _pageMode ? std::floor(rect.x / vw) * vw : rect.x;
    } else if (rect.x + rect.width > right) {
      nx = _pageMode ? std::floor(rect.x / vw) * vw : rect.x + rect.width - vw;
    }
  }
  MoveTo(std::clamp(nx, 0.f, MaxX()), std::clamp(ny, 0.f, MaxY()), ani, TWEEN_TIME_GO);
}

// Tests against the drawn position, so the answer changes during an animation. The child's own
// coordinates are used, so it should be a direct child of the owner. One that merely touches an
// edge of the view counts as in view.
bool ScrollPane::IsChildInView(Widget* obj) {
  if (obj == nullptr) throw System::ArgumentNullException("A widget is needed.", "obj");
  float vw = viewWidth(), vh = viewHeight();
  if (_contentH > vh || _yPos > 0 || _curY != 0) {
    if (obj->yMin() + obj->actualHeight() < _curY || obj->yMin() > _curY + vh) return false;
  }
  if (_contentW > vw || _xPos > 0 || _curX != 0) {
    if (obj->xMin() + obj->actualWidth() < _curX || obj->xMin() > _curX + vw) return false;
  }
  return true;
}

// Drops the touch without snapping or firing events; the content stays where the finger left it.
void ScrollPane::CancelDragging() {
  if (_draggingPane == this) _draggingPane = nullptr;
  _dragged = false;
  _touching = false;
}

// Keeps a gap of this size open above the content while it stands at its start; 0 closes it.
// Applying the current position again makes the change show at once.
void ScrollPane::LockHeader(int32_t size) {
  _headerLocked = std::max(0, size);
  ApplyOffset(_curX, _curY);
}

void ScrollPane::LockFooter(int32_t size) {
  _footerLocked = std::max(0, size);
  ApplyOffset(_curX, _curY);
}

void ScrollPane::UpdateScrollBarVisible() {
  Refresh();
  // The vertical bar goes first because its visibility changes viewWidth, which the next test
  // relies on.
  if (_vtBar != nullptr) _vtBar->set_visible(_contentH > viewHeight());
  if (_hzBar != nullptr) _hzBar->set_visible(_contentW > viewWidth());
}

void ScrollPane::SetContentSize(float w, float h) {
  // Stops Refresh from measuring the children, so the size given here holds until the next call.
  _fixedContent = true;
  _contentW = std::max(0.f, std::isnan(w) ? 0.f : w);
  _contentH = std::max(0.f, std::isnan(h) ? 0.f : h);
  Refresh();
  SyncBars();
}

void ScrollPane::OnOwnerSizeChanged() {
  Refresh();
  SyncBars();
}

void ScrollPane::Dispose() {
  if (_disposed) return;
  // Set before the teardown so that a repeated call returns at once. The owner's callbacks go
  // through OwnerGone, which still needs _owner to be set.
  _disposed = true;
  CancelDragging();
  _tweening = false;
  if (_pageController != nullptr) _pageController->onChanged()->Remove(this);
  _pageController = nullptr;
  RemoveEventListeners();
  OwnerGone();
  _hzBar = nullptr;
  _vtBar = nullptr;
  _header = nullptr;
  _footer = nullptr;
}

// The path taken by programmed moves and by the settling after a drag. The stored position changes
// at once while the drawn one may follow over time. Callers pass values already held within the
// limits.
void ScrollPane::MoveTo(float x, float y, bool ani, float duration) {
  if (_owner == nullptr) return;
  _xPos = x;
  _yPos = y;
  if (ani && duration > 0) {
    _tweening = true;
    // The tween starts from what is drawn, not from the old destination, so a move that interrupts
    // another does not jump.
    _fromX = _curX;
    _fromY = _curY;
    _toX = x;
    _toY = y;
    _tweenTime = 0;
    _tweenDuration = duration;
    // No event yet: Advance fires onScroll on each step and onScrollEnd at the finish.
    return;
  }
  _tweening = false;
  // Compared before ApplyOffset overwrites the drawn position; a move to the same place fires no
  // scroll event.
  bool moved = _curX != x || _curY != y;
  ApplyOffset(x, y);
  if (moved) FireScroll();
  SyncPageController();
}

// Records the drawn position and shifts the owner's content by its negative. It does not call
// Refresh, because Refresh itself calls it.
void ScrollPane::ApplyOffset(float x, float y) {
  _curX = x;
  _curY = y;
  if (_owner == nullptr) return;
  float oy = -y;
  // A lock alters the offset but not the position. A header lock of 40 at the top draws the
  // content 40 lower; a footer lock of 40 with a limit of 300 gives an offset of -340.
  if (_headerLocked > 0 && y <= 0) oy = static_cast<float>(_headerLocked);
  if (_footerLocked > 0 && y >= MaxY()) oy = -(MaxY() + static_cast<float>(_footerLocked));
  _owner->SetContentOffset(Vector2(-x, oy));
  if (contentMoved) contentMoved();
  SyncBars();
}

// The grip shows the visible share and the drawn position: a view of 100 over content of 400 gives
// 0.25, and 150 of a limit of 300 gives 0.5. During a pull past an end the share of travel leaves
// 0 to 1, and the bar's setter clamps it.
void ScrollPane::SyncBars() {
  if (_vtBar != nullptr) {
    float vh = viewHeight();
    _vtBar->set_displayPerc(_contentH > 0 ? std::min(1.f, vh / _contentH) : 1.f);
    float m = MaxY();
    _vtBar->set_scrollPerc(m > 0 ? _curY / m : 0.f);
  }
  if (_hzBar != nullptr) {
    float vw = viewWidth();
    _hzBar->set_displayPerc(_contentW > 0 ? std::min(1.f, vw / _contentW) : 1.f);
    float m = MaxX();
    _hzBar->set_scrollPerc(m > 0 ? _curX / m : 0.f);
  }
}

void ScrollPane::SyncPageController() {
  if (_pageController == nullptr || !_pageMode) return;
  int32_t page = _contentW > viewWidth() ? currentPageX() : currentPageY();
  // Positions can lie on more pages than the controller has, so the index is checked. Skipping an
  // equal index avoids another change event, which would start a new move through the pane's own
  // callback.
  if (page >= 0 && page < _pageController->pageCount() && page != _pageController->selectedIndex())
    _pageController->set_selectedIndex(page);
}

void ScrollPane::FireScroll() {
  // A handler may drop the last other reference to the pane; this one keeps it alive until the
  // call returns.
  Ref<ScrollPane> keep(this);
  onScroll()->Call();
}

void ScrollPane::FireScrollEnd() {
  Ref<ScrollPane> keep(this);
  // Done before the event, so handlers already find the controller on the page reached.
  SyncPageController();
  onScrollEnd()->Call();
}

// Changes a resting position in place. In page mode with a view of 100, x 170 becomes 200. The
// limits are applied last, so a last page shorter than the view rests at the limit.
void ScrollPane::Snap(float& x, float& y) {
  float vw = viewWidth(), vh = viewHeight();
  if (_pageMode) {
    if (vw > 0) x = static_cast<float>(PageOf(x, vw)) * vw;
    if (vh > 0) y = static_cast<float>(PageOf(y, vh)) * vh;
  } else if (snapToItem && _owner != nullptr) {
    // The nearest item edge on each axis.
    float bx = x, by = y, dx = 1e30f, dy = 1e30f;
    // The axes are searched separately, so x and y may come from different children. With no
    // children both values stay as they were.
    for (auto& c : _owner->children()) {
      if (std::abs(c->xMin() - x) < dx) {
        dx = std::abs(c->xMin() - x);
        bx = c->xMin();
      }
      if (std::abs(c->yMin() - y) < dy) {
        dy = std::abs(c->yMin() - y);
        by = c->yMin();
      }
    }
    x = bx;
    y = by;
  }
  x = std::clamp(x, 0.f, MaxX());
  y = std::clamp(y, 0.f, MaxY());
}

void ScrollPane::Advance(float dt) {
  if (!_tweening || _owner == nullptr) return;
  _tweenTime += dt;
  float p = _tweenDuration > 0 ? std::min(1.f, _tweenTime / _tweenDuration) : 1.f;
  // A cubic curve, fast at first: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the
  // distance is covered.
  float e = 1 - (1 - p) * (1 - p) * (1 - p);  // eases out
  ApplyOffset(_fromX + (_toX - _fromX) * e, _fromY + (_toY - _fromY) * e);
  FireScroll();
  if (p >= 1) {
    // Cleared before the end event, so a handler can start a new animation that stays running.
    _tweening = false;
    FireScrollEnd();
  }
}

void ScrollPane::OnTouchBegin(Vector2 global) {
  if (!touchEffect || _owner == nullptr) return;
  _touching = true;
  // A touch stops a running animation where it is, and the drag is measured from that drawn
  // position.
  _tweening = false;
  _touchStart = _touchLast = global;
  _startX = _curX;
  _startY = _curY;
  _velocity = Vector2();
}

void ScrollPane::OnTouchMove(Vector2 global) {
  if (!_touching || _owner == nullptr) return;
  Refresh();
  float dx = global.x - _touchStart.x, dy = global.y - _touchStart.y;
  bool canX = _contentW > viewWidth(), canY = _contentH > viewHeight();
  if (!_dragged) {
    float sens = static_cast<float>(WidgetConfig::touchScrollSensitivity);
    // Only an axis that can scroll may start the drag, once the finger has moved by the
    // sensitivity. Until then the touch may still be a plain tap.
    if ((!canX || std::abs(dx) < sens) && (!canY || std::abs(dy) < sens)) return;
    // One pane at a time may drag; with nested panes, the first to pass its threshold holds the
    // drag until it is released or cancelled.
    if (_draggingPane != nullptr && _draggingPane != this) return;
    _dragged = true;
    _draggingPane = this;
  }
  // Past an end the content follows the finger by PULL_RATIO (bouncing back on release), or not at all.
  auto follow = [&](float start, float d, float max, bool can) {
    // With PULL_RATIO at 0.5, a finger 60 down from position 0 gives -60 and draws -30. With a
    // limit of 300, a raw 340 draws 320.
    if (!can) return start;
    float v = start - d;
    if (v < 0) v = bouncebackEffect ? v * PULL_RATIO : 0.f;
    if (v > max) v = bouncebackEffect ? max + (v - max) * PULL_RATIO : max;
    return v;
  };
  float nx = follow(_startX, dx, MaxX(), canX), ny = follow(_startY, dy, MaxY(), canY);
  // The distance of the latest move alone, not divided by time; OnTouchEnd uses it for the carry.
  _velocity = Vector2(global.x - _touchLast.x, global.y - _touchLast.y);
  _touchLast = global;
  ApplyOffset(nx, ny);
  // The stored position stays within the limits even while the drawn one is pulled past them.
  _xPos = std::clamp(nx, 0.f, MaxX());
  _yPos = std::clamp(ny, 0.f, MaxY());
  FireScroll();
}

void ScrollPane::OnTouchEnd() {
  _touching = false;
  // A touch that did not become a drag ends here, without snapping or events.
  if (!_dragged || _owner == nullptr) return;
  _dragged = false;
  if (_draggingPane == this) _draggingPane = nullptr;
  Ref<ScrollPane> keep(this);
  // Tested before the content settles, while the pull can still be measured. The pull must reach
  // the full height of the header or footer.
  if (_header != nullptr && _curY < 0 && -_curY >= _header->height()) onPullDownRelease()->Call();
  if (_footer != nullptr && _curY > MaxY() && _curY - MaxY() >= _footer->height()) onPullUpRelease()->Call();
  // A handler just called may have disposed of the pane or replaced it on the owner.
  if (_owner == nullptr) return;
  float tx = _curX, ty = _curY;
  if (!inertiaDisabled) {
    // The last move carries on for a few frames' worth, slowed by the deceleration rate.
    float carry = decelerationRate > 0 && decelerationRate < 1 ? decelerationRate / (1 - decelerationRate) : 0.f;
    // The carry is the sum of a shrinking series: a rate of 0.9 gives 0.9 / 0.1 = 9 more moves. As
    // the rate nears 1 the sum grows without bound, hence the cap.
    carry = std::min(carry, 30.f);
    // Subtracted because the position grows as the finger moves towards the start.
    tx -= _velocity.x * carry;
    ty -= _velocity.y * carry;
  }
  // Snap also clamps, which is what brings content released past an end back to it.
  Snap(tx, ty);
  MoveTo(tx, ty, true, TWEEN_TIME_DEFAULT);
}

void ScrollPane::OnMouseWheel(float delta) {
  if (!mouseWheelEnabled || _owner == nullptr || delta == 0) return;
  Refresh();
  // The wheel scrolls vertically when the content is taller than the view, otherwise sideways.
  if (_contentH > viewHeight())
    SetPosY(_yPos + delta * scrollStep, false);
  else
    SetPosX(_xPos + delta * scrollStep, false);
  // The wheel moves at once with no tween, so Advance will not report the end and it is fired
  // here.
  FireScrollEnd();
}

// ---- Frame and statics ------------------------------------------------------------------------------------------

void UpdateScrollPanes(float dt) {
  // References are collected before any pane advances, because event handlers may create or
  // destroy panes and so change the set being walked. Each pane in the list also stays alive until
  // the loop ends.
  std::vector<Ref<ScrollPane>> panes;
  for (ScrollPane* p : LivePanes())
    if (p->animating()) panes.emplace_back(p);
  for (auto& p : panes) p->Advance(dt);
}

// Puts back the values shared by all panes, which a test may have changed. Live panes are left as
// they are.
void ResetScrollPanesForTests() {
  ScrollPane::TWEEN_TIME_GO = 0.3f;
  ScrollPane::TWEEN_TIME_DEFAULT = 0.3f;
  ScrollPane::PULL_RATIO = 0.5f;
  ScrollPane::_draggingPane = nullptr;
}

}  // namespace Lumerel
