// A recycling list for the engine's UI: a fixed set of cells laid out in rows or columns and refilled on scroll.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "display/ui/SuperScrollRect.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"

namespace superList {

class SuperList;

// The base of a list's cells. A derived cell draws its item in SetData (a null item is an empty cell) and its
// selection in SetSelected; SetData answers whether the cell wants to fade in.
class SuperListCell : public HalvaneEngine::FrameBehaviour, public HalvaneEngine::EventSystems::IPointerClickHandler {
  DRUNE_CLASS("superList", SuperListCell, HalvaneEngine::FrameBehaviour);

public:
  SuperListCell() = default;

  virtual void Init(SuperList* list, const std::vector<System::Any>& objs);
  // A click on a cell with an item selects its index.
  void OnPointerClick(HalvaneEngine::EventSystems::PointerEventData* eventData) override;
  virtual bool SetData(const System::Any& item);
  virtual void SetSelected(bool value);

  // Fades the alpha from 0 to 1 over 0.1 s of scaled time, then calls `callBack`.
  void AlphaIn(std::function<void()> callBack);
  // Drops a running fade without its end.
  void StopAlphaIn();
  void AlphaInDel(float value);
  void OnDestroy() override;

  const System::Any& item() const { return data; }
  bool isSelected() const { return selected; }
  bool isFading() const { return tweenID != -1; }

  System::Ref<HalvaneEngine::CanvasGroup> canvasGroup;
  int32_t index = 0;

protected:
  System::Any data;
  bool selected = false;
  // The owner: the cells live under its object, so they never outlive it.
  SuperList* superList = nullptr;

private:
  int32_t tweenID = -1;
};

class SuperList : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superList", SuperList, HalvaneEngine::FrameBehaviour);

public:
  SuperList() = default;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Init(const std::vector<System::Any>& objs);
  template <class T>
  void SetData(const std::vector<T>& list) {
    std::vector<System::Any> items;
    items.reserve(list.size());
    for (const T& item : list) items.emplace_back(item);
    SetItems(std::move(items));
  }
  template <class T>
  void SetDataAndKeepLocation(const std::vector<T>& list) {
    float keep = curPercent;
    SetData(list);
    curPercent = keep;
    SetCurPercent();
  }
  // Inserts stand before the rows (vertical) or columns (horizontal) given, ascending; both arrays pair up.
  void SetInsert(std::vector<int32_t> indexArr, std::vector<System::Ref<HalvaneEngine::RectTransform>> rectArr);
  void Clear();
  // Indexes outside the item list raise ArgumentOutOfRangeException.
  void UpdateItemAt(int32_t index, const System::Any& item);
  const System::Any& GetDataByIndex(int32_t index) const;
  const std::vector<System::Any>& GetData() const { return data; }
  void SetSelectedIndex(int32_t index);
  int32_t GetSelectedIndex() const { return selectedIndex; }
  void CellClick(SuperListCell* cell);
  // Scrolls so that the index's row (column) comes to the beginning of the view.
  void DisplayIndex(int32_t index);
  void StopMovement();
  SuperScrollRect* scrollRect() const { return _scrollRect.get(); }

  // The scroll listener: relays the cells out when the first shown line changes.
  void OnScroll(HalvaneEngine::Vector2 v);
  // Called by a cell's fade at its end.
  void AlphaInOver();

  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  // Editor-set.
  bool autoStart = true;
  bool needSelectedIndex = true;
  float verticalGap = 0;
  float horizontalGap = 0;
  System::Ref<HalvaneEngine::SceneObject> go;
  bool isVertical = false;
  bool isAlphaIn = false;
  bool isRestrain = false;
  bool showEmptyCell = false;

  std::function<void(const System::Any&)> CellClickHandle;
  std::function<void(int32_t)> CellClickIndexHandle;

  // Read back by tests and owners.
  int32_t rows() const { return rowNum; }
  int32_t cols() const { return colNum; }
  int32_t minimumShown() const { return minShowNum; }
  float scale() const { return cellScale; }
  float cellSizeX() const { return cellWidth; }
  float cellSizeY() const { return cellHeight; }
  float contentWidth() const { return containerWidth; }
  float contentHeight() const { return containerHeight; }
  int32_t firstShownIndex() const { return showIndex; }
  float currentPercent() const { return curPercent; }
  HalvaneEngine::SceneObject* containerObject() const { return container.get(); }
  const std::vector<System::Ref<SuperListCell>>& shownCells() const { return showPool; }
  const std::vector<System::Ref<SuperListCell>>& hiddenCells() const { return hidePool; }
  const std::vector<System::Ref<SuperListCell>>& fadeQueue() const { return alphaInList; }

private:
  void SetItems(std::vector<System::Any> items);
  void SetSize();
  void CreateCells(const std::vector<System::Any>& objs);
  void SetContainerSize(int32_t n);
  void SetCellIndex(SuperListCell* cell, int32_t i);
  void SetCellData(SuperListCell* cell, int32_t i);
  void ResetPos(int32_t nowIndex, bool dataHasChange, bool insertHasChange);
  void SetCurPercent();
  float FixY(float y, float range) const;
  float FixX(float x, float range) const;
  bool HasInserts() const { return !insertIndexArr.empty(); }
  float InsertExtent(size_t k) const;
  float InsertsBefore(int32_t line) const;
  static void ShowCell(SuperListCell* cell);
  static void HideCell(SuperListCell* cell);

  System::Ref<HalvaneEngine::SceneObject> container, pool;
  System::Ref<HalvaneEngine::RectTransform> rectTransform;
  System::Ref<SuperScrollRect> _scrollRect;
  float width = 0, height = 0;
  float cellWidth = 0, cellHeight = 0;
  float cellScale = 0;
  float containerWidth = 0, containerHeight = 0;
  std::vector<System::Any> data;
  int32_t rowNum = 0, colNum = 0;
  int32_t minShowNum = 0;
  std::vector<System::Ref<SuperListCell>> showPool, hidePool;
  // Data index to slot, in insertion order.
  std::vector<std::pair<int32_t, int32_t>> tmpDic;
  std::vector<System::Ref<SuperListCell>> newShowPool;
  std::vector<System::Ref<SuperListCell>> replacePool;
  int32_t showIndex = 0;
  int32_t selectedIndex = -1;
  float curPercent = 0;
  std::vector<int32_t> insertIndexArr;
  std::vector<System::Ref<HalvaneEngine::RectTransform>> insertRectArr;
  float allInsertFix = 0;
  bool hasSetContainerSize = false;
  int32_t scrollListener = 0;
  std::vector<System::Ref<SuperListCell>> alphaInList;
};

}  // namespace superList
