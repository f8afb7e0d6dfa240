// A recycling list for the engine's UI: a fixed set of cells laid out in rows or columns and refilled on scroll.
#include "display/ui/SuperList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"
#include "resources/SuperTween.h"

namespace superList {

using HalvaneEngine::CanvasGroup;
using HalvaneEngine::RectTransform;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Vector2;
using HalvaneEngine::Mathf;
using HalvaneEngine::Vector3;

namespace {


// Shows a long list of items with only a small grid of cells. Init measures the view, SetSize
// derives the grid and the cell scale, and CreateCells makes the cells, which then move between
// showPool and hidePool. SetItems stores the data and sizes the container; from then on scroll
// events reach OnScroll, which turns the position into the first item's index and calls ResetPos
// to refill cells. Inserts are extra rectangles between lines that push later lines on. Init must
// run before SetItems, SetInsert or DisplayIndex.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

RectTransform* RectOf(SceneObject* o) {
  auto* rt = o != nullptr ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
  if (rt == nullptr) throw System::NullReferenceException();
  return rt;
}

[[noreturn]] void OutOfRange() {
  throw System::ArgumentOutOfRangeException(
      "Index was out of range. Must be non-negative and less than the size of the collection.", "index");
}

}  // namespace

// ---- SuperListCell -------------------------------------------------------------------------------------------------

void SuperListCell::Init(SuperList* list, const std::vector<System::Any>& objs) {
  (void)objs;
  superList = list;
}

void SuperListCell::OnPointerClick(HalvaneEngine::EventSystems::PointerEventData* eventData) {
  (void)eventData;
  if (!data.IsNull() && superList != nullptr) superList->CellClick(this);
}

bool SuperListCell::SetData(const System::Any& item) {
  data = item;
  // The result tells SetCellData whether this cell should fade in; the base class does not ask for
  // it.
  return false;
}

void SuperListCell::SetSelected(bool value) { selected = value; }

void SuperListCell::AlphaIn(std::function<void()> callBack) {
  tweenID = superTween::SuperTween::Instance()->To(
      0.0f, 1.0f, 0.1f, superTween::Setter::Of(this, &SuperListCell::AlphaInDel),
      superTween::Action([this, callBack = std::move(callBack)] {
        // The id is cleared before the callback, so that a fade started from the callback keeps
        // its own id.
        tweenID = -1;
        if (callBack) callBack();
      }));
}

void SuperListCell::StopAlphaIn() {
  if (tweenID == -1) return;
  superTween::SuperTween::Instance()->Remove(tweenID);
  tweenID = -1;
}

void SuperListCell::AlphaInDel(float value) {
  if (canvasGroup) canvasGroup->set_alpha(value);
}

// The running tween holds this cell's address, so it must be removed before the cell goes.
void SuperListCell::OnDestroy() { StopAlphaIn(); }

// ---- SuperList: building -------------------------------------------------------------------------------------------

void SuperList::Awake() {
  _scrollRect = sceneObject()->AddComponent<SuperScrollRect>();
  _scrollRect->set_vertical(isVertical);
  _scrollRect->set_horizontal(!isVertical);
  _scrollRect->isRestrain = isRestrain;
  sceneObject()->AddComponent<HalvaneEngine::UI::Image>();
  sceneObject()->AddComponent<HalvaneEngine::UI::Mask>()->set_showMaskGraphic(false);
  if (autoStart) Init({});
}

void SuperList::Init(const std::vector<System::Any>& objs) {
  HalvaneEngine::Transform* own = transform();
  container = System::MakeRef<SceneObject>("Container");
  container->AddComponent<RectTransform>();
  container->transform()->SetParent(own, false);
  pool = System::MakeRef<SceneObject>("Pool");
  pool->AddComponent<RectTransform>();
  pool->transform()->SetParent(own, false);
  pool->SetActive(false);

  rectTransform = System::Ref<RectTransform>(RectOf(container.get()));
  rectTransform->set_anchorMin(Vector2(0, 1));
  rectTransform->set_anchorMax(Vector2(0, 1));
  rectTransform->set_pivot(Vector2(0, 1));
  rectTransform->set_offsetMin(Vector2::zero);
  rectTransform->set_offsetMax(Vector2::zero);
  _scrollRect->set_content(rectTransform.get());

  // The view is measured once, here. The grid and the number of cells rest on these two values, so
  // the object needs its final size before Init runs.
  HalvaneEngine::Rect r = RectOf(sceneObject())->rect();
  width = r.width;
  height = r.height;

  SetSize();
  newShowPool.assign(static_cast<size_t>(std::max(0, rowNum * colNum)), nullptr);
  CreateCells(objs);
}

void SuperList::SetSize() {
  HalvaneEngine::Rect t = RectOf(go.get())->rect();
  const float w = t.width, h = t.height;
  const float W = width, H = height;
  const float gv = verticalGap, gh = horizontalGap;
  if (isVertical) {
    // A view 320 wide with cells of 100 and a gap of 10 has 220 left after the first cell, room
    // for 220 / 110 = 2 more, so 3 columns. A cell of 100 in a view of 80 gives one column at
    // scale 0.8, which shrinks the height too.
    if (w <= W) {
      colNum = Mathf::TruncSaturated(std::floor((W - w) / (w + gh))) + 1;
      cellScale = 1;
      cellWidth = w;
      cellHeight = h;
    } else {
      colNum = 1;
      cellWidth = W;
      cellScale = W / w;
      cellHeight = h * cellScale;
    }
    // With cells of 100 and a gap of 10, a view 250 high holds two whole steps of 110 and a rest
    // of 30, so 4 rows are made. At 225 the rest is 5, less than the gap, and 3 rows are made.
    const float s = cellHeight + gv;
    const int32_t d = Mathf::TruncSaturated(H / s);
    const float rest = H - s * static_cast<float>(d);
    rowNum = rest < gv ? d + 1 : d + 2;
    minShowNum = (rowNum - 1) * colNum;
  } else {
    if (h <= H) {
      rowNum = Mathf::TruncSaturated(std::floor((H - h) / (h + gv))) + 1;
      cellScale = 1;
      cellWidth = w;
      cellHeight = h;
    } else {
      rowNum = 1;
      cellScale = H / h;
      cellHeight = H;
      cellWidth = w * cellScale;
    }
    const float s = cellWidth + gh;
    const int32_t d = Mathf::TruncSaturated(W / s);
    const float rest = W - s * static_cast<float>(d);
    colNum = rest < gh ? d + 1 : d + 2;
    minShowNum = (colNum - 1) * rowNum;
  }
}

void SuperList::CreateCells(const std::vector<System::Any>& objs) {
  const int32_t n = rowNum * colNum;
  for (int32_t i = 0; i < n; ++i) {
    auto copy = HalvaneEngine::EngineObject::Instantiate(go);
    copy->transform()->SetParent(container->transform(), false);
    copy->transform()->set_localScale(Vector3(cellScale, cellScale, cellScale));
    RectTransform* rt = RectOf(copy.get());
    rt->set_pivot(Vector2(0, 1));
    rt->set_anchorMin(Vector2(0, 1));
    rt->set_anchorMax(Vector2(0, 1));
    System::Ref<SuperListCell> cell = copy->GetComponent<SuperListCell>();
    if (!cell) throw System::NullReferenceException();
    cell->Init(this, objs);
    cell->canvasGroup = copy->GetComponent<CanvasGroup>();
    if (!cell->canvasGroup) cell->canvasGroup = copy->AddComponent<CanvasGroup>();
    HideCell(cell.get());
    hidePool.push_back(cell);
  }
}

void SuperList::ShowCell(SuperListCell* cell) {
  cell->canvasGroup->set_alpha(1);
  cell->canvasGroup->set_blocksRaycasts(true);
}

// Hidden cells stay active in the container; alpha 0 makes them invisible and blocksRaycasts false
// keeps them from taking clicks meant for others.
void SuperList::HideCell(SuperListCell* cell) {
  cell->canvasGroup->set_alpha(0);
  cell->canvasGroup->set_blocksRaycasts(false);
}

// ---- Sizes and places ------------------------------------------------------------------------------------------

float SuperList::InsertExtent(size_t k) const {
  HalvaneEngine::Rect r = insertRectArr.at(k)->rect();
  return isVertical ? r.height : r.width;
}

float SuperList::InsertsBefore(int32_t line) const {
  const float gap = isVertical ? verticalGap : horizontalGap;
  float e = 0;
  for (size_t k = 0; k < insertIndexArr.size(); ++k) {
    if (insertIndexArr[k] > line) break;
    e += InsertExtent(k) + gap;
  }
  return e;
}

void SuperList::SetContainerSize(int32_t n) {
  if (isVertical) {
    // Ten items in 3 columns give ceil(7 / 3) = 3 lines after the first: 100 + 3 x 110 = 430 with
    // cells of 100 and a gap of 10. With no items the sum is minus the gap, which the max below
    // lifts to the view's height.
    containerHeight = cellHeight + std::ceil(static_cast<float>(n - colNum) / static_cast<float>(colNum)) *
                                       (cellHeight + verticalGap);
    if (HasInserts()) {
      allInsertFix = 0;
      for (size_t k = 0; k < insertIndexArr.size(); ++k) allInsertFix += InsertExtent(k) + verticalGap;
      containerHeight += allInsertFix;
    }
    containerHeight = std::max(containerHeight, height);
    rectTransform->set_anchoredPosition(Vector2(rectTransform->anchoredPosition().x, 0));
    rectTransform->set_offsetMin(Vector2(rectTransform->offsetMin().x, -containerHeight));
    rectTransform->set_offsetMax(Vector2(width, 0));
    curPercent = 1;
  } else {
    containerWidth = cellWidth + std::ceil(static_cast<float>(n - rowNum) / static_cast<float>(rowNum)) *
                                     (cellWidth + horizontalGap);
    if (HasInserts()) {
      allInsertFix = 0;
      for (size_t k = 0; k < insertIndexArr.size(); ++k) allInsertFix += InsertExtent(k) + horizontalGap;
      containerWidth += allInsertFix;
    }
    containerWidth = std::max(containerWidth, width);
    rectTransform->set_anchoredPosition(Vector2(0, rectTransform->anchoredPosition().y));
    rectTransform->set_offsetMax(Vector2(containerWidth, rectTransform->offsetMax().y));
    rectTransform->set_offsetMin(Vector2(0, -height));
    curPercent = 0;
  }
  // The size is set again for every new data or insert list, but the listener is added only once;
  // OnDestroy needs its handle to remove it.
  if (!hasSetContainerSize) {
    scrollListener = _scrollRect->onValueChanged()->AddListener([this](Vector2 v) { OnScroll(v); });
    hasSetContainerSize = true;
  }
}

void SuperList::SetCellIndex(SuperListCell* cell, int32_t i) {
  int32_t row, col;
  // Item 7 in 3 columns gets row 2, column 1; in a horizontal list with 3 rows it gets column 2,
  // row 1, as items then run down each column first.
  if (isVertical) {
    row = i / colNum;
    col = i % colNum;
  } else {
    col = i / rowNum;
    row = i % rowNum;
  }
  const float e = InsertsBefore(isVertical ? row : col);
  Vector2 pos;
  if (isVertical) {
    pos = Vector2(static_cast<float>(col) * (cellWidth + horizontalGap),
                  -static_cast<float>(row) * (cellHeight + verticalGap) - e);
  } else {
    pos = Vector2(static_cast<float>(col) * (cellWidth + horizontalGap) + e,
                  -static_cast<float>(row) * (cellHeight + verticalGap));
  }
  RectOf(cell->sceneObject())->set_anchoredPosition(pos);
  cell->index = i;
  // A recycled cell may still show the state of its former item, so selection is set again with
  // each new index.
  cell->SetSelected(i == selectedIndex);
}

// ---- Filling and the fade queue ------------------------------------------------------------------------------

void SuperList::SetCellData(SuperListCell* cell, int32_t i) {
  if (i == -1) {
    cell->SetData(System::Any());
    return;
  }
  // Fades run one at a time: the front of alphaInList is fading and the rest wait at alpha 0. The
  // result of SetData decides whether the cell joins the queue.
  const bool wantsFade = cell->SetData(data.at(static_cast<size_t>(i)));
  if (!isAlphaIn) return;
  System::Ref<SuperListCell> held(cell);
  auto queued = std::find(alphaInList.begin(), alphaInList.end(), held);
  const bool wasQueued = queued != alphaInList.end();
  const bool wasFront = wasQueued && queued == alphaInList.begin();
  if (wantsFade) {
    cell->canvasGroup->set_alpha(0);
    bool interrupted = false;
    if (wasQueued) {
      // If the queue is A, B, C and A is refilled, its fade stops, the queue becomes B, C, A and B
      // starts. If B is refilled, it moves to the back while A goes on, and nothing new starts.
      if (wasFront) {
        cell->StopAlphaIn();
        interrupted = true;
      }
      alphaInList.erase(queued);
    }
    alphaInList.push_back(held);
    if (alphaInList.size() == 1 || interrupted) alphaInList.front()->AlphaIn([this] { AlphaInOver(); });
  } else {
    cell->canvasGroup->set_alpha(1);
    if (wasQueued) {
      if (wasFront) cell->StopAlphaIn();
      alphaInList.erase(queued);
      if (wasFront && !alphaInList.empty()) alphaInList.front()->AlphaIn([this] { AlphaInOver(); });
    }
  }
}

void SuperList::AlphaInOver() {
  if (!alphaInList.empty()) alphaInList.erase(alphaInList.begin());
  if (!alphaInList.empty()) alphaInList.front()->AlphaIn([this] { AlphaInOver(); });
}

// ---- Scrolling -------------------------------------------------------------------------------------------------------

float SuperList::FixY(float y, float range) const {
  float fixed = y, f = 0;
  const float line = cellHeight + verticalGap;
  for (size_t k = 0; k < insertIndexArr.size(); ++k) {
    if (insertIndexArr[k] >= Mathf::TruncSaturated(fixed * range / line)) break;
    const float next = InsertExtent(k) + verticalGap + f;
    fixed = ((next + range) * y - next) / range;
    f = next;
  }
  return fixed;
}

float SuperList::FixX(float x, float range) const {
  float fixed = x, f = 0;
  const float line = cellWidth + horizontalGap;
  for (size_t k = 0; k < insertIndexArr.size(); ++k) {
    if (insertIndexArr[k] >= Mathf::TruncSaturated(fixed * range / line)) break;
    const float next = InsertExtent(k) + horizontalGap + f;
    fixed = ((next + range) * x - next) / range;
    f = next;
  }
  return fixed;
}

void SuperList::OnScroll(Vector2 v) {
  int32_t first;
  if (isVertical) {
    curPercent = v.y;
    // The scroll value counts from the bottom, so it is turned over to count from the top, and
    // overshoot past either end is cut off.
    const float y = v.y < 0 ? 1.0f : (v.y > 1 ? 0.0f : 1.0f - v.y);
    const float line = cellHeight + verticalGap;
    if (!HasInserts()) {
      first = colNum * Mathf::TruncSaturated(y * (containerHeight - height) / line);
    } else {
      const float range = containerHeight - height - allInsertFix;
      first = colNum * Mathf::TruncSaturated(FixY(y, range) * range / line);
      if (first < 1) first = 0;
    }
  } else {
    curPercent = v.x;
    const float x = Clamp01(v.x);
    const float line = cellWidth + horizontalGap;
    if (!HasInserts()) {
      first = rowNum * Mathf::TruncSaturated(x * (containerWidth - width) / line);
    } else {
      const float range = containerWidth - width - allInsertFix;
      first = rowNum * Mathf::TruncSaturated(FixX(x, range) * range / line);
      if (first < 1) first = 0;
    }
  }
  // Moves within a line refill no cell, as the cells travel with the container.
  if (first != showIndex) ResetPos(first, false, false);
}

void SuperList::ResetPos(int32_t nowIndex, bool dataHasChange, bool insertHasChange) {
  const int32_t step = nowIndex - showIndex;
  const int32_t lineSize = isVertical ? colNum : rowNum;
  const int32_t n = rowNum * colNum;
  const int32_t count = static_cast<int32_t>(data.size());
  // One line forward: the cells of the leaving line are taken from the front and given the items
  // that follow. With 4 rows of 3 and showIndex 0, the cells of items 0 to 2 get items 12 to 14.
  // Past the end of the data they go to hidePool.
  if (step == lineSize && lineSize > 0) {
    for (int32_t i = 1; i <= step && !showPool.empty(); ++i) {
      System::Ref<SuperListCell> cell = showPool.front();
      showPool.erase(showPool.begin());
      const int32_t index = showIndex + n + i - 1;
      if (index < count) {
        showPool.push_back(cell);
        SetCellData(cell.get(), index);
        SetCellIndex(cell.get(), index);
      } else {
        hidePool.push_back(cell);
        HideCell(cell.get());
      }
    }
  } else if (step == -lineSize && lineSize > 0) {
    // One line back: a full showPool gives up cells from its end, otherwise hidden ones are used.
    // Each goes in at the front, so items 0, 1, 2 stand in the pool as 2, 1, 0; a cell's place
    // comes from its index, not from the pool's order.
    for (int32_t i = 1; i <= -step; ++i) {
      System::Ref<SuperListCell> cell;
      if (static_cast<int32_t>(showPool.size()) == n) {
        cell = showPool.back();
        showPool.pop_back();
      } else if (!hidePool.empty()) {
        cell = hidePool.front();
        hidePool.erase(hidePool.begin());
        ShowCell(cell.get());
      } else {
        break;
      }
      showPool.insert(showPool.begin(), cell);
      const int32_t index = showIndex - lineSize + i - 1;
      SetCellData(cell.get(), index);
      SetCellIndex(cell.get(), index);
    }
  } else {
    // Any other step, 0 included, rebuilds the view. tmpDic pairs each wanted item with its slot;
    // cells already on a wanted item keep it, and the others are reused. Jumping from 0 to 6 with
    // 12 cells and enough data keeps items 6 to 11 in slots 0 to 5 and refills six cells with
    // items 12 to 17.
    tmpDic.clear();
    for (int32_t j = 0; j < n && nowIndex + j < count; ++j) tmpDic.emplace_back(nowIndex + j, j);
    auto slotOf = [&](int32_t index) -> int32_t {
      for (const auto& [key, slot] : tmpDic) {
        if (key == index) return slot;
      }
      return -1;
    };
    for (const auto& cell : showPool) {
      const int32_t slot = slotOf(cell->index);
      if (slot >= 0) {
        newShowPool[static_cast<size_t>(slot)] = cell;
        if (dataHasChange) SetCellData(cell.get(), cell->index);
        if (insertHasChange) SetCellIndex(cell.get(), cell->index);
      } else {
        replacePool.push_back(cell);
      }
    }
    showPool.clear();
    for (const auto& [index, slot] : tmpDic) {
      System::Ref<SuperListCell>& place = newShowPool[static_cast<size_t>(slot)];
      if (!place) {
        if (!replacePool.empty()) {
          place = replacePool.front();
          replacePool.erase(replacePool.begin());
        } else {
          place = hidePool.front();
          hidePool.erase(hidePool.begin());
          ShowCell(place.get());
        }
        SetCellData(place.get(), index);
        SetCellIndex(place.get(), index);
      }
      showPool.push_back(place);
    }
    for (const auto& cell : replacePool) {
      HideCell(cell.get());
      hidePool.push_back(cell);
    }
    // An entry left here would pass for a kept cell in the next rebuild.
    for (const auto& [index, slot] : tmpDic) newShowPool[static_cast<size_t>(slot)] = nullptr;
    tmpDic.clear();
    replacePool.clear();
  }
  showIndex = nowIndex;
  // With 4 items and a minShowNum of 9, five cells with null data are added at indexes 4 to 8; the
  // index only gives them their place.
  if (showEmptyCell) {
    while (static_cast<int32_t>(showPool.size()) < minShowNum && !hidePool.empty()) {
      System::Ref<SuperListCell> cell = hidePool.front();
      hidePool.erase(hidePool.begin());
      ShowCell(cell.get());
      const int32_t index = static_cast<int32_t>(showPool.size()) + showIndex;
      showPool.push_back(cell);
      SetCellData(cell.get(), -1);
      SetCellIndex(cell.get(), index);
    }
  }
}

void SuperList::SetCurPercent() {
  if (isVertical) {
    OnScroll(Vector2(0, curPercent));
    _scrollRect->set_verticalNormalizedPosition(curPercent);
  } else {
    OnScroll(Vector2(curPercent, 0));
    _scrollRect->set_horizontalNormalizedPosition(curPercent);
  }
}

// ---- Public operations ---------------------------------------------------------------------------------------

void SuperList::SetItems(std::vector<System::Any> items) {
  _scrollRect->StopMovement();
  if (isAlphaIn && !showPool.empty()) {
    for (const auto& cell : showPool) {
      HideCell(cell.get());
      hidePool.push_back(cell);
    }
    showPool.clear();
  }
  data = std::move(items);
  SetContainerSize(static_cast<int32_t>(data.size()));
  // Setting showIndex first makes the step 0, which forces the full rebuild. From an old index one
  // line down, the step would match the one-line-back path and the other cells would keep their
  // old data.
  showIndex = 0;
  ResetPos(0, true, false);
  container->SetActive(false);
  container->SetActive(true);
}

void SuperList::Clear() { SetItems({}); }

void SuperList::SetInsert(std::vector<int32_t> indexArr, std::vector<System::Ref<RectTransform>> rectArr) {
  if (indexArr.size() != rectArr.size())
    throw System::ArgumentException("The insert indexes and rectangles must pair up.", "rectArr");
  for (const auto& rect : rectArr) {
    if (!rect) throw System::ArgumentNullException("Value cannot be null.", "rectArr");
  }
  insertIndexArr = std::move(indexArr);
  insertRectArr = std::move(rectArr);
  SetContainerSize(static_cast<int32_t>(data.size()));
  float sum = 0;
  for (size_t k = 0; k < insertRectArr.size(); ++k) {
    RectTransform* rect = insertRectArr[k].get();
    rect->SetParent(container->transform(), false);
    const float index = static_cast<float>(insertIndexArr[k]);
    if (isVertical) {
      // With cells of 100, gaps of 10 and inserts 50 high at 0 and 2, the first stands at 0 and
      // the second at -60 - 220 = -280; row 2 then starts at -340, which agrees with
      // InsertsBefore.
      rect->set_anchoredPosition(Vector2(0, -sum - (cellHeight + verticalGap) * index));
      sum += rect->rect().height + verticalGap;
    } else {
      rect->set_anchoredPosition(Vector2(sum + (cellWidth + horizontalGap) * index, 0));
      sum += rect->rect().width + horizontalGap;
    }
  }
  showIndex = 0;
  ResetPos(0, false, true);
}

void SuperList::UpdateItemAt(int32_t index, const System::Any& item) {
  if (index < 0 || index >= static_cast<int32_t>(data.size())) OutOfRange();
  data[static_cast<size_t>(index)] = item;
  for (const auto& cell : showPool) {
    if (cell->index == index) {
      // The cell is filled directly, not through SetCellData, so an updated item does not join the
      // fade queue.
      cell->SetData(item);
      break;
    }
  }
}

const System::Any& SuperList::GetDataByIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(data.size())) OutOfRange();
  return data[static_cast<size_t>(index)];
}

void SuperList::SetSelectedIndex(int32_t index) {
  if (index == selectedIndex) return;
  if (needSelectedIndex) {
    // The cells may change the pool from their handlers, so they are taken first.
    std::vector<System::Ref<SuperListCell>> shown = showPool;
    for (const auto& cell : shown) {
      if (cell->index == index) cell->SetSelected(true);
    }
    for (const auto& cell : shown) {
      if (cell->index == selectedIndex) cell->SetSelected(false);
    }
    // Until here selectedIndex keeps the old value, which is how the loop above finds the cell to
    // deselect. An index of -1 clears the selection and calls no click handler.
    selectedIndex = index;
    if (index == -1) return;
  }
  const System::Any& item = GetDataByIndex(index);
  if (CellClickHandle) CellClickHandle(item);
  if (CellClickIndexHandle) CellClickIndexHandle(index);
}

void SuperList::CellClick(SuperListCell* cell) { SetSelectedIndex(cell->index); }

void SuperList::DisplayIndex(int32_t index) {
  float position;
  if (isVertical) {
    if (containerHeight > height) {
      const int32_t row = index / colNum;
      // With 3 columns and lines of 110, item 10 is in row 3 at an offset of 330; a container of
      // 1000 in a view of 250 gives 1 - 330 / 750 = 0.56. Lines near the end clamp to 0, so they
      // appear below the top edge.
      const float offset = static_cast<float>(row) * (cellHeight + verticalGap) + InsertsBefore(row);
      position = Clamp01(1.0f - offset / (containerHeight - height));
    } else {
      position = 1;
    }
  } else {
    if (containerWidth > width) {
      const int32_t col = index / rowNum;
      const float offset = static_cast<float>(col) * (cellWidth + horizontalGap) + InsertsBefore(col);
      position = Clamp01(offset / (containerWidth - width));
    } else {
      position = 0;
    }
  }
  curPercent = position;
  SetCurPercent();
}

void SuperList::StopMovement() { _scrollRect->StopMovement(); }

// ---- Life cycle ------------------------------------------------------------------------------------------------------

void SuperList::OnDisable() {
  if (!isAlphaIn) return;
  // A cell can move to hidePool while still in the fade queue, so both pools are searched for
  // running tweens.
  for (const auto& cell : showPool) cell->StopAlphaIn();
  for (const auto& cell : hidePool) cell->StopAlphaIn();
  alphaInList.clear();
}

void SuperList::OnDestroy() {
  go = nullptr;
  // The listener holds this list's address, so it must be removed before the list goes;
  // hasSetContainerSize tells whether one was added.
  if (hasSetContainerSize && _scrollRect) _scrollRect->onValueChanged()->RemoveListener(scrollListener);
  for (const auto& cell : showPool) cell->StopAlphaIn();
  for (const auto& cell : hidePool) cell->StopAlphaIn();
  alphaInList.clear();
}

void SuperList::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<SuperList&>(clone);
  // Only the settings are copied; container, pools, data and selection are left for the clone's
  // own Init and SetItems.
  copy.autoStart = autoStart;
  copy.needSelectedIndex = needSelectedIndex;
  copy.verticalGap = verticalGap;
  copy.horizontalGap = horizontalGap;
  copy.go = map.Map(go);
  copy.isVertical = isVertical;
  copy.isAlphaIn = isAlphaIn;
  copy.isRestrain = isRestrain;
  copy.showEmptyCell = showEmptyCell;
}

}  // namespace superList
