// HalvaneEngine.Sprite: cutting sprites from textures, their geometry, physics shapes and packing.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Sprite.h"

namespace Quick {

using HalvaneEngine::Rect;
using HalvaneEngine::Sprite;
using HalvaneEngine::SpriteMeshType;
using HalvaneEngine::Texture2D;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector4;

// Exposes Sprite to scripts in a single Export() pass, where a ClassBuilder collects a static
// factory, read-only state and a few physics and geometry calls. Sprites are obtained from the
// factory, since no constructor is offered. Most entries hand a native member pointer straight to
// the builder; lambdas stand in where arguments may be left out or a result has to be converted.
DRUNE_JS_BINDING(HalvaneEngine_SpriteJsBinding, Sprite);

void HalvaneEngine_SpriteJsBinding::Export() {
  ClassBuilder<Sprite> c(*this, "HalvaneEngine");
  c.no_constructor();
  // A pointer to Sprite::Create would carry no default arguments, so each accepted length has its
  // own lambda and C++ settles whatever is left out. The lengths run from three to eight without a
  // gap, so count alone tells them apart: for five arguments only the form ending in extrude fits.
  c.static_method(
      "Create",
      [](Texture2D* t, const Rect& r, const Vector2& p) { return Sprite::Create(t, r, p); },
      [](Texture2D* t, const Rect& r, const Vector2& p, float ppu) { return Sprite::Create(t, r, p, ppu); },
      [](Texture2D* t, const Rect& r, const Vector2& p, float ppu, uint32_t extrude) {
        return Sprite::Create(t, r, p, ppu, extrude);
      },
      [](Texture2D* t, const Rect& r, const Vector2& p, float ppu, uint32_t extrude, SpriteMeshType mesh) {
        return Sprite::Create(t, r, p, ppu, extrude, mesh);
      },
      [](Texture2D* t, const Rect& r, const Vector2& p, float ppu, uint32_t extrude, SpriteMeshType mesh,
         const Vector4& border) { return Sprite::Create(t, r, p, ppu, extrude, mesh, border); },
      [](Texture2D* t, const Rect& r, const Vector2& p, float ppu, uint32_t extrude, SpriteMeshType mesh,
         const Vector4& border, bool physics) { return Sprite::Create(t, r, p, ppu, extrude, mesh, border, physics); });
  // From here through uv each property has a getter and no setter, so assignment is not a way to
  // change a sprite.
  c.property("bounds", &Sprite::bounds);
  c.property("rect", &Sprite::rect);
  c.property("border", &Sprite::border);
  c.property("texture", &Sprite::texture);
  c.property("pixelsPerUnit", &Sprite::pixelsPerUnit);
  c.property("associatedAlphaSplitTexture", &Sprite::associatedAlphaSplitTexture);
  c.property("pivot", &Sprite::pivot);
  c.property("packed", &Sprite::packed);
  c.property("packingMode", &Sprite::packingMode);
  c.property("packingRotation", &Sprite::packingRotation);
  c.property("textureRect", &Sprite::textureRect);
  c.property("textureRectOffset", &Sprite::textureRectOffset);
  c.property("vertices", &Sprite::vertices);
  // Indices reach scripts as plain numbers.
  c.property("triangles", [](const Sprite& s) { return std::vector<int32_t>(s.triangles().begin(), s.triangles().end()); });
  c.property("uv", &Sprite::uv);
  c.method("GetPhysicsShapeCount", &Sprite::GetPhysicsShapeCount);
  c.method("GetPhysicsShapePointCount", &Sprite::GetPhysicsShapePointCount);
  // Takes its data through a call, since vertices, triangles and uv are registered without
  // setters.
  c.method("OverrideGeometry", &Sprite::OverrideGeometry);
}

}  // namespace Quick
