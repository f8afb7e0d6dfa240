// Automatic layout: the size queries, layout elements, layout groups, the content size fitter and the rebuilder.
#pragma once

#include "platform/engine/ui/UIEnum.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/RectOffset.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/ui/CanvasUpdate.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/text/TextAnchor.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace HalvaneEngine::UI {

// The sizes of a rectangle as its layout elements report them: among the enabled elements on its object, the
// value of the highest priority that has an opinion (a value of zero or more), the largest one on a tie.
class LayoutUtility {
public:
  static float GetMinSize(const RectTransform* rect, int32_t axis);
  static float GetPreferredSize(const RectTransform* rect, int32_t axis);
  static float GetFlexibleSize(const RectTransform* rect, int32_t axis);
  static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
};

// Sizes given by hand; -1 leaves a size to the other elements.
class LayoutElement : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
  DRUNE_CLASS("HalvaneEngine.UI", LayoutElement, EventSystems::UIBehaviour);

public:
  LayoutElement() = default;
  bool ignoreLayout() const override { return _ignoreLayout; }
  void set_ignoreLayout(bool value);
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return _minWidth; }
  void set_minWidth(float value);
  float minHeight() const override { return _minHeight; }
  void set_minHeight(float value);
  float preferredWidth() const override { return _preferredWidth; }
  void set_preferredWidth(float value);
  float preferredHeight() const override { return _preferredHeight; }
  void set_preferredHeight(float value);
  float flexibleWidth() const override { return _flexibleWidth; }
  void set_flexibleWidth(float value);
  float flexibleHeight() const override { return _flexibleHeight; }
  void set_flexibleHeight(float value);
  int32_t layoutPriority() const override { return _layoutPriority; }
  void set_layoutPriority(int32_t value);
  void OnEnable() override;
  void OnDisable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  void SetDirty();
  bool _ignoreLayout = false;
  float _minWidth = -1, _minHeight = -1, _preferredWidth = -1, _preferredHeight = -1, _flexibleWidth = -1,
        _flexibleHeight = -1;
  int32_t _layoutPriority = 1;
};

// Places the active children of its rectangle that do not ignore layout. Its own sizes are those its last
// calculation steps computed. A null padding counts as no offsets.
class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.UI", LayoutGroup, EventSystems::UIBehaviour);

public:
  ~LayoutGroup() override;
  const System::Ref<RectOffset>& padding() const { return _padding; }
  void set_padding(System::Ref<RectOffset> value);
  TextAnchor childAlignment() const { return _childAlignment; }
  void set_childAlignment(TextAnchor value);

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return _totalMin[0]; }
  float preferredWidth() const override { return _totalPreferred[0]; }
  float flexibleWidth() const override { return _totalFlexible[0]; }
  float minHeight() const override { return _totalMin[1]; }
  float preferredHeight() const override { return _totalPreferred[1]; }
  float flexibleHeight() const override { return _totalFlexible[1]; }
  int32_t layoutPriority() const override { return 0; }

  const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }

  void OnEnable() override;
  void OnDisable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

  // A change of the padding object's fields marks the layout at the next canvas update.
  void CheckPadding();

protected:
  LayoutGroup();
  void SetDirty();
  int32_t PaddingLeft() const { return _padding ? _padding->left() : 0; }
  int32_t PaddingTop() const { return _padding ? _padding->top() : 0; }
  float PaddingOn(int32_t axis) const {
    return static_cast<float>(_padding ? (axis == 0 ? _padding->horizontal() : _padding->vertical()) : 0);
  }
  float GetTotalMinSize(int32_t axis) const { return _totalMin[axis]; }
  float GetTotalPreferredSize(int32_t axis) const { return _totalPreferred[axis]; }
  float GetTotalFlexibleSize(int32_t axis) const { return _totalFlexible[axis]; }
  float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int32_t axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
  void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos) const;
  void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size) const;
  float RectSize(int32_t axis) const;

private:
  System::Ref<RectOffset> _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;
  void Unlist();
  void NotePadding();
  float _totalMin[2] = {0, 0}, _totalPreferred[2] = {0, 0}, _totalFlexible[2] = {0, 0};
  std::vector<RectTransform*> _rectChildren;
  static constexpr size_t kNotListed = SIZE_MAX;
  size_t _liveSlot = kNotListed;  // in the list of enabled groups
  const RectOffset* _paddingSeen = nullptr;
  std::array<int32_t, 4> _paddingFields{};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.UI", HorizontalOrVerticalLayoutGroup, LayoutGroup);

public:
  float spacing() const { return _spacing; }
  void set_spacing(float value);
  bool childForceExpandWidth() const { return _forceExpand[0]; }
  void set_childForceExpandWidth(bool value);
  bool childForceExpandHeight() const { return _forceExpand[1]; }
  void set_childForceExpandHeight(bool value);
  bool childControlWidth() const { return _control[0]; }
  void set_childControlWidth(bool value);
  bool childControlHeight() const { return _control[1]; }
  void set_childControlHeight(bool value);
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  HorizontalOrVerticalLayoutGroup() = default;
  void CalcAlongAxis(int32_t axis, bool isVertical);
  void SetChildrenAlongAxis(int32_t axis, bool isVertical);

private:
  void GetChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred, float& flexible) const;
  float _spacing = 0;
  bool _forceExpand[2] = {true, true};
  bool _control[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  DRUNE_CLASS("HalvaneEngine.UI", HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);

public:
  HorizontalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  DRUNE_CLASS("HalvaneEngine.UI", VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);

public:
  VerticalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
  DRUNE_CLASS("HalvaneEngine.UI", GridLayoutGroup, LayoutGroup);

public:
  enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
  enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  Corner startCorner() const { return _startCorner; }
  void set_startCorner(Corner value);
  Axis startAxis() const { return _startAxis; }
  void set_startAxis(Axis value);
  const Vector2& cellSize() const { return _cellSize; }
  void set_cellSize(const Vector2& value);
  const Vector2& spacing() const { return _spacing; }
  void set_spacing(const Vector2& value);
  Constraint constraint() const { return _constraint; }
  void set_constraint(Constraint value);
  // Kept as given; a count below 1 acts as 1.
  int32_t constraintCount() const { return _constraintCount; }
  void set_constraintCount(int32_t value);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  int32_t Count() const { return _constraintCount < 1 ? 1 : _constraintCount; }
  void SetCellsAlongAxis(int32_t axis);
  Corner _startCorner = Corner::UpperLeft;
  Axis _startAxis = Axis::Horizontal;
  Vector2 _cellSize{100, 100};
  Vector2 _spacing;
  Constraint _constraint = Constraint::Flexible;
  int32_t _constraintCount = 2;
};

class ContentSizeFitter : public EventSystems::UIBehaviour, public ILayoutSelfController {
  DRUNE_CLASS("HalvaneEngine.UI", ContentSizeFitter, EventSystems::UIBehaviour);

public:
  enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  ContentSizeFitter() = default;
  ~ContentSizeFitter() override;
  FitMode horizontalFit() const { return _fit[0]; }
  void set_horizontalFit(FitMode value);
  FitMode verticalFit() const { return _fit[1]; }
  void set_verticalFit(FitMode value);
  void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
  void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
  void OnEnable() override;
  void OnDisable() override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  void SetDirty();
  void HandleSelfFittingAlongAxis(int32_t axis);
  FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// One record per layout root to rebuild. A record made with `new` has no rectangle and rebuilds nothing.
class LayoutRebuilder : public System::Object, public ICanvasElement {
  DRUNE_CLASS("HalvaneEngine.UI", LayoutRebuilder, System::Object);

public:
  LayoutRebuilder() = default;
  explicit LayoutRebuilder(RectTransform* root);
  ~LayoutRebuilder() override;

  Transform* transform() const { return _root.get(); }
  bool IsDestroyed() const { return !_root || _root->IsDestroyed(); }
  void Rebuild(CanvasUpdate executing) override;
  void LayoutComplete() override;
  void GraphicUpdateComplete() override {}
  bool Equals(const System::Object* obj) const override;
  int32_t GetHashCode() const override;
  std::string ToString() const override;

  Transform* elementTransform() const override { return _root.get(); }
  bool IsElementDestroyed() const override { return IsDestroyed(); }

  // Calculates and places at once: horizontal inputs (children first), horizontal placement (parents first),
  // then the same vertically.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  // Queues the topmost rectangle of the chain of layout groups above `rect` for the next layout pass, once
  // however often it is marked; nothing when no layout holds `rect` and it controls no layout itself.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // The canvas update's first step: marks what changed unseen (a group's padding fields).
  static void RebuildLiveLayouts();
  // At the layout phase: the queued records, which that phase runs; marks made from then on wait for the next.
  static std::vector<System::Ref<LayoutRebuilder>> TakePending();
  // Layout passes run so far (ForceRebuildLayoutImmediate calls, queued or direct), for tests and benchmarks.
  static int64_t passes;

private:
  System::Ref<RectTransform> _root;
};

DRUNE_NESTED_ENUM("HalvaneEngine.UI", GridLayoutGroup, Corner);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", GridLayoutGroup, Axis);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", GridLayoutGroup, Constraint);
DRUNE_NESTED_ENUM("HalvaneEngine.UI", ContentSizeFitter, FitMode);

}  // namespace HalvaneEngine::UI
