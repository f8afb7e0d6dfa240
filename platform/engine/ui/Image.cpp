// Images, raw images and masks.
#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Texture2D.h"

namespace HalvaneEngine::UI {

namespace {

// Turns sprites and textures into quads, sizes graphics to their pictures, tests pointer hits
// against sprite alpha and culls graphics against the masks above them. The setters here store a
// value and mark the graphic dirty; OnPopulateMesh later reads the stored state and ends in one
// shared quad helper. Masks enter a process-wide list when constructed and leave it when
// destroyed, and PerformClipping walks that list to work out a clip for each graphic below an
// active mask.
std::vector<Mask*>& Masks() {
  // Never destroyed: objects freed at exit still unregister themselves.
  static auto* const list = new std::vector<Mask*>();
  return *list;
}

// The indices count back from the end, so the quad can be appended to a mesh that already has
// vertices: with 4 vertices before it, n is 8 and the triangles are 4-5-6 and 6-7-4.
void Quad(VertexHelper& vh, const Rect& r, const Rect& uv, const Color& c) {
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(uv.xMin(), uv.yMin()));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(uv.xMin(), uv.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(uv.xMax(), uv.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(uv.xMax(), uv.yMin()));
  int32_t n = vh.currentVertCount();
  vh.AddTriangle(n - 4, n - 3, n - 2);
  vh.AddTriangle(n - 2, n - 1, n - 4);
}

// Scales the sprite's pixel rectangle to texture fractions: a 64x32 area at (128, 0) in a 256x256
// texture gives (0.5, 0, 0.25, 0.125). Without a usable texture size the whole 0 to 1 range is
// returned, which also avoids a division by zero.
Rect SpriteUv(const Sprite* s) {
  if (s == nullptr || s->texture() == nullptr || s->texture()->width() <= 0 || s->texture()->height() <= 0)
    return Rect(0, 0, 1, 1);
  float w = static_cast<float>(s->texture()->width()), h = static_cast<float>(s->texture()->height());
  Rect r = s->textureRect();
  return Rect(r.x / w, r.y / h, r.width / w, r.height / h);
}

}  // namespace

const System::Ref<Material>& Image::defaultETC1GraphicMaterial() {
  // Built on the first call and shared by all later callers, so the shader is looked up once.
  static const System::Ref<Material> material = System::MakeRef<Material>(Shader::Find("UI/Default").get());
  return material;
}

void Image::set_sprite(const System::Ref<Sprite>& value) {
  // Only a different sprite object counts as a change; setting the same one again triggers no
  // rebuild.
  if (_sprite.get() == value.get()) return;
  _sprite = value;
  SetAllDirty();
}
void Image::set_overrideSprite(const System::Ref<Sprite>& value) {
  if (_overrideSprite.get() == value.get()) return;
  _overrideSprite = value;
  SetAllDirty();
}
void Image::set_type(Type value) {
  _type = value;
  SetVerticesDirty();
}
void Image::set_preserveAspect(bool value) {
  _preserveAspect = value;
  SetVerticesDirty();
}
void Image::set_fillCenter(bool value) {
  _fillCenter = value;
  SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod value) {
  _fillMethod = value;
  // The origin's meaning depends on the method, so it starts again at 0. Set the method first and
  // the origin after it, or the origin is lost.
  _fillOrigin = 0;
  SetVerticesDirty();
}
void Image::set_fillAmount(float value) {
  // NaN has to go here: it would fail the "<= 0" test in OnPopulateMesh and reach the vertex
  // positions.
  _fillAmount = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
  SetVerticesDirty();
}
void Image::set_fillClockwise(bool value) {
  _fillClockwise = value;
  SetVerticesDirty();
}
void Image::set_fillOrigin(int32_t value) {
  _fillOrigin = value;
  SetVerticesDirty();
}
void Image::set_useSpriteMesh(bool value) {
  _useSpriteMesh = value;
  SetVerticesDirty();
}

System::Ref<Texture> Image::mainTexture() const {
  const Sprite* s = overrideSprite().get();
  // The material's texture and the white one stand in only when there is no sprite at all. White
  // leaves the graphic's plain colour visible.
  if (s == nullptr) {
    System::Ref<Material> m = material();
    if (m && m->mainTexture()) return m->mainTexture();
    return Texture2D::whiteTexture();
  }
  return System::Ref<Texture>(s->texture());
}

bool Image::hasBorder() const {
  const Sprite* s = overrideSprite().get();
  if (s == nullptr) return false;
  Vector4 b = s->border();
  return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

float Image::pixelsPerUnit() const {
  float spritePixelsPerUnit = overrideSprite() ? overrideSprite()->pixelsPerUnit() : 100.0f;
  float reference = 100.0f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
  // A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 300 sprite pixels
  // cover 150 canvas units. A reference of 0 or less gives 1 instead of a division by zero.
  return reference > 0 ? spritePixelsPerUnit / reference : 1.0f;
}

System::Ref<Material> Image::material() const { return MaskableGraphic::material(); }

void Image::SetNativeSize() {
  const Sprite* s = overrideSprite().get();
  RectTransform* rt = rectTransform();
  if (s == nullptr || rt == nullptr) return;
  float ppu = pixelsPerUnit();
  // Written as a negation so that NaN is turned away along with 0 and negative values.
  if (!(ppu > 0)) return;
  Rect r = s->rect();
  // The size delta is measured against the span between the anchors, so they are brought together
  // to make it the full size.
  rt->set_anchorMax(rt->anchorMin());
  rt->set_sizeDelta(Vector2(r.width / ppu, r.height / ppu));
  SetAllDirty();
}

float Image::preferredWidth() const {
  const Sprite* s = overrideSprite().get();
  float ppu = pixelsPerUnit();
  if (s == nullptr || !(ppu > 0)) return 0;
  // Sliced and tiled images can stretch in the middle, so they ask only for their two side
  // borders: 12 + 12 pixels at a ratio of 2 make 12 units.
  if (_type == Type::Sliced || _type == Type::Tiled) return (s->border().x + s->border().z) / ppu;
  return s->rect().width / ppu;
}

float Image::preferredHeight() const {
  const Sprite* s = overrideSprite().get();
  float ppu = pixelsPerUnit();
  if (s == nullptr || !(ppu > 0)) return 0;
  if (_type == Type::Sliced || _type == Type::Tiled) return (s->border().y + s->border().w) / ppu;
  return s->rect().height / ppu;
}

bool Image::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
  if (_alphaThreshold <= 0) return true;
  // Alpha ends at 1, so a higher threshold can't be met and the texture needn't be read.
  if (_alphaThreshold > 1) return false;
  const Sprite* s = overrideSprite().get();
  RectTransform* rt = rectTransform();
  if (s == nullptr || rt == nullptr || s->texture() == nullptr) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
  Rect r = GetPixelAdjustedRect();
  if (!(r.width > 0) || !(r.height > 0)) return false;
  // The point becomes a fraction of the rectangle, then a texel: with x from -50 and width 100,
  // local x 0 gives u = 0.5, and a texture area starting at 32 and 64 wide gives texel 64.
  float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
  Rect tr = s->textureRect();
  int32_t x = static_cast<int32_t>(std::floor(tr.x + u * tr.width));
  int32_t y = static_cast<int32_t>(std::floor(tr.y + v * tr.height));
  try {
    return s->texture()->GetPixel(x, y).a >= _alphaThreshold;
  } catch (const System::Exception& e) {
    Debug::LogError("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be "
                    "read. " + std::string(e.what()));
    return true;
  }
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  const Sprite* s = overrideSprite().get();
  Rect r = GetPixelAdjustedRect();
  Rect uv = SpriteUv(s);
  // Shrinks one side to the sprite's ratio, and the pivot decides where the spare room goes. A
  // 200x100 sprite in a 100x100 rectangle gets height 50, and pivot y 0.5 moves it up by 25. The
  // size checks keep both ratios free of division by zero.
  if (_preserveAspect && s != nullptr && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
    float spriteRatio = s->rect().width / s->rect().height, rectRatio = r.width / r.height;
    Vector2 pivot = rectTransform()->pivot();
    if (spriteRatio > rectRatio) {
      float h = r.width / spriteRatio;
      r = Rect(r.x, r.y + (r.height - h) * pivot.y, r.width, h);
    } else {
      float w = r.height * spriteRatio;
      r = Rect(r.x + (r.width - w) * pivot.x, r.y, w, r.height);
    }
  }
  if (_type == Type::Filled) {
    // An empty fill adds no vertices at all.
    if (_fillAmount <= 0) return;
    if (_fillMethod == FillMethod::Horizontal) {
      // Position and UV are cut by the same fraction, so the picture is uncovered and not
      // squeezed. With width 200, amount 0.25 and origin 1, the quad is the last 50 units and
      // shows the last quarter of the UVs. An origin other than 1 fills from the low side.
      float w = r.width * _fillAmount, uw = uv.width * _fillAmount;
      if (_fillOrigin == 1) {
        r = Rect(r.xMax() - w, r.y, w, r.height);
        uv = Rect(uv.xMax() - uw, uv.y, uw, uv.height);
      } else {
        r = Rect(r.x, r.y, w, r.height);
        uv = Rect(uv.x, uv.y, uw, uv.height);
      }
    } else if (_fillMethod == FillMethod::Vertical) {
      float h = r.height * _fillAmount, uh = uv.height * _fillAmount;
      if (_fillOrigin == 1) {
        r = Rect(r.x, r.yMax() - h, r.width, h);
        uv = Rect(uv.x, uv.yMax() - uh, uv.width, uh);
      } else {
        r = Rect(r.x, r.y, r.width, h);
        uv = Rect(uv.x, uv.y, uv.width, uh);
      }
    }
  }
  Quad(vh, r, uv, color());
}

void Image::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  // The base copies its own fields first. The clone must be an Image, as the cast is unchecked,
  // and it shares the sprites by reference.
  MaskableGraphic::CopyFieldsTo(clone, map);
  auto& i = static_cast<Image&>(clone);
  i._sprite = _sprite;
  i._overrideSprite = _overrideSprite;
  i._type = _type;
  i._preserveAspect = _preserveAspect;
  i._fillCenter = _fillCenter;
  i._fillMethod = _fillMethod;
  i._fillAmount = _fillAmount;
  i._fillClockwise = _fillClockwise;
  i._fillOrigin = _fillOrigin;
  i._alphaThreshold = _alphaThreshold;
  i._useSpriteMesh = _useSpriteMesh;
}

// ---- RawImage -------------------------------------------------------------------------------------------------

void RawImage::set_texture(const System::Ref<Texture>& value) {
  if (_texture.get() == value.get()) return;
  _texture = value;
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::set_uvRect(const Rect& value) {
  _uvRect = value;
  SetVerticesDirty();
}

// Looks in order at its own texture, the material's and plain white, so SetNativeSize may take its
// size from a fallback.
System::Ref<Texture> RawImage::mainTexture() const {
  if (_texture) return _texture;
  System::Ref<Material> m = material();
  if (m && m->mainTexture()) return m->mainTexture();
  return Texture2D::whiteTexture();
}

void RawImage::SetNativeSize() {
  System::Ref<Texture> t = mainTexture();
  RectTransform* rt = rectTransform();
  if (!t || rt == nullptr) return;
  rt->set_anchorMax(rt->anchorMin());
  // Only the shown part counts: a 256-pixel-wide texture with a UV width of 0.5 becomes 128 wide.
  rt->set_sizeDelta(Vector2(static_cast<float>(t->width()) * _uvRect.width,
                            static_cast<float>(t->height()) * _uvRect.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) { Quad(vh, GetPixelAdjustedRect(), _uvRect, color()); }

void RawImage::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  MaskableGraphic::CopyFieldsTo(clone, map);
  auto& r = static_cast<RawImage&>(clone);
  r._texture = _texture;
  r._uvRect = _uvRect;
}

// ---- Mask -----------------------------------------------------------------------------------------------------

Mask::Mask() {
  CanvasUpdateRegistry::Install();
  // The list holds raw pointers for the mask's whole life, enabled or not, so the destructor must
  // take this one out and PerformClipping must check for activity.
  Masks().push_back(this);
}
Mask::~Mask() { std::erase(Masks(), this); }

bool Mask::IsRaycastLocationValid(const Vector2& sp, Camera* eventCamera) const {
  // An inactive mask filters nothing, so hits pass through.
  if (!IsActive()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransformOrNull(), sp, eventCamera);
}

Rect Mask::CanvasRect() const {
  RectTransform* rt = rectTransformOrNull();
  Canvas* c = Canvas::Find(transform());
  if (rt == nullptr || c == nullptr) return Rect::zero;
  auto corners = rt->WorldCorners();
  // Measuring in the root canvas's space lets PerformClipping intersect masks that sit in
  // different nested canvases.
  const Transform* ct = c->rootCanvas()->transform();
  Vector3 a = ct->InverseTransformPoint(corners[0]), b = ct->InverseTransformPoint(corners[2]);
  // Sorting each axis keeps width and height from going negative when a scale flips the corners.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

void Mask::PerformClipping() {
  // Loops over a copy, so a mask registered during the pass can't invalidate the iteration.
  for (Mask* m : std::vector<Mask*>(Masks())) {
    if (m->IsDestroyed() || !m->IsActive() || m->transform() == nullptr) continue;
    std::vector<System::Ref<Component>> below =
        m->transform()->GetComponentsInChildren(System::TypeOf<MaskableGraphic>(), false);
    for (const auto& c : below) {
      auto* g = static_cast<MaskableGraphic*>(c.get());
      // A mask doesn't clip the graphic on its own object. A graphic under several masks is
      // visited once for each, and each visit works out the same full clip from scratch.
      if (g->sceneObject() == m->sceneObject() || !g->maskable()) continue;
      // The clip is what every mask above the graphic leaves visible.
      bool any = false;
      Rect clip;
      for (const Transform* t = g->transform()->parent(); t != nullptr; t = t->parent()) {
        System::Ref<Component> mc = t->GetComponent(System::TypeOf<Mask>());
        auto* mask = static_cast<Mask*>(mc.get());
        if (mask == nullptr || !mask->IsActive()) continue;
        Rect r = mask->CanvasRect();
        if (!any) {
          clip = r;
          any = true;
        } else {
          float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
          float x1 = std::min(clip.xMax(), r.xMax()), y1 = std::min(clip.yMax(), r.yMax());
          // Spans 0 to 100 and 60 to 200 leave 60 to 100. Without overlap the clip becomes zero,
          // not an inverted rectangle, and stays zero for the masks further up.
          clip = x1 > x0 && y1 > y0 ? Rect::MinMaxRect(x0, y0, x1, y1) : Rect::zero;
        }
      }
      if (any) g->Cull(clip, true);
    }
  }
}

void Mask::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIBehaviour::CopyFieldsTo(clone, map);
  static_cast<Mask&>(clone)._showMaskGraphic = _showMaskGraphic;
}

}  // namespace HalvaneEngine::UI
