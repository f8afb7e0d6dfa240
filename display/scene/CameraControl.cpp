// The orbit camera's drag, limits, zoom and placement.
#include "display/scene/CameraControl.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"

using HalvaneEngine::Input;
using HalvaneEngine::Vector3;

namespace {

// Orbits a camera round a pivot by turning the pivot and placing the camera along its forward
// axis. OnEnable turns the pivot towards the camera and records the start angles and the distance.
// Update then changes the angles by dragging and the distance by the wheel, and calls Place when
// either input was seen. The angle limits count from the recorded start, so they depend on
// OnEnable having run with both transforms alive.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<CameraControl>(), true);

// A limit below 0 adds freely; otherwise the change is kept within [-limit, limit] of the start angle.
float Turn(float angle, float delta, float limit, float start, float& change) {
  if (limit < 0) return angle + delta;
  // The clamped change is what gets stored, so dragging past the limit builds up no excess. With
  // start 30, limit 20 and change 15, a delta of 10 stops at 20 and gives 50; a delta of -5 then
  // turns back at once to 45.
  change = std::clamp(change + delta, -limit, limit);
  return start + change;
}

}  // namespace

bool CameraControl::Ready() const { return HalvaneEngine::IsAlive(renderCamera) && HalvaneEngine::IsAlive(target); }

void CameraControl::OnEnable() {
  if (!Ready()) return;
  // Points the pivot's forward axis at the camera, the direction along which Place later puts it.
  target->LookAt(renderCamera.get(), Vector3::up);
  const Vector3 angles = target->localEulerAngles();
  nowXAngle = angles.x;
  nowYAngle = angles.y;
  // Enabling again restarts the limits from the angles of that moment.
  xAngleChange = 0;
  yAngleChange = 0;
  distance = Vector3::Distance(target->position(), renderCamera->position());
}

void CameraControl::Update() {
  if (!Ready()) return;
  bool changed = false;
  // Holding left Alt suspends the drag but not the wheel.
  if (!Input::GetKey(HalvaneEngine::KeyCode::LeftAlt) && Input::GetMouseButton(0)) {
    UpdateAngle();
    changed = true;
  }
  const float wheel = Input::mouseScrollDelta().y;
  if (wheel != 0) {
    // Scrolling up shortens the distance: at speed 0.1 a wheel step of 1 takes off 0.1.
    distance -= wheel * scrollSpeed;
    changed = true;
  }
  if (changed) Place();
}

void CameraControl::UpdateAngle() {
  // A held mouse button without a touch (a desktop pointer) moves nothing instead of failing every frame.
  if (Input::touchCount() < 1) return;
  const HalvaneEngine::Vector2 move = Input::GetTouch(0).deltaPosition;
  Vector3 angles = target->localEulerAngles();
  // Vertical movement turns about x and horizontal movement about y, hence the crossed components.
  angles.x = Turn(angles.x, move.y * rotateSpeed, xAngle, nowXAngle, xAngleChange);
  angles.y = Turn(angles.y, move.x * rotateSpeed, yAngle, nowYAngle, yAngleChange);
  target->set_localEulerAngles(angles);
}

void CameraControl::Place() {
  renderCamera->set_localPosition(target->forward() * distance);
  // Comes after the move, since the direction to the pivot depends on where the camera stands.
  renderCamera->LookAt(target.get());
}

void CameraControl::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<CameraControl&>(clone);
  c.renderCamera = map.Map(renderCamera);
  c.target = map.Map(target);
  c.rotateSpeed = rotateSpeed;
  c.scrollSpeed = scrollSpeed;
  c.xAngle = xAngle;
  c.yAngle = yAngle;
  c.distance = distance;
  // The start angles and changes are copied as well, but the clone's OnEnable measures them afresh
  // when both transforms are alive.
  c.nowXAngle = nowXAngle;
  c.xAngleChange = xAngleChange;
  c.nowYAngle = nowYAngle;
  c.yAngleChange = yAngleChange;
}
