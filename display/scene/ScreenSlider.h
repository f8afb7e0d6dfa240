// Horizontal swipes of the pointer announced on the event bus, while the shared switch is on.
#pragma once

#include <cstdint>

#include "platform/engine/FrameBehaviour.h"

namespace screenSlider {

enum class SliderDirection : int32_t { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };

// One per scene, made on demand on "ScreenSliderGameObject"; a new scene gets a fresh one, switched on.
// Listeners take (id, SliderDirection) with the instance's own scene object as target.
class ScreenSlider : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("screenSlider", ScreenSlider, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char SCREEN_SLIDER_EVENT[] = "SCREEN_SLIDER_EVENT";
  static constexpr float CHECK_DISTANCE = 80;
  static constexpr const char kObjectName[] = "ScreenSliderGameObject";

  ScreenSlider() = default;

  static ScreenSlider* Instance();
  // A counter: each true adds one, each false takes one away; swipes count while it is at least 1.
  bool isOpen() const { return m_isOpen > 0; }
  void set_isOpen(bool value) { m_isOpen += value ? 1 : -1; }

  void Update() override;

  // For tests: forgets the instance.
  static void ResetStatics();

private:
  int32_t m_isOpen = 1;
  float x = 0;
};

}  // namespace screenSlider
