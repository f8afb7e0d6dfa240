// The canvas, the canvas group, and the canvas scaler.
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/CanvasUpdate.h"

namespace HalvaneEngine {

namespace {

// Finds the canvases that govern a transform and fits root canvases to the screen. Canvases join
// one shared list when constructed and leave it when destroyed, and the walks up the parents look
// each object up in that list. Nested canvases take their scale from the outermost live canvas,
// and also their sorting order and pixel perfection unless they override them. The scaler computes
// a factor from the screen size and hands it to the canvas on its own object, which then resizes
// its rectangle. Root status is worked out on every call, so enabling, disabling or reparenting a
// canvas changes later answers.
bool Live(const Behaviour* b) {
  return b != nullptr && !b->IsDestroyed() && b->enabled() && b->sceneObject() != nullptr &&
         b->sceneObject()->activeInHierarchy();
}

// Goes by component order and skips destroyed components but not disabled ones, so callers test
// Live themselves.
template <class T>
T* FirstOn(const Transform* t) {
  if (t == nullptr || t->sceneObject() == nullptr) return nullptr;
  for (const auto& c : t->sceneObject()->components()) {
    if (auto* found = dynamic_cast<T*>(c.get()); found != nullptr && !found->IsDestroyed()) return found;
  }
  return nullptr;
}

std::vector<Canvas*>& Canvases() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const all = new std::vector<Canvas*>();
  return *all;
}

// The first canvas on the transform's object, if it is live. A scene has a few canvases and many elements, so the
// canvases are asked which sits on the object instead of casting every component of every object on the way up
// (a layout pass asks for each element); the components are searched only to order two canvases on one object.
Canvas* LiveCanvasOn(const Transform* t) {
  const SceneObject* object = t != nullptr ? t->sceneObject() : nullptr;
  if (object == nullptr) return nullptr;
  Canvas* only = nullptr;
  int count = 0;
  for (Canvas* c : Canvases()) {
    if (c->sceneObject() == object && !c->IsDestroyed()) {
      only = c;
      ++count;
    }
  }
  if (count == 0) return nullptr;
  // With two canvases on one object the first component is chosen before liveness is tested, so a
  // disabled first canvas gives null even if the second is enabled.
  Canvas* c = count == 1 ? only : FirstOn<Canvas>(t);
  return Live(c) ? c : nullptr;
}

}  // namespace

Canvas::Canvas() { Canvases().push_back(this); }
Canvas::~Canvas() { std::erase(Canvases(), this); }
const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

// The walk starts at the parent, so the canvas's own enabled state plays no part. Ancestor
// canvases that are disabled or inactive don't count: a nested canvas becomes a root while all
// those above it are off.
bool Canvas::isRootCanvas() const {
  const Transform* t = transform();
  for (t = t != nullptr ? t->parent() : nullptr; t != nullptr; t = t->parent()) {
    if (LiveCanvasOn(t) != nullptr) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  const Transform* t = transform();
  for (t = t != nullptr ? t->parent() : nullptr; t != nullptr; t = t->parent()) {
    // Keeps climbing after a match, so the outermost live canvas wins, whereas Find stops at the
    // nearest.
    if (Canvas* c = LiveCanvasOn(t)) root = c;
  }
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // The recursion is one step deep, because the outermost live canvas is its own root. A nested
  // canvas storing 3 under a root storing 2 reports 2.
  return root == this ? _scaleFactor : root->scaleFactor();
}

void Canvas::set_scaleFactor(float value) {
  // Written as a negated comparison so that NaN is refused too; FitToScreen divides by this value.
  if (!(value > 0.0f)) return;
  _scaleFactor = value;
  // A nested canvas only stores the value, which stays unreported until it becomes a root.
  if (isRootCanvas()) FitToScreen();
}

bool Canvas::pixelPerfect() const {
  const Canvas* root = rootCanvas();
  return root == this || _overridePixelPerfect ? _pixelPerfect : root->pixelPerfect();
}

int32_t Canvas::sortingOrder() const {
  const Canvas* root = rootCanvas();
  return root == this || _overrideSorting ? _sortingOrder : root->sortingOrder();
}

Rect Canvas::pixelRect() const {
  if (isRootCanvas() && _renderMode != RenderMode::WorldSpace)
    return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (rt == nullptr) return Rect::zero;
  Rect r = rt->rect();
  float s = scaleFactor();
  return Rect(r.x * s, r.y * s, r.width * s, r.height * s);
}

// Climbs to the topmost ancestor, gathers the live root canvases beneath it parent first, and
// returns the position of this canvas's root among them after sorting.
int32_t Canvas::renderOrder() const {
  // Root canvases are ordered by sorting order; ties keep the order of the hierarchy walk.
  std::vector<const Canvas*> roots;
  auto collect = [&](auto&& self, const Transform* t) -> void {
    if (const Canvas* c = FirstOn<Canvas>(t); Live(c) && c->isRootCanvas()) roots.push_back(c);
    for (int32_t i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
  };
  const Transform* top = transform();
  while (top != nullptr && top->parent() != nullptr) top = top->parent();
  if (top == nullptr) return 0;
  collect(collect, top);
  // Stability keeps ties in walk order: sorting orders 5, 0, 5 give positions 1, 0, 2.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->_sortingOrder < b->_sortingOrder; });
  const Canvas* root = rootCanvas();
  auto it = std::find(roots.begin(), roots.end(), root);
  // A root that is itself disabled or inactive was not collected, and gets 0.
  return it == roots.end() ? 0 : static_cast<int32_t>(it - roots.begin());
}

const System::Ref<Material>& Canvas::GetDefaultCanvasMaterial() {
  static const System::Ref<Material> material = System::MakeRef<Material>(Shader::Find("UI/Default").get());
  return material;
}

const System::Ref<Material>& Canvas::GetETC1SupportedCanvasMaterial() {
  static const System::Ref<Material> material = System::MakeRef<Material>(Shader::Find("UI/Default").get());
  return material;
}

void Canvas::ForceUpdateCanvases() { UI::CanvasUpdateRegistry::PerformUpdate(); }

Canvas* Canvas::Find(const Transform* t) {
  for (; t != nullptr; t = t->parent()) {
    if (Canvas* c = LiveCanvasOn(t)) return c;
  }
  return nullptr;
}

// At 1920 x 1080 with a factor of 2, the rectangle becomes 960 x 540 units at scale 2, its centre
// at (960, 540).
void Canvas::FitToScreen() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (rt == nullptr || _renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = _scaleFactor;
  // With both anchors at one point, sizeDelta is the full size rather than a difference from the
  // parent's.
  rt->set_anchorMin(Vector2::zero);
  rt->set_anchorMax(Vector2::zero);
  rt->set_pivot(Vector2(0.5f, 0.5f));
  if (rt->localScale() != Vector3(s, s, 1.0f)) rt->set_localScale(Vector3(s, s, 1.0f));
  Vector2 size(w / s, h / s);
  if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
  Vector2 centre(w / 2.0f, h / 2.0f);
  if (rt->anchoredPosition() != centre) rt->set_anchoredPosition(centre);
}

void Canvas::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<Canvas&>(clone);
  c._renderMode = _renderMode;
  c._scaleFactor = _scaleFactor;
  c._referencePixelsPerUnit = _referencePixelsPerUnit;
  c._overridePixelPerfect = _overridePixelPerfect;
  c._pixelPerfect = _pixelPerfect;
  c._planeDistance = _planeDistance;
  c._overrideSorting = _overrideSorting;
  c._sortingOrder = _sortingOrder;
  c._targetDisplay = _targetDisplay;
  c._sortingLayerID = _sortingLayerID;
  c._additionalShaderChannels = _additionalShaderChannels;
  c._sortingLayerName = _sortingLayerName;
  c._normalizedSortingGridSize = _normalizedSortingGridSize;
  // The camera is a reference to another object, so it goes through the clone map, unlike the
  // plain values above.
  c._worldCamera = map.Map(_worldCamera);
}

// ---- CanvasGroup ----------------------------------------------------------------------------------------------

bool CanvasGroup::IsRaycastLocationValid(const Vector2&, Camera*) const { return _blocksRaycasts; }

// Starts at the transform itself; disabled groups neither block input nor end the walk.
bool CanvasGroup::GroupsAllowInteraction(const Transform* t) {
  for (; t != nullptr; t = t->parent()) {
    if (t->sceneObject() == nullptr) continue;
    bool stop = false;
    for (const auto& c : t->sceneObject()->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (g == nullptr || !g->enabled() || g->IsDestroyed()) continue;
      if (!g->_interactable) return false;
      // Only noted here, so that another group on the same object can still refuse input before
      // the walk ends.
      stop = stop || g->_ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

void CanvasGroup::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<CanvasGroup&>(clone);
  c._alpha = _alpha;
  c._interactable = _interactable;
  c._blocksRaycasts = _blocksRaycasts;
  c._ignoreParentGroups = _ignoreParentGroups;
}

}  // namespace HalvaneEngine

namespace HalvaneEngine::UI {

void CanvasScaler::set_referenceResolution(const Vector2& value) {
  constexpr float kMin = 0.00001f;
  _referenceResolution = Vector2(std::abs(value.x) < kMin ? kMin : value.x, std::abs(value.y) < kMin ? kMin : value.y);
}

// For a 1920 x 1080 screen and an 800 x 600 reference the ratios are 2.4 and 1.8: Expand gives
// 1.8, Shrink 2.4, and a match of 0.5 about 2.08, their geometric mean.
float CanvasScaler::ScaleFor(Vector2 screen) const {
  if (_mode != ScaleMode::ScaleWithScreenSize) return _scaleFactor;
  // Keeps the logarithms below away from a zero or negative screen size.
  if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  Vector2 ref = _referenceResolution;
  switch (_matchMode) {
    case ScreenMatchMode::Expand:
      return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink:
      return std::max(screen.x / ref.x, screen.y / ref.y);
    default: {
      // Blend in log space, so a match of 0.5 treats a doubled width and a halved height alike.
      float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
      return std::pow(2.0f, logW + (logH - logW) * Mathf::Clamp01(_match));
    }
  }
}

void CanvasScaler::Handle() {
  if (sceneObject() == nullptr) return;
  System::Ref<Component> c = GetComponent(System::TypeOf<Canvas>());
  auto* canvas = static_cast<Canvas*>(c.get());
  // A nested canvas reports its root's factor, so only a root is scaled.
  if (canvas == nullptr || !canvas->isRootCanvas()) return;
  float s = ScaleFor(Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  // The finite test matters because infinity would pass the canvas's own check. Setting the factor
  // also refits the rectangle, so a changed screen size is picked up even when the factor stays
  // the same.
  if (s > 0.0f && std::isfinite(s)) canvas->set_scaleFactor(s);
  canvas->set_referencePixelsPerUnit(_referencePixelsPerUnit);
}

void CanvasScaler::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<CanvasScaler&>(clone);
  c._mode = _mode;
  c._scaleFactor = _scaleFactor;
  c._referenceResolution = _referenceResolution;
  c._matchMode = _matchMode;
  c._match = _match;
  c._referencePixelsPerUnit = _referencePixelsPerUnit;
}

}  // namespace HalvaneEngine::UI
