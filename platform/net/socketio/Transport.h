// Engine.IO transports: long polling over the platform's HTTP client and WebSocket, with the payload codecs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/socketio/Enums.h"
#include "platform/net/socketio/WebSocketConnection.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

// One Engine.IO packet: a text packet's data follows its type character; a binary one is a message of bytes.
struct EnginePacket {
  TransportEventTypes type = TransportEventTypes::Message;
  std::string data;
  bool binary = false;
};

// The payload forms of long polling. Protocol 3 prefixes every packet with its length in UTF-16 units and sends
// binary as "b4" and Base64; protocol 4 separates packets with the record separator and sends binary as "b" and
// Base64. Decoding throws System::FormatException on malformed input.
namespace PollingPayload {
std::string Encode(int32_t protocol, const std::vector<EnginePacket>& packets);
std::vector<EnginePacket> Decode(int32_t protocol, std::string_view payload);
}  // namespace PollingPayload

// One text packet ("4..." or "2probe") or binary WebSocket frame as an Engine.IO packet; throws FormatException.
EnginePacket DecodeTextPacket(std::string_view text);
std::string EncodeTextPacket(const EnginePacket& packet);

// What a transport may hold for a server that sends too much, too fast or reads too slowly (SocketOptions).
struct TransportLimits {
  size_t maxPayloadBytes = 4u * 1024 * 1024;
  size_t maxReceiveBacklogBytes = 1u * 1024 * 1024;
  size_t maxSendBacklogBytes = 8u * 1024 * 1024;
  size_t maxPostAnswerBytes = 4096;
};

// The part of a transport that the manager drives. Everything runs on the main thread, inside Poll or the
// HTTP client's poll; callbacks may close the transport.
class ITransport : public System::Object {
  DRUNE_ABSTRACT_CLASS("Quorvix.SocketIO", ITransport, System::Object);

public:
  struct Callbacks {
    std::function<void(EnginePacket packet)> onPacket;
    // The transport failed or the server ended it; nothing follows.
    std::function<void(const std::string& reason)> onError;
    // One request or connection was started (the manager's request counter).
    std::function<void()> onRequest;
    // The server sent more than a limit allows, or took too long over what the client sent; the reason names
    // the limit. Nothing follows.
    std::function<void(const std::string& reason)> onLimit;
  };

  virtual TransportTypes Kind() const = 0;
  virtual void Open() = 0;
  virtual void Send(std::vector<EnginePacket> packets) = 0;
  // Ends the transport without more callbacks; sends Engine.IO's close when it was open and told to.
  virtual void Close(bool sendClosePacket) = 0;
  // Replaces the callbacks (the upgrade hands the probing transport over to the manager).
  virtual void SetCallbacks(Callbacks callbacks) = 0;
  // Moves the I/O on, waiting up to waitSeconds, and hands received packets to onPacket as far as the budget
  // goes; the rest stay for the next poll, and while they wait the transport asks the server for nothing more.
  virtual void Poll(double waitSeconds, DeliveryBudget& budget) = 0;
  // True while a request or connection is in flight, open or finishing its close.
  virtual bool Busy() const = 0;
  // Received packets wait for delivery.
  virtual bool HasBacklog() const = 0;
  // The ping interval plus the ping time-out, once the handshake gave them: a long poll on which nothing arrives
  // for this long fails, and a write or a POST pending for longer fails through onLimit. Zero: no such limit.
  virtual void SetStallLimit(std::chrono::milliseconds limit) = 0;
};

class PollingTransport final : public ITransport {
  DRUNE_CLASS("Quorvix.SocketIO", PollingTransport, ITransport);

public:
  // baseUrl: http(s)://host:port/path/ ; query: the Engine.IO parameters besides t and sid. A response body past
  // maxPayloadBytes, a POST answer past maxPostAnswerBytes and more than maxSendBacklogBytes waiting to be sent
  // end the transport through onLimit. The next poll goes out once what the last one brought has been delivered.
  PollingTransport(std::string baseUrl, std::string query, int32_t protocol, Callbacks callbacks,
                   TransportLimits limits);
  ~PollingTransport() override;

  TransportTypes Kind() const override { return TransportTypes::Polling; }
  void Open() override;
  void Send(std::vector<EnginePacket> packets) override;
  void Close(bool sendClosePacket) override;
  void Poll(double waitSeconds, DeliveryBudget& budget) override;
  bool Busy() const override { return !_closed && (_getInFlight || _postInFlight); }
  bool HasBacklog() const override { return !_inbox.empty(); }
  void SetStallLimit(std::chrono::milliseconds limit) override { _stallLimit = limit; }
  void SetCallbacks(Callbacks callbacks) override { _callbacks = std::move(callbacks); }

  void SetSid(std::string sid) { _sid = std::move(sid); }
  // Stops polling and sending; onPaused runs once no request is in flight and what came has been delivered (at
  // once when that is so already).
  void Pause(std::function<void()> onPaused);
  // The packets queued since the pause, which the transport that takes over sends.
  std::vector<EnginePacket> TakeOutbox() { return std::exchange(_outbox, {}); }

private:
  struct Alive;
  std::string Url() const;
  void Get();
  void Flush();
  void Failed(const std::string& reason);
  void OverLimit(const std::string& reason);
  void AbortRequests();
  void PausedWhenIdle();

  std::string _baseUrl;
  std::string _query;
  int32_t _protocol;
  TransportLimits _limits;
  std::string _body;  // the response to the poll in flight, as far as it came
  std::deque<EnginePacket> _inbox;  // what the last poll brought, not delivered yet
  Platform::Net::RequestId _getRequest = 0;
  Platform::Net::RequestId _postRequest = 0;
  std::chrono::steady_clock::time_point _postStarted;
  std::chrono::milliseconds _stallLimit{0};
  Callbacks _callbacks;
  std::string _sid;
  std::vector<EnginePacket> _outbox;
  size_t _outboxBytes = 0;
  size_t _postBytes = 0;  // the body of the POST in flight
  bool _getInFlight = false;
  bool _postInFlight = false;
  bool _closed = false;
  bool _paused = false;
  std::function<void()> _onPaused;
  uint64_t _getId = 0;
  // Shared with the HTTP callbacks, which may outlive this transport.
  std::shared_ptr<Alive> _alive;
};

class WebSocketTransport final : public ITransport {
  DRUNE_CLASS("Quorvix.SocketIO", WebSocketTransport, ITransport);

public:
  // A message past maxPayloadBytes, or more than maxSendBacklogBytes waiting to be sent, ends the transport
  // through onLimit; past maxReceiveBacklogBytes not delivered yet, it reads nothing more until they are.
  WebSocketTransport(std::string url, int32_t protocol, Callbacks callbacks, std::function<void()> onOpen,
                     TransportLimits limits);
  ~WebSocketTransport() override;

  TransportTypes Kind() const override { return TransportTypes::WebSocket; }
  void Open() override;
  void Send(std::vector<EnginePacket> packets) override;
  void Close(bool sendClosePacket) override;
  void Poll(double waitSeconds, DeliveryBudget& budget) override;
  bool Busy() const override;
  bool HasBacklog() const override;
  void SetStallLimit(std::chrono::milliseconds limit) override;
  void SetCallbacks(Callbacks callbacks) override { _callbacks = std::move(callbacks); }

  // How long a closing connection may take over its close handshake before it is cut.
  static constexpr std::chrono::seconds kCloseGrace{5};

private:
  std::string _url;
  int32_t _protocol;
  TransportLimits _limits;
  Callbacks _callbacks;
  std::function<void()> _onOpen;
  std::shared_ptr<WebSocketConnection> _connection;
  std::optional<std::chrono::steady_clock::time_point> _cutAt;  // set by Close
  bool _closed = false;
  bool _abandoned = false;
};

}  // namespace Quorvix::SocketIO
