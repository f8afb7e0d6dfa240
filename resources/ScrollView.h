// ScrollView: a scroll rect that shows a list of any length with only the item views its viewport shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/ui/ScrollRect.h"
#include "resources/SimpleObjPool.h"

namespace Quick {

// Scrolls a list whose count, item sizes and item contents come from callbacks instead of stored
// data. Its entries pair a rect with an item view that may be absent, and the views come from an
// owned pool or from the caller's get and recycle pair. The inline setters only store what they
// are given, so a new callback or layout shows nothing by itself, and UpdateData is the call that
// asks for the list to be brought up to date.
class ScrollView : public HalvaneEngine::UI::ScrollRect {
  DRUNE_CLASS("Quick", ScrollView, HalvaneEngine::UI::ScrollRect);

public:
  using RectTransform = HalvaneEngine::RectTransform;
  using Vector2 = HalvaneEngine::Vector2;

  // The scroll axis is bit 0: vertical for 1 and 5, horizontal for 2 and 4.
  enum class ItemLayoutType : int32_t {
    Vertical = 1,
    Horizontal = 2,
    VerticalThenHorizontal = 4,
    HorizontalThenVertical = 5
  };
  static constexpr int32_t flagScrollDirection = 1;
  // Unscoped on purpose of use: the values convert to the int32_t kind that Hide and Show take,
  // and 0 to 3 also fit the four slots of criticalItemIndex.
  enum CriticalItemType : int32_t { UpToHide = 0, DownToHide = 1, UpToShow = 2, DownToShow = 3 };

  // A new entry has a null item and a dirty rect, so neither the view nor the rect may be relied
  // on before it is filled.
  struct ScrollItemWithRect {
    System::Ref<RectTransform> item;
    HalvaneEngine::Rect rect;
    bool rectDirty = true;
  };

  using UpdateFunc = std::function<void(int32_t index, RectTransform* item)>;
  using ItemSizeFunc = std::function<Vector2(int32_t index)>;
  using ItemCountFunc = std::function<int32_t()>;
  using ItemGetFunc = std::function<System::Ref<RectTransform>(int32_t index)>;
  using ItemRecycleFunc = std::function<void(RectTransform* item)>;

  ScrollView();
  ~ScrollView() override;

  void SetUpdateFunc(UpdateFunc func) { updateFunc = std::move(func); }
  void SetItemSizeFunc(ItemSizeFunc func) { itemSizeFunc = std::move(func); }
  void SetItemCountFunc(ItemCountFunc func) { itemCountFunc = std::move(func); }
  // Both or nothing: with one missing the pool stays in use.
  void SetItemGetAndRecycleFunc(ItemGetFunc get, ItemRecycleFunc recycle);
  // Now, or once in the next frame however often it is asked before then.
  void UpdateData(bool immediately);
  void ScrollTo(int32_t index);

  ItemLayoutType layoutType() const { return m_layoutType; }
  void set_layoutType(ItemLayoutType value) { m_layoutType = value; }
  int32_t dataCount() const { return m_dataCount; }
  // This is the live vector, not a copy: references into it end when the vector grows or is
  // rebuilt.
  const std::vector<ScrollItemWithRect>& items() const { return managedItems; }
  // The view keeps ownership; the result is null as long as no pool has been made.
  const SimpleObjPool<System::Ref<RectTransform>>* pool() const { return itemPool.get(); }

  int32_t poolSize = 0;
  Vector2 defaultItemSize;
  System::Ref<RectTransform> itemTemplate;

  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

protected:
  void SetContentAnchoredPosition(Vector2 position) override;

private:
  // Masks bit 0 of the layout value: 5 & 1 is 1, so vertical, and 4 & 1 is 0, so horizontal.
  bool Vertical() const { return (static_cast<int32_t>(m_layoutType) & flagScrollDirection) != 0; }
  void Initialize();
  void Refresh();
  Vector2 ItemSize(int32_t index) const;
  void Step(Vector2& p, const Vector2& s) const;
  void EnsureRect(int32_t index);
  bool Seen(int32_t index);
  void PutView(int32_t index);
  void TakeView(int32_t index);
  void Fill(int32_t index, RectTransform* view);
  void ResetVisibleItems();
  void Hide(int32_t kind);
  void Show(int32_t kind);
  Vector2 ContentPosition() const;

  int32_t m_dataCount = 0;
  std::vector<ScrollItemWithRect> managedItems;
  ItemLayoutType m_layoutType = ItemLayoutType::Vertical;
  std::array<int32_t, 4> criticalItemIndex{};
  HalvaneEngine::Rect refRect;
  Vector2 m_prevPosition, m_curDelta;
  std::unique_ptr<SimpleObjPool<System::Ref<RectTransform>>> itemPool;
  System::Ref<HalvaneEngine::Transform> _poolNode;
  UpdateFunc updateFunc;
  ItemSizeFunc itemSizeFunc;
  ItemCountFunc itemCountFunc;
  ItemGetFunc itemGetFunc;
  ItemRecycleFunc itemRecycleFunc;
  bool initialized = false;
  bool willUpdateData = false;
};

DRUNE_NESTED_ENUM("Quick", ScrollView, ItemLayoutType);

}  // namespace Quick
