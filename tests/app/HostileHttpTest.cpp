// HttpManager and its client against a peer that misbehaves: endless and huge bodies, lying lengths, huge
// headers, stalls; the process stays up, memory stays bounded and each failure names what was wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HttpManager.h"
#include "platform/engine/Debug.h"
#include "tests/peers/HttpPeer.h"
#include "tests/support/SanitizerBuild.h"

namespace Quick {
namespace {

using Platform::Net::HttpClient;
using Platform::Net::HttpRequest;
using Platform::Net::HttpResult;
using Platform::Net::RequestState;
using System::Ref;

// The resident set of this process, from /proc/self/status.
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return static_cast<size_t>(std::stoull(line.substr(6))) * 1024;
  }
  return 0;
}

// The address sanitizer keeps freed blocks in its quarantine (256 MiB) and adds its shadow.
constexpr size_t kAllocatorSlack = (TestSupport::kAddressSanitizer ? 640u : 64u) * 1024 * 1024;
// The thread sanitizer's shadow grows with every byte touched, so resident memory says nothing of our buffers there.
constexpr bool kResidentMemoryTellsOurs = !TestSupport::kThreadSanitizer;
constexpr size_t kMiB = 1024 * 1024;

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
  auto started = std::chrono::steady_clock::now();
  Send("/stall", 1000, seen);
  Drain();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->state, RequestState::TimedOut);
  EXPECT_EQ(seen->curlError, "No data arrived for 1000 ms");
  // Loose: far below the 60 s the peer stalls, and below what libcurl's speed average took (6.5 s).
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));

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
