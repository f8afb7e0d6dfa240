// Engine.IO transports: long polling over the platform's HTTP client and WebSocket, with the payload codecs.
#pragma once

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

#include "platform/net/socketio/Enums.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

class WebSocketConnection;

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
    // The server sent more than a limit allows; the reason names the limit. Nothing follows.
    std::function<void(const std::string& reason)> onLimit;
  };

  virtual TransportTypes Kind() const = 0;
  virtual void Open() = 0;
  virtual void Send(std::vector<EnginePacket> packets) = 0;
  // Ends the transport without more callbacks; sends Engine.IO's close when it was open and told to.
  virtual void Close(bool sendClosePacket) = 0;
  // Replaces the callbacks (the upgrade hands the probing transport over to the manager).
  virtual void SetCallbacks(Callbacks callbacks) = 0;
  virtual void Poll(double waitSeconds) = 0;
  // True while a request or connection is in flight or open.
  virtual bool Busy() const = 0;
};

class PollingTransport final : public ITransport {
  DRUNE_CLASS("Quorvix.SocketIO", PollingTransport, ITransport);

public:
  // baseUrl: http(s)://host:port/path/ ; query: the Engine.IO parameters besides t and sid. A response body past
  // maxBodyBytes ends the transport through onLimit.
  PollingTransport(std::string baseUrl, std::string query, int32_t protocol, Callbacks callbacks,
                   size_t maxBodyBytes);
  ~PollingTransport() override;

  TransportTypes Kind() const override { return TransportTypes::Polling; }
  void Open() override;
  void Send(std::vector<EnginePacket> packets) override;
  void Close(bool sendClosePacket) override;
  void Poll(double) override {}
  bool Busy() const override { return _getInFlight || _postInFlight; }
  void SetCallbacks(Callbacks callbacks) override { _callbacks = std::move(callbacks); }

  void SetSid(std::string sid) { _sid = std::move(sid); }
  // Stops polling and sending; onPaused runs once no request is in flight (at once when none is).
  void Pause(std::function<void()> onPaused);
  // The packets queued since the pause, which the transport that takes over sends.
  std::vector<EnginePacket> TakeOutbox() { return std::exchange(_outbox, {}); }

private:
  struct Alive;
  std::string Url() const;
  void Get();
  void Flush();
  void Failed(const std::string& reason);
  void TooLarge();

  std::string _baseUrl;
  std::string _query;
  int32_t _protocol;
  size_t _maxBodyBytes;
  std::string _body;  // the response to the poll in flight, as far as it came
  uint64_t _getRequest = 0;
  Callbacks _callbacks;
  std::string _sid;
  std::vector<EnginePacket> _outbox;
  bool _getInFlight = false;
  bool _postInFlight = false;
  bool _closed = false;
  bool _paused = false;
  std::function<void()> _onPaused;
  uint64_t _getId = 0;
  uint64_t _requests = 0;
  // Shared with the HTTP callbacks, which may outlive this transport.
  std::shared_ptr<Alive> _alive;
};

class WebSocketTransport final : public ITransport {
  DRUNE_CLASS("Quorvix.SocketIO", WebSocketTransport, ITransport);

public:
  // A message past maxMessageBytes ends the transport through onLimit.
  WebSocketTransport(std::string url, int32_t protocol, Callbacks callbacks, std::function<void()> onOpen,
                     size_t maxMessageBytes);
  ~WebSocketTransport() override;

  TransportTypes Kind() const override { return TransportTypes::WebSocket; }
  void Open() override;
  void Send(std::vector<EnginePacket> packets) override;
  void Close(bool sendClosePacket) override;
  void Poll(double waitSeconds) override;
  bool Busy() const override;
  void SetCallbacks(Callbacks callbacks) override { _callbacks = std::move(callbacks); }

private:
  std::string _url;
  int32_t _protocol;
  size_t _maxMessageBytes;
  Callbacks _callbacks;
  std::function<void()> _onOpen;
  std::shared_ptr<WebSocketConnection> _connection;
  bool _closed = false;
};

}  // namespace Quorvix::SocketIO
