// The Socket.IO client's connection manager and namespace sockets: handshake, upgrade, heartbeats, namespaces,
// events and acknowledgements, reconnection.
#include "platform/net/socketio/SocketManager.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/socketio/PeerJson.h"
#include "platform/system/Exception.h"

namespace Quorvix::SocketIO {

using System::Any;
using System::Ref;

namespace {

// Managers between Open and Closed: held here, so a connection lives while it runs even when no script holds
// its manager, and polled by the frame loop.
std::vector<Ref<SocketManager>>& Live() {
  // Allocated once and not deleted, so the list is still there if a manager is released while the
  // program's static objects are being destroyed.
  static auto* live = new std::vector<Ref<SocketManager>>();
  return *live;
}

// Managers that exist, for the destructor's bookkeeping.
std::vector<SocketManager*>& All() {
  // Plain pointers that keep nothing alive: the constructor adds a manager and the destructor
  // takes it out again.
  static auto* all = new std::vector<SocketManager*>();
  return *all;
}

// Transports of closed or lost sessions finishing their close, with no manager behind them any more.
std::vector<Ref<ITransport>>& Draining() {
  // Drain puts a transport here while it is busy, and PollAll polls it until it no longer is.
  static auto* draining = new std::vector<Ref<ITransport>>();
  return *draining;
}

// The frame whose delivery budgets are in use, what is left of its delivery slice, and which manager goes first
// in it (each frame the next one, so that a flooding connection cannot take every frame's slice).
int32_t budgetFrame = -1;
// One slice of time shared by all live managers: Poll takes it into its budget and writes back
// what remains, so a manager polled later in the frame gets only what the earlier ones left.
std::chrono::steady_clock::duration sliceLeft{};
size_t firstManager = 0;

// Zero means that no poller has been installed yet.
int32_t pollerId = 0;

// Runs on each successful entry to Open. The previous registration is removed before the new one
// is made, so repeated opens do not leave several pollers driving the same managers.
void InstallPoller() {
  if (pollerId != 0) HalvaneEngine::PlayerLoop::RemoveFramePoller(pollerId);
  pollerId = HalvaneEngine::PlayerLoop::AddFramePoller([] { return SocketManager::HasPendingWork(); },
                                                       [](double waitSeconds) {
                                                         HalvaneEngine::CallbackGuard::Run(
                                                             [&] { SocketManager::PollAll(waitSeconds); });
                                                       });
}

// Wraps one value as the argument list that handlers receive. An event without arguments passes
// std::nullopt instead.
std::optional<std::vector<Any>> Args(Any value) { return std::vector<Any>{std::move(value)}; }

// A time after `from` by an interval that scripts may set to anything a time span holds: kept within a century
// so the clock cannot overflow, and never before `from`.
std::chrono::steady_clock::time_point After(std::chrono::steady_clock::time_point from, Ticks interval) {
  constexpr Ticks century = std::chrono::hours(24 * 365 * 100);
  // A negative interval becomes zero, so its time is due at once, and a huge one is cut to the
  // century before it is added to the clock.
  Ticks bounded = std::clamp(interval, Ticks(0), century);
  return from + std::chrono::duration_cast<std::chrono::steady_clock::duration>(bounded);
}

Any ErrorArg(SocketIOErrors code, std::string message) {
  return Any(System::MakeRef<SocketErrorInfo>(code, std::move(message)));
}

// How long the malformed packets of one manager share one log line.
constexpr auto kMalformedLogInterval = std::chrono::seconds(10);

// The message of a connect error: protocol 5 sends {"message": ...}, protocol 4 a string or an object. The payload
// passed the nesting check on arrival.
std::string ConnectErrorMessage(const std::string& payload) {
  // Parsing with exceptions turned off gives a discarded value for bad JSON, which is neither
  // string nor object, so plain text such as not allowed falls through and is returned as it came.
  // An object whose message is absent or not a string is also returned as its raw text.
  nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
  if (json.is_string()) return json.get<std::string>();
  if (json.is_object()) {
    auto it = json.find("message");
    if (it != json.end() && it->is_string()) return it->get<std::string>();
  }
  return payload;
}

}  // namespace

// Each manager copies this reference when it is constructed, so replacing it changes the encoder
// of managers made later, not of existing ones.
Ref<IJsonEncoder> SocketManager::DefaultEncoder = System::MakeRef<DefaultJsonEncoder>();

// A replaceable function through which every transport is made. The WebSocket branch uses the
// finished URL and onOpen. The polling branch uses the base address and query and ignores onOpen,
// so code that needs the open signal has to ask for a WebSocket.
SocketManager::TransportFactory SocketManager::MakeTransport = [](TransportRequest request) -> Ref<ITransport> {
  if (request.kind == TransportTypes::WebSocket) {
    return System::MakeRef<WebSocketTransport>(std::move(request.url), request.protocol, std::move(request.callbacks),
                                               std::move(request.onOpen), request.limits);
  }
  return System::MakeRef<PollingTransport>(std::move(request.httpBase), std::move(request.query), request.protocol,
                                           std::move(request.callbacks), request.limits);
};

// ---- Socket

void Socket::On(const std::string& eventName, SocketEventCallback callback) {
  if (!callback) throw System::ArgumentNullException("Value cannot be null.", "callback");
  // The decoding choice is stored with the handler, so changing AutoDecodePayload later affects
  // only handlers added after the change. Adding the same callback twice makes it run twice.
  _handlers.push_back({eventName, std::move(callback), AutoDecodePayload});
}

// A dispatch already under way works on its own copy of the list, so handlers removed from inside
// a handler may still run for that one event.
void Socket::Off() { _handlers.clear(); }

void Socket::Off(const std::optional<std::string>& eventName) {
  if (!eventName) throw System::ArgumentNullException("Value cannot be null.", "eventName");
  std::erase_if(_handlers, [&](const Handler& h) { return h.name == *eventName; });
}

void Socket::Off(SocketIOEventTypes type) { Off(std::optional<std::string>(EventNameOf(type))); }

// The event name becomes the first element of the encoded array: emitting chat with the argument
// hi encodes ["chat","hi"]. The packet is encoded at the call even if it then has to wait, so
// later changes to the caller's arguments do not reach it.
void Socket::Emit(const std::string& eventName, const std::vector<Any>& args, SocketEventCallback ack) {
  if (IsBlacklisted(eventName)) throw System::ArgumentException("Blacklisted event: " + eventName);
  if (_manager == nullptr) throw System::ObjectDisposedException();
  std::vector<Any> values;
  values.reserve(args.size() + 1);
  values.emplace_back(eventName);
  values.insert(values.end(), args.begin(), args.end());
  IJsonEncoder* encoder = &_manager->ActiveEncoder();
  int32_t id = 0;
  if (ack) {
    // The counter belongs to the manager, so ids do not repeat between its namespaces. It is
    // raised before use, which makes the first id 1 and leaves 0 to mean that no acknowledgement
    // is wanted.
    id = ++_manager->_nextAckId;
    _acks[id] = std::move(ack);
  }
  auto packet = System::MakeRef<Packet>(TransportEventTypes::Message, SocketIOEventTypes::Event, _namespace,
                                        encoder->Encode(values), 0, id);
  if (_open) {
    _manager->SendPacket(*packet);
    return;
  }
  // Emits wait for the namespace to join. A server that never answers the join must not make them pile up
  // without end: past the send bound (one emit always waits) the emit is dropped with an error naming it.
  const size_t bound = std::max<size_t>(_manager->Options()->MaxSendBacklogBytes, 1);
  // With a bound of 100 bytes and 80 waiting, an emit of 30 makes 110 and is dropped, while one of
  // 20 makes exactly 100 and is queued. An empty queue takes a packet of whatever size, so a
  // single large emit is not refused here.
  if (!_pendingOut.empty() && _pendingOutBytes + packet->Payload.size() > bound) {
    if (ack) _acks.erase(id);
    Raise(EventNames::Error, nullptr,
          Args(ErrorArg(SocketIOErrors::BadRequest, "emit \"" + eventName + "\" dropped: more than " +
                                                        std::to_string(bound) +
                                                        " bytes waiting for the namespace to join (MaxSendBacklogBytes)")));
    return;
  }
  _pendingOutBytes += packet->Payload.size();
  _pendingOut.push_back(packet);
}

// Answers under the id of the peer's packet, in this socket's namespace. Unlike Emit it does not
// queue: SendPacket discards the answer if the connection is not open at that moment.
Socket& Socket::EmitAck(Packet* originalPacket, const std::vector<Any>& args) {
  if (originalPacket == nullptr) throw System::ArgumentNullException("Value cannot be null.", "originalPacket");
  if (!originalPacket->HasId) {
    throw System::ArgumentException("The packet asked for no acknowledgement.", "originalPacket");
  }
  if (_manager == nullptr) throw System::ObjectDisposedException();
  IJsonEncoder* encoder = &_manager->ActiveEncoder();
  Packet answer(TransportEventTypes::Message, SocketIOEventTypes::Ack, _namespace, encoder->Encode(args), 0,
                originalPacket->Id);
  // Set explicitly because the peer's id may be 0, the same value that Emit passes for no
  // acknowledgement.
  answer.HasId = true;
  _manager->SendPacket(answer);
  return *this;
}

void Socket::Disconnect() {
  // Forget removes the manager's reference to this socket, and a handler may release the script's,
  // so this one keeps the object alive to the end of the method.
  Ref<Socket> keep(this);
  if (_open && _manager != nullptr) {
    _manager->SendPacket(Packet(TransportEventTypes::Message, SocketIOEventTypes::Disconnect, _namespace, ""));
    // Cleared before the handlers run, so a Disconnect call from inside one of them does not send
    // the packet or raise the event a second time.
    _open = false;
    Raise(EventNames::Disconnect, nullptr, Args(Any("io client disconnect")));
  }
  _open = false;
  _acks.clear();
  // Handlers go only after the event above has been raised, otherwise nobody would hear of the
  // disconnect.
  _handlers.clear();
  _pendingOut.clear();
  _pendingOutBytes = 0;
  // The manager no longer lists this socket, so a later GetSocket for the same namespace creates a
  // fresh one without the old handlers.
  if (_manager != nullptr) _manager->Forget(*this);
}

void Socket::Raise(const std::string& eventName, Packet* packet, const std::optional<std::vector<Any>>& args) {
  // A handler may drop the last outside reference to the socket while the loop still passes it to
  // the next handler.
  Ref<Socket> keep(this);
  // A copy: a handler may add or remove handlers, or disconnect the socket.
  std::vector<Handler> handlers = _handlers;
  for (const Handler& h : handlers) {
    if (h.name != eventName) continue;
    h.callback(*this, packet, args);
  }
}

void Socket::Joined(const std::string& id) {
  _id = id;
  _open = true;
  // The queue is taken out whole and sent in emit order. OnPacket raises Connect only after this
  // returns, so what a Connect handler emits goes out behind the packets that were waiting.
  std::vector<Ref<Packet>> pending = std::move(_pendingOut);
  _pendingOut.clear();
  _pendingOutBytes = 0;
  for (const Ref<Packet>& p : pending) {
    if (_manager != nullptr) _manager->SendPacket(*p);
  }
}

// Handlers, unanswered acknowledgements and waiting emits are left in place, so the same socket
// can go on after a reconnect. A socket that had not joined raises no Disconnect, because there
// was no joined state to lose.
void Socket::Left(const std::string& reason, bool notify) {
  bool wasOpen = _open;
  _open = false;
  if (notify && wasOpen) Raise(EventNames::Disconnect, nullptr, Args(Any(reason)));
}

// Acts on one complete packet that the manager has already checked and matched to this namespace.
// Every path that runs script code may find the manager gone afterwards, which is why _manager is
// read again where it is needed later.
void Socket::OnPacket(Packet& packet) {
  Ref<Socket> keep(this);
  SocketManager* manager = _manager;
  if (manager == nullptr) return;
  IJsonEncoder* encoder = &manager->ActiveEncoder();
  switch (packet.SocketIOEvent) {
    case SocketIOEventTypes::Connect: {
      std::string id;
      if (manager->ProtocolVersion() >= 4) {
        nlohmann::json json = nlohmann::json::parse(packet.Payload, nullptr, false);
        // Protocol 4 and later give each namespace its own sid in the connect payload. Without a
        // string sid the id stays empty, and the namespace still counts as joined.
        if (json.is_object() && json.contains("sid") && json["sid"].is_string()) id = json["sid"].get<std::string>();
      } else {
        std::string engineSid = manager->_handshake && manager->_handshake->Sid ? *manager->_handshake->Sid : "";
        // Older protocols send no id for a namespace, so it is built from the engine's: sid abc
        // gives abc for the root and /chat#abc for /chat.
        id = _namespace == "/" ? engineSid : _namespace + "#" + engineSid;
      }
      Joined(id);
      Raise(EventNames::Connect, &packet, std::nullopt);
      return;
    }
    case SocketIOEventTypes::Disconnect:
      if (!_open) return;
      // Keeps ConnectNamespace from joining again after an automatic reconnect. It is set before
      // the handlers run, because one of them may call Open, which clears the flag, and that
      // request must not be overwritten.
      _serverLeft = true;
      Left("io server disconnect", true);
      if (_manager != nullptr) _manager->ServerLeft();
      return;
    case SocketIOEventTypes::Error:
      Raise(EventNames::Error, &packet, Args(ErrorArg(SocketIOErrors::User, ConnectErrorMessage(packet.Payload))));
      return;
    case SocketIOEventTypes::Event:
    case SocketIOEventTypes::BinaryEvent: {
      std::string name = packet.DecodeEventName();
      // A copy, because a handler may change the list while it is being walked.
      std::vector<Handler> handlers = _handlers;
      for (const Handler& h : handlers) {
        if (h.name != name) continue;
        std::optional<std::vector<Any>> args;
        if (h.autoDecode) {
          try {
            // Decoded separately for each handler that asked for it, so handlers do not share one
            // argument list. Handlers without automatic decoding get std::nullopt and read the
            // packet themselves.
            args = packet.Decode(encoder);
          } catch (const System::Exception& e) {
            // An encoder that cannot read the payload: the event is dropped, the connection stays.
            Raise(EventNames::Error, &packet,
                  Args(ErrorArg(SocketIOErrors::BadRequest, "event \"" + name + "\" dropped: " + e.Message())));
            return;
          }
        }
        h.callback(*this, &packet, args);
      }
      return;
    }
    case SocketIOEventTypes::Ack:
    case SocketIOEventTypes::BinaryAck: {
      auto it = _acks.find(packet.Id);
      // An id that was never issued, or was answered before, is ignored.
      if (it == _acks.end()) return;
      // Taken out of the map before it is called: a second answer with the same id finds nothing,
      // and the callback may emit with a new acknowledgement without disturbing an iterator in use
      // here.
      SocketEventCallback callback = std::move(it->second);
      _acks.erase(it);
      std::optional<std::vector<Any>> args;
      try {
        args = packet.Decode(encoder);
      } catch (const System::Exception& e) {
        Raise(EventNames::Error, &packet,
              Args(ErrorArg(SocketIOErrors::BadRequest, "acknowledgement dropped: " + e.Message())));
        return;
      }
      callback(*this, &packet, args);
      return;
    }
    default: return;
  }
}

// ---- SocketManager

SocketManager::SocketManager(std::string uri, Ref<SocketOptions> options)
    : Encoder(DefaultEncoder), _uri(std::move(uri)), _options(options ? options : System::MakeRef<SocketOptions>()) {
  std::string rest;
  std::string scheme;
  for (const char* s : {"http://", "https://", "ws://", "wss://"}) {
    if (_uri.rfind(s, 0) == 0) {
      scheme = s;
      rest = _uri.substr(scheme.size());
      break;
    }
  }
  if (scheme.empty()) throw System::ArgumentException("The server address must be http, https, ws or wss: " + _uri);
  if (scheme == "ws://") scheme = "http://";
  if (scheme == "wss://") scheme = "https://";
  // The query and fragment are cut off before the path is looked for, so a slash inside a query is
  // not taken for the start of the path. Extra parameters come from the options instead.
  size_t end = rest.find_first_of("?#");
  if (end != std::string::npos) rest.resize(end);
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty()) throw System::ArgumentException("The server address has no host: " + _uri);
  if (path == "/") path = "/socket.io/";
  if (path.back() != '/') path += '/';
  _httpBase = scheme + authority + path;
  // Comes after the last throw: a constructor that throws gets no destructor call, and the pointer
  // would stay in the list after the object is gone.
  All().push_back(this);
}

SocketManager::~SocketManager() {
  std::erase(All(), this);
  // Scripts may hold a socket longer than its manager. With the pointer cleared, Emit and EmitAck
  // throw ObjectDisposedException instead of reaching into freed memory.
  for (const Ref<Socket>& s : _sockets) s->_manager = nullptr;
  if (_transport) {
    _transport->Close(false);
    // Drain also detaches the callbacks, which hold a bare pointer to this manager.
    Drain(_transport);
  }
  if (_probe) {
    _probe->Close(false);
    Drain(_probe);
  }
}

// Scripts may set Encoder to null, in which case one shared built-in encoder is used, so callers
// can rely on getting an encoder.
IJsonEncoder& SocketManager::ActiveEncoder() const {
  static DefaultJsonEncoder* builtin = new DefaultJsonEncoder();
  return Encoder ? *Encoder : *builtin;
}

Socket& SocketManager::GetSocket() { return GetSocket(std::optional<std::string>("/")); }

Socket& SocketManager::GetSocket(const std::optional<std::string>& nsp) {
  if (!nsp || nsp->empty()) {
    throw System::ArgumentNullException("Value cannot be null.", "Namespace parameter is null or empty!");
  }
  Socket* found = nullptr;
  for (const Ref<Socket>& s : _sockets) {
    if (s->_namespace == *nsp) found = s.get();
  }
  if (found == nullptr) {
    Ref<Socket> socket(new Socket(this, *nsp));
    _sockets.push_back(socket);
    found = socket.get();
    // Before the connection is open nothing is sent here, because OnHandshake joins every socket
    // in the list. On an open connection that moment has passed, so the join goes out now.
    if (_state == States::Open) ConnectNamespace(*found);
  }
  // Opens by itself only from the initial state. After a close, asking for a socket does not
  // connect again; that takes a call to Open.
  if (_state == States::Initial && _options->AutoConnect) Open();
  return *found;
}

void SocketManager::Open() {
  // A call while opening or open changes nothing. A call during the wait for a reconnect cuts the
  // wait short and connects now.
  if (_state != States::Initial && _state != States::Reconnecting && _state != States::Closed) return;
  // The script asks for the connection again: namespaces the server had ended join again too.
  for (const Ref<Socket>& s : _sockets) s->_serverLeft = false;
  _state = States::Opening;
  _reconnectAt.reset();
  // PollAll refills the budget only when the frame number changes, so a manager opened in
  // mid-frame needs its first one here. A setting of zero or less counts as 1, so that at least
  // one packet can get through.
  _frameBudget.messages = static_cast<size_t>(std::max(_options->MaxPacketsPerFrame, 1));
  _frameBudget.bytes = std::max<size_t>(_options->MaxBytesPerFrame, 1);
  if (std::find(Live().begin(), Live().end(), Ref<SocketManager>(this)) == Live().end()) {
    Live().emplace_back(this);
  }
  InstallPoller();
  StartTransport();
}

void SocketManager::Close() {
  if (_state == States::Closed) return;
  Ref<SocketManager> keep(this);
  // Each Disconnect removes its socket from _sockets through Forget, so the loop needs its own
  // copy.
  std::vector<Ref<Socket>> sockets = _sockets;
  for (const Ref<Socket>& s : sockets) s->Disconnect();
  // Comes after the sockets have sent their disconnect packets, which need the transport and the
  // open state.
  DropTransport(true);
  _state = States::Closed;
  _reconnecting = false;
  _openDeadline.reset();
  _reconnectAt.reset();
  _nextPing.reset();
  _heartbeatDeadline.reset();
  _stableAt.reset();
  _assembling = nullptr;
  _assemblingBytes = 0;
  // The live list may hold the last reference besides keep, so the object can be destroyed only
  // once keep goes out of scope.
  std::erase(Live(), keep);
}

void SocketManager::EmitAll(const std::string& eventName, const std::vector<Any>& args) {
  // Emit can raise an Error event, whose handler may add or remove sockets.
  std::vector<Ref<Socket>> sockets = _sockets;
  for (const Ref<Socket>& s : sockets) s->Emit(eventName, args);
}

std::string SocketManager::EngineQuery(const char* transport) const {
  int32_t protocol = ProtocolVersion();
  std::string query = "EIO=" + std::to_string(protocol) + "&transport=" + transport;
  // Asks the server for Base64 in place of raw binary over polling. With protocol 3 the query
  // begins EIO=3&transport=polling&b64=1.
  if (protocol < 4 && std::string(transport) == "polling") query += "&b64=1";
  for (const auto& [key, value] : _options->AdditionalQueryParams) {
    // Once the session has its sid the extra parameters are left out, so the URL of an upgrade
    // does not carry them. StartTransport clears the handshake before building its query, so each
    // new connection sends them again.
    if (_options->QueryParamsOnlyForHandshake && _handshake && _handshake->Sid) break;
    query += "&" + Platform::Net::HttpRequest::PercentEncode(key) + "=" + Platform::Net::HttpRequest::PercentEncode(value);
  }
  return query;
}

std::string SocketManager::WebSocketUrl() const {
  std::string base = _httpBase;
  if (base.rfind("https://", 0) == 0) return "wss://" + base.substr(8);
  return "ws://" + base.substr(7);
}

// Binds the callbacks to one generation number. When the manager moves on to another transport the
// number changes, and late packets, errors or limit reports from the old one are dropped. Only the
// request counter counts regardless of generation.
ITransport::Callbacks SocketManager::TransportCallbacks(uint64_t generation) {
  ITransport::Callbacks callbacks;
  callbacks.onPacket = [this, generation](EnginePacket packet) {
    if (generation != _generation) return;
    OnEnginePacket(std::move(packet));
  };
  callbacks.onError = [this, generation](const std::string& reason) {
    if (generation != _generation) return;
    OnTransportError(reason);
  };
  callbacks.onRequest = [this] { ++_requestCounter; };
  callbacks.onLimit = [this, generation](const std::string& reason) {
    if (generation != _generation) return;
    OverLimit(reason);
  };
  return callbacks;
}

Ref<ITransport> SocketManager::NewTransport(TransportTypes kind, std::string url, ITransport::Callbacks callbacks,
                                            std::function<void()> onOpen) {
  TransportRequest request;
  request.kind = kind;
  request.protocol = ProtocolVersion();
  if (kind == TransportTypes::WebSocket) {
    request.url = std::move(url);
  } else {
    request.httpBase = _httpBase;
    request.query = EngineQuery("polling");
  }
  request.callbacks = std::move(callbacks);
  request.onOpen = std::move(onOpen);
  // Each limit is raised to at least 1, so a setting of zero means the tightest limit and is not
  // passed on as zero.
  request.limits.maxPayloadBytes = std::max<size_t>(_options->MaxPayloadBytes, 1);
  request.limits.maxReceiveBacklogBytes = std::max<size_t>(_options->MaxReceiveBacklogBytes, 1);
  request.limits.maxSendBacklogBytes = std::max<size_t>(_options->MaxSendBacklogBytes, 1);
  request.limits.maxPostAnswerBytes = std::max<size_t>(_options->MaxPostAnswerBytes, 1);
  return MakeTransport(std::move(request));
}

void SocketManager::StartTransport() {
  DropTransport(false);
  // DropTransport has already moved the number on. This second step gives the new transport a
  // number of its own, which its callbacks carry from the start.
  uint64_t generation = ++_generation;
  _handshake = nullptr;
  _assembling = nullptr;
  _assemblingBytes = 0;
  // Covers the time until a valid handshake, not merely until the transport connects; OnHandshake
  // clears it.
  _openDeadline = After(Clock::now(), _options->Timeout);
  if (_options->ConnectWith == TransportTypes::WebSocket) {
    _transport = NewTransport(TransportTypes::WebSocket, WebSocketUrl() + "?" + EngineQuery("websocket"),
                              TransportCallbacks(generation), nullptr);
  } else {
    _transport = NewTransport(TransportTypes::Polling, "", TransportCallbacks(generation), nullptr);
  }
  _transport->Open();
}

void SocketManager::DropTransport(bool sendClose) {
  // Raised before anything is closed, so whatever the old transports report while closing is
  // already out of date. The caller sets the state and decides about reconnecting; this method
  // leaves both alone.
  ++_generation;
  if (_transport) {
    _transport->Close(sendClose);
    Drain(std::move(_transport));
    _transport = nullptr;
  }
  if (_probe) {
    _probe->Close(false);
    Drain(std::move(_probe));
    _probe = nullptr;
  }
  _nextPing.reset();
  _heartbeatDeadline.reset();
  _stableAt.reset();
}

void SocketManager::Drain(Ref<ITransport> transport) {
  // Nothing of a closed transport reaches a manager, which may be gone before the close has finished.
  transport->SetCallbacks({});
  // A transport that has nothing left to finish is simply released here.
  if (transport->Busy()) Draining().push_back(std::move(transport));
}

std::chrono::milliseconds SocketManager::StallLimit() const {
  if (!_handshake) return std::chrono::milliseconds::zero();
  constexpr Ticks day = std::chrono::hours(24);
  // An interval of 25 seconds and a timeout of 20 give 45 seconds. Each part comes from the server
  // and is held between zero and a day before adding, so the sum cannot overflow. Without a
  // handshake the result is zero.
  Ticks span = std::clamp(_handshake->PingInterval, Ticks(0), day) + std::clamp(_handshake->PingTimeout, Ticks(0), day);
  return std::chrono::duration_cast<std::chrono::milliseconds>(span);
}

void SocketManager::SendEngine(EnginePacket packet) {
  if (!_transport) return;
  std::vector<EnginePacket> packets;
  packets.push_back(std::move(packet));
  _transport->Send(std::move(packets));
}

void SocketManager::SendPacket(const Packet& packet) {
  // Packets sent in another state are discarded, not queued. Waiting for a namespace to join is
  // handled in Emit.
  if (_state != States::Open) return;
  SendEngine(EnginePacket{TransportEventTypes::Message, packet.EncodeSocketIO(), false});
  if (packet.Attachments) {
    // The attachments follow their text packet directly and in order, because the receiver matches
    // binary messages to placeholders by position.
    for (const std::string& bytes : *packet.Attachments) SendEngine(EnginePacket{TransportEventTypes::Message, bytes, true});
  }
}

void SocketManager::ConnectNamespace(Socket& socket) {
  if (socket._serverLeft) return;
  int32_t protocol = ProtocolVersion();
  // In protocol 3 the server joins the root namespace by itself.
  if (protocol < 4 && socket._namespace == "/") return;
  std::string payload;
  // Asked again for every join, including those after a reconnect, so the script can supply fresh
  // credentials each time. No value gives an empty payload.
  if (protocol >= 4 && _options->Auth) payload = _options->Auth(socket._namespace).value_or("");
  Packet connect(TransportEventTypes::Message, SocketIOEventTypes::Connect, socket._namespace, payload);
  SendEngine(EnginePacket{TransportEventTypes::Message, connect.EncodeSocketIO(), false});
}

void SocketManager::OnEnginePacket(EnginePacket packet) {
  // A handler reached from here may close the manager and release the script's last reference to
  // it.
  Ref<SocketManager> keep(this);
  switch (packet.type) {
    case TransportEventTypes::Open:
      OnHandshake(packet.data);
      return;
    case TransportEventTypes::Ping:
      if (ProtocolVersion() >= 4) {
        // From protocol 4 the server sends the pings and the client answers with the same data.
        // Each ping moves the deadline: with an interval of 25 seconds and a timeout of 20, the
        // next one has 45 seconds to arrive.
        SendEngine(EnginePacket{TransportEventTypes::Pong, packet.data, false});
        if (_handshake) _heartbeatDeadline = After(Clock::now(), _handshake->PingInterval + _handshake->PingTimeout);
      }
      return;
    case TransportEventTypes::Pong:
      // In older protocols the client pings, and the answer cancels the deadline that Tick set.
      // The next ping sets a new one.
      if (ProtocolVersion() < 4) _heartbeatDeadline.reset();
      return;
    case TransportEventTypes::Message:
      break;
    default:
      return;
  }
  // Messages count only between a valid handshake and the loss of the connection.
  if (_state != States::Open) return;
  Ref<Packet> parsed;
  if (packet.binary) {
    if (!_assembling) return;  // bytes nobody announced
    // Compares with the room that is left, so no sum can overflow, and the inner min keeps the
    // unsigned subtraction from wrapping. With a limit of 100 and 70 bytes held, 30 more pass and
    // 31 do not.
    if (packet.data.size() > _options->MaxAttachmentBytes - std::min(_assemblingBytes, _options->MaxAttachmentBytes)) {
      return OverLimit("attachments over the limit of " + std::to_string(_options->MaxAttachmentBytes) +
                       " bytes (MaxAttachmentBytes)");
    }
    _assemblingBytes += packet.data.size();
    _assembling->AddAttachment(std::move(packet.data));
    if (!_assembling->HasAllAttachment()) return;
    parsed = std::move(_assembling);
    _assembling = nullptr;
    _assemblingBytes = 0;
    // Handlers see each attachment as its Base64 text in place of its placeholder.
    Packet copy(parsed->TransportEvent, parsed->SocketIOEvent, parsed->Namespace, parsed->Payload);
    copy.Attachments = parsed->Attachments;
    try {
      if (copy.ReconstructAttachmentAsBase64()) parsed->Payload = copy.Payload;
    } catch (const System::Exception& e) {
      // Placeholders the attachments cannot fill: the handlers would get the raw text or nothing.
      return DropPacket(*parsed, e.Message());
    }
  } else {
    try {
      parsed = Packet::ParseSocketIO(packet.data);
    } catch (const System::Exception& e) {
      return Malformed(e.Message());
    }
    packet.data = {};
    // Checked before anything walks the payload: a handler's decoding, a connect packet's sid, placeholders.
    if (!JsonNestingWithin(parsed->Payload)) return DropPacket(*parsed, TooDeepMessage());
    bool binary = parsed->SocketIOEvent == SocketIOEventTypes::BinaryEvent ||
                  parsed->SocketIOEvent == SocketIOEventTypes::BinaryAck;
    if (binary && parsed->AttachmentCount > _options->MaxAttachments) {
      return OverLimit("a packet announces " + std::to_string(parsed->AttachmentCount) +
                       " attachments, over the limit of " + std::to_string(_options->MaxAttachments) +
                       " (MaxAttachments)");
    }
    if (binary && parsed->AttachmentCount > 0) {
      // The packet is held until the announced number of binary messages has come in, and only
      // then goes on to its socket. A binary packet that announces no attachments skips this and
      // is delivered at once.
      _assembling = parsed;
      _assemblingBytes = 0;
      return;
    }
  }
  Socket* target = nullptr;
  for (const Ref<Socket>& s : _sockets) {
    if (s->_namespace == parsed->Namespace) target = s.get();
  }
  if (target == nullptr && parsed->Namespace == "/" && parsed->SocketIOEvent == SocketIOEventTypes::Connect) {
    // The server joined the root namespace before any script asked for its socket.
    Ref<Socket> root(new Socket(this, "/"));
    _sockets.push_back(root);
    target = root.get();
  }
  // A packet for a namespace without a socket is dropped silently. Only a connect to the root
  // creates one.
  if (target != nullptr) target->OnPacket(*parsed);
}

void SocketManager::OnHandshake(const std::string& json) {
  auto handshake = System::MakeRef<HandshakeData>();
  if (!handshake->Parse(json)) {
    // Treated like a failed connection, so the same reconnect rules apply.
    OnTransportError("bad handshake");
    return;
  }
  _handshake = handshake;
  _openDeadline.reset();
  _state = States::Open;
  // Both values are read before the flag is cleared, because the Reconnect event below reports
  // them.
  bool reconnected = _reconnecting;
  int32_t attempts = _reconnectAttempts;
  _reconnecting = false;
  _everOpened = true;
  if (auto* polling = dynamic_cast<PollingTransport*>(_transport.get())) polling->SetSid(*handshake->Sid);
  auto now = Clock::now();
  // In protocol 4 and later the client only watches for the server's pings, so a deadline is set.
  // In older protocols the client sends them, so the first ping is scheduled and the deadline
  // waits until it goes out.
  if (ProtocolVersion() >= 4) {
    _heartbeatDeadline = After(now, handshake->PingInterval + handshake->PingTimeout);
  } else {
    _nextPing = After(now, handshake->PingInterval);
  }
  // Neither the handshake nor a heartbeat that comes with it shows that the connection holds, only its staying
  // open: a server that accepts and then fails every connection meets a growing delay.
  _stableAt = After(now, std::max<Ticks>(handshake->PingInterval, kStableFloor));
  if (_transport) _transport->SetStallLimit(StallLimit());
  Ref<SocketManager> keep(this);
  if (reconnected) RaiseAll(EventNames::Reconnect, Args(Any(attempts)));
  // A Reconnect handler may have closed the manager, and then neither the joins nor an upgrade may
  // go ahead.
  if (_state != States::Open) return;
  std::vector<Ref<Socket>> sockets = _sockets;
  for (const Ref<Socket>& s : sockets) ConnectNamespace(*s);
  if (_transport && _transport->Kind() == TransportTypes::Polling && handshake->Upgrades &&
      std::find(handshake->Upgrades->begin(), handshake->Upgrades->end(), "websocket") != handshake->Upgrades->end()) {
    StartUpgrade();
  }
}

// The first bad packet is reported at once and opens a window; further ones in it are only
// counted. Five within ten seconds give one line now, and a line for the other four when Tick sees
// the window end.
void SocketManager::Malformed(const std::string& why) {
  auto now = Clock::now();
  if (_malformedWindowEnd && now < *_malformedWindowEnd) {
    ++_malformedUnreported;
    return;
  }
  std::string line = "Socket.IO: dropped a malformed packet: " + why;
  if (_malformedUnreported > 0) {
    line += " (and " + std::to_string(_malformedUnreported) + " more since the last report)";
  }
  _malformedUnreported = 0;
  _malformedWindowEnd = now + kMalformedLogInterval;
  HalvaneEngine::Debug::LogWarning(line);
}

void SocketManager::DropPacket(const Packet& packet, const std::string& why) {
  Ref<SocketManager> keep(this);
  Socket* target = nullptr;
  for (const Ref<Socket>& s : _sockets) {
    if (s->_namespace == packet.Namespace) target = s.get();
  }
  Any error = ErrorArg(SocketIOErrors::BadRequest, "packet dropped: " + why);
  if (target != nullptr) {
    // The packet is not handed to the handlers, so code that reads it must expect null here. If no
    // socket has the packet's namespace, all sockets hear of the error.
    target->Raise(EventNames::Error, nullptr, Args(error));
  } else {
    RaiseAll(EventNames::Error, Args(error));
  }
}

void SocketManager::OverLimit(const std::string& reason) {
  Ref<SocketManager> keep(this);
  // Dropped first: the held attachments go at once, and nothing more arrives while the handlers run.
  DropTransport(false);
  _assembling = nullptr;
  _assemblingBytes = 0;
  RaiseAll(EventNames::Error, Args(ErrorArg(SocketIOErrors::BadRequest, reason)));
  // The state is read after the handlers ran: if one of them closed the manager, neither branch
  // applies and no reconnect is planned.
  if (_state == States::Open) {
    Lost(reason);
  } else if (_state == States::Opening || _state == States::Reconnecting) {
    OnTransportError(reason);
  }
}

void SocketManager::ServerLeft() {
  if (_state != States::Open) return;
  for (const Ref<Socket>& s : _sockets) {
    // One joined namespace is enough to keep the connection. Sockets still waiting to join do not
    // count.
    if (s->_open) return;
  }
  // The server ended the last namespace on purpose: the connection closes and stays closed until Open.
  Shut();
}

// Unlike Close, this keeps the sockets and their handlers, so a later Open can join them again.
void SocketManager::Shut() {
  Ref<SocketManager> keep(this);
  DropTransport(true);
  _state = States::Closed;
  _reconnecting = false;
  _openDeadline.reset();
  _reconnectAt.reset();
  _assembling = nullptr;
  _assemblingBytes = 0;
  std::erase(Live(), keep);
}

// Tries a WebSocket beside the running polling transport. The probe sends a ping, and the matching
// pong shows that the path works. Polling is then paused, and once it has paused FinishUpgrade
// swaps the two. Until that point traffic goes on over polling.
void SocketManager::StartUpgrade() {
  uint64_t generation = _generation;
  // The sid attaches the WebSocket to the existing session instead of starting a new one.
  std::string url = WebSocketUrl() + "?" + EngineQuery("websocket") + "&sid=" +
                    Platform::Net::HttpRequest::PercentEncode(*_handshake->Sid);
  ITransport::Callbacks probing;
  probing.onRequest = [this] { ++_requestCounter; };
  probing.onPacket = [this, generation](EnginePacket packet) {
    if (generation != _generation || !_probe) return;
    if (packet.type != TransportEventTypes::Pong || packet.data != "probe") return;
    auto* polling = dynamic_cast<PollingTransport*>(_transport.get());
    if (polling == nullptr) return;
    polling->Pause([this, generation] {
      if (generation == _generation) FinishUpgrade();
    });
  };
  probing.onError = [this, generation](const std::string&) {
    // The upgrade failed; polling goes on.
    if (generation != _generation || !_probe) return;
    // Taken out of the member before it is closed, so a further error from the probe finds _probe
    // empty and returns.
    Ref<ITransport> probe = std::move(_probe);
    _probe = nullptr;
    probe->Close(false);
    Drain(std::move(probe));
  };
  // A probe that breaks a size limit costs only the upgrade, not the connection.
  probing.onLimit = probing.onError;
  _probe = NewTransport(TransportTypes::WebSocket, url, probing, [this, generation] {
    if (generation == _generation && _probe) _probe->Send({EnginePacket{TransportEventTypes::Ping, "probe", false}});
  });
  _probe->Open();
  _probe->SetStallLimit(StallLimit());
}

void SocketManager::FinishUpgrade() {
  if (!_probe || !_transport) return;
  Ref<ITransport> probe = std::move(_probe);
  _probe = nullptr;
  // The upgrade packet must come first, as it tells the server to switch to this transport.
  // Packets that polling had not yet sent follow in their order, so the switch loses none of them.
  std::vector<EnginePacket> pending{EnginePacket{TransportEventTypes::Upgrade, "", false}};
  if (auto* polling = dynamic_cast<PollingTransport*>(_transport.get())) {
    for (EnginePacket& p : polling->TakeOutbox()) pending.push_back(std::move(p));
  }
  probe->Send(std::move(pending));
  _transport->Close(false);
  // From here packets and errors that carry the polling transport's number are ignored, and the
  // probe gets the callbacks of a full transport in place of its probing ones.
  uint64_t generation = ++_generation;
  probe->SetCallbacks(TransportCallbacks(generation));
  probe->SetStallLimit(StallLimit());
  _transport = probe;
}

void SocketManager::OnTransportError(const std::string& reason) {
  Ref<SocketManager> keep(this);
  if (_state == States::Open) {
    Lost(reason);
    return;
  }
  DropTransport(false);
  // The same failure is reported as ReconnectError during a series of retries and as ConnectError
  // for a connection that is not one.
  if (_reconnecting) {
    RaiseAll(EventNames::ReconnectError, Args(ErrorArg(SocketIOErrors::Internal, reason)));
  } else {
    RaiseAll(EventNames::ConnectError, Args(ErrorArg(SocketIOErrors::Internal, reason)));
  }
  // A handler may have closed the manager, and no reconnect may then be scheduled.
  if (_state == States::Closed) return;
  if (_options->Reconnection) {
    ScheduleReconnect();
  } else {
    _state = States::Closed;
    std::erase(Live(), keep);
  }
}

void SocketManager::Lost(const std::string& reason) {
  Ref<SocketManager> keep(this);
  DropTransport(false);
  _state = States::Reconnecting;  // until decided below; no packet goes out meanwhile
  std::vector<Ref<Socket>> sockets = _sockets;
  for (const Ref<Socket>& s : sockets) s->Left(reason, true);
  if (_state != States::Reconnecting) return;  // a handler closed or reopened the manager
  if (_options->Reconnection) {
    ScheduleReconnect();
  } else {
    _state = States::Closed;
    std::erase(Live(), keep);
  }
}

void SocketManager::ScheduleReconnect() {
  // The counter holds the attempts already started. It is cleared only after a connection has
  // stayed open long enough, so brief connections in between use up the same allowance.
  if (_reconnectAttempts >= _options->ReconnectionAttempts) {
    Ref<SocketManager> keep(this);
    _state = States::Closed;
    _reconnecting = false;
    std::erase(Live(), keep);
    // Raised last, when the manager is already closed, so a handler that calls Open finds a state
    // from which it may connect.
    RaiseAll(EventNames::ReconnectFailed, std::nullopt);
    return;
  }
  _state = States::Reconnecting;
  _reconnecting = true;
  double base = static_cast<double>(_options->ReconnectionDelay.count());
  double max = std::max(0.0, static_cast<double>(_options->ReconnectionDelayMax.count()));
  // The delay doubles with each attempt up to the maximum: with a base of 1 second and a maximum
  // of 5, attempts wait 1, 2, 4, 5 and 5 seconds. The exponent stops at 30, so the power stays
  // moderate however many attempts there are.
  double delay = std::min(base * std::pow(2.0, std::min(_reconnectAttempts, 30)), max);
  double factor = _options->RandomizationFactor();
  if (factor > 0) {
    std::uniform_real_distribution<double> spread(-factor, factor);
    // Spreads out clients that lost the same server together. With a factor of 0.5 a delay of 2
    // seconds lands between 1 and 3, and the clamp keeps the result within the maximum.
    delay = std::clamp(delay * (1.0 + spread(_random)), 0.0, max);
  }
  // The cap of 1e18 fits in a signed 64-bit integer, so the conversion from double is defined even
  // with an enormous maximum delay.
  _reconnectAt = After(Clock::now(), Ticks(static_cast<int64_t>(std::min(delay, 1e18))));
}

void SocketManager::RaiseAll(const std::string& eventName, const std::optional<std::vector<Any>>& args) {
  // A copy, because handlers may create or disconnect sockets during the loop.
  std::vector<Ref<Socket>> sockets = _sockets;
  for (const Ref<Socket>& s : sockets) s->Raise(eventName, nullptr, args);
}

void SocketManager::Forget(Socket& socket) {
  // The list may hold the last reference, and the comparison and the caller still use the socket.
  Ref<Socket> keep(&socket);
  std::erase_if(_sockets, [&](const Ref<Socket>& s) { return s.get() == &socket; });
}

void SocketManager::Tick() {
  Ref<SocketManager> keep(this);
  auto now = Clock::now();
  if (_malformedWindowEnd && now >= *_malformedWindowEnd) {
    _malformedWindowEnd.reset();
    if (_malformedUnreported > 0) {
      HalvaneEngine::Debug::LogWarning("Socket.IO: dropped " + std::to_string(_malformedUnreported) +
                                       " more malformed packets");
      _malformedUnreported = 0;
    }
  }
  if (_openDeadline && now >= *_openDeadline && (_state == States::Opening || _state == States::Reconnecting)) {
    _openDeadline.reset();
    DropTransport(false);
    if (_reconnecting) {
      RaiseAll(EventNames::ReconnectError, Args(ErrorArg(SocketIOErrors::Internal, "timeout")));
    } else {
      RaiseAll(EventNames::ConnectTimeout, std::nullopt);
    }
    if (_state == States::Closed) return;
    if (_options->Reconnection) {
      ScheduleReconnect();
    } else {
      _state = States::Closed;
      std::erase(Live(), keep);
    }
    return;
  }
  if (_state == States::Open && _nextPing && now >= *_nextPing && _handshake) {
    SendEngine(EnginePacket{TransportEventTypes::Ping, "", false});
    // Set only when no ping is outstanding, so later pings cannot push the deadline back. With an
    // interval of 5 seconds and a timeout of 20, a ping at second 5 must be answered by second 25,
    // even though more go out at 10, 15 and 20.
    if (!_heartbeatDeadline) _heartbeatDeadline = After(now, _handshake->PingTimeout);
    _nextPing = After(now, _handshake->PingInterval);
  }
  if (_state == States::Open && _heartbeatDeadline && now >= *_heartbeatDeadline) {
    Lost("ping timeout");
    return;
  }
  if (_state == States::Open && _stableAt && now >= *_stableAt) {
    // The connection has held long enough, so the next loss starts again from the shortest delay
    // and the full number of attempts.
    _stableAt.reset();
    _reconnectAttempts = 0;
  }
  if (_state == States::Reconnecting && _reconnectAt && now >= *_reconnectAt) {
    _reconnectAt.reset();
    // Counted before the events, so handlers see 1 for the first attempt, and the attempt counts
    // even if a handler calls it off.
    int32_t attempt = ++_reconnectAttempts;
    RaiseAll(EventNames::ReconnectAttempt, Args(Any(attempt)));
    // A handler may close or reopen the manager; starting a transport here would then undo its
    // decision.
    if (_state != States::Reconnecting) return;
    RaiseAll(EventNames::Reconnecting, Args(Any(attempt)));
    if (_state != States::Reconnecting) return;
    // The state stays Reconnecting until the handshake arrives.
    StartTransport();
  }
}

void SocketManager::Poll(double waitSeconds) {
  Ref<SocketManager> keep(this);
  DeliveryBudget budget = _frameBudget;
  // Message and byte allowances belong to this manager, while the time comes from the slice shared
  // by all.
  budget.time = sliceLeft;
  if (_transport) _transport->Poll(waitSeconds, budget);
  // The probe brings one packet of its own; what else a server sends on it comes out of the same budget.
  if (_probe) _probe->Poll(0, budget);
  sliceLeft = budget.time;
  _frameBudget.messages = budget.messages;
  _frameBudget.bytes = budget.bytes;
  // Packets remain but this frame's allowance is spent. NextDue then stops asking for an immediate
  // poll, and HasPendingWork answers false.
  _heldBack = !budget.Left() && _transport && _transport->HasBacklog();
  // Timers are checked after delivery, so a heartbeat handed over in this poll moves its deadline
  // before that deadline is tested.
  Tick();
}

// Gives the earliest timer that matters in the current state, or no value if none is set. A timer
// that Tick acts on has to be listed here too, or the wait in PollAll may run past it.
std::optional<std::chrono::steady_clock::time_point> SocketManager::NextDue() const {
  std::optional<Clock::time_point> due;
  auto take = [&due](const std::optional<Clock::time_point>& t) {
    if (t && (!due || *t < *due)) due = t;
  };
  // Packets wait and this frame may deliver them: no waiting.
  if (_transport && !_heldBack && _transport->HasBacklog()) return Clock::now();
  take(_malformedWindowEnd);
  if (_state == States::Opening || _state == States::Reconnecting) take(_openDeadline);
  if (_state == States::Reconnecting) take(_reconnectAt);
  if (_state == States::Open) {
    take(_nextPing);
    take(_heartbeatDeadline);
    take(_stableAt);
  }
  return due;
}

void SocketManager::PollAll(double waitSeconds) {
  auto now = Clock::now();
  int32_t frame = HalvaneEngine::Time::frameCount();
  // Several polls may fall in one frame, and they share its allowance. Budgets, the slice and the
  // held-back flags are renewed only when the frame number changes.
  if (frame != budgetFrame) {
    budgetFrame = frame;
    sliceLeft = kDeliverySlice;
    ++firstManager;
    for (const Ref<SocketManager>& m : Live()) {
      m->_frameBudget = DeliveryBudget{};
      m->_frameBudget.messages = static_cast<size_t>(std::max(m->_options->MaxPacketsPerFrame, 1));
      m->_frameBudget.bytes = std::max<size_t>(m->_options->MaxBytesPerFrame, 1);
      m->_heldBack = false;
    }
  }
  // Handlers may open or close managers during the loop, which changes the live list. The copy
  // also keeps each manager alive until its turn is over.
  std::vector<Ref<SocketManager>> live = Live();
  // The wait ends at the first timer due: a manager waiting to reconnect sleeps until then instead of spinning.
  Clock::time_point until = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(std::max(0.0, waitSeconds)));
  for (const Ref<SocketManager>& m : live) {
    // A timer already overdue is moved up to now, so the wait cannot become negative.
    if (auto due = m->NextDue()) until = std::min(until, std::max(*due, now));
  }
  double wait = std::chrono::duration<double>(until - now).count();
  // Only one may block on its connection: the others' I/O is already waiting in the kernel.
  bool waited = false;
  for (size_t i = 0; i < live.size(); ++i) {
    // With three managers and firstManager at 4, the order is 1, 2, 0. An empty list skips the
    // loop, so there is no division by zero.
    const Ref<SocketManager>& m = live[(i + firstManager) % live.size()];
    bool blocks = !waited && m->_transport && m->_transport->Kind() == TransportTypes::WebSocket;
    m->Poll(blocks ? wait : 0);
    waited = waited || blocks;
  }
  // The list is taken out before polling, and transports that are still busy go back in, so it is
  // not changed while being walked.
  std::vector<Ref<ITransport>> draining = std::move(Draining());
  Draining().clear();
  for (Ref<ITransport>& t : draining) {
    DeliveryBudget unlimited;
    t->Poll(0, unlimited);
    if (t->Busy()) Draining().push_back(std::move(t));
  }
  // PollAbandoned stands first so that it runs on every call; the other way round, a draining
  // transport would cut the evaluation short and skip it.
  bool closing = WebSocketConnection::PollAbandoned() || !Draining().empty();
  // One manager has already been given the wait on its connection, so sleeping as well would spend
  // the time twice.
  if (waited) return;
  // Nothing to block on: the I/O of polling transports is the HTTP client's poller, and closing connections move
  // on in short steps.
  now = Clock::now();
  if (closing) until = std::min(until, now + std::chrono::milliseconds(2));
  if (until > now) std::this_thread::sleep_for(until - now);
}

bool SocketManager::AnyActive() { return !Live().empty(); }

bool SocketManager::HasPendingWork() {
  if (Live().empty() && Draining().empty() && WebSocketConnection::AbandonedCount() == 0) return false;
  for (const Ref<SocketManager>& m : Live()) {
    // One held-back manager is enough to answer false, even if others still have work: what it
    // holds cannot be delivered before the next frame renews its budget.
    if (m->_heldBack) return false;
  }
  return true;
}

// Counts closes still in progress that no manager owns any more: draining transports and abandoned
// WebSocket connections.
size_t SocketManager::ClosingCount() { return Draining().size() + WebSocketConnection::AbandonedCount(); }

}  // namespace Quorvix::SocketIO
