// Outline and drop shadow of the engine's 3D text, made of child copies of the text that follow its string and
// alpha after each frame's updates.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/text/TextMesh.h"
#include "platform/system/Ref.h"

// Eight copies around the text, each outlineWidth along its direction; the copies' alpha is the outline's times
// the source's squared.
class TextMeshOutline : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", TextMeshOutline, HalvaneEngine::FrameBehaviour);

public:
  static const std::array<HalvaneEngine::Vector2, 8> vs;

  TextMeshOutline() = default;
  void SetOutlineColor(const HalvaneEngine::Color& color);
  void SetOutlineWidth(float width);
  // The copies' depth offset; the field keeps its value.
  void SetOffsetZ(float offset);

  float outlineWidth = 0;
  HalvaneEngine::Color outlineColor = HalvaneEngine::Color::clear;
  float offsetZ = 0;

  const std::array<System::Ref<HalvaneEngine::TextMesh>, 8>& clones() const { return _clones; }

  void Awake() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void Recolour();
  void SetCopiesActive(bool active);

  System::Ref<HalvaneEngine::TextMesh> _tm;
  std::array<System::Ref<HalvaneEngine::TextMesh>, 8> _clones;
  std::string _text;
  float _alpha = 0;
};

// One copy under the text at the offset's x and y, with its z as depth offset; alpha is the shadow's times the
// source's.
class TextMeshShadow : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", TextMeshShadow, HalvaneEngine::FrameBehaviour);

public:
  TextMeshShadow() = default;
  void SetShadowColor(const HalvaneEngine::Color& color);
  void SetShadowOffset(const HalvaneEngine::Vector3& offset);

  HalvaneEngine::Vector3 offset;
  HalvaneEngine::Color shadowColor = HalvaneEngine::Color::clear;

  const System::Ref<HalvaneEngine::TextMesh>& clone() const { return _clone; }

  void Awake() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void Recolour();

  System::Ref<HalvaneEngine::TextMesh> _tm;
  System::Ref<HalvaneEngine::TextMesh> _clone;
  std::string _text;
  float _alpha = 0;
};
