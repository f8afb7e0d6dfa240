// Pinch and mouse-wheel zoom gestures announced on the event bus as "ScaleChange".
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Ref.h"

namespace screenScale {

// Listeners take (listener id, float factor, Vector2 screen position) on the instance's own scene object. The
// object belongs to the current scene: after a scene load the next Instance builds a fresh one.
class ScreenScale : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("screenScale", ScreenScale, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* SCALE_CHANGE = "ScaleChange";
  static constexpr const char* ObjectName = "ScreenScaleGameObject";

  ScreenScale() = default;
  static ScreenScale* Instance();
  // The instance's scene object.
  HalvaneEngine::SceneObject* go() const { return sceneObject(); }
  float distance() const { return _distance; }

  // Two or more touches: the first frame of a pinch measures, each later one sends the ratio of the finger
  // distance to the last one and the fingers' midpoint. The wheel sends 1 + its vertical delta at the pointer.
  void Update() override;

private:
  static System::Ref<ScreenScale> _Instance;
  float _distance = -1.0f;
};

}  // namespace screenScale
