// The frame driver's services: frame pollers and the wait for outstanding work, on-load hooks, pause and focus,
// quitting and the clean shutdown.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::AddRecorder;
using EngineTest::EngineFixture;
using EngineTest::Recorder;
using EngineTest::Scripted;
using Journal = std::vector<std::string>;
using System::MakeRef;

// Runs frames by hand and checks what happens around them: polling for outstanding work, on-load
// hooks, pause and focus messages, refusal to quit, and shutdown. The tests register callbacks or
// scripted components, step the loop with Ticks or call the driver directly, and then compare what
// was recorded. The journal is shared with the recorders, so a single comparison checks both which
// messages came and in what order. Tests that use it clear it after their set-up, which leaves out
// the messages of creating objects.
class Loop : public EngineFixture {
protected:
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(Loop, IdlePollersArePolledOnceAFrameWithoutWaiting) {
  std::vector<double> waits;
  // The first callback tells whether work is outstanding, and the second receives the seconds it
  // may wait. With nothing outstanding that time is 0, so three frames record three zeros.
  int32_t id = PlayerLoop::AddFramePoller([] { return false; }, [&](double wait) { waits.push_back(wait); });
  Ticks(3);
  EXPECT_EQ(waits, (std::vector<double>{0, 0, 0}));
  PlayerLoop::RemoveFramePoller(id);
  Ticks(1);
  EXPECT_EQ(waits.size(), 3u);
}

TEST_F(Loop, AFrameWithWorkOutstandingWaitsForItUpToOneInterval) {
  int outstanding = 2;  // each poll delivers one reply
  std::vector<double> waits;
  int framesSeen = 0;
  auto o = MakeRef<SceneObject>("O");
  o->AddComponent<Scripted>()->update = [&](Scripted&) {
    ++framesSeen;
    EXPECT_EQ(outstanding, 0) << "the frame ran before its replies";
  };
  // Traced: outstanding is 2, so the first poll may wait and leaves 1; the second may wait and
  // leaves 0; then the frame runs. That gives two waits in one tick. The next tick finds nothing
  // outstanding and polls once with 0.
  PlayerLoop::AddFramePoller([&] { return outstanding > 0; },
                             [&](double wait) {
                               waits.push_back(wait);
                               if (outstanding > 0) --outstanding;
                             });
  Ticks(1);
  ASSERT_EQ(waits.size(), 2u);
  for (double wait : waits) {
    EXPECT_GT(wait, 0.0);
    // The upper bound is one frame at 30 frames a second, with a little slack for rounding.
    EXPECT_LE(wait, 1.0 / 30 + 1e-9);
  }
  Ticks(1);
  EXPECT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits.back(), 0.0);
  EXPECT_EQ(framesSeen, 2);
}

TEST_F(Loop, OnLoadHooksRunOnceInOrderAndAFailureStopsOnlyItself) {
  Journal ran;
  PlayerLoop::AddOnLoadHook("first", [&] { ran.push_back("first"); });
  PlayerLoop::AddOnLoadHook("broken", [] { throw System::FormatException("Channel not found:x"); });
  PlayerLoop::AddOnLoadHook("last", [&] { ran.push_back("last"); });
  PlayerLoop::RunOnLoadHooks();
  // A second run must add nothing to the list, so a hook that has run is not run again.
  PlayerLoop::RunOnLoadHooks();
  EXPECT_EQ(ran, (Journal{"first", "last"}));
  EXPECT_TRUE(log.Contains("FormatException: Channel not found:x"));
}

TEST_F(Loop, PauseAndFocusReachEnabledComponents) {
  auto on = MakeRef<SceneObject>("On");
  AddRecorder(*on, journal);
  auto off = MakeRef<SceneObject>("Off");
  AddRecorder(*off, journal)->set_enabled(false);
  std::vector<bool> focusEvents, pauseEvents;
  Application::focusChanged().Add([&](bool f) { focusEvents.push_back(f); });
  Application::pauseChanged().Add([&](bool p) { pauseEvents.push_back(p); });
  journal->clear();
  PlayerLoop::SetApplicationPaused(true);
  // Pausing when already paused is no change: the journal and the event each show one pause.
  PlayerLoop::SetApplicationPaused(true);
  PlayerLoop::SetApplicationPaused(false);
  PlayerLoop::SetApplicationFocused(false);
  EXPECT_EQ(*journal, (Journal{"On:Pause", "On:Resume", "On:Blur"}));
  EXPECT_EQ(focusEvents, std::vector<bool>{false});
  EXPECT_EQ(pauseEvents, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Application::isPaused());
  EXPECT_FALSE(Application::isFocused());
}

TEST_F(Loop, ShutdownSendsQuitThenTheQuittingEventThenDestroys) {
  auto o = MakeRef<SceneObject>("O");
  AddRecorder(*o, journal);
  // The handler writes to the same journal as the component, which fixes its place between the
  // Quit message and the destruction.
  Application::quitting().Add([this] { journal->push_back("quitting"); });
  Ticks(1);
  journal->clear();
  PlayerLoop::Shutdown();
  // A repeated shutdown adds no entries to the journal.
  PlayerLoop::Shutdown();
  EXPECT_EQ(*journal, (Journal{"O:Quit", "quitting", "O:OnDisable", "O:OnDestroy"}));
  EXPECT_FALSE(IsAlive(o));
  EXPECT_FALSE(Application::isPlaying());
}

TEST_F(Loop, QuitCanBeRefusedAndCarriesItsExitCode) {
  bool allow = false;
  Application::AddWantsToQuit([&] { return allow; });
  // The handler captures allow by reference, so flipping the flag changes its answer for the next
  // Quit without registering it again.
  Application::Quit(3);
  EXPECT_FALSE(Application::IsQuitRequested());
  allow = true;
  Application::Quit(3);
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(Application::QuitExitCode(), 3);
}

TEST_F(Loop, TickInsideAFrameIsRefused) {
  auto o = MakeRef<SceneObject>("O");
  // The component calls Tick while a frame is already running. The nested call is logged and does
  // not count as a frame, so the frame count stays at 1.
  o->AddComponent<Scripted>()->update = [](Scripted&) { PlayerLoop::Tick(); };
  Ticks(1);
  EXPECT_TRUE(log.Contains("PlayerLoop.Tick cannot run inside a frame."));
  EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(Loop, ApplicationFolders) {
  Application::SetDataPath("/pkg");
  Application::SetPersistentDataPath("/data");
  EXPECT_EQ(Application::dataPath(), "/pkg");
  EXPECT_EQ(Application::streamingAssetsPath(), "/pkg/StreamingAssets");
  EXPECT_EQ(Application::persistentDataPath(), "/data");
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::OpenURL("https://example.org/");
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.org/"});
  PlayerLoop::Reset();
  EXPECT_EQ(Application::dataPath(), "");
  EXPECT_TRUE(Application::OpenedURLs().empty());
}

}  // namespace
