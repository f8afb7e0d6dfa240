// Lumerel.ScrollPane: scrolling by position, percentage and page, header and footer locks, the tween times.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Rect;

// Makes the native scroll pane usable from script as Lumerel.ScrollPane. Three kinds of entry sit
// side by side: class-wide values registered as static properties, settings that are plain fields
// on the pane, and positions, pages and view sizes that go through native setters. The scrolling
// methods add shorter forms, so that scripts can leave the C++ defaults in place. The binding
// holds no scroll state; the pane does.
DRUNE_JS_BINDING(Lumerel_ScrollPaneJsBinding, ScrollPane);

void Lumerel_ScrollPaneJsBinding::Export() {
  using P = ScrollPane;
  ClassBuilder<ScrollPane> c(*this, "Lumerel");
  // The pane is built with a CompositeWidget pointer, and this is the only constructor offered, so
  // scripts have no form without that argument.
  c.constructors<Ctor<CompositeWidget*>>();
  // Static properties hang on the class and not on one pane, so draggingPane and the constants are
  // read without an instance.
  c.static_property("draggingPane", &P::draggingPane);
  c.static_property("TWEEN_TIME_GO", &P::TWEEN_TIME_GO);
  c.static_property("TWEEN_TIME_DEFAULT", &P::TWEEN_TIME_DEFAULT);
  c.static_property("PULL_RATIO", &P::PULL_RATIO);
  c.property("onScroll", &P::onScroll);
  c.property("onScrollEnd", &P::onScrollEnd);
  c.property("onPullDownRelease", &P::onPullDownRelease);
  c.property("onPullUpRelease", &P::onPullUpRelease);
  c.property("owner", &P::owner);
  // Both scroll bars are cast to CompositeWidget*, so the builder is given that type instead of
  // their own; a null bar stays null through the cast.
  c.property("hzScrollBar", [](P& p) { return static_cast<CompositeWidget*>(p.hzScrollBar()); });
  c.property("vtScrollBar", [](P& p) { return static_cast<CompositeWidget*>(p.vtScrollBar()); });
  c.property("header", &P::header);
  c.property("footer", &P::footer);
  // This and the other lambda pairs that name a field without parentheses read and write it
  // directly. No set_ method runs on assignment, so code that must react to a change has to look
  // at the field itself.
  c.property("bouncebackEffect", [](P& p) { return p.bouncebackEffect; }, [](P& p, bool v) { p.bouncebackEffect = v; });
  c.property("touchEffect", [](P& p) { return p.touchEffect; }, [](P& p, bool v) { p.touchEffect = v; });
  c.property("inertiaDisabled", [](P& p) { return p.inertiaDisabled; }, [](P& p, bool v) { p.inertiaDisabled = v; });
  c.property("softnessOnTopOrLeftSide", [](P& p) { return p.softnessOnTopOrLeftSide; },
             [](P& p, bool v) { p.softnessOnTopOrLeftSide = v; });
  c.property("scrollStep", [](P& p) { return p.scrollStep; }, [](P& p, float v) { p.scrollStep = v; });
  c.property("snapToItem", [](P& p) { return p.snapToItem; }, [](P& p, bool v) { p.snapToItem = v; });
  c.property("pageMode", &P::pageMode, &P::set_pageMode);
  c.property("pageController", &P::pageController, &P::set_pageController);
  c.property("mouseWheelEnabled", [](P& p) { return p.mouseWheelEnabled; }, [](P& p, bool v) { p.mouseWheelEnabled = v; });
  c.property("decelerationRate", [](P& p) { return p.decelerationRate; }, [](P& p, float v) { p.decelerationRate = v; });
  c.property("isDragged", &P::isDragged);
  c.property("percX", &P::percX, &P::set_percX);
  c.property("percY", &P::percY, &P::set_percY);
  // The property setter can take only the new value; setPosX below is the entry for the full
  // parameter list of SetPosX. The percentage and page properties have the same kind of twin.
  c.property("posX", &P::posX, &P::set_posX);
  c.property("posY", &P::posY, &P::set_posY);
  c.property("isBottomMost", &P::isBottomMost);
  c.property("isRightMost", &P::isRightMost);
  c.property("currentPageX", &P::currentPageX, &P::set_currentPageX);
  c.property("currentPageY", &P::currentPageY, &P::set_currentPageY);
  c.property("scrollingPosX", &P::scrollingPosX);
  c.property("scrollingPosY", &P::scrollingPosY);
  c.property("contentWidth", &P::contentWidth);
  c.property("contentHeight", &P::contentHeight);
  c.property("viewWidth", &P::viewWidth, &P::set_viewWidth);
  c.property("viewHeight", &P::viewHeight, &P::set_viewHeight);
  c.method("setup", &P::Setup);
  c.method("dispose", &P::Dispose);
  c.method("setPercX", &P::SetPercX);
  c.method("setPercY", &P::SetPercY);
  c.method("setPosX", &P::SetPosX);
  c.method("setPosY", &P::SetPosY);
  c.method("setCurrentPageX", &P::SetCurrentPageX);
  c.method("setCurrentPageY", &P::SetCurrentPageY);
  c.method("scrollTop", [](P& p, bool ani) { p.ScrollTop(ani); }, [](P& p) { p.ScrollTop(); });
  c.method("scrollBottom", [](P& p, bool ani) { p.ScrollBottom(ani); }, [](P& p) { p.ScrollBottom(); });
  // The four directional scrolls have just two forms, both arguments or none. Unlike scrollTop,
  // which takes ani alone, there is no form with only the first argument: scrollUp(2, true) passes
  // both, scrollUp() takes both defaults.
  c.method("scrollUp", [](P& p, float r, bool ani) { p.ScrollUp(r, ani); }, [](P& p) { p.ScrollUp(); });
  c.method("scrollDown", [](P& p, float r, bool ani) { p.ScrollDown(r, ani); }, [](P& p) { p.ScrollDown(); });
  c.method("scrollLeft", [](P& p, float r, bool ani) { p.ScrollLeft(r, ani); }, [](P& p) { p.ScrollLeft(); });
  c.method("scrollRight", [](P& p, float r, bool ani) { p.ScrollRight(r, ani); }, [](P& p) { p.ScrollRight(); });
  // The first two forms both take three arguments and differ only in the first, a Widget or a
  // Rect, so counting arguments cannot tell them apart. The Rect has no shorter form: a script
  // that passes one must give ani and setFirst too.
  c.method("scrollToView", [](P& p, Widget* w, bool ani, bool setFirst) { p.ScrollToView(w, ani, setFirst); },
           [](P& p, Rect r, bool ani, bool setFirst) { p.ScrollToView(r, ani, setFirst); },
           [](P& p, Widget* w, bool ani) { p.ScrollToView(w, ani); }, [](P& p, Widget* w) { p.ScrollToView(w); });
  c.method("isChildInView", &P::IsChildInView);
  c.method("cancelDragging", &P::CancelDragging);
  c.method("lockHeader", &P::LockHeader);
  c.method("lockFooter", &P::LockFooter);
  c.method("updateScrollBarVisible", &P::UpdateScrollBarVisible);
}

}  // namespace Quick
