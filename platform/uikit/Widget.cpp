// The base widget: placement mirrored to its display object, events on change, coordinates, relations, groups.
#include "platform/uikit/Widget.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/uikit/WidgetTween.h"

namespace Lumerel {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;

namespace {
// The function-local static is created on first use, so widgets built during static initialisation
// still find a counter. It is returned by reference because the constructor increments it and the
// test reset writes it.
int32_t& NextId() {
  static int32_t next = 0;
  return next;
}
// Indexed by the EventKind value, so the names must stand in the enum's order. The DispatchEvent
// calls below spell some of these names out as literals, and a renamed entry has to be renamed
// there too.
constexpr std::string_view kEventNames[Widget::EventKinds] = {
    "onClick",         "onRightClick",       "onTouchBegin",      "onTouchMove",   "onTouchEnd",
    "onRollOver",      "onRollOut",          "onAddedToStage",    "onRemovedFromStage", "onKeyDown",
    "onClickLink",     "onPositionChanged",  "onSizeChanged",     "onDragStart",   "onDragMove",
    "onDragEnd",       "onGearStop",         "onFocusIn",         "onFocusOut",
};
}  // namespace

// The next widget is "_n0" again. Widgets that are still alive keep their ids, so ids stay unique
// only if none of the earlier ones are left.
void ResetWidgetIdsForTests() { NextId() = 0; }

Widget::Widget() : Widget(Ref<DisplayObject>(new DisplayObject())) {}

Widget::Widget(Ref<DisplayObject> displayObject) {
  _id = "_n" + std::to_string(NextId()++);
  _relations = Ref<Relations>(new Relations(this));
  SetDisplayObject(std::move(displayObject));
}

// Moves the gOwner back pointer from the old object to the new one, then pushes position, scale,
// alpha and the other placement fields onto the new object. Size is not among them, and neither is
// the object's slot in a display container: a caller that swaps objects handles both, as
// ShapeWidget::SetNativeObject does.
void Widget::SetDisplayObject(Ref<DisplayObject> d) {
  if (_displayObject != nullptr) _displayObject->gOwner = nullptr;
  _displayObject = std::move(d);
  if (_displayObject != nullptr) {
    _displayObject->gOwner = this;
    UpdateDisplayPlacement();
  }
}

// Runs after the derived destructors, so onDestroyed receives a pointer whose derived part is
// already gone. Listeners, dependent relations and the display object may outlive the widget,
// hence each is told to drop its pointer to it.
Widget::~Widget() {
  if (onDestroyed != nullptr) onDestroyed(this);
  for (auto& l : _listeners)
    if (l != nullptr) l->Detach();
  // Walks a copy, because RemoveDependent erases from _dependents and an erase during the loop
  // would invalidate its iterators.
  for (Relations* r : std::vector<Relations*>(_dependents)) r->OnTargetGone(this);
  if (_relations != nullptr) _relations->Dispose();
  if (_displayObject != nullptr) _displayObject->gOwner = nullptr;
}

Widget* Widget::draggingObject() { return DragDropManager::draggingWidget(); }

// The names end in a terminating zero (string literals), so the view's data is a C string.
const char* Widget::EventName(EventKind kind) { return kEventNames[kind].data(); }

// The listener is made on the first request and kept in its slot, so later calls for the same kind
// return the same object. The caller gets a plain pointer; the slot holds the reference.
WidgetEventListener* Widget::GetListener(EventKind kind) {
  auto& slot = _listeners[static_cast<size_t>(kind)];
  if (slot == nullptr) slot = WidgetEventListener::MakeOwned(this, std::string(kEventNames[kind]));
  return slot.get();
}

void Widget::AddListener(EventKind kind, const void* key, EventCallback0 fn) {
  GetEventBridge(kEventNames[kind]).Add(key, std::move(fn));
}
void Widget::AddListener(EventKind kind, const void* key, EventCallback1 fn) {
  GetEventBridge(kEventNames[kind]).Add(key, std::move(fn));
}

// Events follow the widget tree rather than the display tree; a widget without a parent ends the
// chain.
WidgetEventDispatcher* Widget::GetEventParent() const { return _parent; }

// The single place where the widget's placement fields reach the display object; the setters
// change a field and then call this. The fields are the truth, and a value written straight to the
// display object is overwritten by the next call.
void Widget::UpdateDisplayPlacement() {
  // Comes before the null check so that a parent hears of children without a display object too.
  // At this point the widget's fields are new but the display object still has its old values.
  if (_parent != nullptr) _parent->ChildPlacementChanged(this);
  if (_displayObject == nullptr) return;
  // The pivot is stored as a fraction of the size, while the display object wants pixels: 0.5 of a
  // width of 200 gives 100. As an anchor, with x at 300 and no offset, the display object then
  // goes to 300 - 100 = 200.
  Vector2 pivotPx(_pivotX * _width, _pivotY * _height);
  _displayObject->SetPivot(pivotPx);
  Vector2 offset = _parent != nullptr ? _parent->contentOffset() : Vector2();
  if (_pivotAsAnchor)
    _displayObject->SetXY(_x - pivotPx.x + offset.x, _y - pivotPx.y + offset.y);
  else
    _displayObject->SetXY(_x + offset.x, _y + offset.y);
  _displayObject->set_z(_z);
  _displayObject->SetScale(_scaleX, _scaleY);
  _displayObject->set_skew(_skew);
  _displayObject->set_rotation(_rotation);
  _displayObject->rotationX = _rotationX;
  _displayObject->rotationY = _rotationY;
  _displayObject->alpha = _alpha;
  _displayObject->visible = _visible;
  _displayObject->touchable = _touchable;
  _displayObject->grayed = _grayed;
  _displayObject->blendMode = static_cast<int32_t>(_blendMode);
}

// With topLeftValue the arguments name the top-left corner and are turned into anchor coordinates
// first: left edge 10, width 200 and an anchor pivot of 0.5 store x as 110. Without an anchor
// pivot both readings are the same.
void Widget::SetXY(float xv, float yv, bool topLeftValue) {
  if (topLeftValue && _pivotAsAnchor) {
    xv += _pivotX * _width;
    yv += _pivotY * _height;
  }
  // An unchanged position raises no event and tells no relation, which lets widgets that react to
  // each other's moves come to rest.
  if (xv == _x && yv == _y) return;
  float dx = xv - _x, dy = yv - _y;
  _x = xv;
  _y = yv;
  // The display is placed before anyone is notified, so handlers that convert coordinates see the
  // new position.
  UpdateDisplayPlacement();
  HandlePositionChanged(dx, dy);
}

// A change of z notifies neither relations nor groups, since those work on x and y. If both xy and
// z change, onPositionChanged is raised twice, the first time with the old z.
void Widget::SetPosition(float xv, float yv, float zv) {
  SetXY(xv, yv);
  if (zv != _z) {
    _z = zv;
    UpdateDisplayPlacement();
    DispatchEvent(std::string("onPositionChanged"));
  }
}

// The group is refitted first, then a group's own members are moved, then dependent relations
// follow, and listeners hear of it last, when the dependents have already been told.
void Widget::HandlePositionChanged(float dx, float dy) {
  if (_disposed) return;
  if (_group != nullptr && _parent != nullptr) _parent->GroupChanged(_group);
  // A group carries its members along.
  if (auto* g = dynamic_cast<GroupWidget*>(this); g != nullptr && !g->updating())
    for (Widget* m : g->Members()) m->SetXY(m->x() + dx, m->y() + dy);
  for (Relations* r : std::vector<Relations*>(_dependents)) r->OnTargetChanged(this, dx, dy, 0, 0);
  DispatchEvent(std::string("onPositionChanged"));
}

// The left edge of the unscaled box in either pivot mode: x 110, width 200 and an anchor pivot of
// 0.5 give 10. The setter is the exact inverse.
float Widget::xMin() const { return _pivotAsAnchor ? _x - _width * _pivotX : _x; }
void Widget::set_xMin(float v) { SetXY(_pivotAsAnchor ? v + _width * _pivotX : v, _y); }
float Widget::yMin() const { return _pivotAsAnchor ? _y - _height * _pivotY : _y; }
void Widget::set_yMin(float v) { SetXY(_x, _pivotAsAnchor ? v + _height * _pivotY : v); }

// Clamps the request, stores it, then updates the display, the widget's own relations and finally
// everything that depends on its size.
void Widget::SetSize(float wv, float hv, bool ignorePivot) {
  // The request is kept unclamped, even when the clamped size turns out unchanged and the method
  // returns early.
  _rawWidth = wv;
  _rawHeight = hv;
  // The minimum is applied before the maximum, so the maximum wins if they conflict: a request of
  // 10 with minimum 50 and maximum 30 ends at 30. A maximum of 0 or less means no limit.
  if (wv < static_cast<float>(minWidth)) wv = static_cast<float>(minWidth);
  if (maxWidth > 0 && wv > static_cast<float>(maxWidth)) wv = static_cast<float>(maxWidth);
  if (hv < static_cast<float>(minHeight)) hv = static_cast<float>(minHeight);
  if (maxHeight > 0 && hv > static_cast<float>(maxHeight)) hv = static_cast<float>(maxHeight);
  if (!(wv >= 0)) wv = 0;  // also catches NaN
  if (!(hv >= 0)) hv = 0;
  float dw = wv - _width, dh = hv - _height;
  // Compares clamped sizes, so asking for more than the maximum while already at it does nothing
  // and raises no event.
  if (dw == 0 && dh == 0) return;
  _width = wv;
  _height = hv;
  if (_displayObject != nullptr) _displayObject->SetSize(wv, hv);
  // Growing about the pivot: the top-left corner moves so the pivot stays put (unless the pivot is the anchor,
  // where the display placement already keeps it).
  if (!ignorePivot && !_pivotAsAnchor && (_pivotX != 0 || _pivotY != 0)) {
    // Growing from 100 to 140 with a pivot of 0.5 moves x left by 20: the pivot point was at x +
    // 50 and is now at x - 20 + 70, the same spot. The fields are written directly, without going
    // through SetXY.
    _x -= _pivotX * dw;
    _y -= _pivotY * dh;
  }
  UpdateDisplayPlacement();
  // The last argument is false only when the caller ignores the pivot and the pivot is not the
  // anchor.
  _relations->OnOwnerSizeChanged(dw, dh, _pivotAsAnchor || !ignorePivot);
  HandleSizeChanged(dw, dh);
}

// The counterpart of HandlePositionChanged: dependents receive the size deltas in the last two
// arguments and zeros for the movement.
void Widget::HandleSizeChanged(float dw, float dh) {
  if (_disposed) return;
  if (_group != nullptr && _parent != nullptr) _parent->GroupChanged(_group);
  for (Relations* r : std::vector<Relations*>(_dependents)) r->OnTargetChanged(this, 0, 0, dw, dh);
  DispatchEvent(std::string("onSizeChanged"));
}

void Widget::SetScale(float wv, float hv) {
  if (_scaleX == wv && _scaleY == hv) return;
  _scaleX = wv;
  _scaleY = hv;
  UpdateDisplayPlacement();
}

void Widget::set_skew(Vector2 v) {
  _skew = v;
  UpdateDisplayPlacement();
}

// Leaves x and y alone, so switching asAnchor changes what they mean: with x 100, width 200 and
// pivot 0.5, the display object jumps from 100 to 0 when the pivot becomes the anchor.
void Widget::SetPivot(float xv, float yv, bool asAnchor) {
  if (_pivotX == xv && _pivotY == yv && _pivotAsAnchor == asAnchor) return;
  _pivotX = xv;
  _pivotY = yv;
  _pivotAsAnchor = asAnchor;
  UpdateDisplayPlacement();
}

void Widget::set_touchable(bool v) {
  _touchable = v;
  UpdateDisplayPlacement();
}
void Widget::set_grayed(bool v) {
  _grayed = v;
  UpdateDisplayPlacement();
}
void Widget::set_rotation(float v) {
  _rotation = v;
  UpdateDisplayPlacement();
}
void Widget::set_rotationX(float v) {
  _rotationX = v;
  UpdateDisplayPlacement();
}
void Widget::set_rotationY(float v) {
  _rotationY = v;
  UpdateDisplayPlacement();
}
void Widget::set_alpha(float v) {
  _alpha = v;
  UpdateDisplayPlacement();
}
void Widget::set_visible(bool v) {
  if (_visible == v) return;
  _visible = v;
  UpdateDisplayPlacement();
  // A group may leave out invisible members, so showing or hiding one can change its layout and
  // bounds.
  if (_group != nullptr && _parent != nullptr) _parent->GroupChanged(_group);
}

void Widget::set_filter(const Ref<IFilter>& f) {
  if (_filter == f) return;
  _filter = f;
  if (_displayObject != nullptr) _displayObject->set_filter(f);
}

void Widget::set_blendMode(BlendMode v) {
  _blendMode = v;
  UpdateDisplayPlacement();
}

// Uses instOrNull because the question may come when there is no root; the answer is then false.
bool Widget::focused() const {
  WidgetRoot* r = WidgetRoot::instOrNull();
  return r != nullptr && r->focus() == this;
}

std::optional<std::string> Widget::resourceURL() const {
  if (packageItem == nullptr) return std::nullopt;
  return "ui://" + packageItem->id;
}

// Gears are made on first request, each in a fixed slot. The static_cast relies on slot 1 holding
// nothing but a GearXY; the next two accessors do the same with slots 2 and 3.
GearXY* Widget::gearXY() {
  if (_gears[1] == nullptr) _gears[1] = Ref<GearBase>(new GearXY(this));
  return static_cast<GearXY*>(_gears[1].get());
}
GearSize* Widget::gearSize() {
  if (_gears[2] == nullptr) _gears[2] = Ref<GearBase>(new GearSize(this));
  return static_cast<GearSize*>(_gears[2].get());
}
GearLook* Widget::gearLook() {
  if (_gears[3] == nullptr) _gears[3] = Ref<GearBase>(new GearLook(this));
  return static_cast<GearLook*>(_gears[3].get());
}
// Indices 1 to 3 create their gear on demand. Index 0 and 4 to 9 return what the slot holds, which
// may be null, so callers must check; anything else throws.
GearBase* Widget::GetGear(int32_t index) {
  switch (index) {
    case 1: return gearXY();
    case 2: return gearSize();
    case 3: return gearLook();
    default:
      if (index < 0 || index >= 10) throw System::ArgumentOutOfRangeException("Invalid gear index.", "index");
      return _gears[index].get();
  }
}

// The new group is stored before either group is told, so the old one no longer finds this widget
// among its members while the new one does.
void Widget::set_group(GroupWidget* g) {
  if (_group == g) return;
  GroupWidget* old = _group;
  _group = g;
  if (_parent != nullptr) {
    if (old != nullptr) _parent->GroupChanged(old);
    if (g != nullptr) _parent->GroupChanged(g);
  }
}

// The walk starts at the widget itself, so a root returns itself. A widget whose chain of parents
// does not end in a root gets null.
WidgetRoot* Widget::root() const {
  for (const Widget* w = this; w != nullptr; w = w->_parent)
    if (auto* r = dynamic_cast<const WidgetRoot*>(w)) return const_cast<WidgetRoot*>(r);
  return nullptr;
}

void Widget::set_draggable(bool v) {
  _draggable = v;
  if (!v) StopDrag();
}

bool Widget::dragging() const { return DragDropManager::draggingWidget() == this; }

// Centres the unscaled size in the parent, or in the root if there is none, and rounds to whole
// units: a width of 200 in 801 gives 300.5, which becomes 301. The result is a top-left corner,
// hence the last argument of SetXY.
void Widget::Center(bool restraint) {
  Widget* r = _parent != nullptr ? static_cast<Widget*>(_parent) : static_cast<Widget*>(WidgetRoot::inst());
  SetXY(std::round((r->width() - _width) / 2), std::round((r->height() - _height) / 2), true);
  // Without the relations the widget is centred just once and does not follow later size changes.
  if (restraint) {
    AddRelation(r, RelationType::Center_Center);
    AddRelation(r, RelationType::Middle_Middle);
  }
}

// Copies the root's current size once; the position is left as it is and no relation is added.
void Widget::MakeFullScreen() {
  WidgetRoot* r = WidgetRoot::inst();
  SetSize(r->width(), r->height());
}

void Widget::RequestFocus(bool byKey) {
  (void)byKey;
  WidgetRoot* r = root();
  if (r == nullptr) r = WidgetRoot::inst();
  r->set_focus(this);
}


void Widget::AddRelation(Widget* target, RelationType type, bool usePercent) {
  _relations->Add(target, type, usePercent);
}
void Widget::RemoveRelation(Widget* target, RelationType type) { _relations->Remove(target, type); }

void Widget::RemoveFromParent() {
  if (_parent != nullptr) _parent->RemoveChild(this);
}

void Widget::StartDrag(int32_t touchId) {
  if (!onStage()) return;
  DragDropManager::BeginWidgetDrag(this, touchId);
}

// Does nothing while another widget is being dragged, so set_draggable and Dispose can call it
// unconditionally.
void Widget::StopDrag() {
  if (dragging()) DragDropManager::EndWidgetDrag(this);
}

Vector2 Widget::LocalToGlobal(Vector2 pt) const { return _displayObject->LocalToGlobal(pt); }
Rect Widget::LocalToGlobal(const Rect& rect) const { return _displayObject->TransformRect(rect, nullptr); }
Vector2 Widget::GlobalToLocal(Vector2 pt) const { return _displayObject->GlobalToLocal(pt); }
// Converts two opposite corners and sorts them, since a mirrored space swaps them: with a
// horizontal scale of -1, edges 10 and 30 become -10 and -30, and the result runs from -30 to -10.
Rect Widget::GlobalToLocal(const Rect& rect) const {
  Vector2 a = GlobalToLocal(Vector2(rect.x, rect.y));
  Vector2 b = GlobalToLocal(Vector2(rect.x + rect.width, rect.y + rect.height));
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Goes through global space, as RootToLocal does in the other direction; a null root stands for
// the shared one.
Vector2 Widget::LocalToRoot(Vector2 pt, WidgetRoot* r) const {
  if (r == nullptr) r = WidgetRoot::inst();
  return r->GlobalToLocal(LocalToGlobal(pt));
}

Vector2 Widget::RootToLocal(Vector2 pt, WidgetRoot* r) const {
  if (r == nullptr) r = WidgetRoot::inst();
  return GlobalToLocal(r->LocalToGlobal(pt));
}

// Takes x and y as screen coordinates, which count up from the bottom, and flips y for the
// top-down global space: on a screen 1080 high, y 1000 becomes 80.
Vector2 Widget::WorldToLocal(Vector3 pt) const {
  return GlobalToLocal(Vector2(pt.x, static_cast<float>(HalvaneEngine::Screen::height()) - pt.y));
}

Vector2 Widget::WorldToLocal(Vector3 pt, HalvaneEngine::Camera* camera) const {
  if (camera == nullptr) return WorldToLocal(pt);
  Vector3 s = camera->WorldToScreenPoint(pt);
  return GlobalToLocal(Vector2(s.x, static_cast<float>(HalvaneEngine::Screen::height()) - s.y));
}

// A null targetSpace means the parent's space, or a null space for a widget without a parent.
// TransformRect follows the same rule.
Vector2 Widget::TransformPoint(Vector2 pt, Widget* targetSpace) const {
  const DisplayObject* space = targetSpace != nullptr ? targetSpace->displayObject()
                               : (_parent != nullptr ? _parent->displayObject() : nullptr);
  return _displayObject->TransformPoint(pt, space);
}

Rect Widget::TransformRect(const Rect& rect, Widget* targetSpace) const {
  const DisplayObject* space = targetSpace != nullptr ? targetSpace->displayObject()
                               : (_parent != nullptr ? _parent->displayObject() : nullptr);
  return _displayObject->TransformRect(rect, space);
}

// Safe to repeat: a second call returns at once. Drag, tweens and focus are released while the
// widget is still in the tree; links to other objects are cut afterwards.
void Widget::Dispose() {
  if (_disposed) return;
  // Leaving the parent may drop the last reference, and the remaining steps still need the widget.
  Ref<Widget> keep(this);
  // Set before the teardown, so that moves, resizes and stage changes caused by it raise no events
  // through the handlers that check this flag.
  _disposed = true;
  StopDrag();
  WidgetTween::Kill(this);
  if (WidgetRoot* r = WidgetRoot::instOrNull(); r != nullptr && r->focus() == this) r->set_focus(nullptr);
  RemoveFromParent();
  _relations->Dispose();
  for (Relations* r : std::vector<Relations*>(_dependents)) r->OnTargetGone(this);
  _dependents.clear();
  RemoveEventListeners();
  if (_displayObject != nullptr) {
    _displayObject->Dispose();
    // Others may still hold the display object, so it must not keep a pointer to this widget.
    _displayObject->gOwner = nullptr;
  }
  _group = nullptr;
  _home = nullptr;
}


// Each Relations is listed once, however many of its relations aim at this widget, so one change
// notifies it once.
void Widget::AddDependent(Relations* r) {
  if (std::find(_dependents.begin(), _dependents.end(), r) == _dependents.end()) _dependents.push_back(r);
}
void Widget::RemoveDependent(Relations* r) { std::erase(_dependents, r); }

void Widget::NotifyStage(bool added) {
  if (_disposed) return;
  DispatchEvent(std::string(added ? "onAddedToStage" : "onRemovedFromStage"));
}

// The start value is read here, at the call, and so are those of the tween methods below; a later
// change of the property does not alter it. Setting the widget as target ties the tween to it, and
// Dispose kills such tweens.
Ref<WidgetTweener> Widget::TweenMove(Vector2 endValue, float duration) {
  return WidgetTween::To(xy(), endValue, duration)->SetTarget(this, TweenPropType::XY);
}
Ref<WidgetTweener> Widget::TweenMoveX(float endValue, float duration) {
  return WidgetTween::To(_x, endValue, duration)->SetTarget(this, TweenPropType::X);
}
Ref<WidgetTweener> Widget::TweenMoveY(float endValue, float duration) {
  return WidgetTween::To(_y, endValue, duration)->SetTarget(this, TweenPropType::Y);
}
Ref<WidgetTweener> Widget::TweenScale(Vector2 endValue, float duration) {
  return WidgetTween::To(scale(), endValue, duration)->SetTarget(this, TweenPropType::Scale);
}
Ref<WidgetTweener> Widget::TweenScaleX(float endValue, float duration) {
  return WidgetTween::To(_scaleX, endValue, duration)->SetTarget(this, TweenPropType::ScaleX);
}
Ref<WidgetTweener> Widget::TweenScaleY(float endValue, float duration) {
  return WidgetTween::To(_scaleY, endValue, duration)->SetTarget(this, TweenPropType::ScaleY);
}
Ref<WidgetTweener> Widget::TweenResize(Vector2 endValue, float duration) {
  return WidgetTween::To(size(), endValue, duration)->SetTarget(this, TweenPropType::Size);
}
Ref<WidgetTweener> Widget::TweenFade(float endValue, float duration) {
  return WidgetTween::To(_alpha, endValue, duration)->SetTarget(this, TweenPropType::Alpha);
}
Ref<WidgetTweener> Widget::TweenRotate(float endValue, float duration) {
  return WidgetTween::To(_rotation, endValue, duration)->SetTarget(this, TweenPropType::Rotation);
}

// ---- ImageWidget, ShapeWidget ----------------------------------------------------------------------------------

ImageWidget::ImageWidget() = default;

ShapeWidget::ShapeWidget() : Widget(Ref<DisplayObject>(new Shape())) {}

// The Draw methods go through this, so drawing after SetNativeObject has put in something other
// than a shape throws instead of dereferencing null.
Shape& ShapeWidget::RequireShape() const {
  Shape* s = shape();
  if (s == nullptr) throw System::NullReferenceException("The shape widget shows a native object instead of a shape.");
  return *s;
}

// Puts obj in the place of the current display object. The checks come before the first change, so
// a refused object leaves the widget as it was.
void ShapeWidget::SetNativeObject(DisplayObject* obj) {
  if (obj == nullptr) throw System::ArgumentNullException("A display object to show is needed.", "obj");
  // Holds the old object through the swap, since SetDisplayObject drops the widget's reference and
  // it is still to be disposed at the end.
  Ref<DisplayObject> old(displayObject());
  if (obj == old.get()) return;
  // gOwner can name just one widget, so an object that already has one is refused.
  if (obj->gOwner != nullptr) throw System::InvalidOperationException("The display object belongs to another widget.");
  Ref<DisplayObject> keep(obj);
  DisplayContainer* holder = old != nullptr ? old->parent() : nullptr;
  // Refused before anything changes: the object cannot hold the container it is to go into.
  for (const DisplayObject* p = holder; p != nullptr; p = p->parent())
    if (p == obj) throw System::ArgumentException("A display object cannot go into its own descendant.", "obj");
  // The index is read before the removal so that the new object takes the same place among its
  // siblings.
  int32_t at = holder != nullptr ? holder->GetChildIndex(old.get()) : -1;
  if (holder != nullptr) holder->RemoveChild(old.get());
  SetDisplayObject(keep);
  // SetDisplayObject carries over the placement but not the size.
  obj->SetSize(width(), height());
  if (holder != nullptr) holder->AddChildAt(obj, at);
  if (old != nullptr) old->Dispose();
}

void ShapeWidget::DrawRect(float lineSize, HalvaneEngine::Color lineColor, HalvaneEngine::Color fillColor) {
  RequireShape().Draw({ShapeDraw::Kind::Rect, lineSize, lineColor, fillColor, {}});
}
void ShapeWidget::DrawRoundRect(float lineSize, HalvaneEngine::Color lineColor, HalvaneEngine::Color fillColor,
                                float tl, float tr, float bl, float br) {
  RequireShape().Draw({ShapeDraw::Kind::RoundRect, lineSize, lineColor, fillColor, {tl, tr, bl, br}});
}
// The centre colour has no field of its own in the draw record, so it travels in the parameter
// list: entries 0 to 3 are its channels, 4 and 5 the start and end angles. Note that it comes
// before the line colour in the signature.
void ShapeWidget::DrawEllipse(float lineSize, HalvaneEngine::Color centerColor, HalvaneEngine::Color lineColor,
                              HalvaneEngine::Color fillColor, float startDegree, float endDegree) {
  RequireShape().Draw({ShapeDraw::Kind::Ellipse, lineSize, lineColor, fillColor,
                 {centerColor.r, centerColor.g, centerColor.b, centerColor.a, startDegree, endDegree}});
}

// ---- GroupWidget -----------------------------------------------------------------------------------------------

GroupWidget::GroupWidget() = default;

void GroupWidget::set_layout(GroupLayoutType v) {
  _layout = v;
  EnsureBoundsCorrect();
}
void GroupWidget::set_lineGap(int32_t v) {
  _lineGap = v;
  EnsureBoundsCorrect();
}
void GroupWidget::set_columnGap(int32_t v) {
  _columnGap = v;
  EnsureBoundsCorrect();
}
void GroupWidget::set_excludeInvisibles(bool v) {
  _excludeInvisibles = v;
  EnsureBoundsCorrect();
}

// Membership is stored on the children, not here, so the list is gathered from the parent's
// children at each call, in child order. That order is also the layout order. Without a parent it
// is empty.
std::vector<Widget*> GroupWidget::Members() const {
  std::vector<Widget*> out;
  if (parent() == nullptr) return out;
  for (auto& c : parent()->children())
    if (c->group() == this && (!_excludeInvisibles || c->visible())) out.push_back(c.get());
  return out;
}

// Lays the members out in a row or column, then fits the group around them. From a left edge of 10
// with gap 5 and widths 40 and 60, the members go to 10 and 55, and the group spans 10 to 115, a
// width of 105; the gap after the last one does not count.
void GroupWidget::EnsureBoundsCorrect() {
  if (_updating || parent() == nullptr) return;
  // Moving members reports back to their group, and the flag stops that from starting another
  // layout. It also keeps HandlePositionChanged from shifting the members again when the group
  // itself is moved below.
  _updating = true;
  std::vector<Widget*> members = Members();
  try {
    if (_layout == GroupLayoutType::Horizontal) {
      float cx = xMin();
      for (Widget* m : members) {
        m->SetXY(cx, m->yMin(), true);
        cx += m->actualWidth() + static_cast<float>(_columnGap);
      }
    } else if (_layout == GroupLayoutType::Vertical) {
      float cy = yMin();
      for (Widget* m : members) {
        m->SetXY(m->xMin(), cy, true);
        cy += m->actualHeight() + static_cast<float>(_lineGap);
      }
    }
    // An empty group keeps its bounds; the infinite starting edges would otherwise end up in its
    // position and size.
    if (!members.empty() && !autoSizeDisabled) {
      float ax = INFINITY, ay = INFINITY, ar = -INFINITY, ab = -INFINITY;
      for (Widget* m : members) {
        ax = std::min(ax, m->xMin());
        ay = std::min(ay, m->yMin());
        ar = std::max(ar, m->xMin() + m->actualWidth());
        ab = std::max(ab, m->yMin() + m->actualHeight());
      }
      SetXY(ax, ay, true);
      // Ignores the pivot, as the resize would otherwise shift the corner just set.
      SetSize(ar - ax, ab - ay, true);
    }
  } catch (...) {
    // If the flag stayed set after an exception, every later layout of this group would return at
    // once.
    _updating = false;
    throw;
  }
  _updating = false;
}

}  // namespace Lumerel
