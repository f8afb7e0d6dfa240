// The mesh builder of UI graphics: vertices and triangles, which mesh effects read and change.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/text/UIVertex.h"

namespace HalvaneEngine::UI {

using HalvaneEngine::UIVertex;

class VertexHelper {
public:
  void Clear() {
    _verts.clear();
    _indices.clear();
  }
  int32_t currentVertCount() const { return static_cast<int32_t>(_verts.size()); }
  int32_t currentIndexCount() const { return static_cast<int32_t>(_indices.size()); }
  void AddVert(const Vector3& position, const Color& color, const Vector2& uv0) {
    _verts.push_back(UIVertex{position, Vector3(0.0f, 0.0f, -1.0f), color, uv0});
  }
  void AddVert(const UIVertex& v) { _verts.push_back(v); }
  // Indices outside the vertices are refused, so a mesh never points past its vertices.
  void AddTriangle(int32_t a, int32_t b, int32_t c);
  // Four corners, two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // Out-of-range indices raise ArgumentOutOfRangeException.
  UIVertex PopulateUIVertex(int32_t i) const;
  void SetUIVertex(const UIVertex& v, int32_t i);
  // The mesh as a flat triangle list, three vertices per triangle, in index order.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Replaces nothing: appends the list's vertices and one triangle per three of them.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  const std::vector<UIVertex>& vertices() const { return _verts; }
  const std::vector<int32_t>& indices() const { return _indices; }

private:
  std::vector<UIVertex> _verts;
  std::vector<int32_t> _indices;
};

// A component that changes a graphic's mesh after the graphic builds it (shadows, outlines).
class IMeshModifier {
public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace HalvaneEngine::UI
