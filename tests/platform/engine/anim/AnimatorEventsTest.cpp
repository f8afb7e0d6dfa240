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

// Records the clip events that reach it, so the tests can check which registered method ran, when
// and with what text. An Animation on the same object advances its clip as the fixture ticks
// frames and calls methods by the name in each event. The last test uses no clip: it changes a
// Selectable's state and reads the triggers back from the Animator beside it, without ticking.
class Listener : public FrameBehaviour {
  DRUNE_CLASS("", Listener, FrameBehaviour);

public:
  void Awake() override {
    RegisterMethod("Step", [this] { calls.push_back("Step@" + std::to_string(Time::frameCount())); });
    RegisterMethod("Say", [this](const std::string& text) { calls.push_back("Say:" + text); });
  }
  std::vector<std::string> calls;
};

class AnimEvents : public EngineFixture {};

TEST_F(AnimEvents, ClipEventsCallMethodsByName) {
  // No method is registered as Nobody, so the 0.75 s event must pass without a call and without
  // stopping the clip.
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
  // At 30 frames a second this brings the clip to 47 / 30 = 1.57 s, just past the second Step at
  // 1.5 s.
  Ticks(32);  // looped once more
  EXPECT_EQ(listener->calls.size(), 2u);
}

TEST_F(AnimEvents, ClipEventsPassTheirStringToMethodsThatTakeOne) {
  auto clip = AnimationClip::FromJson("c", R"({"length": 1,
      "events": [{"time": 0.25, "function": "Say", "string": "hello"}, {"time": 0.5, "function": "Say"},
                 {"time": 0.75, "function": "Step", "string": "ignored"}]})");
  auto o = MakeRef<SceneObject>("O");
  auto listener = o->AddComponent<Listener>();
  auto anim = o->AddComponent<Animation>();
  anim->AddClip(clip.get(), "c");
  anim->Play("c");
  // 39 moves of 1/30 s make 1.3 s. A looping clip would have said hello again at 1.25 s, so the
  // count of three also shows that this one ends.
  Ticks(40);
  ASSERT_EQ(listener->calls.size(), 3u);
  EXPECT_EQ(listener->calls[0], "Say:hello");
  EXPECT_EQ(listener->calls[1], "Say:") << "an event without a string passes an empty one";
  EXPECT_EQ(listener->calls[2].rfind("Step@", 0), 0u) << "a method without arguments ignores the string";

  // Invoke cannot supply a text, so it does not find such a method; a later registration replaces either form.
  listener->Invoke("Say", 0);
  Ticks(2);
  EXPECT_EQ(listener->calls.size(), 3u);
  // Say changes from the form with a text to the one without, and Step the other way round. Both
  // calls below still pass a text, which the plain form drops.
  listener->RegisterMethod("Say", [&] { listener->calls.push_back("plain"); });
  EXPECT_TRUE(listener->CallMethodByName("Say", "x"));
  listener->RegisterMethod("Step", [&](const std::string& text) { listener->calls.push_back("text:" + text); });
  EXPECT_TRUE(listener->CallMethodByName("Step", "y"));
  EXPECT_EQ(listener->calls.back(), "text:y");
  EXPECT_EQ(listener->calls[listener->calls.size() - 2], "plain");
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
  // Choosing the transition sets the trigger for the current state at once. No frame is ticked and
  // Idle has no transitions, so nothing consumes the trigger before it is read.
  EXPECT_TRUE(animator->GetBool(std::string("Normal")));
  button->set_interactable(false);
  EXPECT_TRUE(animator->GetBool(std::string("Disabled")));
  // The old state's trigger must be cleared when the new one is set; otherwise both would be
  // pending and the animator could take the wrong transition.
  EXPECT_FALSE(animator->GetBool(std::string("Normal")));
}

}  // namespace
