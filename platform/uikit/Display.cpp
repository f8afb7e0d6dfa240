// The display tree: placement maps, child order, the stage and its size.
#include "platform/uikit/Display.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Exception.h"

namespace Lumerel {

using HalvaneEngine::Vector2;
using System::Ref;

Affine2D Affine2D::Multiply(const Affine2D& o, const Affine2D& i) {
  Affine2D r;
  r.a = o.a * i.a + o.c * i.b;
  r.b = o.b * i.a + o.d * i.b;
  r.c = o.a * i.c + o.c * i.d;
  r.d = o.b * i.c + o.d * i.d;
  r.tx = o.a * i.tx + o.c * i.ty + o.tx;
  r.ty = o.b * i.tx + o.d * i.ty + o.ty;
  return r;
}

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return Affine2D{0, 0, 0, 0, 0, 0};
  Affine2D r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// ---- DisplayObject ---------------------------------------------------------------------------------------------

DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() const {
  const DisplayObject* d = this;
  while (d->_parent != nullptr) d = d->_parent;
  return const_cast<Stage*>(dynamic_cast<const Stage*>(d));
}

Affine2D DisplayObject::localMatrix() const {
  // T(position + pivot) * R * Skew * S * T(-pivot); skew angles in degrees, as rotation.
  constexpr float rad = 3.14159265358979323846f / 180.0f;
  float cr = std::cos(_rotation * rad), sr = std::sin(_rotation * rad);
  float kx = std::tan(_skew.x * rad), ky = std::tan(_skew.y * rad);
  Affine2D s{_scaleX, 0, 0, _scaleY, 0, 0};
  Affine2D k{1, ky, kx, 1, 0, 0};
  Affine2D rot{cr, sr, -sr, cr, 0, 0};
  Affine2D m = Affine2D::Multiply(rot, Affine2D::Multiply(k, s));
  Affine2D toPivot{1, 0, 0, 1, -_pivot.x, -_pivot.y};
  m = Affine2D::Multiply(m, toPivot);
  m.tx += _x + _pivot.x;
  m.ty += _y + _pivot.y;
  return m;
}

Affine2D DisplayObject::globalMatrix() const {
  Affine2D m = localMatrix();
  for (const DisplayObject* p = _parent; p != nullptr; p = p->_parent) m = Affine2D::Multiply(p->localMatrix(), m);
  return m;
}

Vector2 DisplayObject::TransformPoint(Vector2 p, const DisplayObject* targetSpace) const {
  Vector2 g = LocalToGlobal(p);
  return targetSpace != nullptr ? targetSpace->GlobalToLocal(g) : g;
}

HalvaneEngine::Rect DisplayObject::TransformRect(const HalvaneEngine::Rect& r, const DisplayObject* targetSpace) const {
  Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vector2 c : corners) {
    Vector2 t = TransformPoint(c, targetSpace);
    minX = std::min(minX, t.x);
    minY = std::min(minY, t.y);
    maxX = std::max(maxX, t.x);
    maxY = std::max(maxY, t.y);
  }
  return HalvaneEngine::Rect::MinMaxRect(minX, minY, maxX, maxY);
}

void DisplayObject::RemoveFromParent() {
  if (_parent != nullptr) _parent->RemoveChild(this);
}

void DisplayObject::Dispose() {
  if (_disposed) return;
  _disposed = true;
  RemoveFromParent();
  RemoveEventListeners();
  gOwner = nullptr;
}

WidgetEventDispatcher* DisplayObject::GetEventParent() const { return _parent; }

// ---- DisplayContainer ------------------------------------------------------------------------------------------

DisplayObject* DisplayContainer::AddChild(DisplayObject* child) {
  if (child == nullptr) throw System::ArgumentNullException("A display object to add is needed.", "child");
  return AddChildAt(child, child->_parent == this ? numChildren() - 1 : numChildren());
}

DisplayObject* DisplayContainer::AddChildAt(DisplayObject* child, int32_t index) {
  if (child == nullptr) throw System::ArgumentNullException("A display object to add is needed.", "child");
  if (child == this) throw System::ArgumentException("A display container cannot hold itself.", "child");
  for (const DisplayObject* p = _parent; p != nullptr; p = p->_parent)
    if (p == child) throw System::ArgumentException("A display container cannot hold its own ancestor.", "child");
  Ref<DisplayObject> keep(child);
  if (child->_parent == this) {
    if (index < 0 || index >= numChildren())
      throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
    SetChildIndex(child, index);
    return child;
  }
  if (index < 0 || index > numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  child->RemoveFromParent();
  _children.insert(_children.begin() + index, keep);
  child->_parent = this;
  return child;
}

bool DisplayContainer::Contains(const DisplayObject* child) const {
  for (const DisplayObject* p = child; p != nullptr; p = p->_parent)
    if (p == this) return true;
  return false;
}

DisplayObject* DisplayContainer::GetChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  return _children[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayContainer::GetChild(const std::string& n) const {
  for (auto& c : _children)
    if (c->name == n) return c.get();
  return nullptr;
}

int32_t DisplayContainer::GetChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int32_t>(i);
  return -1;
}

DisplayObject* DisplayContainer::RemoveChild(DisplayObject* child, bool dispose) {
  if (child == nullptr || child->_parent != this) return child;
  return RemoveChildAt(GetChildIndex(child), dispose);
}

DisplayObject* DisplayContainer::RemoveChildAt(int32_t index, bool dispose) {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  Ref<DisplayObject> child = _children[static_cast<size_t>(index)];
  _children.erase(_children.begin() + index);
  child->_parent = nullptr;
  if (dispose) child->Dispose();
  return child.get();
}

void DisplayContainer::RemoveChildren() {
  while (!_children.empty()) RemoveChildAt(numChildren() - 1);
}

void DisplayContainer::SetChildIndex(DisplayObject* child, int32_t index) {
  int32_t old = GetChildIndex(child);
  if (old < 0) throw System::ArgumentException("Not a child of this container.", "child");
  index = std::clamp(index, 0, numChildren() - 1);
  if (old == index) return;
  Ref<DisplayObject> keep = _children[static_cast<size_t>(old)];
  _children.erase(_children.begin() + old);
  _children.insert(_children.begin() + index, keep);
}

void DisplayContainer::Dispose() {
  if (_disposed) return;
  auto children = _children;
  for (auto& c : children) c->Dispose();
  _children.clear();
  DisplayObject::Dispose();
}

void DisplayContainer::GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const {
  for (auto& c : _children) out.push_back(c.get());
}

// ---- Stage -----------------------------------------------------------------------------------------------------

namespace {
Ref<Stage>& StageSlot() {
  static Ref<Stage> stage;
  return stage;
}
}  // namespace

Stage* Stage::inst() {
  Ref<Stage>& s = StageSlot();
  if (s == nullptr) {
    s = Ref<Stage>(new Stage());
    s->name = "Stage";
    s->CheckSize();
  }
  return s.get();
}

bool Stage::isTouchOnUI() { return false; }

int32_t Stage::stageWidth() const { return HalvaneEngine::Screen::width(); }
int32_t Stage::stageHeight() const { return HalvaneEngine::Screen::height(); }

void Stage::CheckSize() {
  int32_t w = stageWidth(), h = stageHeight();
  if (w == _w && h == _h) return;
  bool first = _w < 0;
  _w = w;
  _h = h;
  SetSize(static_cast<float>(w), static_cast<float>(h));
  if (!first) DispatchEvent(std::string("onStageResized"));
}

Ref<WidgetEventListener> Stage::onStageResized() {
  if (_onStageResized == nullptr) _onStageResized = WidgetEventListener::MakeOwned(this, "onStageResized");
  return _onStageResized;
}

void Stage::ResetForTests() {
  Ref<Stage> s = std::move(StageSlot());
  StageSlot() = nullptr;
  if (s != nullptr) {
    if (s->_onStageResized) s->_onStageResized->Detach();
    s->RemoveChildren();
    s->RemoveEventListeners();
  }
}

// ---- Display-layer records -------------------------------------------------------------------------------------

WidgetTexture::WidgetTexture(HalvaneEngine::Texture* texture) : nativeTexture(texture) {
  if (texture != nullptr) {
    width = static_cast<float>(texture->width());
    height = static_cast<float>(texture->height());
  }
}

}  // namespace Lumerel
