// The item pool, the list widget's layouts, selection, arrow keys and virtual rendering.
#include "platform/uikit/ListWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/system/Exception.h"
#include "platform/uikit/Controls.h"

namespace Lumerel {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using System::Ref;

// ---- WidgetPool -------------------------------------------------------------------------------------------------

Ref<Widget> WidgetPool::GetObject(const std::string& url) {
  // A URL asked for the first time gets its empty free list here. The list works as a stack: the
  // widget returned last is handed out first.
  auto& free = _items[url];
  if (!free.empty()) {
    Ref<Widget> w = std::move(free.back());
    free.pop_back();
    // The record stays in _urls while the widget is in use; only the flag flips, so ReturnObject
    // can file it under the same URL again.
    if (auto known = _urls.find(w.get()); known != _urls.end()) known->second.pooled = false;
    return w;
  }
  // Without a creator, or when it answers null, the caller gets null and nothing is recorded.
  // AddItemFromPool and LayoutVirtual both check for that.
  if (!creator) return nullptr;
  Ref<Widget> w = creator(url);
  if (w != nullptr) _urls[w.get()] = Known{url, false};
  return w;
}

void WidgetPool::ReturnObject(Widget* obj) {
  if (obj == nullptr) return;
  // One the pool did not make goes under the empty URL.
  Known& known = _urls[obj];
  // A second return of the same widget stops here. Without the flag it would sit in the free list
  // twice and be handed out for two items at once.
  if (known.pooled) return;
  known.pooled = true;
  _items[known.url].emplace_back(obj);
}

// Counts the widgets waiting in the pool, not those handed out.
int32_t WidgetPool::count() const {
  size_t n = 0;
  for (auto& [url, v] : _items) n += v.size();
  return static_cast<int32_t>(n);
}

void WidgetPool::Clear() {
  // The map is moved out first, so code that runs during a Dispose meets an empty pool and cannot
  // change the lists being walked.
  auto items = std::move(_items);
  _items.clear();
  for (auto& [url, v] : items)
    for (auto& w : v) w->Dispose();
  // The records of widgets still in use go too; one of those returned later counts as unknown and
  // is filed under the empty URL.
  _urls.clear();
}

// ---- ListWidget -------------------------------------------------------------------------------------------------

ListWidget::ListWidget() : _pool(new WidgetPool()) {
  GetListener(Widget::KeyDown)->Add(this, [this](EventContext* c) {
    // The handler is attached for the whole life of the list; the flag set by
    // EnableArrowKeyNavigation decides whether it acts.
    if (!_arrowKeys || c->inputEvent() == nullptr) return;
    using HalvaneEngine::KeyCode;
    int32_t dir = 0;
    switch (c->inputEvent()->keyCode()) {
      // The numbers are the direction codes HandleArrowKey reads: 1 up, 3 right, 5 down, 7 left.
      case KeyCode::UpArrow: dir = 1; break;
      case KeyCode::RightArrow: dir = 3; break;
      case KeyCode::DownArrow: dir = 5; break;
      case KeyCode::LeftArrow: dir = 7; break;
      default: return;
    }
    // The key is used up only when the selection moved. At the end of the list HandleArrowKey
    // answers -1 and the event goes on to the parents.
    if (HandleArrowKey(dir) >= 0) c->StopPropagation();
  });
}

ListWidget::~ListWidget() {
  // An item can outlive the list through another reference, and its handlers capture the bare this
  // pointer, so they are taken off first.
  for (auto& c : children()) DetachItem(c.get());
  // The owned listeners hold no reference to the list. Detaching them clears their owner, so a
  // script that kept one can still read it.
  if (_onClickItem != nullptr) _onClickItem->Detach();
  if (_onRightClickItem != nullptr) _onRightClickItem->Detach();
  if (_selectionController != nullptr) _selectionController = nullptr;
}

WidgetEventListener* ListWidget::onClickItem() {
  // Made on first use. MakeOwned takes no reference to the list; one would form a cycle that keeps
  // the list alive.
  if (_onClickItem == nullptr) _onClickItem = WidgetEventListener::MakeOwned(this, "onClickItem");
  return _onClickItem.get();
}

WidgetEventListener* ListWidget::onRightClickItem() {
  if (_onRightClickItem == nullptr) _onRightClickItem = WidgetEventListener::MakeOwned(this, "onRightClickItem");
  return _onRightClickItem.get();
}

// Like the setters after it, this stores the value and lays out at once; during a running pass
// EnsureLayout returns and only the value is kept.
void ListWidget::set_layout(ListLayoutType v) {
  _layout = v;
  EnsureLayout();
}
void ListWidget::set_lineCount(int32_t v) {
  _lineCount = v;
  EnsureLayout();
}
void ListWidget::set_columnCount(int32_t v) {
  _columnCount = v;
  EnsureLayout();
}
void ListWidget::set_lineGap(int32_t v) {
  _lineGap = v;
  EnsureLayout();
}
void ListWidget::set_columnGap(int32_t v) {
  _columnGap = v;
  EnsureLayout();
}
void ListWidget::set_align(AlignType v) {
  _align = v;
  EnsureLayout();
}
void ListWidget::set_verticalAlign(VertAlignType v) {
  _verticalAlign = v;
  EnsureLayout();
}
void ListWidget::set_autoResizeItem(bool v) {
  _autoResizeItem = v;
  EnsureLayout();
}

Vector2 ListWidget::defaultItemSize() {
  if (_itemSize) return *_itemSize;
  // The size is measured on a default item borrowed from the pool and put straight back, then
  // cached so that later calls need no probe.
  Ref<Widget> probe = GetFromPool(std::nullopt);
  // A failed probe is not cached, so the next call tries again. The layout code raises the zero
  // size to at least 1 before dividing by it.
  if (probe == nullptr) return Vector2();
  Vector2 s = probe->size();
  _pool->ReturnObject(probe.get());
  _itemSize = s;
  return s;
}

void ListWidget::set_defaultItemSize(Vector2 v) {
  _itemSize = v;
  EnsureLayout();
}

// A virtual list has children only for the cells in view, so its count has to be stored apart from
// them.
int32_t ListWidget::numItems() const { return _virtual ? _numItems : numChildren(); }

// An empty answer from the provider counts as no answer and falls back to defaultItem.
std::string ListWidget::UrlFor(int32_t index) {
  std::string url;
  if (itemProvider) url = itemProvider(index);
  return url.empty() ? defaultItem.value_or("") : url;
}

void ListWidget::Render(int32_t index, Widget* item) {
  if (itemRenderer) {
    // The renderer may remove the item from the list; this reference keeps it alive until the call
    // returns.
    Ref<Widget> keep(item);
    itemRenderer(index, item);
  }
}

Ref<Widget> ListWidget::GetFromPool(const std::optional<std::string>& url) {
  std::string u = url && !url->empty() ? *url : defaultItem.value_or("");
  Ref<Widget> w = _pool->GetObject(u);
  // A pooled widget may have been hidden during its last use.
  if (w != nullptr) w->set_visible(true);
  return w;
}

Widget* ListWidget::AddItemFromPool(const std::optional<std::string>& url) {
  Ref<Widget> w = GetFromPool(url);
  // Null tells the caller that no widget could be made; set_numItems stops adding on it.
  if (w == nullptr) return nullptr;
  AddChild(w.get());
  return w.get();
}

// Every handler is added with the list as its key, which lets DetachItem drop them all in one
// call. The handlers hold bare pointers, so each path that takes an item out must detach it.
void ListWidget::AttachItem(Widget* item) {
  item->AddListener(Widget::Click, this, [this, item](EventContext* c) { ClickItem(item, c); });
  item->AddListener(Widget::RightClick, this, [this, item](EventContext* c) {
    (void)c;
    if (item->parent() != this) return;
    // A handler may drop the last reference to the list while the call is still running.
    Ref<ListWidget> keep(this);
    onRightClickItem()->Call(System::Any::FromBox(Ref<Widget>(item)));
  });
  item->AddListener(Widget::TouchBegin, this, [this, item] { _touchItem = item; });
  item->AddListener(Widget::SizeChanged, this, [this] {
    // Virtual cells are placed by the default item size, and LayoutVirtual itself sets item widths
    // and heights, so a size change asks for nothing there.
    if (!_virtual) EnsureLayout();
  });
  // The list sets a button's state from the selection through set_selected; the button must not
  // change it on the click as well.
  if (auto* b = dynamic_cast<ButtonWidget*>(item)) b->changeStateOnClick = false;
}

void ListWidget::DetachItem(Widget* item) {
  // The list's key is on the four events AttachItem listens to and nowhere else.
  item->RemoveListenersOf(this);
  if (_touchItem == item) _touchItem = nullptr;
}

Widget* ListWidget::AddChildAt(Widget* child, int32_t index) {
  // Noted before the child joins, because PlaceAdded compares it with the last item of the stored
  // flow.
  Widget* lastBefore = numChildren() > 0 ? children().back().get() : nullptr;
  // A new child's placement changes as it joins; no item already laid out moved for it. A child of the list
  // changing places is a change of the layout.
  Widget* placing = _placing;
  if (child != nullptr && child->parent() != this) _placing = child;
  Widget* w = nullptr;
  try {
    w = CompositeWidget::AddChildAt(child, index);
  } catch (...) {
    _placing = placing;
    throw;
  }
  _placing = placing;
  AttachItem(w);
  // Appending takes a short path: PlaceAdded goes on from the stored flow, so filling a list one
  // by one does not place all earlier items each time. When it answers false, the whole layout
  // runs.
  if (!_virtual && !PlaceAdded(w, lastBefore)) EnsureLayout();
  return w;
}

Widget* ListWidget::RemoveChildAt(int32_t index, bool dispose) {
  // Holds the widget through the steps below, since the list's own reference goes in the middle of
  // them.
  Ref<Widget> keep(GetChildAt(index));
  DetachItem(keep.get());
  // A virtual cell that showed this widget forgets it, so the next LayoutVirtual takes another one
  // for that index instead of working on a widget that has left.
  for (int32_t i : _shown)
    if (_infos[static_cast<size_t>(i)].obj == keep) _infos[static_cast<size_t>(i)].obj = nullptr;
  // _selectedChildren holds widgets, so a leaving one must be taken out; a button is also switched
  // off. The marks of a virtual list belong to the index and are not touched.
  SetSelectedChild(keep.get(), false);
  CompositeWidget::RemoveChildAt(index, dispose);
  if (!_virtual) EnsureLayout();
  return keep.get();
}

void ListWidget::RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose) {
  bool was = _laying;
  // While the flag is up EnsureLayout returns at once, so the removals share the one layout at the
  // end. The old value is put back, not false, so a call from inside a running pass does not end
  // that pass.
  _laying = true;
  try {
    CompositeWidget::RemoveChildren(beginIndex, endIndex, dispose);
  } catch (...) {
    _laying = was;
    throw;
  }
  _laying = was;
  EnsureLayout();
}

void ListWidget::RemoveChildToPoolAt(int32_t index) {
  // Keeps the widget alive between the list letting go of it and the pool taking it.
  Ref<Widget> keep(GetChildAt(index));
  RemoveChildAt(index, false);
  _pool->ReturnObject(keep.get());
}

void ListWidget::RemoveChildToPool(Widget* child) {
  if (child == nullptr) throw System::ArgumentNullException("A widget to remove is needed.", "child");
  int32_t i = GetChildIndex(child);
  // A widget that is not a child is ignored; only null is an error.
  if (i >= 0) RemoveChildToPoolAt(i);
}

void ListWidget::RemoveChildrenToPool(int32_t beginIndex, int32_t endIndex) {
  // A negative or too large end means the last child, so 0 and -1 empty the list.
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  if (beginIndex < 0) throw System::ArgumentOutOfRangeException("Invalid child index.", "beginIndex");
  bool was = _laying;
  _laying = true;
  try {
    // The later children move down after each removal, so the same index is used every time: for
    // 2..4, index 2 is removed three times.
    for (int32_t i = beginIndex; i <= endIndex; ++i) RemoveChildToPoolAt(beginIndex);
  } catch (...) {
    _laying = was;
    throw;
  }
  _laying = was;
  EnsureLayout();
}

void ListWidget::set_numItems(int32_t v) {
  v = std::max(0, v);
  if (_virtual) {
    _numItems = v;
    int32_t real = RealCount();
    // A copy is walked, so a change to _shown during a removal cannot upset the loop.
    for (int32_t shown : std::vector<int32_t>(_shown))
      if (shown >= real && _infos[static_cast<size_t>(shown)].obj != nullptr) {
        size_t i = static_cast<size_t>(shown);
        Ref<Widget> obj = _infos[i].obj;
        _infos[i].obj = nullptr;
        int32_t ci = GetChildIndex(obj.get());
        if (ci >= 0) {
          DetachItem(obj.get());
          // The base version is called because the cell has been emptied above and the list's own
          // override would also clear the widget's selection.
          CompositeWidget::RemoveChildAt(ci, false);
        }
        _pool->ReturnObject(obj.get());
      }
    // Cutting the cells also drops the selection marks of the indices that are gone.
    _infos.resize(static_cast<size_t>(real));
    std::erase_if(_shown, [&](int32_t i) { return i >= real; });
    if (_loop && scrollPane() != nullptr && v > 0) {
      // Start in the middle copy so both directions have room.
      LayoutVirtual(false);
      Vector2 cell = defaultItemSize();
      if (_layout == ListLayoutType::SingleRow || _layout == ListLayoutType::Pagination)
        scrollPane()->SetPosX(static_cast<float>(v) * (std::max(1.f, cell.x) + static_cast<float>(_columnGap)) * 2, false);
      else
        scrollPane()->SetPosY(static_cast<float>(v) * (std::max(1.f, cell.y) + static_cast<float>(_lineGap)) * 2, false);
    }
    // Forced, so items that stay in view are rendered again for the new count.
    LayoutVirtual(true);
    return;
  }
  bool was = _laying;
  // The additions and removals below ask for a layout each; with the flag up they are skipped and
  // the call at the end does one for all.
  _laying = true;
  int32_t cnt = numChildren();
  // The surplus goes to the pool, so growing again later can reuse those widgets.
  if (v < cnt) RemoveChildrenToPool(v, cnt - 1);
  // Stops at the first item that cannot be made, which leaves the list shorter than v.
  for (int32_t i = cnt; i < v; ++i)
    if (AddItemFromPool(UrlFor(i)) == nullptr) break;
  _laying = was;
  // Rendering waits until all the items exist, and comes before the final layout so that sizes set
  // by the renderer count. The child count is read at each turn, since the renderer may remove
  // items.
  if (itemRenderer)
    for (int32_t i = 0; i < numChildren() && i < v; ++i) Render(i, GetChildAt(i));
  EnsureLayout();
}

// ---- Selection --------------------------------------------------------------------------------------------------

bool ListWidget::IsSelectedChild(Widget* w) const {
  return std::find(_selectedChildren.begin(), _selectedChildren.end(), w) != _selectedChildren.end();
}

void ListWidget::SetSelectedChild(Widget* w, bool v) {
  auto it = std::find(_selectedChildren.begin(), _selectedChildren.end(), w);
  // A widget is listed at most once, however often it is selected. The button's state is set even
  // when the list did not change.
  if (v && it == _selectedChildren.end()) _selectedChildren.push_back(w);
  if (!v && it != _selectedChildren.end()) _selectedChildren.erase(it);
  if (auto* b = dynamic_cast<ButtonWidget*>(w)) b->set_selected(v);
}

void ListWidget::SetItemSelected(int32_t index, bool v) {
  if (_virtual) {
    int32_t n = _numItems;
    if (index < 0 || index >= n) return;
    // Every copy of a looping list shows the same selection.
    for (size_t i = static_cast<size_t>(index); i < _infos.size(); i += static_cast<size_t>(n)) {
      // The mark lives in the cell and not in the widget, so it survives scrolling; LayoutVirtual
      // puts it on whichever widget shows the index next.
      _infos[i].selected = v;
      if (auto* b = dynamic_cast<ButtonWidget*>(_infos[i].obj.get())) b->set_selected(v);
    }
    return;
  }
  if (index < 0 || index >= numChildren()) return;
  SetSelectedChild(GetChildAt(index), v);
}

std::vector<int32_t> ListWidget::GetSelection() const {
  std::vector<int32_t> out;
  if (_virtual) {
    // Only the first copy of a looping list is read, so each index is reported once.
    for (int32_t i = 0; i < _numItems && i < static_cast<int32_t>(_infos.size()); ++i)
      if (_infos[static_cast<size_t>(i)].selected) out.push_back(i);
    return out;
  }
  // The answer follows child order, not the order of selecting.
  for (int32_t i = 0; i < numChildren(); ++i)
    if (IsSelectedChild(children()[static_cast<size_t>(i)].get())) out.push_back(i);
  return out;
}

int32_t ListWidget::selectedIndex() {
  std::vector<int32_t> s = GetSelection();
  // With several items selected this is the lowest index.
  return s.empty() ? -1 : s.front();
}

void ListWidget::set_selectedIndex(int32_t v) {
  if (v >= 0 && v < numItems()) {
    // AddSelection clears the old selection itself in single mode; in the other modes it would add
    // to it, so it is cleared here. An index out of range, such as -1, just clears.
    if (selectionMode != ListSelectionMode::Single) ClearSelection();
    AddSelection(v, false);
  } else {
    ClearSelection();
  }
}

void ListWidget::AddSelection(int32_t index, bool scrollItToView) {
  if (selectionMode == ListSelectionMode::None) return;
  // Ignored quietly here; ScrollToView would throw for the same index.
  if (index < 0 || index >= numItems()) return;
  if (selectionMode == ListSelectionMode::Single) ClearSelection();
  if (scrollItToView) ScrollToView(index);
  // Becomes the fixed end of the range that a later shift-click selects in ClickItem.
  _lastSelected = index;
  SetItemSelected(index, true);
  SyncSelectionController();
}

void ListWidget::RemoveSelection(int32_t index) {
  if (selectionMode == ListSelectionMode::None) return;
  SetItemSelected(index, false);
}

void ListWidget::ClearSelection() {
  // GetSelection answers a copy, so unselecting inside the loop does not disturb it. _lastSelected
  // is left as it was.
  for (int32_t i : GetSelection()) SetItemSelected(i, false);
}

void ListWidget::SelectAll() {
  int32_t last = -1;
  for (int32_t i = 0; i < numItems(); ++i) {
    SetItemSelected(i, true);
    last = i;
  }
  if (last >= 0) SyncSelectionController();
}

void ListWidget::SelectReverse() {
  // Read before anything flips, because the loop changes what GetSelection would answer. With 5
  // items and 1 and 3 selected, 0, 2 and 4 end up selected.
  std::vector<int32_t> sel = GetSelection();
  for (int32_t i = 0; i < numItems(); ++i) SetItemSelected(i, std::find(sel.begin(), sel.end(), i) == sel.end());
  SyncSelectionController();
}

void ListWidget::set_selectionController(Controller* c) {
  _selectionController = Ref<Controller>(c);
  SyncSelectionController();
}

void ListWidget::SyncSelectionController() {
  if (_selectionController == nullptr || _updatingSelectionController) return;
  int32_t i = selectedIndex();
  // A controller with fewer pages than the list has items keeps its page: with 3 pages, selecting
  // item 5 changes nothing.
  if (i < 0 || i >= _selectionController->pageCount() || i == _selectionController->selectedIndex()) return;
  // Changing the page can come back through HandleControllerChanged, which would select all over
  // again; the flag stops that round trip.
  _updatingSelectionController = true;
  try {
    _selectionController->set_selectedIndex(i);
  } catch (...) {
    _updatingSelectionController = false;
    throw;
  }
  _updatingSelectionController = false;
}

void ListWidget::HandleControllerChanged(Controller* c) {
  CompositeWidget::HandleControllerChanged(c);
  if (c != nullptr && c == _selectionController.get() && !_updatingSelectionController) {
    // The same flag works the other way: set_selectedIndex ends in SyncSelectionController, which
    // now returns at once.
    _updatingSelectionController = true;
    set_selectedIndex(c->selectedIndex());
    _updatingSelectionController = false;
  }
}

void ListWidget::ClickItem(Widget* item, EventContext* context) {
  if (item == nullptr || item->parent() != this) return;
  // A release that ends a drag of the content must not count as a click on the item under it.
  if (scrollPane() != nullptr && scrollPane()->isDragged()) return;
  // Click handlers and button changes may drop the list or the item; both are held until the end.
  Ref<ListWidget> keep(this);
  Ref<Widget> keepItem(item);
  int32_t index = ChildIndexToItemIndex(GetChildIndex(item));
  InputEvent* input = context != nullptr ? context->inputEvent() : nullptr;
  bool shift = input != nullptr && input->shift(), ctrl = input != nullptr && input->ctrlOrCmd();
  // The state before the click is taken first, since the branches below change it and the toggle
  // needs the old value.
  std::vector<int32_t> sel = GetSelection();
  bool was = std::find(sel.begin(), sel.end(), index) != sel.end();
  switch (selectionMode) {
    case ListSelectionMode::Single:
      // Clicking the selected item again leaves it selected.
      if (!was) {
        ClearSelection();
        SetItemSelected(index, true);
      }
      _lastSelected = index;
      break;
    case ListSelectionMode::Multiple:
    case ListSelectionMode::Multiple_SingleClick:
      // The range runs from the last anchor to the clicked item, in either direction: anchor 5 and
      // a click on 2 select 2 to 5. The anchor stays, so the next shift-click starts from it
      // again, and items selected before stay selected.
      if (shift && _lastSelected >= 0) {
        int32_t a = std::min(_lastSelected, index), b = std::max(_lastSelected, index);
        for (int32_t i = a; i <= b; ++i) SetItemSelected(i, true);
      } else if (ctrl || selectionMode == ListSelectionMode::Multiple_SingleClick) {
        // With Ctrl or Command the click toggles this item alone; in Multiple_SingleClick mode a
        // plain click does the same.
        SetItemSelected(index, !was);
        _lastSelected = index;
      } else {
        ClearSelection();
        SetItemSelected(index, true);
        _lastSelected = index;
      }
      break;
    case ListSelectionMode::None: break;
  }
  SyncSelectionController();
  if (scrollItemToViewOnClick && scrollPane() != nullptr) ScrollToView(index, true);
  _touchItem = item;
  // Called last, so a handler that reads the selection or the controller sees the result of this
  // click. It is called in mode None too.
  onClickItem()->Call(System::Any::FromBox(keepItem));
}

void ListWidget::EnableArrowKeyNavigation(bool enabled) {
  _arrowKeys = enabled;
  // Key events need focus, so turning navigation on makes the list focusable; turning it off does
  // not undo that.
  if (enabled) focusable = true;
}

// Moves the selection one step and answers the new index, or -1 when nothing moved. The move then
// raises onClickItem as a click would.
int32_t ListWidget::HandleArrowKey(int32_t dir) {
  int32_t index = selectedIndex();
  if (index < 0) return -1;
  // A list that is not virtual has no fixed cell, so the first child's size stands in for working
  // out how many fit in a line.
  Vector2 cell = _virtual ? defaultItemSize() : (numChildren() > 0 ? GetChildAt(0)->size() : Vector2());
  int32_t step = 0;
  bool up = dir == 1, right = dir == 3, down = dir == 5, left = dir == 7;
  switch (_layout) {
    case ListLayoutType::SingleColumn: step = up ? -1 : down ? 1 : 0; break;
    case ListLayoutType::SingleRow: step = left ? -1 : right ? 1 : 0; break;
    case ListLayoutType::FlowHorizontal:
    case ListLayoutType::Pagination: {
      int32_t perLine = ItemsPerLine(cell);
      // Up and down jump a whole line: with 4 in a line, index 5 goes up to 1 or down to 9.
      step = left ? -1 : right ? 1 : up ? -perLine : down ? perLine : 0;
      break;
    }
    case ListLayoutType::FlowVertical: {
      // Here the items run down the columns, so left and right make the jump.
      int32_t perColumn = LinesPerPage(cell);
      step = up ? -1 : down ? 1 : left ? -perColumn : right ? perColumn : 0;
      break;
    }
  }
  int32_t next = index + step;
  // There is no wrapping round: from the last item, down answers -1 and the selection stays.
  if (step == 0 || next < 0 || next >= numItems()) return -1;
  // Without this the multiple modes would keep the old item selected next to the new one.
  ClearSelection();
  AddSelection(next, true);
  Widget* item = nullptr;
  // The new item may have no widget yet in a virtual list; the event then carries no item.
  int32_t ci = ItemIndexToChildIndex(next);
  if (ci >= 0 && ci < numChildren()) item = GetChildAt(ci);
  Ref<ListWidget> keep(this);
  onClickItem()->Call(item != nullptr ? System::Any::FromBox(Ref<Widget>(item)) : System::Any());
  return next;
}

// ---- Layout -----------------------------------------------------------------------------------------------------

float ListWidget::ViewWidth() const {
  // Layout works with the area that shows, which the pane reports; without a pane it is the whole
  // widget.
  return scrollPane() != nullptr ? scrollPane()->viewWidth() : width();
}
float ListWidget::ViewHeight() const {
  return scrollPane() != nullptr ? scrollPane()->viewHeight() : height();
}

int32_t ListWidget::ItemsPerLine(Vector2 cell) const {
  if (_layout == ListLayoutType::SingleColumn || _layout == ListLayoutType::FlowVertical) return 1;
  // A single row never wraps, so its line has no limit.
  if (_layout == ListLayoutType::SingleRow) return std::numeric_limits<int32_t>::max();
  if (_columnCount > 0) return _columnCount;
  // Fit the view's width; never fewer than one.
  float w = ViewWidth();
  // The last item needs no gap after it, so one gap is added to the width first: width 320, cells
  // of 100 and gap 10 give 330 / 110 = 3. A cell of size 0 counts as 1.
  auto n = static_cast<int32_t>(std::floor((w + static_cast<float>(_columnGap)) /
                                           (std::max(1.f, cell.x) + static_cast<float>(_columnGap))));
  return std::max(1, n);
}

// Fits heights the way ItemsPerLine fits widths. In FlowVertical the answer is the number of items
// in a column.
int32_t ListWidget::LinesPerPage(Vector2 cell) const {
  if (_lineCount > 0) return _lineCount;
  float h = ViewHeight();
  auto n = static_cast<int32_t>(std::floor((h + static_cast<float>(_lineGap)) /
                                           (std::max(1.f, cell.y) + static_cast<float>(_lineGap))));
  return std::max(1, n);
}

int32_t ListWidget::RealCount() const {
  // Five copies of a looping list, as many as an int holds.
  if (!_loop || _numItems <= 0) return _numItems;
  // Multiplied in 64 bits, so the product cannot overflow before it is limited.
  return static_cast<int32_t>(std::min<int64_t>(int64_t{_numItems} * 5, std::numeric_limits<int32_t>::max()));
}

Vector2 ListWidget::CellOf(int32_t i, Vector2 cell, int32_t perLine, int32_t perPage) {
  float cw = std::max(1.f, cell.x) + static_cast<float>(_columnGap);
  float ch = std::max(1.f, cell.y) + static_cast<float>(_lineGap);
  switch (_layout) {
    case ListLayoutType::SingleColumn: return {0, static_cast<float>(i) * ch};
    case ListLayoutType::SingleRow: return {static_cast<float>(i) * cw, 0};
    case ListLayoutType::FlowHorizontal:
      return {static_cast<float>(i % perLine) * cw, static_cast<float>(i / perLine) * ch};
    case ListLayoutType::FlowVertical:
      // perLine is the length of a column here: with 3 in a column, index 7 is in row 1 of column
      // 2.
      return {static_cast<float>(i / perLine) * cw, static_cast<float>(i % perLine) * ch};
    case ListLayoutType::Pagination: {
      int32_t page = i / perPage, at = i % perPage;
      return {static_cast<float>(page) * ViewWidth() + static_cast<float>(at % perLine) * cw,
              static_cast<float>(at / perLine) * ch};
    }
  }
  return {};
}

void ListWidget::EnsureLayout() {
  // Placing items raises size and position changes that lead back here; the flag keeps a pass from
  // starting another inside itself.
  if (_laying) return;
  if (_virtual)
    LayoutVirtual(false);
  else
    Layout();
}

void ListWidget::SetSize(float wv, float hv, bool ignorePivot) {
  float ow = width(), oh = height();
  CompositeWidget::SetSize(wv, hv, ignorePivot);
  // The size is read back after the base call, so a request that changed nothing costs no layout.
  if (ow != width() || oh != height()) EnsureLayout();
}

// Places one item at the cursor in f and moves the cursor on. f carries the next position, the
// size of the current line and the content size so far, so items must be placed in child order.
void ListWidget::Place(Widget* w, Flow& f, float vw, float vh) {
  // Names the item the list is moving itself, so that ChildPlacementChanged does not take the move
  // for a change from outside.
  _placing = w;
  float gapX = static_cast<float>(_columnGap), gapY = static_cast<float>(_lineGap);
  auto perLineCount = [&](int32_t count) { return count > 0 ? count : 0; };
  switch (_layout) {
    case ListLayoutType::SingleColumn:
      // The width is set before the height is read, because a new width may change the height.
      if (_autoResizeItem && vw > 0) w->set_width(vw);
      w->SetXY(0, f.cy, true);
      f.cw = std::max(f.cw, w->actualWidth());
      f.cy += w->actualHeight() + gapY;
      // The content ends at the last item, without the gap after it: two items 30 high with gap 5
      // leave cy at 70 and ch at 65.
      f.ch = f.cy - gapY;
      break;
    case ListLayoutType::SingleRow:
      if (_autoResizeItem && vh > 0) w->set_height(vh);
      w->SetXY(f.cx, 0, true);
      f.ch = std::max(f.ch, w->actualHeight());
      f.cx += w->actualWidth() + gapX;
      f.cw = f.cx - gapX;
      break;
    case ListLayoutType::FlowHorizontal: {
      int32_t limit = perLineCount(_columnCount);
      // The first item of a line never wraps, even when it is wider than the view; otherwise an
      // empty line would come before it. A set column count decides alone, and only without one
      // does the width count.
      bool wrap = f.inLine > 0 && (limit > 0 ? f.inLine >= limit : f.cx + w->actualWidth() > vw);
      if (wrap) {
        f.cx = 0;
        f.cy += f.lineSize + gapY;
        f.lineSize = 0;
        f.inLine = 0;
      }
      w->SetXY(f.cx, f.cy, true);
      f.cx += w->actualWidth() + gapX;
      // The tallest item sets the height of the line, and the next line starts below it.
      f.lineSize = std::max(f.lineSize, w->actualHeight());
      f.cw = std::max(f.cw, f.cx - gapX);
      f.ch = std::max(f.ch, f.cy + f.lineSize);
      ++f.inLine;
      break;
    }
    case ListLayoutType::FlowVertical: {
      int32_t limit = perLineCount(_lineCount);
      // FlowHorizontal with the axes exchanged: a column is filled downwards, and its widest item
      // decides where the next one starts.
      bool wrap = f.inLine > 0 && (limit > 0 ? f.inLine >= limit : f.cy + w->actualHeight() > vh);
      if (wrap) {
        f.cy = 0;
        f.cx += f.lineSize + gapX;
        f.lineSize = 0;
        f.inLine = 0;
      }
      w->SetXY(f.cx, f.cy, true);
      f.cy += w->actualHeight() + gapY;
      f.lineSize = std::max(f.lineSize, w->actualWidth());
      f.ch = std::max(f.ch, f.cy - gapY);
      f.cw = std::max(f.cw, f.cx + f.lineSize);
      ++f.inLine;
      break;
    }
    case ListLayoutType::Pagination: {
      int32_t limit = perLineCount(_columnCount);
      float pageX = static_cast<float>(f.page) * vw;
      bool wrap = f.inLine > 0 && (limit > 0 ? f.inLine >= limit : f.cx + w->actualWidth() > vw);
      if (wrap) {
        f.cx = 0;
        f.cy += f.lineSize + gapY;
        f.lineSize = 0;
        f.inLine = 0;
        ++f.linesInPage;
        // Asked only after a line break, when cy is already the top of the next line. With a view
        // 100 high, a line top of 80 and an item 30 high, a new page begins.
        bool newPage = _lineCount > 0 ? f.linesInPage >= _lineCount : f.cy + w->actualHeight() > vh;
        if (newPage) {
          ++f.page;
          pageX = static_cast<float>(f.page) * vw;
          f.cy = 0;
          f.linesInPage = 0;
        }
      }
      w->SetXY(pageX + f.cx, f.cy, true);
      f.cx += w->actualWidth() + gapX;
      f.lineSize = std::max(f.lineSize, w->actualHeight());
      // The width counts whole pages, so a part-filled last page can scroll fully into view: page
      // 2 in a view of 300 gives 900.
      f.cw = std::max(f.cw, static_cast<float>(f.page + 1) * vw);
      f.ch = std::max(f.ch, f.cy + f.lineSize);
      ++f.inLine;
      break;
    }
  }
  _placing = nullptr;
}

Vector2 ListWidget::AlignShift(const Flow& f, float vw, float vh) const {
  // Content smaller than the view sits by the alignment.
  float dx = 0, dy = 0;
  if (_layout != ListLayoutType::Pagination) {
    // For a view of 300 and content of 200, Center shifts by 50 and Right by 100. Center is
    // rounded down to keep whole positions.
    if (f.cw < vw) dx = _align == AlignType::Center ? std::floor((vw - f.cw) / 2) : _align == AlignType::Right ? vw - f.cw : 0;
    if (f.ch < vh)
      dy = _verticalAlign == VertAlignType::Middle ? std::floor((vh - f.ch) / 2)
           : _verticalAlign == VertAlignType::Bottom ? vh - f.ch
                                                      : 0;
  }
  return Vector2(dx, dy);
}

void ListWidget::Layout() {
  _laying = true;
  // Cleared by any item moving under the handlers of this pass but the one being placed.
  _flowValid = true;
  float vw = ViewWidth(), vh = ViewHeight();
  // The items are gathered first, so the loops below do not walk the child list while handlers
  // run.
  std::vector<Widget*> items;
  for (auto& c : children())
    if (!foldInvisibleItems || c->visible()) items.push_back(c.get());
  Flow f;
  for (Widget* w : items) Place(w, f, vw, vh);
  // The shift depends on the full content size, known only once every item is placed, so it needs
  // a second pass over them.
  Vector2 shift = AlignShift(f, vw, vh);
  if (shift.x != 0 || shift.y != 0)
    for (Widget* w : items) w->SetXY(w->xMin() + shift.x, w->yMin() + shift.y, true);
  if (scrollPane() != nullptr) scrollPane()->UseChildBounds();
  // Items shifted by the alignment, or folded when hidden, are laid out whole at each change.
  _flowValid = _flowValid && shift.x == 0 && shift.y == 0 && !foldInvisibleItems;
  // What PlaceAdded needs to go on from here: the cursor, the view size it was worked out for, the
  // number of items and the last one.
  _flow = f;
  _flowViewW = vw;
  _flowViewH = vh;
  _flowCount = static_cast<int32_t>(items.size());
  _flowLast = items.empty() ? nullptr : items.back();
  _laying = false;
}

bool ListWidget::PlaceAdded(Widget* w, Widget* lastBefore) {
  // The layout of the others stands, and the new item comes last: a whole layout would place them where they
  // are (every move, resize or reordering of an item since clears _flowValid) and the new item after them.
  if (!_flowValid || _laying || _virtual || foldInvisibleItems) return false;
  int32_t n = numChildren();
  // The short path holds only when the new item is the last child and exactly the items of the
  // stored flow come before it. An insertion in the middle, or children removed since, fails here.
  if (n < 1 || children()[static_cast<size_t>(n - 1)].get() != w || _flowCount != n - 1 || _flowLast != lastBefore)
    return false;
  float vw = ViewWidth(), vh = ViewHeight();
  // Another view size can change where lines wrap and how wide items are.
  if (vw != _flowViewW || vh != _flowViewH) return false;
  _laying = true;
  // A copy is advanced, so the stored flow is unchanged if the checks below refuse.
  Flow f = _flow;
  Place(w, f, vw, vh);
  _laying = false;
  // A shift by the alignment moves every item: the whole layout does it (and places the new item alike).
  Vector2 shift = AlignShift(f, vw, vh);
  // _flowValid is read again because handlers run by Place may have moved another item.
  if (!_flowValid || shift.x != 0 || shift.y != 0) return false;
  _flow = f;
  _flowCount = n;
  _flowLast = w;
  if (scrollPane() != nullptr) scrollPane()->UseChildBounds();
  return true;
}

void ListWidget::ChildPlacementChanged(Widget* child) {
  // A move the list did not make itself leaves the stored flow out of step, so the next added item
  // gets a whole layout.
  if (child != _placing) _flowValid = false;
}

void ListWidget::SetVirtualMode(bool loop) {
  if (_virtual) return;
  if (scrollPane() == nullptr) Ref<ScrollPane> pane(new ScrollPane(this));
  // Keeps each removal from laying out the children that are left.
  _laying = true;
  while (numChildren() > 0) RemoveChildToPoolAt(numChildren() - 1);
  // From here on the selection is kept as marks by index in _infos, not as a list of widgets.
  _selectedChildren.clear();
  _laying = false;
  _virtual = true;
  // Looping is for the column, the row and the pages; the two flow layouts ignore the request.
  _loop = loop && _layout != ListLayoutType::FlowHorizontal && _layout != ListLayoutType::FlowVertical;
  // Scrolling calls for an unforced pass, so only items new to the view are rendered.
  scrollPane()->contentMoved = [this] { LayoutVirtual(false); };
  _numItems = 0;
  _infos.clear();
  _shown.clear();
  LayoutVirtual(false);
}

void ListWidget::RefreshVirtualList() {
  if (!_virtual) throw System::InvalidOperationException("This list is not virtual.");
  LayoutVirtual(true);
}

// Fits the widgets to the cells in view: sets the content size, finds the cells needed, returns
// the others to the pool and fills the gaps. With force it also asks the provider again and
// renders the items that stayed.
void ListWidget::LayoutVirtual(bool force) {
  // The content size and position set below can call contentMoved, which leads back here; _laying
  // ends that inner call.
  if (_laying || !_virtual || scrollPane() == nullptr) return;
  _laying = true;
  try {
    Vector2 cell = defaultItemSize();
    Vector2 c1(std::max(1.f, cell.x), std::max(1.f, cell.y));
    int32_t real = RealCount();
    float gapX = static_cast<float>(_columnGap), gapY = static_cast<float>(_lineGap);
    float vw = ViewWidth(), vh = ViewHeight();
    int32_t perLine = 1, perPage = 1;
    float cw = 0, chh = 0;
    // n cells have n - 1 gaps between them: 3 cells of 40 with gap 5 take 130.
    auto span = [](int32_t n, float size, float gap) { return n > 0 ? static_cast<float>(n) * (size + gap) - gap : 0.f; };
    switch (_layout) {
      case ListLayoutType::SingleColumn:
        cw = _autoResizeItem ? vw : c1.x;
        chh = span(real, c1.y, gapY);
        break;
      case ListLayoutType::SingleRow:
        cw = span(real, c1.x, gapX);
        chh = _autoResizeItem ? vh : c1.y;
        break;
      case ListLayoutType::FlowHorizontal: {
        perLine = ItemsPerLine(c1);
        // Rounded up, so a part-filled line counts: 10 items at 4 in a line need 3 lines.
        int32_t lines = (real + perLine - 1) / perLine;
        cw = span(std::min(real, perLine), c1.x, gapX);
        chh = span(lines, c1.y, gapY);
        break;
      }
      case ListLayoutType::FlowVertical: {
        perLine = LinesPerPage(c1);
        int32_t cols = (real + perLine - 1) / perLine;
        chh = span(std::min(real, perLine), c1.y, gapY);
        cw = span(cols, c1.x, gapX);
        break;
      }
      case ListLayoutType::Pagination: {
        perLine = ItemsPerLine(c1);
        perPage = perLine * LinesPerPage(c1);
        int32_t pages = (real + perPage - 1) / perPage;
        cw = static_cast<float>(pages) * vw;
        chh = vh;
        break;
      }
    }
    scrollPane()->SetContentSize(cw, chh);
    // A looping list jumps back by two copies when it nears either end.
    if (_loop && _numItems > 0) {
      bool horizontal = _layout == ListLayoutType::SingleRow || _layout == ListLayoutType::Pagination;
      float copy = horizontal ? (_layout == ListLayoutType::Pagination
                                     ? static_cast<float>((_numItems + perPage - 1) / perPage) * vw
                                     : static_cast<float>(_numItems) * (c1.x + gapX))
                              : static_cast<float>(_numItems) * (c1.y + gapY);
      float pos = horizontal ? scrollPane()->scrollingPosX() : scrollPane()->scrollingPosY();
      // With copies 400 long, 390 jumps to 1190 and 1210 jumps to 410. All copies look the same,
      // so the picture does not change.
      float moved = pos < copy ? pos + copy * 2 : pos > copy * 3 ? pos - copy * 2 : pos;
      // A jump in the middle of a drag or an animation would disturb it, so it waits for a later
      // pass.
      if (moved != pos && !scrollPane()->isDragged() && !scrollPane()->animating()) {
        if (horizontal)
          scrollPane()->SetPosX(moved, false);
        else
          scrollPane()->SetPosY(moved, false);
      }
    }
    // Read only after the jump, so the cells are chosen for the new position.
    float px = scrollPane()->scrollingPosX(), py = scrollPane()->scrollingPosY();
    Rect view(px, py, vw, vh);
    // Only the cells around the view are tested: the scroll position gives their index range.
    float stepX = c1.x + gapX, stepY = c1.y + gapY;
    auto cellAt = [](float pos, float step) {
      double at = std::floor(static_cast<double>(pos) / static_cast<double>(step));
      // Limited before the cast, since casting a double beyond the int range is undefined; a NaN
      // position counts as cell 0.
      return static_cast<int32_t>(std::clamp(std::isnan(at) ? 0.0 : at, 0.0, 2e9));
    };
    // A half-open range of indices, in 64 bits because a line number times the items in a line can
    // pass the int range.
    int64_t lo = 0, hi = 0;
    switch (_layout) {
      // With cells 40 high, gap 5, a view 200 high and position 100, lo is 2 and hi is 6 + 1 = 7,
      // so cells 2 to 6 are tested.
      case ListLayoutType::SingleColumn: lo = cellAt(py, stepY), hi = cellAt(py + vh, stepY) + 1; break;
      case ListLayoutType::SingleRow: lo = cellAt(px, stepX), hi = cellAt(px + vw, stepX) + 1; break;
      case ListLayoutType::FlowHorizontal:
        lo = int64_t{cellAt(py, stepY)} * perLine, hi = (int64_t{cellAt(py + vh, stepY)} + 1) * perLine;
        break;
      case ListLayoutType::FlowVertical:
        lo = int64_t{cellAt(px, stepX)} * perLine, hi = (int64_t{cellAt(px + vw, stepX)} + 1) * perLine;
        break;
      case ListLayoutType::Pagination: {
        float page = std::max(1.f, vw);
        lo = int64_t{cellAt(px, page)} * perPage, hi = (int64_t{cellAt(px + vw, page)} + 1) * perPage;
        break;
      }
    }
    lo = std::clamp<int64_t>(lo, 0, real);
    // Clamped from lo upwards, so the range is never negative.
    hi = std::clamp<int64_t>(hi, lo, real);
    std::vector<int32_t> need;
    for (auto i = static_cast<int32_t>(lo); i < hi; ++i) {
      Vector2 at = CellOf(i, c1, perLine, perPage);
      float iw = _autoResizeItem && _layout == ListLayoutType::SingleColumn ? vw : c1.x;
      float ih = _autoResizeItem && _layout == ListLayoutType::SingleRow ? vh : c1.y;
      // The range takes in whole lines or pages, so each cell is still checked against the view.
      // One that only touches its edge is not needed.
      if (at.x + iw > view.x && at.x < view.x + view.width && at.y + ih > view.y && at.y < view.y + view.height)
        need.push_back(i);
    }
    // Items that left the view go back to the pool; the indices that came in get one each.
    if (_infos.size() < static_cast<size_t>(real)) _infos.resize(static_cast<size_t>(real));
    for (int32_t i : _shown) {
      // The binary search relies on need being in rising order, which the loop above gives.
      if (i >= real || std::binary_search(need.begin(), need.end(), i)) continue;
      ItemInfo& info = _infos[static_cast<size_t>(i)];
      if (info.obj == nullptr) continue;
      Ref<Widget> obj = std::move(info.obj);
      info.obj = nullptr;
      int32_t ci = GetChildIndex(obj.get());
      if (ci >= 0) {
        DetachItem(obj.get());
        CompositeWidget::RemoveChildAt(ci, false);
      }
      // Returned before the new cells are filled, so a widget that scrolled out at one end can
      // come straight back at the other without a new one being made.
      _pool->ReturnObject(obj.get());
    }
    _shown.clear();
    for (int32_t i : need) {
      ItemInfo& info = _infos[static_cast<size_t>(i)];
      // Provider and renderer work with item indices: with 10 items, cell 23 of a looping list is
      // item 3.
      int32_t index = _numItems > 0 ? i % _numItems : i;
      bool fresh = info.obj == nullptr;
      // The provider is asked only when the answer is used, not for every visible item at each
      // scroll step.
      std::string url = fresh || force ? UrlFor(index) : std::string();
      if (!fresh && force) {
        // The provider may answer another item for this index now.
        auto known = _pool->_urls.find(info.obj.get());
        if (known != _pool->_urls.end() && known->second.url != url) {
          Ref<Widget> old = std::move(info.obj);
          info.obj = nullptr;
          DetachItem(old.get());
          CompositeWidget::RemoveChildAt(GetChildIndex(old.get()), false);
          _pool->ReturnObject(old.get());
          fresh = true;
        }
      }
      if (fresh) {
        Ref<Widget> obj = _pool->GetObject(url);
        // Without a widget the cell stays empty and is not listed in _shown; the next pass tries
        // it again.
        if (obj == nullptr) continue;
        obj->set_visible(true);
        // The base version is used because this loop attaches and places the item itself.
        CompositeWidget::AddChildAt(obj.get(), numChildren());
        AttachItem(obj.get());
        info.obj = obj;
      }
      _shown.push_back(i);
      Widget* w = info.obj.get();
      Vector2 at = CellOf(i, c1, perLine, perPage);
      if (_autoResizeItem && _layout == ListLayoutType::SingleColumn && vw > 0) w->set_width(vw);
      if (_autoResizeItem && _layout == ListLayoutType::SingleRow && vh > 0) w->set_height(vh);
      w->SetXY(at.x, at.y, true);
      // A pooled button still has the state of the item it showed before, so the cell's own mark
      // is set each time.
      if (auto* b = dynamic_cast<ButtonWidget*>(w)) b->set_selected(info.selected);
      if (fresh || force) Render(index, w);
    }
    // Children in index order, so child positions follow item indices.
    int32_t k = 0;
    for (int32_t i : _shown)
      if (Widget* w = _infos[static_cast<size_t>(i)].obj.get()) {
        if (GetChildIndex(w) != k) CompositeWidget::SetChildIndex(w, k);
        ++k;
      }
  } catch (...) {
    // Left up, the flag would make every later layout return at once.
    _laying = false;
    throw;
  }
  _laying = false;
}

int32_t ListWidget::ChildIndexToItemIndex(int32_t index) {
  if (!_virtual) return index;
  if (index < 0 || index >= numChildren()) return -1;
  Widget* w = GetChildAt(index);
  // The widget is looked up among the shown cells, and any copy of a looping list answers the same
  // item index.
  for (int32_t i : _shown)
    if (_infos[static_cast<size_t>(i)].obj.get() == w) return _numItems > 0 ? i % _numItems : i;
  return -1;
}

int32_t ListWidget::ItemIndexToChildIndex(int32_t index) {
  if (!_virtual) return index;
  if (index < 0 || index >= _numItems) return -1;
  // The first shown copy wins when several are in view. An item outside the view has no widget and
  // gives -1.
  for (int32_t i : _shown)
    if (i % _numItems == index && _infos[static_cast<size_t>(i)].obj != nullptr)
      return GetChildIndex(_infos[static_cast<size_t>(i)].obj.get());
  return -1;
}

int32_t ListWidget::GetFirstChildInView() { return ChildIndexToItemIndex(CompositeWidget::GetFirstChildInView()); }

void ListWidget::ScrollToView(int32_t index, bool ani, bool setFirst) {
  if (_virtual) {
    // An empty virtual list returns before the range check, so no index throws for it.
    if (_numItems == 0 || scrollPane() == nullptr) return;
    if (index < 0 || index >= _numItems)
      throw System::ArgumentOutOfRangeException("Invalid item index.", "index");
    Vector2 cell = defaultItemSize();
    Vector2 c1(std::max(1.f, cell.x), std::max(1.f, cell.y));
    int32_t perLine = _layout == ListLayoutType::FlowVertical ? LinesPerPage(c1) : ItemsPerLine(c1);
    int32_t perPage = perLine * LinesPerPage(c1);
    int32_t real = index;
    if (_loop) {
      // The copy nearest to what shows.
      float pos = _layout == ListLayoutType::SingleColumn ? scrollPane()->scrollingPosY() : scrollPane()->scrollingPosX();
      float best = 1e30f;
      for (int32_t k = 0; k < 5; ++k) {
        int32_t r = index + k * _numItems;
        Vector2 at = CellOf(r, c1, perLine, perPage);
        // With 10 items 40 high and position 810, item 1 has tops at 40, 440, 840 and so on; 840
        // is nearest, so cell 21 is used.
        float d = std::abs((_layout == ListLayoutType::SingleColumn ? at.y : at.x) - pos);
        if (d < best) {
          best = d;
          real = r;
        }
      }
    }
    Vector2 at = CellOf(real, c1, perLine, perPage);
    // The cell's rectangle is given, because an item out of view has no widget to scroll to.
    scrollPane()->ScrollToView(Rect(at.x, at.y, c1.x, c1.y), ani, setFirst);
    return;
  }
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid item index.", "index");
  Widget* w = GetChildAt(index);
  // A list without a pane of its own is scrolled by its parent's pane, if there is one.
  if (scrollPane() != nullptr)
    scrollPane()->ScrollToView(w, ani, setFirst);
  else if (parent() != nullptr && parent()->scrollPane() != nullptr)
    parent()->scrollPane()->ScrollToView(w, ani, setFirst);
}

void ListWidget::ResizeToFit(int32_t itemCount, int32_t minSize) {
  // The edges read below must come from the current settings.
  EnsureLayout();
  int32_t n = std::min(itemCount, numItems());
  bool vertical = _layout == ListLayoutType::SingleColumn || _layout == ListLayoutType::FlowHorizontal;
  bool horizontal = _layout == ListLayoutType::SingleRow || _layout == ListLayoutType::FlowVertical;
  // Pages grow in no single direction, so that layout keeps its size.
  if (!vertical && !horizontal) return;
  float size = 0;
  if (n > 0) {
    if (_virtual) {
      Vector2 cell = defaultItemSize();
      Vector2 c1(std::max(1.f, cell.x), std::max(1.f, cell.y));
      if (vertical) {
        int32_t perLine = ItemsPerLine(c1);
        // 7 items at 3 in a line need 3 lines; with cells 40 high and gap 5 that makes 130.
        int32_t lines = (n + perLine - 1) / perLine;
        size = static_cast<float>(lines) * (c1.y + static_cast<float>(_lineGap)) - static_cast<float>(_lineGap);
      } else {
        int32_t perCol = LinesPerPage(c1);
        int32_t cols = (n + perCol - 1) / perCol;
        size = static_cast<float>(cols) * (c1.x + static_cast<float>(_columnGap)) - static_cast<float>(_columnGap);
      }
    } else {
      // The far edge of the n-th item (visible ones when folding).
      int32_t seen = 0;
      for (auto& c : children()) {
        if (foldInvisibleItems && !c->visible()) continue;
        // The largest edge is kept, since in a line of mixed heights the last item need not reach
        // furthest.
        size = std::max(size, vertical ? c->yMin() + c->actualHeight() : c->xMin() + c->actualWidth());
        if (++seen >= n) break;
      }
    }
  }
  size = std::max(size, static_cast<float>(minSize));
  if (vertical) {
    // A visible scroll bar along the other side takes room from the view, so its thickness is
    // added to the size.
    float extra = scrollPane() != nullptr && scrollPane()->hzScrollBar() != nullptr && scrollPane()->hzScrollBar()->visible()
                      ? scrollPane()->hzScrollBar()->height()
                      : 0.f;
    set_height(size + extra);
  } else {
    float extra = scrollPane() != nullptr && scrollPane()->vtScrollBar() != nullptr && scrollPane()->vtScrollBar()->visible()
                      ? scrollPane()->vtScrollBar()->width()
                      : 0.f;
    set_width(size + extra);
  }
}


void ListWidget::Dispose() {
  if (_disposed) return;
  // Disposal may drop the last outside reference; the list must live until the base call returns.
  Ref<ListWidget> keep(this);
  // The items leave one by one as they are disposed; a list going away lays nothing out again.
  _laying = true;
  // Taken off before anything is disposed, so no item event reaches a list that is half cleared.
  for (auto& c : children()) DetachItem(c.get());
  _selectedChildren.clear();
  for (auto& info : _infos) info.obj = nullptr;
  _infos.clear();
  _shown.clear();
  // Disposes the waiting widgets only. Those on show are still children, and their cells gave up
  // their references above.
  _pool->Clear();
  _selectionController = nullptr;
  CompositeWidget::Dispose();
}

}  // namespace Lumerel
