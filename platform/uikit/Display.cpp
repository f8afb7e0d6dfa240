// The display tree: placement maps, world placement of scene objects, child order and hit testing.
#include "platform/uikit/Display.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"

namespace Lumerel {

using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;

// Composes two maps so that the result applies i first and then o, with x' = a*x + c*y + tx and y'
// = b*x + d*y + ty. The order matters: with o a scale of 2 and i a move of 5 along x, tx becomes
// 10, while swapping them gives 5.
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
  // A flattened object, such as one with a scale of 0, has no inverse. The all-zero matrix sends
  // each point to (0, 0) instead of spreading infinities or NaN through later hit tests.
  if (det == 0 || !std::isfinite(det)) return Affine2D{0, 0, 0, 0, 0, 0};
  Affine2D r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The translation is computed from the already inverted linear part, so r.a to r.d must be set
  // first. For a scale of 2 and tx of 10, r.a is 0.5 and r.tx is -5, so 14 goes back to 2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// ---- Filters, hit areas --------------------------------------------------------------------------------------

void IFilter::set_target(DisplayObject* t) {
  if (t == _target) return;
  // A non-null target is handed to set_filter, which updates both sides of the link and detaches
  // the filter from its former target, so the two setters share one path.
  if (t != nullptr) {
    t->set_filter(Ref<IFilter>(this));
    return;
  }
  DisplayObject* old = _target;
  // The back pointer is cleared before the old target drops its reference. That reference may be
  // the last one, so nothing here touches the filter after the drop.
  _target = nullptr;
  if (old != nullptr) old->InternalDropFilter(this);
}

bool RectHitTest::HitTest(const DisplayContainer* container, Vector2 p) const {
  (void)container;
  // The left and top edges are inside, the right and bottom ones outside, so two rectangles that
  // share an edge do not both claim a point on it. With x 10 and width 5, 10 hits and 15 misses.
  return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.width && p.y < rect.y + rect.height;
}

// ---- DisplayObject ---------------------------------------------------------------------------------------------

namespace {
uint32_t& NextDisplayId() {
  static uint32_t next = 1;
  return next;
}
// Indexed directly by EventKind, so the order here must match that enum.
const char* const kDisplayEventNames[DisplayObject::EventKinds] = {
    "onClick",   "onRightClick",   "onTouchBegin",       "onTouchMove", "onTouchEnd",  "onRollOver", "onRollOut",
    "onMouseWheel", "onAddedToStage", "onRemovedFromStage", "onKeyDown", "onClickLink", "onFocusIn",  "onFocusOut",
};
}  // namespace

DisplayObject::DisplayObject() : id(NextDisplayId()++) {}

DisplayObject::~DisplayObject() {
  // Listeners are reference counted and can outlive this object, so each is detached from its
  // owner before the owner goes away.
  for (auto& l : _listeners)
    if (l != nullptr) l->Detach();
  // The filter may have been given to another object meanwhile, so its target is cleared only
  // while it still points here.
  if (_filter != nullptr && _filter->target() == this) _filter->InternalSetTarget(nullptr);
}

const char* DisplayObject::EventName(EventKind kind) { return kDisplayEventNames[kind]; }

// Creates the listener on first request and keeps it in its slot, so later calls for the same kind
// return the same one. The object keeps ownership and callers borrow the pointer.
WidgetEventListener* DisplayObject::GetListener(EventKind kind) {
  auto& slot = _listeners[static_cast<size_t>(kind)];
  if (slot == nullptr) slot = WidgetEventListener::MakeOwned(this, kDisplayEventNames[kind]);
  return slot.get();
}

// Climbs to the root of the tree and gives null when that root is not a stage, that is, while the
// object is not attached. A stage returns itself. The static_cast relies on _isStage being set for
// Stage objects alone.
Stage* DisplayObject::stage() const {
  const DisplayObject* d = this;
  while (d->_parent != nullptr) d = d->_parent;
  return d->_isStage ? static_cast<Stage*>(const_cast<DisplayObject*>(d)) : nullptr;
}

// Finds the ancestor directly below the stage, or the root of a detached tree. The result is null
// for the stage itself, and also when the object found is not a container.
DisplayContainer* DisplayObject::topmost() const {
  const DisplayObject* d = this;
  while (d->_parent != nullptr && !d->_parent->_isStage) d = d->_parent;
  if (d->_isStage) return nullptr;
  return const_cast<DisplayContainer*>(dynamic_cast<const DisplayContainer*>(d));
}

// The search starts at the object itself, so a world-space container finds itself. Callers that
// need an enclosing one compare the result with this.
DisplayContainer* DisplayObject::worldSpaceContainer() const {
  for (const DisplayObject* d = this; d != nullptr; d = d->_parent)
    if (auto* c = dynamic_cast<const DisplayContainer*>(d); c != nullptr && c->renderMode == DisplayContainer::WorldSpace)
      return const_cast<DisplayContainer*>(c);
  return nullptr;
}

HalvaneEngine::SceneObject* DisplayObject::sceneObject() {
  // The scene object is made on first use, and not after disposal, so a late call gets null rather
  // than a new object that nobody would destroy.
  if (_sceneObject == nullptr && !_disposed) {
    _sceneObject = Ref<HalvaneEngine::SceneObject>(
        new HalvaneEngine::SceneObject(name.empty() ? std::string(GetType()->Name()) : name));
    _ownsSceneObject = true;
    _sceneObject->set_layer(_layer);
    HalvaneEngine::EngineObject::DontDestroyOnLoad(_sceneObject.get());
    if (_home != nullptr) _sceneObject->transform()->SetParent(_home.get(), false);
  }
  // Runs on each call, not just on creation, so a caller that reads the transform sees the current
  // placement without waiting for the next Update.
  SyncSceneObject();
  return _sceneObject.get();
}

HalvaneEngine::Transform* DisplayObject::cachedTransform() {
  HalvaneEngine::SceneObject* so = sceneObject();
  return so != nullptr ? so->transform() : nullptr;
}

// An adopted scene object stays the property of whoever supplied it: SyncSceneObject does not move
// it, set_home does not reparent it and Dispose does not destroy it. Layer changes still reach it.
void DisplayObject::AdoptSceneObject(HalvaneEngine::SceneObject* so) {
  _sceneObject = so;
  _ownsSceneObject = false;
}

// The home is remembered even before there is a scene object, and sceneObject() applies it on
// creation. Once set, it also stops SyncSceneObject from placing the object by stage coordinates.
void DisplayObject::set_home(HalvaneEngine::Transform* t) {
  _home = t;
  if (_sceneObject != nullptr && _ownsSceneObject && HalvaneEngine::IsAlive(_sceneObject))
    _sceneObject->transform()->SetParent(t, true);
}

void DisplayObject::SyncSceneObject() {
  if (_sceneObject == nullptr || !_ownsSceneObject || !HalvaneEngine::IsAlive(_sceneObject)) return;
  // A world-space container, or an object hung on a home transform, is placed by the scene, not by the stage.
  if (_home != nullptr || worldSpaceContainer() == this) return;
  HalvaneEngine::Transform* t = _sceneObject->transform();
  t->set_position(LocalToWorld(HalvaneEngine::Vector3()));
  float rot = 0;
  // Rotations add up along the parent chain because the scene object is not nested under its
  // display parent's scene object; it needs the whole angle. A child at 30 degrees in a parent at
  // 15 is turned by -45 about z.
  for (const DisplayObject* d = this; d != nullptr; d = d->_parent) rot += d->_rotation;
  // y is down on the stage and up in the world, so a clockwise turn on screen is a negative turn about z.
  t->set_rotation(HalvaneEngine::Quaternion::Euler(HalvaneEngine::Vector3(0, 0, -rot)));
}

void DisplayObject::SetOwnerHeld(Widget* w) {
  gOwner = w;
  // The widget that draws with this object holds it already; holding it back would make a cycle.
  _ownerHold = (w != nullptr && w->displayObject() != this) ? Ref<System::Object>(w) : nullptr;
}

void DisplayObject::set_layer(int32_t v) {
  if (v < 0 || v > 31) throw System::ArgumentOutOfRangeException("A layer is in the range 0 to 31.", "value");
  _layer = v;
  if (_sceneObject != nullptr && HalvaneEngine::IsAlive(_sceneObject)) _sceneObject->set_layer(v);
}

// Bitmap caching is one more requestor of painting mode. Turning it off withdraws this id alone,
// so the mode stays on while another requestor still needs it.
void DisplayObject::set_cacheAsBitmap(bool v) {
  if (v == _cacheAsBitmap) return;
  _cacheAsBitmap = v;
  constexpr int32_t kCacheRequestor = 8;
  if (v)
    EnterPaintingMode(kCacheRequestor, std::nullopt);
  else
    LeavePaintingMode(kCacheRequestor);
}

void DisplayObject::set_location(Vector3 world) {
  // Moves the object so that its origin lands on the given world point; the depth of that point is
  // not used, since WorldToLocal returns z as 0.
  Vector3 local = WorldToLocal(world, Vector3(0, 0, 1));
  // The local point that should be the origin, in the parent's space, against where the origin is now.
  Affine2D m = localMatrix();
  Vector2 want = m.Apply(Vector2(local.x, local.y));
  Vector2 now = m.Apply(Vector2(0, 0));
  // SetXY works in the parent's space, so the step is the difference of two points mapped by the
  // local matrix, in which the translation cancels out. With a scale of 2 and no turn or skew, a
  // target at local (5, 0) moves x by 10.
  SetXY(_x + want.x - now.x, _y + want.y - now.y);
}

bool DisplayObject::focused() const {
  Stage* s = Stage::instOrNull();
  return s != nullptr && s->focus() == this;
}

// One untouchable ancestor is enough to disable touch for everything beneath it, so the whole
// chain is checked.
bool DisplayObject::touchDisabled() const {
  for (const DisplayObject* d = this; d != nullptr; d = d->_parent)
    if (!d->touchable) return true;
  return false;
}

void DisplayObject::EnterPaintingMode(int32_t requestorId, std::optional<HalvaneEngine::Rect> extend, float scale) {
  (void)extend;
  (void)scale;
  // Requestors form a set, not a count: entering twice with the same id needs a single leave.
  if (std::find(_paintingRequestors.begin(), _paintingRequestors.end(), requestorId) == _paintingRequestors.end())
    _paintingRequestors.push_back(requestorId);
  if (_paintingGraphics == nullptr) _paintingGraphics = Ref<WidgetGraphics>(new WidgetGraphics());
}

void DisplayObject::LeavePaintingMode(int32_t requestorId) {
  std::erase(_paintingRequestors, requestorId);
  // The graphics and the texture are shared by all requestors, so they are released when the last
  // one leaves.
  if (_paintingRequestors.empty()) {
    _paintingGraphics = nullptr;
    _paintingTexture = nullptr;
  }
}

int32_t DisplayObject::AddPaintStep(std::function<void()> step) {
  // The id is raised before use and not reused after a removal, so an old id cannot remove a newer
  // step. Steps run in the order they were added.
  _paintSteps.emplace_back(++_nextPaintStep, std::move(step));
  return _nextPaintStep;
}

void DisplayObject::RemovePaintStep(int32_t id) {
  std::erase_if(_paintSteps, [id](const auto& s) { return s.first == id; });
}

// Does nothing outside painting mode. Otherwise it makes sure the texture fits the object's size
// and then runs the paint steps, so a step can count on finding a texture of the current size.
void DisplayObject::Paint() {
  if (!paintingMode()) return;
  auto side = [](float v) {
    // A texture side must be a whole number from 1 to the engine's limit: 99.2 becomes 100 and 0
    // becomes 1. Clamping before the cast keeps huge sizes within the integer range, and NaN or
    // infinity falls back to 1.
    return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::ceil(v), 1.f, static_cast<float>(HalvaneEngine::kMaxTextureSize)))
                            : 1;
  };
  int32_t w = side(_width), h = side(_height);
  // The texture is replaced only when its rounded size changes, so growing from 99.2 to 99.8 keeps
  // the same one.
  if (_paintingTexture == nullptr || _paintingTexture->width() != w || _paintingTexture->height() != h)
    _paintingTexture = System::MakeRef<HalvaneEngine::RenderTexture>(w, h, 0);
  // A step may remove itself or others: run the ones present when the paint began.
  auto steps = _paintSteps;
  for (auto& [id, step] : steps) HalvaneEngine::CallbackGuard::Run(step);
}

void DisplayObject::set_filter(const Ref<IFilter>& f) {
  if (_filter == f) return;
  // The old filter is held in a local until the end, so it is still alive when its target is
  // cleared, even if this object had the last reference.
  Ref<IFilter> old = std::move(_filter);
  _filter = f;
  if (old != nullptr && old->target() == this) old->InternalSetTarget(nullptr);
  if (f != nullptr) {
    // A filter serves one object at a time, so its former target lets go of it here. The reference
    // just stored in _filter keeps it alive through that.
    if (DisplayObject* prev = f->target(); prev != nullptr && prev != this) prev->InternalDropFilter(f.get());
    f->InternalSetTarget(this);
  }
}

void DisplayObject::InternalDropFilter(const IFilter* f) {
  // Drops the filter only if it is the one named, so a replacement installed in the meantime is
  // left alone. It does not touch the filter's own target; the callers do that.
  if (_filter.get() == f) _filter = nullptr;
}

// Maps this object's space to its parent's. Scale, skew and rotation turn about the pivot, which
// stays where it is: at position (0, 0) with pivot (10, 0) and a rotation of 90, local (10, 0)
// remains at (10, 0) while the origin goes to (10, -10).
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
  // Added directly to tx and ty because this translation is the outermost step; the same numbers
  // multiplied in on the right would be rotated and scaled.
  m.tx += _x + _pivot.x;
  m.ty += _y + _pivot.y;
  return m;
}

Affine2D DisplayObject::globalMatrix() const {
  Affine2D m = localMatrix();
  // Each parent is applied on the outside, from the nearest up to the root, so a point passes
  // through the matrices in the order it climbs the tree.
  for (const DisplayObject* p = _parent; p != nullptr; p = p->_parent) m = Affine2D::Multiply(p->localMatrix(), m);
  return m;
}

Vector3 DisplayObject::LocalToWorld(Vector3 p) const {
  float upp = UnitsPerPixel();
  float z = p.z;
  for (const DisplayObject* d = this; d != nullptr; d = d->_parent) z += d->_z;
  // The container itself is excluded, and so is one whose scene object is missing or destroyed;
  // those cases use the stage mapping below.
  if (DisplayContainer* ws = worldSpaceContainer(); ws != nullptr && ws != this && ws->_sceneObject != nullptr &&
                                                    HalvaneEngine::IsAlive(ws->_sceneObject)) {
    // Under a world-space container the point hangs from that container's scene object.
    Vector2 inWs = ws->GlobalToLocal(LocalToGlobal(Vector2(p.x, p.y)));
    Vector3 base = ws->_sceneObject->transform()->position();
    // Distances are measured from the container's scene position rather than the screen's corner,
    // so the y flip needs no screen height: a point 50 pixels down lies 50 * upp below the base.
    return Vector3(base.x + inWs.x * upp, base.y - inWs.y * upp, base.z + (z - ws->_z) * upp);
  }
  Vector2 g = LocalToGlobal(Vector2(p.x, p.y));
  float h = static_cast<float>(HalvaneEngine::Screen::height());
  return Vector3(g.x * upp, (h - g.y) * upp, z * upp);
}

Vector3 DisplayObject::WorldToLocal(Vector3 w, Vector3 direction) const {
  (void)direction;
  float upp = UnitsPerPixel();
  // Guards the divisions below. Written as a negated comparison, it also catches NaN, which a test
  // for <= 0 would let through.
  if (!(upp > 0)) upp = 1;
  Vector2 g;
  if (DisplayContainer* ws = worldSpaceContainer(); ws != nullptr && ws != this && ws->_sceneObject != nullptr &&
                                                    HalvaneEngine::IsAlive(ws->_sceneObject)) {
    Vector3 base = ws->_sceneObject->transform()->position();
    // Mirrors the branch in LocalToWorld: the point is first expressed in the container's pixels
    // and then taken to global ones, so the shared GlobalToLocal step works for both cases. A
    // change to one mapping needs the same change in the other.
    g = ws->LocalToGlobal(Vector2((w.x - base.x) / upp, (base.y - w.y) / upp));
  } else {
    float h = static_cast<float>(HalvaneEngine::Screen::height());
    g = Vector2(w.x / upp, h - w.y / upp);
  }
  Vector2 l = GlobalToLocal(g);
  return Vector3(l.x, l.y, 0);
}

// A null target space stands for global coordinates. The same space returns the point untouched,
// avoiding the rounding of a trip through the matrix and its inverse.
Vector2 DisplayObject::TransformPoint(Vector2 p, const DisplayObject* targetSpace) const {
  if (targetSpace == this) return p;
  Vector2 g = LocalToGlobal(p);
  return targetSpace != nullptr ? targetSpace->GlobalToLocal(g) : g;
}

HalvaneEngine::Rect DisplayObject::TransformRect(const HalvaneEngine::Rect& r, const DisplayObject* targetSpace) const {
  if (targetSpace == this) return r;
  // All four corners are mapped because a turn or skew can make any of them the extreme. The
  // result is the upright box around them: a 10 by 20 rectangle turned by 90 degrees gives one 20
  // wide and 10 high.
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

HalvaneEngine::Rect DisplayObject::GetBounds(const DisplayObject* targetSpace) const {
  return TransformRect(HalvaneEngine::Rect(0, 0, _width, _height), targetSpace);
}

bool DisplayObject::HitTestSelf(Vector2 stagePoint) const {
  // The point is taken into local space rather than the box into stage space, so the test stays
  // exact for rotated and skewed objects.
  Vector2 l = GlobalToLocal(stagePoint);
  return l.x >= 0 && l.y >= 0 && l.x < _width && l.y < _height;
}

DisplayObject* DisplayObject::HitTest(Vector2 stagePoint, bool forTouch) {
  if (_disposed || !visible || (forTouch && !touchable)) return nullptr;
  return HitTestSelf(stagePoint) ? this : nullptr;
}

void DisplayObject::RemoveFromParent() {
  if (_parent != nullptr) _parent->RemoveChild(this);
}

// The order matters: the filter updates first, then the paint steps run, and the scene object is
// placed last, so it reflects movement made by either.
void DisplayObject::Update(UpdateContext* context) {
  (void)context;
  if (_filter != nullptr) _filter->Update();
  if (paintingMode() && !_paintSteps.empty()) Paint();
  SyncSceneObject();
}

void DisplayObject::Dispose() {
  if (_disposed) return;
  // Leaving the parent may drop the last outside reference, so this one keeps the object alive
  // until the cleanup is done.
  Ref<DisplayObject> keep(this);
  // Set before anything else is called, so a nested Dispose returns at once and sceneObject()
  // creates nothing new during the teardown.
  _disposed = true;
  // The stage is told while the object still has its parent and listeners; both are taken away
  // next.
  if (Stage* s = Stage::instOrNull()) s->OnObjectDisposed(this);
  RemoveFromParent();
  RemoveEventListeners();
  gOwner = nullptr;
  _ownerHold = nullptr;
  set_filter(nullptr);
  _paintingRequestors.clear();
  _paintingGraphics = nullptr;
  _paintingTexture = nullptr;
  _paintSteps.clear();
  _graphics = nullptr;
  // Only a scene object made here is destroyed. An adopted one is merely let go of.
  if (_sceneObject != nullptr && _ownsSceneObject && HalvaneEngine::IsAlive(_sceneObject))
    HalvaneEngine::EngineObject::Destroy(_sceneObject.get());
  _sceneObject = nullptr;
}

WidgetEventDispatcher* DisplayObject::GetEventParent() const { return _parent; }

// ---- DisplayContainer ------------------------------------------------------------------------------------------

DisplayContainer::DisplayContainer(const std::optional<std::string>& sceneObjectName) {
  // The name must be set before sceneObject() runs, since the scene object takes its name at
  // creation.
  if (sceneObjectName) name = *sceneObjectName;
  sceneObject();
}

DisplayContainer::DisplayContainer(HalvaneEngine::SceneObject* attachTarget) {
  if (attachTarget != nullptr) {
    AdoptSceneObject(attachTarget);
    name = attachTarget->name();
  }
}

DisplayObject* DisplayContainer::AddChild(DisplayObject* child) {
  if (child == nullptr) throw System::ArgumentNullException("A display object to add is needed.", "child");
  // A child already here can at most move to the last position, numChildren() - 1, while a new one
  // goes one past it. Adding an existing child therefore brings it to the front.
  return AddChildAt(child, child->_parent == this ? numChildren() - 1 : numChildren());
}

DisplayObject* DisplayContainer::AddChildAt(DisplayObject* child, int32_t index) {
  if (child == nullptr) throw System::ArgumentNullException("A display object to add is needed.", "child");
  if (child == this) throw System::ArgumentException("A display container cannot hold itself.", "child");
  // Walks up from this container: if the child were one of its ancestors, the tree would become a
  // loop and every climb to the root would run forever.
  for (const DisplayObject* p = _parent; p != nullptr; p = p->_parent)
    if (p == child) throw System::ArgumentException("A display container cannot hold its own ancestor.", "child");
  if (dynamic_cast<Stage*>(child) != nullptr) throw System::ArgumentException("The stage has no parent.", "child");
  // The former parent may hold the last reference, so the child is kept alive between leaving that
  // parent and entering this one.
  Ref<DisplayObject> keep(child);
  if (child->_parent == this) {
    if (index < 0 || index >= numChildren())
      throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
    SetChildIndex(child, index);
    return child;
  }
  // Checked before the child leaves its old parent, so a bad index throws with the tree unchanged.
  // The index stays valid afterwards because the removal affects a different container.
  if (index < 0 || index > numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  child->RemoveFromParent();
  _children.insert(_children.begin() + index, keep);
  child->_parent = this;
  return child;
}

// Counts the container as containing itself, unlike IsAncestorOf, which starts from the object's
// parent.
bool DisplayContainer::Contains(const DisplayObject* child) const {
  for (const DisplayObject* p = child; p != nullptr; p = p->_parent)
    if (p == this) return true;
  return false;
}

bool DisplayContainer::IsAncestorOf(const DisplayObject* obj) const {
  if (obj == nullptr) return false;
  for (const DisplayObject* p = obj->_parent; p != nullptr; p = p->_parent)
    if (p == this) return true;
  return false;
}

DisplayObject* DisplayContainer::GetChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  return _children[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayContainer::GetChild(const std::optional<std::string>& n) const {
  if (!n) return nullptr;
  for (auto& c : _children)
    if (c->name == *n) return c.get();
  return nullptr;
}

int32_t DisplayContainer::GetChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int32_t>(i);
  return -1;
}

DisplayObject* DisplayContainer::RemoveChild(DisplayObject* child, bool dispose) {
  // Null or an object with another parent is returned unchanged, without an error.
  if (child == nullptr || child->_parent != this) return child;
  return RemoveChildAt(GetChildIndex(child), dispose);
}

DisplayObject* DisplayContainer::RemoveChildAt(int32_t index, bool dispose) {
  if (index < 0 || index >= numChildren()) throw System::ArgumentOutOfRangeException("Invalid child index.", "index");
  Ref<DisplayObject> child = _children[static_cast<size_t>(index)];
  _children.erase(_children.begin() + index);
  // The link is cut in both directions before Dispose, whose own RemoveFromParent then finds no
  // parent and does nothing.
  child->_parent = nullptr;
  if (dispose) child->Dispose();
  return child.get();
}

void DisplayContainer::RemoveChildren(int32_t beginIndex, int32_t endIndex, bool dispose) {
  // A negative or too large end means the last child, so (0, -1) removes them all.
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  if (beginIndex < 0) throw System::ArgumentOutOfRangeException("Invalid child index.", "beginIndex");
  // Each removal shifts the rest down, so the same index is removed again and i merely counts.
  // With five children and the range 1 to 3, index 1 is removed three times, leaving the first and
  // the last.
  for (int32_t i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i) RemoveChildAt(beginIndex, dispose);
}

void DisplayContainer::SetChildIndex(DisplayObject* child, int32_t index) {
  int32_t old = GetChildIndex(child);
  if (old < 0) throw System::ArgumentException("Not a child of this container.", "child");
  // Out-of-range positions are clamped here, whereas AddChildAt throws for them.
  index = std::clamp(index, 0, numChildren() - 1);
  if (old == index) return;
  Ref<DisplayObject> keep = _children[static_cast<size_t>(old)];
  _children.erase(_children.begin() + old);
  // The index is the final position, after the child has been taken out: moving A to 2 in A, B, C
  // gives B, C, A.
  _children.insert(_children.begin() + index, keep);
}

void DisplayContainer::SwapChildren(DisplayObject* child1, DisplayObject* child2) {
  int32_t a = GetChildIndex(child1), b = GetChildIndex(child2);
  if (a < 0 || b < 0) throw System::ArgumentException("Not a child of this container.", a < 0 ? "child1" : "child2");
  SwapChildrenAt(a, b);
}

void DisplayContainer::SwapChildrenAt(int32_t index1, int32_t index2) {
  if (index1 < 0 || index1 >= numChildren())
    throw System::ArgumentOutOfRangeException("Invalid child index.", "index1");
  if (index2 < 0 || index2 >= numChildren())
    throw System::ArgumentOutOfRangeException("Invalid child index.", "index2");
  std::swap(_children[static_cast<size_t>(index1)], _children[static_cast<size_t>(index2)]);
}

namespace {
// Depth first, each parent before its own children, which matches drawing order from back to
// front.
void CollectDescendants(const DisplayContainer* c, std::vector<Ref<DisplayObject>>& out) {
  for (auto& child : c->GetChildren()) {
    out.push_back(child);
    if (auto* cc = dynamic_cast<const DisplayContainer*>(child.get())) CollectDescendants(cc, out);
  }
}
}  // namespace

Ref<DisplayObjectEnumerator> DisplayContainer::GetDescendants(bool backward) const {
  std::vector<Ref<DisplayObject>> all;
  CollectDescendants(this, all);
  // Reversing the whole list also puts children before their parents: A holding A1, followed by B,
  // gives B, A1, A. The list holds references of its own, so later changes to the tree do not
  // disturb a walk.
  if (backward) std::reverse(all.begin(), all.end());
  return Ref<DisplayObjectEnumerator>(new DisplayObjectEnumerator(std::move(all)));
}

void DisplayContainer::CreateGraphics() {
  if (_graphics == nullptr) _graphics = Ref<WidgetGraphics>(new WidgetGraphics());
}

HalvaneEngine::Camera* DisplayContainer::GetRenderCamera() const {
  // The nearest container with a live camera wins, starting with this one; a destroyed camera is
  // passed over as if it were unset.
  for (const DisplayObject* d = this; d != nullptr; d = d->parent())
    if (auto* c = dynamic_cast<const DisplayContainer*>(d); c != nullptr && c->renderCamera != nullptr &&
                                                            HalvaneEngine::IsAlive(c->renderCamera))
      return c->renderCamera.get();
  return StageCamera::main.get();
}

void DisplayContainer::SetChildrenLayer(int32_t value) {
  // Applied here first, so an out-of-range layer throws before any child has changed.
  set_layer(value);
  for (auto& c : _children) {
    if (auto* cc = dynamic_cast<DisplayContainer*>(c.get()))
      cc->SetChildrenLayer(value);
    else
      c->set_layer(value);
  }
}

HalvaneEngine::Rect DisplayContainer::GetBounds(const DisplayObject* targetSpace) const {
  HalvaneEngine::Rect own = DisplayObject::GetBounds(targetSpace);
  // A container without a size of its own must not pull its origin into the result. With size 0
  // and one 10 by 10 child at (50, 50), the local bounds run from 50 to 60, not from 0 to 60.
  bool any = _width > 0 || _height > 0;
  float minX = own.x, minY = own.y, maxX = own.x + own.width, maxY = own.y + own.height;
  for (auto& c : _children) {
    if (!c->visible) continue;
    HalvaneEngine::Rect r = c->GetBounds(targetSpace);
    if (!any) {
      minX = r.x, minY = r.y, maxX = r.x + r.width, maxY = r.y + r.height;
      any = true;
      continue;
    }
    minX = std::min(minX, r.x);
    minY = std::min(minY, r.y);
    maxX = std::max(maxX, r.x + r.width);
    maxY = std::max(maxY, r.y + r.height);
  }
  return HalvaneEngine::Rect::MinMaxRect(minX, minY, maxX, maxY);
}

bool DisplayContainer::IsOpaque() const {
  if (opaque) return true;
  auto* owner = dynamic_cast<CompositeWidget*>(gOwner);
  return owner != nullptr && owner->opaque;
}

bool DisplayContainer::PassesMask(Vector2 stagePoint) const {
  DisplayObject* m = _mask.get();
  bool reversed = reversedMask;
  // The owning widget's mask is used only when the container has none. In that case either of the
  // two reversed flags reverses the test, and setting both does not cancel out.
  if (auto* owner = dynamic_cast<CompositeWidget*>(gOwner); owner != nullptr && owner->mask != nullptr && m == nullptr) {
    m = owner->mask.get();
    reversed = reversed || owner->reversedMask;
  }
  if (m == nullptr) return true;
  bool inMask = m->HitTestSelf(stagePoint);
  return reversed ? !inMask : inMask;
}

// Returns the frontmost object under the point. The mask and the hit area are tested first and cut
// off the children too; then the children are tried from last to first, and the container itself
// is the fallback.
DisplayObject* DisplayContainer::HitTest(Vector2 stagePoint, bool forTouch) {
  if (_disposed || !visible || (forTouch && !touchable)) return nullptr;
  if (!PassesMask(stagePoint)) return nullptr;
  Vector2 local = GlobalToLocal(stagePoint);
  if (hitArea != nullptr && !hitArea->HitTest(this, local)) return nullptr;
  if (touchChildren) {
    // Front to back; the children list may change under a handler elsewhere, so walk a copy.
    std::vector<Ref<DisplayObject>> children(_children.begin(), _children.end());
    DisplayObject* maskObj = mask();
    if (maskObj == nullptr)
      if (auto* owner = dynamic_cast<CompositeWidget*>(gOwner); owner != nullptr) maskObj = owner->mask.get();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      // The mask object shapes what can be hit and is not a target itself, so it is skipped even
      // when it is one of the children.
      if (it->get() == maskObj) continue;
      if (DisplayObject* hit = (*it)->HitTest(stagePoint, forTouch)) return hit;
    }
  }
  // The point already passed the hit area above, so the container takes the hit even when it is
  // not opaque.
  if (hitArea != nullptr) return this;
  // Without a hit area, an opaque container catches points inside its own box; otherwise the point
  // falls through to whatever lies behind.
  if (IsOpaque() && local.x >= 0 && local.y >= 0 && local.x < _width && local.y < _height) return this;
  return nullptr;
}

void DisplayContainer::Update(UpdateContext* context) {
  DisplayObject::Update(context);
  // An update may add, remove or dispose children, so the loop walks a copy that also keeps them
  // alive; those disposed by an earlier sibling are skipped.
  std::vector<Ref<DisplayObject>> children(_children.begin(), _children.end());
  for (auto& c : children)
    if (!c->isDisposed()) c->Update(context);
}

void DisplayContainer::Dispose() {
  if (_disposed) return;
  // Each child's Dispose removes it from _children, so the loop needs a copy. Children go before
  // the base Dispose, while this container is still in the tree.
  std::vector<Ref<DisplayObject>> children(_children.begin(), _children.end());
  for (auto& c : children) c->Dispose();
  _children.clear();
  _mask = nullptr;
  hitArea = nullptr;
  renderCamera = nullptr;
  DisplayObject::Dispose();
}

void DisplayContainer::GetEventChildren(std::vector<WidgetEventDispatcher*>& out) const {
  for (auto& c : _children) out.push_back(c.get());
}

}  // namespace Lumerel
