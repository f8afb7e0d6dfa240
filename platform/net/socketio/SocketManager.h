// The Socket.IO client: a connection manager per server and a socket per namespace, polled from the frame loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/net/socketio/Enums.h"
#include "platform/net/socketio/Options.h"
#include "platform/net/socketio/Packet.h"
#include "platform/net/socketio/Transport.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

class SocketManager;

// (socket, the packet that carried the event or null for the client's own events, the decoded arguments or
// none). The "error" event's arguments hold one SocketErrorInfo.
using SocketEventCallback =
    std::function<void(class Socket& socket, Packet* packet, const std::optional<std::vector<System::Any>>& args)>;

// The client's own events reach every socket of the manager, in this order:
//   opening fails before the handshake   "connect_error" [SocketErrorInfo], or "connect_timeout" when
//                                        Timeout passed first;
//   the connection is lost after it      "disconnect" ["transport close" | "ping timeout" | ...] on the sockets
//                                        that were connected;
//   a reconnection attempt starts        "reconnect_attempt" [n], then "reconnecting" [n];
//   that attempt fails                   "reconnect_error" [SocketErrorInfo]; after the last allowed attempt
//                                        "reconnect_failed" instead of another attempt;
//   that attempt succeeds                "reconnect" [n] on every socket, then "connect" on each as it joins;
//   a namespace joins                    "connect" on its socket; a connect error "error" [SocketErrorInfo];
//   the server leaves a namespace        "disconnect" ["io server disconnect"] on its socket; once no socket is
//                                        connected the manager closes and stays Closed until Open;
//   the server sends more than a limit   "error" [SocketErrorInfo naming the limit] on every socket, then the
//   of the options allows                connection is lost with that reason;
//   an event nests deeper than the       "error" [SocketErrorInfo] on its socket; the packet is dropped and
//   JSON limit, or a binary packet's     the connection stays.
//   placeholder names no attachment it
//   has (or more bytes than arrived)
//   the server stops reading (more       "error" [SocketErrorInfo naming the reason] on every socket, then the
//   waiting to go out than the options   connection is lost with that reason.
//   allow, or a write or POST pending
//   for longer than a heartbeat's span)
class Socket : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", Socket, System::Object);

public:
  SocketManager* Manager() const { return _manager; }
  const std::string& Namespace() const { return _namespace; }
  const std::string& Id() const { return _id; }
  bool IsOpen() const { return _open; }
  bool AutoDecodePayload = true;

  // Throws System::ArgumentNullException for a null callback.
  void On(const std::string& eventName, SocketEventCallback callback);
  void Off();
  void Off(const std::optional<std::string>& eventName);
  void Off(SocketIOEventTypes type);

  // Sends the event with its arguments; the acknowledgement callback, when given, gets the server's answer.
  // Blacklisted names raise System::ArgumentException("Blacklisted event: <name>").
  void Emit(const std::string& eventName, const std::vector<System::Any>& args, SocketEventCallback ack = nullptr);
  // Answers a received event that asked for an acknowledgement.
  Socket& EmitAck(Packet* originalPacket, const std::vector<System::Any>& args);
  void Disconnect();

private:
  friend class SocketManager;
  struct Handler {
    std::string name;
    SocketEventCallback callback;
    bool autoDecode;
  };

  Socket(SocketManager* manager, std::string nsp) : _manager(manager), _namespace(std::move(nsp)) {}
  void Raise(const std::string& eventName, Packet* packet, const std::optional<std::vector<System::Any>>& args);
  void OnPacket(Packet& packet);
  void Joined(const std::string& id);
  void Left(const std::string& reason, bool notify);

  SocketManager* _manager;
  std::string _namespace;
  std::string _id;
  bool _open = false;
  // The server ended this namespace on purpose: the socket stays out until the script opens the manager again.
  bool _serverLeft = false;
  std::vector<Handler> _handlers;
  std::map<int32_t, SocketEventCallback> _acks;
  std::vector<System::Ref<Packet>> _pendingOut;  // emitted before the namespace joined
  size_t _pendingOutBytes = 0;                   // their payloads' bytes, held to MaxSendBacklogBytes
};

class SocketManager : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", SocketManager, System::Object);

public:
  enum class States : int32_t { Initial = 0, Opening = 1, Open = 2, Paused = 3, Reconnecting = 4, Closed = 5 };

  // uri: http(s):// or ws(s):// with the path ("/socket.io/" when it has none). Null options take defaults.
  explicit SocketManager(std::string uri, System::Ref<SocketOptions> options = nullptr);
  ~SocketManager() override;

  static System::Ref<IJsonEncoder> DefaultEncoder;

  int32_t ProtocolVersion() const { return _options->ProtocolVersion(); }
  States State() const { return _state; }
  const System::Ref<SocketOptions>& Options() const { return _options; }
  const std::string& Uri() const { return _uri; }
  const System::Ref<HandshakeData>& Handshake() const { return _handshake; }
  System::Ref<ITransport> Transport() const { return _transport; }
  uint64_t RequestCounter() const { return _requestCounter; }
  int32_t ReconnectAttempts() const { return _reconnectAttempts; }
  // Null takes the built-in encoder.
  System::Ref<IJsonEncoder> Encoder;
  // The server address as the caller gave it (the script's Uri object), handed back as it came.
  System::Ref<System::Object> UriObject;

  Socket& GetSocket();
  // Throws System::ArgumentNullException for a null or empty name.
  Socket& GetSocket(const std::optional<std::string>& nsp);
  void Open();
  void Close();
  void EmitAll(const std::string& eventName, const std::vector<System::Any>& args);

  // Moves every open manager on: transports, heartbeats, time-outs, reconnection, and the connections of closed
  // ones until they have finished closing. The frame loop calls it; it waits up to waitSeconds, less when a
  // manager's next timer comes first, and never spins: a manager without a transport waits for its timers.
  static void PollAll(double waitSeconds);
  // A manager is between Open and Closed.
  static bool AnyActive();
  // What the frame loop asks before it lets PollAll wait: a manager or a closing connection is there, and no
  // manager has spent its frame's delivery with packets still waiting (the next frame delivers them).
  static bool HasPendingWork();
  // Transports and connections of closed or lost sessions that are still finishing their close.
  static size_t ClosingCount();

  // How long a connection must have stayed open before the reconnection attempts start over: a full ping
  // interval, and never less than this.
  static constexpr std::chrono::seconds kStableFloor{5};
  // The part of each frame that delivering received packets may take, for all managers together.
  static constexpr std::chrono::milliseconds kDeliverySlice{8};

  // What a manager asks for when it needs a transport: the connection's own or the upgrade's probe.
  struct TransportRequest {
    TransportTypes kind = TransportTypes::Polling;
    std::string httpBase;  // polling: scheme://authority/path/
    std::string query;     // polling: the Engine.IO parameters
    std::string url;       // WebSocket: the whole ws(s):// address
    int32_t protocol = 3;
    ITransport::Callbacks callbacks;
    std::function<void()> onOpen;  // WebSocket: the connection is open
    TransportLimits limits;
  };
  using TransportFactory = std::function<System::Ref<ITransport>(TransportRequest request)>;
  // Makes every manager's transports; the real ones unless a test or a fuzzer puts its own in place.
  static TransportFactory MakeTransport;

private:
  friend class Socket;
  using Clock = std::chrono::steady_clock;

  IJsonEncoder& ActiveEncoder() const;
  void StartTransport();
  ITransport::Callbacks TransportCallbacks(uint64_t generation);
  void OnEnginePacket(EnginePacket packet);
  void OnHandshake(const std::string& json);
  void OnTransportError(const std::string& reason);
  void StartUpgrade();
  void FinishUpgrade();
  void Lost(const std::string& reason);
  void OverLimit(const std::string& reason);
  void ServerLeft();
  void Shut();
  void Malformed(const std::string& why);
  void DropPacket(const Packet& packet, const std::string& why);
  System::Ref<ITransport> NewTransport(TransportTypes kind, std::string url, ITransport::Callbacks callbacks,
                                       std::function<void()> onOpen);
  void ScheduleReconnect();
  void Tick();
  void Poll(double waitSeconds);
  std::optional<std::chrono::steady_clock::time_point> NextDue() const;
  std::chrono::milliseconds StallLimit() const;
  static void Drain(System::Ref<ITransport> transport);
  void SendEngine(EnginePacket packet);
  void SendPacket(const Packet& packet);
  void ConnectNamespace(Socket& socket);
  void RaiseAll(const std::string& eventName, const std::optional<std::vector<System::Any>>& args);
  void Forget(Socket& socket);
  void DropTransport(bool sendClose);
  std::string EngineQuery(const char* transport) const;
  std::string WebSocketUrl() const;

  std::string _uri;
  std::string _httpBase;  // scheme://authority/path/
  System::Ref<SocketOptions> _options;
  System::Ref<HandshakeData> _handshake;
  System::Ref<ITransport> _transport;
  System::Ref<ITransport> _probe;  // the upgrade's transport until it takes over
  std::vector<System::Ref<Socket>> _sockets;      // in the order first requested
  States _state = States::Initial;
  uint64_t _requestCounter = 0;
  int32_t _reconnectAttempts = 0;
  int32_t _nextAckId = 0;
  uint64_t _generation = 0;  // which transport's callbacks still count
  bool _everOpened = false;
  bool _reconnecting = false;
  // A binary packet waiting for its attachments, and the bytes of those that came.
  System::Ref<Packet> _assembling;
  size_t _assemblingBytes = 0;
  // Malformed packets are logged once per interval with a count, not once each: a server can send thousands.
  int64_t _malformedUnreported = 0;
  std::optional<Clock::time_point> _malformedWindowEnd;
  std::optional<Clock::time_point> _openDeadline;
  std::optional<Clock::time_point> _reconnectAt;
  std::optional<Clock::time_point> _nextPing;
  std::optional<Clock::time_point> _heartbeatDeadline;
  // When the open connection counts as one that holds: the reconnection attempts start over then.
  std::optional<Clock::time_point> _stableAt;
  // What this frame may still deliver; held back: spent, with packets waiting.
  DeliveryBudget _frameBudget;
  bool _heldBack = false;
  std::mt19937 _random{std::random_device{}()};
};

DRUNE_ENUM("Quorvix.SocketIO", SocketManager::States);

}  // namespace Quorvix::SocketIO
