// The swipe detector: pointer x at the press against pointer x at the release.
#include "display/scene/ScreenSlider.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "resources/SuperFunction.h"

namespace screenSlider {

namespace {

// Compares the pointer's x at press and release of mouse button 0 and dispatches a swipe event
// with its direction, using one shared instance that is made on demand.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<ScreenSlider>(), true);

System::Ref<ScreenSlider>& StoredInstance() {
  static System::Ref<ScreenSlider> instance;
  return instance;
}

}  // namespace

ScreenSlider* ScreenSlider::Instance() {
  System::Ref<ScreenSlider>& stored = StoredInstance();
  // A destroyed instance is replaced as well as a missing one.
  if (!HalvaneEngine::IsAlive(stored)) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>(kObjectName);
    stored = go->AddComponent<ScreenSlider>();
  }
  return stored.get();
}

void ScreenSlider::ResetStatics() { StoredInstance() = nullptr; }

void ScreenSlider::Update() {
  if (m_isOpen < 1) return;
  using HalvaneEngine::Input;
  if (Input::GetMouseButtonDown(0)) x = Input::mousePosition().x;
  if (!Input::GetMouseButtonUp(0)) return;
  const float diff = Input::mousePosition().x - x;
  // Exactly 80 is not yet a swipe: from 100, a release at 180 stays silent and one at 181 sends
  // LEFT_TO_RIGHT. Press and release within one frame give 0.
  if (std::fabs(diff) <= CHECK_DISTANCE) return;
  superFunction::SuperFunction::Instance()->DispatchEvent(
      sceneObject(), SCREEN_SLIDER_EVENT, diff > 0 ? SliderDirection::LEFT_TO_RIGHT : SliderDirection::RIGHT_TO_LEFT);
}

}  // namespace screenSlider
