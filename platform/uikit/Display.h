// The toolkit's display tree: display objects with a 2D affine placement, containers with hit testing, shapes and
// the filter interface; the stage, filters and display-layer records follow in their own headers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Rect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/ChildList.h"
#include "platform/uikit/Events.h"

namespace Lumerel {

class Widget;
class DisplayObject;
class DisplayContainer;
class Stage;

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2D Multiply(const Affine2D& outer, const Affine2D& inner);
  HalvaneEngine::Vector2 Apply(HalvaneEngine::Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // A singular map (a scale of 0) sends every point to the origin rather than to infinities.
  Affine2D Inverse() const;
};

class WidgetGraphics;
class UpdateContext;

// A display filter: kept as state on the object it filters.
class IFilter : public System::Object {
  DRUNE_ABSTRACT_CLASS("Lumerel", IFilter, System::Object);

public:
  DisplayObject* target() const { return _target; }
  // Moves the filter to another object (null lets go); the object's filter follows.
  virtual void set_target(DisplayObject* t);
  virtual void Update() {}
  virtual void Dispose() { set_target(nullptr); }

  // Internal: the display object records its filter's target without a round trip.
  void InternalSetTarget(DisplayObject* t) { _target = t; }

private:
  DisplayObject* _target = nullptr;
};

// How a container decides whether a point hits it: a shape of its own in place of its rectangle.
class IHitTest : public System::Object {
  DRUNE_ABSTRACT_CLASS("Lumerel", IHitTest, System::Object);

public:
  // `localPoint` is in the container's local pixels.
  virtual bool HitTest(const DisplayContainer* container, HalvaneEngine::Vector2 localPoint) const = 0;
};

// A rectangular hit area, in the container's local pixels.
class RectHitTest : public IHitTest {
  DRUNE_CLASS("Lumerel", RectHitTest, IHitTest);

public:
  RectHitTest() = default;
  explicit RectHitTest(const HalvaneEngine::Rect& r) : rect(r) {}
  HalvaneEngine::Rect rect;
  bool HitTest(const DisplayContainer* container, HalvaneEngine::Vector2 localPoint) const override;
};

// The mesh and material holder that would draw a display object; kept as state (nothing is drawn).
class WidgetGraphics : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetGraphics, System::Object);

public:
  WidgetGraphics() = default;
  System::Ref<HalvaneEngine::Material> material;
  std::string shader;
};

// The per-frame context handed down the display tree on update.
class UpdateContext : public System::Object {
  DRUNE_CLASS("Lumerel", UpdateContext, System::Object);

public:
  UpdateContext() = default;
  int32_t frameId = 0;
};

// One node of the display tree. Its local space has the origin at its top-left corner, y down; it is placed in
// its parent by position, then turned, skewed and scaled about its pivot (in local pixels). Its engine scene
// object (made on first use) sits in the world of the UI camera: world x is the stage's x times the units per
// pixel, world y is up from the bottom of the stage. Material, shader, layer, order and painting are kept as
// state so they read back; nothing is drawn.
class DisplayObject : public WidgetEventDispatcher {
  DRUNE_CLASS("Lumerel", DisplayObject, WidgetEventDispatcher);

public:
  DisplayObject();
  ~DisplayObject() override;

  std::string name;
  // The widget this object draws, or null.
  Widget* gOwner = nullptr;
  uint32_t id = 0;

  DisplayContainer* parent() const { return _parent; }
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }
  // The highest container above this object below the stage (the object itself when it is one at the top).
  DisplayContainer* topmost() const;
  // The nearest container above (or at) this object that renders in world space.
  DisplayContainer* worldSpaceContainer() const;

  // The engine scene object, made on first use and kept in place of this object in the UI camera's world.
  HalvaneEngine::SceneObject* sceneObject();
  HalvaneEngine::Transform* cachedTransform();
  // Where the scene object hangs in the scene; null puts it back at the top.
  HalvaneEngine::Transform* home() const { return _home.get(); }
  void set_home(HalvaneEngine::Transform* t);
  WidgetGraphics* graphics() const { return _graphics.get(); }
  WidgetGraphics* paintingGraphics() const { return _paintingGraphics.get(); }

  // The input and stage events, by index in this order.
  enum EventKind : int32_t {
    Click, RightClick, TouchBegin, TouchMove, TouchEnd, RollOver, RollOut, MouseWheel, AddedToStage,
    RemovedFromStage, KeyDown, ClickLink, FocusIn, FocusOut, EventKinds
  };
  static const char* EventName(EventKind kind);
  WidgetEventListener* GetListener(EventKind kind);

  float x() const { return _x; }
  float y() const { return _y; }
  float z() const { return _z; }
  void set_x(float v) { SetXY(v, _y); }
  void set_y(float v) { SetXY(_x, v); }
  void SetXY(float x, float y) {
    _x = x;
    _y = y;
  }
  void set_z(float z) { _z = z; }
  void SetPosition(float x, float y, float z) {
    SetXY(x, y);
    _z = z;
  }
  HalvaneEngine::Vector2 xy() const { return {_x, _y}; }
  void set_xy(HalvaneEngine::Vector2 v) { SetXY(v.x, v.y); }
  HalvaneEngine::Vector3 position() const { return {_x, _y, _z}; }
  void set_position(HalvaneEngine::Vector3 v) { SetPosition(v.x, v.y, v.z); }
  float width() const { return _width; }
  float height() const { return _height; }
  void set_width(float v) { SetSize(v, _height); }
  void set_height(float v) { SetSize(_width, v); }
  HalvaneEngine::Vector2 size() const { return {_width, _height}; }
  void set_size(HalvaneEngine::Vector2 v) { SetSize(v.x, v.y); }
  virtual void SetSize(float w, float h) {
    _width = w;
    _height = h;
  }
  HalvaneEngine::Vector2 pivot() const { return _pivot; }
  void SetPivot(HalvaneEngine::Vector2 pixels) { _pivot = pixels; }
  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
  void set_scaleX(float v) { _scaleX = v; }
  void set_scaleY(float v) { _scaleY = v; }
  HalvaneEngine::Vector2 scale() const { return {_scaleX, _scaleY}; }
  void set_scale(HalvaneEngine::Vector2 v) { SetScale(v.x, v.y); }
  void SetScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
  }
  HalvaneEngine::Vector2 skew() const { return _skew; }
  void set_skew(HalvaneEngine::Vector2 v) { _skew = v; }
  float rotation() const { return _rotation; }
  void set_rotation(float degrees) { _rotation = degrees; }
  float rotationX = 0, rotationY = 0;
  float alpha = 1;
  bool visible = true;
  bool touchable = true;
  bool grayed = false;
  int32_t blendMode = 0;
  bool pixelPerfect = false;
  bool perspective = false;
  int32_t focalLength = 2000;
  bool focusable = false;
  bool tabStop = false;
  std::optional<std::string> cursor;
  // gOwner set from outside the toolkit (scripts): the owner is held, so the field cannot outlive it.
  void SetOwnerHeld(Widget* w);
  bool cacheAsBitmap() const { return _cacheAsBitmap; }
  void set_cacheAsBitmap(bool v);

  // The world position of the local origin; setting it moves the object so its origin lands there.
  HalvaneEngine::Vector3 location() const { return LocalToWorld(HalvaneEngine::Vector3()); }
  void set_location(HalvaneEngine::Vector3 world);

  virtual System::Ref<HalvaneEngine::Material> material() const { return _material; }
  virtual void set_material(const System::Ref<HalvaneEngine::Material>& m) { _material = m; }
  virtual std::optional<std::string> shader() const { return _shader; }
  virtual void set_shader(const std::optional<std::string>& s) { _shader = s; }
  virtual int32_t renderingOrder() const { return _renderingOrder; }
  virtual void set_renderingOrder(int32_t v) { _renderingOrder = v; }
  int32_t layer() const { return _layer; }
  void set_layer(int32_t v);

  bool focused() const;
  // This object or one of its parents is not touchable.
  bool touchDisabled() const;
  bool paintingMode() const { return !_paintingRequestors.empty(); }
  // Painting mode is held per requestor: it lasts while any requestor holds it.
  void EnterPaintingMode() { EnterPaintingMode(1, std::nullopt, 1); }
  void EnterPaintingMode(int32_t requestorId, std::optional<HalvaneEngine::Rect> extend, float scale = 1);
  void LeavePaintingMode(int32_t requestorId);
  // What painting mode paints the object into (a render texture of its size, made at the first paint), and the
  // steps run after each paint, by the id AddPaintStep gives. The object is painted on each update while in
  // painting mode with steps to run; a step that throws is logged and the others still run.
  HalvaneEngine::Texture* paintingTexture() const { return _paintingTexture.get(); }
  int32_t AddPaintStep(std::function<void()> step);
  void RemovePaintStep(int32_t id);
  void Paint();

  IFilter* filter() const { return _filter.get(); }
  // Sets the filter's target to this object; the previous filter lets go of it.
  void set_filter(const System::Ref<IFilter>& f);
  // Internal: the filter moved to another object.
  void InternalDropFilter(const IFilter* f);

  // Local to parent, and local to stage (global) coordinates.
  Affine2D localMatrix() const;
  Affine2D globalMatrix() const;
  HalvaneEngine::Vector2 LocalToGlobal(HalvaneEngine::Vector2 p) const { return globalMatrix().Apply(p); }
  HalvaneEngine::Vector2 GlobalToLocal(HalvaneEngine::Vector2 p) const { return globalMatrix().Inverse().Apply(p); }
  // World space: see the class comment. The direction is that of the ray that finds the point; a flat object
  // takes the point where the ray meets its plane (z 0).
  HalvaneEngine::Vector3 WorldToLocal(HalvaneEngine::Vector3 worldPoint, HalvaneEngine::Vector3 direction) const;
  HalvaneEngine::Vector3 LocalToWorld(HalvaneEngine::Vector3 localPoint) const;
  // The bounding box of the mapped rectangle.
  HalvaneEngine::Rect TransformRect(const HalvaneEngine::Rect& r, const DisplayObject* targetSpace) const;
  HalvaneEngine::Vector2 TransformPoint(HalvaneEngine::Vector2 p, const DisplayObject* targetSpace) const;
  // This object's rectangle in the target space (null: its parent's).
  virtual HalvaneEngine::Rect GetBounds(const DisplayObject* targetSpace) const;
  // The object at the stage point (this one or, for containers, a descendant), or null.
  virtual DisplayObject* HitTest(HalvaneEngine::Vector2 stagePoint, bool forTouch);
  // Whether the stage point falls in this object's own rectangle.
  bool HitTestSelf(HalvaneEngine::Vector2 stagePoint) const;

  // Brings the size up to date (text and layout-driven kinds measure here).
  virtual void EnsureSizeCorrect() {}
  void RemoveFromParent();
  void InvalidateBatchingState() {}
  // Frame work: the filter's update, the scene object's placement.
  virtual void Update(UpdateContext* context);
  virtual void Dispose();
  bool isDisposed() const { return _disposed; }

  WidgetEventDispatcher* GetEventParent() const override;

  // The world units of one stage pixel (the UI camera's).
  static float UnitsPerPixel();

protected:
  friend class DisplayContainer;
  // Places the scene object where this object is in the UI camera's world.
  void SyncSceneObject();
  // Set by containers that wrap an existing scene object.
  void AdoptSceneObject(HalvaneEngine::SceneObject* so);
  DisplayContainer* _parent = nullptr;
  float _x = 0, _y = 0, _z = 0, _width = 0, _height = 0;
  HalvaneEngine::Vector2 _pivot;
  float _scaleX = 1, _scaleY = 1, _rotation = 0;
  HalvaneEngine::Vector2 _skew;
  bool _disposed = false;
  // Set by the stage itself: the stage is looked for at every change of the tree, a cast would cost more.
  bool _isStage = false;
  System::Ref<HalvaneEngine::SceneObject> _sceneObject;
  bool _ownsSceneObject = false;
  System::Ref<WidgetGraphics> _graphics;

private:
  std::array<System::Ref<WidgetEventListener>, EventKinds> _listeners;
  System::Ref<HalvaneEngine::Transform> _home;
  System::Ref<WidgetGraphics> _paintingGraphics;
  std::vector<int32_t> _paintingRequestors;
  System::Ref<HalvaneEngine::Texture> _paintingTexture;
  std::vector<std::pair<int32_t, std::function<void()>>> _paintSteps;
  int32_t _nextPaintStep = 0;
  System::Ref<HalvaneEngine::Material> _material;
  std::optional<std::string> _shader = std::string("Lumerel/Image");
  int32_t _renderingOrder = 0;
  int32_t _layer = 5;
  bool _cacheAsBitmap = false;
  System::Ref<IFilter> _filter;
  System::Ref<System::Object> _ownerHold;
};

// The descendants of a container in a fixed order, taken when it is made: depth first, each container before
// its children; backward gives the reverse (the front-most first).
class DisplayObjectEnumerator : public System::Object {
  DRUNE_CLASS("Lumerel", DisplayObjectEnumerator, System::Object);

public:
  explicit DisplayObjectEnumerator(std::vector<System::Ref<DisplayObject>> items) : _items(std::move(items)) {}
  bool MoveNext() { return ++_index < static_cast<int64_t>(_items.size()); }
  DisplayObject* Current() const {
    return _index >= 0 && _index < static_cast<int64_t>(_items.size()) ? _items[static_cast<size_t>(_index)].get()
                                                                       : nullptr;
  }
  void Reset() { _index = -1; }
  const std::vector<System::Ref<DisplayObject>>& items() const { return _items; }

private:
  std::vector<System::Ref<DisplayObject>> _items;
  int64_t _index = -1;
};

// A display object with ordered children; the last child is drawn on top.
class DisplayContainer : public DisplayObject {
  DRUNE_CLASS("Lumerel", DisplayContainer, DisplayObject);

public:
  // Render modes, as the engine numbers them.
  enum : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  DisplayContainer() = default;
  // With a scene object of its own of that name (made now).
  explicit DisplayContainer(const std::optional<std::string>& sceneObjectName);
  // Attached to the given scene object, which it does not own.
  explicit DisplayContainer(HalvaneEngine::SceneObject* attachTarget);

  // Public fields: plain state, no logic on store.
  int32_t renderMode = ScreenSpaceOverlay;
  System::Ref<HalvaneEngine::Camera> renderCamera;
  // An opaque container is hit anywhere in its rectangle, not only where its children are.
  bool opaque = false;
  System::Ref<IHitTest> hitArea;
  bool touchChildren = true;
  // A reversed mask hides (and stops hits) where the mask is, instead of everywhere else.
  bool reversedMask = false;

  DisplayObject* mask() const { return _mask.get(); }
  void set_mask(const System::Ref<DisplayObject>& m) { _mask = m; }
  bool lumerelBatching = false;
  bool tabStopChildren = false;

  int32_t numChildren() const { return static_cast<int32_t>(_children.size()); }
  DisplayObject* AddChild(DisplayObject* child);
  // index 0 .. numChildren; a child already here moves.
  DisplayObject* AddChildAt(DisplayObject* child, int32_t index);
  // Whether the object is this container or below it.
  bool Contains(const DisplayObject* child) const;
  DisplayObject* GetChildAt(int32_t index) const;
  DisplayObject* GetChild(const std::optional<std::string>& name) const;
  std::vector<System::Ref<DisplayObject>> GetChildren() const { return {_children.begin(), _children.end()}; }
  int32_t GetChildIndex(const DisplayObject* child) const;
  DisplayObject* RemoveChild(DisplayObject* child, bool dispose = false);
  DisplayObject* RemoveChildAt(int32_t index, bool dispose = false);
  void RemoveChildren() { RemoveChildren(0, -1, false); }
  // beginIndex .. endIndex inclusive; a negative or too large end means the last child.
  void RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose);
  void SetChildIndex(DisplayObject* child, int32_t index);
  void SwapChildren(DisplayObject* child1, DisplayObject* child2);
  void SwapChildrenAt(int32_t index1, int32_t index2);
  System::Ref<DisplayObjectEnumerator> GetDescendants(bool backward) const;
  void CreateGraphics();
  HalvaneEngine::Camera* GetRenderCamera() const;
  bool IsAncestorOf(const DisplayObject* obj) const;
  void InvalidateBatchingState(bool childrenChanged) { (void)childrenChanged; }
  // This container and every descendant go to the layer.
  void SetChildrenLayer(int32_t value);

  HalvaneEngine::Rect GetBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* HitTest(HalvaneEngine::Vector2 stagePoint, bool forTouch) override;
  void Update(UpdateContext* context) override;
  void Dispose() override;

  void GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const override;

private:
  // The mask, hit area and opaque switch also come from the owning composite widget, which keeps its own.
  bool PassesMask(HalvaneEngine::Vector2 stagePoint) const;
  bool IsOpaque() const;
  ChildList<System::Ref<DisplayObject>> _children;
  System::Ref<DisplayObject> _mask;
};

// What a shape was asked to draw, kept so it reads back (nothing is drawn).
struct ShapeDraw {
  enum class Kind : int32_t { Rect, Ellipse, RoundRect, Polygon, Regular } kind = Kind::Rect;
  float lineSize = 0;
  HalvaneEngine::Color lineColor;
  HalvaneEngine::Color fillColor;
  std::vector<float> values;
};

class Shape : public DisplayObject {
  DRUNE_CLASS("Lumerel", Shape, DisplayObject);

public:
  Shape() = default;
  const std::vector<ShapeDraw>& draws() const { return _draws; }
  bool isEmpty() const { return _draws.empty(); }
  void Draw(ShapeDraw d) {
    _draws.clear();
    _draws.push_back(std::move(d));
  }
  void Clear() { _draws.clear(); }
  HalvaneEngine::Color color() const { return _draws.empty() ? HalvaneEngine::Color() : _draws.back().fillColor; }
  void set_color(HalvaneEngine::Color c) {
    for (auto& d : _draws) d.fillColor = c;
  }

private:
  std::vector<ShapeDraw> _draws;
};

}  // namespace Lumerel

#include "platform/uikit/DisplayParts.h"
#include "platform/uikit/Filters.h"
#include "platform/uikit/Stage.h"
