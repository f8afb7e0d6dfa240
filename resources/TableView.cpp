// The table view: lazily summed row heights, the visible range by binary search, padding and cell reuse.
#include "resources/TableView.h"

#include "platform/engine/ComponentRegistry.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ScrollRect.h"
#include "resources/RangeExtensions.h"

namespace Quick {

namespace {
// Keeps cells for the rows that cross the viewport and fills the space of the other rows with two
// placeholder elements. Setting a source raises a reload flag that Update serves: ReloadData
// measures the rows, sizes the content and builds the first window of cells. Scroll events and
// set_scrollY change m_scrollY and raise a refresh flag, and LateUpdate then lets Refresh trade
// cells at both ends through the reuse queues. Row heights, their running sums and the visible
// range are shared by all these steps, so a changed height must also lower the clean index of the
// sums.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<TableView>(),
                                          HalvaneEngine::ComponentRegistry::Register<TableViewCell>(), true);
}  // namespace

using HalvaneEngine::RectTransform;
using HalvaneEngine::SceneObject;
using HalvaneEngine::UI::LayoutElement;

// An empty name counts as no name, so cells without one share a queue per concrete type.
std::string TableViewCell::reuseIdentifier() const {
  if (m_name && !m_name->empty()) return *m_name;
  return GetType()->Name();
}

TableView::TableView() = default;
TableView::~TableView() = default;

namespace {

// The element's preferred height is what later makes the layout group leave room for the rows
// without cells.
System::Ref<LayoutElement> MakePlaceholder(const char* name, RectTransform* parent) {
  auto go = System::MakeRef<SceneObject>(name);
  auto rt = go->AddComponent<RectTransform>();
  if (parent != nullptr) rt->SetParent(parent, false);
  return go->AddComponent<LayoutElement>();
}

int32_t TopPadding(const HalvaneEngine::UI::VerticalLayoutGroup* g) {
  return g != nullptr && g->padding() ? g->padding()->top() : 0;
}
int32_t BottomPadding(const HalvaneEngine::UI::VerticalLayoutGroup* g) {
  return g != nullptr && g->padding() ? g->padding()->bottom() : 0;
}

}  // namespace

// The top placeholder is added before the bottom one, and AddRow places cells between the two by
// their sibling indices. The inactive container hangs under the table and not under the content,
// so stored cells take no part in the row layout.
void TableView::Awake() {
  _isEmpty = true;
  m_scrollRect = sceneObject()->GetComponent<HalvaneEngine::UI::ScrollRect>();
  m_verticalLayoutGroup = sceneObject()->GetComponentInChildren<HalvaneEngine::UI::VerticalLayoutGroup>(true);
  RectTransform* content = m_scrollRect ? m_scrollRect->content() : nullptr;
  m_topContentPlaceHolder = MakePlaceholder("TopContentPlaceHolder", content);
  m_bottomContentPlaceholder = MakePlaceholder("BottomContentPlaceHolder", content);
  auto reuse = System::MakeRef<SceneObject>("ReusableCells");
  m_reusableCellContainer = reuse->AddComponent<RectTransform>();
  m_reusableCellContainer->SetParent(transform(), false);
  reuse->SetActive(false);
}

// A listener id of 0 means not subscribed, which keeps a second enable from adding the listener
// twice.
void TableView::OnEnable() {
  if (m_scrollRect && _valueListener == 0) {
    _valueListener = m_scrollRect->onValueChanged()->AddListener(
        [this](HalvaneEngine::Vector2 v) { ScrollViewValueChanged(v); });
  }
}

void TableView::OnDisable() {
  if (m_scrollRect && _valueListener != 0) m_scrollRect->onValueChanged()->RemoveListener(_valueListener);
  _valueListener = 0;
}

// Even the same source again leads to a reload. The pointer is not owned, so the source must
// outlive its use here.
void TableView::set_dataSource(ITableViewDataSource* value) {
  m_dataSource = value;
  m_requiresReload = true;
}

void TableView::Update() {
  if (m_requiresReload) ReloadData();
}

void TableView::LateUpdate() {
  if (m_requiresRefresh) Refresh();
}

float TableView::Spacing() const { return m_verticalLayoutGroup ? m_verticalLayoutGroup->spacing() : 0.0f; }

RectTransform* TableView::OwnRect() const { return dynamic_cast<RectTransform*>(transform()); }

// Each row after the first carries the gap above it: with spacing 5, rows of 50, 50 and 50 are
// stored as 50, 55 and 55. Running sums then give the row ends (50, 105, 160) without separate
// spacing terms.
float TableView::StoredHeight(int32_t row) {
  float h = m_dataSource != nullptr ? m_dataSource->GetHeightForRowInTableView(this, row) : 0.0f;
  return row > 0 ? h + Spacing() : h;
}

void TableView::ReloadData() {
  if (!m_verticalLayoutGroup) {
    if (sceneObject()->activeInHierarchy()) HalvaneEngine::Debug::LogError("Vertical Layout Group is null");
    return;
  }
  // Without a source the table has no rows.
  int32_t n = m_dataSource != nullptr ? std::max(m_dataSource->GetNumberOfRowsForTableView(this), 0) : 0;
  m_rowHeights.assign(static_cast<size_t>(n), 0.0f);
  _isEmpty = n == 0;
  // Done before the empty check, so a table that has lost its rows still puts its old cells away.
  ClearAllRows();
  if (_isEmpty) return;
  m_cumulativeRowHeights.assign(static_cast<size_t>(n), 0.0f);
  // The sums are all stale now; -1 makes CumulativeHeight start again from row 0.
  m_cleanCumulativeIndex = -1;
  for (int32_t r = 0; r < n; ++r) m_rowHeights[static_cast<size_t>(r)] = StoredHeight(r);
  RectTransform* content = m_scrollRect ? m_scrollRect->content() : nullptr;
  if (content != nullptr) {
    // The last row's end already holds all gaps, so just the paddings are added: four rows of 50
    // with spacing 5 end at 215, and paddings of 10 and 10 give 235.
    float h = CumulativeHeight(n - 1) + static_cast<float>(TopPadding(m_verticalLayoutGroup.get()) +
                                                           BottomPadding(m_verticalLayoutGroup.get()));
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
  ClearAllRows();
  SetInitialVisibleRows();
  m_requiresReload = false;
}

// Extends the running sums just as far as asked. With the clean index at 1, a call for row 3
// computes entries 2 and 3; a later call for row 2 is a plain lookup. The row must lie within
// m_rowHeights.
float TableView::CumulativeHeight(int32_t row) {
  while (m_cleanCumulativeIndex < row) {
    int32_t i = ++m_cleanCumulativeIndex;
    float v = m_rowHeights[static_cast<size_t>(i)];
    if (i > 0) v += m_cumulativeRowHeights[static_cast<size_t>(i - 1)];
    m_cumulativeRowHeights[static_cast<size_t>(i)] = v;
  }
  return m_cumulativeRowHeights[static_cast<size_t>(row)];
}

// Finds the first row whose end is at or below y. With ends 50, 105 and 160, y = 105 gives row 1
// and y = 106 gives row 2; a y beyond the last end gives the last row. Without rows it returns 0,
// so callers must rule out the empty table first.
int32_t TableView::RowAt(float y) {
  int32_t lo = 0, hi = static_cast<int32_t>(m_rowHeights.size()) - 1;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (CumulativeHeight(mid) < y) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Converts the scroll offset, which counts the top padding, to row space. While padding is still
// in view, it takes up part of the viewport: with padding 10, offset 4 and height 100, start is 0,
// hidden is 6 and the last row is looked up at 94.
Range TableView::VisibleRange() {
  auto top = static_cast<float>(TopPadding(m_verticalLayoutGroup.get()));
  float start = std::max(m_scrollY - top, 0.0f);
  float hidden = std::max(top - m_scrollY, 0.0f);
  float h = OwnRect() != nullptr ? OwnRect()->rect().height : 0.0f;
  int32_t first = RowAt(start);
  int32_t last = RowAt(start + h - hidden);
  return Range{first, last - first + 1};
}

// Needs at least one row and no cells on show, since it adds the whole range without looking at
// the old one.
void TableView::SetInitialVisibleRows() {
  Range range = VisibleRange();
  for (int32_t i = 0; i < range.count; ++i) AddRow(range.from + i, true);
  m_visibleRowRange = range;
  UpdatePadding();
}

// Takes off the gap that StoredHeight added, because the layout group puts its own spacing between
// elements.
float TableView::PreferredHeightOf(int32_t row) const {
  float h = m_rowHeights[static_cast<size_t>(row)];
  return row > 0 ? h - Spacing() : h;
}

// Does not touch m_visibleRowRange; the caller sets it once all rows are in. It must run after the
// content and both placeholders exist.
void TableView::AddRow(int32_t row, bool atEnd) {
  System::Ref<TableViewCell> cell = m_dataSource->GetCellForRowInTableView(this, row);
  if (!cell) throw System::InvalidOperationException("The data source gave no cell for row " + std::to_string(row) + ".");
  RectTransform* content = m_scrollRect->content();
  cell->transform()->SetParent(content, false);
  System::Ref<LayoutElement> layout = cell->sceneObject()->GetComponent<LayoutElement>();
  if (!layout) layout = cell->sceneObject()->AddComponent<LayoutElement>();
  layout->set_preferredHeight(PreferredHeightOf(row));
  m_visibleCells[row] = cell;
  if (atEnd) {
    // Taking the bottom placeholder's index pushes that placeholder one place down, so the new
    // cell ends up just before it.
    cell->transform()->SetSiblingIndex(m_bottomContentPlaceholder->transform()->GetSiblingIndex());
  } else {
    // Directly behind the top placeholder, so rows added upwards must come in descending order.
    cell->transform()->SetSiblingIndex(m_topContentPlaceHolder->transform()->GetSiblingIndex() + 1);
  }
  onCellVisibilityChanged->Invoke(row, true);
}

// Shrinks the visible range by one row at the chosen end. The range must not be empty.
void TableView::HideRow(bool last) {
  int32_t row = last ? RangeExtensions::Last(m_visibleRowRange) : m_visibleRowRange.from;
  // Listeners hear of it while the cell is still in m_visibleCells, so GetCellAtRow can still find
  // it.
  onCellVisibilityChanged->Invoke(row, false);
  auto it = m_visibleCells.find(row);
  if (it != m_visibleCells.end()) {
    System::Ref<TableViewCell> cell = it->second;
    m_visibleCells.erase(it);
    StoreForReuse(cell);
  }
  --m_visibleRowRange.count;
  if (!last) ++m_visibleRowRange.from;
}

void TableView::StoreForReuse(const System::Ref<TableViewCell>& cell) {
  if (!cell) return;
  std::string id = cell->reuseIdentifier();
  if (id.empty()) {
    HalvaneEngine::EngineObject::Destroy(cell->sceneObject());
    return;
  }
  // Queued at the back and taken from the front, so the cell stored longest is reused first.
  m_reusableCells[id].push_back(cell);
  cell->transform()->SetParent(m_reusableCellContainer.get(), false);
}

// Takes the cell out of its queue, so it cannot be given out twice. Null means that the data
// source has to make a new one.
System::Ref<TableViewCell> TableView::GetReusableCell(const std::string& reuseIdentifier) {
  auto it = m_reusableCells.find(reuseIdentifier);
  if (it == m_reusableCells.end() || it->second.empty()) return nullptr;
  System::Ref<TableViewCell> cell = it->second.front();
  it->second.pop_front();
  return cell;
}

System::Ref<TableViewCell> TableView::GetCellAtRow(int32_t row) const {
  auto it = m_visibleCells.find(row);
  return it == m_visibleCells.end() ? nullptr : it->second;
}

void TableView::ClearAllRows() {
  while (m_visibleRowRange.count > 0) HideRow(false);
  m_visibleRowRange = Range{0, 0};
}

// Gives the placeholders the heights of the rows above and below the range. With four rows of 50,
// spacing 5, paddings 10 and 10, and rows 1 and 2 visible, the top gets 50 and the bottom 235 -
// 160 - 20 - 5 = 50.
void TableView::UpdatePadding() {
  float sum = 0;
  for (int32_t r = 0; r < m_visibleRowRange.from; ++r) sum += m_rowHeights[static_cast<size_t>(r)];
  m_topContentPlaceHolder->set_preferredHeight(sum);
  m_topContentPlaceHolder->sceneObject()->SetActive(sum > 0);
  for (int32_t i = 0; i < m_visibleRowRange.count; ++i)
    sum += m_rowHeights[static_cast<size_t>(m_visibleRowRange.from + i)];
  RectTransform* content = m_scrollRect->content();
  // Spacing is taken off once because the layout group adds a gap before the bottom placeholder.
  // With the last row visible the result is zero or less, and the placeholder is switched off.
  float bottom = content->rect().height - sum - static_cast<float>(TopPadding(m_verticalLayoutGroup.get())) -
                 static_cast<float>(BottomPadding(m_verticalLayoutGroup.get())) - Spacing();
  m_bottomContentPlaceholder->set_preferredHeight(bottom);
  m_bottomContentPlaceholder->sceneObject()->SetActive(bottom > 0);
}

// Negative when the content is shorter than the viewport; set_scrollY checks for that before it
// divides.
float TableView::scrollableHeight() const {
  if (_isEmpty || !m_scrollRect || m_scrollRect->content() == nullptr || OwnRect() == nullptr) return 0;
  return m_scrollRect->content()->rect().height - OwnRect()->rect().height;
}

// Gives the offset of the row's end, or with above the end of the row before it, so the gap above
// the row counts as part of it. With stored heights 50 and 55 and padding 10, row 1 gives 115, or
// 60 with above.
float TableView::GetScrollYForRow(int32_t row, bool above) {
  float y = CumulativeHeight(row) + static_cast<float>(TopPadding(m_verticalLayoutGroup.get()));
  if (above) y -= m_rowHeights[static_cast<size_t>(row)];
  return y;
}

void TableView::set_scrollY(float value) {
  if (_isEmpty) return;
  // The upper limit is the offset at which the last row starts, not scrollableHeight().
  value = std::clamp(value, 0.0f, GetScrollYForRow(static_cast<int32_t>(m_rowHeights.size()) - 1, true));
  if (value == m_scrollY) return;
  m_requiresRefresh = true;
  m_scrollY = value;
  float range = scrollableHeight();
  // The normalized position runs from 1 at the top to 0 at the bottom: offset 100 of 400 becomes
  // 0.75, and ScrollViewValueChanged turns 0.75 back into 100.
  if (m_scrollRect && range > 0) m_scrollRect->set_verticalNormalizedPosition(1 - value / range);
}

void TableView::ScrollViewValueChanged(const HalvaneEngine::Vector2& v) {
  m_scrollY = (1 - v.y) * scrollableHeight();
  m_requiresRefresh = true;
}

void TableView::Refresh() {
  m_requiresRefresh = false;
  if (_isEmpty) return;
  Range next = VisibleRange();
  // A copy, because HideRow changes m_visibleRowRange while the loops below still need the old
  // bounds.
  const Range cur = m_visibleRowRange;
  int32_t oldLast = cur.count > 0 ? RangeExtensions::Last(cur) : cur.from - 1;
  int32_t newLast = RangeExtensions::Last(next);
  // Without a shared row there is nothing to keep, so the window is rebuilt as a whole.
  if (cur.count == 0 || next.from > oldLast || newLast < cur.from) {
    ClearAllRows();
    SetInitialVisibleRows();
    return;
  }
  // Rows leave before new ones enter, so their cells can be reused in the same pass. Going from
  // rows 3-6 to 5-8, rows 3 and 4 are hidden, the next two loops do nothing, and rows 7 and 8 are
  // added at the end.
  for (int32_t i = next.from - cur.from; i > 0; --i) HideRow(false);
  for (int32_t i = oldLast - newLast; i > 0; --i) HideRow(true);
  for (int32_t r = cur.from - 1; r >= next.from; --r) AddRow(r, false);
  for (int32_t r = oldLast + 1; r <= newLast; ++r) AddRow(r, true);
  m_visibleRowRange = next;
  UpdatePadding();
}

void TableView::NotifyCellDimensionsChanged(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(m_rowHeights.size())) return;
  float old = m_rowHeights[static_cast<size_t>(row)];
  m_rowHeights[static_cast<size_t>(row)] = StoredHeight(row);
  // Sums from this row on are stale, those before it still hold: a clean index of 7 drops to 2 for
  // row 3, while an index of 1 stays.
  m_cleanCumulativeIndex = std::min(m_cleanCumulativeIndex, row - 1);
  if (auto cell = GetCellAtRow(row)) {
    System::Ref<LayoutElement> layout = cell->sceneObject()->GetComponent<LayoutElement>();
    if (!layout) layout = cell->sceneObject()->AddComponent<LayoutElement>();
    layout->set_preferredHeight(PreferredHeightOf(row));
  }
  RectTransform* content = m_scrollRect ? m_scrollRect->content() : nullptr;
  if (content != nullptr) {
    // The content grows or shrinks by the difference alone, so a row going from 55 to 75 adds 20
    // without a new sum over all rows.
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                       content->rect().height + (m_rowHeights[static_cast<size_t>(row)] - old));
  }
  m_requiresRefresh = true;
}

}  // namespace Quick
