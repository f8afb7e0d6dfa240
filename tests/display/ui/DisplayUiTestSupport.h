// The UI fixture with the event bus and tween runner made fresh, and probes that count the events they receive.
#pragma once

#include <string>
#include <vector>

#include "display/ui/Registration.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Registration.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace DisplayUiTest {

using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;

class DisplayUiFixture : public UiTest::UiFixture {
protected:
  void SetUp() override {
    superTween::SuperTween::ResetStatics();
    superFunction::SuperFunction::ResetStatics();
    // The canvas updates (screen fitting among them) and the helpers' registrations, as the player has them.
    UI::RegisterComponents();
    Quick::DisplayUI::RegisterComponents();
    UiFixture::SetUp();
  }
  void TearDown() override {
    UiFixture::TearDown();
    superTween::SuperTween::ResetStatics();
    superFunction::SuperFunction::ResetStatics();
  }
  // A box with an image that takes raycasts.
  Ref<SceneObject> ImageBox(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    auto o = Box(name, x, y, w, h, parent);
    o->AddComponent<UI::Image>();
    return o;
  }
};

// Counts clicks and the hits it takes (taking a hit lets it pass on to what lies behind).
class Probe : public EventSystems::UIBehaviour,
              public EventSystems::IPointerClickHandler,
              public superGraphicRaycast::IPointerHitHandler {
  DRUNE_CLASS("DisplayUiTest", Probe, EventSystems::UIBehaviour);

public:
  Probe() = default;
  void OnPointerClick(EventSystems::PointerEventData*) override { ++clicks; }
  void OnPointerHit(EventSystems::BaseEventData*) override { ++hits; }
  int clicks = 0;
  int hits = 0;
};

// Counts clicks only.
class ClickProbe : public EventSystems::UIBehaviour, public EventSystems::IPointerClickHandler {
  DRUNE_CLASS("DisplayUiTest", ClickProbe, EventSystems::UIBehaviour);

public:
  ClickProbe() = default;
  void OnPointerClick(EventSystems::PointerEventData*) override { ++clicks; }
  int clicks = 0;
};

}  // namespace DisplayUiTest
