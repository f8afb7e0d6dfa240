// The scrolling part of a composite widget: position, percentages and pages on each axis, animated moves, touch
// drags with inertia and pulls, header and footer locks, and the scroll bars that follow.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_SCROLLPANE_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_SCROLLPANE_H
#define LUMEREL_SCROLLPANE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Events.h"

namespace Lumerel {

class ScrollPane;

// Each frame: scroll moves and movie clip frames (the toolkit's updater calls it).
void UpdateWidgetKinds(float dt);
// Restores the statics of the widget kinds.
void ResetWidgetKindsForTests();
void UpdateScrollPanes(float dt);
void ResetScrollPanesForTests();

// A scroll bar of a pane: it shows what part of the content is in view (displayPerc) and where (scrollPerc). Its
// "grip" child, when it has one, is sized and placed along its "bar" child (or along itself).
class ScrollBarWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", ScrollBarWidget, CompositeWidget);

public:
  ScrollBarWidget() = default;
  void SetScrollPane(ScrollPane* target, bool vertical);
  bool vertical() const { return _vertical; }
  float displayPerc() const { return _displayPerc; }
  void set_displayPerc(float v);
  float scrollPerc() const { return _scrollPerc; }
  void set_scrollPerc(float v);
  float minSize() const;

private:
  void Place();
  ScrollPane* _target = nullptr;
  bool _vertical = false;
  float _displayPerc = 1, _scrollPerc = 0;
};

// Positions run from 0 to content - view on each axis. The children of the owner scroll: the owner's content
// offset moves them. The content size is the bounds of the owner's children, unless the owner (a list) sets it.
class ScrollPane : public WidgetEventDispatcher {
  DRUNE_CLASS("Lumerel", ScrollPane, WidgetEventDispatcher);

public:
  // A null owner raises ArgumentNullException. The pane becomes the owner's.
  explicit ScrollPane(CompositeWidget* owner);
  ~ScrollPane() override;

  static inline float TWEEN_TIME_GO = 0.3f;
  static inline float TWEEN_TIME_DEFAULT = 0.3f;
  static inline float PULL_RATIO = 0.5f;
  static ScrollPane* draggingPane();

  WidgetEventListener* onScroll();
  WidgetEventListener* onScrollEnd();
  WidgetEventListener* onPullDownRelease();
  WidgetEventListener* onPullUpRelease();

  CompositeWidget* owner() const { return _owner; }
  ScrollBarWidget* hzScrollBar() const { return _hzBar.get(); }
  ScrollBarWidget* vtScrollBar() const { return _vtBar.get(); }
  CompositeWidget* header() const { return _header.get(); }
  CompositeWidget* footer() const { return _footer.get(); }
  // Internal: the bars, header and footer a package describes (or a host sets up).
  void SetScrollBars(ScrollBarWidget* hz, ScrollBarWidget* vt);
  void SetHeaderFooter(CompositeWidget* header, CompositeWidget* footer);

  bool bouncebackEffect = true;
  bool touchEffect = true;
  bool inertiaDisabled = false;
  bool softnessOnTopOrLeftSide = false;
  float scrollStep = 25;
  bool snapToItem = false;
  bool pageMode() const { return _pageMode; }
  void set_pageMode(bool v) { _pageMode = v; }
  Controller* pageController() const { return _pageController.get(); }
  void set_pageController(Controller* c);
  bool mouseWheelEnabled = true;
  float decelerationRate = 0.967f;
  bool isDragged() const { return _dragged; }

  // Percentages are 0 when the content fits the view.
  float percX();
  void set_percX(float v) { SetPercX(v, false); }
  float percY();
  void set_percY(float v) { SetPercY(v, false); }
  float posX();
  void set_posX(float v) { SetPosX(v, false); }
  float posY();
  void set_posY(float v) { SetPosY(v, false); }
  bool isBottomMost();
  bool isRightMost();
  int32_t currentPageX();
  void set_currentPageX(int32_t v) { SetCurrentPageX(v, false); }
  int32_t currentPageY();
  void set_currentPageY(int32_t v) { SetCurrentPageY(v, false); }
  // Where the content is now, while a move is under way.
  float scrollingPosX();
  float scrollingPosY();
  float contentWidth();
  float contentHeight();
  float viewWidth();
  void set_viewWidth(float v);
  float viewHeight();
  void set_viewHeight(float v);

  void Setup(ByteBuffer* buffer);
  void Dispose();
  void SetPercX(float value, bool ani);
  void SetPercY(float value, bool ani);
  void SetPosX(float value, bool ani);
  void SetPosY(float value, bool ani);
  void SetCurrentPageX(int32_t value, bool ani);
  void SetCurrentPageY(int32_t value, bool ani);
  void ScrollTop() { ScrollTop(false); }
  void ScrollTop(bool ani) { SetPercY(0, ani); }
  void ScrollBottom() { ScrollBottom(false); }
  void ScrollBottom(bool ani) { SetPercY(1, ani); }
  void ScrollUp() { ScrollUp(1, false); }
  void ScrollUp(float ratio, bool ani);
  void ScrollDown() { ScrollDown(1, false); }
  void ScrollDown(float ratio, bool ani);
  void ScrollLeft() { ScrollLeft(1, false); }
  void ScrollLeft(float ratio, bool ani);
  void ScrollRight() { ScrollRight(1, false); }
  void ScrollRight(float ratio, bool ani);
  void ScrollToView(Widget* obj) { ScrollToView(obj, false, false); }
  void ScrollToView(Widget* obj, bool ani) { ScrollToView(obj, ani, false); }
  void ScrollToView(Widget* obj, bool ani, bool setFirst);
  // rect in the content's coordinates.
  void ScrollToView(const HalvaneEngine::Rect& rect, bool ani, bool setFirst);
  bool IsChildInView(Widget* obj);
  void CancelDragging();
  // Keeps the content pulled down (header) or up (footer) by size while at that end; 0 releases.
  void LockHeader(int32_t size);
  void LockFooter(int32_t size);
  void UpdateScrollBarVisible();

  // Internal: the owner's content size (a list sets it), its size changed, a frame passed.
  void SetContentSize(float w, float h);
  void UseChildBounds() { _fixedContent = false; }
  void OnOwnerSizeChanged();
  void Advance(float dt);
  bool animating() const { return _tweening; }
  // Touches on the owner (the input layer raises them): a drag moves the content, the release starts inertia or
  // a bounce back, and a pull past the header or footer fires its release event.
  void OnTouchBegin(HalvaneEngine::Vector2 global);
  void OnTouchMove(HalvaneEngine::Vector2 global);
  void OnTouchEnd();
  void OnMouseWheel(float delta);
  // The owner's content moved (a virtual list renders what now shows).
  std::function<void()> contentMoved;
  // The owner is going away.
  void OwnerGone();

private:
  void Refresh();
  float MaxX();
  float MaxY();
  void MoveTo(float x, float y, bool ani, float duration);
  void ApplyOffset(float x, float y);
  void Snap(float& x, float& y);
  void SyncBars();
  void SyncPageController();
  void FireScroll();
  void FireScrollEnd();

  CompositeWidget* _owner;
  System::Ref<ScrollBarWidget> _hzBar, _vtBar;
  System::Ref<CompositeWidget> _header, _footer;
  System::Ref<Controller> _pageController;
  System::Ref<WidgetEventListener> _onScroll, _onScrollEnd, _onPullDownRelease, _onPullUpRelease;
  bool _pageMode = false;
  bool _dragged = false;
  bool _fixedContent = false;
  float _contentW = 0, _contentH = 0;
  std::optional<float> _viewW, _viewH;
  // The target position, and where the content is (negative of the offset).
  float _xPos = 0, _yPos = 0;
  float _curX = 0, _curY = 0;
  bool _tweening = false;
  float _fromX = 0, _fromY = 0, _toX = 0, _toY = 0, _tweenTime = 0, _tweenDuration = 0;
  int32_t _headerLocked = 0, _footerLocked = 0;
  HalvaneEngine::Vector2 _touchStart, _touchLast;
  float _startX = 0, _startY = 0;
  HalvaneEngine::Vector2 _velocity;
  bool _touching = false;
  bool _disposed = false;
  static inline ScrollPane* _draggingPane = nullptr;
  friend void ResetScrollPanesForTests();
};

}  // namespace Lumerel

#endif  // LUMEREL_SCROLLPANE_H
