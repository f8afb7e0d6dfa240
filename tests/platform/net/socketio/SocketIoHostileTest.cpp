// The Socket.IO client against a hostile server: deep nesting, floods of packets and attachments, huge events,
// reconnect storms, a server that ends the connection, holds its polls, stops reading or answers a POST with
// megabytes, and no server at all. None of them may crash, freeze, spin or swell the client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/HttpFramePoller.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Collections.h"
#include "tests/peers/HostileSocketIoPeer.h"
#include "tests/peers/HttpPeer.h"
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

// A field of /proc/self/status ("Threads:"), or 0.
size_t StatusField(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::stoull(line.substr(name.size()));
  }
  return 0;
}

size_t ThreadCount() { return StatusField("Threads:"); }

size_t DescriptorCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The CPU time this process has used, user and system, in clock ticks (/proc/self/stat).
int64_t CpuTicks() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its closing parenthesis.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  int64_t utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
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
  // Every packet arrives and the connection still answers; how fast it decodes is bench/SocketIoDecodeBench's
  // figure, not this test's (the wait is only bounded, generously).
  ASSERT_TRUE(RunUntil([&] { return log.Has("done [120000]"); }, 120)) << tiny;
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

// Each handshake succeeds and the session fails right after: the attempts count on until the options' last one,
// instead of starting over at each handshake, also when a heartbeat comes with the handshake (a ping in protocol
// 4, an early pong in protocol 3): only a connection that stayed open starts the count over.
TEST_P(SocketIoHostile, AServerThatFailsEveryConnectionMeetsAGrowingDelay) {
  for (const char* path : {"/storm/", "/early-ping/"}) {
    SCOPED_TRACE(path);
    log.lines.clear();
    auto manager = Make(path);
    manager->Options()->ReconnectionDelay = Millis(5);
    manager->Options()->ReconnectionDelayMax = Millis(80);
    manager->Options()->SetRandomizationFactor(0);
    manager->Options()->ReconnectionAttempts = 6;
    Socket& socket = manager->GetSocket();
    log.Record(socket, {"reconnect_attempt", "reconnect_failed"});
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

// A server that sends as fast as it can: frames go on while the flood lasts (the test counts them and then stops
// the flood), memory stays bounded, and every event arrives in the end.
TEST_P(SocketIoHostile, AFloodLeavesTheFramesRunningAndTheMemoryBounded) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  size_t tiny = 0;
  size_t huge = 0;
  socket.On("t", [&](Socket&, Packet*, const std::optional<std::vector<Any>>&) { ++tiny; });
  // Counted without decoding: the client's own work on each huge event is what the case is about.
  socket.AutoDecodePayload = false;
  socket.On("huge", [&](Socket&, Packet*, const std::optional<std::vector<Any>>&) { ++huge; });
  for (const char* kind : {"tiny", "huge"}) {
    SCOPED_TRACE(kind);
    log.lines.clear();
    size_t& count = std::string(kind) == "tiny" ? tiny : huge;
    count = 0;
    size_t before = ResidentBytes();
    size_t peak = before;
    socket.Emit("flood", {Any(kind)});
    ASSERT_TRUE(RunUntil([&] { return count > 0; })) << ::testing::PrintToString(log.lines);
    // The flood runs until the client asks it to stop, so these frames all ran while it came. A huge event takes
    // its frame (one at least is delivered each frame); under the address sanitizer that is seconds.
    const bool large = &count == &huge;
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
      peak = std::max(peak, ResidentBytes());
      return ++frames > (large ? 10 : 60);
    }, 300));
    EXPECT_GT(count, 0u);
    socket.Emit("stop", {});
    ASSERT_TRUE(RunUntil([&] {
      peak = std::max(peak, ResidentBytes());
      return !log.Find("done").empty();
    }, 300)) << count;
    EXPECT_EQ(log.Find("done"), "done [" + std::to_string(count) + "]");
    RecordProperty(std::string(kind) + "_flood_rss_growth_mib", std::to_string((peak - before) >> 20));
    EXPECT_LT(peak, before + kMemoryAllowance);
    EXPECT_EQ(log.Count("disconnect"), 0u) << ::testing::PrintToString(log.lines);
    ExpectAnswers(socket, kind);
  }
}

// A server that never answers a poll once the session is open: each lost session's requests go with it, so the
// process's HTTP connections stay free for the game's own requests.
TEST_P(SocketIoHostile, AServerThatHoldsItsPollsKeepsNoConnection) {
  auto& http = Platform::Net::HttpClient::Shared();
  HalvaneEngine::HttpFramePoller::Install();
  // Fewer connections than sessions the test goes through: one held poll left behind per session would take them.
  http.SetMaxConnections(3);
  struct Restore {
    ~Restore() {
      Platform::Net::HttpClient::Shared().SetMaxConnections(Platform::Net::HttpClient::kDefaultMaxConnections);
    }
  } restore;
  auto manager = Make("/held/");
  Socket& socket = manager->GetSocket();
  // The namespace never joins (its answer would come on a poll); each session ends by the heartbeat or by the long
  // poll's own idle limit (ping interval plus ping time-out), and the client tries again.
  log.Record(socket, {"connect", "reconnect_attempt"});
  ASSERT_TRUE(RunUntil([&] { return log.Count("reconnect_attempt") >= 6; }, 60)) << ::testing::PrintToString(log.lines);
  EXPECT_FALSE(log.HasPrefix("connect")) << ::testing::PrintToString(log.lines);
  // A session given up aborts its held poll, and an abort completes at a later poll of the client: the count is
  // read once that has had its frames (held polls left behind would keep it above the bound for good).
  EXPECT_TRUE(RunUntil([&] { return http.PendingCount() <= 2u; }, 20)) << http.PendingCount();
  Platform::Net::HttpRequest request;
  request.url = peer->Url("/socket.io/") + "?EIO=4&transport=polling";
  std::optional<Platform::Net::HttpResult> answer;
  request.onComplete = [&](Platform::Net::HttpResult& result) { answer = result; };
  http.Send(std::move(request));
  ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }, 20));
  EXPECT_EQ(answer->status(), 200) << answer->curlError;
}

// A poll whose transfer fails after its 200 head: the transport reports the transfer's own error.
TEST_P(SocketIoHostile, APollThatFailsAfterItsHeadReportsTheTransfersError) {
  if (GetParam().transport != TransportTypes::Polling) GTEST_SKIP() << "only polling polls";
  auto manager = Make("/bad-chunks/");
  Socket& socket = manager->GetSocket();
  // The poll that fails may come in the frame the namespace joins.
  log.Record(socket, {"connect", "disconnect"});
  ASSERT_TRUE(RunUntil([&] { return log.HasPrefix("disconnect"); })) << ::testing::PrintToString(log.lines);
  std::string line = log.Find("disconnect");
  RecordProperty("reason", line);
  EXPECT_EQ(line.rfind("disconnect [\"polling: ", 0), 0u) << line;
  EXPECT_EQ(line.find("status"), std::string::npos) << line;
}

// A server that stops reading once the namespace joined: past the send bound, or with one write or POST pending
// longer than the ping interval plus the ping time-out, the connection closes with an error naming the reason and
// the client reconnects; the game's sends are not all held.
TEST_P(SocketIoHostile, AServerThatStopsReadingClosesTheConnectionNamingTheReason) {
  const bool polling = GetParam().transport == TransportTypes::Polling;
  const bool eio4 = GetParam().version == SupportedSocketIOVersions::v3;
  struct Case {
    const char* name;
    const char* path;
    size_t emitBytes;    // sent each frame (once when `once`)
    bool once;
    size_t sendBacklog;  // the manager's MaxSendBacklogBytes
    std::string reason;
    bool run;
  };
  const std::string transport = polling ? "polling: " : "websocket: ";
  const std::vector<Case> cases = {
      {"backlog", "/deaf-long/", 256 * 1024, false, 1024 * 1024,
       transport + "more than 1048576 bytes waiting to be sent (MaxSendBacklogBytes)", true},
      // Protocol 3's own heartbeat needs the server to read, and ends these sessions as "ping timeout".
      {"stall", "/deaf/", polling ? 16u : 32u * 1024 * 1024, true, 256u * 1024 * 1024,
       transport + (polling ? "a POST waited longer than 1000 ms" : "a write waited longer than 1000 ms"), eio4},
  };
  for (const Case& c : cases) {
    if (!c.run) continue;
    SCOPED_TRACE(c.name);
    log.lines.clear();
    auto manager = Make(c.path);
    manager->Options()->MaxSendBacklogBytes = c.sendBacklog;
    Socket& socket = Connect(manager);
    log.Record(socket, {"reconnect_attempt"});
    size_t before = ResidentBytes();
    const std::string data(c.emitBytes, 'd');
    bool sent = false;
    ASSERT_TRUE(RunUntil([&] {
      if (socket.IsOpen() && (!c.once || !sent)) socket.Emit("data", {Any(data)});
      sent = true;
      return log.HasPrefix("reconnect_attempt");
    }, 60)) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.Find("error"), "error [\"Code: BadRequest Message: \\\"" + c.reason + "\\\"\"]");
    EXPECT_EQ(log.Find("disconnect"), "disconnect [\"" + c.reason + "\"]");
    EXPECT_LT(ResidentBytes(), before + kMemoryAllowance);
    manager->Close();
  }
}

// The answer to a POST is "ok": a server that answers with 64 MiB fails the transport at the cap, and the client
// holds none of it.
TEST_P(SocketIoHostile, AHugePostAnswerFailsTheTransportAtItsCap) {
  if (GetParam().transport != TransportTypes::Polling) GTEST_SKIP() << "only polling posts";
  auto manager = Make("/big-post/");
  Socket& socket = manager->GetSocket();
  log.Record(socket, {"error", "reconnect_attempt"});
  size_t before = ResidentBytes();
  // Protocol 4 posts its namespace join at once; protocol 3 posts its first ping after the ping interval.
  ASSERT_TRUE(RunUntil([&] { return log.HasPrefix("reconnect_attempt"); }, 30)) << ::testing::PrintToString(log.lines);
  const std::string reason = "polling post: answer over the limit of 4096 bytes (MaxPostAnswerBytes)";
  EXPECT_EQ(log.Find("error"), "error [\"Code: BadRequest Message: \\\"" + reason + "\\\"\"]");
  EXPECT_LT(ResidentBytes(), before + 32u * 1024 * 1024);
}

// Placeholders the attachments cannot fill drop their packet with an error naming why; the connection stays.
TEST_P(SocketIoHostile, PlaceholdersThatCannotBeFilledDropTheirPacket) {
  auto manager = Make();
  Socket& socket = Connect(manager);
  int delivered = 0;
  socket.On("bad", [&](Socket&, Packet*, const std::optional<std::vector<Any>>&) { ++delivered; });
  Play(socket, "bad-placeholders");
  ASSERT_TRUE(RunUntil([&] { return log.Has("played [\"bad-placeholders\"]"); }))
      << ::testing::PrintToString(log.lines);
  std::vector<std::string> errors;
  for (const std::string& l : log.lines) {
    if (l.rfind("error", 0) == 0) errors.push_back(l);
  }
  auto dropped = [](const std::string& why) {
    return "error [\"Code: BadRequest Message: \\\"packet dropped: " + why + "\\\"\"]";
  };
  EXPECT_EQ(errors, (std::vector<std::string>{
                        dropped("A placeholder names attachment 5 of 1."),
                        dropped("A placeholder names attachment -1, below 0."),
                        dropped("A placeholder's attachment number is not an integer."),
                        dropped("A placeholder's attachment number is not an integer."),
                        dropped("The placeholders name more attachment bytes than arrived."),
                    }));
  EXPECT_EQ(delivered, 0);
  ExpectAnswers(socket, "after");
}

// A game that makes a manager per scene or login and closes it: each closed manager's connection finishes its
// close within a few frames and leaves no thread, descriptor or memory behind.
TEST_P(SocketIoHostile, ClosedManagersLeaveNothingBehind) {
  auto cycle = [&](int* framesToSettle) {
    auto manager = Make();
    Socket& socket = Connect(manager);
    ASSERT_TRUE(socket.IsOpen());
    manager->Close();
    managers.clear();
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return SocketManager::ClosingCount() == 0 || ++frames > 100; }));
    if (framesToSettle != nullptr) *framesToSettle = std::max(*framesToSettle, frames);
  };
  // What stays for the process (the HTTP client's connection cache, the resolver's first use) comes first.
  for (int i = 0; i < 3; ++i) cycle(nullptr);
  // Connections another test left closing (a peer that never reads is cut only after the close's grace) go first.
  ASSERT_TRUE(RunUntil([] { return SocketManager::ClosingCount() == 0; }, 30));
  size_t threads = ThreadCount();
  size_t descriptors = DescriptorCount();
  size_t memory = ResidentBytes();
  int worst = 0;
  for (int i = 0; i < 40; ++i) cycle(&worst);
  EXPECT_LE(worst, 100) << "a closed manager's connection did not finish closing";
  EXPECT_EQ(SocketManager::ClosingCount(), 0u);
  EXPECT_LE(ThreadCount(), threads + 1);
  // The HTTP client keeps a few idle connections; a leak took three descriptors per manager.
  EXPECT_LE(DescriptorCount(), descriptors + 8);
  EXPECT_LT(ResidentBytes(), memory + 16u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, SocketIoHostile,
    ::testing::ValuesIn(SocketIoTest::kModes), SocketIoTest::ModeName);


// No server at all, default options: waiting to reconnect costs what an idle frame costs. Frames run in real time
// (paced by the clock), once without a manager and once with one that cannot connect; the CPU the process used
// over each run is compared per frame.
class SocketIoOffline : public ::testing::TestWithParam<Mode> {
protected:
  void SetUp() override { HalvaneEngine::PlayerLoop::Reset(); }
  void TearDown() override { HalvaneEngine::PlayerLoop::Reset(); }
};

TEST_P(SocketIoOffline, WaitingToReconnectCostsWhatAnIdleFrameCosts) {
  using HalvaneEngine::PlayerLoop;
  PlayerLoop::SetFrameRate(60);
  PlayerLoop::SetClockMode(HalvaneEngine::ClockMode::RealTime);
  constexpr int kFrames = 60;
  auto run = [] {
    int64_t start = CpuTicks();
    for (int i = 0; i < kFrames; ++i) PlayerLoop::Tick();
    return CpuTicks() - start;
  };
  int64_t idle = run();
  auto options = System::MakeRef<SocketOptions>();
  options->ServerVersion = GetParam().version;
  options->ConnectWith = GetParam().transport;
  auto manager = System::MakeRef<SocketManager>(
      "http://127.0.0.1:" + std::to_string(DruneTest::ClosedPort()) + "/socket.io/", options);
  EventLog log;
  Socket& socket = manager->GetSocket();
  log.Record(socket, {"connect_error", "reconnect_attempt", "reconnect_error"});
  int64_t waiting = run();
  manager->Close();
  EXPECT_TRUE(log.HasPrefix("connect_error")) << ::testing::PrintToString(log.lines);
  // A loop that spins takes the whole wait: kFrames / 60 s of CPU, kFrames * ticks / 60 ticks. A quarter of that
  // over three idle runs' worth is far from both.
  const int64_t spinning = kFrames * sysconf(_SC_CLK_TCK) / 60;
  RecordProperty("idle_ticks", std::to_string(idle));
  RecordProperty("reconnect_wait_ticks", std::to_string(waiting));
  EXPECT_LE(waiting, 3 * idle + spinning / 4) << "idle " << idle << " ticks, waiting " << waiting << " ticks";
}

INSTANTIATE_TEST_SUITE_P(
    Transports, SocketIoOffline,
    ::testing::ValuesIn(SocketIoTest::kModes), SocketIoTest::ModeName);

}  // namespace
