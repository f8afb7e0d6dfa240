// The statistics text after one interval, and the dialog helper: the one instance on "ThirdUtil", the
// recorded Java calls, one-shot answers delivered as host messages by object name, and failures of the Java
// side passed to the caller.
#include <gtest/gtest.h>

#include <string>

#include "display/bridges/StatsMan.h"
#include "display/bridges/UseFulUtil.h"
#include "platform/engine/HostMessages.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::HostMessages;
using HalvaneEngine::JniRegistry;

// Drives the dialog helper against a fake Java class whose static methods do nothing: a test reads
// the requests from the registry's call record and plays the user's answer itself through
// HostMessages. The answers append to one log string, which shows both their order and their
// number. A second fixture runs the statistics component on simulated ticks. Statics outlive a
// test, so both fixtures reset them.
class UseFulUtilTest : public EngineTest::EngineFixture {
protected:
  // The class name is set after ResetStatics, so the reset cannot undo it, and the methods are
  // defined on the registry only once it has been emptied.
  void SetUp() override {
    EngineFixture::SetUp();
    JniRegistry::Reset();
    UseFulUtil::ResetStatics();
    UseFulUtil::set_dialogClassName("test.Dialogs");
    auto noop = [](const HalvaneEngine::JniInvocation&) { return System::Any(); };
    JniRegistry::DefineClass("test.Dialogs").StaticMethod("ShowDialogConfirm", noop).StaticMethod(
        "ShowDialogConfirmCancel", noop);
  }
  // Undoes SetUp in reverse order, with the engine fixture last, so the helper's statics are
  // dropped while the engine is still up.
  void TearDown() override {
    UseFulUtil::ResetStatics();
    JniRegistry::Reset();
    EngineFixture::TearDown();
  }
  std::string log;
  // Returns a callback that appends its word and a semicolon to the log. It captures this, so it
  // must not run after the test object is gone.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { log += what + ";"; };
  }
};

TEST_F(UseFulUtilTest, OneInstanceOnThirdUtilMadeAgainWhenDestroyed) {
  UseFulUtil* first = UseFulUtil::Instance();
  EXPECT_EQ(UseFulUtil::Instance(), first);
  auto holder = HalvaneEngine::SceneObject::Find("ThirdUtil");
  ASSERT_TRUE(holder);
  EXPECT_EQ(first->sceneObject(), holder.get());
  // Destroying the holder takes the component with it, so the next Instance() has to build a new
  // one. The test asks for a live object and not for a different address, since a new object may
  // land where the old one was.
  HalvaneEngine::EngineObject::DestroyImmediate(holder.get());
  UseFulUtil* second = UseFulUtil::Instance();
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(HalvaneEngine::IsAlive(second));
}

TEST_F(UseFulUtilTest, DialogsReachTheJavaClassAndAnswersRunOnce) {
  UseFulUtil* u = UseFulUtil::Instance();
  u->ShowDialogTwo("Quit?", "Game", Note("yes"), Note("no"));
  auto calls = JniRegistry::CallsOf("ShowDialogConfirmCancel");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, "test.Dialogs");
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0].As<std::string>(), "Quit?");
  EXPECT_EQ(calls[0].args[1].As<std::string>(), "Game");

  // Send tells whether the object and the method were found, not whether a callback ran, so the
  // second call is true as well.
  EXPECT_TRUE(HostMessages::Send("ThirdUtil", "Confirm", "1"));
  EXPECT_TRUE(HostMessages::Send("ThirdUtil", "Confirm", "1"));
  EXPECT_EQ(log, "yes;") << "a second answer to one dialog calls nothing";

  // The one-button dialog leaves the unanswered cancel of the earlier dialog in place.
  u->ShowDialogOne("Saved", "Game", Note("ok"));
  EXPECT_EQ(JniRegistry::CallsOf("ShowDialogConfirm").size(), 1u);
  // The first Cancel runs the "no" kept from ShowDialogTwo, the second finds nothing left, and
  // Confirm runs the new "ok".
  HostMessages::Send("ThirdUtil", "Cancel", "");
  HostMessages::Send("ThirdUtil", "Cancel", "");
  HostMessages::Send("ThirdUtil", "Confirm", "");
  EXPECT_EQ(log, "yes;no;ok;");

  EXPECT_FALSE(HostMessages::Send("ThirdUtil", "Unknown", ""));
  EXPECT_FALSE(HostMessages::Send("Nobody", "Confirm", ""));
}

TEST_F(UseFulUtilTest, JavaFailuresReachTheCaller) {
  UseFulUtil* u = UseFulUtil::Instance();
  JniRegistry::DefineClass("test.Dialogs")
      .StaticMethod("ShowDialogConfirm", [](const HalvaneEngine::JniInvocation&) -> System::Any {
        throw HalvaneEngine::JniException("java.lang.IllegalStateException: no activity");
      });
  EXPECT_THROW(u->ShowDialogOne("a", "b", Note("ok")), HalvaneEngine::JniException);
  // No class is defined under this name, so the call fails before any method runs, yet the caller
  // gets the same exception type as from a method that throws.
  UseFulUtil::set_dialogClassName("test.Missing");
  EXPECT_THROW(u->ShowDialogOne("a", "b", Note("ok")), HalvaneEngine::JniException);
}

class StatsManTest : public EngineTest::EngineFixture {
protected:
  void TearDown() override {
    StatsMan::ResetStatics();
    EngineFixture::TearDown();
  }
};

TEST_F(StatsManTest, TheTextAppearsAfterOneIntervalWithTheFrameRate) {
  StatsMan::ResetStatics();
  auto holder = System::MakeRef<HalvaneEngine::SceneObject>("Stats");
  holder->AddComponent<StatsMan>();
  Ticks(20);
  EXPECT_EQ(StatsMan::stats(), "") << "nothing before the first refresh";
  EXPECT_EQ(HalvaneEngine::Screen::sleepTimeout(), HalvaneEngine::SleepTimeout::NeverSleep);
  Ticks(15);
  const std::string& text = StatsMan::stats();
  // Just the first digit of the time and of the rate is compared, so a rate of 30 or 33 passes
  // alike; the memory lines are compared in full.
  EXPECT_EQ(text.rfind("Time : 3", 0), 0u) << text;
  EXPECT_NE(text.find("Current FPS: 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\nGPU memory : 1024    Sys Memory : 4096\nTotalAllocatedMemory : 0mb\nTotalReservedMemory : 0mb"
                      "\nTotalUnusedReservedMemory : 0mb"),
            std::string::npos)
      << text;
}

}  // namespace
