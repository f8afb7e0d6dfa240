// Shadow effects over a flat triangle list: the base that hands the list to ModifyVertices, and the ring outline.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ui/Shadow.h"

// Rebuilds the graphic's mesh from its triangle list after ModifyVertices (which does nothing here), with the
// list borrowed from the shared list pool.
class ModifiedShadow : public HalvaneEngine::UI::Shadow {
  DRUNE_CLASS("", ModifiedShadow, HalvaneEngine::UI::Shadow);

public:
  ModifiedShadow() = default;
  void ModifyMesh(HalvaneEngine::UI::VertexHelper& vh) override;
  virtual void ModifyVertices(std::vector<HalvaneEngine::UIVertex>& verts);
};

// An outline of many shadow copies on concentric rings (ellipses when the distance's x and y differ): ring r of
// circleCount lies at r / circleCount of the distance with firstSample + (r - 1) x sampleIncrement copies, odd
// rings turned by half a step. The copies come first, the graphic's own vertices last.
class CircleOutline : public ModifiedShadow {
  DRUNE_CLASS("", CircleOutline, ModifiedShadow);

public:
  CircleOutline() = default;
  // Each setter keeps at least its lowest value (1, 2, 1) and marks the graphic's vertices dirty.
  int32_t circleCount() const { return m_circleCount; }
  void set_circleCount(int32_t value);
  int32_t firstSample() const { return m_firstSample; }
  void set_firstSample(int32_t value);
  int32_t sampleIncrement() const { return m_sampleIncrement; }
  void set_sampleIncrement(int32_t value);

  void ModifyVertices(std::vector<HalvaneEngine::UIVertex>& verts) override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  int32_t m_circleCount = 2;
  int32_t m_firstSample = 4;
  int32_t m_sampleIncrement = 2;
};
