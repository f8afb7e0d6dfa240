// The toolkit's object tree: the base widget, relations, controllers, composite widgets, and the widget kinds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"
#include "platform/uikit/Events.h"
#include "platform/uikit/PackageItem.h"

namespace HalvaneEngine {
class Camera;
}  // namespace HalvaneEngine

namespace Lumerel {

class CompositeWidget;
class Controller;
class GroupWidget;
class Relations;
class Transition;
class WidgetRoot;
class WidgetTweener;

enum class RelationType : int32_t {
  Left_Left, Left_Center, Left_Right, Center_Center, Right_Left, Right_Center, Right_Right,
  Top_Top, Top_Middle, Top_Bottom, Middle_Middle, Bottom_Top, Bottom_Middle, Bottom_Bottom,
  Width, Height,
  LeftExt_Left, LeftExt_Right, RightExt_Left, RightExt_Right,
  TopExt_Top, TopExt_Bottom, BottomExt_Top, BottomExt_Bottom,
  Size,
};
DRUNE_ENUM("Lumerel", RelationType);

enum class BlendMode : int32_t {
  Normal, None, Add, Multiply, Screen, Erase, Mask, Below, Off, One_OneMinusSrcAlpha, Custom1, Custom2, Custom3,
};
DRUNE_ENUM("Lumerel", BlendMode);

enum class PopupDirection : int32_t { Auto = 0, Up = 1, Down = 2 };
DRUNE_ENUM("Lumerel", PopupDirection);

enum class GroupLayoutType : int32_t { None = 0, Horizontal = 1, Vertical = 2 };
DRUNE_ENUM("Lumerel", GroupLayoutType);

enum class ChildrenRenderOrder : int32_t { Ascent = 0, Descent = 1, Arch = 2 };
DRUNE_ENUM("Lumerel", ChildrenRenderOrder);

// The space kept free inside a composite widget's edges, in whole pixels.
struct Margin {
  DRUNE_STRUCT("Lumerel", Margin);

  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;

  bool operator==(const Margin& o) const {
    return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
  }
  int32_t GetHashCode() const { return System::HashCombine(left, right, top, bottom); }
};

class XML;

enum class FlipType : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
DRUNE_ENUM("Lumerel", FlipType);

enum class FillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial90 = 3, Radial180 = 4, Radial360 = 5 };
DRUNE_ENUM("Lumerel", FillMethod);

// Gears: state of a widget that follows a controller's page (visibility, place, size, look). A gear holds one
// value per page index and a default for the other pages; it applies as its controller changes.
class GearBase : public System::Object {
  DRUNE_CLASS("Lumerel", GearBase, System::Object);

public:
  explicit GearBase(class Widget* owner) : owner(owner) {}
  class Widget* owner;
  Controller* controller = nullptr;
  // Reads the gear from its element of a component description (see docs/formats.md).
  virtual void Setup(const nlohmann::json& element);
  virtual void Apply() {}

protected:
  // The page index a key names: a page name of the controller, or an index written as digits; -1 for none.
  int32_t PageIndex(const std::string& key) const;
};
class GearDisplay : public GearBase {
  DRUNE_CLASS("Lumerel", GearDisplay, GearBase);

public:
  using GearBase::GearBase;
  std::vector<int32_t> pages;
  void Setup(const nlohmann::json& element) override;
  void Apply() override;
  bool Connected() const;
};
class GearXY : public GearBase {
  DRUNE_CLASS("Lumerel", GearXY, GearBase);

public:
  using GearBase::GearBase;
  std::map<int32_t, HalvaneEngine::Vector2> values;
  std::optional<HalvaneEngine::Vector2> defaultValue;
  void Setup(const nlohmann::json& element) override;
  void Apply() override;
};
class GearSize : public GearBase {
  DRUNE_CLASS("Lumerel", GearSize, GearBase);

public:
  using GearBase::GearBase;
  // width, height, scaleX, scaleY
  std::map<int32_t, std::array<float, 4>> values;
  std::optional<std::array<float, 4>> defaultValue;
  void Setup(const nlohmann::json& element) override;
  void Apply() override;
};
class GearLook : public GearBase {
  DRUNE_CLASS("Lumerel", GearLook, GearBase);

public:
  using GearBase::GearBase;
  // alpha, rotation, grayed (0 or 1), touchable (0 or 1)
  std::map<int32_t, std::array<float, 4>> values;
  std::optional<std::array<float, 4>> defaultValue;
  void Setup(const nlohmann::json& element) override;
  void Apply() override;
};

class TreeWidgetNode : public System::Object {
  DRUNE_CLASS("Lumerel", TreeWidgetNode, System::Object);

public:
  TreeWidgetNode() = default;
};

// The base widget. Its display object carries its placement: x and y are the top-left corner in the parent, or
// the pivot's place there when pivotAsAnchor is set; local coordinates start at the widget's top-left corner.
class Widget : public WidgetEventDispatcher {
  DRUNE_CLASS("Lumerel", Widget, WidgetEventDispatcher);

public:
  Widget();
  ~Widget() override;

  // Public fields: plain state, no logic on store.
  std::string name;
  System::Any data;
  int32_t sourceWidth = 0, sourceHeight = 0, initWidth = 0, initHeight = 0;
  int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
  System::Ref<PackageItem> packageItem;
  HalvaneEngine::Rect dragBounds;
  bool hasDragBounds = false;

  static Widget* draggingObject();
  // Called as any widget is destroyed, so a layer that tracks widgets (the script data slots) can let go.
  static inline void (*onDestroyed)(Widget*) = nullptr;

  const std::string& id() const { return _id; }
  Relations* relations() const { return _relations.get(); }
  CompositeWidget* parent() const { return _parent; }
  DisplayObject* displayObject() const { return _displayObject.get(); }

  // The events, by index in this order.
  enum EventKind : int32_t {
    Click, RightClick, TouchBegin, TouchMove, TouchEnd, RollOver, RollOut, AddedToStage, RemovedFromStage, KeyDown,
    ClickLink, PositionChanged, SizeChanged, DragStart, DragMove, DragEnd, GearStop, FocusIn, FocusOut, EventKinds
  };
  static const char* EventName(EventKind kind);
  WidgetEventListener* GetListener(EventKind kind);
  // A handler of the toolkit's own on one event, added without making the event's listener object.
  void AddListener(EventKind kind, const void* key, EventCallback0 fn);
  void AddListener(EventKind kind, const void* key, EventCallback1 fn);

  float x() const { return _x; }
  float y() const { return _y; }
  float z() const { return _z; }
  void set_x(float v) { SetXY(v, _y); }
  void set_y(float v) { SetXY(_x, v); }
  void set_z(float v) { SetPosition(_x, _y, v); }
  HalvaneEngine::Vector2 xy() const { return {_x, _y}; }
  void set_xy(HalvaneEngine::Vector2 v) { SetXY(v.x, v.y); }
  HalvaneEngine::Vector3 position() const { return {_x, _y, _z}; }
  void set_position(HalvaneEngine::Vector3 v) { SetPosition(v.x, v.y, v.z); }
  void SetXY(float xv, float yv) { SetXY(xv, yv, false); }
  // With topLeftValue, the values are the top-left corner even when the pivot is the anchor.
  void SetXY(float xv, float yv, bool topLeftValue);
  void SetPosition(float xv, float yv, float zv);
  float xMin() const;
  void set_xMin(float v);
  float yMin() const;
  void set_yMin(float v);

  float width() const { return _width; }
  float height() const { return _height; }
  void set_width(float v) { SetSize(v, _rawHeight); }
  void set_height(float v) { SetSize(_rawWidth, v); }
  HalvaneEngine::Vector2 size() const { return {_width, _height}; }
  void set_size(HalvaneEngine::Vector2 v) { SetSize(v.x, v.y); }
  void SetSize(float wv, float hv) { SetSize(wv, hv, false); }
  // Sizes are kept within minWidth..maxWidth and minHeight..maxHeight (a limit of 0 is none) and never below 0.
  virtual void SetSize(float wv, float hv, bool ignorePivot);
  float actualWidth() const { return _width * _scaleX; }
  float actualHeight() const { return _height * _scaleY; }

  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
  void set_scaleX(float v) { SetScale(v, _scaleY); }
  void set_scaleY(float v) { SetScale(_scaleX, v); }
  HalvaneEngine::Vector2 scale() const { return {_scaleX, _scaleY}; }
  void set_scale(HalvaneEngine::Vector2 v) { SetScale(v.x, v.y); }
  void SetScale(float wv, float hv);
  HalvaneEngine::Vector2 skew() const { return _skew; }
  void set_skew(HalvaneEngine::Vector2 v);
  float pivotX() const { return _pivotX; }
  float pivotY() const { return _pivotY; }
  void set_pivotX(float v) { SetPivot(v, _pivotY, _pivotAsAnchor); }
  void set_pivotY(float v) { SetPivot(_pivotX, v, _pivotAsAnchor); }
  HalvaneEngine::Vector2 pivot() const { return {_pivotX, _pivotY}; }
  void set_pivot(HalvaneEngine::Vector2 v) { SetPivot(v.x, v.y, _pivotAsAnchor); }
  bool pivotAsAnchor() const { return _pivotAsAnchor; }
  void set_pivotAsAnchor(bool v) { SetPivot(_pivotX, _pivotY, v); }
  void SetPivot(float xv, float yv) { SetPivot(xv, yv, false); }
  void SetPivot(float xv, float yv, bool asAnchor);

  bool touchable() const { return _touchable; }
  void set_touchable(bool v);
  bool grayed() const { return _grayed; }
  void set_grayed(bool v);
  bool enabled() const { return !_grayed && _touchable; }
  void set_enabled(bool v) {
    set_grayed(!v);
    set_touchable(v);
  }
  float rotation() const { return _rotation; }
  void set_rotation(float v);
  float rotationX() const { return _rotationX; }
  void set_rotationX(float v);
  float rotationY() const { return _rotationY; }
  void set_rotationY(float v);
  float alpha() const { return _alpha; }
  void set_alpha(float v);
  bool visible() const { return _visible; }
  void set_visible(bool v);
  int32_t sortingOrder() const { return _sortingOrder; }
  void set_sortingOrder(int32_t v) { _sortingOrder = v < 0 ? 0 : v; }
  bool focusable = false;
  bool tabStop = false;
  bool focused() const;
  std::optional<std::string> tooltips;
  std::optional<std::string> cursor;
  virtual System::Ref<IFilter> filter() const { return _filter; }
  virtual void set_filter(const System::Ref<IFilter>& f);
  virtual BlendMode blendMode() const { return _blendMode; }
  virtual void set_blendMode(BlendMode v);
  std::optional<std::string> sceneObjectName() const { return _sceneObjectName; }
  void set_sceneObjectName(const std::optional<std::string>& v) { _sceneObjectName = v; }
  bool inContainer() const { return _displayObject != nullptr && _displayObject->parent() != nullptr; }
  bool onStage() const { return _displayObject != nullptr && _displayObject->onStage(); }
  std::optional<std::string> resourceURL() const;
  GearXY* gearXY();
  GearSize* gearSize();
  GearLook* gearLook();
  GearBase* GetGear(int32_t index);
  GroupWidget* group() const { return _group; }
  void set_group(GroupWidget* g);
  WidgetRoot* root() const;
  virtual std::optional<std::string> text() const { return std::nullopt; }
  virtual void set_text(const std::optional<std::string>& v) { (void)v; }
  virtual std::optional<std::string> icon() const { return std::nullopt; }
  virtual void set_icon(const std::optional<std::string>& v) { (void)v; }
  bool draggable() const { return _draggable; }
  void set_draggable(bool v);
  bool dragging() const;
  bool isDisposed() const { return _disposed; }
  TreeWidgetNode* treeNode() const { return _treeNode.get(); }

  void Center() { Center(false); }
  // Centres in the root; with restraint, relations keep it centred as the root resizes.
  void Center(bool restraint);
  void MakeFullScreen();
  void RequestFocus() { RequestFocus(false); }
  void RequestFocus(bool byKey);
  void SetHome(Widget* obj) { _home = obj; }
  void InvalidateBatchingState() {}
  // Follows the controller's page (gears; the widget kinds add their own).
  virtual void HandleControllerChanged(Controller* c);
  void AddRelation(Widget* target, RelationType type) { AddRelation(target, type, false); }
  void AddRelation(Widget* target, RelationType type, bool usePercent);
  void RemoveRelation(Widget* target, RelationType type);
  void RemoveFromParent();
  void StartDrag() { StartDrag(-1); }
  void StartDrag(int32_t touchId);
  void StopDrag();

  // Coordinates: local (this widget's top-left origin), global (the stage's pixels), root (the root widget's,
  // the global ones over the content scale factor).
  HalvaneEngine::Vector2 LocalToGlobal(HalvaneEngine::Vector2 pt) const;
  HalvaneEngine::Rect LocalToGlobal(const HalvaneEngine::Rect& rect) const;
  HalvaneEngine::Vector2 GlobalToLocal(HalvaneEngine::Vector2 pt) const;
  HalvaneEngine::Rect GlobalToLocal(const HalvaneEngine::Rect& rect) const;
  // A null root means the main root.
  HalvaneEngine::Vector2 LocalToRoot(HalvaneEngine::Vector2 pt, WidgetRoot* r = nullptr) const;
  HalvaneEngine::Vector2 RootToLocal(HalvaneEngine::Vector2 pt, WidgetRoot* r = nullptr) const;
  // The stage is drawn by an orthographic camera one unit per pixel: world y is up.
  HalvaneEngine::Vector2 WorldToLocal(HalvaneEngine::Vector3 pt) const;
  HalvaneEngine::Vector2 WorldToLocal(HalvaneEngine::Vector3 pt, HalvaneEngine::Camera* camera) const;
  // A null target space means the parent's.
  HalvaneEngine::Vector2 TransformPoint(HalvaneEngine::Vector2 pt, Widget* targetSpace) const;
  HalvaneEngine::Rect TransformRect(const HalvaneEngine::Rect& rect, Widget* targetSpace) const;

  virtual void Dispose();
  virtual void ConstructFromResource() {}
  virtual void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos);
  virtual void Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos);

  System::Ref<WidgetTweener> TweenMove(HalvaneEngine::Vector2 endValue, float duration);
  System::Ref<WidgetTweener> TweenMoveX(float endValue, float duration);
  System::Ref<WidgetTweener> TweenMoveY(float endValue, float duration);
  System::Ref<WidgetTweener> TweenScale(HalvaneEngine::Vector2 endValue, float duration);
  System::Ref<WidgetTweener> TweenScaleX(float endValue, float duration);
  System::Ref<WidgetTweener> TweenScaleY(float endValue, float duration);
  System::Ref<WidgetTweener> TweenResize(HalvaneEngine::Vector2 endValue, float duration);
  System::Ref<WidgetTweener> TweenFade(float endValue, float duration);
  System::Ref<WidgetTweener> TweenRotate(float endValue, float duration);

  WidgetEventDispatcher* GetEventParent() const override;

  // Internal: the tree and the relations.
  void InternalSetParent(CompositeWidget* p) {
    _parent = p;
    UpdateDisplayPlacement();
  }
  void AddDependent(Relations* r);
  void RemoveDependent(Relations* r);
  void HandlePositionChanged(float dx, float dy);
  void HandleSizeChanged(float dw, float dh);
  float rawWidth() const { return _rawWidth; }
  float rawHeight() const { return _rawHeight; }
  // Stage events: the container reports it joined or left the stage.
  void NotifyStage(bool added);

protected:
  explicit Widget(System::Ref<DisplayObject> displayObject);
  void UpdateDisplayPlacement();
  void SetDisplayObject(System::Ref<DisplayObject> d);
  bool _disposed = false;
  System::Ref<DisplayObject> _displayObject;

private:
  friend class CompositeWidget;
  std::string _id;
  CompositeWidget* _parent = nullptr;
  System::Ref<Relations> _relations;
  std::array<System::Ref<WidgetEventListener>, EventKinds> _listeners;
  float _x = 0, _y = 0, _z = 0;
  float _width = 0, _height = 0, _rawWidth = 0, _rawHeight = 0;
  float _scaleX = 1, _scaleY = 1;
  HalvaneEngine::Vector2 _skew;
  float _pivotX = 0, _pivotY = 0;
  bool _pivotAsAnchor = false;
  bool _touchable = true, _grayed = false, _visible = true, _draggable = false;
  float _rotation = 0, _rotationX = 0, _rotationY = 0, _alpha = 1;
  int32_t _sortingOrder = 0;
  System::Ref<IFilter> _filter;
  BlendMode _blendMode = BlendMode::Normal;
  std::optional<std::string> _sceneObjectName;
  System::Ref<GearBase> _gears[10];
  GroupWidget* _group = nullptr;
  Widget* _home = nullptr;
  System::Ref<TreeWidgetNode> _treeNode;
  std::vector<Relations*> _dependents;
};

// The relations of one widget (the owner) to targets: each ties an edge, the centre or the size of the owner to a
// target's, and moves or resizes the owner as the target moves or resizes. A target that is the owner's parent
// counts from the parent's own origin, so only its size matters.
class Relations : public System::Object {
  DRUNE_CLASS("Lumerel", Relations, System::Object);

public:
  explicit Relations(Widget* owner);
  ~Relations() override;

  Widget* owner() const { return _owner; }
  System::Ref<Widget> handling;
  bool isEmpty() const { return _items.empty(); }

  void Add(Widget* target, RelationType type) { Add(target, type, false); }
  void Add(Widget* target, RelationType type, bool usePercent);
  void Remove(Widget* target, RelationType type);
  bool Contains(Widget* target) const;
  void ClearFor(Widget* target);
  void ClearAll();
  void CopyFrom(Relations* source);
  void Dispose();
  // The owner's own size changed: edges tied at its right, bottom or centre stay where they were tied.
  void OnOwnerSizeChanged(float dWidth, float dHeight, bool applyPivot);
  void Setup(ByteBuffer* buffer, bool parentToChild);

  // The target moved or resized (called by the target).
  void OnTargetChanged(Widget* target, float dx, float dy, float dw, float dh);
  void OnTargetGone(Widget* target);

private:
  struct Item {
    Widget* target;
    RelationType type;
    bool percent;
    float tx, ty, tw, th;  // the target's last geometry
  };
  void Capture(Item& it) const;
  void ApplyOne(Item& it, float dx, float dy, float dw, float dh);
  Widget* _owner;
  std::vector<Item> _items;
  int _applying = 0;
};

// A named state switch of a composite widget: ordered pages (name, id), one selected.
class Controller : public WidgetEventDispatcher {
  DRUNE_CLASS("Lumerel", Controller, WidgetEventDispatcher);

public:
  Controller() = default;
  ~Controller() override;

  std::string name;
  CompositeWidget* parent = nullptr;
  bool changing() const { return _changing; }

  WidgetEventListener* onChanged();
  int32_t selectedIndex() const { return _selectedIndex; }
  // Fires onChanged once per real change and lets the owner's children follow. -1 selects nothing.
  void set_selectedIndex(int32_t value);
  // Changes the page without firing onChanged; the owner's children still follow.
  void SetSelectedIndex(int32_t value);
  std::optional<std::string> selectedPage() const;
  void set_selectedPage(const std::optional<std::string>& value);
  void SetSelectedPage(const std::optional<std::string>& value);
  int32_t previsousIndex() const { return _previousIndex; }
  std::optional<std::string> previousPage() const;
  int32_t pageCount() const { return static_cast<int32_t>(_pageNames.size()); }
  std::optional<std::string> selectedPageId() const;

  std::optional<std::string> GetPageName(int32_t index) const;
  std::optional<std::string> GetPageId(int32_t index) const;
  std::optional<std::string> GetPageIdByName(const std::optional<std::string>& aName) const;
  void AddPage(const std::optional<std::string>& name);
  void AddPageAt(const std::optional<std::string>& name, int32_t index);
  void RemovePage(const std::optional<std::string>& name);
  void RemovePageAt(int32_t index);
  void ClearPages();
  bool HasPage(const std::optional<std::string>& aName) const;
  void RunActions() {}
  void Dispose();
  void Setup(ByteBuffer* buffer);

private:
  void Select(int32_t value, bool fire);
  void CheckIndex(int32_t index) const;
  std::vector<std::string> _pageIds;
  std::vector<std::string> _pageNames;
  int32_t _selectedIndex = -1;
  int32_t _previousIndex = -1;
  bool _changing = false;
  System::Ref<WidgetEventListener> _onChanged;
  static inline int32_t _nextPageId = 0;
  friend void ResetToolkitForTests();
};

class ScrollPane;

// A widget that holds children (mirrored in its display container, in the same order), controllers and
// transitions.
class CompositeWidget : public Widget {
  DRUNE_CLASS("Lumerel", CompositeWidget, Widget);

public:
  CompositeWidget();
  ~CompositeWidget() override;

  DisplayContainer* container() const { return static_cast<DisplayContainer*>(_displayObject.get()); }
  int32_t numChildren() const { return static_cast<int32_t>(_children.size()); }
  const ChildList<System::Ref<Widget>>& children() const { return _children; }
  Widget* AddChild(Widget* child);
  // index 0 .. numChildren; a child of this widget moves.
  virtual Widget* AddChildAt(Widget* child, int32_t index);
  Widget* RemoveChild(Widget* child) { return RemoveChild(child, false); }
  Widget* RemoveChild(Widget* child, bool dispose);
  Widget* RemoveChildAt(int32_t index) { return RemoveChildAt(index, false); }
  virtual Widget* RemoveChildAt(int32_t index, bool dispose);
  void RemoveChildren() { RemoveChildren(0, -1, false); }
  virtual void RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose);
  Widget* GetChildAt(int32_t index) const;
  Widget* GetChild(const std::string& name) const;
  Widget* GetChildById(const std::string& id) const;
  int32_t GetChildIndex(const Widget* child) const;
  void SetChildIndex(Widget* child, int32_t index);
  void SwapChildren(Widget* a, Widget* b);
  bool IsAncestorOf(const Widget* obj) const;

  const std::vector<System::Ref<Controller>>& controllers() const { return _controllers; }
  void AddController(Controller* c);
  Controller* GetController(const std::string& name) const;
  Controller* GetControllerAt(int32_t index) const;
  void RemoveController(Controller* c);
  // Lets every child follow the controller's page (called by the controller).
  virtual void ApplyController(Controller* c);

  const std::vector<System::Ref<Transition>>& transitions() const { return _transitions; }
  Transition* GetTransition(const std::string& name) const;
  Transition* GetTransitionAt(int32_t index) const;
  void AddTransition(Transition* t);

  ScrollPane* scrollPane() const { return _scrollPane.get(); }
  // Where the scrolled content starts in this widget: the children are drawn shifted by it.
  HalvaneEngine::Vector2 contentOffset() const { return _contentOffset; }
  void SetContentOffset(HalvaneEngine::Vector2 offset);
  bool opaque = false;
  Margin margin;
  // Drawing state: kept so it reads back (nothing is drawn).
  bool lumerelBatching = false;
  ChildrenRenderOrder childrenRenderOrder = ChildrenRenderOrder::Ascent;
  int32_t apexIndex = 0;
  bool tabStopChildren = false;
  HalvaneEngine::Vector2 clipSoftness;
  System::Ref<DisplayObject> mask;
  bool reversedMask = false;
  std::optional<std::string> baseUserData() const { return _baseUserData; }
  WidgetEventListener* onDrop();
  void InvalidateBatchingState(bool childChanged) { (void)childChanged; }
  // Places the child before the first child at or after index that is in the container; answers the index used.
  int32_t SetChildIndexBefore(Widget* child, int32_t index);
  // Whether the child's rectangle meets this widget's own.
  bool IsChildInView(Widget* child) const;
  int32_t GetFirstChildInView() const;
  void SetBoundsChangedFlag() {}
  void EnsureBoundsCorrect() {}

  void Dispose() override;
  void ConstructFromResource() override;
  // A hook for kinds built from an XML description; the composite itself takes nothing from it (null included).
  virtual void ConstructFromXML(XML* xml) { (void)xml; }
  // Hooks for derived kinds: after the widget is built, and as it is disposed.
  virtual void ConstructExtension() {}
  virtual void OnDispose() {}
  // Hooks of an outside layer (a script subclass): the construct hook runs at the end of ConstructFromResource,
  // once the children exist, the dispose hook as Dispose begins; both are dropped when the widget is disposed.
  std::function<void()> constructHook;
  std::function<void()> disposeHook;
  // Runs the construct hook (ConstructFromResource ends with it; a widget built without a package may call it).
  void RunConstructHook();
  void GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const override;

  // A group member moved or resized.
  void GroupChanged(GroupWidget* g);
  // A child's placement (place, size, scale, pivot, look) or its place among the children changed.
  virtual void ChildPlacementChanged(Widget* child) { (void)child; }

private:
  ChildList<System::Ref<Widget>> _children;
  std::vector<System::Ref<Controller>> _controllers;
  std::vector<System::Ref<Transition>> _transitions;
  System::Ref<ScrollPane> _scrollPane;
  HalvaneEngine::Vector2 _contentOffset;
  friend class ScrollPane;
  System::Ref<WidgetEventListener> _onDrop;
  std::optional<std::string> _baseUserData;
};

class ImageWidget : public Widget {
  DRUNE_CLASS("Lumerel", ImageWidget, Widget);

public:
  ImageWidget();
  HalvaneEngine::Color color() const { return _color; }
  void set_color(HalvaneEngine::Color c) { _color = c; }
  FlipType flip = FlipType::None;
  FillMethod fillMethod = FillMethod::None;
  int32_t fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount() const { return _fillAmount; }
  void set_fillAmount(float v) { _fillAmount = v < 0 ? 0 : (v > 1 ? 1 : v); }
  System::Ref<WidgetTexture> texture;
  System::Ref<HalvaneEngine::Material> material;
  std::optional<std::string> shader;
  void ConstructFromResource() override;
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;

private:
  HalvaneEngine::Color _color{1, 1, 1, 1};
  float _fillAmount = 1;
};

// A widget that draws one shape; the draws stay on its Shape.
class ShapeWidget : public Widget {
  DRUNE_CLASS("Lumerel", ShapeWidget, Widget);

public:
  ShapeWidget();
  // Null once a native object stands in for the shape; the drawing members then raise NullReferenceException.
  Shape* shape() const { return dynamic_cast<Shape*>(_displayObject.get()); }
  HalvaneEngine::Color color() const { return RequireShape().color(); }
  void set_color(HalvaneEngine::Color c) { RequireShape().set_color(c); }
  bool isEmpty() const { return RequireShape().isEmpty(); }
  // The widget shows `obj` in place of its shape, which is disposed: the object takes the shape's place in the
  // parent's container and follows the widget's position, size and look. ArgumentNullException for none,
  // InvalidOperationException for an object another widget shows.
  void SetNativeObject(DisplayObject* obj);
  void DrawRect(float lineSize, HalvaneEngine::Color lineColor, HalvaneEngine::Color fillColor);
  void DrawRoundRect(float lineSize, HalvaneEngine::Color lineColor, HalvaneEngine::Color fillColor, float topLeftRadius,
                     float topRightRadius, float bottomLeftRadius, float bottomRightRadius);
  void DrawEllipse(float lineSize, HalvaneEngine::Color centerColor, HalvaneEngine::Color lineColor,
                   HalvaneEngine::Color fillColor, float startDegree, float endDegree);
  void Clear() { RequireShape().Clear(); }
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;

private:
  Shape& RequireShape() const;
};

// A widget that lays out the siblings that name it as their group, in a row or a column with gaps; its own size
// follows their bounds.
class GroupWidget : public Widget {
  DRUNE_CLASS("Lumerel", GroupWidget, Widget);

public:
  GroupWidget();
  GroupLayoutType layout() const { return _layout; }
  void set_layout(GroupLayoutType v);
  int32_t lineGap() const { return _lineGap; }
  void set_lineGap(int32_t v);
  int32_t columnGap() const { return _columnGap; }
  void set_columnGap(int32_t v);
  bool excludeInvisibles() const { return _excludeInvisibles; }
  void set_excludeInvisibles(bool v);
  bool autoSizeDisabled = false;
  int32_t mainGridIndex = -1, mainGridMinSize = 50;
  // Places the members and updates the bounds.
  void EnsureBoundsCorrect();
  void SetBoundsChangedFlag() { EnsureBoundsCorrect(); }
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
  std::vector<Widget*> Members() const;
  bool updating() const { return _updating; }

private:
  GroupLayoutType _layout = GroupLayoutType::None;
  int32_t _lineGap = 0, _columnGap = 0;
  bool _excludeInvisibles = false;
  bool _updating = false;
};

class MovieClip;

// Plays a movie clip item's frames.
class MovieClipWidget : public Widget {
  DRUNE_CLASS("Lumerel", MovieClipWidget, Widget);

public:
  MovieClipWidget();
  MovieClip* content() const;
  void ConstructFromResource() override;
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
};

}  // namespace Lumerel

// The widget kinds, each in its own header.
#include "platform/uikit/TextWidgets.h"
#include "platform/uikit/ScrollPane.h"
#include "platform/uikit/ListWidget.h"
#include "platform/uikit/Controls.h"
#include "platform/uikit/LoaderWidget.h"
#include "platform/uikit/Loader3DWidget.h"
