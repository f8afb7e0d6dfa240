// The recycling scroll view: lazy item rectangles, views only for the items the viewport shows, the pool.
#include "resources/ScrollView.h"

#include "platform/engine/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Coroutine.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {
// Scene files set the layout, the pool size, the default item size and the item template.
[[maybe_unused]] const bool registered = [] {
  using Json = nlohmann::ordered_json;
  using Ctx = HalvaneEngine::SceneReadContext;
  // Numbers are read as doubles and cast by each property, so a fraction is cut off: a layoutType
  // of 2.9 is read as 2.
  auto number = [](const Json& v) {
    if (!v.is_number()) throw System::FormatException("a number is expected");
    return v.get<double>();
  };
  HalvaneEngine::ComponentRegistry::Register<ScrollView>()
      .Property("layoutType",
                [number](ScrollView& s, const Json& v, const Ctx&) {
                  auto t = static_cast<int32_t>(number(v));
                  // Checked before the cast, so that no other number can become an ItemLayoutType;
                  // Step has a case for each layout and no default.
                  if (t != 1 && t != 2 && t != 4 && t != 5) throw System::FormatException("an item layout is expected");
                  s.set_layoutType(static_cast<ScrollView::ItemLayoutType>(t));
                })
      .Property("poolSize", [number](ScrollView& s, const Json& v, const Ctx&) { s.poolSize = static_cast<int32_t>(number(v)); })
      .Property("defaultItemSize",
                [number](ScrollView& s, const Json& v, const Ctx&) {
                  if (!v.is_array() || v.size() != 2) throw System::FormatException("a pair of numbers is expected");
                  s.defaultItemSize = HalvaneEngine::Vector2(static_cast<float>(number(v[0])), static_cast<float>(number(v[1])));
                })
      .Property("itemTemplate", [](ScrollView& s, const Json& v, const Ctx& ctx) {
        if (!v.is_string()) throw System::FormatException("an object path is expected");
        // A transform that is not a RectTransform becomes a null template. That surfaces only when
        // the pool has to make a view.
        s.itemTemplate = System::Ref<HalvaneEngine::RectTransform>(
            dynamic_cast<HalvaneEngine::RectTransform*>(ctx.FindObject(v.get<std::string>())->transform()));
      });
  return true;
}();
}  // namespace

using HalvaneEngine::Rect;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;

namespace {

// Rectangles are stored by their lower-left corner with y pointing up, while layout runs from the
// top left. Top-left (0, 0) with size (100, 40) becomes x 0, y -40, and TopLeft turns it back into
// (0, 0).
Rect FromTopLeft(const HalvaneEngine::Vector2& t, const HalvaneEngine::Vector2& s) {
  return Rect(t.x, t.y - s.y, s.x, s.y);
}

HalvaneEngine::Vector2 TopLeft(const Rect& r) { return HalvaneEngine::Vector2(r.x, r.yMax()); }

// Rectangles that only touch do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMax() > b.x && a.x < b.xMax() && a.yMax() > b.y && a.y < b.yMax();
}

}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

void ScrollView::SetItemGetAndRecycleFunc(ItemGetFunc get, ItemRecycleFunc recycle) {
  // The two functions are accepted only as a pair, because a view obtained from one source must go
  // back to the same source.
  if (!get || !recycle) return;
  itemGetFunc = std::move(get);
  itemRecycleFunc = std::move(recycle);
}

HalvaneEngine::Vector2 ScrollView::ContentPosition() const {
  return content() != nullptr ? content()->anchoredPosition() : Vector2();
}

void ScrollView::Initialize() {
  initialized = true;
  set_vertical(Vertical());
  set_horizontal(!Vertical());
  RectTransform* c = content();
  if (c == nullptr) throw System::InvalidOperationException("The scroll view has no content.");
  // With the pivot at the top left, content coordinates start there: items extend to the right and
  // into negative y.
  c->set_pivot(Vector2(0, 1));

  auto poolObject = System::MakeRef<SceneObject>("POOL");
  // Children of an inactive object are not shown, so parking a view here hides it without changing
  // its own active flag.
  poolObject->SetActive(false);
  poolObject->transform()->SetParent(transform(), false);
  // Holds the transform that the two pool functions below use through a raw pointer.
  _poolNode = System::Ref<Transform>(poolObject->transform());
  Transform* poolNode = poolObject->transform();
  System::Ref<RectTransform> templ = itemTemplate;
  itemPool = std::make_unique<SimpleObjPool<System::Ref<RectTransform>>>(
      poolSize,
      [poolNode](const System::Ref<RectTransform>& view) {
        if (view) view->SetParent(poolNode, false);
      },
      [poolNode, templ]() -> System::Ref<RectTransform> {
        if (!templ) throw System::NullReferenceException();
        auto copy = HalvaneEngine::EngineObject::Instantiate(static_cast<HalvaneEngine::EngineObject*>(templ->sceneObject()));
        auto* go = dynamic_cast<SceneObject*>(copy.get());
        System::Ref<RectTransform> rt(go != nullptr ? dynamic_cast<RectTransform*>(go->transform()) : nullptr);
        if (!rt) throw System::InvalidOperationException("The item template has no rectangle transform.");
        rt->SetParent(poolNode, false);
        // Anchors at the content's top left and a pivot at the view's lower left let Fill use a
        // rectangle's x and y directly as the local position.
        rt->set_anchorMin(Vector2(0, 1));
        rt->set_anchorMax(Vector2(0, 1));
        rt->set_pivot(Vector2(0, 0));
        go->SetActive(true);
        return rt;
      });

  RectTransform* view = viewRect();
  auto corners = view->WorldCorners();
  Vector3 ll = c->InverseTransformPoint(corners[0]);
  Vector3 ur = c->InverseTransformPoint(corners[2]);
  Vector2 pos = ContentPosition();
  refRect = Rect(ll.x - pos.x, ll.y - pos.y, ur.x - ll.x, ur.y - ll.y);
  m_curDelta = pos - m_prevPosition;
  m_prevPosition = pos;
}

void ScrollView::UpdateData(bool immediately) {
  if (!initialized) Initialize();
  if (immediately) {
    Refresh();
    return;
  }
  // Several requests before the delayed refresh collapse into one.
  if (willUpdateData) return;
  willUpdateData = true;
  auto waited = std::make_shared<bool>(false);
  // The first run only marks the wait, and the next one refreshes. If an immediate update came in
  // between, Refresh has already cleared the flag and the second run does nothing.
  StartCoroutine(HalvaneEngine::LambdaRoutine::Step([this, waited]() -> std::optional<System::Any> {
    if (!*waited) {
      *waited = true;
      return System::Any();
    }
    if (willUpdateData) Refresh();
    return std::nullopt;
  }));
}

void ScrollView::Refresh() {
  willUpdateData = false;
  int32_t count = itemCountFunc ? itemCountFunc() : 0;
  if (count < 0) count = 0;
  auto entries = static_cast<int32_t>(managedItems.size());
  if (count != entries) {
    // A changed count invalidates every cached rectangle. With an unchanged count they are kept,
    // and the size function is not asked again for items already measured.
    for (auto& e : managedItems) e.rectDirty = true;
    if (entries < count) {
      managedItems.resize(static_cast<size_t>(count));
    } else {
      // Entries beyond the new count stay in the list but give up their views. Going from 10 to 7
      // items releases indexes 7 to 9; m_dataCount then keeps the scans away from them.
      for (int32_t i = count; i < entries; ++i) {
        if (managedItems[static_cast<size_t>(i)].item) TakeView(i);
      }
    }
  }
  // Must be set before the reset, because Seen rejects indexes at or above it.
  m_dataCount = count;
  ResetVisibleItems();
}

HalvaneEngine::Vector2 ScrollView::ItemSize(int32_t index) const {
  if (itemSizeFunc && index >= 0 && index <= m_dataCount) return itemSizeFunc(index);
  return defaultItemSize;
}

// Moves p from the top-left corner of an item of size s to that of the next item. In a wrapping
// layout, reaching the viewport edge starts a new line: with height 300 and items of 100 by 100,
// VerticalThenHorizontal goes from (0, -200) to (100, 0).
void ScrollView::Step(Vector2& p, const Vector2& s) const {
  switch (m_layoutType) {
    case ItemLayoutType::Vertical:
      p.y -= s.y;
      break;
    case ItemLayoutType::Horizontal:
      p.x += s.x;
      break;
    case ItemLayoutType::VerticalThenHorizontal:
      p.y -= s.y;
      if (p.y <= -refRect.height) {
        p.y = 0;
        p.x += s.x;
      }
      break;
    case ItemLayoutType::HorizontalThenVertical:
      p.x += s.x;
      if (p.x >= refRect.width) {
        p.x = 0;
        p.y -= s.y;
      }
      break;
  }
}

void ScrollView::EnsureRect(int32_t index) {
  auto& items = managedItems;
  if (index < 0 || index >= static_cast<int32_t>(items.size()) || !items[static_cast<size_t>(index)].rectDirty) return;
  // Item 0 needs no predecessor. Making it clean first guarantees that the backward search below
  // ends at a valid rectangle.
  if (items[0].rectDirty) {
    items[0].rect = FromTopLeft(Vector2(0, 0), ItemSize(0));
    items[0].rectDirty = false;
  }
  // Finds the nearest measured item and lays out forward from it. If 0 to 4 are clean and 7 is
  // wanted, only 5, 6 and 7 are computed.
  int32_t k = index;
  while (k > 0 && items[static_cast<size_t>(k)].rectDirty) --k;
  const Rect& rk = items[static_cast<size_t>(k)].rect;
  Vector2 p = TopLeft(rk);
  // Needed when index is 0: the loop below then does not run, yet the content size still depends
  // on the last item's size.
  Vector2 last(rk.width, rk.height);
  Step(p, last);
  for (int32_t j = k + 1; j <= index; ++j) {
    Vector2 s = ItemSize(j);
    items[static_cast<size_t>(j)].rect = FromTopLeft(p, s);
    items[static_cast<size_t>(j)].rectDirty = false;
    last = s;
    Step(p, s);
  }
  // p is now where the next item would start, and y runs downwards, hence the absolute values.
  // Three vertical items of height 40 leave p.y at -120 and give a height of 120.
  Vector2 size(std::fabs(p.x), std::fabs(p.y));
  if (m_layoutType == ItemLayoutType::HorizontalThenVertical) {
    size.x = refRect.width;
    // A nonzero x means the current row is only partly filled, so its height is not yet in p.y.
    // With width 300 and items of 100 by 50, index 3 leaves p at (100, -50), giving a height of 50
    // + 50 = 100.
    if (p.x != 0) size.y += last.y;
  } else if (m_layoutType == ItemLayoutType::VerticalThenHorizontal) {
    size.x += last.x;
    size.y = refRect.height;
  }
  RectTransform* c = content();
  c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

bool ScrollView::Seen(int32_t index) {
  if (index < 0 || index >= m_dataCount) return false;
  // The test may lay out items and resize the content as a side effect, so it is not a pure query.
  EnsureRect(index);
  Vector2 pos = ContentPosition();
  // Expresses the viewport in content coordinates. With refRect y at -300, height 300 and the
  // content at y 100, it spans -400 to -100, so an item from -40 to 0 is out of sight.
  Rect view(refRect.x - pos.x, refRect.y - pos.y, refRect.width, refRect.height);
  return Overlaps(managedItems[static_cast<size_t>(index)].rect, view);
}

void ScrollView::Fill(int32_t index, RectTransform* view) {
  if (view == nullptr) throw System::NullReferenceException();
  // Runs before placement, so the position and size set below override whatever the callback gave
  // the view.
  if (updateFunc) updateFunc(index, view);
  EnsureRect(index);
  const Rect& r = managedItems[static_cast<size_t>(index)].rect;
  view->set_localPosition(Vector3(r.x, r.y, 0));
  view->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.width);
  view->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.height);
}

void ScrollView::PutView(int32_t index) {
  System::Ref<RectTransform> view = itemGetFunc ? itemGetFunc(index) : itemPool->Get();
  Fill(index, view.get());
  // Passing false keeps the local values that Fill has just set, instead of preserving the world
  // position.
  view->SetParent(content(), false);
  managedItems[static_cast<size_t>(index)].item = view;
}

// The entry must hold a view. It is emptied before the view is handed back, and the local
// reference keeps the view alive during the callback.
void ScrollView::TakeView(int32_t index) {
  auto& entry = managedItems[static_cast<size_t>(index)];
  System::Ref<RectTransform> view = std::move(entry.item);
  entry.item = nullptr;
  if (itemRecycleFunc) {
    itemRecycleFunc(view.get());
  } else {
    itemPool->Recycle(view);
  }
}

// Compares each entry's view with its visibility: views still seen are refilled, those out of
// sight are taken away, and missing ones are put in.
void ScrollView::ResetVisibleItems() {
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < m_dataCount; ++i) {
    bool has = static_cast<bool>(managedItems[static_cast<size_t>(i)].item);
    bool seen = Seen(i);
    if (seen) {
      last = i;
      if (first == -1) first = i;
    }
    if (has && seen) {
      Fill(i, managedItems[static_cast<size_t>(i)].item.get());
    } else if (!has && !seen) {
      // Past the visible items, the first entry with neither a view nor visibility ends the scan,
      // which spares measuring the rest of a long list.
      if (first != -1) break;
    } else if (has) {
      TakeView(i);
    } else {
      PutView(i);
    }
  }
  // The four indexes are where the next scroll step starts. With 100 items and 5 to 9 seen, the
  // hide indexes are 5 and 9 and the show indexes 4 and 10.
  criticalItemIndex[UpToHide] = first;
  criticalItemIndex[DownToHide] = last;
  criticalItemIndex[UpToShow] = std::max(first - 1, 0);
  criticalItemIndex[DownToShow] = std::min(last + 1, m_dataCount - 1);
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
  ScrollRect::SetContentAnchoredPosition(position);
  if (!initialized) return;
  Vector2 now = ContentPosition();
  m_curDelta = now - m_prevPosition;
  m_prevPosition = now;
  // Content moves up (y grows) in a vertical list but left (x shrinks) in a horizontal one when
  // heading for the end, hence the sign: x from 0 to -50 gives d = 50.
  float d = Vertical() ? m_curDelta.y : -m_curDelta.x;
  // d > 0: the list moved towards its end, so items leave at the start and arrive at the end.
  for (int32_t kind = 0; kind < 4; ++kind) {
    bool valid = d > 0 ? (kind == UpToHide || kind == DownToShow) : d < 0 ? (kind == DownToHide || kind == UpToShow)
                                                                          : false;
    if (!valid) continue;
    // The hide kinds are numbered below the show kinds, so views are released before new ones are
    // requested and can be reused in the same step.
    if (kind < 2) {
      Hide(kind);
    } else {
      Show(kind);
    }
  }
}

// Works inwards from one edge until it meets a visible item. If 5 and 6 leave at the start, both
// are released, UpToShow becomes 6 and UpToHide becomes 7.
void ScrollView::Hide(int32_t kind) {
  const int32_t step = kind == UpToHide ? 1 : -1;
  for (;;) {
    int32_t idx = criticalItemIndex[static_cast<size_t>(kind)];
    if (idx < 0 || idx >= m_dataCount || !managedItems[static_cast<size_t>(idx)].item || Seen(idx)) return;
    TakeView(idx);
    criticalItemIndex[static_cast<size_t>(kind + 2)] = idx;
    int32_t next = std::clamp(idx + step, 0, std::max(m_dataCount - 1, 0));
    criticalItemIndex[static_cast<size_t>(kind)] = next;
    // At the end of the list the clamp returns the same index, which ends the loop.
    if (next == idx) return;
  }
}

// Mirror of Hide, working outwards. Each item put in becomes the new hide index of the same edge,
// which is why the kinds are paired two apart.
void ScrollView::Show(int32_t kind) {
  const int32_t step = kind == UpToShow ? -1 : 1;
  for (;;) {
    int32_t idx = criticalItemIndex[static_cast<size_t>(kind)];
    if (idx < 0 || idx >= m_dataCount || managedItems[static_cast<size_t>(idx)].item || !Seen(idx)) return;
    PutView(idx);
    criticalItemIndex[static_cast<size_t>(kind - 2)] = idx;
    int32_t next = std::clamp(idx + step, 0, std::max(m_dataCount - 1, 0));
    criticalItemIndex[static_cast<size_t>(kind)] = next;
    if (next == idx) return;
  }
}

void ScrollView::ScrollTo(int32_t index) {
  // An empty view has no item to scroll to.
  if (!initialized || m_dataCount <= 0) return;
  int32_t i = std::clamp(index, 0, m_dataCount - 1);
  // Measured before the content rectangle is read, because measuring can enlarge the content.
  EnsureRect(i);
  const Rect& r = managedItems[static_cast<size_t>(i)].rect;
  RectTransform* c = content();
  Rect contentRect = c->rect();
  // Content no larger than the viewport has nowhere to scroll: it stays at its start.
  if (!Vertical()) {
    float range = contentRect.width - refRect.width;
    set_horizontalNormalizedPosition(range > 0 ? HalvaneEngine::Mathf::Clamp01(r.x / range) : 0.0f);
  } else {
    float range = contentRect.height - refRect.height;
    // Vertical position 1 is the top and 0 the bottom. With content 1000 high and a viewport of
    // 300, the range is 700, and an item whose top is at -350 gives -350 / 700 + 1 = 0.5.
    set_verticalNormalizedPosition(range > 0 ? HalvaneEngine::Mathf::Clamp01(r.yMax() / range + 1) : 1.0f);
  }
  // A jump can land far from the stored edge indexes, so a full scan sets them again.
  ResetVisibleItems();
}

void ScrollView::OnDestroy() {
  // The pool exists only after Initialize, so a view destroyed earlier has nothing to purge.
  if (itemPool) itemPool->Purge();
  ScrollRect::OnDestroy();
}

void ScrollView::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  ScrollRect::CopyFieldsTo(clone, map);
  // Only the settings are copied. Callbacks, pool and item entries are left out, so the clone sets
  // itself up on its first UpdateData.
  auto& c = static_cast<ScrollView&>(clone);
  c.m_layoutType = m_layoutType;
  c.poolSize = poolSize;
  c.defaultItemSize = defaultItemSize;
  c.itemTemplate = map.Map(itemTemplate);
}

}  // namespace Quick
