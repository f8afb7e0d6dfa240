// The Socket.IO client against a hostile server: deep nesting, floods of packets and attachments, huge events,
// reconnect storms, a server that ends the connection. None of them may crash, freeze or swell the client.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Collections.h"
#include "tests/peers/HostileSocketIoPeer.h"
#include "tests/platform/net/socketio/SocketIoTestSupport.h"
#include "tests/support/SanitizerBuild.h"

namespace {

using namespace Quorvix::SocketIO;
using SocketIoTest::EventLog;
using SocketIoTest::Mode;
using SocketIoTest::RunUntil;
using System::Any;
using System::Ref;

// The resident set of this process, in bytes.
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// More than the client may hold for one hostile script: the largest payload and the attachments it waits for,
// with the copies the HTTP layer makes of a body in flight. Unbounded, the same scripts took gigabytes. The
// address sanitizer keeps freed blocks in a quarantine of up to 256 MiB, which the resident set counts too.
constexpr size_t kMemoryAllowance = (TestSupport::kAddressSanitizer ? 128u + 256u : 128u) * 1024 * 1024;

class SocketIoHostile : public ::testing::TestWithParam<Mode> {
protected:
  void SetUp() override {
    std::string error;
    peer = DruneTest::HostileSocketIoPeer::Shared(&error);
    if (peer == nullptr) {
      if (DruneTest::HostileSocketIoPeer::MustRun()) FAIL() << "the hostile peer did not start: " << error;
      GTEST_SKIP() << "the hostile peer did not start: " << error;
    }
    HalvaneEngine::PlayerLoop::Reset();
  }
  void TearDown() override {
    for (auto& m : managers) m->Close();
    managers.clear();
    HalvaneEngine::PlayerLoop::Reset();
  }

  Ref<SocketManager> Make(const std::string& path = "/socket.io/") {
    auto options = System::MakeRef<SocketOptions>();
    options->ServerVersion = GetParam().version;
    options->ConnectWith = GetParam().transport;
    options->ReconnectionDelay = Millis(20);
    options->ReconnectionDelayMax = Millis(100);
    auto m = System::MakeRef<SocketManager>(peer->Url(path), options);
    managers.push_back(m);
    return m;
  }

  // A connected root socket that records the client's own events and the peer's answers.
  Socket& Connect(const Ref<SocketManager>& manager) {
    Socket& socket = manager->GetSocket();
    log.Record(socket, {"connect", "disconnect", "error", "echo", "played", "done", "reconnect"});
    EXPECT_TRUE(RunUntil([&] { return socket.IsOpen(); })) << ::testing::PrintToString(log.lines);
    return socket;
  }

  // The connection still answers: a normal event gets its reply.
  void ExpectAnswers(Socket& socket, const std::string& tag) {
    std::string line = "echo [\"" + tag + "\"]";
    EXPECT_TRUE(RunUntil([&] { return socket.IsOpen(); })) << ::testing::PrintToString(log.lines);
    socket.Emit("hello", {Any(tag)});
    EXPECT_TRUE(RunUntil([&] { return log.Has(line); })) << ::testing::PrintToString(log.lines);
  }

  void Play(Socket& socket, const std::string& name, std::vector<Any> args = {}) {
    args.insert(args.begin(), Any(name));
    socket.Emit("play", args);
  }

  DruneTest::HostileSocketIoPeer* peer = nullptr;
  std::vector<Ref<SocketManager>> managers;
  EventLog log;
};

TEST_P(SocketIoHostile, DeepNestingFailsThatPacketAndTheConnectionStays) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  int delivered = 0;
  socket.On("deep", [&](Socket&, Packet*, const std::optional<std::vector<Any>>&) { ++delivered; });
  const std::string expected = "error [\"Code: BadRequest Message: \\\"packet dropped: JSON nested deeper than 128 levels\\\"\"]";
  for (const char* play : {"deep-object", "deep-array", "deep-binary"}) {
    SCOPED_TRACE(play);
    log.lines.clear();
    Play(socket, play);
    ASSERT_TRUE(RunUntil([&] { return log.Has("played [\"" + std::string(play) + "\"]"); }))
        << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.Find("error"), expected);
    EXPECT_EQ(log.Count("disconnect"), 0u) << ::testing::PrintToString(log.lines);
    ExpectAnswers(socket, play);
  }
  EXPECT_EQ(delivered, 0);
}

TEST_P(SocketIoHostile, AMegabyteOfTinyPacketsDecodesInOneGo) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  int tiny = 0;
  socket.On("t", [&](Socket&, Packet*, const std::optional<std::vector<Any>>&) { ++tiny; });
  // About 1 MB: 120,000 packets of 7 to 9 bytes in one polling body, or as many frames.
  Play(socket, "tiny-packets", {Any(120000)});
  // Quadratic decoding took most of a minute for this here; linear decoding takes a fraction of a second.
  ASSERT_TRUE(RunUntil([&] { return log.Has("done [120000]"); }, 20)) << tiny;
  EXPECT_EQ(tiny, 120000);
  ExpectAnswers(socket, "after");
}

// The limits close the connection with an "error" and a "disconnect" that name the limit; the client reconnects
// and answers again, and its memory stays bounded.
TEST_P(SocketIoHostile, LimitsCloseTheConnectionNamingTheLimit) {
  struct Case {
    const char* play;
    std::vector<Any> args;
    std::string limit;  // what the error and the disconnect name
  };
  const bool polling = GetParam().transport == TransportTypes::Polling;
  const std::vector<Case> cases = {
      {"attachment-count", {}, "a packet announces 999999 attachments, over the limit of 1000 (MaxAttachments)"},
      {"attachment-bytes", {Any(10)}, "attachments over the limit of 4194304 bytes (MaxAttachmentBytes)"},
      {"huge-event", {Any(60)},
       polling ? "polling: response body over the limit of 4194304 bytes (MaxPayloadBytes)"
               : "websocket: message over the limit of 4194304 bytes (MaxPayloadBytes)"},
  };
  auto manager = Make();
  Socket& socket = Connect(manager);
  size_t before = ResidentBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    log.lines.clear();
    Play(socket, c.play, c.args);
    ASSERT_TRUE(RunUntil([&] { return !log.Find("disconnect").empty(); }, 30)) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.Find("error"), "error [\"Code: BadRequest Message: \\\"" + c.limit + "\\\"\"]");
    EXPECT_EQ(log.Find("disconnect"), "disconnect [\"" + c.limit + "\"]");
    size_t now = ResidentBytes();
    RecordProperty(std::string(c.play) + "_rss_growth_mib", std::to_string((now > before ? now - before : 0) >> 20));
    EXPECT_LT(now, before + kMemoryAllowance);
    // Losing the connection to a limit is a loss like any other: the client reconnects.
    ASSERT_TRUE(RunUntil([&] { return !log.Find("reconnect ").empty() && socket.IsOpen(); }, 20))
        << ::testing::PrintToString(log.lines);
    ExpectAnswers(socket, c.play);
  }
}

TEST_P(SocketIoHostile, AnEventUnderTheLimitArrivesWhole) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  size_t length = 0;
  socket.On("huge", [&](Socket&, Packet*, const std::optional<std::vector<Any>>& args) {
    if (args && args->size() == 1) length = (*args)[0].AsString().size();
  });
  size_t before = ResidentBytes();
  Play(socket, "huge-event", {Any(3)});
  ASSERT_TRUE(RunUntil([&] { return log.Has("played [\"huge-event\"]"); }, 30)) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(length, 3u * 1024 * 1024);
  EXPECT_LT(ResidentBytes(), before + kMemoryAllowance);
  EXPECT_TRUE(log.Find("error").empty()) << log.Find("error");
  ExpectAnswers(socket, "after");
}

TEST_P(SocketIoHostile, AServerThatFailsEveryConnectionMeetsAGrowingDelay) {
  auto manager = Make("/storm/");
  manager->Options()->ReconnectionDelay = Millis(5);
  manager->Options()->ReconnectionDelayMax = Millis(80);
  manager->Options()->SetRandomizationFactor(0);
  manager->Options()->ReconnectionAttempts = 6;
  Socket& socket = manager->GetSocket();
  log.Record(socket, {"reconnect_attempt", "reconnect_failed"});
  // Each handshake succeeds and the session fails right after: without a heartbeat the attempts count on until
  // the options' last one, instead of starting over at each handshake.
  ASSERT_TRUE(RunUntil([&] { return log.Has("reconnect_failed null"); }, 30)) << ::testing::PrintToString(log.lines);
  std::vector<std::string> attempts;
  for (const std::string& l : log.lines) {
    if (l.rfind("reconnect_attempt", 0) == 0) attempts.push_back(l);
  }
  EXPECT_EQ(attempts, (std::vector<std::string>{"reconnect_attempt [1]", "reconnect_attempt [2]",
                                                "reconnect_attempt [3]", "reconnect_attempt [4]",
                                                "reconnect_attempt [5]", "reconnect_attempt [6]"}));
  EXPECT_EQ(manager->State(), SocketManager::States::Closed);
}

TEST_P(SocketIoHostile, AServerThatEndsTheConnectionOnPurposeIsNotReconnected) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  log.Record(socket, {"reconnect_attempt"});
  log.lines.clear();
  socket.Emit("kick", {});
  ASSERT_TRUE(RunUntil([&] { return !log.Find("disconnect").empty(); })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(log.lines, std::vector<std::string>{"disconnect [\"io server disconnect\"]"});
  // Down, with nothing left that could reconnect by itself, until the caller opens it again.
  EXPECT_EQ(manager->State(), SocketManager::States::Closed);
  EXPECT_EQ(manager->Transport().get(), nullptr);
  EXPECT_FALSE(SocketManager::AnyActive());
  manager->Open();
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen(); })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(log.Count("reconnect_attempt"), 0u);
  ExpectAnswers(socket, "again");
}

TEST_P(SocketIoHostile, ProtoKeysArriveAsPlainKeys) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  std::optional<std::vector<Any>> received;
  socket.On("proto", [&](Socket&, Packet*, const std::optional<std::vector<Any>>& args) { received = args; });
  Play(socket, "proto");
  ASSERT_TRUE(RunUntil([&] { return received.has_value(); })) << ::testing::PrintToString(log.lines);
  ASSERT_EQ(received->size(), 1u);
  auto* map = dynamic_cast<System::Collections::Generic::StringMap*>((*received)[0].ObjectPtr());
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->entries.size(), 2u);
  EXPECT_EQ(map->entries[0].first, "__proto__");
  EXPECT_EQ(SocketIoTest::Text(std::vector<Any>{map->entries[0].second}), "[{\"polluted\":1}]");
  EXPECT_EQ(map->entries[1].first, "plain");
}

TEST_P(SocketIoHostile, MalformedPacketsAreCountedNotLoggedOneByOne) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  std::vector<std::string> warnings;
  int32_t sink = HalvaneEngine::Debug::AddSink([&](HalvaneEngine::LogType type, std::string_view message) {
    if (type == HalvaneEngine::LogType::Warning && message.find("malformed") != std::string_view::npos) {
      warnings.emplace_back(message);
    }
  });
  Play(socket, "malformed", {Any(1000)});
  bool done = RunUntil([&] { return log.Has("done [1000]"); });
  HalvaneEngine::Debug::RemoveSink(sink);
  ASSERT_TRUE(done) << ::testing::PrintToString(log.lines);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0], "Socket.IO: dropped a malformed packet: Unknown Socket.IO packet type.");
  ExpectAnswers(socket, "after");
}

INSTANTIATE_TEST_SUITE_P(
    Transports, SocketIoHostile,
    ::testing::ValuesIn(SocketIoTest::kModes), SocketIoTest::ModeName);

}  // namespace
