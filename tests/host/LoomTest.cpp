// The dispatcher on the engine stand-in: order and delays on the frame clock, failing actions, the three
// background slots, the one scene object and its survival across scene loads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/services/Loom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"

namespace {

using HalvaneEngine::PlayerLoop;
using HalvaneEngine::Time;
using Quick::Loom;

// Background work here ends within moments on any machine: a wait longer than this is a failure, never a hang.
constexpr auto kPatience = std::chrono::seconds(30);

// Polls until done() holds; false once the patience is used up.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience) {
  // The steady clock is used because changes to the system time do not move it. The condition is
  // tested before the deadline, so one that already holds succeeds whatever the patience.
  auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void WaitForIdle() {
  EXPECT_TRUE(WaitUntil([] { return Loom::NumThreads() == 0; })) << "background actions still running";
}

// A gate background actions wait at until the test opens it (or the patience runs out).
class Gate {
public:
  void Wait() {
    std::unique_lock<std::mutex> lock(_m);
    // The predicate lets a thread that arrives after Open pass at once and ignores spurious
    // wakeups. The time limit keeps a failed test from blocking its background threads forever.
    _cv.wait_for(lock, kPatience, [this] { return _open; });
  }
  void Open() {
    {
      // The flag changes under the mutex, so a waiter cannot miss the notification between testing
      // it and going to sleep. The lock is released before notifying, so woken threads do not run
      // straight into it. The gate never shuts again.
      std::lock_guard<std::mutex> lock(_m);
      _open = true;
    }
    _cv.notify_all();
  }

private:
  std::mutex _m;
  std::condition_variable _cv;
  bool _open = false;
};

class LoomTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlayerLoop::Reset();
    Loom::Reset();
    // Quarter seconds are exact in binary, so frame times compare exactly.
    PlayerLoop::SetFrameRate(4);
  }
  // Background actions may still queue work or write to the log, so they have to end before the
  // dispatcher and the player loop are reset.
  void TearDown() override {
    WaitForIdle();
    Loom::Reset();
    PlayerLoop::Reset();
  }
  void Tick() { PlayerLoop::Tick(); }
  // A record of what ran, with the frame time it ran at.
  Loom::Action Note(const std::string& what) {
    return [this, what] { journal.push_back(what + "@" + std::to_string(Time::time())); };
  }
  // Formats as Note does, so that expected and recorded times compare as text.
  std::string Stamp(float t) { return std::to_string(t); }

  std::vector<std::string> journal;
  HalvaneEngine::LogCapture log;
};

TEST_F(LoomTest, ImmediateActionsRunAtTheNextFrameInOrder) {
  Loom::QueueOnMainThread(Note("a"));
  Loom::QueueOnMainThread(Note("b"));
  // An action queued by a running action waits for the next frame: "queued by c" is missing at
  // 0.25 and appears at 0.5.
  Loom::QueueOnMainThread([this] {
    journal.push_back("c@" + std::to_string(Time::time()));
    Loom::QueueOnMainThread(Note("queued by c"));
  });
  EXPECT_TRUE(journal.empty());
  Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"a@" + Stamp(0.25f), "b@" + Stamp(0.25f), "c@" + Stamp(0.25f)}));
  Tick();
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[3], "queued by c@" + Stamp(0.5f));
}

TEST_F(LoomTest, DelaysRunOnTheFrameClock) {
  Tick();
  Tick();  // frame time 0.5
  // Due at 0.5 + 0.5 = 1.0, which is two frames later.
  Loom::QueueOnMainThread(Note("half a second"), 0.5f);
  // Due at 0.5 - 1.0 = -0.5, a time already past, so it runs in the next frame.
  Loom::QueueOnMainThread(Note("minus one"), -1.0f);
  // Comparisons with NaN are false, so this action never comes due. The eight extra frames at the
  // end confirm that it does not run late either.
  Loom::QueueOnMainThread(Note("nan"), std::numeric_limits<float>::quiet_NaN());
  // Negative zero equals zero and counts as no delay. It therefore runs among the immediate
  // actions, ahead of "minus one", which was queued earlier.
  Loom::QueueOnMainThread(Note("minus zero"), -0.0f);
  Tick();  // 0.75: the negative delay is due, after the frame's immediate actions
  EXPECT_EQ(journal, (std::vector<std::string>{"minus zero@" + Stamp(0.75f), "minus one@" + Stamp(0.75f)}));
  Tick();  // 1.0: exactly 0.5 after the queueing
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2], "half a second@" + Stamp(1.0f));
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(LoomTest, DelaysStandStillWhileTimeScaleIsZero) {
  Tick();
  // Queued at 0.25 and due at 0.5. Four frames at scale zero leave the time at 0.25, and the first
  // frame at normal scale reaches 0.5.
  Loom::QueueOnMainThread(Note("later"), 0.25f);
  Time::set_timeScale(0.0f);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_TRUE(journal.empty());
  Time::set_timeScale(1.0f);
  Tick();
  EXPECT_EQ(journal, std::vector<std::string>{"later@" + Stamp(0.5f)});
}

TEST_F(LoomTest, AThrowingActionIsLoggedAndTheOthersOfTheFrameStillRun) {
  Loom::QueueOnMainThread(Note("before"));
  Loom::QueueOnMainThread([] { throw System::InvalidOperationException("main-thread failure"); });
  // An empty action is accepted when queued. Calling it throws std::bad_function_call, which is
  // logged like any other failure.
  Loom::QueueOnMainThread(nullptr);
  Loom::QueueOnMainThread(Note("after"));
  // A negative delay sends these two through the delayed actions while keeping them in the same
  // frame, so a throw is tried on both paths.
  Loom::QueueOnMainThread([] { throw std::runtime_error("delayed failure"); }, -1.0f);
  Loom::QueueOnMainThread(Note("delayed after"), -1.0f);
  Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"before@" + Stamp(0.25f), "after@" + Stamp(0.25f),
                                               "delayed after@" + Stamp(0.25f)}));
  std::vector<std::string> errors;
  for (const auto& line : log.Lines())
    if (line.type == HalvaneEngine::LogType::Error) errors.push_back(line.text);
  // One error per failing action, in the order they ran: the two immediate ones in queue order,
  // then the delayed one.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Loom action exception:    InvalidOperationException: main-thread failure"),
            std::string::npos);
  EXPECT_NE(errors[1].find("Loom action exception:    Exception: bad_function_call"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("Loom action exception:    Exception: delayed failure"), std::string::npos);
}

TEST_F(LoomTest, ActionsQueuedFromOtherThreadsRunOnTheMainThread) {
  // Asking for the instance here makes sure it exists, and was made on the main thread, before
  // other threads start queueing.
  ASSERT_TRUE(Loom::Current());
  std::thread::id main = std::this_thread::get_id();
  std::atomic<int> onMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Capturing by reference is fine here: the threads are joined and the queued actions run
    // before these locals go out of scope.
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        // Odd rounds queue an immediate action and even ones a delayed action, so both queues are
        // filled from four threads at once. An action counts only if it runs on the main thread,
        // and 4 * 50 = 200 must.
        Loom::QueueOnMainThread([&] { onMain += std::this_thread::get_id() == main ? 1 : 0; }, i % 2 ? 0.0f : 0.25f);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(onMain.load(), 200);
}

TEST_F(LoomTest, AtMostThreeBackgroundActionsRunAtOnce) {
  Gate gate;
  std::atomic<int> running{0}, most{0}, done{0};
  auto work = [&] {
    int now = ++running;
    // Raises the recorded maximum without a lock. A failed exchange loads the current maximum into
    // `seen`, so the loop ends once this thread has stored its value or another has stored one at
    // least as high.
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    gate.Wait();
    --running;
    ++done;
  };
  for (int i = 0; i < 3; ++i) Loom::RunAsync(work);
  // The count is already 3 when the calls return, whether or not the threads have reached the
  // gate, and none can finish while it is shut.
  EXPECT_EQ(Loom::NumThreads(), 3);

  // A fourth call waits for a free slot, and none frees while the gate is shut: neither does the call return nor
  // does a fourth action start, however long one looks. (Without the limit the call returns at once.)
  std::atomic<bool> returned{false};
  // The fourth call is made on a thread of its own because it blocks until a slot frees. On the
  // test's thread nobody would be left to open the gate.
  std::thread fourth([&] {
    Loom::RunAsync(work);
    returned = true;
  });
  // The wait is expected to run out: false means that for 300 ms the call did not return and no
  // fourth action started.
  bool overrun = WaitUntil([&] { return returned.load() || running.load() > 3; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(overrun) << "a fourth background action was taken while three ran";
  gate.Open();
  fourth.join();
  EXPECT_TRUE(returned);
  EXPECT_LE(Loom::NumThreads(), 3);

  // The gate is open now, so these pass straight through it. With the three and the fourth before
  // them, 3 + 1 + 6 = 10 actions finish.
  for (int i = 0; i < 6; ++i) Loom::RunAsync(work);
  WaitForIdle();
  EXPECT_EQ(done.load(), 10);
  EXPECT_LE(most.load(), Loom::maxThreads);
}

TEST_F(LoomTest, BackgroundResultsComeBackThroughTheQueue) {
  std::vector<int> results;
  for (int i = 0; i < 5; ++i) {
    // `i` is copied for each action. `results` can be shared without a lock because just the
    // queued inner actions touch it, and those run on the main thread.
    Loom::RunAsync([&results, i] {
      int value = i * i;
      Loom::QueueOnMainThread([&results, value] { results.push_back(value); });
    });
  }
  // Once no background action is left, every result has been queued, so a single frame delivers
  // all five.
  WaitForIdle();
  Tick();
  // The background actions may finish in any order, so the squares are sorted before they are
  // compared.
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<int>{0, 1, 4, 9, 16}));
}

TEST_F(LoomTest, AThrowingBackgroundActionLogsOneLineAndFreesItsSlot) {
  Loom::RunAsync([] { throw System::FormatException("background failure"); });
  WaitForIdle();
  std::vector<HalvaneEngine::LogCapture::Line> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Error);
  size_t stamp = lines[0].text.find("]: ");
  ASSERT_NE(stamp, std::string::npos);
  // Skips the three characters of "]: " that end the stamp. Searching backwards from position 0
  // can match only there, so the message has to start with this text.
  EXPECT_EQ(
      lines[0].text.substr(stamp + 3).rfind("Loom RunAction exception:    FormatException: background failure", 0), 0u)
      << lines[0].text;
}

TEST_F(LoomTest, OneSceneObjectThatSurvivesSceneLoads) {
  Loom::RunAsync([] {});
  Loom::RunAsync([] {});
  System::Ref<Loom> loom = Loom::Current();
  ASSERT_TRUE(loom);
  EXPECT_EQ(Loom::Current(), loom);
  // Background calls and repeated use of Current must leave exactly one root object of this name
  // in the scene.
  int named = 0;
  for (auto& root : loom->sceneObject()->scene().GetRootSceneObjects()) named += root->name() == "Loom" ? 1 : 0;
  EXPECT_EQ(named, 1);

  // Work queued before a scene change, background results included, still runs after it.
  Gate gate;
  // The gate holds this action back until the new scene is loaded, so its result is queued after
  // the change, by work begun before it.
  Loom::RunAsync([&] {
    gate.Wait();
    Loom::QueueOnMainThread(Note("background result"));
  });
  Loom::QueueOnMainThread(Note("queued"));
  Loom::QueueOnMainThread(Note("delayed"), 0.5f);
  HalvaneEngine::SceneManager::LoadScene("Main");
  gate.Open();
  WaitForIdle();
  Tick();
  Tick();
  EXPECT_EQ(Loom::Current(), loom);
  EXPECT_TRUE(HalvaneEngine::IsAlive(loom));
  // "queued" comes first because the background action could queue its result only after the gate
  // opened. The delay of 0.5 counts from time 0 and is due in the second frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"queued@" + Stamp(0.25f), "background result@" + Stamp(0.25f),
                                               "delayed@" + Stamp(0.5f)}));
}

TEST_F(LoomTest, OnceItsObjectIsDestroyedNothingIsMadeAgain) {
  System::Ref<Loom> loom = Loom::Current();
  ASSERT_TRUE(loom);
  Loom::QueueOnMainThread(Note("lost"));
  HalvaneEngine::EngineObject::DestroyImmediate(loom->sceneObject());
  // A destroyed instance is not replaced: Current stays empty, queueing throws, and no new object
  // of that name appears in the scene.
  EXPECT_FALSE(Loom::Current());
  EXPECT_THROW(Loom::QueueOnMainThread(Note("refused")), System::NullReferenceException);
  EXPECT_FALSE(HalvaneEngine::SceneObject::Find("Loom"));
  // Background work needs no instance.
  std::atomic<bool> ran{false};
  Loom::RunAsync([&] { ran = true; });
  WaitForIdle();
  EXPECT_TRUE(ran);
  Tick();
  // "lost" was queued before the destruction and is dropped with the instance, and the refused
  // action was never taken.
  EXPECT_TRUE(journal.empty());
}

TEST_F(LoomTest, NothingIsMadeWhileTheApplicationIsNotPlaying) {
  HalvaneEngine::Application::SetPlaying(false);
  EXPECT_FALSE(Loom::Current());
  HalvaneEngine::Application::SetPlaying(true);
  // Unlike destruction, asking while the application is not playing has no lasting effect: the
  // instance is made once it plays again.
  EXPECT_TRUE(Loom::Current());
}

}  // namespace
