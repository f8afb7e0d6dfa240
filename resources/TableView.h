// TableView: a vertical list on a scroll rect whose layout group places cells only for the rows in view, with
// padding elements for the rest and cells reused by identifier.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/ui/UIEvent.h"

namespace HalvaneEngine {
// Declares a list that asks its data source for row counts, heights and cells, and keeps cells for
// the visible rows alone. A source is set first; the next Update then loads it, and scrolling or
// changed heights are gathered in a flag that LateUpdate serves. Cells move between a map of
// visible rows and queues keyed by reuse identifier, from which the source can take them back.
class RectTransform;
namespace UI {
class LayoutElement;
class ScrollRect;
class VerticalLayoutGroup;
}  // namespace UI
}  // namespace HalvaneEngine

namespace Quick {

class TableView;

// The engine's index range: the first row and how many.
struct Range {
  int32_t from = 0;
  int32_t count = 0;
  bool operator==(const Range& o) const { return from == o.from && count == o.count; }
};

class TableViewCell : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", TableViewCell, HalvaneEngine::FrameBehaviour);

public:
  TableViewCell() = default;
  // The name given, or the cell's own type name when none was.
  virtual std::string reuseIdentifier() const;

private:
  // Unset or empty, the type name is used for reuse.
  std::optional<std::string> m_name;
};

class ITableViewDataSource {
public:
  virtual ~ITableViewDataSource() = default;
  virtual int32_t GetNumberOfRowsForTableView(TableView* tableView) = 0;
  // The height without spacing; the table adds the gap itself.
  virtual float GetHeightForRowInTableView(TableView* tableView, int32_t row) = 0;
  // Should try GetReusableCell first; a null result makes the table throw.
  virtual System::Ref<TableViewCell> GetCellForRowInTableView(TableView* tableView, int32_t row) = 0;
};

class TableView : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", TableView, HalvaneEngine::FrameBehaviour);

public:
  // Carries the row and whether it has just come into view (true) or is about to leave (false).
  class CellVisibilityChangeEvent : public HalvaneEngine::UI::UIEventBase<int32_t, bool> {
    DRUNE_CLASS("Quick", CellVisibilityChangeEvent, System::Object);
  };

  TableView();
  ~TableView() override;

  ITableViewDataSource* dataSource() const { return m_dataSource; }
  // Asks for a reload in the next frame.
  void set_dataSource(ITableViewDataSource* value);
  // Works at once, without waiting for Update, and asks the source for the height of every row.
  void ReloadData();
  System::Ref<TableViewCell> GetReusableCell(const std::string& reuseIdentifier);
  // Null for a row without a cell at the moment.
  System::Ref<TableViewCell> GetCellAtRow(int32_t row) const;
  Range visibleRowRange() const { return m_visibleRowRange; }
  // Reads the row's height from the source again; a row out of range is ignored.
  void NotifyCellDimensionsChanged(int32_t row);
  float scrollableHeight() const;
  float scrollY() const { return m_scrollY; }
  void set_scrollY(float value);
  float ScrollY() const { return m_scrollY; }
  float GetScrollYForRow(int32_t row, bool above);
  bool isEmpty() const { return _isEmpty; }

  System::Ref<CellVisibilityChangeEvent> onCellVisibilityChanged = System::MakeRef<CellVisibilityChangeEvent>();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

private:
  float Spacing() const;
  float CumulativeHeight(int32_t row);
  int32_t RowAt(float y);
  Range VisibleRange();
  void SetInitialVisibleRows();
  void AddRow(int32_t row, bool atEnd);
  void HideRow(bool last);
  void StoreForReuse(const System::Ref<TableViewCell>& cell);
  void ClearAllRows();
  void UpdatePadding();
  void ScrollViewValueChanged(const HalvaneEngine::Vector2& v);
  void Refresh();
  float StoredHeight(int32_t row);
  float PreferredHeightOf(int32_t row) const;
  HalvaneEngine::RectTransform* OwnRect() const;

  bool _isEmpty = true;
  // Not owned.
  ITableViewDataSource* m_dataSource = nullptr;
  bool m_requiresReload = false;
  System::Ref<HalvaneEngine::UI::VerticalLayoutGroup> m_verticalLayoutGroup;
  System::Ref<HalvaneEngine::UI::ScrollRect> m_scrollRect;
  System::Ref<HalvaneEngine::UI::LayoutElement> m_topContentPlaceHolder, m_bottomContentPlaceholder;
  // Per row, the height with the gap above it, and the end of the row as a running sum.
  std::vector<float> m_rowHeights, m_cumulativeRowHeights;
  // Last row whose running sum is valid; -1 when none is.
  int32_t m_cleanCumulativeIndex = -1;
  std::map<int32_t, System::Ref<TableViewCell>> m_visibleCells;
  // Must match the keys of m_visibleCells between updates.
  Range m_visibleRowRange;
  System::Ref<HalvaneEngine::RectTransform> m_reusableCellContainer;
  std::map<std::string, std::deque<System::Ref<TableViewCell>>> m_reusableCells;
  // Distance scrolled from the top of the content, top padding included.
  float m_scrollY = 0;
  bool m_requiresRefresh = false;
  // Id of the scroll listener, 0 while there is none.
  int32_t _valueListener = 0;
};

}  // namespace Quick
