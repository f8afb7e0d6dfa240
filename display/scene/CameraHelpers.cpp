// Facing a target after the frame's updates, and handing the main camera to an animation and back.
#include "display/scene/CameraHelpers.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

namespace {

// Turns an object towards a target each frame, and lends the main camera to an animated object.
// BindCamera records the camera's parent and local pose, moves it under this object and runs the
// bind callback; UnbindCamera puts the recorded state back and runs the other callback. Unbinding
// therefore relies on an earlier BindCamera on the same component. The record belongs to each
// component, while the two callbacks are static and shared by all of them.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<LookAt>(),
                                          HalvaneEngine::ComponentRegistry::Register<AnimationBindCamera>(), true);

std::function<void()>& BindCallBack() {
  static std::function<void()> callback;
  return callback;
}

std::function<void()>& UnbindCallBack() {
  static std::function<void()> callback;
  return callback;
}

}  // namespace

// Runs after the updates so that the object faces where the target ended up in this frame, not
// where it was before moving.
void LookAt::LateUpdate() {
  if (!HalvaneEngine::IsAlive(target)) return;
  transform()->LookAt(target.get());
}

void LookAt::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  static_cast<LookAt&>(clone).target = map.Map(target);
}

AnimationBindCamera::AnimationBindCamera() {
  RegisterMethod("BindCamera", [this] { BindCamera(); });
  RegisterMethod("UnbindCamera", [this] { UnbindCamera(); });
}

void AnimationBindCamera::Init(std::function<void()> _bindCallBack, std::function<void()> _unbindCallBack) {
  // Each call replaces both callbacks; a null one is simply skipped when its moment comes.
  BindCallBack() = std::move(_bindCallBack);
  UnbindCallBack() = std::move(_unbindCallBack);
}

void AnimationBindCamera::ResetStatics() { Init(nullptr, nullptr); }

void AnimationBindCamera::BindCamera() {
  HalvaneEngine::Camera* camera = HalvaneEngine::Camera::main();
  if (camera == nullptr) return;
  HalvaneEngine::Transform* t = camera->transform();
  // Recorded before SetParent, which would otherwise lose the parent to return to; a camera at the
  // scene's roots records null.
  recTrans = System::Ref<HalvaneEngine::Transform>(t->parent());
  recPos = t->localPosition();
  recRotation = t->localRotation();
  t->SetParent(transform(), false);
  // With no offset and no rotation of its own, the camera takes this object's position and
  // direction and follows its animation.
  t->set_localPosition(HalvaneEngine::Vector3(0, 0, 0));
  t->set_localRotation(HalvaneEngine::Quaternion::identity);
  // Runs last, so the callback finds the camera already in its new place.
  if (BindCallBack()) BindCallBack()();
}

void AnimationBindCamera::UnbindCamera() {
  HalvaneEngine::Camera* camera = HalvaneEngine::Camera::main();
  if (camera == nullptr) return;
  HalvaneEngine::Transform* t = camera->transform();
  // A parent destroyed meanwhile leaves the camera at the scene's roots.
  t->SetParent(HalvaneEngine::IsAlive(recTrans) ? recTrans.get() : nullptr, false);
  // The recorded pose is relative to the old parent, so it is set once the camera is back under
  // it.
  t->set_localPosition(recPos);
  t->set_localRotation(recRotation);
  if (UnbindCallBack()) UnbindCallBack()();
}
