// Mesh effects: shadow copies of a graphic's triangles.
#include "platform/engine/ui/Shadow.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace HalvaneEngine::UI {

// Rebuilds a finished UI mesh with shifted, recoloured copies placed ahead of the original
// triangles. ModifyMesh expands the mesh into a flat triangle list, lets ApplyShadow grow it, then
// clears the helper and loads the list back. Outline runs four such passes in place of one. The
// setters and the enable and disable hooks never touch the mesh; they mark the graphic dirty, and
// the copies follow when its mesh is next built.
Graphic* BaseMeshEffect::graphic() const {
  if (sceneObject() == nullptr) return nullptr;
  return sceneObject()->GetComponent<Graphic>().get();
}

void BaseMeshEffect::MarkGraphicDirty() const {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() { MarkGraphicDirty(); }
void BaseMeshEffect::OnDisable() { MarkGraphicDirty(); }

void Shadow::set_effectColor(const Color& value) {
  _effectColor = value;
  MarkGraphicDirty();
}

void Shadow::set_effectDistance(const Vector2& value) {
  _effectDistance = Vector2(std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance),
                            std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance));
  MarkGraphicDirty();
}

void Shadow::set_useGraphicAlpha(bool value) {
  _useGraphicAlpha = value;
  MarkGraphicDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, const Color& color, int32_t start, int32_t end, float x,
                         float y) const {
  verts.reserve(verts.size() + static_cast<size_t>(std::max(0, end - start)));
  for (int32_t i = start; i < end; ++i) {
    UIVertex v = verts[static_cast<size_t>(i)];
    // The original goes to the back so that it comes later in the triangle order and is drawn over
    // its copy.
    verts.push_back(v);
    v.position = Vector3(v.position.x + x, v.position.y + y, v.position.z);
    Color32 c(color);
    if (_useGraphicAlpha) {
      Color32 own(v.color);
      // The product is at most 255 * 255, so the quotient fits a byte: 128 and 128 give 16384 /
      // 255 = 64.
      c.a = static_cast<uint8_t>(static_cast<int32_t>(c.a) * static_cast<int32_t>(own.a) / 255);
    }
    v.color = Color(c);
    verts[static_cast<size_t>(i)] = v;
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ApplyShadow(stream, _effectColor, 0, static_cast<int32_t>(stream.size()), _effectDistance.x, _effectDistance.y);
  // The stream already holds the original triangles, so without this they would be in the mesh
  // twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void Shadow::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  BaseMeshEffect::CopyFieldsTo(clone, map);
  // The cast is unchecked: the clone must be a Shadow or a subclass. Outline adds no fields, so
  // this copy serves it too.
  auto& s = static_cast<Shadow&>(clone);
  s._effectColor = _effectColor;
  s._effectDistance = _effectDistance;
  s._useGraphicAlpha = _useGraphicAlpha;
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  auto n = static_cast<int32_t>(stream.size());
  const float x = effectDistance().x, y = effectDistance().y;
  const float offsets[4][2] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
  // Each pass turns the range of the graphic's own vertices (always last) into one more copy.
  int32_t start = 0;
  // With n = 6 the passes cover [0, 6), [6, 12), [12, 18) and [18, 24), and the originals end in
  // [24, 30).
  for (const auto& o : offsets) {
    ApplyShadow(stream, effectColor(), start, start + n, o[0], o[1]);
    start += n;
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

}  // namespace HalvaneEngine::UI
