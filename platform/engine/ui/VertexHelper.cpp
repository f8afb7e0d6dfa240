// The UI mesh builder.
#include "platform/engine/ui/VertexHelper.h"

#include "platform/system/Exception.h"

namespace HalvaneEngine::UI {

// Builds a mesh as a vertex list plus triangle indices, and converts it to and from a flat stream
// of three vertices per triangle. Indices are checked here on entry, which is why
// GetUIVertexStream can look vertices up unchecked.
void VertexHelper::AddTriangle(int32_t a, int32_t b, int32_t c) {
  int32_t n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
    throw System::ArgumentOutOfRangeException("A triangle index lies outside the vertices.");
  _indices.insert(_indices.end(), {a, b, c});
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the vertices are added, so the indices are relative to this quad: with 4 vertices
  // present, the triangles are (4, 5, 6) and (6, 7, 4).
  int32_t start = currentVertCount();
  for (const UIVertex& v : quad) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

UIVertex VertexHelper::PopulateUIVertex(int32_t i) const {
  if (i < 0 || i >= currentVertCount()) throw System::ArgumentOutOfRangeException("No vertex at that index.");
  return _verts[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int32_t i) {
  if (i < 0 || i >= currentVertCount()) throw System::ArgumentOutOfRangeException("No vertex at that index.");
  _verts[static_cast<size_t>(i)] = v;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(_indices.size());
  // Shared vertices are repeated, so a quad's 4 vertices become 6.
  for (int32_t i : _indices) stream.push_back(_verts[static_cast<size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // Leftover vertices that do not fill a triangle are dropped: 8 become 6. Nothing is merged, so
  // each triangle gets three vertices of its own.
  size_t whole = stream.size() - stream.size() % 3;
  for (size_t i = 0; i < whole; i += 3) {
    auto start = currentVertCount();
    _verts.push_back(stream[i]);
    _verts.push_back(stream[i + 1]);
    _verts.push_back(stream[i + 2]);
    _indices.insert(_indices.end(), {start, start + 1, start + 2});
  }
}

}  // namespace HalvaneEngine::UI
