// Composite widgets, controllers and relations: children mirrored in the container, pages, edge and size ties.
#include <algorithm>

#include "platform/system/Exception.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using System::Ref;

// ---- Relations -------------------------------------------------------------------------------------------------

Relations::Relations(Widget* owner) : _owner(owner) {}

// Items hold plain pointers to their targets, and a target keeps this object as a dependent, so
// the link is taken down here. Otherwise a target that outlives the owner would call into a
// destroyed object.
Relations::~Relations() {
  for (auto& it : _items) it.target->RemoveDependent(this);
}

// Stores the target's geometry as the baseline for the next change; ApplyOne reads it as the old
// position and size. A parent counts as being at 0,0 because the owner's coordinates are already
// relative to it.
void Relations::Capture(Item& it) const {
  bool isParent = it.target == static_cast<Widget*>(_owner->parent());
  it.tx = isParent ? 0 : it.target->x();
  it.ty = isParent ? 0 : it.target->y();
  it.tw = it.target->width();
  it.th = it.target->height();
}

void Relations::Add(Widget* target, RelationType type, bool usePercent) {
  if (target == nullptr) throw System::ArgumentNullException("A relation needs a target.", "target");
  if (target == _owner) throw System::ArgumentException("A widget cannot relate to itself.", "target");
  if (static_cast<int32_t>(type) < 0 || static_cast<int32_t>(type) > static_cast<int32_t>(RelationType::Size))
    throw System::ArgumentOutOfRangeException("Unknown relation type.", "relationType");
  // A target and type pair is kept once: adding it again only switches the percent flag and leaves
  // the captured baseline as it was.
  for (auto& it : _items)
    if (it.target == target && it.type == type) {
      it.percent = usePercent;
      return;
    }
  Item it{target, type, usePercent, 0, 0, 0, 0};
  Capture(it);
  _items.push_back(it);
  target->AddDependent(this);
}

void Relations::Remove(Widget* target, RelationType type) {
  std::erase_if(_items, [&](const Item& it) { return it.target == target && it.type == type; });
  // The target may still be tied through another relation type, so it stops notifying this object
  // only when its last item is gone.
  if (!Contains(target) && target != nullptr) target->RemoveDependent(this);
}

bool Relations::Contains(Widget* target) const {
  return std::any_of(_items.begin(), _items.end(), [&](const Item& it) { return it.target == target; });
}

void Relations::ClearFor(Widget* target) {
  std::erase_if(_items, [&](const Item& it) { return it.target == target; });
  if (target != nullptr) target->RemoveDependent(this);
}

void Relations::ClearAll() {
  for (auto& it : _items) it.target->RemoveDependent(this);
  _items.clear();
}

// Replaces the owner's own ties with the source's. A source tied to this owner would give a
// self-relation, which Add rejects with an exception, so such an item is passed over. Add captures
// fresh baselines rather than copying the source's.
void Relations::CopyFrom(Relations* source) {
  if (source == nullptr) throw System::ArgumentNullException("Relations to copy are needed.", "source");
  ClearAll();
  for (const Item& it : source->_items)
    if (it.target != _owner) Add(it.target, it.type, it.percent);
}

void Relations::Dispose() {
  ClearAll();
  handling = nullptr;
}

// Unlike ClearFor, this only drops the items and does not call back into the target.
void Relations::OnTargetGone(Widget* target) {
  std::erase_if(_items, [&](const Item& it) { return it.target == target; });
}

// Called with how far a target moved and grew. It applies the matching items in order, then
// captures the target again so that the next change is measured from the new geometry.
void Relations::OnTargetChanged(Widget* target, float dx, float dy, float dw, float dh) {
  if (_owner->isDisposed()) return;
  bool isParent = target == static_cast<Widget*>(_owner->parent());
  // Moving the parent carries the owner along with it, so only the parent's change of size matters
  // here.
  if (isParent) dx = dy = 0;
  // While this is above zero, OnOwnerSizeChanged returns at once, so a resize made by a relation
  // is not compensated a second time. It is a count because changes can nest, and the catch below
  // lowers it before passing the exception on.
  ++_applying;
  try {
    for (size_t i = 0; i < _items.size(); ++i) {
      if (_items[i].target != target) continue;
      // Resizing or moving the owner can run code that changes _items. Hence the loop goes by
      // index, works on a copy, and checks that the slot still belongs to this target before
      // capturing into it.
      Item copy = _items[i];
      ApplyOne(copy, dx, dy, dw, dh);
      if (i < _items.size() && _items[i].target == target) Capture(_items[i]);
    }
  } catch (...) {
    --_applying;
    throw;
  }
  --_applying;
}

// Works out the owner's new rectangle from its current one and the target's change, then writes
// back only what differs. For a target that grows from 100 to 150 without moving, a plain
// Left_Right tie shifts the owner by 50, a Left_Center tie by 25 and a Left_Left tie by 0.
void Relations::ApplyOne(Item& it, float dx, float dy, float dw, float dh) {
  Widget* o = _owner;
  float ox = o->xMin(), oy = o->yMin(), ow = o->rawWidth(), oh = o->rawHeight();
  float nx = ox, ny = oy, nw = ow, nh = oh;
  // Percent ties scale the owner's offset from the target's edge by the target's growth.
  float rx = (it.percent && it.tw != 0) ? (it.tw + dw) / it.tw : 1;
  // A target of zero size has no growth ratio, so the factor stays 1 and the division is avoided.
  float ry = (it.percent && it.th != 0) ? (it.th + dh) / it.th : 1;
  float tx = it.tx + dx, ty = it.ty + dy;
  // Example: target at x 10 growing from width 100 to 150, owner at x 30. The offset of 20 is
  // scaled by 1.5, so the owner lands at 10 + 30 = 40.
  auto scaleX = [&](float anchorOld, float anchorNew) { nx = anchorNew + (ox - anchorOld) * rx; };
  auto scaleY = [&](float anchorOld, float anchorNew) { ny = anchorNew + (oy - anchorOld) * ry; };
  switch (it.type) {
    case RelationType::Left_Left:
    case RelationType::Right_Left:
      if (it.percent) scaleX(it.tx, tx); else nx += dx;
      break;
    case RelationType::Left_Center:
    case RelationType::Center_Center:
    case RelationType::Right_Center:
      if (it.percent) scaleX(it.tx, tx); else nx += dx + dw / 2;
      break;
    case RelationType::Left_Right:
    case RelationType::Right_Right:
      if (it.percent) scaleX(it.tx, tx); else nx += dx + dw;
      break;
    case RelationType::Top_Top:
    case RelationType::Bottom_Top:
      if (it.percent) scaleY(it.ty, ty); else ny += dy;
      break;
    case RelationType::Top_Middle:
    case RelationType::Middle_Middle:
    case RelationType::Bottom_Middle:
      if (it.percent) scaleY(it.ty, ty); else ny += dy + dh / 2;
      break;
    case RelationType::Top_Bottom:
    case RelationType::Bottom_Bottom:
      if (it.percent) scaleY(it.ty, ty); else ny += dy + dh;
      break;
    case RelationType::Width:
      nw = it.percent ? ow * rx : ow + dw;
      break;
    case RelationType::Height:
      nh = it.percent ? oh * ry : oh + dh;
      break;
    case RelationType::Size:
      nw = it.percent ? ow * rx : ow + dw;
      nh = it.percent ? oh * ry : oh + dh;
      break;
    // The Ext types move one edge and leave the opposite one in place. With the owner at x 20 and
    // width 100, a dx of 10 gives x 30 and width 90, so the right edge stays at 120. The right and
    // bottom variants change only the size.
    case RelationType::LeftExt_Left:
      nx += dx;
      nw -= dx;
      break;
    case RelationType::LeftExt_Right:
      nx += dx + dw;
      nw -= dx + dw;
      break;
    case RelationType::RightExt_Left:
      nw += dx;
      break;
    case RelationType::RightExt_Right:
      nw += dx + dw;
      break;
    case RelationType::TopExt_Top:
      ny += dy;
      nh -= dy;
      break;
    case RelationType::TopExt_Bottom:
      ny += dy + dh;
      nh -= dy + dh;
      break;
    case RelationType::BottomExt_Top:
      nh += dy;
      break;
    case RelationType::BottomExt_Bottom:
      nh += dy + dh;
      break;
  }
  // Size goes first and position second, both computed from values read before either write, so
  // the position asked for last is the one worked out above.
  if (nw != ow || nh != oh) o->SetSize(nw, nh, true);
  if (nx != ox || ny != oy) o->SetXY(nx, ny, true);
}

// Handles the owner's own resize: a tie on its centre, right or bottom must keep that line where
// it was, so the owner is shifted back. Growing by 40 with no pivot applied gives a shift of -40
// for a right tie and -20 for a centre tie; with an applied pivot of 0.5 the centre tie needs
// none.
void Relations::OnOwnerSizeChanged(float dWidth, float dHeight, bool applyPivot) {
  if (_applying > 0 || _items.empty()) return;
  Widget* o = _owner;
  float px = applyPivot ? o->pivotX() : 0, py = applyPivot ? o->pivotY() : 0;
  float mx = 0, my = 0;
  // The shifts are assigned, not summed: two right ties still move the owner once, and the last
  // item that sets an axis decides it.
  for (const Item& it : _items) {
    switch (it.type) {
      case RelationType::Center_Center: mx = -dWidth * (0.5f - px); break;
      case RelationType::Right_Center:
      case RelationType::Right_Left:
      case RelationType::Right_Right: mx = -dWidth * (1 - px); break;
      case RelationType::Middle_Middle: my = -dHeight * (0.5f - py); break;
      case RelationType::Bottom_Top:
      case RelationType::Bottom_Middle:
      case RelationType::Bottom_Bottom: my = -dHeight * (1 - py); break;
      default: break;
    }
  }
  if (mx != 0 || my != 0) {
    ++_applying;
    o->SetXY(o->x() + mx, o->y() + my);
    --_applying;
  }
}

// ---- Controller ------------------------------------------------------------------------------------------------

Controller::~Controller() {
  if (_onChanged) _onChanged->Detach();
}

WidgetEventListener* Controller::onChanged() {
  if (_onChanged == nullptr) _onChanged = WidgetEventListener::MakeOwned(this, "onChanged");
  return _onChanged.get();
}

// For page lookups and removal, where -1 is an error. Select has its own check because there -1
// means that no page is selected.
void Controller::CheckIndex(int32_t index) const {
  if (index < 0 || index >= pageCount()) throw System::ArgumentOutOfRangeException("Invalid page index.", "index");
}

// Both setters end here. Selecting the current index does nothing, not even an event. The indices
// change first, then the parent's children are updated, and the event comes last, so its handlers
// see children that have already been told of the new page.
void Controller::Select(int32_t value, bool fire) {
  if (_selectedIndex == value) return;
  if (value < -1 || value >= pageCount()) throw System::ArgumentOutOfRangeException("Invalid page index.", "value");
  // A handler may drop the last outside reference to this controller, and _changing is still
  // written after the event.
  Ref<Controller> keep(this);
  _changing = true;
  _previousIndex = _selectedIndex;
  _selectedIndex = value;
  try {
    if (parent != nullptr) parent->ApplyController(this);
    if (fire) DispatchEvent(std::string("onChanged"));
  } catch (...) {
    _changing = false;
    throw;
  }
  _changing = false;
}

void Controller::set_selectedIndex(int32_t value) { Select(value, true); }
// Leaves out the controller's event only; the parent's children are still told of the change.
void Controller::SetSelectedIndex(int32_t value) { Select(value, false); }

std::optional<std::string> Controller::selectedPage() const {
  if (_selectedIndex < 0) return std::nullopt;
  return _pageNames[static_cast<size_t>(_selectedIndex)];
}
void Controller::set_selectedPage(const std::optional<std::string>& value) {
  auto it = std::find(_pageNames.begin(), _pageNames.end(), value.value_or(""));
  // A null or unknown name falls back to the first page, so the controller needs at least one
  // page. Null is tested on its own because it was searched for as an empty string, which could
  // match a page with an empty name.
  set_selectedIndex(it == _pageNames.end() || !value ? 0 : static_cast<int32_t>(it - _pageNames.begin()));
}
void Controller::SetSelectedPage(const std::optional<std::string>& value) {
  auto it = std::find(_pageNames.begin(), _pageNames.end(), value.value_or(""));
  SetSelectedIndex(it == _pageNames.end() || !value ? 0 : static_cast<int32_t>(it - _pageNames.begin()));
}
std::optional<std::string> Controller::previousPage() const {
  // The previous index can lie past the end while pages are being removed. During the event raised
  // by ClearPages it still holds the old selection although the list is already empty, and a
  // handler then gets no value here.
  if (_previousIndex < 0 || _previousIndex >= pageCount()) return std::nullopt;
  return _pageNames[static_cast<size_t>(_previousIndex)];
}
std::optional<std::string> Controller::selectedPageId() const {
  if (_selectedIndex < 0) return std::nullopt;
  return _pageIds[static_cast<size_t>(_selectedIndex)];
}

std::optional<std::string> Controller::GetPageName(int32_t index) const {
  CheckIndex(index);
  return _pageNames[static_cast<size_t>(index)];
}
std::optional<std::string> Controller::GetPageId(int32_t index) const {
  CheckIndex(index);
  return _pageIds[static_cast<size_t>(index)];
}
std::optional<std::string> Controller::GetPageIdByName(const std::optional<std::string>& aName) const {
  if (!aName) return std::nullopt;
  // Names need not be unique; the first match wins.
  auto it = std::find(_pageNames.begin(), _pageNames.end(), *aName);
  if (it == _pageNames.end()) return std::nullopt;
  return _pageIds[static_cast<size_t>(it - _pageNames.begin())];
}

void Controller::AddPage(const std::optional<std::string>& name) { AddPageAt(name, pageCount()); }

// An index equal to the page count appends. Inserting at or before the selected page moves the
// selection along with it: with page 2 selected, an insert at 1 makes the selected index 3, still
// the same page, and no event is raised.
void Controller::AddPageAt(const std::optional<std::string>& pageName, int32_t index) {
  if (index < 0 || index > pageCount()) throw System::ArgumentOutOfRangeException("Invalid page index.", "index");
  // Ids come from a counter and not from the position, so an id made here is not handed out again
  // by the counter after its page is removed.
  std::string nid = std::to_string(_nextPageId++);
  _pageIds.insert(_pageIds.begin() + index, nid);
  _pageNames.insert(_pageNames.begin() + index, pageName.value_or(""));
  if (_selectedIndex < 0 && pageCount() == 1)
    _selectedIndex = 0;  // the first page is selected, quietly, as a new controller's state
  else if (index <= _selectedIndex)
    ++_selectedIndex;
}

void Controller::RemovePage(const std::optional<std::string>& pageName) {
  if (!pageName) return;
  auto it = std::find(_pageNames.begin(), _pageNames.end(), *pageName);
  if (it != _pageNames.end()) RemovePageAt(static_cast<int32_t>(it - _pageNames.begin()));
}

void Controller::RemovePageAt(int32_t index) {
  // Checked before either list is touched, so an invalid index leaves ids and names in step with
  // each other.
  CheckIndex(index);
  _pageIds.erase(_pageIds.begin() + index);
  _pageNames.erase(_pageNames.begin() + index);
  if (_selectedIndex >= pageCount())
    set_selectedIndex(pageCount() - 1);
  else if (index < _selectedIndex)
    --_selectedIndex;
  // Keeps the previous index within the shorter list; it becomes -1 when no page is left.
  if (_previousIndex >= pageCount()) _previousIndex = pageCount() - 1;
}

void Controller::ClearPages() {
  _pageIds.clear();
  _pageNames.clear();
  if (_selectedIndex != -1) set_selectedIndex(-1);
  // Must follow the selection change, since Select has just stored the old index here.
  _previousIndex = -1;
}

bool Controller::HasPage(const std::optional<std::string>& aName) const {
  return aName && std::find(_pageNames.begin(), _pageNames.end(), *aName) != _pageNames.end();
}

void Controller::Dispose() {
  RemoveEventListeners();
  parent = nullptr;
}

// ---- CompositeWidget -------------------------------------------------------------------------------------------

CompositeWidget::CompositeWidget() : Widget(Ref<DisplayObject>(new DisplayContainer())) {}

// Children and controllers can outlive this widget through references held elsewhere, so their
// plain parent pointers are cleared, and the scroll pane and drop listener are told that their
// owner is gone.
CompositeWidget::~CompositeWidget() {
  if (_scrollPane != nullptr) _scrollPane->OwnerGone();
  if (_onDrop != nullptr) _onDrop->Detach();
  for (auto& c : _children) c->InternalSetParent(nullptr);
  for (auto& c : _controllers) c->parent = nullptr;
}

Widget* CompositeWidget::AddChild(Widget* child) {
  if (child == nullptr) throw System::ArgumentNullException("A widget to add is needed.", "child");
  // A widget that is already a child moves to the last place, which is one less than the count
  // because it occupies a place itself.
  return AddChildAt(child, child->parent() == this ? numChildren() - 1 : numChildren());
}

bool CompositeWidget::IsAncestorOf(const Widget* obj) const {
  // The walk starts at obj itself, so a widget counts as its own ancestor.
  for (const Widget* w = obj; w != nullptr; w = w->parent())
    if (w == this) return true;
  return false;
}

namespace {
// Tells the widget first and its descendants after it. The children are walked over a copy holding
// references, because a handler may add or remove some on the way.
void NotifyStageTree(Widget* w, bool added) {
  w->NotifyStage(added);
  if (auto* c = dynamic_cast<CompositeWidget*>(w))
    for (auto& ch : std::vector<Ref<Widget>>(c->children().begin(), c->children().end())) NotifyStageTree(ch.get(), added);
}
}  // namespace

// Checks come before changes, so a rejected call leaves the child with its old parent. The child
// then leaves that parent, enters the list and the display container, takes the state of the
// controllers, and is told about the stage last, when its place is settled.
Widget* CompositeWidget::AddChildAt(Widget* child, int32_t index) {
  if (child == nullptr) throw System::ArgumentNullException("A widget to add is needed.", "child");
  if (child == this) throw System::ArgumentException("A widget cannot be added into itself.", "child");
  if (auto* c = dynamic_cast<CompositeWidget*>(child); c != nullptr && c->IsAncestorOf(this))
    throw System::ArgumentException("A widget cannot be added into its own descendant.", "child");
  if (child->isDisposed()) throw System::ObjectDisposedException("A disposed widget cannot be added.");
  if (_disposed) throw System::ObjectDisposedException("Cannot add to a disposed widget.");
  // The old parent may hold the only reference, which RemoveFromParent would release.
  Ref<Widget> keep(child);
  if (child->parent() == this) {
    // For an existing child the index is clamped by SetChildIndex, not checked as it is below.
    SetChildIndex(child, index);
    return child;
  }
  if (index < 0 || index > numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  child->RemoveFromParent();
  _children.insert(_children.begin() + index, keep);
  child->InternalSetParent(this);
  // The display container mirrors the order: the child's object goes before the next child's.
  int32_t displayIndex = container()->numChildren();
  // Later siblings whose display object is not in the container are passed over. If none of them
  // is there, the new object goes to the end.
  for (size_t i = static_cast<size_t>(index) + 1; i < _children.size(); ++i) {
    int32_t at = container()->GetChildIndex(_children[i]->displayObject());
    if (at >= 0) {
      displayIndex = at;
      break;
    }
  }
  container()->AddChildAt(child->displayObject(), displayIndex);
  for (auto& c : _controllers) child->HandleControllerChanged(c.get());
  if (child->group() != nullptr) GroupChanged(child->group());
  if (onStage()) NotifyStageTree(child, true);
  return child;
}

Widget* CompositeWidget::RemoveChild(Widget* child, bool dispose) {
  if (child == nullptr) throw System::ArgumentNullException("A widget to remove is needed.", "child");
  int32_t i = GetChildIndex(child);
  // A widget that is not a child here comes back untouched, and the dispose flag is not acted on.
  if (i < 0) return child;
  return RemoveChildAt(i, dispose);
}

// The child is out of the list, parentless and off the display container before stage handlers
// run. Its group is updated after that, and disposal comes last.
Widget* CompositeWidget::RemoveChildAt(int32_t index, bool dispose) {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  Ref<Widget> child = _children[static_cast<size_t>(index)];
  // Read before the child is unlinked, because the decision to notify is made after it has left.
  bool wasOnStage = child->onStage();
  _children.erase(_children.begin() + index);
  child->InternalSetParent(nullptr);
  if (child->displayObject() != nullptr) container()->RemoveChild(child->displayObject());
  if (wasOnStage) NotifyStageTree(child.get(), false);
  if (GroupWidget* g = child->group()) {
    // The child leaves the group first, so that the bounds worked out next no longer include it.
    child->set_group(nullptr);
    GroupChanged(g);
  }
  if (dispose) child->Dispose();
  return child.get();
}

void CompositeWidget::RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose) {
  // An end that is negative or too large means the last child. On an empty list it becomes -1 and
  // the loop does not run.
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  if (beginIndex < 0) throw System::ArgumentOutOfRangeException("Invalid child index.", "beginIndex");
  // The later children close up after a removal, so the same index is used again: a range of 1 to
  // 3 removes three times at index 1.
  for (int32_t i = beginIndex; i <= endIndex; ++i) RemoveChildAt(beginIndex, dispose);
}

Widget* CompositeWidget::GetChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  return _children[static_cast<size_t>(index)].get();
}

Widget* CompositeWidget::GetChild(const std::string& n) const {
  for (auto& c : _children)
    if (c->name == n) return c.get();
  return nullptr;
}

Widget* CompositeWidget::GetChildById(const std::string& cid) const {
  for (auto& c : _children)
    if (c->id() == cid) return c.get();
  return nullptr;
}

int32_t CompositeWidget::GetChildIndex(const Widget* child) const {
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int32_t>(i);
  return -1;
}

// The index is the final place, counted after the child has been taken out. In A, B, C, moving A
// to 2 first leaves B, C and then gives B, C, A.
void CompositeWidget::SetChildIndex(Widget* child, int32_t index) {
  int32_t old = GetChildIndex(child);
  if (old < 0) throw System::ArgumentException("Not a child of this widget.", "child");
  index = std::clamp(index, 0, numChildren() - 1);
  if (old == index) return;
  Ref<Widget> keep = _children[static_cast<size_t>(old)];
  _children.erase(_children.begin() + old);
  _children.insert(_children.begin() + index, keep);
  ChildPlacementChanged(child);
  // Rebuild the display order from the widget order.
  int32_t at = 0;
  for (auto& c : _children)
    if (c->displayObject() != nullptr && c->displayObject()->parent() == container())
      container()->SetChildIndex(c->displayObject(), at++);
}

void CompositeWidget::SwapChildren(Widget* a, Widget* b) {
  int32_t ia = GetChildIndex(a), ib = GetChildIndex(b);
  if (ia < 0 || ib < 0) throw System::ArgumentException("Not a child of this widget.", ia < 0 ? "child1" : "child2");
  // The second move also puts back the widgets in between. Swapping A and B in A, C, B gives C, B,
  // A after the first move and B, C, A after the second.
  SetChildIndex(a, ib);
  SetChildIndex(b, ia);
}

void CompositeWidget::AddController(Controller* c) {
  if (c == nullptr) throw System::ArgumentNullException("A controller to add is needed.", "controller");
  if (c->parent == this) return;
  // A controller belongs to one widget at a time, so it leaves its former parent before joining
  // this one.
  if (c->parent != nullptr) c->parent->RemoveController(c);
  _controllers.emplace_back(c);
  c->parent = this;
  // The children take up the controller's current page at once instead of waiting for its next
  // change.
  ApplyController(c);
}

Controller* CompositeWidget::GetController(const std::string& n) const {
  for (auto& c : _controllers)
    if (c->name == n) return c.get();
  return nullptr;
}

Controller* CompositeWidget::GetControllerAt(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(_controllers.size()))
    throw System::ArgumentOutOfRangeException("Invalid controller index.", "index");
  return _controllers[static_cast<size_t>(index)].get();
}

void CompositeWidget::RemoveController(Controller* c) {
  auto it = std::find_if(_controllers.begin(), _controllers.end(), [&](auto& x) { return x.get() == c; });
  if (it == _controllers.end()) throw System::ArgumentException("The controller does not belong to this widget.", "c");
  // The list may hold the last reference, and the parent pointer is still to be cleared after the
  // erase.
  Ref<Controller> keep = *it;
  _controllers.erase(it);
  c->parent = nullptr;
}

void CompositeWidget::ApplyController(Controller* c) {
  // Reacting to a controller can change the child list, so the walk goes over a copy that also
  // keeps the children alive.
  for (auto& child : std::vector<Ref<Widget>>(_children.begin(), _children.end())) child->HandleControllerChanged(c);
}

Transition* CompositeWidget::GetTransition(const std::string& n) const {
  for (auto& t : _transitions)
    if (t->name() == n) return t.get();
  return nullptr;
}

Transition* CompositeWidget::GetTransitionAt(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(_transitions.size()))
    throw System::ArgumentOutOfRangeException("Invalid transition index.", "index");
  return _transitions[static_cast<size_t>(index)].get();
}

void CompositeWidget::AddTransition(Transition* t) {
  if (t == nullptr) throw System::ArgumentNullException("A transition to add is needed.", "transition");
  t->SetOwner(this);
  _transitions.emplace_back(t);
}

void CompositeWidget::RunConstructHook() {
  if (!constructHook || _disposed) return;
  Ref<Widget> keep(this);
  std::function<void()> hook = constructHook;  // the hook may replace itself
  hook();
}

// Tears down from the outside in: the dispose hook runs while children, controllers and
// transitions are still in place, then those go, and the base class is disposed after them. The
// reference taken at the top keeps the widget alive until the end, even if a hook or handler
// releases it.
void CompositeWidget::Dispose() {
  if (_disposed) return;
  Ref<Widget> keep(this);
  OnDispose();
  if (disposeHook) {
    std::function<void()> hook = std::move(disposeHook);
    // Cleared before the call, so the same hook cannot run again if it leads back here.
    disposeHook = nullptr;
    hook();
  }
  if (_scrollPane != nullptr) _scrollPane->Dispose();
  for (auto& t : _transitions) t->Dispose();
  _transitions.clear();
  for (auto& c : _controllers) c->Dispose();
  _controllers.clear();
  // Each child leaves from the front as it is disposed (see ChildList), its handlers seeing the rest in place.
  std::vector<Ref<Widget>> children(_children.begin(), _children.end());
  for (auto& c : children) c->Dispose();
  _children.clear();
  Widget::Dispose();
  // What the hooks hold (a script instance) goes last, once nothing more is called on the widget.
  std::function<void()> construct = std::move(constructHook), dispose = std::move(disposeHook);
  // A moved-from std::function has no guaranteed state, so both are emptied explicitly. The locals
  // are destroyed before the reference taken at the top, so the widget still exists while the
  // captured objects are released.
  constructHook = disposeHook = nullptr;
}

void CompositeWidget::GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const {
  for (auto& c : _children) out.push_back(c.get());
}

WidgetEventListener* CompositeWidget::onDrop() {
  if (_onDrop == nullptr) _onDrop = WidgetEventListener::MakeOwned(this, "onDrop");
  return _onDrop.get();
}

// The index names the place before which the child should go, counted with the child still in the
// list. In A, B, C, D, putting A before index 2 gives B, A, C, D and returns 1. An index out of
// range means the end.
int32_t CompositeWidget::SetChildIndexBefore(Widget* child, int32_t index) {
  int32_t old = GetChildIndex(child);
  if (old < 0) throw System::ArgumentException("Not a child of this widget.", "child");
  if (index < 0 || index > numChildren()) index = numChildren();
  if (old < index) --index;  // the child leaves its own place first
  index = std::clamp(index, 0, numChildren() - 1);
  SetChildIndex(child, index);
  return index;
}

bool CompositeWidget::IsChildInView(Widget* child) const {
  if (child == nullptr) throw System::ArgumentNullException("A child is needed.", "child");
  if (_scrollPane != nullptr) return _scrollPane->IsChildInView(child);
  // Without a scroll pane the child's rectangle is tested against this widget's own area. The
  // comparisons are inclusive, so a child that only touches an edge counts as in view.
  return child->xMin() + child->actualWidth() >= 0 && child->xMin() <= width() &&
         child->yMin() + child->actualHeight() >= 0 && child->yMin() <= height();
}

int32_t CompositeWidget::GetFirstChildInView() const {
  for (int32_t i = 0; i < numChildren(); ++i)
    if (IsChildInView(_children[static_cast<size_t>(i)].get())) return i;
  return -1;
}

void CompositeWidget::GroupChanged(GroupWidget* g) {
  // A group under another parent is left alone, and one that is already updating is not asked
  // again, which stops its own changes from calling back into it.
  if (g != nullptr && g->parent() == this && !g->updating()) g->EnsureBoundsCorrect();
}

}  // namespace Lumerel
