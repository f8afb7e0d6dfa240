// Ring outlines: shadow copies placed on concentric rings.
#include "display/text/ModifiedShadow.h"

#include <algorithm>
#include <cmath>

#include "display/text/ListPool.h"

using HalvaneEngine::UIVertex;

// Unpacks the mesh into a flat triangle list, lets the override change it, and refills the cleared
// mesh from it. The list goes back to the pool last, since its contents are needed until then.
void ModifiedShadow::ModifyMesh(HalvaneEngine::UI::VertexHelper& vh) {
  if (!IsActive()) return;
  auto list = ListPool<UIVertex>::Get();
  vh.GetUIVertexStream(*list);
  ModifyVertices(*list);
  vh.Clear();
  vh.AddUIVertexTriangleStream(*list);
  ListPool<UIVertex>::Release(list);
}

void ModifiedShadow::ModifyVertices(std::vector<UIVertex>& verts) { (void)verts; }

void CircleOutline::set_circleCount(int32_t value) {
  // At least 1, because ModifyVertices divides the distance by this count.
  m_circleCount = std::max(value, 1);
  MarkGraphicDirty();
}

void CircleOutline::set_firstSample(int32_t value) {
  m_firstSample = std::max(value, 2);
  MarkGraphicDirty();
}

void CircleOutline::set_sampleIncrement(int32_t value) {
  m_sampleIncrement = std::max(value, 1);
  MarkGraphicDirty();
}

void CircleOutline::ModifyVertices(std::vector<UIVertex>& verts) {
  if (!IsActive()) return;
  // Sum of the copies over all rings: the defaults 2, 4 and 2 give 2 * (8 + 2) / 2 = 10, which is
  // 4 + 6.
  int32_t total = m_circleCount * (2 * m_firstSample + (m_circleCount - 1) * m_sampleIncrement) / 2;
  // One block more than the copies, for the graphic's own vertices.
  size_t needed = verts.size() * static_cast<size_t>(total + 1);
  if (verts.capacity() < needed) verts.reserve(needed);
  auto n = static_cast<int32_t>(verts.size());
  float dx = effectDistance().x / static_cast<float>(m_circleCount);
  float dy = effectDistance().y / static_cast<float>(m_circleCount);
  int32_t first = 0;
  int32_t samples = m_firstSample;
  for (int32_t r = 1; r <= m_circleCount; ++r) {
    float rx = dx * static_cast<float>(r), ry = dy * static_cast<float>(r);
    if (samples >= 1) {
      float step = 6.2831855f / static_cast<float>(samples);
      // With 4 samples the step is about 1.571, so ring 1 starts at about 0.785 and ring 2 at 0.
      float angle = r % 2 == 1 ? step / 2.0f : 0.0f;
      for (int32_t s = 0; s < samples; ++s) {
        ApplyShadow(verts, effectColor(), first, first + n, rx * std::cos(angle), ry * std::sin(angle));
        // Moves to the next block of n vertices; with n = 6 and 10 copies the last block starts at
        // 60.
        first += n;
        angle += step;
      }
    }
    samples += m_sampleIncrement;
  }
}

void CircleOutline::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  ModifiedShadow::CopyFieldsTo(clone, map);
  auto& c = static_cast<CircleOutline&>(clone);
  c.m_circleCount = m_circleCount;
  c.m_firstSample = m_firstSample;
  c.m_sampleIncrement = m_sampleIncrement;
}
