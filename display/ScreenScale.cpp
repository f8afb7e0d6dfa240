// Pinch and mouse-wheel zoom gestures announced on the event bus as "ScaleChange".
#include "display/ScreenScale.h"

#include "platform/engine/Input.h"
#include "platform/engine/Vector2.h"
#include "resources/SuperFunction.h"

namespace screenScale {

using HalvaneEngine::Input;
using HalvaneEngine::Vector2;

// Turns touches and wheel movement into zoom events, sent from a single instance that is created
// on demand. Update keeps the last finger distance between frames, with -1 meaning that no pinch
// is running.
System::Ref<ScreenScale> ScreenScale::_Instance;

ScreenScale* ScreenScale::Instance() {
  if (!HalvaneEngine::IsAlive(_Instance)) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>(ObjectName);
    _Instance = go->AddComponent<ScreenScale>();
  }
  return _Instance.get();
}

void ScreenScale::Update() {
  HalvaneEngine::SceneObject* target = sceneObject();
  if (Input::touchCount() >= 2) {
    Vector2 a = Input::GetTouch(0).position, b = Input::GetTouch(1).position;
    float d = Vector2::Distance(a, b);
    if (_distance == -1.0f) {
      _distance = d;
    } else {
      Vector2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      // The base moves every frame, so factors multiply up: 200 to 250 sends 1.25, then 250 to 225
      // sends 0.9.
      superFunction::SuperFunction::Instance()->DispatchEvent(target, SCALE_CHANGE, d / _distance, centre);
      _distance = d;
    }
  } else {
    _distance = -1.0f;
  }
  // Checked apart from the touches, so one frame can send both events.
  float wheel = Input::mouseScrollDelta().y;
  if (wheel != 0.0f) {
    HalvaneEngine::Vector3 p = Input::mousePosition();
    superFunction::SuperFunction::Instance()->DispatchEvent(target, SCALE_CHANGE, 1.0f + wheel, Vector2(p.x, p.y));
  }
}

}  // namespace screenScale
