// Clip events calling methods by name on the animated object, and a selectable's animation transition setting
// its animator's triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Selectable.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::EngineFixture;
using System::MakeRef;

class Listener : public FrameBehaviour {
  DRUNE_CLASS("", Listener, FrameBehaviour);

public:
  void Awake() override {
    RegisterMethod("Step", [this] { calls.push_back("Step@" + std::to_string(Time::frameCount())); });
  }
  std::vector<std::string> calls;
};

class AnimEvents : public EngineFixture {};

TEST_F(AnimEvents, ClipEventsCallMethodsByName) {
  auto clip = AnimationClip::FromJson("c", R"({"length": 1, "wrapMode": 2,
      "events": [{"time": 0.5, "function": "Step"}, {"time": 0.75, "function": "Nobody"}]})");
  auto o = MakeRef<SceneObject>("O");
  auto listener = o->AddComponent<Listener>();
  auto anim = o->AddComponent<Animation>();
  anim->AddClip(clip.get(), "c");
  anim->Play("c");
  Ticks(1);
  Ticks(14);  // each frame moves the clip by the frame before: 0.47 s
  EXPECT_TRUE(listener->calls.empty());
  Ticks(1);
  ASSERT_EQ(listener->calls.size(), 1u);
  Ticks(32);  // looped once more
  EXPECT_EQ(listener->calls.size(), 2u);
}

TEST_F(AnimEvents, AnimationTransitionsSetTriggers) {
  auto controller = RuntimeAnimatorController::FromJson("b", R"({
    "parameters": [{"name": "Normal", "type": "trigger"}, {"name": "Highlighted", "type": "trigger"},
                   {"name": "Pressed", "type": "trigger"}, {"name": "Disabled", "type": "trigger"}],
    "layers": [{"states": [{"name": "Idle"}]}]})");
  auto o = MakeRef<SceneObject>("Button");
  auto animator = o->AddComponent<Animator>();
  animator->set_runtimeAnimatorController(controller);
  auto button = o->AddComponent<UI::Selectable>();
  button->set_transition(UI::Selectable::Transition::Animation);
  EXPECT_TRUE(animator->GetBool(std::string("Normal")));
  button->set_interactable(false);
  EXPECT_TRUE(animator->GetBool(std::string("Disabled")));
  EXPECT_FALSE(animator->GetBool(std::string("Normal")));
}

}  // namespace
