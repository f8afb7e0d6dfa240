// Lists: the pool of reusable items, the list widget (layouts, selection, arrow keys, virtual and looping lists)
// and the tree widget.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_LISTWIDGET_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_LISTWIDGET_H
#define LUMEREL_LISTWIDGET_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Events.h"

namespace Lumerel {

enum class ListLayoutType : int32_t { SingleColumn = 0, SingleRow = 1, FlowHorizontal = 2, FlowVertical = 3, Pagination = 4 };
DRUNE_ENUM("Lumerel", ListLayoutType);
enum class ListSelectionMode : int32_t { Single = 0, Multiple = 1, Multiple_SingleClick = 2, None = 3 };
DRUNE_ENUM("Lumerel", ListSelectionMode);

// Widgets by resource URL, kept for reuse. New ones come from the creator: the package loader's, or one a host
// sets (a test's); without one, or for a URL it does not know, there is none.
class WidgetPool : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetPool, System::Object);

public:
  WidgetPool() = default;
  static inline std::function<System::Ref<Widget>(const std::string& url)> creator;

  System::Ref<Widget> GetObject(const std::string& url);
  void ReturnObject(Widget* obj);
  int32_t count() const;
  void Clear();

private:
  // Each widget the pool made or took back: its URL, and whether it waits in the pool now (so that a return is
  // known for a repeat without a search of the free list).
  struct Known {
    std::string url;
    bool pooled = false;
  };
  std::map<std::string, std::vector<System::Ref<Widget>>> _items;
  std::map<const Widget*, Known> _urls;
  friend class ListWidget;
};

using ListItemRenderer = std::function<void(int32_t index, Widget* item)>;
using ListItemProvider = std::function<std::string(int32_t index)>;

// A composite widget whose children are items from its pool, laid out in a column, a row, a flow or pages. A
// virtual list keeps only the items its pane shows, all of the default item size, and renders each again with
// its index as it scrolls; a looping one repeats its items around.
class ListWidget : public CompositeWidget {
  DRUNE_CLASS("Lumerel", ListWidget, CompositeWidget);

public:
  ListWidget();
  ~ListWidget() override;

  std::optional<std::string> defaultItem;
  bool foldInvisibleItems = false;
  ListSelectionMode selectionMode = ListSelectionMode::Single;
  bool scrollItemToViewOnClick = true;
  ListItemRenderer itemRenderer;
  ListItemProvider itemProvider;

  WidgetEventListener* onClickItem();
  WidgetEventListener* onRightClickItem();
  ListLayoutType layout() const { return _layout; }
  void set_layout(ListLayoutType v);
  int32_t lineCount() const { return _lineCount; }
  void set_lineCount(int32_t v);
  int32_t columnCount() const { return _columnCount; }
  void set_columnCount(int32_t v);
  int32_t lineGap() const { return _lineGap; }
  void set_lineGap(int32_t v);
  int32_t columnGap() const { return _columnGap; }
  void set_columnGap(int32_t v);
  AlignType align() const { return _align; }
  void set_align(AlignType v);
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void set_verticalAlign(VertAlignType v);
  bool autoResizeItem() const { return _autoResizeItem; }
  void set_autoResizeItem(bool v);
  // The size of a virtual list's items: set, else the default item's own.
  HalvaneEngine::Vector2 defaultItemSize();
  void set_defaultItemSize(HalvaneEngine::Vector2 v);
  WidgetPool* itemPool() const { return _pool.get(); }
  int32_t selectedIndex();
  void set_selectedIndex(int32_t v);
  Controller* selectionController() const { return _selectionController.get(); }
  void set_selectionController(Controller* c);
  Widget* touchItem() const { return _touchItem; }
  bool isVirtual() const { return _virtual; }
  int32_t numItems() const;
  // Non-virtual: items from the pool are added or removed until there are that many, each rendered. Virtual:
  // the count of indices.
  void set_numItems(int32_t v);

  System::Ref<Widget> GetFromPool(const std::optional<std::string>& url);
  Widget* AddItemFromPool(const std::optional<std::string>& url);
  Widget* AddItemFromPool() { return AddItemFromPool(std::nullopt); }
  Widget* AddChildAt(Widget* child, int32_t index) override;
  using CompositeWidget::RemoveChildAt;
  Widget* RemoveChildAt(int32_t index, bool dispose) override;
  using CompositeWidget::RemoveChildren;
  // The items left are laid out once, after the last removal.
  void RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose) override;
  void RemoveChildToPoolAt(int32_t index);
  void RemoveChildToPool(Widget* child);
  void RemoveChildrenToPool() { RemoveChildrenToPool(0, -1); }
  void RemoveChildrenToPool(int32_t beginIndex, int32_t endIndex);

  // The selected item indices, ascending, as a new array.
  std::vector<int32_t> GetSelection() const;
  void AddSelection(int32_t index, bool scrollItToView);
  void RemoveSelection(int32_t index);
  void ClearSelection();
  void SelectAll();
  void SelectNone() { ClearSelection(); }
  void SelectReverse();
  void EnableSelectionFocusEvents(bool enabled) { _selectionFocusEvents = enabled; }
  void EnableArrowKeyNavigation(bool enabled);
  // dir: 1 up, 3 right, 5 down, 7 left. Selects and shows the neighbour; answers its index (or -1).
  int32_t HandleArrowKey(int32_t dir);
  // An item was clicked (the item's own click, or the input layer).
  void ClickItem(Widget* item, EventContext* context = nullptr);

  void ResizeToFit() { ResizeToFit(INT32_MAX, 0); }
  void ResizeToFit(int32_t itemCount) { ResizeToFit(itemCount, 0); }
  void ResizeToFit(int32_t itemCount, int32_t minSize);
  void HandleControllerChanged(Controller* c) override;
  void ScrollToView(int32_t index) { ScrollToView(index, false, false); }
  void ScrollToView(int32_t index, bool ani) { ScrollToView(index, ani, false); }
  void ScrollToView(int32_t index, bool ani, bool setFirst);
  int32_t GetFirstChildInView();
  int32_t ChildIndexToItemIndex(int32_t index);
  int32_t ItemIndexToChildIndex(int32_t index);
  void SetVirtual() { SetVirtualMode(false); }
  void SetVirtualAndLoop() { SetVirtualMode(true); }
  void RefreshVirtualList();
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
  void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) override;
  void Dispose() override;
  using CompositeWidget::SetSize;
  void SetSize(float wv, float hv, bool ignorePivot) override;
  void ChildPlacementChanged(Widget* child) override;

  // Lays the items out now.
  void EnsureLayout();

private:
  struct ItemInfo {
    bool selected = false;
    System::Ref<Widget> obj;  // the child showing it, or null
  };
  void SetVirtualMode(bool loop);
  std::string UrlFor(int32_t index);
  void Render(int32_t index, Widget* item);
  // Where a non-virtual layout has got to after some items: the next item's place follows from it alone.
  struct Flow {
    float cx = 0, cy = 0, lineSize = 0, cw = 0, ch = 0;
    int32_t inLine = 0, page = 0, linesInPage = 0;
  };
  void Layout();
  void Place(Widget* w, Flow& f, float vw, float vh);
  // The shift of content smaller than the view, by the alignment.
  HalvaneEngine::Vector2 AlignShift(const Flow& f, float vw, float vh) const;
  // An item added at the end of a laid-out list is placed alone when the layout of the others still stands;
  // false when the whole list must be laid out.
  bool PlaceAdded(Widget* w, Widget* lastBefore);
  void LayoutVirtual(bool force);
  HalvaneEngine::Vector2 CellOf(int32_t i, HalvaneEngine::Vector2 cell, int32_t perLine, int32_t perPage);
  int32_t ItemsPerLine(HalvaneEngine::Vector2 cell) const;
  int32_t LinesPerPage(HalvaneEngine::Vector2 cell) const;
  int32_t RealCount() const;
  bool IsSelectedChild(Widget* w) const;
  void SetSelectedChild(Widget* w, bool v);
  void SetItemSelected(int32_t index, bool v);
  void AttachItem(Widget* item);
  void DetachItem(Widget* item);
  void SyncSelectionController();
  float ViewWidth() const;
  float ViewHeight() const;

  System::Ref<WidgetPool> _pool;
  ListLayoutType _layout = ListLayoutType::SingleColumn;
  int32_t _lineCount = 0, _columnCount = 0, _lineGap = 0, _columnGap = 0;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  bool _autoResizeItem = true;
  std::optional<HalvaneEngine::Vector2> _itemSize;
  System::Ref<Controller> _selectionController;
  Widget* _touchItem = nullptr;
  bool _virtual = false, _loop = false;
  int32_t _numItems = 0;
  std::vector<ItemInfo> _infos;
  std::vector<int32_t> _shown;  // the indices with an item now, ascending
  std::vector<Widget*> _selectedChildren;  // non-virtual selection, by child
  int32_t _lastSelected = -1;
  bool _selectionFocusEvents = false;
  bool _arrowKeys = false;
  bool _laying = false;
  // What the last layout left (see PlaceAdded): valid until an item moves, resizes or changes places, or the
  // view changes size; the item being placed or added is not such a change.
  Flow _flow;
  float _flowViewW = 0, _flowViewH = 0;
  int32_t _flowCount = 0;
  Widget* _flowLast = nullptr;
  Widget* _placing = nullptr;
  bool _flowValid = false;
  bool _updatingSelectionController = false;
  System::Ref<WidgetEventListener> _onClickItem, _onRightClickItem;
};

class TreeWidget : public ListWidget {
  DRUNE_CLASS("Lumerel", TreeWidget, ListWidget);

public:
  TreeWidget() = default;
};

}  // namespace Lumerel

#endif  // LUMEREL_LISTWIDGET_H
