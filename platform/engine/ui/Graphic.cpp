// Graphics: dirty marking, the mesh, hit tests, colour fades; the rectangle utility.
#include "platform/engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/Layout.h"

namespace HalvaneEngine::UI {

namespace {

// Keeps graphics up to date and answers hit tests on them. A change marks a part dirty and
// registers the graphic with CanvasUpdateRegistry; Rebuild then makes the mesh in the PreRender
// phase. Marking does nothing while a graphic is inactive, so OnEnable marks everything. Colour
// fades run separately: CrossFadeColor puts the graphic in the shared list returned here, and
// StepFades advances each listed graphic. The list holds plain pointers, so a graphic must leave
// it before it is destroyed.
std::vector<Graphic*>& Fading() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<Graphic*>();
  return *list;
}

// Runs over a copy, so a callback may register another one without disturbing the loop. The new
// one first runs at the next marking.
void RunAll(const std::vector<std::function<void()>>& callbacks) {
  auto copy = callbacks;
  for (auto& f : copy) CallbackGuard::Run(f);
}

// Graphics of the canvas in hierarchy order.
void CollectGraphics(const Transform* t, std::vector<const Graphic*>& out) {
  // An inactive object ends the walk for its whole subtree.
  if (t->sceneObject() == nullptr || !t->sceneObject()->activeInHierarchy()) return;
  for (const auto& c : t->sceneObject()->components()) {
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g != nullptr && g->IsActive()) out.push_back(g);
  }
  // Children come after their parent's own graphics, in sibling order. With one graphic each on a
  // parent and its children B and C, the order is parent, B, C.
  for (int32_t i = 0; i < t->childCount(); ++i) CollectGraphics(t->GetChild(i), out);
}

}  // namespace

// Runs for every graphic made, so Install has to tolerate repeated calls.
Graphic::Graphic() { CanvasUpdateRegistry::Install(); }

Graphic::~Graphic() {
  // The rebuild registry and the fade list both refer to this graphic, so it leaves both before
  // its memory goes. Erasing from the list does nothing if no fade is running.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  std::erase(Fading(), this);
}

void Graphic::set_color(const Color& value) {
  if (_color == value) return;
  _color = value;
  // The colour is written into the mesh's vertices by OnPopulateMesh, so a new colour needs a new
  // mesh.
  SetVerticesDirty();
}

// Walks the whole root canvas on each call, so avoid it in tight loops. The third active graphic
// in drawing order gets 2; an inactive one gets -1.
int32_t Graphic::depth() const {
  Canvas* c = canvas();
  if (c == nullptr || !IsActive()) return -1;
  std::vector<const Graphic*> all;
  CollectGraphics(c->rootCanvas()->transform(), all);
  auto it = std::find(all.begin(), all.end(), this);
  return it == all.end() ? -1 : static_cast<int32_t>(it - all.begin());
}

// Can change the object: a missing renderer is added, even when the caller only wants to check for
// one. Null comes back when the graphic has no object.
CanvasRenderer* Graphic::canvasRenderer() {
  if (sceneObject() == nullptr) return nullptr;
  System::Ref<Component> c = GetComponent(System::TypeOf<CanvasRenderer>());
  if (!c) c = sceneObject()->AddComponent<CanvasRenderer>();
  return static_cast<CanvasRenderer*>(c.get());
}

const System::Ref<Material>& Graphic::defaultGraphicMaterial() {
  // Made on the first call and then shared, so altering it affects each graphic that falls back to
  // it.
  static const System::Ref<Material> material = System::MakeRef<Material>(Shader::Find("UI/Default").get());
  return material;
}

void Graphic::set_material(const System::Ref<Material>& value) {
  // Compares identity, not contents: editing the material in place does not mark the graphic
  // dirty. Null is accepted and makes material() return the default again.
  if (_material.get() == value.get()) return;
  _material = value;
  SetMaterialDirty();
}

System::Ref<Material> Graphic::materialForRendering() const {
  System::Ref<Material> m = material();
  if (sceneObject() == nullptr) return m;
  for (const auto& c : sceneObject()->components()) {
    auto* modifier = dynamic_cast<IMaterialModifier*>(c.get());
    auto* b = dynamic_cast<Behaviour*>(c.get());
    // Modifiers are chained in component order, each receiving the previous one's result. A
    // disabled behaviour is passed over.
    if (modifier != nullptr && (b == nullptr || b->enabled())) m = modifier->GetModifiedMaterial(m);
  }
  return m;
}

System::Ref<Texture> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  if (!IsActive()) return;
  if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
  RunAll(_layoutCallbacks);
}

void Graphic::SetVerticesDirty() {
  if (!IsActive()) return;
  _vertsDirty = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
  if (!IsActive()) return;
  _materialDirty = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdate update) {
  // The canvas update has several phases; the mesh is built in this one alone. A graphic marked
  // only for its material keeps its mesh and just has the flag reset.
  if (update != CanvasUpdate::PreRender) return;
  if (_vertsDirty) UpdateGeometry();
  _vertsDirty = false;
  _materialDirty = false;
}

void Graphic::UpdateGeometry() {
  _mesh.Clear();
  // Without a rectangle the mesh stays empty, but the modifiers below still run on it.
  if (rectTransform() != nullptr) OnPopulateMesh(_mesh);
  if (sceneObject() != nullptr) {
    for (const auto& c : sceneObject()->components()) {
      auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (modifier != nullptr && (b == nullptr || b->enabled())) modifier->ModifyMesh(_mesh);
    }
  }
  if (CanvasRenderer* r = canvasRenderer()) r->set_vertexCount(_mesh.currentVertCount());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color c = color();
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0));
  // The two triangles share the diagonal from vertex 0, bottom left, to vertex 2, top right.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(const Vector2& sp, Camera* eventCamera) {
  if (!isActiveAndEnabled()) return false;
  // The filters only narrow a hit: the point must first lie on the graphic's own rectangle.
  if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, eventCamera)) return false;
  // Turns false at a canvas with its own sorting or at a group that ignores its parents. The
  // remaining components of that same object are still checked; only the objects above are left
  // out.
  bool continueUp = true;
  for (const Transform* t = transform(); t != nullptr && continueUp; t = t->parent()) {
    if (t->sceneObject() == nullptr) continue;
    for (const auto& c : t->sceneObject()->components()) {
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas != nullptr && canvas->enabled() &&
                                                         canvas->overrideSorting())
        continueUp = false;
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (filter == nullptr) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      // Comes before the group test, so a disabled group neither blocks the hit nor stops the
      // climb.
      if (b != nullptr && !b->enabled()) continue;
      if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
        if (!group->IsRaycastLocationValid(sp, eventCamera)) return false;
        if (group->ignoreParentGroups()) continueUp = false;
        continue;
      }
      if (!filter->IsRaycastLocationValid(sp, eventCamera)) return false;
    }
  }
  return true;
}

Vector2 Graphic::PixelAdjustPoint(const Vector2& point) const {
  Canvas* c = canvas();
  if (c == nullptr || !c->pixelPerfect()) return point;
  float s = c->scaleFactor();
  // Rounds in scaled pixels and converts back. With a scale factor of 2, 10.3 becomes 20.6, then
  // 21, then 10.5.
  return Vector2(std::round(point.x * s) / s, std::round(point.y * s) / s);
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return Rect::zero;
  Rect r = rt->rect();
  Canvas* c = canvas();
  if (c == nullptr || !c->pixelPerfect()) return r;
  // Rounds the two corners rather than the position and size, so both edges land on whole pixels.
  Vector2 min = PixelAdjustPoint(r.min()), max = PixelAdjustPoint(Vector2(r.xMax(), r.yMax()));
  return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

void Graphic::CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha) {
  CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
  CanvasRenderer* r = canvasRenderer();
  if (r == nullptr || (!useRGB && !useAlpha)) return;
  // Starts from the colour the renderer shows now, so a fade begun during another one continues
  // without a jump.
  Color from = r->GetColor();
  Color to = targetColor;
  // A channel that is switched off gets its start value as its target, so it stays constant during
  // the fade.
  if (!useRGB) to = Color(from.r, from.g, from.b, targetColor.a);
  if (!useAlpha) to.a = from.a;
  // Written as a negation so that a NaN duration is also applied at once, along with zero and
  // negative ones. This keeps StepFades from dividing by such a value.
  if (!(duration > 0.0f)) {
    r->SetColor(to);
    _fade.active = false;
    std::erase(Fading(), this);
    return;
  }
  _fade = Fade{from, to, duration, 0.0f, ignoreTimeScale, true};
  // Listed once at most; a second fade replaces the first in _fade, and a duplicate entry would
  // advance it twice per step.
  if (std::find(Fading().begin(), Fading().end(), this) == Fading().end()) Fading().push_back(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The white here is never shown: with useRGB false, the renderer's current red, green and blue
  // are used instead.
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::StepFades() {
  // Loops over a copy because finished fades are erased from the real list on the way.
  for (Graphic* g : std::vector<Graphic*>(Fading())) {
    Fade& f = g->_fade;
    CanvasRenderer* r = g->canvasRenderer();
    if (!f.active || r == nullptr) {
      std::erase(Fading(), g);
      continue;
    }
    f.elapsed += f.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Clamped so that a long frame ends exactly on the target colour. With a duration of 0.5 and
    // 0.1 elapsed, t is 0.2.
    float t = Mathf::Clamp01(f.elapsed / f.duration);
    r->SetColor(Color::Lerp(f.from, f.to, t));
    if (t >= 1.0f) {
      f.active = false;
      std::erase(Fading(), g);
    }
  }
}

void Graphic::OnEnable() {
  canvasRenderer();
  SetAllDirty();
}

void Graphic::OnDisable() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  if (CanvasRenderer* r = canvasRenderer()) r->Clear();
  // Calls the rebuilder directly, since SetLayoutDirty returns early for an inactive graphic and
  // the layout still has to close the gap.
  if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::Update() {}

void Graphic::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  // The base copies its fields first. Mesh, dirty flags, running fade and callbacks are left out,
  // so the clone keeps its own; a new setting has to be added here to reach clones.
  UIBehaviour::CopyFieldsTo(clone, map);
  auto& g = static_cast<Graphic&>(clone);
  g._color = _color;
  g._material = _material;
  g._raycastTarget = _raycastTarget;
}

// ---- MaskableGraphic ------------------------------------------------------------------------------------------

MaskableGraphic::MaskableGraphic() : _onCullStateChanged(System::MakeRef<CullStateChangedEvent>()) {}

void MaskableGraphic::Cull(const Rect& clipRect, bool validRect) {
  bool cull = false;
  if (validRect) {
    // The graphic's rectangle in the canvas's space.
    RectTransform* rt = rectTransform();
    Canvas* c = canvas();
    if (rt != nullptr && c != nullptr) {
      auto corners = rt->WorldCorners();
      const Transform* ct = c->transform();
      Vector3 a = ct->InverseTransformPoint(corners[0]), b = ct->InverseTransformPoint(corners[2]);
      // Takes the minimum and maximum of the two opposite corners, because a flipped graphic can
      // have them in reverse order.
      Rect mine = Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      cull = !clipRect.Overlaps(mine);
    }
  }
  if (cull == _culled) return;
  // Stored before the listeners run, so a listener that reads culled() sees the new state. An
  // invalid clip leaves cull false and so brings a hidden graphic back.
  _culled = cull;
  if (CanvasRenderer* r = canvasRenderer()) r->set_cull(cull);
  if (_onCullStateChanged) _onCullStateChanged->Invoke(cull);
  OnCullingChanged();
}

void MaskableGraphic::SetClipRect(const Rect& clipRect, bool validRect) {
  _clipRect = clipRect;
  _clipValid = validRect;
}

bool MaskableGraphic::Raycast(const Vector2& sp, Camera* eventCamera) {
  if (_culled) return false;
  return Graphic::Raycast(sp, eventCamera);
}

void MaskableGraphic::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Graphic::CopyFieldsTo(clone, map);
  static_cast<MaskableGraphic&>(clone)._maskable = _maskable;
}

// ---- RectTransformUtility -------------------------------------------------------------------------------------

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              Camera*, Vector2& localPoint) {
  if (rect == nullptr) return false;
  Vector3 p = rect->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
  // The inverse of a degenerate transform may give no finite point. In that case localPoint is
  // left as it was.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  localPoint = Vector2(p.x, p.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  Rect r = rect->rect();
  // All four edges count as inside: on a rectangle from 0 to 100, both x = 0 and x = 100 are hits.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera*, const Vector3& worldPoint) {
  // World and screen units are the same for these canvases, so the camera is ignored and z is
  // dropped.
  return Vector2(worldPoint.x, worldPoint.y);
}

}  // namespace HalvaneEngine::UI
