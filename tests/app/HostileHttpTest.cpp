// HttpManager and its client against a peer that misbehaves: endless and huge bodies, lying lengths, huge
// headers, stalls, bombs, connections held for good; the process stays up, memory and disk stay bounded, frames
// waiting on it cost what idle ones do, and each failure names what was wrong.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HttpManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/HttpFramePoller.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/peers/HttpPeer.h"
#include "tests/support/SanitizerBuild.h"

namespace Quick {
namespace {

using Platform::Net::HttpClient;
using Platform::Net::HttpRequest;
using Platform::Net::HttpResult;
using Platform::Net::RequestState;
using System::Ref;

// How far the fresh peak may stand above the resident set read a moment later.
constexpr size_t kMiBForPeakCheck = 4 * 1024 * 1024;

// A figure of /proc/self/status in bytes: "VmRSS" (the resident set now) or "VmHWM" (its peak).
size_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return static_cast<size_t>(std::stoull(line.substr(field.size() + 1))) * 1024;
  }
  return 0;
}
size_t ResidentBytes() { return StatusBytes("VmRSS"); }
// Starts the peak of the resident set afresh from the resident set now; false where the system does not let it.
bool ResetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear) && StatusBytes("VmHWM") <= ResidentBytes() + kMiBForPeakCheck;
}

// The address sanitizer keeps freed blocks in its quarantine (256 MiB) and adds its shadow.
constexpr size_t kAllocatorSlack = (TestSupport::kAddressSanitizer ? 640u : 64u) * 1024 * 1024;
// The thread sanitizer's shadow grows with every byte touched, so resident memory says nothing of our buffers there.
constexpr bool kResidentMemoryTellsOurs = !TestSupport::kThreadSanitizer;
constexpr size_t kMiB = 1024 * 1024;

// CPU time of this process (user and system), in microseconds.
int64_t CpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

class HostileHttpTest : public ::testing::Test {
protected:
  void TearDown() override {
    HttpClient::SetMaxHeldBodyBytes(0);
    EXPECT_EQ(HttpClient::HeldBodyBytes(), 0u) << "every body gave its budget back";
  }

  static std::string Url(const std::string& path) { return DruneTest::SharedHttpPeer().Url(path); }

  // Polls until nothing is outstanding (30 s at most), noting the highest resident set seen.
  void Drain() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.HasPending() && std::chrono::steady_clock::now() < giveUp) {
      client.Poll(0.05);
      Sample();
    }
    ASSERT_FALSE(client.HasPending());
  }
  void Sample() { peak = std::max(peak, ResidentBytes()); }

  Ref<ResponseResult> Get(const std::string& path) {
    Ref<ResponseResult> result;
    manager.GET(Url(path), [&](const Ref<ResponseResult>& r) { result = r; }, 15);
    Drain();
    EXPECT_TRUE(result);
    return result;
  }

  // Sends a request for the path straight through the client; its result lands in `into`. An idle time-out of
  // 0 is none.
  void Send(const std::string& path, int64_t idleTimeoutMs, std::optional<HttpResult>& into) {
    HttpRequest request;
    request.url = Url(path);
    request.idleTimeoutMs = idleTimeoutMs;
    request.onComplete = [&into](HttpResult& r) { into = r; };
    client.Send(std::move(request));
  }

  HttpClient client;
  HttpManager manager{client};
  HalvaneEngine::LogCapture log;
  size_t peak = 0;
};

TEST_F(HostileHttpTest, EndlessBodiesAtOnceShareTheProcessBudget) {
  constexpr size_t kBudget = 32 * kMiB;
  HttpClient::SetMaxHeldBodyBytes(kBudget);
  client.SetMaxConnections(20);
  size_t before = ResidentBytes();
  std::vector<Ref<ResponseResult>> results;
  for (int i = 0; i < 20; ++i) {
    manager.GET(Url("/endless"), [&](const Ref<ResponseResult>& r) { results.push_back(r); }, 15);
  }
  Drain();
  ASSERT_EQ(results.size(), 20u);
  for (const auto& r : results) {
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
    // Each fails as soon as the bodies together would pass the budget (or, alone, its own cap).
    EXPECT_EQ(r->errorMessage, "The response bodies held in memory would pass the process's limit of 33554432 bytes");
  }
  // Twenty endless bodies with only a per-request cap of 128 MiB would hold gigabytes.
  if (kResidentMemoryTellsOurs) {
    EXPECT_LT(peak - std::min(peak, before), 4 * kBudget + kAllocatorSlack);
  }
  // The budget is free again: the next body arrives whole.
  Ref<ResponseResult> next = Get("/bytes/1000000");
  ASSERT_TRUE(next->ok) << next->ToString();
  EXPECT_EQ(next->data->size(), 1000000u);
}

TEST_F(HostileHttpTest, ABodyPastTheBudgetFailsWithTheBodyLimitError) {
  HttpClient::SetMaxHeldBodyBytes(1 * kMiB);
  // Declared or not, a body that cannot fit fails; a smaller one arrives.
  for (const char* path : {"/bytes/2000000", "/chunked/2000000"}) {
    SCOPED_TRACE(path);
    Ref<ResponseResult> r = Get(path);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->errorMessage, "The response bodies held in memory would pass the process's limit of 1048576 bytes");
  }
  EXPECT_TRUE(Get("/bytes/1000000")->ok);
}

TEST_F(HostileHttpTest, ALargeBodyIsMovedIntoTheRecordNotCopied) {
  constexpr size_t kBody = 48 * kMiB;
  size_t before = ResidentBytes();
  Ref<ResponseResult> result;
  manager.GET(Url("/bytes/" + std::to_string(kBody)),
              [&](const Ref<ResponseResult>& r) {
                result = r;
                Sample();  // the moment a copy would exist beside the client's buffer
              },
              60);
  Drain();
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->ok) << result->ToString();
  ASSERT_EQ(result->data->size(), kBody);
  EXPECT_EQ((*result->data)[kBody - 1], static_cast<uint8_t>((kBody - 1) % 251));
  // One copy of the body (the client's buffer, moved on); a second would add another as large.
  if (kResidentMemoryTellsOurs) {
    EXPECT_LT(peak - std::min(peak, before), kBody + kBody / 2 + (kAllocatorSlack > 64 * kMiB ? 32 * kMiB : 0));
  }
}

TEST_F(HostileHttpTest, MisleadingAnswersGetAnErrorThatNamesThem) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"/huge-length", "The response's Content-Length is beyond the range of a length: 99999999999999999999999"},
      {"/huge-header/300", "A response header line is longer than the limit of 102400 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Ref<ResponseResult> r = Get(c.path);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
    EXPECT_EQ(r->errorMessage, c.error);
    EXPECT_FALSE(r->data);
  }
  // A header line under libcurl's bound is read as usual.
  EXPECT_TRUE(Get("/huge-header/90")->ok);
}

TEST_F(HostileHttpTest, AStalledBodyFailsOnceNothingArrivedForTheIdleTimeOut) {
  // On the client, a memory request with an idle time-out; through the manager, a download with its time-out.
  std::optional<HttpResult> seen;
  Send("/stall", 1000, seen);
  Drain();  // bounded: the peer stalls for a minute, the drain gives up after 30 s
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->state, RequestState::TimedOut);
  EXPECT_EQ(seen->curlError, "No data arrived for 1000 ms");
  // It failed in the middle of the body, after the bytes that came, not before the head.
  EXPECT_EQ(seen->status(), 200);
  EXPECT_EQ(seen->bytesReceived, 10);

  auto dir = DruneTest::FreshTestDir("drune-hostile");
  std::optional<std::pair<int32_t, std::string>> error;
  manager.Download(Url("/stall"), (dir / "f.bin").string(), nullptr, nullptr,
                   [&](int32_t status, const std::string& message) { error.emplace(status, message); }, 1);
  Drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->first, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(error->second, "TimedOut");
  std::filesystem::remove_all(dir);
}

TEST_F(HostileHttpTest, AnAnswerInsideTheIdleTimeOutArrives) {
  std::optional<HttpResult> seen;
  Send("/slow/300", 5000, seen);
  Drain();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->state, RequestState::Finished);
  EXPECT_EQ(seen->body, "slow");
}

TEST_F(HostileHttpTest, WaitingForAFreeConnectionIsNoStall) {
  // One connection, held for longer than the second request's idle time-out: the second waits its turn and
  // then arrives, since no byte was due while it had no connection.
  client.SetMaxConnections(1);
  std::optional<HttpResult> first, second;
  Send("/hold/1500", 0, first);
  Send("/text", 1000, second);
  Drain();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->state, RequestState::Finished);
  EXPECT_EQ(second->state, RequestState::Finished) << second->curlError;
  EXPECT_EQ(second->body, "hello world");
}

}  // namespace
}  // namespace Quick

namespace Quick {
namespace {

// Gzip bombs at once under a budget: what they reserve together (buffers that double, and both blocks while one
// moves) stays within the budget, so the resident peak does too; counting only the bytes held let the buffers'
// spare room and their moves go past it.
TEST_F(HostileHttpTest, GzipBombsAtOnceReserveNoMoreThanTheBudget) {
  constexpr size_t kBudget = 64 * kMiB;
  HttpClient::SetMaxHeldBodyBytes(kBudget);
  client.SetMaxConnections(8);
  Get("/gzip/256");  // the peer makes the bomb once, before the measured part
  const bool peakReadable = ResetResidentPeak();
  const size_t before = ResidentBytes();
  std::vector<Ref<ResponseResult>> results;
  for (int i = 0; i < 8; ++i) {
    manager.GET(Url("/gzip/256"), [&](const Ref<ResponseResult>& r) { results.push_back(r); }, 30);
  }
  Drain();
  const size_t peak = StatusBytes("VmHWM");
  ASSERT_EQ(results.size(), 8u);
  for (const auto& r : results) {
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->errorMessage, "The response bodies held in memory would pass the process's limit of 67108864 bytes");
  }
  if (kResidentMemoryTellsOurs && !TestSupport::kAddressSanitizer && peakReadable) {
    EXPECT_LT(peak - std::min(peak, before), kBudget + 16 * kMiB) << "peak " << peak / kMiB << " MiB over " << before / kMiB;
  }
  EXPECT_TRUE(Get("/bytes/1000000")->ok);
}

// A download asks for a compressed body; one that inflates far past what arrived (a gzip of a gzip) fails once
// it passes the inflate ratio, having written a bounded amount, and leaves the old file as it was. A body a
// server gzipped once, however well it packs, arrives.
TEST_F(HostileHttpTest, AnEncodedDownloadThatInflatesPastTheRatioFailsAndLeavesTheOldFile) {
  auto dir = DruneTest::FreshTestDir("drune-hostile");
  const std::string path = (dir / "level.bin").string();
  std::ofstream(path) << "old";
  std::optional<std::pair<int32_t, std::string>> error;
  bool completed = false;
  manager.Download(Url("/gzip-gzip/256"), path, nullptr, [&] { completed = true; },
                   [&](int32_t status, const std::string& message) { error.emplace(status, message); });
  Drain();
  EXPECT_FALSE(completed);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->first, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(error->second, "The download decodes to more than 1024 times its encoded size");
  EXPECT_EQ(DruneTest::ReadFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "a partial file was left";

  // On the client: what it wrote before stopping is bounded by the ratio times what arrived, plus a read.
  std::optional<HttpResult> seen;
  HttpRequest request;
  request.url = Url("/gzip-gzip/256");
  request.downloadPath = path;
  request.onComplete = [&seen](HttpResult& r) { seen = r; };
  client.Send(std::move(request));
  Drain();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->state, RequestState::Error);
  EXPECT_LE(seen->bytesReceived, static_cast<int64_t>(HttpClient::kDefaultMaxInflateRatio * (16384 + 4096)));

  // A smaller ratio stops it sooner; one layer of gzip of 64 MiB of zeros (about 1,000 to 1) arrives whole.
  std::optional<std::pair<int32_t, std::string>> single;
  manager.Download(Url("/gzip/64"), path, nullptr, [&] { single.emplace(0, "done"); },
                   [&](int32_t status, const std::string& message) { single.emplace(status, message); });
  Drain();
  ASSERT_TRUE(single);
  EXPECT_EQ(single->second, "done");
  EXPECT_EQ(std::filesystem::file_size(path), 64 * kMiB);
  std::filesystem::remove_all(dir);
}

// Every connection held by a request the server never answers: a download that cannot get one fails as
// "TimedOut" within its time-out, through its error callback, and frees nothing of the others.
TEST_F(HostileHttpTest, ADownloadWaitingForAConnectionHeldForGoodTimesOut) {
  client.SetMaxConnections(1);
  std::optional<HttpResult> holder;
  Send("/hang/download", 0, holder);
  auto dir = DruneTest::FreshTestDir("drune-hostile");
  std::optional<std::pair<int32_t, std::string>> error;
  manager.Download(Url("/text"), (dir / "f.txt").string(), nullptr, nullptr,
                   [&](int32_t status, const std::string& message) { error.emplace(status, message); }, 1);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!error && std::chrono::steady_clock::now() < giveUp) client.Poll(0.05);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->first, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(error->second, "TimedOut");
  EXPECT_FALSE(holder);
  client.AbortAll();
  Drain();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->state, RequestState::Aborted);
  EXPECT_FALSE(std::filesystem::exists(dir / "f.txt"));
  std::filesystem::remove_all(dir);
}

// The frame loop serves the shared client: frames of a game waiting on a server that never answers (every
// connection held, one more request waiting) cost what idle frames cost, read as CPU time against frames run.
TEST(HttpFrameCost, FramesWaitingOnAStalledServerCostWhatIdleFramesCost) {
  using HalvaneEngine::PlayerLoop;
  PlayerLoop::Reset();
  PlayerLoop::SetClockMode(HalvaneEngine::ClockMode::RealTime);
  PlayerLoop::SetFrameRate(30);
  constexpr int kFrames = 30;
  auto cpuOfFrames = [] {
    int64_t start = CpuMicros();
    for (int i = 0; i < kFrames; ++i) PlayerLoop::Tick();
    return CpuMicros() - start;
  };
  HalvaneEngine::HttpFramePoller::Install();
  PlayerLoop::Tick();
  const int64_t idle = cpuOfFrames();

  HttpClient& shared = HttpClient::Shared();
  std::vector<Platform::Net::RequestId> held;
  int done = 0;
  for (size_t i = 0; i <= HttpClient::kDefaultMaxConnections; ++i) {
    HttpRequest request;
    request.url = DruneTest::SharedHttpPeer().Url("/hang/frames");
    request.onComplete = [&done](HttpResult&) { ++done; };
    held.push_back(shared.Send(std::move(request)));
  }
  PlayerLoop::Tick();
  const int64_t waiting = cpuOfFrames();
  EXPECT_TRUE(shared.HasPending());
  EXPECT_EQ(done, 0);
  // A frame that spun through its wait would take the whole 33 ms of it; an idle one takes a small part.
  EXPECT_LT(waiting, idle + kFrames * 3000) << "idle " << idle << " us, waiting " << waiting << " us for " << kFrames
                                             << " frames";

  for (auto id : held) shared.Abort(id);
  for (int i = 0; i < 300 && done < static_cast<int>(held.size()); ++i) PlayerLoop::Tick();
  EXPECT_EQ(done, static_cast<int>(held.size()));
  PlayerLoop::SetClockMode(HalvaneEngine::ClockMode::Virtual);
  PlayerLoop::Reset();
}

}  // namespace
}  // namespace Quick
