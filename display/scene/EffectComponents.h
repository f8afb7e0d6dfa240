// Small effect components placed by scenes and templates: an arced flight, a direction pad, a scrolling light
// band, a delayed show, water waves, a mesh tint and a camera's outline pass.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Ref.h"
#include "resources/SuperTween.h"

// Flies its object from `start` to `end` in `flyTime` seconds of game time, lifted by `curve` over the normalised
// time and pointing along its path; past the end it calls `callBack` and destroys its object. The clock runs
// from the component's start, so Fly is meant to follow at once.
class BallisticControl : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", BallisticControl, HalvaneEngine::FrameBehaviour);

public:
  BallisticControl() = default;

  System::Ref<HalvaneEngine::AnimationCurve> curve;
  float flyTime = 0;
  HalvaneEngine::Vector3 start;
  HalvaneEngine::Vector3 end;
  float startTime = 0;
  std::function<void()> callBack;
  bool show = false;

  // Hides the object until its first moved frame.
  void Fly(const HalvaneEngine::Vector3& _start, const HalvaneEngine::Vector3& _end, std::function<void()> _callBack);
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

// A virtual direction pad: after a press inside the area (anywhere without `rect`), announces every frame while
// button 0 stays held which side of the area the pointer is towards ("clickMove"), and "clickUp" at release.
class ClickMove : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", ClickMove, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* MOVE = "clickMove";
  static constexpr const char* UP = "clickUp";
  enum class Direction : int32_t { UP = 0, DOWN = 1, RIGHT = 2, LEFT = 3 };

  ClickMove() = default;

  System::Ref<HalvaneEngine::Canvas> canvas;
  System::Ref<HalvaneEngine::RectTransform> rect;
  HalvaneEngine::Rect clickArea;
  bool isDown = false;

  // The direction of canvas point p against the area's corners.
  static Direction DirectionOf(const HalvaneEngine::Rect& area, const HalvaneEngine::Vector3& p);

  void Start() override;
  void Update() override;
  void OnDisable() override { isDown = false; }
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

namespace effect {

// Sweeps a light band across the first UI image below it through its own copy of the image's material, one sweep
// each `delay` seconds; a new sprite restarts the band with that sprite's offsets and scales.
class LightningMove : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("effect", LightningMove, HalvaneEngine::FrameBehaviour);

public:
  LightningMove() = default;

  bool uMove = false;
  float moveSpeed = 1;
  float strongFix = 1;
  float delay = 0;
  System::Ref<HalvaneEngine::UI::Image> image;
  float fix = 0;
  bool isMoving = false;
  float waitStartTime = 0;
  System::Ref<HalvaneEngine::Sprite> sp;

  void Start() override;
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void SetUp();
  HalvaneEngine::Material* Mat() const;
};

// Hides its object when it starts and shows it `delayTime` seconds later; destroyed first, it never shows it.
class DelayShow : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("effect", DelayShow, HalvaneEngine::FrameBehaviour);

public:
  DelayShow() = default;

  float delayTime = 1;
  // The pending delayed call, -1 for none.
  int32_t index = -1;

  void Start() override;
  void OnDestroy() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  // The runner that holds the call, so the cancel reaches it even after the bus of tweens was replaced.
  System::Ref<superTween::SuperTweenScript> runner;
};

// Moves a water material's wave offsets with the time since the scene loaded, kept within [-0.5, 0.5].
class Water : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("effect", Water, HalvaneEngine::FrameBehaviour);

public:
  Water() = default;

  System::Ref<HalvaneEngine::Material> material;
  HalvaneEngine::Vector4 waveScale4;
  HalvaneEngine::Vector4 offsetClamped;
  HalvaneEngine::Vector4 waveSpeed;
  float waveScale = 0;

  void Start() override;
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

}  // namespace effect

// Tints every vertex of its mesh filter's own mesh with one colour.
class MeshColorControl : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", MeshColorControl, HalvaneEngine::FrameBehaviour);

public:
  MeshColorControl() = default;

  HalvaneEngine::Color color{0, 0, 0, 0};
  std::vector<HalvaneEngine::Color> colorList;
  System::Ref<HalvaneEngine::Mesh> mesh;

  void Awake() override;
  // Without a mesh only the colour is kept.
  void SetColor(const HalvaneEngine::Color& _color);
  HalvaneEngine::Color GetColor() const { return color; }
};

// Makes its camera an outline pass: a transparent clear, a depth texture, and the image through
// "Custom/Mesh_Outline" to the screen.
class MeshOutlineCameraScript : public HalvaneEngine::FrameBehaviour, public HalvaneEngine::IRenderImageHandler {
  DRUNE_CLASS("", MeshOutlineCameraScript, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* kShaderName = "Custom/Mesh_Outline";
  MeshOutlineCameraScript() = default;

  System::Ref<HalvaneEngine::Material> mat;

  // Without that shader the image goes to the screen unchanged.
  void Start() override;
  void OnRenderImage(HalvaneEngine::RenderTexture* source, HalvaneEngine::RenderTexture* destination) override;
};
