// The garbage-collection helper: one-frame waits after each pass, two passes before the script function.
#include <gtest/gtest.h>

#include "host/services/GC.h"
#include "host/handles/JsFunction.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/host/HostFixture.h"

namespace {

using HalvaneEngine::PlayerLoop;
using HostTest::QuickJs;
using Quick::JSValue;

// Measures, in PlayerLoop ticks, when the callbacks given to UnloadUnusedAssets run. The fixture
// adds a GC component to a scene object on top of HostFixture's script runtime. Native callbacks
// come from Note and write a label with the frame number into journal, so one expected string
// states both order and frame. Script callbacks are checked through a script array instead.
class GCTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    // Puts the frame count back to its start, so that the frame numbers in the expected strings
    // hold whatever ran before.
    PlayerLoop::Reset();
    HostFixture::SetUp();
    object = System::MakeRef<HalvaneEngine::SceneObject>("Container");
    gc = object->AddComponent<Quick::GC>();
  }
  void TearDown() override {
    // The component and its object go before HostFixture::TearDown shuts the engine down, the
    // reverse of SetUp.
    gc = nullptr;
    object = nullptr;
    PlayerLoop::Reset();
    HostFixture::TearDown();
  }
  std::function<void()> Note(std::string what) {
    // The frame count is read when the callback runs, not when Note is called.
    return [this, what] { journal.push_back(what + "@" + std::to_string(HalvaneEngine::Time::frameCount())); };
  }

  System::Ref<HalvaneEngine::SceneObject> object;
  System::Ref<Quick::GC> gc;
  std::vector<std::string> journal;
};

TEST_F(GCTest, APassCallsBackInTheNextFrame) {
  PlayerLoop::Tick();
  gc->UnloadUnusedAssets(Note("first"));
  gc->UnloadUnusedAssets(Note("second"));
  // An empty callback is accepted and leaves no trace in the journal.
  gc->UnloadUnusedAssets(std::function<void()>());
  EXPECT_TRUE(journal.empty());
  PlayerLoop::Tick();
  // Requested in frame 1, called in frame 2, in the order of the requests.
  EXPECT_EQ(journal, (std::vector<std::string>{"first@2", "second@2"}));
  PlayerLoop::Tick();
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(GCTest, ACallDuringAFrameStillWaitsForTheNextOne) {
  PlayerLoop::Tick();
  int step = 0;
  // The routine's second step runs inside frame 2, after the updates.
  gc->StartCoroutine([this, &step]() -> std::optional<System::Any> {
    // An empty Any keeps the routine alive for another step; nullopt ends it.
    if (++step == 1) return System::Any();
    if (step == 2) gc->UnloadUnusedAssets(Note("called in frame 2"));
    return std::nullopt;
  });
  PlayerLoop::Tick();
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(journal.empty());
  PlayerLoop::Tick();
  EXPECT_EQ(journal, std::vector<std::string>{"called in frame 2@3"});
}

TEST_F(GCTest, TheScriptFunctionRunsAfterTwoPasses) {
  Run("var calls = []; function done() { calls.push('done'); }"
      "function fails() { throw new Error('callback failed'); }");
  JSValue done = QuickJs::quick_get_global_prop_str(ctx, "done");
  JSValue fails = QuickJs::quick_get_global_prop_str(ctx, "fails");
  auto doneFn = System::MakeRef<Quick::JsFunction>(ctx, done);
  auto failsFn = System::MakeRef<Quick::JsFunction>(ctx, fails);
  // The JsFunction handles hold their own references, so these can go before the calls.
  QuickJs::JS_FreeValue(ctx, done);
  QuickJs::JS_FreeValue(ctx, fails);

  gc->UnloadUnusedAssets(doneFn);
  gc->UnloadUnusedAssets(failsFn);
  gc->UnloadUnusedAssets(System::Ref<Quick::JsFunction>());
  PlayerLoop::Tick();
  // One tick completes the first of the two passes, so the script has not been called yet.
  EXPECT_EQ(EvalText("calls.length"), "0");
  PlayerLoop::Tick();
  EXPECT_EQ(EvalText("calls.join()"), "done");
  // The script error ends up in the log instead of leaving Tick.
  std::vector<HalvaneEngine::LogCapture::Line> errors = LinesWith("[Call] JsException: Error: callback failed");
  EXPECT_EQ(errors.size(), 1u);
  PlayerLoop::Tick();
  EXPECT_EQ(EvalText("calls.length"), "1");
}

TEST_F(GCTest, DestroyingTheObjectStopsThePasses) {
  gc->UnloadUnusedAssets(Note("never"));
  // Destroyed before the first tick, while the pass is still waiting.
  HalvaneEngine::EngineObject::DestroyImmediate(object.get());
  PlayerLoop::Tick();
  PlayerLoop::Tick();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
