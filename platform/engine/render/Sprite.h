// Sprites cut from two-dimensional textures (rect, pivot, pixels per unit, bounds in units, quad geometry that
// OverrideGeometry may replace, at most one fallback physics shape) and sprite atlases of named sprites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class SpriteMeshType : int32_t { FullRect = 0, Tight = 1 };
DRUNE_ENUM("HalvaneEngine", SpriteMeshType);
enum class SpritePackingMode : int32_t { Tight = 0, Rectangle = 1 };
DRUNE_ENUM("HalvaneEngine", SpritePackingMode);
enum class SpritePackingRotation : int32_t { None = 0, FlipHorizontal = 1, FlipVertical = 2, Rotate180 = 3, Any = 15 };
DRUNE_ENUM("HalvaneEngine", SpritePackingRotation);

class Sprite final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Sprite, EngineObject);

public:
  // The rect is in pixels of the texture and must lie inside it; the pivot is relative to the rect (0.5, 0.5 its
  // centre). A null texture or a pixels-per-unit that is not positive is an argument error.
  static System::Ref<Sprite> Create(Texture2D* texture, const Rect& rect, const Vector2& pivot,
                                    float pixelsPerUnit = 100.0f, uint32_t extrude = 0,
                                    SpriteMeshType meshType = SpriteMeshType::Tight, const Vector4& border = Vector4(),
                                    bool generateFallbackPhysicsShape = true);

  Bounds bounds() const { return _bounds; }
  Rect rect() const { return _rect; }
  Vector4 border() const { return _border; }
  Texture2D* texture() const { return _texture.get(); }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  Texture2D* associatedAlphaSplitTexture() const { return nullptr; }
  // In pixels from the rect's lower left corner.
  Vector2 pivot() const { return Vector2(_pivot.x * _rect.width, _pivot.y * _rect.height); }
  bool packed() const { return false; }
  SpritePackingMode packingMode() const { return SpritePackingMode::Rectangle; }
  SpritePackingRotation packingRotation() const { return SpritePackingRotation::None; }
  Rect textureRect() const { return _rect; }
  Vector2 textureRectOffset() const { return Vector2(); }
  // In units, relative to the pivot.
  const std::vector<Vector2>& vertices() const { return _vertices; }
  const std::vector<uint16_t>& triangles() const { return _triangles; }
  // In [0, 1] over the texture.
  const std::vector<Vector2>& uv() const { return _uv; }
  SpriteMeshType meshType() const { return _meshType; }
  uint32_t extrude() const { return _extrude; }

  int32_t GetPhysicsShapeCount() const { return static_cast<int32_t>(_physicsShapes.size()); }
  int32_t GetPhysicsShapePointCount(int32_t shapeIdx) const;
  // Vertices in pixels inside the rect, from its lower left corner; every index must name one of them and the
  // index count be a multiple of 3. Argument errors leave the geometry as it was.
  void OverrideGeometry(const std::vector<Vector2>& vertices, const std::vector<uint16_t>& triangles);

private:
  Sprite() = default;
  void SetGeometry(const std::vector<Vector2>& pixelVertices, std::vector<uint16_t> triangles);

  System::Ref<Texture2D> _texture;
  Rect _rect;
  Vector2 _pivot;
  float _pixelsPerUnit = 100.0f;
  uint32_t _extrude = 0;
  SpriteMeshType _meshType = SpriteMeshType::Tight;
  Vector4 _border;
  Bounds _bounds;
  std::vector<Vector2> _vertices;
  std::vector<uint16_t> _triangles;
  std::vector<Vector2> _uv;
  std::vector<std::vector<Vector2>> _physicsShapes;
};

namespace Sprakel {

class SpriteAtlas final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine.Sprakel", SpriteAtlas, EngineObject);

public:
  SpriteAtlas() = default;

  bool isVariant() const { return false; }
  const std::optional<std::string>& tag() const { return _tag; }
  void set_tag(std::optional<std::string> value) { _tag = std::move(value); }
  int32_t spriteCount() const { return static_cast<int32_t>(_sprites.size()); }
  bool CanBindTo(const Sprite* sprite) const;
  // The first sprite of that name; null for none.
  System::Ref<Sprite> GetSprite(const std::string& name) const;
  // Writes as many sprites as the array holds and returns how many the atlas has (of that name).
  int32_t GetSprites(std::vector<System::Ref<Sprite>>& sprites) const;
  int32_t GetSprites(std::vector<System::Ref<Sprite>>& sprites, const std::string& name) const;
  void Add(const System::Ref<Sprite>& sprite);

private:
  std::optional<std::string> _tag;
  std::vector<System::Ref<Sprite>> _sprites;
};

}  // namespace Sprakel
}  // namespace HalvaneEngine
