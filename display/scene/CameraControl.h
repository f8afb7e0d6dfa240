// An orbit camera: a finger drag turns the pivot, the mouse wheel moves the camera nearer or farther.
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {
class Transform;
}

// Both transforms come from the scene; without them the component does nothing. An angle limit below 0 leaves
// the axis free, 0 locks it, above 0 keeps it within that many degrees of the angle it had when enabled.
class CameraControl : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", CameraControl, HalvaneEngine::FrameBehaviour);

public:
  CameraControl() = default;

  System::Ref<HalvaneEngine::Transform> renderCamera;
  System::Ref<HalvaneEngine::Transform> target;
  float rotateSpeed = 2;
  float scrollSpeed = 0.1f;
  float xAngle = -1;
  float yAngle = -1;
  float distance = 0;
  float nowXAngle = 0;
  float xAngleChange = 0;
  float nowYAngle = 0;
  float yAngleChange = 0;

  void OnEnable() override;
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  bool Ready() const;
  void UpdateAngle();
  void Place();
};
