// The UI layer's mesh effects: the base that re-dirties its graphic, the drop shadow and the four-way outline.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UIBehaviour.h"
#include "platform/engine/ui/VertexHelper.h"

namespace HalvaneEngine::UI {

// Changes the mesh of the graphic on its own object after the graphic builds it; enabling, disabling and
// changing a setting mark that graphic's vertices dirty so the mesh is built again.
class BaseMeshEffect : public EventSystems::UIBehaviour, public IMeshModifier {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.UI", BaseMeshEffect, EventSystems::UIBehaviour);

public:
  // The graphic on the same object; null when there is none.
  Graphic* graphic() const;
  void OnEnable() override;
  void OnDisable() override;

protected:
  BaseMeshEffect() = default;
  void MarkGraphicDirty() const;
};

// A copy of the mesh under it, moved by the effect distance and coloured with the effect colour.
class Shadow : public BaseMeshEffect {
  DRUNE_CLASS("HalvaneEngine.UI", Shadow, BaseMeshEffect);

public:
  static constexpr float kMaxEffectDistance = 600.0f;

  Shadow() = default;
  const Color& effectColor() const { return _effectColor; }
  void set_effectColor(const Color& value);
  // Each coordinate is kept within ±600.
  const Vector2& effectDistance() const { return _effectDistance; }
  void set_effectDistance(const Vector2& value);
  bool useGraphicAlpha() const { return _useGraphicAlpha; }
  void set_useGraphicAlpha(bool value);

  // Inactive effects leave the mesh alone.
  void ModifyMesh(VertexHelper& vh) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  // Appends the vertices [start, end) unchanged and turns the range itself into the copy: moved by (x, y), in
  // `color`, whose alpha is multiplied by each vertex's own when the graphic's alpha is used (in bytes).
  void ApplyShadow(std::vector<UIVertex>& verts, const Color& color, int32_t start, int32_t end, float x,
                   float y) const;

private:
  Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 _effectDistance{1.0f, -1.0f};
  bool _useGraphicAlpha = true;
};

// Four shadows at (x, y), (x, -y), (-x, y) and (-x, -y), drawn under the graphic's own mesh.
class Outline : public Shadow {
  DRUNE_CLASS("HalvaneEngine.UI", Outline, Shadow);

public:
  Outline() = default;
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace HalvaneEngine::UI
