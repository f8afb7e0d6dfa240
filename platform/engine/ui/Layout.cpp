// Layout math: size queries, horizontal, vertical and grid groups, the fitter, and the rebuild passes.
#include "platform/engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"

namespace HalvaneEngine::UI {

using EventSystems::UIBehaviour;

namespace {

// Where each layout role sits inside a component of a given class. The role lookups run for every element of
// every layout pass, and a cross-cast per component (which compares class names) was most of their cost; the
// offsets of a class's parts are the same in all its objects, so one cast per class is enough.
constexpr ptrdiff_t kNone = PTRDIFF_MIN;
// Each field is the byte distance from the Component base to the part that plays the role. kNone
// is a value no real distance takes, since a role may well sit at distance zero or in front of the
// Component base.
struct RoleOffsets {
  ptrdiff_t behaviour = kNone, element = kNone, controller = kNone, self = kNone, group = kNone, ignorer = kNone;
};

template <class I>
ptrdiff_t OffsetOf(Component* c) {
  // The interface need not derive from Component, so this is a cross-cast, resolved by the
  // object's run-time class. The difference of the two addresses holds for every object of that
  // same class.
  auto* role = dynamic_cast<I*>(c);
  return role == nullptr ? kNone : reinterpret_cast<char*>(role) - reinterpret_cast<char*>(c);
}

// Finds the offsets for the run-time class of `c`, which must not be null. It tries the class
// asked for last, then the map, and only a class not met before pays for the six casts.
const RoleOffsets& OffsetsOf(Component* c) {
  // Main thread only, as the whole layout; never destroyed, as objects freed at exit may still ask.
  static auto* const cache = new std::unordered_map<const std::type_info*, RoleOffsets>();
  static const std::type_info* lastType = nullptr;
  static const RoleOffsets* last = nullptr;
  // The key is the descriptor's address, so looking it up compares no names. If one class had two
  // descriptors, it would simply get two equal entries.
  const std::type_info* type = &typeid(*c);
  if (type == lastType) return *last;
  auto it = cache->find(type);
  if (it == cache->end()) {
    RoleOffsets o;
    o.behaviour = OffsetOf<Behaviour>(c);
    o.element = OffsetOf<ILayoutElement>(c);
    o.controller = OffsetOf<ILayoutController>(c);
    o.self = OffsetOf<ILayoutSelfController>(c);
    o.group = OffsetOf<ILayoutGroup>(c);
    o.ignorer = OffsetOf<ILayoutIgnorer>(c);
    it = cache->emplace(type, o).first;
  }
  lastType = type;
  // Keeping this pointer and returning the reference is sound because an unordered_map does not
  // move its elements when it grows, and nothing here erases one.
  last = &it->second;
  return *last;
}

// The offset must have been taken from the class of `c` itself; with any other class's offset the
// result points to the wrong bytes. HasRole uses it with I = void, where only the presence of the
// role counts.
template <class I>
I* At(Component* c, ptrdiff_t offset) {
  return offset == kNone ? nullptr : reinterpret_cast<I*>(reinterpret_cast<char*>(c) + offset);
}

// A component that is no Behaviour has no switch to turn it off, so it counts as enabled until it
// is destroyed.
bool Enabled(Component* c, const RoleOffsets& o) {
  auto* b = At<Behaviour>(c, o.behaviour);
  return !c->IsDestroyed() && (b == nullptr || b->isActiveAndEnabled());
}

// Calls `visit` with each enabled component of `t`'s object that takes the role at `field`, in component order;
// stops when it answers false.
template <class I, class F>
void ForEachRole(const Transform* t, ptrdiff_t RoleOffsets::*field, F&& visit) {
  if (t == nullptr || t->sceneObject() == nullptr) return;
  for (const auto& c : t->sceneObject()->components()) {
    const RoleOffsets& o = OffsetsOf(c.get());
    // The cheap offset test comes first, so components without the role are never asked for their
    // state.
    if (o.*field == kNone || !Enabled(c.get(), o)) continue;
    if (!visit(At<I>(c.get(), o.*field), o)) return;
  }
}

// Null stays null, and so does a transform that is no rectangle. Only an exact RectTransform takes
// the short way; a class derived from it still goes through the dynamic_cast.
RectTransform* AsRect(Transform* t) {
  if (t == nullptr) return nullptr;
  // The descriptors' addresses first: comparing two descriptors compares their names.
  if (&typeid(*t) == &typeid(RectTransform)) return static_cast<RectTransform*>(t);
  return dynamic_cast<RectTransform*>(t);
}

bool ActiveRect(const RectTransform* rect) {
  return rect != nullptr && rect->sceneObject() != nullptr && rect->sceneObject()->activeInHierarchy();
}

// Asks the object's enabled layout elements for one size. The highest priority wins, and among
// equal priorities the largest value. With answers 50 and 80 at priority 1 and 200 at priority 0,
// the result is 80. If no element answers, the default is returned, but a null rectangle gives 0
// whatever the default.
float LayoutProperty(const RectTransform* rect, float (ILayoutElement::*get)() const, float defaultValue) {
  if (rect == nullptr) return 0;
  float value = defaultValue;
  int32_t priority = INT_MIN;
  ForEachRole<ILayoutElement>(rect, &RoleOffsets::element, [&](ILayoutElement* e, const RoleOffsets& o) {
    if (o.ignorer != kNone) {
      // `e` points to the element part, so its offset is taken off to get back to the start of the
      // component and the ignorer's offset is added. This reaches the other role of the same
      // object without a cast.
      auto* ignorer = reinterpret_cast<ILayoutIgnorer*>(reinterpret_cast<char*>(e) - o.element + o.ignorer);
      if (ignorer->ignoreLayout()) return true;
    }
    float v = (e->*get)();
    // A negative size means the element has no opinion, as with the input field's flexibleWidth of
    // -1. Written as a negated test, it passes over NaN as well, which would otherwise spoil the
    // comparisons below.
    if (!(v >= 0)) return true;
    int32_t p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
    return true;
  });
  return value;
}

// One enabled component that answers true is enough; the walk ends there. Those that answer false
// do not overrule it.
bool IgnoresLayout(const Transform* t) {
  bool ignores = false;
  ForEachRole<ILayoutIgnorer>(t, &RoleOffsets::ignorer, [&](ILayoutIgnorer* i, const RoleOffsets&) {
    ignores = i->ignoreLayout();
    return !ignores;
  });
  return ignores;
}

// Only enabled components count, so switching off a group or controller removes the role from its
// object for as long as it stays off.
bool HasRole(const Transform* t, ptrdiff_t RoleOffsets::*field) {
  bool found = false;
  ForEachRole<void>(t, field, [&](void*, const RoleOffsets&) {
    found = true;
    return false;
  });
  return found;
}

bool HasGroup(const Transform* t) { return HasRole(t, &RoleOffsets::group); }

// Inside a layout pass the pass itself moves and sizes rectangles; those changes are its output, not new input.
int rebuildDepth = 0;

// A counter and not a flag, because a controller may force another rebuild from inside a pass: the
// inner scope's end must not make the outer pass look finished. The destructor also restores the
// count when an exception leaves the pass.
struct RebuildScope {
  RebuildScope() { ++rebuildDepth; }
  ~RebuildScope() { --rebuildDepth; }
};

// Only changes reported through the rectangle's hook are dropped during a pass. A setter that
// calls MarkLayoutForRebuild itself still queues a record, even from inside one.
void LayoutInputChanged(RectTransform& rect) {
  if (rebuildDepth == 0) LayoutRebuilder::MarkLayoutForRebuild(&rect);
}

// Called from several places, on enabling and on every mark, so that the hook is set no matter
// which layout component comes first. Setting it again stores the same function.
void ListenForLayoutInputs() {
  CanvasUpdateRegistry::Install();
  RectTransform::layoutInputChanged = &LayoutInputChanged;
}

// Every enabled layout group, so that a change of its padding's fields (which it cannot see) is still noticed.
std::vector<LayoutGroup*>& LiveGroups() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<LayoutGroup*>();
  return *list;
}

// Works from the leaves up, for one axis. An inactive rectangle ends the walk for its whole
// subtree, and so does a child that is no RectTransform, since AsRect gives null for it.
void CalculateDown(RectTransform* rect, bool horizontal) {
  if (!ActiveRect(rect)) return;
  // A rectangle under a layout group of its own is calculated before it, as the group reads its sizes.
  for (Transform* child : rect->children()) CalculateDown(AsRect(child), horizontal);
  ForEachRole<ILayoutElement>(rect, &RoleOffsets::element, [&](ILayoutElement* e, const RoleOffsets&) {
    if (horizontal)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
    return true;
  });
}

// Works from the root down, the reverse of CalculateDown: a parent sets the size of its children
// first, and each child then divides the size it was given among its own.
void ControlDown(RectTransform* rect, bool horizontal) {
  if (!ActiveRect(rect)) return;
  // Self controllers size the rectangle before the groups place its children.
  for (bool selfControllers : {true, false}) {
    ForEachRole<ILayoutController>(rect, &RoleOffsets::controller, [&](ILayoutController* c, const RoleOffsets& o) {
      // The first round lets through only controllers that also have the self role, the second
      // only the others, so each enabled controller runs once per axis.
      if ((o.self != kNone) != selfControllers) return true;
      if (horizontal)
        c->SetLayoutHorizontal();
      else
        c->SetLayoutVertical();
      return true;
    });
  }
  // A controller may change the children; walk the list as it is then.
  for (size_t i = 0; i < rect->children().size(); ++i) ControlDown(AsRect(rect->children()[i]), horizontal);
}

// Climbs while the direct parent has an enabled group. If A holds B and B holds C, and both A and
// B have groups, a change in C starts at A. If B has none, C is its own root, although A further
// up has a group.
RectTransform* LayoutRootOf(RectTransform* rect) {
  RectTransform* root = rect;
  for (auto* parent = AsRect(rect->parent()); parent != nullptr && HasGroup(parent); parent = AsRect(parent->parent()))
    root = parent;
  return root;
}

}  // namespace

// ---- LayoutUtility --------------------------------------------------------------------------------------------

float LayoutUtility::GetMinSize(const RectTransform* rect, int32_t axis) {
  return LayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int32_t axis) {
  // The preferred size is never below the minimum: a minimum of 100 with a preferred size of 60
  // gives 100.
  return std::max(GetMinSize(rect, axis),
                  LayoutProperty(rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int32_t axis) {
  return LayoutProperty(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// Does nothing while the element is inactive. Values set in that time are not lost, because
// OnEnable marks the layout and the next pass reads the fields.
void LayoutElement::SetDirty() {
  if (auto* rt = rectTransformOrNull(); rt != nullptr && IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutElement::OnEnable() {
  ListenForLayoutInputs();
  SetDirty();
}

void LayoutElement::OnDisable() {
  // Marks without SetDirty's IsActive test, since it is the element's going that the layout has to
  // take in.
  if (auto* rt = rectTransformOrNull()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutElement::set_ignoreLayout(bool value) {
  _ignoreLayout = value;
  SetDirty();
}
void LayoutElement::set_minWidth(float value) {
  _minWidth = value;
  SetDirty();
}
void LayoutElement::set_minHeight(float value) {
  _minHeight = value;
  SetDirty();
}
void LayoutElement::set_preferredWidth(float value) {
  _preferredWidth = value;
  SetDirty();
}
void LayoutElement::set_preferredHeight(float value) {
  _preferredHeight = value;
  SetDirty();
}
void LayoutElement::set_flexibleWidth(float value) {
  _flexibleWidth = value;
  SetDirty();
}
void LayoutElement::set_flexibleHeight(float value) {
  _flexibleHeight = value;
  SetDirty();
}
void LayoutElement::set_layoutPriority(int32_t value) {
  _layoutPriority = value;
  SetDirty();
}

// Writes the fields directly and not through the setters, so copying them marks no layout for each
// value. The cast is unchecked: the clone must be a LayoutElement.
void LayoutElement::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& e = static_cast<LayoutElement&>(clone);
  e._ignoreLayout = _ignoreLayout;
  e._minWidth = _minWidth;
  e._minHeight = _minHeight;
  e._preferredWidth = _preferredWidth;
  e._preferredHeight = _preferredHeight;
  e._flexibleWidth = _flexibleWidth;
  e._flexibleHeight = _flexibleHeight;
  e._layoutPriority = _layoutPriority;
}

// ---- LayoutGroup ----------------------------------------------------------------------------------------------

LayoutGroup::LayoutGroup() : _padding(System::MakeRef<RectOffset>()) { ListenForLayoutInputs(); }
// The live list holds plain pointers, so a group must leave it before its memory goes. Unlist does
// nothing if OnDisable has already done this.
LayoutGroup::~LayoutGroup() { Unlist(); }

// Removes the group in constant time by moving the last one into its slot. With A, B, C listed,
// removing A puts C in slot 0 and tells C so. The order of the list therefore carries no meaning.
void LayoutGroup::Unlist() {
  if (_liveSlot == kNotListed) return;
  auto& groups = LiveGroups();
  groups[_liveSlot] = groups.back();
  groups[_liveSlot]->_liveSlot = _liveSlot;
  groups.pop_back();
  // This must come last: if the group was itself the last in the list, the line that renumbers the
  // moved group has just written to this same field.
  _liveSlot = kNotListed;
}

// Records which padding object was seen and its four values, for CheckPadding to compare. With no
// padding the old values stay, which does no harm, as CheckPadding does not read them then.
void LayoutGroup::NotePadding() {
  _paddingSeen = _padding.get();
  if (_padding) _paddingFields = {_padding->left(), _padding->right(), _padding->top(), _padding->bottom()};
}

// Finds both a replaced padding object and one edited in place. The new state is noted before
// marking, so one change marks the layout once and not at every later check.
void LayoutGroup::CheckPadding() {
  if (_paddingSeen == _padding.get() &&
      (!_padding || _paddingFields == std::array<int32_t, 4>{_padding->left(), _padding->right(), _padding->top(),
                                                              _padding->bottom()}))
    return;
  NotePadding();
  SetDirty();
}

void LayoutGroup::set_padding(System::Ref<RectOffset> value) {
  _padding = std::move(value);
  // Noted here too, so that the next CheckPadding does not take this assignment for a further
  // change.
  NotePadding();
  SetDirty();
}

void LayoutGroup::set_childAlignment(TextAnchor value) {
  _childAlignment = value;
  SetDirty();
}

// Collects the children that take part, in child order, which is the order they are laid out in.
// The vertical calculation and both placing steps use the same list, so this has to run first in a
// pass.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  _rectChildren.clear();
  const Transform* t = transform();
  if (t == nullptr) return;
  for (Transform* child : t->children()) {
    RectTransform* rect = AsRect(child);
    if (!ActiveRect(rect) || IgnoresLayout(rect)) continue;
    _rectChildren.push_back(rect);
  }
}

float LayoutGroup::RectSize(int32_t axis) const {
  RectTransform* rt = rectTransformOrNull();
  return rt == nullptr ? 0 : rt->rect().size()[axis];
}

// Gives 0, 0.5 or 1: the column of the anchor on the horizontal axis and its row on the vertical
// one. Value 5 has column 2 and row 1, so it gives 1 across and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int32_t axis) const {
  int32_t a = static_cast<int32_t>(_childAlignment);
  // Values outside the anchors are taken modulo their grid, so any integer gives a defined placement.
  a = ((a % 9) + 9) % 9;
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Gives the distance from the left or top edge at which the content begins. In a width of 200 with
// 10 of padding on each side and content of 100, the surplus is 80, so centred content starts at
// 10 + 40 = 50. If the content is too large the surplus is negative, and centred content sticks
// out on both sides.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + PaddingOn(axis);
  float surplus = RectSize(axis) - required;
  return static_cast<float>(axis == 0 ? PaddingLeft() : PaddingTop()) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis) {
  _totalMin[axis] = totalMin;
  _totalPreferred[axis] = totalPreferred;
  _totalFlexible[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos) const {
  if (rect == nullptr) return;
  // For children whose size the group does not control: the child's own sizeDelta is passed on as
  // its size, and only the position is new.
  SetChildAlongAxis(rect, axis, pos, rect->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size) const {
  if (rect == nullptr) return;
  rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetDirty() {
  if (auto* rt = rectTransformOrNull(); rt != nullptr && IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::OnEnable() {
  ListenForLayoutInputs();
  // The slot test keeps a group from being listed twice. The padding is then noted afresh, because
  // changes made while the group was not listed went unchecked.
  if (_liveSlot == kNotListed) {
    _liveSlot = LiveGroups().size();
    LiveGroups().push_back(this);
  }
  NotePadding();
  SetDirty();
}

void LayoutGroup::OnDisable() {
  Unlist();
  // The children stay where they were placed; a layout that holds this group measures again without it.
  if (auto* rt = rectTransformOrNull()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& g = static_cast<LayoutGroup&>(clone);
  // The clone gets a padding object of its own; sharing one would let an edit of the clone's
  // padding move the original's children too. A missing padding stays missing.
  g._padding = _padding ? System::MakeRef<RectOffset>(_padding->left(), _padding->right(), _padding->top(),
                                                       _padding->bottom())
                        : System::Ref<RectOffset>();
  g._childAlignment = _childAlignment;
}

// ---- HorizontalOrVerticalLayoutGroup --------------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::set_spacing(float value) {
  _spacing = value;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth(bool value) {
  _forceExpand[0] = value;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight(bool value) {
  _forceExpand[1] = value;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::set_childControlWidth(bool value) {
  _control[0] = value;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::set_childControlHeight(bool value) {
  _control[1] = value;
  SetDirty();
}

// For an axis the group does not control, the child's sizeDelta serves as both minimum and
// preferred size, so it neither shrinks nor grows. Forced expansion still gives such a child a
// flexible share of 1, which widens its cell and not the child.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred,
                                                    float& flexible) const {
  if (!_control[axis]) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (_forceExpand[axis]) flexible = std::max(flexible, 1.0f);
}

// Adds the children up along the group's own direction and takes the largest of them across it.
// Three children with a minimum of 30, spacing 5 and padding 20 need 20 + 3 * 35 - 5 = 120 along
// the row; across it the same children need 50.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical) {
  float padding = PaddingOn(axis);
  float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
  // True for a column's widths and a row's heights, false where the children follow one another.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + padding, totalMin);
      totalPreferred = std::max(preferred + padding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + _spacing;
      totalPreferred += preferred + _spacing;
      totalFlexible += flexible;
    }
  }
  // Each child added one spacing, but there is none after the last. An empty group added none, so
  // its total stays at the padding.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= _spacing;
    totalPreferred -= _spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children from the totals CalcAlongAxis stored for this axis and from the group's
// present size. The totals must therefore be calculated, and the group itself sized by its parent,
// before this runs.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical) {
  float size = RectSize(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  float alignment = GetAlignmentOnAxis(axis);
  const auto& children = rectChildren();
  if (alongOtherAxis) {
    float innerSize = size - PaddingOn(axis);
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, min, preferred, flexible);
      // Across the group, each child is fitted on its own. With a size of 200 and 180 inside the
      // padding, a child with minimum 50 and preferred 100 gets 100, or 180 if it is flexible. A
      // minimum above the inner size wins, and the child then overflows.
      float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required);
      if (_control[axis]) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside its cell: a child of 100 in an expanded
        // cell of 180 moves by 40 when centred. Without expansion the cell equals the child and
        // the offset is 0.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? PaddingLeft() : PaddingTop());
  float itemFlexibleMultiplier = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    // Spare space goes to flexible children if there are any; otherwise the whole run of children
    // is shifted by the alignment. A surplus of 60 with shares of 1 and 2 gives a multiplier of
    // 20, so the two grow by 20 and 40.
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - PaddingOn(axis));
    else if (GetTotalFlexibleSize(axis) > 0)
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0;
  // Below the preferred total, all children shrink toward their minimum by the same fraction. With
  // totals of 100 and 200 and a size of 150 the fraction is 0.5, so a child with minimum 20 and
  // preferred 60 gets 40. Equal totals are left out to avoid a division by zero.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (_control[axis]) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell's size, not the child's, so a child that keeps its own size does not
    // pull the next one closer.
    pos += childSize + _spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  LayoutGroup::CopyFieldsTo(clone, map);
  auto& g = static_cast<HorizontalOrVerticalLayoutGroup&>(clone);
  g._spacing = _spacing;
  g._forceExpand[0] = _forceExpand[0];
  g._forceExpand[1] = _forceExpand[1];
  g._control[0] = _control[0];
  g._control[1] = _control[1];
}

// The base call fills the child list that CalcAlongAxis reads, so it must come first. The vertical
// calculation does not collect again and relies on this one having run.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// Same steps as the horizontal group, with widths now across the direction of the children and
// heights along it.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup ------------------------------------------------------------------------------------------

void GridLayoutGroup::set_startCorner(Corner value) {
  _startCorner = value;
  SetDirty();
}
void GridLayoutGroup::set_startAxis(Axis value) {
  _startAxis = value;
  SetDirty();
}
void GridLayoutGroup::set_cellSize(const Vector2& value) {
  _cellSize = value;
  SetDirty();
}
void GridLayoutGroup::set_spacing(const Vector2& value) {
  _spacing = value;
  SetDirty();
}
void GridLayoutGroup::set_constraint(Constraint value) {
  _constraint = value;
  SetDirty();
}
void GridLayoutGroup::set_constraintCount(int32_t value) {
  _constraintCount = value;
  SetDirty();
}

namespace {
int32_t CeilDiv(int32_t a, int32_t b) { return b <= 0 ? a : (a + b - 1) / b; }
// How many cells of the step fit in the space; at least one, and no limit for a step of zero or less.
int32_t CellsFitting(float space, float cell, float spacing) {
  float step = cell + spacing;
  if (!(step > 0)) return INT_MAX;
  // One spacing is added to the space because the last cell needs none after it: 320 with cells of
  // 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps an exact fit from being rounded
  // down to one cell fewer.
  float n = std::floor((space + spacing + 0.001f) / step);
  // The negated test also catches NaN. The upper bound is checked before the cast, since
  // converting a float too large for an int is undefined.
  if (!(n >= 1)) return 1;
  return n >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int32_t>(n);
}
}  // namespace

// Without a constraint the grid can shrink to one column and prefers to be about square: 7
// children give a root of 2.65 and so 3 columns. Three columns of 100 with spacing 10 take 320
// plus the padding.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int32_t count = static_cast<int32_t>(rectChildren().size());
  int32_t minColumns, preferredColumns;
  if (_constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = Count();
  } else if (_constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, Count());
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float step = _cellSize.x + _spacing.x;
  SetLayoutInputForAxis(PaddingOn(0) + step * static_cast<float>(minColumns) - _spacing.x,
                        PaddingOn(0) + step * static_cast<float>(preferredColumns) - _spacing.x, -1, 0);
}

// Without a constraint the number of rows depends on how many columns fit the width the rectangle
// has now. The horizontal placing must therefore be finished before the heights are calculated.
// Minimum and preferred height are the same.
void GridLayoutGroup::CalculateLayoutInputVertical() {
  int32_t count = static_cast<int32_t>(rectChildren().size());
  int32_t minRows;
  if (_constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(count, Count());
  } else if (_constraint == Constraint::FixedRowCount) {
    minRows = Count();
  } else {
    int32_t cellCountX = CellsFitting(RectSize(0) - PaddingOn(0), _cellSize.x, _spacing.x);
    minRows = CeilDiv(count, cellCountX);
  }
  float minSpace = PaddingOn(1) + (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis) {
  const auto& children = rectChildren();
  int32_t count = static_cast<int32_t>(children.size());
  if (axis == 0) {
    // The first pass only sizes the cells; the second places them, once both sizes are known.
    for (RectTransform* child : children) {
      child->set_anchorMin(Vector2(0, 1));
      child->set_anchorMax(Vector2(0, 1));
      child->set_sizeDelta(_cellSize);
    }
    return;
  }
  // Not only a shortcut: with no children the clamps below would have an upper bound under their
  // lower one, which std::clamp does not allow.
  if (count == 0) return;
  float width = RectSize(0), height = RectSize(1);
  int32_t cellCountX = 1, cellCountY = 1;
  if (_constraint == Constraint::FixedColumnCount) {
    cellCountX = Count();
    if (count > cellCountX) cellCountY = CeilDiv(count, cellCountX);
  } else if (_constraint == Constraint::FixedRowCount) {
    cellCountY = Count();
    if (count > cellCountY) cellCountX = CeilDiv(count, cellCountY);
  } else {
    cellCountX = CellsFitting(width - PaddingOn(0), _cellSize.x, _spacing.x);
    cellCountY = CellsFitting(height - PaddingOn(1), _cellSize.y, _spacing.y);
  }
  // The corner's lowest bit mirrors the columns and the next bit the rows.
  int32_t cornerX = static_cast<int32_t>(_startCorner) % 2;
  int32_t cornerY = static_cast<int32_t>(_startCorner) / 2 % 2;
  int32_t cellsPerMainAxis, actualX, actualY;
  // The actual counts are the cells in use, so that alignment moves the filled block and not an
  // empty grid. Three children where five columns fit give 3 by 1.
  if (_startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
  }
  // Padding is left out here, because GetStartOffset adds it.
  Vector2 required(static_cast<float>(actualX) * _cellSize.x + static_cast<float>(actualX - 1) * _spacing.x,
                   static_cast<float>(actualY) * _cellSize.y + static_cast<float>(actualY - 1) * _spacing.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  // The index runs along the start axis first: with three cells to a row, child 4 lands in column
  // 1 of row 1, counting from 0.
  for (int32_t i = 0; i < count; ++i) {
    int32_t posX, posY;
    if (_startAxis == Axis::Horizontal) {
      posX = i % cellsPerMainAxis;
      posY = i / cellsPerMainAxis;
    } else {
      posX = i / cellsPerMainAxis;
      posY = i % cellsPerMainAxis;
    }
    if (cornerX == 1) posX = actualX - 1 - posX;
    // If more rows are needed than fit, the index may fall below zero: with 2 rows fitting, the
    // third one gets 2 - 1 - 2 = -1 and lies one step above the block.
    if (cornerY == 1) posY = actualY - 1 - posY;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(posX),
                      _cellSize.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(posY),
                      _cellSize.y);
  }
}

void GridLayoutGroup::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  LayoutGroup::CopyFieldsTo(clone, map);
  auto& g = static_cast<GridLayoutGroup&>(clone);
  g._startCorner = _startCorner;
  g._startAxis = _startAxis;
  g._cellSize = _cellSize;
  g._spacing = _spacing;
  g._constraint = _constraint;
  g._constraintCount = _constraintCount;
}

// ---- ContentSizeFitter ----------------------------------------------------------------------------------------

ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::SetDirty() {
  if (auto* rt = rectTransformOrNull(); rt != nullptr && IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::set_horizontalFit(FitMode value) {
  _fit[0] = value;
  SetDirty();
}
void ContentSizeFitter::set_verticalFit(FitMode value) {
  _fit[1] = value;
  SetDirty();
}

// Sizes the rectangle to what the layout elements on its own object ask for, so those must be
// calculated for this axis beforehand. Any other fit mode leaves the size as it is.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis) {
  RectTransform* rt = rectTransformOrNull();
  if (rt == nullptr) return;
  auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  if (_fit[axis] == FitMode::MinSize)
    rt->SetSizeWithCurrentAnchors(a, LayoutUtility::GetMinSize(rt, axis));
  else if (_fit[axis] == FitMode::PreferredSize)
    rt->SetSizeWithCurrentAnchors(a, LayoutUtility::GetPreferredSize(rt, axis));
}

void ContentSizeFitter::OnEnable() {
  ListenForLayoutInputs();
  SetDirty();
}
void ContentSizeFitter::OnDisable() {
  if (auto* rt = rectTransformOrNull()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& f = static_cast<ContentSizeFitter&>(clone);
  f._fit[0] = _fit[0];
  f._fit[1] = _fit[1];
}

// ---- LayoutRebuilder ------------------------------------------------------------------------------------------

LayoutRebuilder::LayoutRebuilder(RectTransform* root) : _root(root) {}
LayoutRebuilder::~LayoutRebuilder() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

void LayoutRebuilder::Rebuild(CanvasUpdate executing) {
  // The registry may call with other stages of the canvas update; only the layout stage does the
  // work, and a destroyed root is passed over.
  if (executing == CanvasUpdate::Layout && !IsDestroyed()) ForceRebuildLayoutImmediate(_root.get());
}

void LayoutRebuilder::LayoutComplete() {}

// Two records are equal when they rebuild the same root. GetHashCode uses that same pointer, so
// equal records also have equal hashes.
bool LayoutRebuilder::Equals(const System::Object* obj) const {
  auto* other = dynamic_cast<const LayoutRebuilder*>(obj);
  return other != nullptr && other->_root == _root;
}

int32_t LayoutRebuilder::GetHashCode() const {
  return static_cast<int32_t>(std::hash<const void*>{}(_root.get()));
}

std::string LayoutRebuilder::ToString() const {
  return "(Layout Rebuilder for) " + (_root ? _root->name() : std::string("null"));
}

// Runs the whole pass at once. Widths are calculated and applied before heights are calculated,
// because a height may depend on the final width, as in an unconstrained grid. A record already
// queued for this root stays queued.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  if (layoutRoot == nullptr) return;
  // Holds the root for the length of the pass, in case a controller drops the last other reference
  // to it.
  System::Ref<RectTransform> keep(layoutRoot);
  RebuildScope scope;
  ++passes;
  CalculateDown(layoutRoot, true);
  ControlDown(layoutRoot, true);
  CalculateDown(layoutRoot, false);
  ControlDown(layoutRoot, false);
}

namespace {
// The records keep the roots alive and in the order they were marked; the set answers quickly
// whether a root is already queued. Both must be filled and emptied together.
struct PendingRoots {
  std::vector<System::Ref<LayoutRebuilder>> records;
  std::unordered_set<const Transform*> roots;
};
PendingRoots& Pending() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const pending = new PendingRoots();
  return *pending;
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (rect == nullptr || rect->IsDestroyed()) return;
  ListenForLayoutInputs();
  RectTransform* root = LayoutRootOf(rect);
  // A rectangle that no layout holds and that controls nothing itself has nothing to rebuild.
  if (root == rect && !HasRole(rect, &RoleOffsets::controller)) return;
  // A queued record holds its rectangle, so the address stands for that rectangle until the pass.
  auto& pending = Pending();
  // Many changes under one root share a single record: if two children of a group are marked
  // before the next pass, the second mark ends here.
  if (!pending.roots.insert(root).second) return;
  auto rebuilder = System::MakeRef<LayoutRebuilder>(root);
  pending.records.push_back(rebuilder);
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuilder.get());
}

// Rebuilds nothing itself: a group whose padding changed is only marked, so this has to run before
// the queued records are taken for its mark to count in the same pass.
void LayoutRebuilder::RebuildLiveLayouts() {
  // Groups whose padding object was changed field by field since their last pass.
  auto& groups = LiveGroups();
  for (size_t i = 0; i < groups.size(); ++i) groups[i]->CheckPadding();
}

// Hands the records over to the caller and empties the queue. As the set is cleared too, a root
// marked again while the taken records are being worked on gets a new record.
std::vector<System::Ref<LayoutRebuilder>> LayoutRebuilder::TakePending() {
  auto& pending = Pending();
  std::vector<System::Ref<LayoutRebuilder>> taken = std::move(pending.records);
  pending.records.clear();
  pending.roots.clear();
  return taken;
}

// Counts the passes started on a root that is not null, whether forced directly or run from a
// queued record, including those that find the root inactive.
int64_t LayoutRebuilder::passes = 0;

}  // namespace HalvaneEngine::UI
