// Small camera and facing components: an object that keeps facing a target, and an animation's hold on the
// main camera.
#pragma once

#include <functional>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {
class Transform;
}

// Turns its object towards `target` after each frame's updates; without a target it stays as it is.
class LookAt : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", LookAt, HalvaneEngine::FrameBehaviour);

public:
  LookAt() = default;
  System::Ref<HalvaneEngine::Transform> target;
  void LateUpdate() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

// Lets an animation take the main camera under its own object and give it back where it was.
class AnimationBindCamera : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", AnimationBindCamera, HalvaneEngine::FrameBehaviour);

public:
  // BindCamera and UnbindCamera are targets for animation events.
  AnimationBindCamera();

  static void Init(std::function<void()> _bindCallBack, std::function<void()> _unbindCallBack);
  // Without a main camera both do nothing.
  void BindCamera();
  void UnbindCamera();

  // For tests: forgets the callbacks.
  static void ResetStatics();

private:
  System::Ref<HalvaneEngine::Transform> recTrans;
  HalvaneEngine::Vector3 recPos;
  HalvaneEngine::Quaternion recRotation;
};
