// The download queue on the loopback HTTP peer and the worker-thread runner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "resources/ThreadScript.h"
#include "tests/peers/HttpPeer.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using Quick::ThreadScript;
using Quick::WWWLoad;
using Quick::WWWManager;
using System::Ref;

// Sends downloads through the shared WWWManager queue to a loopback HTTP peer and runs jobs on
// ThreadScript's worker threads. Each test starts work, advances frames by ticking, and reads what
// the callbacks stored in locals captured by reference. The fixture object is built anew for each
// test, so each download test has its own peer. The worker test holds its threads at a gate so
// that the frame in which they are noticed is known.
class Downloads : public ResourceTest::ResourceFixture {
protected:
  std::string Text(const Ref<WWWLoad>& load) { return std::string(load->bytes.begin(), load->bytes.end()); }
  // Turns a callback download into a plain return value by ticking frames until the callback has
  // copied the body. The separate done flag lets an empty body end the wait too. A timeout fails
  // the expectation and gives empty text.
  std::string Fetch(const std::string& url) {
    std::string text;
    bool done = false;
    WWWManager::Instance().LoadRemote(url, [&](const Ref<WWWLoad>& load) {
      text = Text(load);
      done = true;
    });
    EXPECT_TRUE(TickUntil([&] { return done; }));
    return text;
  }
  std::unique_ptr<DruneTest::HttpPeer> peer = DruneTest::StartPeer<DruneTest::HttpPeer>();
};

TEST_F(Downloads, TenRunAtOnceAndTheEleventhTakesTheFirstFreeSlot) {
  auto& queue = WWWManager::Instance();
  std::vector<std::string> finished;
  for (int i = 0; i < 11; ++i) {
    // The index is captured by value because the callback runs after the loop has moved on.
    // Whatever error text there is follows the colon.
    queue.LoadRemote(peer->Url("/hold/300"), [&finished, i](const Ref<WWWLoad>& load) {
      finished.push_back(std::to_string(i) + ":" + load->error);
    });
  }
  // Read before any tick: ten requests have already taken slots inside LoadRemote and the eleventh
  // is left waiting.
  EXPECT_EQ(queue.loadNum(), 10);
  EXPECT_EQ(queue.waiting(), 1u);
  ASSERT_TRUE(TickUntil([&] { return finished.size() == 11; }, 3000));
  // Index 10 with nothing after the colon: the eleventh request ended last and without an error.
  EXPECT_EQ(finished.back(), "10:");
  EXPECT_EQ(queue.loadNum(), 0);
  EXPECT_EQ(queue.waiting(), 0u);
  EXPECT_EQ(Fetch(peer->Url("/held-max")), "10");
}

TEST_F(Downloads, ThrowingCallbacksStillHandTheirSlotsOn) {
  auto& queue = WWWManager::Instance();
  int calls = 0;
  for (int i = 0; i < 12; ++i) {
    // Twelve requests exceed the ten slots, so the last two can start only if a slot is handed on
    // after its callback threw. The count goes up before the throw, so it still reaches 12.
    queue.LoadRemote(peer->Url("/text"), [&calls](const Ref<WWWLoad>&) {
      ++calls;
      throw std::runtime_error("callback failed");
    });
  }
  ASSERT_TRUE(TickUntil([&] { return calls == 12; }, 3000));
  EXPECT_EQ(queue.loadNum(), 0);
  EXPECT_TRUE(log.Contains("callback failed"));
  EXPECT_EQ(Fetch(peer->Url("/text")), "hello world");
}

TEST_F(Downloads, TimeOutIsSentInWholeSecondsAndFailuresReachTheCallback) {
  Ref<WWWLoad> got;
  WWWManager::Instance().LoadRemote(peer->Url("/status/404"), [&](const Ref<WWWLoad>& load) { got = load; }, 2.9f, nullptr);
  ASSERT_TRUE(TickUntil([&] { return bool(got); }));
  ASSERT_TRUE(got->webRequest);
  // The fraction is dropped, not rounded: 2.9 seconds becomes 2.
  EXPECT_EQ(got->webRequest->timeout(), 2);
  // A 404 still reaches the callback, with the status line as its error text.
  EXPECT_EQ(got->error, "HTTP/1.1 404 Not Found");
  // An address the client refuses is answered as a failure, and its slot comes back.
  got = nullptr;
  WWWManager::Instance().LoadRemote("gopher://x", [&](const Ref<WWWLoad>& load) { got = load; });
  // No tick comes before this check, so a refused address has to be answered inside LoadRemote
  // itself.
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->error.empty());
  EXPECT_EQ(WWWManager::Instance().loadNum(), 0);
}

TEST_F(Downloads, FixHookKeepsOrReplacesTheLocalRoot) {
  WriteFile(dir / "StreamingAssets" / "data.txt", "local");
  auto& queue = WWWManager::Instance();
  std::vector<std::string> seen;
  // Returning false keeps the default root: "data.txt" is looked up under StreamingAssets.
  queue.SetUrlFixFun([&](std::string& path) {
    seen.push_back(path);
    return false;
  });
  Ref<WWWLoad> got;
  queue.Load("data.txt", [&](const Ref<WWWLoad>& load) { got = load; });
  ASSERT_TRUE(TickUntil([&] { return bool(got); }));
  EXPECT_EQ(got->url, (dir / "StreamingAssets").string() + "/data.txt");
  EXPECT_EQ(Text(got), "local");
  // A hook that rewrites the path makes the result the whole URL.
  std::string base = peer->Url("");
  queue.SetUrlFixFun([&](std::string& path) {
    path = base + "/sprite/" + path;
    return true;
  });
  got = nullptr;
  queue.Load("abc", [&](const Ref<WWWLoad>& load) { got = load; });
  ASSERT_TRUE(TickUntil([&] { return bool(got); }));
  EXPECT_EQ(Text(got), "sprite abc");
  // Only the first load is listed, because setting the second hook replaced the first one.
  EXPECT_EQ(seen, std::vector<std::string>{"data.txt"});
}

using Worker = ResourceTest::ResourceFixture;

TEST_F(Worker, CallbacksRunOnTheMainThreadLaterAddedFirst) {
  Ref<ThreadScript> runner = ThreadScript::Instance();
  // Atomic because the worker threads read it while the main thread sets it. The order list and
  // the onMain flag need no lock as long as callbacks stay on the main thread, which is what
  // onMain checks.
  std::atomic<bool> release{false};
  std::vector<std::string> order;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMain = true;
  // Holds a job until release, but for at most 5000 sleeps, so a thread still ends if the test
  // stops early.
  auto wait = [&] {
    for (int i = 0; i < 5000 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  runner->Add(wait, [&] {
    onMain = onMain && std::this_thread::get_id() == mainThread;
    order.push_back("first");
    throw std::runtime_error("first callback failed");
  });
  // A job that throws still gets its callback, so "second" is expected in the list.
  runner->Add([&] {
        wait();
        throw std::runtime_error("the job failed");
      },
      [&] {
        onMain = onMain && std::this_thread::get_id() == mainThread;
        order.push_back("second");
      });
  Ticks(1);
  EXPECT_TRUE(order.empty());
  release = true;
  // Both threads have ended before the next frame's check (a bounded wait for the threads, not for the clock).
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runner->running() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Both jobs must be over before the next tick. If they ended in different frames, their
  // callbacks would run in different frames and the order would prove nothing.
  ASSERT_EQ(runner->running(), 0u);
  Ticks(1);
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_TRUE(onMain);
  // The entry whose callback threw is removed as well, so the extra tick below runs nothing twice.
  EXPECT_EQ(runner->pending(), 0u);
  EXPECT_TRUE(log.Contains("first callback failed"));
  Ticks(1);
  EXPECT_EQ(order.size(), 2u);
}

}  // namespace
