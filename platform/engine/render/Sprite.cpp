// Sprite geometry and atlas lookups.
#include "platform/engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Turns a pixel rect of a texture into a sprite's mesh data, and keeps lists of sprites that can
// be searched by name. Sprite::Create checks its arguments, stores the fields and then builds a
// four-corner quad through SetGeometry, which OverrideGeometry also ends in after its own checks.
// SetGeometry reads the texture, rect, pivot and pixels per unit from the sprite, so these must be
// set before it runs. SpriteAtlas holds references in the order they were added, and its lookups
// walk that list from the front.
System::Ref<Sprite> Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                                   uint32_t extrude, SpriteMeshType meshType, const Vector4& border,
                                   bool generateFallbackPhysicsShape) {
  if (texture == nullptr) throw System::ArgumentNullException("Value cannot be null.", "texture");
  // The negated comparison also refuses NaN, and the finite test refuses infinity; SetGeometry
  // divides by this number.
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
    throw System::ArgumentException("Pixels per unit must be a positive number.", "pixelsPerUnit");
  auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // One negated condition, so that a NaN in the rect fails it too. A rect of zero width or height
  // passes, as does one that ends exactly on the texture's edge.
  if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.x + rect.width <= w &&
        rect.y + rect.height <= h))
    throw System::ArgumentException("The sprite rect (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) +
                                        ", " + std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                                        ") lies outside the texture of " + std::to_string(texture->width()) + " x " +
                                        std::to_string(texture->height()) + " pixels.",
                                    "rect");
  System::Ref<Sprite> sprite(new Sprite());
  sprite->set_name(texture->name());
  sprite->_texture = texture;
  sprite->_rect = rect;
  sprite->_pivot = pivot;
  sprite->_pixelsPerUnit = pixelsPerUnit;
  sprite->_extrude = extrude;
  sprite->_meshType = meshType;
  sprite->_border = border;
  const std::vector<Vector2> quad = {{0, 0}, {0, rect.height}, {rect.width, rect.height}, {rect.width, 0}};
  sprite->SetGeometry(quad, {0, 1, 2, 2, 3, 0});
  // A copy of the quad in units, taken now; SetGeometry does not touch it, so a later
  // OverrideGeometry leaves the shape as it is.
  if (generateFallbackPhysicsShape) sprite->_physicsShapes.push_back(sprite->_vertices);
  return sprite;
}

// Places each pixel vertex relative to the pivot in units, and its uv over the whole texture. For
// a 64 x 32 rect at (0, 0) of a 128 x 128 texture, pivot (0.5, 0.5) and 100 pixels per unit, the
// vertex (64, 32) becomes (0.32, 0.16) with uv (0.5, 0.25).
void Sprite::SetGeometry(const std::vector<Vector2>& pixelVertices, std::vector<uint16_t> triangles) {
  Vector2 pivotPixels = pivot();
  auto tw = static_cast<float>(_texture->width()), th = static_cast<float>(_texture->height());
  std::vector<Vector2> vertices, uv;
  for (const Vector2& p : pixelVertices) {
    vertices.emplace_back((p.x - pivotPixels.x) / _pixelsPerUnit, (p.y - pivotPixels.y) / _pixelsPerUnit);
    uv.emplace_back((_rect.x + p.x) / tw, (_rect.y + p.y) / th);
  }
  _vertices = std::move(vertices);
  _uv = std::move(uv);
  _triangles = std::move(triangles);
  // The bounds cover the whole rect, whatever the geometry, as the engine's do.
  Vector3 size(_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit, 0.0f);
  Vector3 center((_rect.width * 0.5f - pivotPixels.x) / _pixelsPerUnit,
                 (_rect.height * 0.5f - pivotPixels.y) / _pixelsPerUnit, 0.0f);
  _bounds = Bounds(center, size);
}

int32_t Sprite::GetPhysicsShapePointCount(int32_t shapeIdx) const {
  if (shapeIdx < 0 || shapeIdx >= GetPhysicsShapeCount())
    throw System::IndexOutOfRangeException("The sprite has " + std::to_string(GetPhysicsShapeCount()) +
                                           " physics shapes; there is no shape " + std::to_string(shapeIdx) + ".");
  return static_cast<int32_t>(_physicsShapes[static_cast<size_t>(shapeIdx)].size());
}

void Sprite::OverrideGeometry(const std::vector<Vector2>& vertices, const std::vector<uint16_t>& triangles) {
  if (triangles.size() % 3 != 0)
    throw System::ArgumentException("The triangle index count must be a multiple of 3.", "triangles");
  for (const Vector2& v : vertices) {
    if (!(v.x >= 0 && v.y >= 0 && v.x <= _rect.width && v.y <= _rect.height))
      throw System::ArgumentException("The vertex " + v.ToString() + " lies outside the sprite's rect.", "vertices");
  }
  for (uint16_t i : triangles) {
    if (i >= vertices.size())
      throw System::ArgumentException("The index " + std::to_string(i) + " names no vertex (there are " +
                                          std::to_string(vertices.size()) + ").",
                                      "triangles");
  }
  SetGeometry(vertices, triangles);
}

namespace Sprakel {

// Compares identity, not names: another sprite of the same name does not bind.
bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
  return sprite != nullptr &&
         std::any_of(_sprites.begin(), _sprites.end(), [sprite](const auto& s) { return s.get() == sprite; });
}

System::Ref<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  for (const auto& s : _sprites)
    if (s->name() == name) return s;
  return nullptr;
}

// The return value may exceed the array's size, which tells the caller that some sprites were not
// written. Entries past the atlas's count keep what they held.
int32_t SpriteAtlas::GetSprites(std::vector<System::Ref<Sprite>>& sprites) const {
  size_t n = std::min(sprites.size(), _sprites.size());
  std::copy(_sprites.begin(), _sprites.begin() + static_cast<std::ptrdiff_t>(n), sprites.begin());
  return spriteCount();
}

int32_t SpriteAtlas::GetSprites(std::vector<System::Ref<Sprite>>& sprites, const std::string& name) const {
  int32_t count = 0;
  for (const auto& s : _sprites) {
    if (s->name() != name) continue;
    if (static_cast<size_t>(count) < sprites.size()) sprites[static_cast<size_t>(count)] = s;
    // Counted even when the array is full, so the result is the number of matches and not of
    // writes.
    ++count;
  }
  return count;
}

void SpriteAtlas::Add(const System::Ref<Sprite>& sprite) {
  if (!sprite) throw System::ArgumentNullException("Value cannot be null.", "sprite");
  _sprites.push_back(sprite);
}

}  // namespace Sprakel
}  // namespace HalvaneEngine
