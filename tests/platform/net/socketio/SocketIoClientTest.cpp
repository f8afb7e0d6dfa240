// The Socket.IO client against the real npm server on 127.0.0.1, in both protocols and over each transport.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/PlayerLoop.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Collections.h"
#include "tests/peers/HttpPeer.h"
#include "tests/peers/SocketIoPeer.h"
#include "tests/platform/net/socketio/SocketIoTestSupport.h"

namespace {

using namespace Quorvix::SocketIO;
using SocketIoTest::Mode;
using SocketIoTest::RunUntil;
using SocketIoTest::Text;
using System::Any;
using System::Ref;

class SocketIoClientTest : public ::testing::TestWithParam<Mode> {
protected:
  void SetUp() override {
    peer = DruneTest::SocketIoPeer::Shared();
    if (peer == nullptr) return;
    HalvaneEngine::PlayerLoop::Reset();
  }
  void TearDown() override {
    for (auto& m : managers) m->Close();
    managers.clear();
    HalvaneEngine::PlayerLoop::Reset();
  }

  Ref<SocketManager> Make(const std::string& url) {
    auto options = System::MakeRef<SocketOptions>();
    options->ServerVersion = GetParam().version;
    options->ConnectWith = GetParam().transport;
    options->ReconnectionDelay = Millis(100);
    options->ReconnectionDelayMax = Millis(300);
    auto m = System::MakeRef<SocketManager>(url, options);
    managers.push_back(m);
    return m;
  }

  // The heartbeats the server has seen on the socket's connection, asked with an acknowledged event; -1 when
  // no answer came.
  int Heartbeats(Socket& socket) {
    int beats = -1;
    socket.Emit("beats", {}, [&](Socket&, Packet*, const std::optional<std::vector<Any>>& args) {
      if (args && args->size() == 1) beats = static_cast<int>(std::stod((*args)[0].ToString()));
    });
    if (!RunUntil([&] { return beats >= 0; })) return -1;
    return beats;
  }

  DruneTest::SocketIoPeer* peer = nullptr;
  std::vector<Ref<SocketManager>> managers;
  SocketIoTest::EventLog log;
};

TEST_P(SocketIoClientTest, ConnectsExchangesEventsAndAcknowledgements) {
  auto manager = Make(peer->Url());
  Socket& socket = manager->GetSocket();
  EXPECT_EQ(manager->State(), SocketManager::States::Opening);
  log.Record(socket, {"connect", "echo", "error", "connect_error"});
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen(); })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(manager->State(), SocketManager::States::Open);
  EXPECT_FALSE(socket.Id().empty());
  ASSERT_TRUE(manager->Handshake());
  EXPECT_EQ(manager->Handshake()->PingInterval, Millis(400));

  auto map = System::MakeRef<System::Collections::Generic::StringMap>();
  map->Set("n", Any(1));
  std::string acked;
  socket.Emit("hello", {Any(map)}, [&](Socket&, Packet* packet, const std::optional<std::vector<Any>>& args) {
    ASSERT_NE(packet, nullptr);
    acked = Text(args);
  });
  ASSERT_TRUE(RunUntil([&] { return !acked.empty() && log.Has("echo [{\"n\":1}]"); }));
  EXPECT_EQ(acked, "[{\"ok\":true,\"got\":{\"n\":1}}]");

  // The server asks for an acknowledgement; the handler answers through EmitAck.
  socket.On("question", [](Socket& s, Packet* packet, const std::optional<std::vector<Any>>& args) {
    ASSERT_TRUE(args.has_value());
    s.EmitAck(packet, {Any("yes"), Any(42)});
  });
  log.Record(socket, {"answered"});
  socket.Emit("ask", {Any("ready?")});
  EXPECT_TRUE(RunUntil([&] { return log.Has("answered [[\"yes\",42]]"); })) << ::testing::PrintToString(log.lines);
  if (GetParam().transport == TransportTypes::Polling) {
    // The server offers the upgrade, which the client takes.
    EXPECT_TRUE(RunUntil([&] { return manager->Transport()->Kind() == TransportTypes::WebSocket; }));
  }
}

TEST_P(SocketIoClientTest, NamespacesJoinAndConnectErrorsArriveAsEvents) {
  auto manager = Make(peer->Url());
  Socket& root = manager->GetSocket();
  Socket& chat = manager->GetSocket(std::string("/chat"));
  EXPECT_EQ(&manager->GetSocket(std::string("/chat")), &chat);
  Socket& denied = manager->GetSocket(std::string("/private"));
  log.Record(chat, {"connect", "welcome"});
  log.Record(denied, {"error"});
  ASSERT_TRUE(RunUntil([&] { return root.IsOpen() && chat.IsOpen() && log.Has("welcome [\"/chat\"]"); }))
      << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(RunUntil([&] { return log.HasPrefix("error ["); })) << ::testing::PrintToString(log.lines);
  EXPECT_FALSE(denied.IsOpen());
  std::string expected = R"(error ["Code: User Message: \"not allowed\""])";
  EXPECT_TRUE(log.Has(expected)) << ::testing::PrintToString(log.lines);

  // Leaving a namespace tells the server, notifies the socket's own handlers and forgets the socket.
  log.Record(chat, {"disconnect"});
  Ref<Socket> left(&chat);
  chat.Disconnect();
  EXPECT_EQ(log.lines.back(), "disconnect [\"io client disconnect\"]");
  EXPECT_NE(&manager->GetSocket(std::string("/chat")), left.get());
}

TEST_P(SocketIoClientTest, BinaryAttachmentsArriveAsBase64) {
  auto manager = Make(peer->Url());
  Socket& socket = manager->GetSocket();
  Ref<Packet> received;
  socket.On("bytes", [&](Socket&, Packet* packet, const std::optional<std::vector<Any>>& args) {
    received = Ref<Packet>(packet);
    log.lines.push_back(Text(args));
  });
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen(); }));
  socket.Emit("binary", {});
  ASSERT_TRUE(RunUntil([&] { return received.get() != nullptr; })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(received->SocketIOEvent, SocketIOEventTypes::BinaryEvent);
  EXPECT_EQ(received->AttachmentCount, 1);
  EXPECT_TRUE(received->HasAllAttachment());
  EXPECT_EQ((*received->Attachments)[0], std::string("\x00\x01\x02\xfa\xff", 5));
  EXPECT_EQ(log.lines.back(), "[\"AAEC+v8=\",\"tail\"]");
}

TEST_P(SocketIoClientTest, HeartbeatsKeepTheConnectionAndTheServerCanEndIt) {
  auto manager = Make(peer->Url());
  Socket& socket = manager->GetSocket();
  log.Record(socket, {"disconnect", "reconnect_attempt"});
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen(); }));
  // Several heartbeats (every 400 ms) pass without a loss; counted by the server, not by the clock.
  int beats = 0;
  ASSERT_TRUE(RunUntil([&] {
    beats = Heartbeats(socket);
    return beats < 0 || beats >= 3;
  })) << beats;
  EXPECT_GE(beats, 3) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(socket.IsOpen()) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
  socket.Emit("kick", {});
  ASSERT_TRUE(RunUntil([&] { return !log.lines.empty(); }));
  EXPECT_EQ(log.lines[0], "disconnect [\"io server disconnect\"]");
  EXPECT_FALSE(socket.IsOpen());
  // Ended on purpose: the client stays down, though it reconnects after losses, until it is opened again.
  EXPECT_EQ(manager->State(), SocketManager::States::Closed);
  EXPECT_FALSE(SocketManager::AnyActive());
  manager->Open();
  EXPECT_TRUE(RunUntil([&] { return socket.IsOpen(); })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
}

TEST_P(SocketIoClientTest, ReconnectsAfterThePeerRestarts) {
  // A peer of its own, since it goes away and comes back on the same port.
  auto own = DruneTest::StartPeer<DruneTest::SocketIoPeer>();
  if (!own) return;
  auto manager = Make(own->Url());
  // Held: Close forgets the manager's sockets.
  Ref<Socket> held(&manager->GetSocket());
  Socket& socket = *held;
  log.Record(socket, {"connect", "disconnect", "reconnect_attempt", "reconnecting", "reconnect", "reconnect_error"});
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen(); }));
  ASSERT_TRUE(own->Refuse());
  ASSERT_TRUE(RunUntil([&] { return log.HasPrefix("disconnect"); })) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(manager->State(), SocketManager::States::Reconnecting);
  ASSERT_TRUE(RunUntil([&] { return log.HasPrefix("reconnect_error"); })) << ::testing::PrintToString(log.lines);
  ASSERT_TRUE(own->Serve());
  ASSERT_TRUE(RunUntil([&] { return socket.IsOpen() && log.HasPrefix("reconnect ["); }, 15))
      << ::testing::PrintToString(log.lines);
  // The attempts start over once the new connection carried a heartbeat, not at its handshake.
  EXPECT_TRUE(RunUntil([&] { return manager->ReconnectAttempts() == 0; })) << manager->ReconnectAttempts();
  // Order: lost, attempts that fail, then the attempt that works and the namespace's join.
  std::vector<std::string> kinds;
  for (const std::string& l : log.lines) kinds.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(kinds.front(), "connect");
  EXPECT_EQ(kinds[1], "disconnect");
  EXPECT_EQ(kinds[2], "reconnect_attempt");
  EXPECT_EQ(kinds[3], "reconnecting");
  EXPECT_EQ(kinds[kinds.size() - 2], "reconnect");
  EXPECT_EQ(kinds.back(), "connect");

  manager->Close();
  EXPECT_EQ(manager->State(), SocketManager::States::Closed);
  EXPECT_FALSE(socket.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Transports, SocketIoClientTest,
    ::testing::ValuesIn(SocketIoTest::kModes), SocketIoTest::ModeName);

// Without a server: a refused port arrives as events, never as an exception.
TEST(SocketIoClientOffline, RefusedPortArrivesAsEvents) {
  HalvaneEngine::PlayerLoop::Reset();
  auto options = System::MakeRef<SocketOptions>();
  options->Reconnection = false;
  auto manager = System::MakeRef<SocketManager>(
      "http://127.0.0.1:" + std::to_string(DruneTest::ClosedPort()) + "/socket.io/", options);
  std::vector<std::string> log;
  Socket& socket = manager->GetSocket();
  socket.On("connect_error", [&](Socket&, Packet* packet, const std::optional<std::vector<Any>>& args) {
    EXPECT_EQ(packet, nullptr);
    ASSERT_TRUE(args && args->size() == 1);
    auto* info = dynamic_cast<SocketErrorInfo*>((*args)[0].ObjectPtr());
    ASSERT_NE(info, nullptr);
    log.push_back(ErrorName(info->Code));
  });
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (log.empty() && std::chrono::steady_clock::now() < end) HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(log, std::vector<std::string>{"Internal"});
  EXPECT_EQ(manager->State(), SocketManager::States::Closed);
  HalvaneEngine::PlayerLoop::Reset();
}

// A namespace that never joins (here: no connection at all) holds emits only up to the send bound; past it an
// emit is dropped with an error naming the bound, and what waits stays as it was.
TEST(SocketIoClientOffline, EmitsWaitingForTheJoinStopAtTheSendBound) {
  HalvaneEngine::PlayerLoop::Reset();
  auto options = System::MakeRef<SocketOptions>();
  options->AutoConnect = false;
  options->MaxSendBacklogBytes = 100;
  auto manager = System::MakeRef<SocketManager>("http://127.0.0.1:1/socket.io/", options);
  Socket& socket = manager->GetSocket();
  std::vector<std::string> errors;
  socket.On("error", [&](Socket&, Packet*, const std::optional<std::vector<Any>>& args) {
    ASSERT_TRUE(args && args->size() == 1);
    auto* info = dynamic_cast<SocketErrorInfo*>((*args)[0].ObjectPtr());
    ASSERT_NE(info, nullptr);
    errors.push_back(info->Message);
  });
  const std::string data(40, 'x');
  socket.Emit("a", {Any(data)});  // about 50 bytes: waits
  EXPECT_TRUE(errors.empty());
  socket.Emit("b", {Any(data)});  // about 100 together: still within the bound
  EXPECT_TRUE(errors.empty());
  socket.Emit("c", {Any(data)});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "emit \"c\" dropped: more than 100 bytes waiting for the namespace to join (MaxSendBacklogBytes)");
  manager->Close();
  HalvaneEngine::PlayerLoop::Reset();
}

}  // namespace
