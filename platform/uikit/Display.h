// The toolkit's display tree: display objects with a 2D affine placement, containers, shapes, the stage, and the
// display-layer records (textures, audio clips, filters) that the widgets hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Events.h"

namespace HalvaneEngine {
class Texture;
}

namespace Lumerel {

class Widget;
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

// One node of the display tree. Its local space has the origin at its top-left corner, y down; it is placed in
// its parent by position, then turned, skewed and scaled about its pivot (in local pixels).
class DisplayObject : public WidgetEventDispatcher {
  DRUNE_CLASS("Lumerel", DisplayObject, WidgetEventDispatcher);

public:
  DisplayObject() = default;
  ~DisplayObject() override;

  std::string name;
  // The widget this object draws, or null.
  Widget* gOwner = nullptr;

  DisplayContainer* parent() const { return _parent; }
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }

  float x() const { return _x; }
  float y() const { return _y; }
  float z() const { return _z; }
  void SetXY(float x, float y) {
    _x = x;
    _y = y;
  }
  void set_z(float z) { _z = z; }
  float width() const { return _width; }
  float height() const { return _height; }
  virtual void SetSize(float w, float h) {
    _width = w;
    _height = h;
  }
  HalvaneEngine::Vector2 pivot() const { return _pivot; }
  void SetPivot(HalvaneEngine::Vector2 pixels) { _pivot = pixels; }
  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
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

  // Local to parent, and local to stage (global) coordinates.
  Affine2D localMatrix() const;
  Affine2D globalMatrix() const;
  HalvaneEngine::Vector2 LocalToGlobal(HalvaneEngine::Vector2 p) const { return globalMatrix().Apply(p); }
  HalvaneEngine::Vector2 GlobalToLocal(HalvaneEngine::Vector2 p) const { return globalMatrix().Inverse().Apply(p); }
  // The bounding box of the mapped rectangle.
  HalvaneEngine::Rect TransformRect(const HalvaneEngine::Rect& r, const DisplayObject* targetSpace) const;
  HalvaneEngine::Vector2 TransformPoint(HalvaneEngine::Vector2 p, const DisplayObject* targetSpace) const;

  // Brings the size up to date (text and layout-driven kinds measure here).
  virtual void EnsureSizeCorrect() {}
  void RemoveFromParent();
  virtual void Dispose();
  bool isDisposed() const { return _disposed; }

  WidgetEventDispatcher* GetEventParent() const override;

protected:
  friend class DisplayContainer;
  DisplayContainer* _parent = nullptr;
  float _x = 0, _y = 0, _z = 0, _width = 0, _height = 0;
  HalvaneEngine::Vector2 _pivot;
  float _scaleX = 1, _scaleY = 1, _rotation = 0;
  HalvaneEngine::Vector2 _skew;
  bool _disposed = false;
};

// A display object with ordered children; the last child is drawn on top.
class DisplayContainer : public DisplayObject {
  DRUNE_CLASS("Lumerel", DisplayContainer, DisplayObject);

public:
  DisplayContainer() = default;

  int32_t numChildren() const { return static_cast<int32_t>(_children.size()); }
  DisplayObject* AddChild(DisplayObject* child);
  // index 0 .. numChildren; a child already here moves.
  DisplayObject* AddChildAt(DisplayObject* child, int32_t index);
  bool Contains(const DisplayObject* child) const;
  DisplayObject* GetChildAt(int32_t index) const;
  DisplayObject* GetChild(const std::string& name) const;
  int32_t GetChildIndex(const DisplayObject* child) const;
  DisplayObject* RemoveChild(DisplayObject* child, bool dispose = false);
  DisplayObject* RemoveChildAt(int32_t index, bool dispose = false);
  void RemoveChildren();
  void SetChildIndex(DisplayObject* child, int32_t index);
  void Dispose() override;

  void GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const override;

private:
  std::vector<System::Ref<DisplayObject>> _children;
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

// The top of the display tree: global coordinates are its own, in screen pixels with y down. It takes its size
// from the engine screen.
class Stage : public DisplayContainer {
  DRUNE_CLASS("Lumerel", Stage, DisplayContainer);

public:
  static Stage* inst();
  static bool isTouchOnUI();
  int32_t stageWidth() const;
  int32_t stageHeight() const;
  // Follows the screen when it changes size; fires "onStageResized".
  void CheckSize();
  System::Ref<WidgetEventListener> onStageResized();
  // The last touch position, in global coordinates (the input layer feeds it).
  HalvaneEngine::Vector2 touchPosition;

  static void ResetForTests();

private:
  Stage() = default;
  System::Ref<WidgetEventListener> _onStageResized;
  int32_t _w = -1, _h = -1;
};

// Declared here for the display issue: the camera that draws the stage, and a wrapper of engine scene objects.
class StageCamera : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", StageCamera, HalvaneEngine::FrameBehaviour);

public:
  StageCamera() = default;
};

class SceneObjectWrapper : public DisplayObject {
  DRUNE_CLASS("Lumerel", SceneObjectWrapper, DisplayObject);

public:
  SceneObjectWrapper() = default;
};

// The toolkit's texture: a region of an engine texture.
class WidgetTexture : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTexture, System::Object);

public:
  WidgetTexture() = default;
  explicit WidgetTexture(HalvaneEngine::Texture* texture);
  System::Ref<HalvaneEngine::Texture> nativeTexture;
  HalvaneEngine::Rect uvRect{0, 0, 1, 1};
  float width = 0, height = 0;
};

// The toolkit's audio clip. Sounds are not played; the clip keeps its name and volume so they read back.
class WidgetAudioClip : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetAudioClip, System::Object);

public:
  WidgetAudioClip() = default;
  std::string name;
  System::Ref<System::Object> nativeClip;
};

// A display filter: kept as state on the object it filters.
class IFilter : public System::Object {
  DRUNE_ABSTRACT_CLASS("Lumerel", IFilter, System::Object);

public:
  DisplayObject* target = nullptr;
  virtual void Update() {}
  virtual void Dispose() { target = nullptr; }
};

class ColorFilter : public IFilter {
  DRUNE_CLASS("Lumerel", ColorFilter, IFilter);

public:
  ColorFilter() = default;
};

class BlurFilter : public IFilter {
  DRUNE_CLASS("Lumerel", BlurFilter, IFilter);

public:
  BlurFilter() = default;
  float blurSize = 1;
};

}  // namespace Lumerel
