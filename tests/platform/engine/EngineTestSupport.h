// Shared pieces of the engine tests: a fixture that resets the engine, and a component that records callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace EngineTest {

// Every test starts and ends with a fresh engine; engine log lines are captured rather than printed.
class EngineFixture : public ::testing::Test {
protected:
  void SetUp() override { HalvaneEngine::PlayerLoop::Reset(); }
  void TearDown() override { HalvaneEngine::PlayerLoop::Reset(); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  HalvaneEngine::LogCapture log;
};

// Writes "<object name>:<callback>" into a shared journal for each callback it receives.
class Recorder : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("EngineTest", Recorder, HalvaneEngine::FrameBehaviour);

public:
  Recorder() = default;
  Recorder(std::shared_ptr<std::vector<std::string>> journal, std::string name)
      : journal(std::move(journal)), recordName(std::move(name)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Note(const std::string& what) {
    if (journal) journal->push_back(recordName + ":" + what);
  }

  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override {
    FrameBehaviour::CopyFieldsTo(clone, map);
    auto& copy = static_cast<Recorder&>(clone);
    copy.journal = journal;
    copy.recordName = recordName + "(Clone)";
  }

  std::shared_ptr<std::vector<std::string>> journal;
  // Kept apart from the scene object's name so that records stay readable after destruction.
  std::string recordName;
};

// A component whose callbacks are whatever the test sets.
class Scripted : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("EngineTest", Scripted, HalvaneEngine::FrameBehaviour);

public:
  using Step = std::function<void(Scripted&)>;
  Step awake, start, update, fixedUpdate, lateUpdate, destroy;

  void Awake() override { Run(awake); }
  void Start() override { Run(start); }
  void Update() override { Run(update); }
  void FixedUpdate() override { Run(fixedUpdate); }
  void LateUpdate() override { Run(lateUpdate); }
  void OnDestroy() override { Run(destroy); }

private:
  void Run(const Step& step) {
    if (step) step(*this);
  }
};

inline System::Ref<Recorder> AddRecorder(HalvaneEngine::SceneObject& object,
                                         const std::shared_ptr<std::vector<std::string>>& journal) {
  return object.AddComponent<Recorder>(journal, object.name());
}

}  // namespace EngineTest
