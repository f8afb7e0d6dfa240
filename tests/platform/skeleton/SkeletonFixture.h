// The fixture package's skeleton loaded into the shared factory, on a fresh engine and runtime.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/Factory.h"

namespace SkeletonTest {

// Sets up a fresh engine and shared factory for each test and gives it helpers to load the hero
// data, build a component, advance time and read events. Build loads, builds and then listens,
// after which events collect in one vector until TakeEvents empties it. This list is what Listen
// subscribes to, so a type left out of it is not recorded.
inline const char* const AllEvents[] = {"start",   "loopComplete",    "complete",   "fadeIn",    "fadeInComplete",
                                        "fadeOut", "fadeOutComplete", "frameEvent", "soundEvent"};

class SkeletonFixture : public ::testing::Test {
protected:
  void SetUp() override {
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::SetDataPath(DRUNE_SKELETON_PACKAGE);
    // Refreshed after the data path is set, so that lookups see the package.
    HalvaneEngine::Resources::Refresh();
    Ossivars::BaseFactory::ResetShared();
  }
  void TearDown() override {
    Ossivars::BaseFactory::ResetShared();
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
  }
  Ossivars::ArmatureFactory& Factory() { return *Ossivars::ArmatureFactory::factory(); }
  void Load() {
    Factory().LoadOssivarsData(std::optional<std::string>("skeleton/hero_ske"), std::optional<std::string>("hero"), 1.0f);
    Factory().LoadTextureAtlasData(std::optional<std::string>("skeleton/hero_atlas"), std::optional<std::string>("hero"), 1.0f,
                                   false);
  }
  // A component on a new scene object, its events recorded as "type:name" (name only for frame and sound).
  System::Ref<Ossivars::ArmatureComponent> Build() {
    Load();
    auto object = System::MakeRef<HalvaneEngine::SceneObject>("Hero");
    auto component = Factory().BuildArmatureComponent("hero", "hero", std::nullopt, std::nullopt, object.get(), false);
    if (component) Listen(*component);
    return component;
  }
  void Listen(Ossivars::ArmatureEventDispatcher& dispatcher) {
    // The lambda captures the fixture, so no dispatcher may call it once the test object is gone.
    listener = std::make_shared<const std::function<void(const std::string&, Ossivars::EventObject*)>>(
        [this](const std::string& type, Ossivars::EventObject* e) {
          std::string entry = type;
          // Frame and sound events are followed by their own name, other types by the animation
          // state's, as in "complete:walk". A missing name becomes "?".
          if (e != nullptr && (type == "frameEvent" || type == "soundEvent")) entry += ":" + e->name.value_or("?");
          if (e != nullptr && e->animationState && type != "frameEvent" && type != "soundEvent") {
            entry += ":" + e->animationState->name.value_or("?");
          }
          events.push_back(entry);
        });
    for (const char* type : AllEvents) dispatcher.AddTarskEventListener(type, listener);
  }
  // Advances the shared runtime as the frame driver does, in steps of `step` seconds.
  void Advance(float seconds, float step = 0.05f) {
    // The small margin absorbs rounding in t, so 0.1 seconds runs two steps of 0.05, not three. A
    // length between steps is rounded up: 0.12 runs three.
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) Ossivars::BaseFactory::SharedRuntime()->AdvanceTime(step);
  }
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> out = std::move(events);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    events.clear();
    return out;
  }

  Ossivars::TarskEventListener listener;
  std::vector<std::string> events;
};

}  // namespace SkeletonTest
